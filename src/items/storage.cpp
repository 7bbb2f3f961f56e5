#include "items/storage.h"

int storage_accepts_items = 0;

// TODO(items): the storage window.

void get_storage_categories(const char *, int) {}
void get_storage_items(const unsigned char *, int) {}
void get_storage_text(const unsigned char *, int) {}
