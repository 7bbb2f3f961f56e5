// game/gamewin.h: the game's root window ("Game": the 3D view with its 2D overlay, the mouse and the keys
// on the world), the keyboard road every root window shares, the interface services of the root windows
// (2D mode, ground picking, textured quads, the marks on a map picture, the root-window set) and the mouse
// grab with the drawn cursors.
#pragma once
#include "items/items.h"         // action_mode and ACTION_MODE_*
#include "render/textures.h"
#include "ui/screen_layout.h"   // layout.game_root_win, the HUD strips

#include <cstddef>
#include <cstdint>

struct key_def;
struct map_mark;
struct window_info;

// ---- The window and its frame ----

// The window id is layout.game_root_win (ui/screen_layout.h).

int create_game_root_window(int width, int height);
int display_game_handler(window_info *win);
// Whether the game window draws the scene: a map is loaded and our own actor is in the actors list.
bool game_view_drawn();
// What the console and map views do each frame instead of the 3D view.
void display_handling_common(window_info *win);
int get_fps_default_width();
// The 3D view of a frame: the camera, sky, lights, scene, particles and eye candy (the game window's and
// the character-creation screen's). Behind reflective water the game window draws the water's background,
// the creation screen the sky's (`sky_background`).
void draw_3d_view(bool sky_background);

// The frame rate: the last five one-second samples, newest first, and the fallback that turns shadows and
// eye candy off while the rate stays very low.
struct frame_rate_state {
    int fps[5] = {100, 0, 0, 0, 0};
    unsigned last_count = 0;      // frames drawn in the current one-second window
    unsigned next_fps_time = 0;   // when that window ends (cur_time, ms)
    float fps_average = 100.0f;
    int times_FPS_below_3 = 0;
    int shadows_were_disabled = 0, eye_candy_was_disabled = 0;
};
extern frame_rate_state frame_rate;
// Closes the one-second window when it is over: a new newest sample and average.
void measure_frame_rate(frame_rate_state &state, unsigned now);
// The low-frame-rate fallback, once per frame; `minimised` while the frame cap is not the option's.
void adjust_for_frame_rate(frame_rate_state &state, bool minimised);
// Every how many frames the mouse is read afresh, for the newest sample and the mouse_limit option.
int mouse_read_divisor(int newest_sample, int limit);
// Where and when the frame last looked under the pointer; a picking frame falls due only when the pointer
// moved, a button is down, or PICK_REFRESH_MS have passed since.
struct pick_cadence {
    int x, y;
    uint32_t time;
};
constexpr uint32_t PICK_REFRESH_MS = 500;
bool pick_due(const pick_cadence &last, int x, int y, bool button_down, uint32_t now);

// ---- The mouse on the world ----

// The action mode (`action_mode`, ACTION_MODE_*) lives in items/items.h with the item windows that read it.
extern int ranging_lock;
extern int16_t last_attack_actor_coord_x, last_attack_actor_coord_y;

int set_gamewin_action_mode(int mode);
int get_gamewin_action_mode();
void save_gamewin_action_mode();
int retrieve_gamewin_action_mode();
void follow_spell_target_mode();   // the cast results switch the cast mode on and off
void switch_action_mode(int mode);   // the inventory and the quickbar follow unless they keep their own
void init_item_action_modes();       // a use-with pick in the inventory makes the game window's mode use-with
int ranging_lock_is_on();
int mouseover_game_handler(window_info *win, int mx, int my);
// The click road by the cursor and what lies under the mouse now.
int click_game_handler(window_info *win, int mx, int my, uint32_t flags);
// The window's click handler: a left or right click on the 3D view waits for the frame to look under its
// point, then goes down the click road with the cursor of what it found; other clicks go down it at once.
int click_game_window(window_info *win, int mx, int my, uint32_t flags);
bool game_click_waiting();
void drop_waiting_clicks();   // the world they were made on is not drawn any more
// While it lives, the pointer stands where the oldest waiting click was made, so that the frame's look, its
// pick ray and the click's tile are taken there.
class pointer_at_waiting_click {
public:
    pointer_at_waiting_click();
    ~pointer_at_waiting_click();
    pointer_at_waiting_click(const pointer_at_waiting_click &) = delete;
    pointer_at_waiting_click &operator=(const pointer_at_waiting_click &) = delete;

private:
    int x_, y_;
};
// After the frame's 3D view: the oldest waiting click is acted on when the frame `looked` under it, or once
// it has waited a few frames.
void act_on_waiting_click(window_info *win, bool looked);
// Our actor entered combat: turns the ranging lock off when the option asks for it.
void check_to_auto_disable_ranging_lock();
void init_ranging_lock();   // ... each time our actor enters combat
// "Too far away": walks to the creature last attacked by a click; 1 when it did.
int check_move_to_attacked();
void init_move_to_attacked();   // ... when the server says so

