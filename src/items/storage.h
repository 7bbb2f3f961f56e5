// items/storage.h: the storage window and its categories.
#pragma once
#include "chat/filter.h"   // have_storage_list, which the chat's storage listing also sets

// Whether the storage window is open, not view-only, and storing is allowed, so the inventory's store
// actions may send. TODO(items): the storage window, which sets it; until then it stays 0.
extern int storage_accepts_items;

// TODO(items): the storage window; until then its server messages change nothing.
void get_storage_categories(const char *in_data, int len);
void get_storage_items(const unsigned char *in_data, int len);
void get_storage_text(const unsigned char *in_data, int len);
