// items/storage.h: the storage: its categories and the shown category's items from the server, and the
// "Storage" window that shows them (managed window "storage"), filters and sorts them and moves items
// between storage and the inventory.
#pragma once
#include "chat/filter.h"         // have_storage_list, which the chat's storage listing also sets
#include "items/bag_window.h"    // ground_item, the record of a storage entry too

#include <cstdint>

struct window_info;

constexpr int STORAGE_CATEGORIES_SIZE = 50;
constexpr int STORAGE_ITEMS_SIZE = 300;
constexpr int STORAGE_TEXT_SIZE = 202;
constexpr int STORAGE_FILTER_TEXT_SIZE = 40;

// The state colour codes in a category name's first byte.
constexpr uint8_t STORAGE_CAT_NORMAL = 128;     // orange1
constexpr uint8_t STORAGE_CAT_HOVERED = 137;    // green2
constexpr uint8_t STORAGE_CAT_SELECTED = 141;   // red3

struct storage_category {
    char name[25];   // the state code, then the name (at most 23 characters); code 0 for an empty entry
    int id;          // -1 for an empty entry
};
extern storage_category storage_categories[STORAGE_CATEGORIES_SIZE];
extern int no_storage_categories;
extern int selected_category;   // the category whose items are shown, -1 none

extern ground_item storage_items[STORAGE_ITEMS_SIZE];   // pos is the server's storage position
extern int no_storage;                                  // items of the shown category
extern uint8_t storage_items_filter[STORAGE_ITEMS_SIZE];   // 1: hidden by the filter

extern int active_storage_item;   // the storage position last looked at or picked, -1 none
extern int cur_item_over;         // the entry under the mouse, -1 none
extern char storage_text[STORAGE_TEXT_SIZE];
extern char filter_item_text[STORAGE_FILTER_TEXT_SIZE];
extern int filter_item_text_size;

extern int view_only_storage;
extern int storage_use_allowed;   // set when the window opens, withdrawn by a map change
extern uint32_t drop_fail_time;   // ticks of the last refused drop: the grid flashes red

// Whether the storage window is open, not view-only, and storing is allowed, so the inventory's store
// actions may send.
extern int storage_accepts_items;

// The server's messages.
void get_storage_categories(const char *in_data, int len);
void get_storage_items(const unsigned char *in_data, int len);
void get_storage_text(const unsigned char *in_data, int len);

// Opens the window, creating it the first time; also the managed window's opener.
void display_storage_menu();
// Asks for a category's items (index into storage_categories).
void move_to_category(int cat);
// Selects (and outside view-only mode carries) the first entry with that image and id (-1: any id).
void select_item(int image_id, int item_id);
// The item lists' pick: selects the item, asking for its category first when another one is shown.
void pickup_storage_item(int image_id, int item_id, int category_id);
// Looks at every item of the shown category; the answers are printed as they come.
void print_items();
// The entries' order and filter again, after the items or the filter changed.
void update_items_in_category();
// The storage position of a carried entry, -1 when the entry is out of range.
int storage_entry_pos(int entry);

// The window's layout, from its UI scale, close-box size, small-font line height and the widest name.
struct storage_layout_values {
    int border, item_box, cat_rows, cat_separation, cat_right, item_left, item_grid_left, item_right, bottom,
        desc_top, desc_bottom, width, height, line;
};
extern storage_layout_values storage_layout;
void layout_storage(float scale, int close_box, int small_line, int widest_name);

int click_storage_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_storage_handler(window_info *win, int mx, int my);
int keypress_storage_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
int context_storage_handler(window_info *win, int widget_id, int mx, int my, int option);
int storage_win_id();   // -1 until created
int storage_item_scroll_len();   // the item scroll bar's largest position for the entries held
