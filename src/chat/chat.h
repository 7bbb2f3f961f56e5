// chat/chat.h: chat channels and the routing of buffer lines to the views, the chat window and tab bar,
// channel names and colours.
#pragma once
#include "options/user_file_records.h"   // channelcolor

#include <cstdint>

struct text_message;

constexpr int MAX_CHANNEL_COLORS = 64;
extern channelcolor channel_colors[MAX_CHANNEL_COLORS];

// The number of chat lines: value and its limits, which the option takes over.
struct max_chat_lines_def { int value, lower, upper; };
extern max_chat_lines_def max_chat_lines;

void init_chat_channels();
void display_chat();
void display_tab_bar();
void convert_tabs(int new_wc);
void enable_chat_shown();
void update_chat_win_buffers();
void init_channel_names();
void cleanup_chan_names();
void load_channel_colors();
void save_channel_colors();

// The channel model and the routing of buffer lines to the views.
constexpr int MAX_ACTIVE_CHANNELS = 10;
extern uint32_t active_channels[MAX_ACTIVE_CHANNELS];   // 0..2: the numbered-channel slots, 0 when empty
extern uint8_t current_channel;                           // the slot (0..2) the player talks in
extern uint8_t current_filter;                            // the kind shown over the game window, 255 all

uint32_t get_active_channel(uint8_t kind);   // the number in slot kind - 5 for kinds 5 to 7, else 0
int skip_message(const text_message *msg, uint8_t filter);   // 1 when a view of that kind hides the line
void update_text_windows(text_message *msg);   // a line was stored, or dropped (deleted set)
void recolour_message(text_message *msg);      // the colour byte of a numbered-channel line
void recolour_messages(text_message *buffer);  // the same over the display buffer
void change_to_channel_tab(const char *line);  // the tab a typed line addresses becomes current
void clear_chat_wins();                        // after the display buffer was cleared
void set_active_channels(uint8_t active, const unsigned char *channels, int nr_channels);   // u32 each
// The input line's paste (the clipboard, a buddy's name, tab completion): the drawable bytes of a text.
void paste_in_input_field(const unsigned char *text);
int get_lines_to_show();
void dec_lines_to_show();
void clear_lines_to_show();

// Option variables registered by options/qdconfig.
extern int use_windowed_chat;
extern int enable_chat_show_hide;
extern int local_chat_separate;
extern int guild_chat_separate;
extern int server_chat_separate;
extern int mod_chat_separate;
extern int personal_chat_separate;   // not an option: private messages show in every view
