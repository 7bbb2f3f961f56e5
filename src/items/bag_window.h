// items/bag_window.h: the "Bag" window with the contents of the bag being looked into (the bags on the
// ground are world/bags.h), from which items are picked up, looked at or to which the dragged inventory
// item is dropped, and the server's messages that fill it.
#pragma once
#include <cstdint>

#include "options/user_file_records.h"   // unset_item_uid

constexpr int ITEMS_PER_BAG = 50;

struct ground_item {
    int32_t pos;
    int32_t image_id;
    int32_t quantity;   // 0: an empty slot
    uint16_t id;        // the unique item id, unset_item_uid here
};
extern ground_item ground_item_list[ITEMS_PER_BAG];

extern int view_ground_items;               // 1 once the server sent a bag's contents
extern uint32_t ground_items_empty_next_bag;   // SDL ticks when armed, else 0
extern int ground_items_win;                // the Bag window, -1 until created

// The window's layout.
extern int GRIDSIZE;
extern int grid_sep_x, grid_sep_y;
extern int ground_items_grid_cols, ground_items_grid_rows;
extern int ground_items_visible_grid_cols, ground_items_visible_grid_rows;   // kept in the client state
extern int mouseover_ground_item_pos;   // -1 none
extern const char *item_desc_str;       // shown once below the window, or null

// What the Bag window asks of the inventory's parts not built yet and of the game window above the items.
// The client's top fills it at start-up (app/hooks.cpp); until then nothing is described, the bags use
// their own icon grid and the game window stays in walk mode.
// TODO(items): the first three become calls of the inventory window, the item data and the item grids.
struct bag_hook_table {
    void (*display_items_menu)();
    // The description of the one item the item data knows for this image and uid, or null.
    const char *(*item_description)(int image_id, uint16_t uid);
    // The texture rectangle of icon 0 .. 24 of an item sheet.
    void (*item_icon_uv)(int icon, float *u_start, float *v_start, float *u_end, float *v_end);
    uint32_t (*ticks)();               // SDL's tick count
};
extern bag_hook_table bag_hooks;

// The server's messages (the data bytes after the frame header, and their count).
void get_bags_items_list(const uint8_t *data, int length);           // HERE_YOUR_GROUND_ITEMS
void get_bag_item(const uint8_t *data, int length);                  // GET_NEW_GROUND_ITEM
void remove_item_from_ground(int pos);                               // REMOVE_ITEM_FROM_GROUND
void server_close_bag();                                             // CLOSE_BAG

void items_get_bag(int x, int y);    // the inventory's button for the bag under the player
void client_close_bag();
void revalidate_ground_bag_window(); // after log-in
// The first three characters of text, a newline and the three after the blanks that follow them.
void strap_word(const char *text, char *out);
