// world/map_view.h: what the full-screen map (game/mapwin.h) shows: the two lists that say which continents
// exist ("continfo.lst") and where each map lies on its continent ("mapinfo.lst"), the pictures of the
// current map and continent, the view's layout and where a cell of the map lies in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/textures.h"

// One continent of continfo.lst; its index is the continent number.
struct cont_overview_map {
    std::string name;
    std::string file;   // its overview picture
};
extern std::vector<cont_overview_map> cont_overview_maps;
extern int nr_continents;

// A continent picture's side in map-list units.
constexpr int continent_picture_units = 512;

// One row of the map list (mapinfo.lst).
struct continent_map {
    uint16_t cont;
    uint16_t x_start, y_start, x_end, y_end;   // on the continent picture, 1/512 of its side, y from the bottom
    std::string name;   // the map's file name; the list ends at the first row without one
    int32_t weather;
};
extern std::vector<continent_map> continent_maps;
// A map's weather word: "rain", "snow", "hail", "sand", "dust" or "lava" (any case) as the weather kinds 1
// to 6 of sky/weather.h; 0 for others.
int get_weather_type_from_string(const char *word);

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

void read_mapinfo();
void cleanup_mapinfo();
// Prepares the map view of the current map: 1 when it has a picture.
int switch_to_game_map();
// A map or continent picture by its name, TEXTURE_HANDLE_NONE when there is none.
texture_handle load_map_picture(const char *name);

// The screen point of cell (x, y) of a map of size_x x size_y tiles on the large picture in the map view,
// and on the continent picture (which needs the current map's row).
void map_view_point(int x, int y, int size_x, int size_y, int *sx, int *sy);
void continent_view_point(int x, int y, int *sx, int *sy);
