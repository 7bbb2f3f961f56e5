// books/books.h: books from files or from the server.
#pragma once

void init_books();
