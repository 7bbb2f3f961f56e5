// chat/chat.h: chat channels, the chat window and tab bar, channel names and colours, private-message
// log and seen URLs.
#pragma once
#include "options/user_file_records.h"   // channelcolor

#include <cstdint>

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
void free_pm_log();
void destroy_url_list();

// Option variables registered by options/qdconfig.
extern int use_windowed_chat;
extern int enable_chat_show_hide;
extern int local_chat_separate;
extern int guild_chat_separate;
extern int server_chat_separate;
extern int mod_chat_separate;
extern char browser_name[120];

// TODO(chat): the three active chat channels of GET_ACTIVE_CHANNELS; until then they are not kept.
void set_active_channels(uint8_t active, const unsigned char *channels, int nr_channels);   // u32 each
