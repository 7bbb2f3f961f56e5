// items/items_window.h: the Inventory window's layout record and its handlers, which its tests drive.
#pragma once
#include <cstdint>

struct window_info;

// x, y, width, height in window coordinates, the part under the mouse (-1 none), then the grid.
struct item_rect {
    int x, y, width, height, mouse_over, rows, columns, cell_width, cell_height;
};

struct inventory_layout {
    item_rect items_grid, equip_grid, buttons_grid, quantity_grid, labels_box, message_box, text_arrow, unequip_arrow;
    int width, height, gap;
    float button_text_zoom;
    int edit_quantity = -1;   // the quantity box being edited
    // What the layout was computed from, so a click that hides the text panel can lay it out again.
    float scale;
    int small_line_height, close_box, label_width;
};
extern inventory_layout items_layout;

// The layout at a UI scale, from the small font's line height, the close-box size and the widest word of
// the button labels at the buttons' zoom.
void layout_items(float scale, int small_line_height, int close_box, int label_width);
// The window menu's own lines, after the title menu's.
enum items_menu_line : int {
    items_first_menu_line = 6,
    items_menu_small_window = 7,
    items_menu_manual_size = 8,
    items_menu_window_on_drop = 9,
    items_menu_allow_swap = 10,
    items_menu_any_cursor = 11,
    items_menu_buttons_on_left = 12,
    items_menu_equipment_on_left = 13,
    items_menu_open_storage = 15,
};
int context_items_handler(window_info *win, int widget_id, int mx, int my, int option);
int click_items_handler(window_info *win, int mx, int my, uint32_t flags);
int keypress_items_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
