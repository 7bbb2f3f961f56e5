// Channel colours: a colour of its own for each of up to 64 numbered channels, kept per character in the
// 512-byte "channel_colors_<name>.dat" or its JSON form, listed by "#channel_colors" and edited in the
// "Channel Colors" window that a right click on a channel tab opens.
#include "chat/chat.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/misc.h"
#include "core/player_files.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// An entry with nr 0 is free. The zero start gives color 0, not the -1 that goes with a free
// entry; clear_table sets that, so it must run before the table is filled or checked.
channelcolor channel_colors[MAX_CHANNEL_COLORS] = {};
// Non-zero means the table may be written to disk. While it is 0, save_channel_colors does
// nothing, which keeps a file that was read only in part from being overwritten.
int channel_colors_set = 0;

namespace {

constexpr int MW_CHANCOLS = 24;
// The colour buttons use their colour index as widget id, 0 to 27, so the other widgets start at
// 28. The click handler relies on the two ranges staying apart.
constexpr uint32_t COLOR_SET_BUTTON_ID = 28;
constexpr uint32_t COLOR_DELETE_BUTTON_ID = 29;
constexpr uint32_t COLOR_LABEL_ID = 30;
constexpr int HUES = 7, SHADES = 4;
constexpr int LABEL_TEXT_MAX = 50;

// 0 means that no channel is being edited, and -1 below that no colour is chosen.
uint32_t channel_to_change = 0;
int selected_color = -1;

const char *const hue_names[HUES] = {"red", "orange", "yellow", "green", "blue", "purple", "grey"};

std::string colour_name(int index)
{
    // The index runs through all hues before the next shade: 9 gives 9 % 7 = 2 and 9 / 7 + 1 = 2,
    // so "yellow2".
    return std::string(hue_names[index % HUES]) + std::to_string(index / HUES + 1);
}

const char *user_name()
{
    const char *user = get_lowercase_username();
    // Building a std::string from a null pointer is undefined, so a missing name becomes an empty
    // one.
    return user != nullptr ? user : "";
}

std::string dat_name() { return std::string("channel_colors_") + user_name() + ".dat"; }

// This is a full path, while dat_name is a bare name for the config file helpers; write_dat_file
// has to add the directory itself.
std::string json_path() { return std::string(get_path_config()) + "channel_colors_" + user_name() + ".json"; }

void clear_table()
{
    for (channelcolor &entry : channel_colors)
        entry = {0, -1};
}

// A colour is used as the code byte 127 + colour and as an index of the 28 text colours; a file (or a
// hand-edited JSON form) may hold anything. Entries outside that, or a colour for channel 0 (the mark of
// a free entry), are dropped. True when every entry was sound.
bool drop_unusable_entries(const char *file)
{
    bool sound = true;
    for (int i = 0; i < MAX_CHANNEL_COLORS; ++i) {
        channelcolor &entry = channel_colors[i];
        // A channel number with colour -1 passes, as does the free entry {0, -1}. Of the pairs {5,
        // 27}, {5, 28} and {0, 3} only the first is kept.
        const bool usable = entry.color >= -1 && entry.color < NUM_TEXT_COLOURS && (entry.nr != 0 || entry.color == -1);
        if (usable)
            continue;
        // The message comes before the reset because it prints the values that are about to be
        // lost.
        log_error(__FILE__, __LINE__, "%s: channel colour %d of channel %u (entry %d) in \"%s\" is not used\n",
                  reg_error_str, entry.color, entry.nr, i, file);
        entry = {0, -1};
        sound = false;
    }
    return sound;
}

int used_entries()
{
    // load_channel_colors compares this count with the number of elements in the JSON file to
    // notice entries that did not arrive.
    return static_cast<int>(std::count_if(std::begin(channel_colors), std::end(channel_colors),
                                          [](const channelcolor &entry) { return entry.nr != 0; }));
}

uint32_t read_le32(const unsigned char *p)
{
    // Putting the value together byte by byte keeps the file format independent of the machine's
    // byte order. The bytes 2C 01 00 00 give 44 + 256 = 300.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void write_le32(unsigned char *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The fixed-layout file: the 64 entries in table order, each the number and the colour, 4 bytes
// little-endian each. True when its 512 bytes were read into the table.
bool read_dat_file()
{
    const std::string name = dat_name();
    // A file that does not exist is no error and is not logged; the caller just starts with an
    // empty table.
    if (file_exists_config(name.c_str()) != 1)
        return false;
    const int size = get_file_size_config(name.c_str());
    // Only the exact size is accepted, 64 entries of 8 bytes. A shorter or longer file is refused
    // before the table is touched.
    if (size != static_cast<int>(CHANNEL_COLORS_FILE_SIZE)) {
        log_error(__FILE__, __LINE__, "%s: Invalid format (size mismatch) \"%s\"\n", reg_error_str, name.c_str());
        return false;
    }
    FILE *file = open_file_config_no_local(name.c_str(), "rb");
    if (file == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name.c_str(),
                  std::strerror(errno));
        return false;
    }
    // Reading goes through a buffer of its own, so a short read returns false with the table as it
    // was.
    std::array<unsigned char, CHANNEL_COLORS_FILE_SIZE> bytes{};
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) {
        log_error(__FILE__, __LINE__, "%s() fail during read of file [%s] : %s\n", "load_channel_colors", name.c_str(),
                  std::strerror(errno));
        return false;
    }
    for (int i = 0; i < MAX_CHANNEL_COLORS; ++i) {
        channel_colors[i].nr = read_le32(&bytes[static_cast<size_t>(i) * 8]);
        // The cast brings back the sign: FF FF FF FF is read as -1, no colour.
        channel_colors[i].color = static_cast<int32_t>(read_le32(&bytes[static_cast<size_t>(i) * 8 + 4]));
    }
    return true;
}

