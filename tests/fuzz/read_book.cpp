// Books from outside bytes, on the sample data's fonts: an input that starts with "<" is a book file read
// from the language folder, any other the data of a READ_BOOK message as the dispatcher hands it over.
// Every book the input made is then laid out for both looks and turned to its end, and the collection is
// emptied again. Seeds: fuzz_seeds/read_book/ from the tests and the sample data's book files.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <libxml/parser.h>

#include "books/book_collection.h"
#include "books/books.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "fuzz_files.h"
#include "ui/font.h"
#include "world_fuzz.h"

namespace {

std::string book_file;

void ignore_libxml_errors(void *, const char *, ...) {}

void lay_out_and_turn(quenvar_dovri::Book &book)
{
    book.layout(212, 240, 1.0f);
    book.turn_to_page(static_cast<int>(book.pages.size()) - 1);
    book.layout(264, 320, 1.25f);
    book.turn_to_page(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::world_start("read_book");
    book_file = std::string(datadir) + "languages/en/books/fuzz.xml";
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_libxml_errors);
    xml_register_qd_input_callbacks();
    if (!quenvar_dovri::FontManager::get_instance().initialize())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65535)
        return 0;
    auto &collection = quenvar_dovri::BookCollection::get_instance();
    if (size > 0 && data[0] == '<') {
        if (!qd_fuzz::write_bytes(book_file, data, size))
            return 0;
        try {
            collection.add_book(quenvar_dovri::Book::read_book("books/fuzz.xml", quenvar_dovri::Book::BOOK, 1));
        } catch (const quenvar_dovri::ExtendedException &) {
        }
        std::remove(book_file.c_str());
    } else {
        read_network_book(data, static_cast<int>(size));
    }
    for (auto &[id, book] : collection.books)
        lay_out_and_turn(book);
    close_book_window();
    collection.books.clear();
    return 0;
}
