#include "items/item_lists.h"

// TODO(items): the item lists window and its file.

namespace {
unsigned active_list = 0;
}

unsigned item_lists_get_active() { return active_list; }
void item_lists_set_active(unsigned active) { active_list = active; }
void save_item_lists() {}

void update_category_maps(int, uint16_t, int) {}
void item_lists_pick_failed() {}
