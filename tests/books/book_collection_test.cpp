// The book collection: opening, closing and the window state the other subsystems ask about, duplicate
// ids, and start-up's race books and knowledge books with the knowledge table's book flags.
#include "books_fixtures.h"

#include "character/knowledge.h"

namespace {

using namespace book_test;

// Runs every test of the collection against a knowledge table without book flags. The table is
// shared by all tests, so a has_book set by one init_books() would otherwise still be there when
// the next test counts flags.
class Collection : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        clear_flags();
    }
    void TearDown() override
    {
        clear_flags();
        Books::TearDown();
    }
    // Goes through the entries by reference, so the table itself is changed; a copy in the loop
    // would leave the flags standing. Only has_book is touched.
    static void clear_flags()
    {
        for (knowledge_entry &entry : knowledge_list)
            entry.has_book = 0;
    }
    // Each file takes its race's name as the title, so a title tells which file an id was read
    // from: 200002 must give "elf". init_books() has to run after this, because it reads the files
    // from the folder.
    void write_race_books() const
    {
        for (const char *race : {"human", "dwarf", "elf", "gnome", "grolak", "vesperi"})
            write_book("en", std::string("books/races/") + race + ".xml",
                       book_xml(std::string("title=\"") + race + "\"", "<page><text>a race</text></page>"));
    }
    // Adds the flags up instead of testing them, so it equals the number of flagged entries as
    // long as a flag is 0 or 1.
    static int flagged()
    {
        int n = 0;
        for (const knowledge_entry &entry : knowledge_list)
            n += entry.has_book;
        return n;
    }
};

} // namespace

TEST_F(Collection, AnUnknownBookIsAskedOfTheServerAndAKnownOneShown)
{
    open_book(5);
    ASSERT_EQ(sent().size(), 1u);
    // The length after the command byte is low byte first and counts one more than the data: 4
    // data bytes give 5, 0, and the whole message is 7 bytes.
    EXPECT_EQ(sent()[0], (std::vector<unsigned char>{43, 5, 0,    // REQUEST_BOOK_PAGE, 4 data bytes
                                                     5, 0,       // book 5
                                                     0, 0}));    // page 0
    EXPECT_EQ(shown_window(), nullptr);
    EXPECT_EQ(book_window_is_open(), 0);

    // Once the collection holds id 5, the same call takes the other path and shows the book at
    // once. The count of sent messages stays at 1, which proves that the second open asked for
    // nothing.
    collection().add_book(Book(Book::PAPER, "Five", 5));
    open_book(5);
    EXPECT_EQ(sent().size(), 1u);
    ASSERT_NE(shown_window(), nullptr);
    EXPECT_EQ(shown_window()->window_id, collection().window.paper_win);
    EXPECT_STREQ(shown_window()->window_name, "Five");
    EXPECT_EQ(book_window_is_open(), 1);
}

TEST_F(Collection, ClosingAndTheOpenStateFollowTheBookLastShown)
{
    collection().add_book(Book(Book::BOOK, "Eight", 8));
    open_book(8);
    EXPECT_EQ(book_is_open(8), 1);
    EXPECT_EQ(book_is_open(7), 0);
    // Only the id of the book last shown closes the window. 7 was never opened, so the window of 8
    // has to survive this call.
    close_book(7);
    EXPECT_EQ(book_window_is_open(), 1) << "another book's id closes nothing";
    close_book(8);
    EXPECT_EQ(book_window_is_open(), 0);
    EXPECT_EQ(book_is_open(8), 0) << "8 is still the book last shown, but no window shows it";
    EXPECT_EQ(collection().window.book_id, 8);

    // Closing took the window away but not the book, so 8 opens again without being added a second
    // time. close_book_window() then closes it without being given an id.
    open_book(8);
    close_book_window();
    EXPECT_EQ(book_window_is_open(), 0);
    select_book_window();   // nothing is shown: nothing to raise
    EXPECT_EQ(book_window_is_open(), 0);
}

