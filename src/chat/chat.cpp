#include "chat/chat.h"

#include "chat/text.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "net/login.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "ui/font.h"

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

uint32_t active_channels[MAX_ACTIVE_CHANNELS] = {};
uint8_t current_channel = 0;
uint8_t current_filter = 255;

namespace {

int lines_to_show = 0;

bool numbered_channel(uint8_t kind)
{
    return kind >= 5 && kind <= 7;
}

// The separate-view option of kinds 0 to 4; null for the others.
const int *separate_flag(uint8_t kind)
{
    switch (kind) {
    case 0: return &local_chat_separate;
    case 1: return &personal_chat_separate;
    case 2: return &guild_chat_separate;
    case 3: return &server_chat_separate;
    case 4: return &mod_chat_separate;
    default: return nullptr;
    }
}

} // namespace

uint32_t get_active_channel(uint8_t kind)
{
    return numbered_channel(kind) ? active_channels[kind - 5] : 0;
}

int skip_message(const text_message *msg, uint8_t filter)
{
    if (filter == 255)
        return 0;
    if (msg == nullptr)
        return 1;
    const uint8_t kind = msg->chan_idx;
    if (kind == filter)
        return numbered_channel(kind) && msg->channel != active_channels[kind - 5] ? 1 : 0;
    if (kind == 1 || kind == 8)
        return 0;
    const int *separate = separate_flag(kind);
    return separate == nullptr || *separate ? 1 : 0;
}

void update_text_windows(text_message *)
{
    // TODO(chat): count the line in the console, the lines over the game window (mode 0 and the tab bar's
    // shared lines, capped at max_chat_lines), the tab-bar buttons and the chat window.
}

void recolour_message(text_message *msg)
{
    if (msg == nullptr || !numbered_channel(msg->chan_idx) || msg->deleted || msg->len == 0 || msg->data == nullptr ||
        msg->data[0] == 0)
        return;
    // The table is filled from the front; the first entry without a colour ends it.
    for (const channelcolor &entry : channel_colors) {
        if (entry.color == -1)
            break;
        if (entry.nr == msg->channel && entry.color >= 0 && entry.color < NUM_TEXT_COLOURS) {
            msg->data[0] = static_cast<unsigned char>(COLOUR_CODE_FIRST + entry.color);
            return;
        }
    }
    msg->data[0] = msg->channel == active_channels[current_channel % 3] ? 133 : 140;
}

void recolour_messages(text_message *buffer)
{
    if (buffer == nullptr)
        return;
    for (int i = 0; i < DISPLAY_TEXT_BUFFER_SIZE && buffer[i].data != nullptr; ++i)
        recolour_message(&buffer[i]);
}

void change_to_channel_tab(const char *)
{
    // TODO(chat): switch the tab bar or the chat window to the tab of the kind the line addresses.
}

void clear_chat_wins()
{
    // TODO(chat): empty the chat window's tabs.
}

void set_active_channels(uint8_t, const unsigned char *, int)
{
    // TODO(chat): the three active chat channels of GET_ACTIVE_CHANNELS, their tabs and colours.
}

void paste_in_input_field(const unsigned char *text)
{
    // TODO(chat): insert at the input field's cursor, clear its WIDGET_DISABLED in the game window, move the
    // cursor past the text and rewrap the field; until the input field exists the text goes to the end of
    // the line that the root windows' typing edits.
    if (text == nullptr)
        return;
    const int room = INPUT_TEXT_LINE_SIZE - 1 - input_text_line.len;
    if (room <= 0)
        return;
    // The line never grows past 160 characters.
    unsigned char kept[INPUT_TEXT_LINE_SIZE] = {};
    safe_strncpy(reinterpret_cast<char *>(kept), reinterpret_cast<const char *>(text), size_t(room) + 1);
    put_string_in_buffer(&input_text_line, kept, input_text_line.len);
}

int get_lines_to_show() { return lines_to_show; }

void dec_lines_to_show()
{
    if (lines_to_show > 0)
        --lines_to_show;
}

void clear_lines_to_show() { lines_to_show = 0; }

// Option variables; registration sets them to their defaults again.
int use_windowed_chat = 1;
int enable_chat_show_hide = 0;
int local_chat_separate = 0;
int guild_chat_separate = 1;
int server_chat_separate = 0;
int mod_chat_separate = 0;
int personal_chat_separate = 0;
