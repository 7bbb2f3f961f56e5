// READ_BOOK as the server sends it, byte fixtures written from the message layout: the two sources, the
// items of a server page, the image record, the failures and their log lines, the growth of a book page
// by page, and REQUEST_BOOK_PAGE when the reader reaches the end of what has arrived.
#include "books_fixtures.h"

namespace {

using namespace book_test;

class ServerBooks : public Books {};

// The image record of kind 3: name, caption, box, then u_start, u_end, v_start, v_end.
std::string image_record(const std::string &name, const std::string &caption, bytes tail)
{
    bytes record;
    put_text(record, name);
    put_text(record, caption);
    record.insert(record.end(), tail.begin(), tail.end());
    return std::string(record.begin(), record.end());
}

const bytes box_and_coordinates = {10, 0, 20, 1, 30, 0, 40, 0,   // x 10, y 276, width 30, height 40
                                   0, 1, 1, 0};                  // u_start 0, u_end 1, v_start 1, v_end 0

} // namespace

TEST_F(ServerBooks, NoDataDoesNothingAndAnUnknownSourceIsLoggedOnce)
{
    qd_test::LogCapture log;
    read_network_book(nullptr, 0);
    read(bytes{});
    read(bytes{2, 1, 5, 0, 'x'});
    EXPECT_TRUE(collection().books.empty());
    EXPECT_EQ(shown_window(), nullptr);
    const std::string text = log.text();
    EXPECT_EQ(log.count("read_network_book(): "), 1u) << text;
    EXPECT_NE(text.find("Unknown book source ID 2"), std::string::npos) << text;
}

TEST_F(ServerBooks, AnUntitledPageWithoutItemsMakesAnEmptyBookAndShowsIt)
{
    read(server_page(0, 300, 4, ""));
    ASSERT_TRUE(has_book(300));
    const Book &b = book(300);
    EXPECT_EQ(b.title, "");
    EXPECT_TRUE(b.items.empty());
    EXPECT_EQ(b.paper_type, Book::BOOK) << "any paper byte but 1 is the open book";
    EXPECT_EQ(b.server_page_count, 4);
    EXPECT_EQ(b.server_pages_received, 1);
    EXPECT_FALSE(b.page_request_pending);
    window_info *shown = shown_window();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->window_id, collection().window.book_win);
    EXPECT_EQ(collection().window.book_id, 300);
}

TEST_F(ServerBooks, ItemsOfEveryKindWithTheImageRecordsCoordinateBytesAsTheyStand)
{
    qd_test::LogCapture log;
    bytes data = server_page(1, 7, 2, "Sheet");
    item(data, 0, "Heading");
    item(data, 1, "Writer");
    item(data, 6, "skipped without a word");
    item(data, 4, "logged and skipped");
    item(data, 2, "Body \x85text");
    item(data, 3, image_record("textures/pic.dds", "Under it", box_and_coordinates));
    read(data);
    ASSERT_TRUE(has_book(7));
    const Book &b = book(7);
    EXPECT_EQ(b.title, "Sheet");
    EXPECT_EQ(b.paper_type, Book::PAPER);
    ASSERT_EQ(b.items.size(), 4u);
    EXPECT_EQ(b.items[0].type, ContentType::TITLE);
    EXPECT_EQ(b.items[0].text, "Heading");
    EXPECT_EQ(b.items[1].type, ContentType::AUTHOR);
    EXPECT_EQ(b.items[2].type, ContentType::TEXT);
    EXPECT_EQ(b.items[2].text, "Body \x85text");
    const BookItem &picture = b.items[3];
    EXPECT_EQ(picture.type, ContentType::IMAGE);
    EXPECT_EQ(picture.text, "Under it");
    EXPECT_EQ(picture.image.file_name, "textures/pic.dds");
    EXPECT_EQ(picture.image.x, 10);
    EXPECT_EQ(picture.image.y, 276);
    EXPECT_EQ(picture.image.width, 30);
    EXPECT_EQ(picture.image.height, 40);
    EXPECT_EQ(picture.image.u_start, 0.0f);
    EXPECT_EQ(picture.image.u_end, 1.0f);
    EXPECT_EQ(picture.image.v_start, 1.0f);
    EXPECT_EQ(picture.image.v_end, 0.0f);
    const std::string text = log.text();
    EXPECT_EQ(log.count("Unknown book item type"), 1u) << text;
    EXPECT_NE(text.find("Unknown book item type 4"), std::string::npos) << text;
    ASSERT_NE(shown_window(), nullptr);
    EXPECT_EQ(shown_window()->window_id, collection().window.paper_win);
}

