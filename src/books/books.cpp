/*
 * Offers the books as plain functions that pass calls on to the one BookCollection and its window,
 * and ties the knowledge events to open_book and select_book_window. The window keeps the id of
 * the book last shown after it is hidden, so book_is_open also checks that one of the two windows
 * is visible.
 */
#include "books/books.h"

#include "books/book_collection.h"
#include "character/knowledge.h"
#include "chat/text.h"
#include "ui/qdwindows.h"

using quenvar_dovri::BookCollection;

namespace {

quenvar_dovri::BookWindow &book_window() { return BookCollection::get_instance().window; }

bool a_book_window_is_shown()
{
    return get_show_window(book_window().book_win) == 1 || get_show_window(book_window().paper_win) == 1;
}

} // namespace

void init_books() { BookCollection::get_instance().initialize(); }

void init_book_reach_text()
{
    bind_server_text(ST_BOOK_IN_REACH, [](const char *) { return book_window_is_open(); });
}

void init_knowledge_books()
{
    knowledge_book_asked.subscribe([](void *, int id) { open_book(id); });
    knowledge_book_raise_asked.subscribe([](void *) { select_book_window(); });
}

void open_book(int id) { BookCollection::get_instance().open_book(id); }

void close_book(int id)
{
    if (id == book_window().book_id)
        close_book_window();
}

int book_is_open(int id) { return id == book_window().book_id && a_book_window_is_shown() ? 1 : 0; }

int book_window_is_open() { return a_book_window_is_shown() ? 1 : 0; }

void select_book_window()
{
    // At most one of the two is expected to be visible, as BookWindow::display hides both before
    // it shows one.
    if (get_show_window(book_window().book_win) == 1)
        select_window(book_window().book_win);
    else if (get_show_window(book_window().paper_win) == 1)
        select_window(book_window().paper_win);
}

void close_book_window()
{
    hide_window(book_window().book_win);
    hide_window(book_window().paper_win);
}

void read_network_book(const unsigned char *data, int length)
{
    // A negative length becomes 0; the cast alone would turn it into a huge unsigned value.
    BookCollection::get_instance().read_network_book(data, length > 0 ? static_cast<unsigned>(length) : 0u);
}
