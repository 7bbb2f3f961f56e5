// books/book_collection.h: every book the client knows while it runs, by id, with the window that shows
// them: the race books and knowledge books read at start-up, and the books the server names or sends
// (READ_BOOK, answered page by page through REQUEST_BOOK_PAGE). Books are only ever added. Main thread only.
#pragma once
#include <deque>
#include <unordered_map>

#include <libxml/tree.h>

#include "books/book.h"
#include "books/book_window.h"
#include "core/extendedexception.h"

namespace quenvar_dovri {

class BookCollection {
public:
    // The books READ_BOOK made, at most this many: a new one beyond them makes the collection forget the
    // oldest not shown, which the server is asked for again when it is opened once more.
    static constexpr size_t max_server_books = 16;

    std::unordered_map<int, Book> books;
    BookWindow window;
    std::deque<int> server_books;        // the ids of the books READ_BOOK made, oldest first
    bool server_books_cap_told = false;  // the first book forgotten is logged, the others not

    static BookCollection &get_instance();

    // The race books, then the knowledge books of "knowledge.xml".
    void initialize();
    // Keeps the first book of an id; a later one is logged and dropped.
    void add_book(Book &&book);
    // ExtendedException (item_not_found) when no book has the id.
    Book &get_book(int id);
    // Shows the book, or asks the server for its first page when the client does not know it.
    void open_book(int id);
    // REQUEST_BOOK_PAGE with both values cut to 16 bits.
    void request_server_page(int book_id, int page);

    // READ_BOOK: a book file the server names (source 0) or one page of a book it sends (source 1).
    void read_network_book(const unsigned char *data, unsigned length);
    void read_local_book(const unsigned char *data, unsigned length);
    void read_server_book(const unsigned char *data, unsigned length);

    void read_knowledge_book_index();
    void parse_knowledge_item(const xmlNode *first);

private:
    BookCollection() = default;
    // Stores a book READ_BOOK made, forgetting the oldest of them past max_server_books.
    void add_server_book(Book &&book);
};

} // namespace quenvar_dovri