TEST_F(Collection, TheFirstBookOfAnIdStaysAndAMissingOneRaises)
{
    qd_test::LogCapture log;
    collection().add_book(Book(Book::BOOK, "First", 3));
    // The second book differs in title and paper type but shares the id. add_book() keeps the one
    // already there and logs the refusal, so the title read back is still "First".
    collection().add_book(Book(Book::PAPER, "Second", 3));
    EXPECT_EQ(book(3).title, "First");
    EXPECT_EQ(log.count("A book with ID 3 was already present"), 1u);
    try {
        collection().get_book(9);
        // Reached only when get_book() returns normally; without it a missing exception would let
        // the test pass with none of the checks below having run.
        ADD_FAILURE() << "no exception";
    } catch (const ExtendedException &e) {
        EXPECT_EQ(e.get_number(), 2u) << "item_not_found";
        EXPECT_EQ(e.get_description(), "Book with id 9 not found");
        EXPECT_EQ(e.get_function(), "get_book");
    }
}

TEST_F(Collection, StartUpReadsTheRaceBooksAndTheKnowledgeBooksWithTheirFlags)
{
    write_race_books();
    write_book("en", "books/k.xml", book_xml("title=\"K\"", "<page><text>k</text></page>"));
    // The other title is what shows which of the two books with knowledge id 3 was kept.
    write_book("en", "books/k2.xml", book_xml("title=\"K2\"", ""));
    // A knowledge book's id is 10000 plus the entry's ID: 3 gives 10003, "abc" gives 10000, 2000
    // gives 12000 and -5 gives 9995. The root and the element names are matched in any case, while
    // an element of another name, like the one with ID 11, is passed over.
    folder_.write("knowledge.xml", "<?xml version=\"1.0\"?>\n<knowledge_books>\n"
                                   "  <Knowledge ID=\"3\">books/k.xml</Knowledge>\n"
                                   "  <knowledge ID=\"3\">books/k2.xml</knowledge>\n"      // a duplicate id
                                   "  <Knowledge ID=\"abc\">books/k.xml</Knowledge>\n"     // atoi: 0
                                   "  <Knowledge ID=\"2000\">books/k.xml</Knowledge>\n"    // no such knowledge
                                   "  <Knowledge ID=\"-5\">books/k.xml</Knowledge>\n"
                                   "  <Knowledge ID=\"99999999999999999999\">books/k.xml</Knowledge>\n"
                                   "  <Knowledge ID=\"9\">books/missing.xml</Knowledge>\n"
                                   "  <Knowledge ID=\"10\"></Knowledge>\n"
                                   "  <Knowledge>books/k.xml</Knowledge>\n"
                                   "  <Other ID=\"11\">books/k.xml</Other>\n"
                                   "</knowledge_books>\n");
    qd_test::LogCapture log;
    qd_test::PrintedLines printed;
    init_books();
    for (int id = 200000; id <= 200005; ++id)
        EXPECT_TRUE(has_book(id)) << id;
    EXPECT_EQ(book(200002).title, "elf");
    EXPECT_EQ(book(200002).paper_type, Book::BOOK);
    EXPECT_EQ(book(10003).title, "K") << "the first book of an id stays";
    EXPECT_EQ(book(10003).paper_type, Book::BOOK);
    EXPECT_TRUE(has_book(10000));
    EXPECT_TRUE(has_book(12000)) << "a book without a knowledge entry is kept";
    EXPECT_TRUE(has_book(9995));
    EXPECT_FALSE(has_book(10009));
    EXPECT_FALSE(has_book(10010));
    EXPECT_FALSE(has_book(10011));
    // Six race books, and from the index 10003, 10000, 12000 and 9995. The duplicate, the overlong
    // id, the missing file, the empty entry, the entry without an ID and the foreign element add
    // nothing.
    EXPECT_EQ(collection().books.size(), 6u + 4u);
    EXPECT_EQ(knowledge_list[3].has_book, 1);
    EXPECT_EQ(knowledge_list[0].has_book, 1);
    EXPECT_EQ(knowledge_list[9].has_book, 0);
    // The two are entries 3 and 0. Books 12000 and 9995 exist as well, but 2000 and -5 are no
    // valid indexes into the table, so nothing may be written for them.
    EXPECT_EQ(flagged(), 2) << "ids outside the table set no flag anywhere";
    const std::string text = log.text();
    EXPECT_EQ(log.count("A book with ID 10003 was already present"), 1u) << text;
    EXPECT_EQ(log.count("Knowledge Item does not contain an ID property."), 1u) << text;
    EXPECT_EQ(log.count("parse_knowledge_item(): "), 1u) << text;
    EXPECT_NE(text.find("2000"), std::string::npos) << text;
    EXPECT_NE(text.find("-5"), std::string::npos) << text;
    EXPECT_EQ(log.count("out of range"), 1u) << "an id past any book id is not read: " << text;
    // Of all the bad entries only the missing file reaches the player; the others are left to the
    // log.
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "Couldn't open the book: languages/en/books/missing.xml!");
}

