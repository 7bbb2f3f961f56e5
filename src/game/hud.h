// game/hud.h: the HUD: quickbar, quick spells, stats bar, indicators, timer and their saved settings.
#pragma once
#include <cstdint>

#include "game/hud_quickspells_window.h"   // the quick spells
#include "game/hud_statsbar_window.h"   // the stats bar, its window and its watched skills
#include "game/hud_indicators.h"        // the indicators window and its saved settings
#include "game/hud_timer.h"             // the timer line of the misc window

extern int quickbar_dir;           // 1 vertical, 2 horizontal
extern int quickbar_draggable;
extern int quickbar_relocatable;

// The experience at which each level 0-179 starts, into the table the calculator reads (calc_xp.exp_level
// in chat/calc.h), its lowest reader.
void build_levels_table();
// The console's "exp": every skill's level, experience and what is left to the next level; 1.
int show_exp(char *text, int len);
void cleanup_hud();
// Binds the console's "help" and "reload_icons" (both return 1) and the icon bar's notices.
void init_hud();
void init_hud_strips();   // the strips' start sizes, before the game window is made
int command_help(char *text, int len);
int command_reload_icons(char *text, int len);
void open_help_window();
void init_quickbar();
// Hides the quickbar and quick-spell windows that were moved over the 3D view (inside the HUD's strips they
// stay); the frame calls it while no 3D view is shown.
void hide_moved_hud_windows();


// Option variables registered by options/qdconfig.
extern int independant_quickbar_action_modes;
extern int show_action_bar;
extern int show_hud_indicators;
extern char LOGO_URL_LINK[128];
extern int num_quickbar_slots;
extern int max_food_level;
extern int show_game_seconds;
extern int show_stats_in_hud;
extern int show_statbars_in_hud;
extern int logo_click_to_url;
extern int show_poison_count;
extern int view_analog_clock;
extern int view_digital_clock;
extern int view_knowledge_bar;
extern int view_hud_timer;



// The icon bar, stats bar, misc, quickbar, quick-spell and indicators windows, those that exist.
void hide_hud_windows();
void show_hud_windows();
// Only the windows a player moves about: the quickbar, the quick-spell window and the indicators.
void show_moveable_hud_windows();
// The HUD's frame: it claims the mouse over its strips (1, with the arrow cursor) and its logo's clicks.
struct window_info;
int hud_mouse_over(window_info *win, int mx, int my);
int hud_click(window_info *win, int mx, int my, uint32_t flags);
void draw_hud_interface(window_info *win);
// The HUD kinds: character creation, the game, or the kind last built.
constexpr int HUD_INTERFACE_NEW_CHAR = 0;
constexpr int HUD_INTERFACE_GAME = 1;
constexpr int HUD_INTERFACE_LAST = 2;
extern int last_interface;
void init_hud_interface(int kind);
void init_hud_interface();   // the kind last built
int get_hud_logo_size();

// Opens, closes or toggles managed window i (the map and console views switch the root window shown); i
// above 24 does nothing.
void view_window(int i);
// Opens managed window i at a tab of its collection, switches the tab, or closes it when that tab is shown
// (the collections are those of game/tabs.h).
void view_tab(int i, int collection_id, int tab);