// ---- The keys ----

extern int keep_grabbing_mouse;   // leaving the game view let the mouse grab go; returning takes it again

// The keys every root window shares; 1 when the key was taken.
int keypress_root_common(uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
int keypress_game_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                          uint16_t key_mod);
// The chat input line of the game window (at most 160 bytes); 1 when the key was taken.
int text_input_handler(uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
int check_quit_or_fullscreen(uint32_t key_code, uint16_t key_mod);
// The camera keys' steps: a turn of `duration` ms at sign x speed, a tilt step, a zoom step (-1 in, 1 out).
void turn_camera(float sign, float speed, int duration);
void tilt_camera(float sign);
void zoom_camera(int direction);
// Small text fields: Backspace removes the last character, a character with a glyph is appended while it
// fits; 0 only for a character without a glyph.
int string_input(char *text, size_t maxlen, char ch);
// The hide-all-windows toggle: hides the shown hideable managed windows, or shows again those it hid.
void hide_all_windows();
void init_hide_all_windows();   // ... when a title-bar menu asks (hide_all_windows_asked)
// Leaves the map or console view for the game view.
void return_to_gamewin_common();

// ---- Interface services ----

extern double model_mat[16], projection_mat[16];
extern int viewport[4];

void Enter2DModeExtended(int width, int height);
void Enter2DMode();
void Leave2DMode();
void save_scene_matrix();
// The walkable tile under the mouse, from the depth buffer and from a march of the click ray over the
// height map.
void get_world_x_y(short *x, short *y);
void get_old_world_x_y(short *x, short *y);
// The ray march itself, over a map of size_x x size_y terrain tiles whose heights `height` gives.
struct click_line_t;
void march_click_ray(const click_line_t &line, int size_x, int size_y, float (*height)(int x, int y), short *x,
                     short *y);
// One textured quad inside a quad batch the caller opened; the smaller v at the top edge. The _r form
// turns the texture a quarter.
void draw_2d_thing(float u_start, float v_start, float u_end, float v_end, int x_start, int y_start, int x_end,
                   int y_end);
void draw_2d_thing_r(float u_start, float v_start, float u_end, float v_end, int x_start, int y_start, int x_end,
                     int y_end);
// The texture stretched over the whole window, in white.
void draw_console_pic(texture_handle texture);
// Map marks on the full-screen map's picture, as crosses with their texts, for a map of the given size in
// tiles; deleted marks and those the mark filter hides are left out.
void draw_marks(const map_mark *marks, int count, int map_size_x, int map_size_y);
void destroy_all_root_windows();
void hide_all_root_windows();
void resize_all_root_windows(int old_width, int new_width, int old_height, int new_height);

// ---- Mouse grab and drawn cursors ----

extern int have_mouse;   // 1 in grab mode
extern texture_handle cursors_tex;
void toggle_have_mouse();
void draw_special_cursors();

// Option variables registered by options/qdconfig.
extern int mouse_limit;
extern int sit_lock;
extern int include_use_cursor_on_animals;
extern int target_close_clicked_creature;
extern int move_to_attacked_far_away_creature;
extern int auto_disable_ranging_lock;
extern int cm_banner_disabled;
extern int show_fps;
extern int ati_click_workaround;
extern int use_old_clicker;