void write_dat_file()
{
    // All 64 entries are written, free ones included, so the size always passes the check in
    // read_dat_file.
    std::array<unsigned char, CHANNEL_COLORS_FILE_SIZE> bytes{};
    for (int i = 0; i < MAX_CHANNEL_COLORS; ++i) {
        write_le32(&bytes[static_cast<size_t>(i) * 8], channel_colors[i].nr);
        write_le32(&bytes[static_cast<size_t>(i) * 8 + 4], static_cast<uint32_t>(channel_colors[i].color));
    }
    const std::string path = std::string(get_path_config()) + dat_name();
    if (replace_file_contents(path.c_str(), bytes.data(), bytes.size()) != 0)
        log_error(__FILE__, __LINE__, "%s() fail during write of file [%s] : %s\n", "save_channel_colors",
                  path.c_str(), std::strerror(errno));
}

int colour_window() { return get_id_MW(MW_CHANCOLS); }

void set_active_button(int colour, bool active)
{
    // Callers may pass selected_color while it is -1; nothing happens then. The range check also
    // keeps the Set and Delete buttons out of reach, since the colour is used as widget id.
    if (colour < 0 || colour >= NUM_TEXT_COLOURS)
        return;
    if (active)
        widget_set_flags(colour_window(), static_cast<uint32_t>(colour), BUTTON_ACTIVE);
    else
        widget_unset_flags(colour_window(), static_cast<uint32_t>(colour), BUTTON_ACTIVE);
}

void finish_edit()
{
    // The window is hidden first because its hide handler takes the active mark off the button of
    // selected_color. With selected_color already at -1 the button would stay marked.
    hide_window(colour_window());
    channel_to_change = 0;
    selected_color = -1;
}

channelcolor *entry_of(uint32_t number)
{
    // The first match counts. Asked for number 0 this finds the first free entry, which is how
    // click_set gets room for a new channel.
    for (channelcolor &entry : channel_colors)
        if (entry.nr == number)
            return &entry;
    return nullptr;
}

