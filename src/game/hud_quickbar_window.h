// game/hud_quickbar_window.h: the "Quickbar", a strip of the first pack slots at the right edge of the
// screen below the HUD logo (or wherever the player puts it), and the quick-item keys.
#pragma once
#include <cstdint>

struct window_info;

extern int shown_quickbar_slots;
extern int item_quickbar_slot_size;
extern int default_item_quickbar_x, default_item_quickbar_y;
extern int cm_quickbar_enabled;
extern int qb_action_mode;              // the game window's walk (drag), look, use or use-with
extern int mouseover_quickbar_item_pos;

void reset_quickbar();
int get_quickbar_y_base();
void set_quickbar_action_mode(int mode);   // ignored with independant_quickbar_action_modes on
// 1 when the key was one of K_ITEM1 .. K_ITEM12 (and was acted on).
int action_item_keys(uint32_t key, uint32_t mod);

// The handlers, which the tests drive.
int click_quickbar_handler(window_info *win, int mx, int my, uint32_t flags);
int quickbar_slot_at(int mx, int my);   // -1 on a border or outside the bar
