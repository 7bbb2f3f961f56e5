#include "items/items.h"

#include "world/map.h"

// TODO(items): the inventory window, item sounds and item use records.

int item_dragged = -1;
int use_item = -1;
int storage_item_dragged = -1;

int use_small_items_window = 0, manual_size_items_window = 0, allow_equip_swap = 0, items_mix_but_all = 0;
int items_stoall_nolastrow = 0, items_dropall_nolastrow = 0, items_stoall_nofirstrow = 0, items_dropall_nofirstrow = 0;
int items_auto_get_all = 0, items_disable_text_block = 0, items_buttons_on_left = 0, items_equip_grid_on_left = 0;
int items_mod_click_any_cursor = 0, items_list_on_left = 0, items_list_disable_find_list = 0;
int autoclose_storage_dialogue = 0, auto_select_storage_option = 0, sort_storage_categories = 0, sort_storage_items = 0;
int disable_storage_filter = 0, disable_manuwin_keypress = 0;

quantities_def quantities = {};

void update_item_sound(int) {}
void drag_item(int, int, int) {}
void used_item_counter_timer() {}
// TODO(items): the storage window.
void close_storagewin() {}

void init_storage_window()
{
    map_switch_begins.subscribe([](void *) { close_storagewin(); });
}

// Option variables; registration sets them to their defaults again.
int independant_inventory_action_modes = 0;
int open_close_clicked_bag = 1;
int show_item_desc_text = 1;
int item_window_on_drop = 1;

char inventory_item_string[300] = "";
int inventory_item_string_id = 0;
int item_uid_enabled = 0;
void get_your_items(const unsigned char *) {}
void get_new_inventory_item(const unsigned char *) {}
void remove_item_from_inventory(int) {}
void get_items_cooldown(const unsigned char *, int) {}
