// The seeds of the book fuzz target (fuzz_seeds/read_book/): READ_BOOK data of both sources, a server page
// with every item kind and a picture, broken pages, and book files; an input starting with "<" is a file.
#include "books_fixtures.h"

#include "support/fuzz_seeds.h"

TEST(BookFuzzSeeds, WriteTheSeeds)
{
    using namespace book_test;
    const auto seed = [](const std::string &name, const bytes &data) {
        qd_test::write_fuzz_seed("read_book", name, data);
    };
    bytes full = server_page(2, 1, 3, "Full");
    item(full, 0, "Title");
    item(full, 1, "Author");
    item(full, 2, "Some text that wraps over more than one line of the page, and then some more of it.\nNext.");
    bytes record;
    put_text(record, "textures/book_picture.dds");
    put_text(record, "A caption long enough to go beside the picture and below it, and on.");
    record.insert(record.end(), {80, 0, 50, 0, 40, 0, 30, 0, 0, 1, 1, 0});
    item(full, 3, std::string(record.begin(), record.end()));
    item(full, 6, "skipped");
    item(full, 9, "unknown");
    seed("server_page", full);
    bytes paper = server_page(1, 2, 1, "");
    item(paper, 2, "A sheet.");
    seed("paper_page", paper);
    bytes broken = server_page(2, 3, 2, "Broken");
    item(broken, 2, "kept");
    broken.insert(broken.end(), {3, 9});
    seed("broken_page", broken);
    seed("local_book", local_book(2, 4, "books/races/human.xml"));
    seed("unsafe_local_book", local_book(2, 5, "../knowledge.xml"));
    const std::string file = book_xml("title=\"Seed\"", "<page><title>T</title><author>A</author><text>Body\ntext</text>"
                                                        "<image src=\"textures/book_picture.dds\" x=\"120\" y=\"10\" w=\"60\""
                                                        " h=\"40\">Caption</image></page><page><text>Two</text></page>");
    seed("book_file", bytes(file.begin(), file.end()));
}
