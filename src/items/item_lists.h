// items/item_lists.h: the saved item lists.
#pragma once
#include <cstdint>

unsigned item_lists_get_active();
void item_lists_set_active(unsigned active);
void save_item_lists();

// The storage tells the item lists which category each shown item lies in.
// TODO(items): the item categories file; until it exists nothing is learnt.
void update_category_maps(int image_id, uint16_t id, int category_id);
// A storage pick for a list entry found nothing. TODO(items): the item lists window's failure mark.
void item_lists_pick_failed();