TEST_F(ServerBooks, ABrokenItemEndsThePageAfterTheItemsBeforeIt)
{
    const bytes image_tail_short = {1, 0, 2, 0, 3, 0, 4, 0, 0, 1, 1};   // one coordinate byte missing
    const struct {
        const char *name;
        bytes last;   // the last item's bytes as they stand
        std::string error;
    } cases[] = {
        {"a 2-byte item fragment", {2, 9}, "Incomplete server book item"},
        {"a payload shorter than its length", {2, 9, 0, 'a', 'b'}, "Incomplete server book item"},
        {"no name length", {3, 1, 0, 5}, "Incomplete image file name length in server book"},
        {"a name cut short", {3, 3, 0, 9, 0, 'a'}, "Incomplete image file name data in server book"},
        {"no caption length", {3, 3, 0, 1, 0, 'a'}, "Incomplete caption length in server book"},
        {"a caption cut short", {3, 6, 0, 1, 0, 'a', 5, 0, 'b'}, "Incomplete image caption in server book"},
        {"coordinates cut short", {}, "Incomplete image coordinates in server book"},
        {"an unsafe picture name", {}, "Unsafe image file name in server book"},
    };
    uint16_t id = 20;
    for (const auto &c : cases) {
        reset_collection();
        bytes last = c.last;
        if (last.empty()) {
            const bool unsafe = std::string(c.name) == "an unsafe picture name";
            const std::string record = unsafe ? image_record("../../etc/secret", "", box_and_coordinates)
                                              : image_record("a.dds", "", image_tail_short);
            last = {3};
            put_text(last, record);
        }
        qd_test::LogCapture log;
        bytes data = server_page(2, id, 3, "Broken");
        item(data, 2, "kept");
        data.insert(data.end(), last.begin(), last.end());
        read(data);
        ASSERT_TRUE(has_book(id)) << c.name;
        const Book &b = book(id);
        ASSERT_EQ(b.items.size(), 1u) << c.name;
        EXPECT_EQ(b.items[0].text, "kept") << c.name;
        EXPECT_EQ(b.server_pages_received, 1) << c.name;
        EXPECT_EQ(b.server_page_count, 3) << c.name;
        EXPECT_EQ(shown_window(), nullptr) << c.name << ": the window is not shown for a broken page";
        const std::string text = log.text();
        EXPECT_EQ(log.count("read_network_book(): "), 1u) << c.name << "\n" << text;
        EXPECT_NE(text.find(c.error), std::string::npos) << c.name << "\n" << text;
        ++id;
    }
}

TEST_F(ServerBooks, ShortDescriptionsAreLoggedAndAddNothing)
{
    const struct {
        const char *name;
        bytes data;
        std::string error;
    } cases[] = {
        {"a server page of five bytes after the source", {1, 2, 5, 0, 3, 0}, "Incomplete server book description"},
        {"a title longer than the data", {1, 2, 5, 0, 3, 4, 0, 'a', 'b'}, "Invalid title length in server book"},
        {"a local description of two bytes", {0, 2, 5}, "Incomplete local book description from the server"},
    };
    for (const auto &c : cases) {
        qd_test::LogCapture log;
        read(c.data);
        EXPECT_TRUE(collection().books.empty()) << c.name;
        const std::string text = log.text();
        EXPECT_NE(text.find(c.error), std::string::npos) << c.name << "\n" << text;
    }
}

TEST_F(ServerBooks, LaterPagesAppendAndKeepTheFirstTitleAndPaper)
{
    bytes first = server_page(2, 9, 3, "First");
    item(first, 2, "one");
    read(first);
    book(9).laid_out = true;
    bytes again = server_page(1, 9, 5, "Other");
    item(again, 2, "two");
    read(again);
    read(again);   // a page that comes twice is appended twice
    const Book &b = book(9);
    EXPECT_EQ(b.title, "First");
    EXPECT_EQ(b.paper_type, Book::BOOK);
    EXPECT_EQ(b.server_page_count, 5) << "every page overwrites the count";
    EXPECT_EQ(b.server_pages_received, 3);
    EXPECT_FALSE(b.laid_out);
    ASSERT_EQ(b.items.size(), 3u);
    EXPECT_EQ(b.items[1].text, "two");
    EXPECT_EQ(b.items[2].text, "two");
}

