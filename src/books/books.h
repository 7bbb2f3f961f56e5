// books/books.h: books from files or from the server.
#pragma once

void init_books();

// TODO(books): books sent by the server; until then they are not shown.
void open_book(int id);
void read_network_book(const char *data, int size);
void close_book(int id);
void close_book_window();   // hides the book window
