// game/hud.h: the HUD: quickbar, quick spells, stats bar, indicators, timer and their saved settings.
#pragma once
#include <cstdint>

extern int quickbar_dir;           // 1 vertical, 2 horizontal
extern int quickbar_draggable;
extern int quickbar_relocatable;
extern int quickspells_relocatable;
extern int hud_timer_keep_state;      // the HUD timer keeps its state between sessions

void build_levels_table();
void cleanup_hud();
// Binds the console's "help" and "reload_icons"; both return 1.
void init_hud();
int command_help(char *text, int len);
int command_reload_icons(char *text, int len);
void open_help_window();
void reload_icon_window();
void init_quickbar();
void init_quickspell();
void init_stats_display();
void hide_moved_hud_windows();
void update_hud_timer();
void toggle_hud_indicators_window(int *show);

void get_statsbar_watched_stats(int *values);   // five values
void set_statsbar_watched_stats(const int *values);
void get_settings_hud_indicators(unsigned *options, unsigned *position);
void set_settings_hud_indicators(unsigned options, unsigned position);
void read_settings_hud_indicators(const char *section);
void write_settings_hud_indicators(const char *section);
void get_quickspell_options(unsigned *options, unsigned *position);
void set_quickspell_options(unsigned options, unsigned position);
void read_quickspell_options(const char *section);
void write_quickspell_options(const char *section);
void load_quickspells();
void save_quickspells();

// Option variables registered by options/qdconfig.
extern int independant_quickbar_action_modes;
extern int show_action_bar;
extern int show_hud_indicators;
extern char LOGO_URL_LINK[128];
extern int num_quickbar_slots;
extern int num_quickspell_slots;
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
extern int always_enlarge_text;

// Id of the "Stats Bar" window, -1 while it does not exist.
extern int stats_bar_win;


void hide_hud_windows();   // TODO(game): the HUD windows hidden
void show_hud_windows();
// The HUD's frame: it claims the mouse over its strips (1, with the arrow cursor) and its logo's clicks.
struct window_info;
int hud_mouse_over(window_info *win, int mx, int my);
int hud_click(window_info *win, int mx, int my, uint32_t flags);
void draw_hud_interface(window_info *win);
void init_hud_interface();

// Opens, closes or toggles managed window i (the map and console views switch the root window shown); i
// above 24 does nothing.
void view_window(int i);
// Opens managed window i at a tab of its collection, switches the tab, or closes it when that tab is shown
// (the collections are those of game/tabs.h).
void view_tab(int i, int collection_id, int tab);
