#include "books/encyclopedia.h"

// TODO(books): reading and showing the encyclopedia.

void ReadXML(const char *) {}
void FreeXML() {}
