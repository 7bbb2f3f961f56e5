// books/books.h: what the rest of the client calls of the books: start-up, the server's OPEN_BOOK,
// READ_BOOK and CLOSE_BOOK, and the book windows' state for the knowledge window, character creation,
// the chat filter and the root windows that close them.
#pragma once

void init_books();
// The server's "get closer" to read a book is shown only while a book window is open.
void init_book_reach_text();
// Opens and raises the book the knowledge tab asks for.
void init_knowledge_books();

void open_book(int id);    // shown, or asked of the server when the client does not know it
void close_book(int id);   // hides the book windows when they last showed this book
int book_is_open(int id);  // 1 while a book window shows this book
int book_window_is_open(); // 1 while a book window is shown
void select_book_window(); // raises the book window that is shown
void close_book_window();  // hides both book windows
void read_network_book(const unsigned char *data, int length);   // READ_BOOK's data
