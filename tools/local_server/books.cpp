/*
 * Builds the messages for one built-in book. Opening it sends just the book's id; the content goes
 * out a page at a time, each page a short header followed by its items. An item is a kind, a
 * length and a body, appended in the order they are to be read. Each message is put together in
 * its own buffer first, because the frame is made from finished data and its size.
 */
#include "books.h"

#include <string>
#include <string_view>

namespace local_server {

namespace {

constexpr uint8_t server_book = 1;     // READ_BOOK's source: the content itself
constexpr uint8_t book_look = 2;       // any paper byte but 1 is the open book
constexpr uint8_t item_title = 0, item_text = 2, item_image = 3;

const char title[] = "The Island Library";

// Writes the length, then the characters with no terminator: the title goes out as 18 and its 18
// characters.
void put_text(bytes &out, std::string_view text)
{
    put_u16(out, unsigned(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void text_item(bytes &out, uint8_t kind, std::string_view text)
{
    put_u8(out, kind);
    put_text(out, text);
}

// A picture of the sample data at (x, y) of w x h page pixels, drawn upright (v from 1 at its top to 0).
void image_item(bytes &out, std::string_view file, unsigned x, unsigned y, unsigned w, unsigned h)
{
    // Built apart from `out` because the record's size has to be written ahead of it.
    bytes record;
    put_text(record, file);
    put_text(record, "");   // no caption
    put_u16(record, x);
    put_u16(record, y);
    put_u16(record, w);
    put_u16(record, h);
    const uint8_t u_start = 0, u_end = 1, v_start = 1, v_end = 0;
    record.insert(record.end(), {u_start, u_end, v_start, v_end});
    put_u8(out, item_image);
    put_u16(out, unsigned(record.size()));
    out.insert(out.end(), record.begin(), record.end());
}

// Page 0 carries the title and picture. The default case would give its text for any number from 2
// up, so the caller checks the range first.
void page_items(bytes &out, unsigned page)
{
    switch (page) {
    case 0:
        text_item(out, item_title, title);
        image_item(out, "textures/book_picture.dds", 56, 96, 100, 64);
        text_item(out, item_text,
                  "This book belongs to the library of the island. Its keeper wrote it for every visitor who "
                  "comes ashore, so that nobody walks the island without knowing its story.");
        text_item(out, item_text,
                  "\nLong ago the island was only rock and sand. The sea brought seeds, and the seeds became "
                  "grass, and the grass held the sand together. Then came the first settlers with their boats, "
                  "and they built a tower by the shore and lit a lantern at its top, so that other boats could "
                  "find the island at night. The lantern still burns, and the guard keeps watch beside it.");
        break;
    case 1:
        text_item(out, item_text,
                  "\nThe merchant came later. He stands by his stall all day and sells what the boats "
                  "bring: cloth, iron, leather and salt. Ask him about the price of ore and he will talk until "
                  "the sun goes down.");
        break;
    default:
        text_item(out, item_text,
                  "\nThe wanderer never stays in one place. Some say she is looking for something she lost on "
                  "the beach; others say she only likes to walk. Follow her path and you will see the whole "
                  "island before the day ends.");
        break;
    }
}

} // namespace

void open_library_book(bytes &out)
{
    bytes data;
    put_u16(data, library_book_id);
    append_frame(out, server_msg::OPEN_BOOK, data.data(), data.size());
}

bool library_book_page(bytes &out, unsigned page)
{
    // Pages count from 0, so the last is library_book_pages - 1. A page past it returns false with
    // nothing added to `out`.
    if (page >= library_book_pages)
        return false;
    bytes data;
    put_u8(data, server_book);
    put_u8(data, book_look);
    put_u16(data, library_book_id);
    // Each page repeats the page total and the title.
    put_u8(data, library_book_pages);
    put_text(data, title);
    page_items(data, page);
    append_frame(out, server_msg::READ_BOOK, data.data(), data.size());
    return true;
}

} // namespace local_server