int click_set()
{
    // Without a channel or a chosen colour the click is reported as not handled and the window
    // stays open.
    if (channel_to_change == 0 || selected_color < 0)
        return 0;
    channelcolor *entry = entry_of(channel_to_change);
    if (entry == nullptr) {
        // Only a channel without an entry needs a free one, so a channel that has a colour can
        // still be changed when the table is full.
        entry = entry_of(0);
        if (entry == nullptr) {
            put_colored_text_in_buffer(c_red3, CHAT_SERVER,
                                       reinterpret_cast<const unsigned char *>(
                                           "You reached the maximum numbers of channel colors."),
                                       -1);
            // The window and the choice stay as they are, so the player can still delete a colour
            // or close it.
            return 1;
        }
        entry->nr = channel_to_change;
    }
    entry->color = selected_color;
    finish_edit();
    channel_colors_set = 1;
    return 1;
}

int click_delete()
{
    // Channel 0 must not be looked up here, as entry_of(0) would return a free entry. A channel
    // that has no entry is no error: the window closes all the same.
    if (channelcolor *entry = channel_to_change != 0 ? entry_of(channel_to_change) : nullptr)
        *entry = {0, -1};
    channel_colors_set = 1;
    finish_edit();
    return 1;
}

// Round buttons play the click themselves.
int click_channel_color_handler(wl *widget, int, int, uint32_t)
{
    if (widget == nullptr)
        return 0;
    if (widget->id < static_cast<uint32_t>(NUM_TEXT_COLOURS)) {
        // The old mark is removed before the new one is set. In the other order, a second click on
        // the same colour would leave its button unmarked.
        set_active_button(selected_color, false);
        set_active_button(static_cast<int>(widget->id), true);
        selected_color = static_cast<int>(widget->id);
        return 1;
    }
    if (widget->id == COLOR_SET_BUTTON_ID)
        return click_set();
    if (widget->id == COLOR_DELETE_BUTTON_ID)
        return click_delete();
    return 0;
}

int display_channel_color_handler(window_info *win)
{
    char text[LABEL_TEXT_MAX];
    // The label is written anew at each drawing, so it follows channel_to_change when the window
    // is opened for another channel.
    safe_snprintf(text, sizeof(text), "%s %u", channel_color_str, channel_to_change);
    label_set_text(win->window_id, COLOR_LABEL_ID, text);
    return 1;
}

int hide_channel_color_handler(window_info *)
{
    set_active_button(selected_color, false);
    return 1;
}

