// game/gamewin.h: the game's root window (the 3D view and mouse and keys on the world) and the
// handling common to all root windows.
#pragma once
#include "render/textures.h"

#include <cstddef>
#include <cstdint>

extern int have_mouse;       // the game window holds the mouse (mouse-look)

int create_game_root_window(int width, int height);
void resize_all_root_windows(int old_width, int new_width, int old_height, int new_height);
void destroy_all_root_windows();
// The hide-all-windows toggle: hides the shown hideable managed windows, or shows again those it hid.
void hide_all_windows();
void Enter2DModeExtended(int width, int height);
void Enter2DMode();
void Leave2DMode();
// One textured quad inside a quad batch the caller opened; the smaller v at the top edge.
void draw_2d_thing(float u_start, float v_start, float u_end, float v_end, int x_start, int y_start, int x_end,
                   int y_end);
// The texture stretched over the whole window, in white.
void draw_console_pic(texture_handle texture);
// The keys every root window shares; 1 when the key was taken.
int keypress_root_common(uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
int check_quit_or_fullscreen(uint32_t key_code, uint16_t key_mod);
struct map_mark;
// Map marks on the full-screen map's picture, as crosses with their texts, for a map of the given size in
// tiles; deleted marks and those the mark filter hides are left out.
void draw_marks(const map_mark *marks, int count, int map_size_x, int map_size_y);
void draw_special_cursors();
int string_input(char *text, size_t maxlen, char ch);
// Our actor entered combat: turns the ranging lock off when the option asks for it.
void check_to_auto_disable_ranging_lock();

// Option variables registered by options/qdconfig.
extern int mouse_limit;
extern int sit_lock;
extern int include_use_cursor_on_animals;
extern int achievements_ctrl_click;
extern int target_close_clicked_creature;
extern int move_to_attacked_far_away_creature;
extern int auto_disable_ranging_lock;
extern int cm_banner_disabled;
extern int show_fps;
extern int ati_click_workaround;
extern int use_old_clicker;

void hide_all_root_windows();   // TODO(game): every root window hidden