TEST_F(ServerBooks, ALocalDescriptionReadsTheNamedFileOnceAndAKnownIdTouchesNoFile)
{
    write_book("en", "books/named.xml", book_xml("title=\"Named\"", "<page><text>from the file</text></page>"));
    read(local_book(1, 12, "books/named.xml"));
    ASSERT_TRUE(has_book(12));
    EXPECT_EQ(book(12).title, "Named");
    EXPECT_EQ(book(12).paper_type, Book::PAPER);
    ASSERT_NE(shown_window(), nullptr);
    EXPECT_EQ(shown_window()->window_id, collection().window.paper_win);

    // Known: shown again, whatever name the message gives, and nothing is read or told.
    close_book_window();
    qd_test::PrintedLines printed;
    read(local_book(0, 12, "books/nowhere.xml"));
    EXPECT_TRUE(printed.lines().empty());
    ASSERT_NE(shown_window(), nullptr);
    EXPECT_EQ(book(12).title, "Named");

    // A server page for the id of a book from a file appends to it and starts its page counting.
    bytes page = server_page(2, 12, 2, "ignored");
    item(page, 2, "from the server");
    read(page);
    ASSERT_EQ(book(12).items.size(), 2u);
    EXPECT_EQ(book(12).items[1].text, "from the server");
    EXPECT_EQ(book(12).server_pages_received, 1);
    EXPECT_EQ(book(12).server_page_count, 2);
}

TEST_F(ServerBooks, FileNamesThatLeaveTheLanguageFoldersAreRefused)
{
    folder_.write("secret.xml", book_xml("title=\"Secret\"", ""));
    folder_.write("languages/secret.xml", book_xml("title=\"Secret\"", ""));
    const std::string names[] = {"../../secret.xml", "../secret.xml", "books/../../../secret.xml",
                                 "/etc/passwd",      "\\secret.xml",  "C:secret.xml",
                                 "c:/secret.xml",    std::string("books/a.xml\0../../secret.xml", 28)};
    uint16_t id = 50;
    for (const std::string &name : names) {
        qd_test::LogCapture log;
        qd_test::PrintedLines printed;
        read(local_book(2, id, name));
        EXPECT_FALSE(has_book(id)) << name;
        EXPECT_TRUE(printed.lines().empty()) << name << ": no file was looked for";
        const std::string text = log.text();
        EXPECT_NE(text.find("Unsafe book file name from the server"), std::string::npos) << name << "\n" << text;
        ++id;
    }
    // A plain relative name with dots in it is a name like any other.
    write_book("en", "books/v1.2.xml", book_xml("title=\"Dotted\"", ""));
    read(local_book(2, id, "books/v1.2.xml"));
    EXPECT_TRUE(has_book(id));
}

TEST_F(ServerBooks, TheReaderAtTheEndOfAThreePageBookAsksOnceForPageOne)
{
    bytes first = server_page(2, 0x0105, 3, "Long");
    // Enough text for several laid-out pages of 212 x 240.
    item(first, 2, std::string(2000, 'a'));
    read(first);
    Book &b = book(0x0105);
    b.layout(212, 240, 1.0f);
    ASSERT_GE(b.pages.size(), 4u);
    messages_.clear();
    b.turn_to_page(2);
    EXPECT_TRUE(sent().empty()) << "pages beyond the spread are there";
    b.turn_to_page(int(b.pages.size()) - 1);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], (std::vector<unsigned char>{43, 5, 0,   // REQUEST_BOOK_PAGE, length 4 + 1
                                                     5, 1,       // book 0x0105
                                                     1, 0}));    // page index 1
    EXPECT_TRUE(b.page_request_pending);
    b.turn_to_page(int(b.pages.size()) - 1);
    EXPECT_EQ(sent().size(), 1u) << "one request at a time";

    // The answer clears the flag; the next turn to the end asks for page 2, and after the last none.
    bytes second = server_page(2, 0x0105, 3, "Long");
    item(second, 2, "more");
    read(second);
    EXPECT_FALSE(b.page_request_pending);
    b.layout(212, 240, 1.0f);
    b.turn_to_page(int(b.pages.size()) - 1);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1], (std::vector<unsigned char>{43, 5, 0, 5, 1, 2, 0}));
    read(second);
    b.layout(212, 240, 1.0f);
    b.turn_to_page(int(b.pages.size()) - 1);
    EXPECT_EQ(sent().size(), 2u) << "all three pages have arrived";
}