TEST_F(Collection, WithoutAKnowledgeIndexTheRaceBooksStay)
{
    write_race_books();
    qd_test::LogCapture log;
    qd_test::PrintedLines printed;
    init_books();
    EXPECT_EQ(collection().books.size(), 6u);
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "Can't open knowledge book index");
    EXPECT_EQ(printed.lines()[0].colour, 0);
    EXPECT_EQ(printed.lines()[0].channel, 3);
    EXPECT_EQ(log.count("initialize(): "), 1u);
    EXPECT_EQ(flagged(), 0);

    // Empties the collection first, so that the six books counted below come from this run and not
    // from the one before.
    reset_collection();
    // Well-formed XML with a foreign root: the parser accepts it and the check of the root's name
    // has to turn it down.
    folder_.write("knowledge.xml", "<?xml version=\"1.0\"?><books/>");
    qd_test::LogCapture wrong;
    init_books();
    EXPECT_EQ(collection().books.size(), 6u);
    EXPECT_EQ(wrong.count("Root element in knowledge.xml is not <Knowledge_Books>"), 1u);

    // An index that is there but damaged is not said to be missing: the parser's reason is told.
    reset_collection();
    // The last closing tag lacks its bracket and the root is never closed, so parsing itself
    // fails, before any look at the root's name.
    folder_.write("knowledge.xml", "<?xml version=\"1.0\"?>\n<Knowledge_Books>\n<Knowledge ID=\"1\">x</Knowledge\n");
    qd_test::LogCapture damaged;
    qd_test::PrintedLines told;
    init_books();
    EXPECT_EQ(collection().books.size(), 6u);
    const std::string reason = "knowledge.xml could not be read: line ";
    EXPECT_EQ(damaged.count(reason), 1u) << damaged.text();
    EXPECT_EQ(damaged.count("Can't open"), 0u);
    ASSERT_EQ(told.lines().size(), 1u);
    // Compares only the beginning, because the line number and the parser's own words follow it.
    EXPECT_EQ(told.lines()[0].text.substr(0, reason.size()), reason);
    EXPECT_EQ(told.lines()[0].colour, 0);
}

TEST_F(Collection, AMissingRaceBookIsToldAndTheOthersAreRead)
{
    write_race_books();
    std::filesystem::remove(folder_.file("languages/en/books/races/gnome.xml"));
    // An index with no entries adds no book and no message, so the single printed line below can
    // only be about the race book.
    folder_.write("knowledge.xml", "<?xml version=\"1.0\"?><Knowledge_Books/>");
    qd_test::LogCapture log;
    qd_test::PrintedLines printed;
    init_books();
    // One of six is gone and its id stays empty: the races after gnome do not move up, or 200003
    // would be taken.
    EXPECT_EQ(collection().books.size(), 5u);
    EXPECT_FALSE(has_book(200003));
    EXPECT_EQ(log.count("initialize(): "), 1u);
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "Couldn't open the book: languages/en/books/races/gnome.xml!");

    // A race book that is there but damaged says why, and the others are still read.
    reset_collection();
    // Puts gnome back, so that the damaged elf file written next is the only one to fail.
    write_race_books();
    folder_.write("languages/en/books/races/elf.xml", "<book title=\"Elves\"><page><text>cut");
    qd_test::LogCapture damaged;
    qd_test::PrintedLines told;
    init_books();
    EXPECT_EQ(collection().books.size(), 5u);
    EXPECT_FALSE(has_book(200002));
    EXPECT_EQ(damaged.count("languages/en/books/races/elf.xml could not be read: line 1: "), 1u) << damaged.text();
    // A damaged file must not be reported as missing too; the two failures have separate texts.
    EXPECT_EQ(damaged.count("Couldn't open"), 0u);
    ASSERT_EQ(told.lines().size(), 1u);
}
