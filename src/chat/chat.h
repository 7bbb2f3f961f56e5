// chat/chat.h: the chat's channels and views. The numbered channels the player is in and the one talked
// in, the three chat modes (console lines, tab bar, chat window) and the routing of every buffer line to
// the views that count it; the one input line with its key handling and parser, and the input field that
// moves between the root windows and the chat window; the tab bar; the chat window; the channel names
// with the channel selection window; the channel colours with their editor. Main thread only.
#pragma once
#include "core/signal.h"
#include "options/user_file_records.h"   // channelcolor
#include "ui/font.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

struct text_message;
struct window_info;
struct wl;

// ---- Channels, chat modes and routing ----

// use_windowed_chat.
constexpr int CHAT_CONSOLE = 0;   // chat only in the console and over the game window
constexpr int CHAT_TAB_BAR = 1;
constexpr int CHAT_WINDOW = 2;

// Tab kinds that no line carries (CHAT_NONE and CHAT_ALL are in chat/text.h).
constexpr uint8_t CHAT_HISTORY = 252;   // the tab-bar tool that toggles the console
constexpr uint8_t CHAT_OPTIONS = 253;   // the tab-bar tool that opens the channel selection

constexpr uint32_t GUILD_CHANNEL_BASE = 1000000000;   // channel numbers from here on are the guild's

constexpr int MAX_ACTIVE_CHANNELS = 10;
extern uint32_t active_channels[MAX_ACTIVE_CHANNELS];   // 0..2: the numbered-channel slots, 0 when empty
extern uint8_t current_channel;                           // the slot (0..2) the player talks in
extern uint8_t current_filter;                            // the kind shown over the game window, 255 all

// The number of chat lines: value and its limits, which the option takes over.
struct max_chat_lines_def { int value, lower, upper; };
extern max_chat_lines_def max_chat_lines;

uint32_t get_active_channel(uint8_t kind);   // the number in slot kind - 5 for kinds 5 to 7, else 0
int skip_message(const text_message *msg, uint8_t filter);   // 1 when a view of that kind hides the line
void update_text_windows(text_message *msg);   // a line was stored, or dropped (deleted set)
void recolour_message(text_message *msg);      // the colour byte of a numbered-channel line
void recolour_messages(text_message *buffer);  // the same over the display buffer
void change_to_channel_tab(const char *line);  // the tab a typed line addresses becomes current
// GET_ACTIVE_CHANNELS: the slot talked in and `nr_channels` channel numbers, u32 little-endian each.
void set_active_channels(uint8_t active, const unsigned char *channels, int nr_channels);
int get_lines_to_show();
void dec_lines_to_show();
void clear_lines_to_show();
void show_max_chat_lines();   // lines_to_show = max_chat_lines
int is_chat_shown();
void set_chat_shown(int shown);   // the chat window's close box hides chat
void enable_chat_shown();
void toggle_chat();
void open_chat();
void convert_tabs(int new_wc);
// The views to show for a new chat mode, before the option's handler converts the tabs.
void show_chat_mode_views(int new_mode);

// ---- The input line, its parser and the input field ----

constexpr int MAX_INPUT_LENGTH = 160;   // bytes a typed line holds; input_text_line has room for the NUL
extern wl *input_widget;                 // the input field, null until a root window or the chat window makes it

