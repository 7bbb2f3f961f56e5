// world/bags.h: bags of items on the ground (small 3D models that the server puts down and takes away,
// each turned and tilted by its place) and the "Bag" window with the contents of the bag being looked
// into, from which items are picked up, looked at or to which the dragged inventory item is dropped.
#pragma once
#include <cstdint>

#include "options/user_file_records.h"   // unset_item_uid

constexpr int NUM_BAGS = 200;
constexpr int ITEMS_PER_BAG = 50;

struct bag {
    int x, y;          // cell
    int obj_3d_id;     // its model, -1 for a free slot
};
extern bag bag_list[NUM_BAGS];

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

// What the bags ask of the inventory and the game window above the world. The client's top fills it at
// start-up (app/hooks.cpp); until then no item is dragged, nothing is described and the game window
// stays in walk mode.
struct bag_hook_table {
    int (*items_auto_get_all)();
    int (*item_window_on_drop)();
    int (*show_item_desc_text)();
    void (*display_items_menu)();
    int (*item_dragged)();             // the inventory position being dragged, -1 none
    void (*cancel_item_drag)();
    int (*item_quantity)();            // the quantity chosen for item actions
    // The description of the one item the item data knows for this image and uid, or null.
    const char *(*item_description)(int image_id, uint16_t uid);
    // The texture rectangle of icon 0 .. 24 of an item sheet.
    void (*item_icon_uv)(int icon, float *u_start, float *v_start, float *u_end, float *v_end);
    int (*look_mode)();                // 1 while the game window is in look mode
    void (*set_walk_mode)();
    int (*enlarge_text)();
    uint32_t (*ticks)();               // SDL's tick count
};
extern bag_hook_table bag_hooks;

// The server's messages (the data bytes after the frame header, and their count).
void put_bag_on_ground(int bag_x, int bag_y, int bag_id);            // GET_NEW_BAG
void add_bags_from_list(const uint8_t *data, int length);            // GET_BAGS_LIST
void remove_bag(int bag_id);                                         // REMOVE_BAG
void get_bags_items_list(const uint8_t *data, int length);           // HERE_YOUR_GROUND_ITEMS
void get_bag_item(const uint8_t *data, int length);                  // GET_NEW_GROUND_ITEM
void remove_item_from_ground(int pos);                               // REMOVE_ITEM_FROM_GROUND
void server_close_bag();                                             // CLOSE_BAG

void remove_all_bags();   // on a map switch; the bag models go with the map's objects
// Opens the nearest bag below both 50 cells and `range` from (x, y): 1 when one was asked for.
int find_and_open_closest_bag(int tile_x, int tile_y, float range);
void open_bag(int object_id);        // a click on a bag's model
void items_get_bag(int x, int y);    // the inventory's button for the bag under the player
void client_close_bag();
void revalidate_ground_bag_window(); // after log-in
// The first three characters of text, a newline and the three after the blanks that follow them.
void strap_word(const char *text, char *out);

float get_bag_rotation(int bag_id, int map_width, int map_height, int x, int y);   // degrees about z
float get_bag_tilt(int bag_id, int map_width, int map_height, int x, int y);       // degrees about x
