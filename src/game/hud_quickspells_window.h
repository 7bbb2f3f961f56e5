// game/hud_quickspells_window.h: the "Quickspell" window, the quick spells of slots 1 to 12 as icons in the
// right HUD strip below the logo (or wherever the player puts it), and the quick-spell keys.
#pragma once
#include <cstdint>

struct window_info;

extern int quickspells_relocatable;   // option "relocate_quickspells"
extern int quickspells_dir;           // 1 vertical, any other value horizontal
extern int quickspells_moveable;      // has a title bar and can be dragged
extern int shown_quickspell_slots;
extern int quickspell_over;           // the slot (1-based) under the mouse this frame, -1 none
extern int quickspell_size, quickspell_x_len, quickspell_y_space;
extern int default_quickspells_x, default_quickspells_y;

// Makes the window on the first call; later calls apply the relocation flags again and show it.
void init_quickspell();
void reset_quickspells();
void toggle_quickspells_moveable();
// Where the misc window may start below the quick spells when they stand at their default place.
int get_quickspell_y_base();
// 1 when the key is a quick-spell key within num_quickspell_slots (its slot's spell is cast when it has a
// cast message), else 0 so that other bindings may take it.
int action_spell_keys(uint32_t key, uint32_t mod);

// The client state's "vertical" and "movable", and the two words of the fixed-layout file.
void read_quickspell_options(const char *section);
void write_quickspell_options(const char *section);
void get_quickspell_options(unsigned *flags, unsigned *position);
void set_quickspell_options(unsigned flags, unsigned position);

// The handlers, which the tests drive; the slot under a point is 1-based, -1 for none.
int quickspell_slot_at(int mx, int my);
int click_quickspell_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_quickspell_handler(window_info *win, int mx, int my);
int context_quickspell_handler(window_info *win, int widget_id, int mx, int my, int option);
void update_shown_quickspell_slots(window_info *win);
