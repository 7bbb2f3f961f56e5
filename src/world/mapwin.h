// world/mapwin.h: the full-screen map ("Map", a root window): the current map's picture with the marks,
// our position and the path's destination, the continent's picture beside it (the two swap places on a
// click), a legend and help texts; and the two lists that say which continents exist ("continfo.lst") and
// where each map lies on its continent ("mapinfo.lst").
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/textures.h"

struct map_mark;

// One continent of continfo.lst; its index is the continent number.
struct cont_overview_map {
    std::string name;
    std::string file;   // its overview picture
};
extern std::vector<cont_overview_map> cont_overview_maps;
extern int nr_continents;

// One row of the map list (mapinfo.lst).
struct continent_map {
    uint16_t cont;
    uint16_t x_start, y_start, x_end, y_end;   // on the continent picture, 1/512 of its side, y from the bottom
    std::string name;   // the map's file name; the list ends at the first row without one
    int32_t weather;
};
extern std::vector<continent_map> continent_maps;

extern texture_handle map_text;           // the current map's picture
extern texture_handle cont_text;          // the current continent's picture, TEXTURE_HANDLE_NONE until loaded
extern int old_cont;                      // the continent cont_text was loaded for, -1 none
extern texture_handle inspect_map_text;   // another map being viewed, TEXTURE_HANDLE_NONE for none

// The layout, in window pixels from the top left.
extern int main_map_screen_x_left, main_map_screen_x_right, main_map_screen_y_top, main_map_screen_y_bottom;
extern int small_map_screen_x_left, small_map_screen_x_right, small_map_screen_y_top, small_map_screen_y_bottom;
extern float map_font_scale_fac;

extern int showing_continent;    // 1 while the continent fills the large area
extern int mouse_over_minimap;   // 1 while the mouse is over the small picture
extern int reload_tab_map;       // 1 after a resize until the next draw
extern int temp_tile_map_size_x, temp_tile_map_size_y;   // the size of the map being viewed

// What the map views ask of the game window, the HUD and the books above the world (the chat input line,
// below, they use directly). The client's top fills it at start-up (app/hooks.cpp); until then every entry
// does nothing.
struct map_view_hook_table {
    void (*enter_2d_mode)();
    void (*leave_2d_mode)();
    void (*draw_hud_frame)();                        // the HUD around a root window
    int (*hud_click)(int win_id, int x, int y);      // 1 when the HUD takes it
    int (*hud_mouse_over)(int win_id, int x, int y);
    void (*rebuild_game_hud)();
    void (*display_handling_common)(int win_id);     // the per-frame work of root windows
    int (*keypress_root_common)(uint32_t key, uint32_t unicode, uint16_t modifiers);
    void (*return_to_gamewin)();
    int (*text_input)(uint32_t key, uint32_t unicode, uint16_t modifiers);   // the chat input line
    void (*close_book_window)();
    // Draws marks on the full-screen map picture (the marks' crosses and texts).
    void (*draw_marks)(const map_mark *marks, int count, int size_x, int size_y);
    int (*string_input)(char *text, size_t size, char character);   // edits a bounded text; 1 when taken
};
extern map_view_hook_table map_view_hooks;

void read_mapinfo();
void cleanup_mapinfo();
int create_map_root_window(int width, int height);
// Prepares the map view of the current map: 1 when it has a picture.
int switch_to_game_map();
void draw_game_map(int map, int mouse_mini);
void draw_coordinates(int size_x, int size_y);

// The screen point of cell (x, y) of a map of size_x x size_y tiles on the large picture in the map view,
// and on the continent picture (which needs the current map's row).
void map_view_point(int x, int y, int size_x, int size_y, int *sx, int *sy);
void continent_view_point(int x, int y, int *sx, int *sy);

// Option variables registered by options/qdconfig.
extern int show_continent_map_boundaries;
