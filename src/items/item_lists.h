// items/item_lists.h: the saved item lists.
#pragma once

unsigned item_lists_get_active();
void item_lists_set_active(unsigned active);
void save_item_lists();
