#include "chat/chat.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "net/login.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"

// TODO(chat): channels, the chat window, channel names and the channel-colour files.

channelcolor channel_colors[MAX_CHANNEL_COLORS] = {};
max_chat_lines_def max_chat_lines = {10, 1, 100};

void init_chat_channels() {}
void display_chat() {}
void display_tab_bar() {}
void convert_tabs(int) {}
void enable_chat_shown() {}
void update_chat_win_buffers() {}
void init_channel_names() {}
void cleanup_chan_names() {}
namespace {
int channel_colors_set = 0;   // nothing is saved before the table was loaded

bool channel_colors_path(char *path, size_t size)
{
    const char *user = get_lowercase_username();
    return safe_snprintf(path, size, "%schannel_colors_%s.json", get_path_config(), user ? user : "") < int(size);
}
} // namespace

void load_channel_colors()
{
    if (channel_colors_set) {
        save_channel_colors();
        return;
    }
    for (auto &entry : channel_colors)
        entry = {0, -1};
    char path[QD_PATH_MAX];
    if (get_use_json_user_files() && channel_colors_path(path, sizeof(path)) &&
        json_load_channel_colours(path, channel_colors, MAX_CHANNEL_COLORS) >= 0) {
        channel_colors_set = 1;
        return;
    }
    // TODO(chat): the fixed-layout file "channel_colors_%s.dat" (512 bytes), read when the JSON file
    // fails or the JSON user files are off; it marks the table loaded when read.
}

void save_channel_colors()
{
    if (!channel_colors_set)
        return;
    char path[QD_PATH_MAX];
    if (get_use_json_user_files()) {
        if (!channel_colors_path(path, sizeof(path)) ||
            json_save_channel_colours(path, channel_colors, MAX_CHANNEL_COLORS) < 0)
            log_error(__FILE__, __LINE__, "%s: %s \"%s\"\n", reg_error_str, cant_open_file, path);
        return;
    }
    // TODO(chat): write the fixed-layout file "channel_colors_%s.dat".
}
void free_pm_log() {}
void destroy_url_list() {}

// Option variables; registration sets them to their defaults again.
int use_windowed_chat = 1;
int enable_chat_show_hide = 0;
int local_chat_separate = 0;
int guild_chat_separate = 1;
int server_chat_separate = 0;
int mod_chat_separate = 0;
char browser_name[120] = "";

void set_active_channels(uint8_t, const unsigned char *, int) {}
