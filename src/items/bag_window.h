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
