// items/items.h: the inventory, item sounds, dragging items and the window switches kept in the
// client state.
#pragma once

extern int item_dragged;           // inventory slot being dragged, -1 none
extern int use_item;               // slot being used with another, -1 none
extern int storage_item_dragged;   // storage index being dragged, -1 none

extern int use_small_items_window, manual_size_items_window, allow_equip_swap, items_mix_but_all;
extern int items_stoall_nolastrow, items_dropall_nolastrow, items_stoall_nofirstrow, items_dropall_nofirstrow;
extern int items_auto_get_all, items_disable_text_block, items_buttons_on_left, items_equip_grid_on_left;
extern int items_mod_click_any_cursor, items_list_on_left, items_list_disable_find_list;
extern int autoclose_storage_dialogue, auto_select_storage_option, sort_storage_categories, sort_storage_items;
extern int disable_storage_filter, disable_manuwin_keypress;

// The six quantity presets and the selected one.
struct quantities_def {
    int selected;
    struct { int val; char str[10]; int len; } quantity[6];
};
extern quantities_def quantities;

void update_item_sound(int interval_ms);   // called from the fast timer's thread
void drag_item(int item, int storage, int small);
void used_item_counter_timer();
// Hides the storage window unless its option keeps it open.
void close_storagewin();
void init_storage_window();   // the storage window closes when the map switch leaves its map

// Option variables registered by options/qdconfig.
extern int independant_inventory_action_modes;
extern int open_close_clicked_bag;
extern int show_item_desc_text;
extern int item_window_on_drop;

// The last item text of the server, shown by the inventory, manufacture and trade windows, and whether
// item records carry a 16-bit unique id (10-byte records, else 8).
extern char inventory_item_string[300];
extern int inventory_item_string_id;
extern int item_uid_enabled;
// TODO(items): the inventory messages; until then they change nothing.
void get_your_items(const unsigned char *data);        // count, then 8- or 10-byte records
void get_new_inventory_item(const unsigned char *data); // one record
void remove_item_from_inventory(int pos);
void get_items_cooldown(const unsigned char *data, int len);
