// Book files: the items a file gives, its root and title, the language folder with the English fallback,
// and the failures with their texts.
#include "books_fixtures.h"

#include <cmath>

namespace {

using namespace book_test;

// Writes book files into the language folders and reads them back through Book::read_book(),
// without the collection. One helper returns the book of a good file, the other turns a failed
// read into values that can be compared.
class BookFiles : public Books {
protected:
    // Every call overwrites the same file in the English folder and reads it as a BOOK with id 42,
    // so the paper type and the id seen in a result come from the arguments and not from the XML.
    Book read_file(const std::string &xml)
    {
        write_book("en", "books/test.xml", xml);
        return Book::read_book("books/test.xml", Book::BOOK, 42);
    }
    // The exception a read raises, with its number and full text; number -1 when none was raised.
    std::pair<int, std::string> failure(const std::string &name)
    {
        // The description comes first in the joined text, so a caller can compare the start of it
        // with the expected message and still search the rest for the function's name.
        try {
            Book::read_book(name, Book::PAPER, 1);
        } catch (const ExtendedException &e) {
            return {int(e.get_number()), e.get_description() + " | " + e.what()};
        }
        return {-1, ""};
    }
};

} // namespace

TEST_F(BookFiles, PagesGiveOneFlatListOfItemsInDocumentOrder)
{
    const Book b = read_file(book_xml(
        "title=\"Short\"",
        "<page><TITLE>Head</TITLE><author>Me</author><text>one</text><!-- skipped --><other>no</other></page>"
        "<!-- between -->text between<Page><text>\n  two, as written  \n</text>"
        "<image src=\"textures/pic.dds\" x=\"5\" y=\"6\" w=\"70\" h=\"80\" u_start=\"0.25\" u_end=\"0.5\""
        " v_start=\"0.75\" v_end=\"0.125\">A caption</image></Page><notapage><text>no</text></notapage>"));
    EXPECT_EQ(b.title, "Short");
    EXPECT_EQ(b.id, 42);
    EXPECT_EQ(b.paper_type, Book::BOOK);
    // Reading only collects items. Pages stay empty until a layout is made, since they depend on
    // the page size and zoom.
    EXPECT_FALSE(b.laid_out);
    EXPECT_TRUE(b.pages.empty());
    EXPECT_EQ(b.server_page_count, 0);
    // Two pages give three and two items with no mark of the page between them. Comments, text
    // directly inside the root, unknown elements and anything under an element that is not a page
    // are left out, while TITLE and Page count in spite of their capitals.
    ASSERT_EQ(b.items.size(), 5u);
    const std::pair<ContentType, std::string> expected[] = {{ContentType::TITLE, "Head"},
                                                            {ContentType::AUTHOR, "Me"},
                                                            {ContentType::TEXT, "one"},
                                                            {ContentType::TEXT, "\n  two, as written  \n"},
                                                            {ContentType::IMAGE, "A caption"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b.items[i].type, expected[i].first) << i;
        EXPECT_EQ(b.items[i].text, expected[i].second) << i;
    }
    // Items other than pictures carry an image too, left without a file name or a texture.
    EXPECT_EQ(b.items[0].image.file_name, "");
    EXPECT_EQ(b.items[0].image.texture, TEXTURE_HANDLE_NONE);
    const BookImage &image = b.items[4].image;
    EXPECT_EQ(image.file_name, "textures/pic.dds");
    EXPECT_EQ(image.x, 5);
    EXPECT_EQ(image.y, 6);
    EXPECT_EQ(image.width, 70);
    EXPECT_EQ(image.height, 80);
    // The four coordinates all differ, so two of them swapped in reading would show.
    EXPECT_FLOAT_EQ(image.u_start, 0.25f);
    EXPECT_FLOAT_EQ(image.u_end, 0.5f);
    EXPECT_FLOAT_EQ(image.v_start, 0.75f);
    EXPECT_FLOAT_EQ(image.v_end, 0.125f);
}

TEST_F(BookFiles, EmptyElementsAddNothingAndAnImageWithOnlyItsSourceTakesTheDefaults)
{
    const Book b = read_file(book_xml("title=\"T\"",
                                      "<page><text></text><title/><author><b>bold</b> then text</author>"
                                      "<image x=\"3\">no source</image><image src=\"a.dds\"/></page>",
                                      "BOOK"));
    // Only the last image is left. An element needs text as its first content, so the author that
    // opens with a bold child gives nothing although text follows, and an image without a source
    // is dropped together with its caption.
    ASSERT_EQ(b.items.size(), 1u);
    const BookItem &only = b.items[0];
    EXPECT_EQ(only.type, ContentType::IMAGE);
    EXPECT_EQ(only.text, "");
    EXPECT_EQ(only.image.file_name, "a.dds");
    EXPECT_EQ(only.image.x, 0);
    EXPECT_EQ(only.image.y, 0);
    EXPECT_EQ(only.image.width, 0);
    EXPECT_EQ(only.image.height, 0);
    EXPECT_EQ(only.image.u_start, 0.0f);
    EXPECT_EQ(only.image.u_end, 1.0f);
    // By default v runs from 1 down to 0 while u runs from 0 up to 1, so the whole picture is
    // used.
    EXPECT_EQ(only.image.v_start, 1.0f);
    EXPECT_EQ(only.image.v_end, 0.0f);
}

