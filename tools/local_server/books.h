// The library's book, which the local server sends page by page: READ_BOOK with one server page at a
// time, at log-in when asked to and for each page the client asks for. The use of the sample map's library
// or of a book item names the book with OPEN_BOOK, as a real server does: a client that holds it shows its
// own copy, one that does not asks for its first page.
#pragma once
#include "frame.h"

#include <cstdint>

namespace local_server {

// The library of the sample map is its 3D object 7 (tools/sample_data/world_files.h).
constexpr uint32_t library_object_id = 7;
// The slot a player's book item is used from; the world keeps no inventory, so the slot stands for it.
constexpr uint8_t book_item_slot = 0;
constexpr uint16_t library_book_id = 1;
constexpr unsigned library_book_pages = 3;

// Appends READ_BOOK with server page `page` of the library's book; false (nothing appended) past its last.
bool library_book_page(bytes &out, unsigned page);
// Appends OPEN_BOOK of the library's book.
void open_library_book(bytes &out);

} // namespace local_server