int root_key_to_input_field(uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
int chat_input_key(wl *widget, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
void parse_input(char *text, int len);
void paste_in_input_field(const unsigned char *text);
void init_input_line_paste();   // the clipboard's text outside any text widget comes here (text_pasted)
void put_string_in_input_field(const unsigned char *text);
void clear_input_line();

int create_console_input(int window_id, int widget_id, int x, int y, int width, int height, uint32_t flags);
void input_widget_move_to_win(int window_id);
void check_and_get_console_input(int window_id);
void update_console_input_size_and_position();
void update_console_input_zoom();
void move_console_input_on_input_resize();
int input_field_resize(wl *widget, int width, int height);
int get_input_default_height();
int get_input_at_top_height();
int get_input_at_bottom_height();
int have_console_input();
int console_input_active_at_top();
int get_console_input_cursor();
void set_console_input_cursor(int position);
void show_console_input();
void check_owned_and_show_console_input(int window_id);
void set_console_input_onkey();

// ---- Tab bar ----

constexpr int MAX_CHAT_TABS = 12;

struct chat_tab {
    uint8_t channel = 0;                 // the button's kind: a chat_channel_kind, 252, 253 or 255 "All"
    int button = -1;                     // widget id in the tab bar window
    const char *description = nullptr;   // help text, owned by the channel names
};
extern chat_tab tabs[MAX_CHAT_TABS];
extern int tabs_in_use;
extern int current_tab;
extern int tab_bar_win;   // -1 until created

void display_tab_bar();
int add_tab_button(uint8_t kind);   // the button's index; -1 when all are used or the kind has no label
void remove_tab_button(uint8_t kind);
void switch_to_tab(int index);
void next_channel_tab();
void prev_channel_tab();
int get_tab_bar_x();
int get_tab_bar_y();
int get_tabbed_chat_end_x();
int tab_bar_button_click(wl *widget, int mx, int my, uint32_t flags);
int tab_special_click(wl *widget, int mx, int my, uint32_t flags);
int chan_tab_mouseover_handler(wl *widget, int mx, int my);
int draw_tab_details(wl *widget);
int ui_scale_tab_bar_handler(window_info *win);
int change_tab_bar_font_handler(window_info *win, font_cat cat);

// ---- Chat window ----

struct chat_channel {
    int tab_id = -1;         // the tab's content window, -1 while closed
    int out_id = 0;          // widget id of the tab's text field
    uint8_t chan_nr = 255;   // the tab's kind; 255 "All" or closed
    int nr_lines = 0;        // wrapped lines the tab's filter shows
    uint8_t open = 0;
};
extern chat_channel channels[MAX_CHAT_TABS];
extern int active_tab;   // the slot shown, -1 before the window exists

void init_chat_channels();
void display_chat();
int add_chat_tab(int nr_lines, uint8_t kind);   // the slot, -1 when all are open
void remove_chat_tab(uint8_t kind);
void switch_to_chat_tab(int tab_id, int already_selected);
void update_chat_window(text_message *msg, int highlight);
void update_chat_win_buffers();
void clear_chat_wins();
void reset_tab_channel_colours();
void chat_window_next_tab();   // next_channel_tab and prev_channel_tab in the chat-window mode
void chat_window_prev_tab();
int close_chat_handler(window_info *win);
int resize_chat_handler(window_info *win, int width, int height);
int chat_tabs_click(wl *widget, int mx, int my, uint32_t flags);

// ---- Channel names and the channel selection window ----

struct channel_name_entry {
    uint32_t channel = 0;   // the channel number, or the label's index
    std::string name;
    std::string description;
};
constexpr int MAX_PSEUDO_CHANS = 12;
extern std::deque<channel_name_entry> chan_name_queue;   // the numbered channels, in the order added
// The labels of the kinds without a number: 0 the format of an unnamed channel, 1 the guild, 2 "All", 3
// "None", 4 the options tool, 5 the history tool, 6 to 10 the kinds 0 to 4.
extern std::array<std::optional<channel_name_entry>, MAX_PSEUDO_CHANS> pseudo_chans;
extern int chan_sel_win;   // -1 until the tab bar's tool opens it

void init_channel_names();
void cleanup_chan_names();
const channel_name_entry *tab_label(uint8_t kind);   // null: the kind has no label
channel_name_entry *add_chan_name(uint32_t number, const char *name, const char *description);
int command_jlc(char *args, int len);   // "#jc" and "#lc": a channel name becomes its number; always 0
void set_first_tab_channel();
const char *get_tab_channel_name();
void set_next_tab_channel();
void display_channel_selection(int parent, int x, int y);   // creates or toggles the selection window

// ---- Channel colours ----

constexpr int MAX_CHANNEL_COLORS = 64;
constexpr size_t CHANNEL_COLORS_FILE_SIZE = MAX_CHANNEL_COLORS * 8;
extern channelcolor channel_colors[MAX_CHANNEL_COLORS];
extern int channel_colors_set;   // loaded or changed; nothing is saved before

void load_channel_colors();
void save_channel_colors();
int command_channel_colors(char *text, int len);
void display_channel_color_win(uint32_t number);
int get_channel_color(uint32_t number);   // the colour index 0..27 of a channel, -1 for none

// Option variables registered by options/qdconfig.
extern int use_windowed_chat;
extern int enable_chat_show_hide;
// The icon bar's "chat" state (whether the chat may be shown and hidden) was set again; the icon bar shows
// its "chat" icon while it is on.
extern quenvar_dovri::event_signal<int> chat_icon_state;
extern int local_chat_separate;
extern int guild_chat_separate;
extern int server_chat_separate;
extern int mod_chat_separate;
extern int personal_chat_separate;   // not an option: private messages show in every view
