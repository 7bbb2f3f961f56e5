#include "items/storage.h"

// TODO(items): the storage window.

int have_storage_list = 0;
void get_storage_categories(const char *, int) {}
void get_storage_items(const unsigned char *, int) {}
void get_storage_text(const unsigned char *, int) {}