int ui_scale_color_handler(window_info *win)
{
    const float s = win->current_scale;
    // Gap, button width and button height, with 0.5 added to round to the nearest pixel: 10, 110
    // and 30 at scale 1, and 13, 138 and 38 at 1.25.
    const int o = static_cast<int>(10 * s + 0.5f), w = static_cast<int>(110 * s + 0.5f),
              h = static_cast<int>(30 * s + 0.5f);
    const int id = win->window_id;
    if (wl *label = widget_find(id, COLOR_LABEL_ID)) {
        label->size = 0.9f * s;
        const char *text = reinterpret_cast<const label_data *>(label->widget_info)->text;
        // The label is measured with the text it holds now, at nine tenths of the window's scale;
        // the first row of buttons below starts from the same factor.
        widget_resize(id, COLOR_LABEL_ID,
                      static_cast<uint16_t>(get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text),
                                                               std::strlen(text), win->font_category, label->size)),
                      static_cast<uint16_t>(get_line_height(win->font_category, label->size)));
        widget_move(id, COLOR_LABEL_ID, static_cast<uint16_t>(o), static_cast<uint16_t>(o));
    }
    const int first_y = static_cast<int>(win->default_font_len_y * 0.9f * s + 2 * o);
    for (int i = 0; i < NUM_TEXT_COLOURS; ++i) {
        // Hues run down and shades run across. Colour 9 is in row 2 of column 1, which at scale 1
        // puts it at x = 10 + 120 = 130 and 80 pixels below first_y.
        const int row = i % HUES, column = i / HUES;
        button_resize(id, static_cast<uint32_t>(i), static_cast<uint16_t>(w), static_cast<uint16_t>(h), s);
        widget_move(id, static_cast<uint32_t>(i), static_cast<uint16_t>(o + column * (w + o)),
                    static_cast<uint16_t>(first_y + row * (o + h)));
    }
    // These two get no fixed size, so their real width and height are read back below, after the
    // resize and before they are placed.
    button_resize(id, COLOR_SET_BUTTON_ID, 0, 0, s);
    button_resize(id, COLOR_DELETE_BUTTON_ID, 0, 0, s);
    // Four columns with a gap on both sides of each: 4 * 110 + 5 * 10 = 490 at scale 1.
    const int total_width = SHADES * w + 5 * o;
    const int set_w = std::max(0, widget_get_width(id, COLOR_SET_BUTTON_ID));
    const int set_h = std::max(0, widget_get_height(id, COLOR_SET_BUTTON_ID));
    const int delete_w = std::max(0, widget_get_width(id, COLOR_DELETE_BUTTON_ID));
    const int delete_h = std::max(0, widget_get_height(id, COLOR_DELETE_BUTTON_ID));
    // The lower edge of the Set button, which both buttons share even if their heights differ.
    const int bottom = first_y + HUES * o + HUES * h + set_h;
    const int half = total_width / 2;
    // Each button is centred in its own half of the window. With a half of 245 and a width of 85,
    // Set starts at x = 80 and a Delete of that width at 325.
    widget_move(id, COLOR_SET_BUTTON_ID, static_cast<uint16_t>(std::max(0, (half - set_w) / 2)),
                static_cast<uint16_t>(std::max(0, bottom - set_h)));
    widget_move(id, COLOR_DELETE_BUTTON_ID, static_cast<uint16_t>(half + std::max(0, (half - delete_w) / 2)),
                static_cast<uint16_t>(std::max(0, bottom - delete_h)));
    resize_window(id, total_width, bottom + o);

    const window_info *bar = window_from_id(tab_bar_win);
    const bool below_bar = use_windowed_chat == CHAT_TAB_BAR && bar != nullptr && is_chat_shown();
    // The title bar has to stay below the tab bar if that is shown, else just inside the screen. A
    // bar ending at 20 gives 1.25 * 24 = 30; with a title of 16 the window then moves to y = 46.
    const float min_top = 1.25f * (below_bar ? static_cast<float>(bar->cur_y + bar->len_y + 4) : 1.0f);
    if (static_cast<float>(win->cur_y - win->title_height) < min_top) {
        const int y = static_cast<int>(min_top) + win->title_height;
        move_window(id, win->pos_id, win->pos_loc, win->cur_x, y);
        // The corrected place is stored too, so that a window created later from the stored
        // position starts there.
        set_pos_MW(MW_CHANCOLS, win->cur_x, win->cur_y);
    }
    return 1;
}

void create_colour_window()
{
    constexpr uint32_t flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                               WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE |
                               WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
    const int id = create_window(channel_color_title_str, -1, 0, get_pos_x_MW(MW_CHANCOLS),
                                 get_pos_y_MW(MW_CHANCOLS), 0, 0, flags);
    // Nothing is stored when creation fails, so the next call to display_channel_color_win tries
    // again.
    if (window_from_id(id) == nullptr)
        return;
    selected_color = -1;   // a new window has no colour button active
    set_id_MW(MW_CHANCOLS, id);
    set_window_custom_scale(id, MW_CHANCOLS);
    label_add_extended(id, COLOR_LABEL_ID, nullptr, 0, 0, 0, 0.9f, channel_color_str);
    for (int i = 0; i < NUM_TEXT_COLOURS; ++i) {
        button_add_extended(id, static_cast<uint32_t>(i), nullptr, 0, 0, 0, 0, 0, 1.0f, colour_name(i).c_str());
        // The colour bytes become fractions of 256, so 255 gives about 0.996.
        widget_set_color(id, static_cast<uint32_t>(i), colors_list[i].r1 / 256.0f, colors_list[i].g1 / 256.0f,
                         colors_list[i].b1 / 256.0f);
        widget_set_OnClick(id, static_cast<uint32_t>(i), click_channel_color_handler);
    }
    button_add_extended(id, COLOR_SET_BUTTON_ID, nullptr, 0, 0, 0, 0, 0, 1.0f, channel_color_add_str);
    button_add_extended(id, COLOR_DELETE_BUTTON_ID, nullptr, 0, 0, 0, 0, 0, 1.0f, channel_color_delete_str);
    widget_set_OnClick(id, COLOR_SET_BUTTON_ID, click_channel_color_handler);
    widget_set_OnClick(id, COLOR_DELETE_BUTTON_ID, click_channel_color_handler);
    set_window_handlers(id, {
        .display = display_channel_color_handler,
        .hide = hide_channel_color_handler,
        .ui_scale = ui_scale_color_handler,
    });
    // The window was created with size 0 by 0 and its widgets at 0, 0; this first call gives them
    // their sizes and places.
    ui_scale_color_handler(window_from_id(id));
    check_proportional_move(MW_CHANCOLS);
}

} // namespace