// A reader on the last spread when a page arrives that fills no new spread is still at the end of what
// has arrived: the next page is asked for as a turn there would, so "->" comes with the pages after it.
TEST_F(ServerBooks, APageThatFillsNoNewSpreadAsksForTheNextAtOnce)
{
    bytes first = server_page(2, 40, 3, "Short");
    item(first, 2, "one");
    read(first);
    Book &b = book(40);
    messages_.clear();
    b.update_layout(212, 240, 1.0f);
    ASSERT_EQ(b.pages.size(), 1u);
    ASSERT_EQ(sent().size(), 1u) << "the first spread is the last: page 1 is wanted";
    EXPECT_EQ(sent()[0], (std::vector<unsigned char>{43, 5, 0, 40, 0, 1, 0}));
    bytes second = server_page(2, 40, 3, "Short");
    item(second, 2, "two");
    read(second);
    b.update_layout(212, 240, 1.0f);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1], (std::vector<unsigned char>{43, 5, 0, 40, 0, 2, 0}));
    read(second);
    b.update_layout(212, 240, 1.0f);
    EXPECT_EQ(sent().size(), 2u) << "all three have arrived";
}

// A server book takes at most its cap: the items of a page past it are dropped (logged once for the
// book), and the reader at its end asks for no more pages.
TEST_F(ServerBooks, ABookTakesNoMoreThanItsCapAndAsksForNoMore)
{
    const std::string text(60000, 'x');
    const size_t per_item = text.size() + Book::server_item_cost;
    const size_t fitting = Book::server_content_cap / per_item;
    qd_test::LogCapture log;
    for (size_t page = 0; page <= fitting + 2; ++page) {
        bytes data = server_page(2, 41, 255, "Long");
        item(data, 2, text);
        read(data);
        book(41).page_request_pending = false;
    }
    Book &b = book(41);
    EXPECT_EQ(b.items.size(), fitting);
    EXPECT_LE(b.server_content, Book::server_content_cap);
    EXPECT_EQ(log.count("Book 41 from the server holds " + std::to_string(fitting * per_item) +
                        " bytes: the rest of it is dropped"),
              1u);
    messages_.clear();
    b.update_layout(212, 240, 1.0f);
    b.turn_to_page(int(b.pages.size()) - 1);
    EXPECT_TRUE(sent().empty()) << "a full book asks for nothing more";
}

// Past the most books the server may make, each new one makes the collection forget the oldest, except the
// one shown; a forgotten book opened again is asked of the server from its first page.
TEST_F(ServerBooks, TheOldestServerBookIsForgottenForANewOnePastTheCap)
{
    qd_test::LogCapture log;
    const int first_id = 500, count = int(BookCollection::max_server_books);
    for (int i = 0; i < count; ++i) {
        bytes data = server_page(2, uint16_t(first_id + i), 1, "Book");
        item(data, 2, "text");
        read(data);
    }
    EXPECT_EQ(collection().window.book_id, first_id + count - 1) << "the last one is shown";
    // The first is shown again: it stays, and the second is forgotten for the next new book.
    collection().open_book(first_id);
    for (int i = count; i < count + 3; ++i) {
        bytes data = server_page(2, uint16_t(first_id + i), 1, "Book");
        item(data, 2, "text");
        read(data);
        collection().open_book(first_id);   // the reader goes back to it each time
    }
    EXPECT_TRUE(has_book(first_id)) << "shown when the cap was passed";
    for (int forgotten = first_id + 1; forgotten <= first_id + 3; ++forgotten)
        EXPECT_FALSE(has_book(forgotten)) << forgotten;
    EXPECT_TRUE(has_book(first_id + 4));
    EXPECT_TRUE(has_book(first_id + count + 2));
    EXPECT_EQ(collection().server_books.size(), BookCollection::max_server_books);
    EXPECT_EQ(log.count("More than 16 books from the server"), 1u) << log.text();
    messages_.clear();
    collection().open_book(first_id + 1);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], (std::vector<unsigned char>{43, 5, 0, uint8_t((first_id + 1) & 0xff),
                                                     uint8_t((first_id + 1) >> 8), 0, 0}));
}
