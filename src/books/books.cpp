#include "books/books.h"

// TODO(books): the book collection, its page layout and the book window.

void init_books() {}