TEST_F(BookFiles, TextsAndTheTitleArriveAsIsoLatin1)
{
    // "Über Bücher" and "Grüße" in UTF-8; the window title would show 0x80-0x9A of raw UTF-8 as colour codes.
    const Book b = read_file(book_xml("title=\"\xc3\x9c" "ber B\xc3\xbc" "cher\"",
                                      "<page><text>Gr\xc3\xbc\xc3\x9f" "e</text></page>"));
    // Each two-byte UTF-8 letter becomes one byte: C3 9C turns into DC and C3 BC into FC. The
    // literals are split because a hex escape takes in every hex digit after it, and "b", "c" and
    // "e" are such digits.
    EXPECT_EQ(b.title, "\xdc" "ber B\xfc" "cher");
    ASSERT_EQ(b.items.size(), 1u);
    EXPECT_EQ(b.items[0].text, "Gr\xfc\xdf" "e");
}

TEST_F(BookFiles, TheLanguageFolderComesFirstAndEnglishIsTheFallbackWithoutAWord)
{
    safe_strncpy(lang, "de", sizeof lang);
    write_book("de", "books/both.xml", book_xml("title=\"Deutsch\"", ""));
    write_book("en", "books/both.xml", book_xml("title=\"English\"", ""));
    write_book("en", "books/english.xml", book_xml("title=\"Only English\"", ""));
    qd_test::PrintedLines printed;
    // Both folders hold this name, so the title tells which one was read; the next name exists in
    // English only.
    EXPECT_EQ(Book::read_book("books/both.xml", Book::BOOK, 1).title, "Deutsch");
    EXPECT_EQ(Book::read_book("books/english.xml", Book::BOOK, 2).title, "Only English");
    // Falling back is no failure, so the player must not be told that the German file is missing.
    EXPECT_TRUE(printed.lines().empty());
}

TEST_F(BookFiles, FailuresRaiseWithTheirTextsAndAMissingFileIsToldInRed)
{
    write_book("en", "books/notbook.xml", "<?xml version=\"1.0\"?><chapter title=\"x\"/>");
    // Attribute names are matched exactly, unlike element names: "Title" does not count as the
    // title, and the read fails.
    write_book("en", "books/capital.xml", "<?xml version=\"1.0\"?><book Title=\"x\"/>");
    write_book("en", "books/broken.xml", "<book title=\"x\"><page>");
    // The number alone does not decide whether the player is told: the broken file and the two
    // with a wrong root all raise 4, but only the broken one is printed.
    const struct {
        const char *name;
        int number;
        std::string text;
        bool told;   // the player reads the text in red
    } cases[] = {
        {"books/missing.xml", 1, "Couldn't open the book: languages/en/books/missing.xml!", true},
        // A file that is there says what the parser found wrong with it, not that it is missing.
        {"books/broken.xml", 4,
         "languages/en/books/broken.xml could not be read: line 1: Premature end of data in tag page", true},
        {"books/notbook.xml", 4, "Root element in languages/en/books/notbook.xml is not <book>", false},
        {"books/capital.xml", 4,
         "Root element in languages/en/books/capital.xml does not contain a title=\"<short title>\" property.", false},
    };
    for (const auto &c : cases) {
        // Made anew for each case, so that a line printed for one file is not counted for the
        // next.
        qd_test::PrintedLines printed;
        const auto [number, text] = failure(c.name);
        EXPECT_EQ(number, c.number) << c.name;
        // Only the start is compared, since the exception's full text follows the description.
        EXPECT_EQ(text.substr(0, c.text.size()), c.text) << c.name;
        EXPECT_NE(text.find("in read_book"), std::string::npos) << c.name << ": " << text;
        const auto lines = printed.lines();
        if (c.told) {
            // Has to stop the test when nothing was printed, because the checks below read the
            // first line.
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_EQ(lines[0].text.substr(0, c.text.size()), c.text);
            EXPECT_EQ(lines[0].colour, 0) << "red";
            EXPECT_EQ(lines[0].channel, 3) << "the server channel";
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
    }
}
