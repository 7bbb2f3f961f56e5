#include "books/books.h"

// TODO(books): the book collection, its page layout and the book window.

void init_books() {}

void open_book(int) {}
void read_network_book(const char *, int) {}
void close_book(int) {}
void close_book_window() {}
