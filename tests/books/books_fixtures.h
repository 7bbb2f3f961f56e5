// Fixtures of the book tests: the window toolkit's screen with the bitmap fonts (no GL), libxml2 reading
// through the data-file layer from the screen's data folder, an empty book collection with a fresh book
// window for each test, the client messages caught, and the server's READ_BOOK data built field by field.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../ui/window_fixtures.h"
#include "books/book.h"
#include "books/book_collection.h"
#include "books/books.h"
#include "core/qdpathwrapper.h"
#include "support/log_capture.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"
#include "support/xml_input.h"

namespace book_test {

using bytes = std::vector<uint8_t>;
using quenvar_dovri::Book;
using quenvar_dovri::BookCollection;
using quenvar_dovri::BookImage;
using quenvar_dovri::BookItem;
using quenvar_dovri::ContentType;
using quenvar_dovri::ExtendedException;

inline void put_u16(bytes &out, unsigned value)
{
    out.push_back(uint8_t(value & 0xff));
    out.push_back(uint8_t((value >> 8) & 0xff));
}

inline void put_text(bytes &out, const std::string &text)
{
    put_u16(out, unsigned(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// READ_BOOK's data for one server page: source 1, the paper byte, the id, the page count, the title.
inline bytes server_page(uint8_t paper, uint16_t id, uint8_t pages, const std::string &title)
{
    bytes data = {1, paper};
    put_u16(data, id);
    data.push_back(pages);
    put_text(data, title);
    return data;
}

// One item: kind, payload length, payload.
inline void item(bytes &out, uint8_t kind, const std::string &payload)
{
    out.push_back(kind);
    put_text(out, payload);
}

// READ_BOOK's data naming a book file: source 0, the paper byte, the id, the name without a terminator.
inline bytes local_book(uint8_t paper, uint16_t id, const std::string &name)
{
    bytes data = {0, paper};
    put_u16(data, id);
    data.insert(data.end(), name.begin(), name.end());
    return data;
}

inline void read(const bytes &data) { read_network_book(data.data(), int(data.size())); }

// A book file: the root element with its attributes around the body.
inline std::string book_xml(const std::string &attributes, const std::string &body, const std::string &root = "book")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " " + attributes + ">" + body + "</" + root +
           ">\n";
}

inline BookCollection &collection() { return BookCollection::get_instance(); }

// The collection and its window as a fresh start has them.
inline void reset_collection()
{
    collection().books.clear();
    collection().window = quenvar_dovri::BookWindow{};
    collection().server_books.clear();
    collection().server_books_cap_told = false;
}

class Books : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        ASSERT_GE(qd_test::xml_input_registered(), 0);
        reset_collection();
        safe_strncpy(saved_lang_, lang, sizeof saved_lang_);
        safe_strncpy(lang, "en", sizeof lang);
    }
    void TearDown() override
    {
        reset_collection();
        safe_strncpy(lang, saved_lang_, sizeof lang);
        Screen::TearDown();
    }

    // A book file below "languages/<language>/".
    void write_book(const std::string &language, const std::string &name, const std::string &xml) const
    {
        folder_.write("languages/" + language + "/" + name, xml);
    }
    static const std::vector<std::vector<unsigned char>> &sent() { return qd_test::RecordedClientMessages::get(); }
    static Book &book(int id) { return collection().get_book(id); }
    static bool has_book(int id) { return collection().books.count(id) == 1; }
    static window_info *shown_window()
    {
        for (int id : {collection().window.book_win, collection().window.paper_win})
            if (get_show_window(id) == 1)
                return window_from_id(id);
        return nullptr;
    }

    qd_test::RecordedClientMessages messages_;

private:
    char saved_lang_[LANG_SIZE] = {};
};

} // namespace book_test