void load_channel_colors()
{
    // A table already marked as set is written out and not read again, so a repeated call cannot
    // replace the player's changes with the older file.
    if (channel_colors_set) {
        save_channel_colors();
        return;
    }
    clear_table();
    if (get_use_json_user_files()) {
        const std::string path = json_path();
        const int elements = json_load_channel_colours(path.c_str(), channel_colors, MAX_CHANNEL_COLORS);
        if (elements >= 0) {
            // A damaged entry (one the reader refused, or one unusable here) leaves the table unmarked, so
            // that the file stays as it is until the player changes a colour.
            const bool sound = drop_unusable_entries(path.c_str());
            // Fewer used entries than elements means that some were lost. The limit of 64 matters
            // for a longer file: 70 elements can fill 64 entries at most and still count as sound.
            channel_colors_set = sound && used_entries() >= std::min(elements, MAX_CHANNEL_COLORS) ? 1 : 0;
            return;
        }
        // A failed JSON read may have filled part of the table, so it is emptied before the
        // fixed-layout file is tried.
        clear_table();
    }
    if (read_dat_file())
        channel_colors_set = drop_unusable_entries(dat_name().c_str()) ? 1 : 0;
    else
        clear_table();
}

void save_channel_colors()
{
    if (!channel_colors_set)
        return;
    if (get_use_json_user_files()) {
        const std::string path = json_path();
        const int saved = json_save_channel_colours(path.c_str(), channel_colors, MAX_CHANNEL_COLORS);
        // A refused save has a result of its own and is left out of this message; other negative
        // results are logged as a file that cannot be written.
        if (saved < 0 && saved != json_save_refused)
            log_error(__FILE__, __LINE__, "%s: %s \"%s\"\n", reg_error_str, cant_open_file, path.c_str());
        return;
    }
    write_dat_file();
}

int command_channel_colors(char *, int)
{
    put_colored_text_in_buffer(c_grey1, CHAT_SERVER,
                               reinterpret_cast<const unsigned char *>("Your currently set channel colors:"), -1);
    for (const channelcolor &entry : channel_colors) {
        // Free entries and channels without a colour are skipped. The range check also protects
        // the cast to a byte below, where -1 would become 255.
        if (entry.nr == 0 || entry.color < 0 || entry.color >= NUM_TEXT_COLOURS)
            continue;
        const std::string line = "Channel " + std::to_string(entry.nr);
        // Each line is shown in the colour it reports.
        put_colored_text_in_buffer(static_cast<uint8_t>(entry.color), CHAT_SERVER,
                                   reinterpret_cast<const unsigned char *>(line.c_str()), -1);
    }
    return 1;
}

void display_channel_color_win(uint32_t number)
{
    if (number == 0)
        return;
    channel_to_change = number;
    if (window_from_id(colour_window()) == nullptr)
        create_colour_window();
    else
        toggle_window(colour_window());
    const int colour = get_channel_color(number);
    // The current colour is marked only if the window is now visible, as the toggle may just have
    // hidden it. A channel without a colour gets no mark.
    if (get_show_window(colour_window()) && colour >= 0) {
        selected_color = colour;
        set_active_button(colour, true);
    }
}
