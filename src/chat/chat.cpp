// The channel model: the numbered channels of GET_ACTIVE_CHANNELS, the chat modes, which lines each view
// hides, the routing of every stored or dropped line to the views that count it, the tab a typed line
// switches to, the colour byte of numbered-channel lines, and showing and hiding chat.
#include "chat/chat.h"

#include "chat/console.h"
#include "chat/text.h"
#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

// A stored or dropped line enters through update_text_windows, which hands it to the console
// window if one exists and then counts or routes it according to use_windowed_chat. A typed line
// takes another path: typed_line_target maps it to a kind, and the follow functions find or create
// that kind's tab and switch to it. A tab stores a kind and not a channel number, so
// set_active_channels has to reconcile the tabs of both views whenever a channel changes slot. The
// counter lines_to_show is shared by the console and tab bar modes and is capped by
// max_chat_lines.
max_chat_lines_def max_chat_lines = {10, 1, 100};
uint32_t active_channels[MAX_ACTIVE_CHANNELS] = {};
uint8_t current_channel = 0;
uint8_t current_filter = 255;

// Option variables; registration sets them to their defaults again.
int use_windowed_chat = 1;
// While this is 0, toggle_chat returns without doing anything.
int enable_chat_show_hide = 0;
int local_chat_separate = 0;
int guild_chat_separate = 1;
int server_chat_separate = 0;
int mod_chat_separate = 0;
int personal_chat_separate = 0;

namespace {

constexpr int MW_CHAT = 23;
int lines_to_show = 0;
int chat_shown = 1;

// The range test relies on the three channel kinds being consecutive; the same property lets kind
// - CHAT_CHANNEL1 serve as the slot index elsewhere.
bool numbered_channel(uint8_t kind)
{
    return kind >= CHAT_CHANNEL1 && kind <= CHAT_CHANNEL3;
}

// The separate-view option of kinds 0 to 4; null for the others.
const int *separate_flag(uint8_t kind)
{
    switch (kind) {
    case CHAT_LOCAL: return &local_chat_separate;
    case CHAT_PERSONAL: return &personal_chat_separate;
    case CHAT_GUILD: return &guild_chat_separate;
    case CHAT_SERVER: return &server_chat_separate;
    case CHAT_MOD: return &mod_chat_separate;
    default: return nullptr;
    }
}

// Lines of a kind that every view shows.
bool shared_kind(uint8_t kind)
{
    // These two kinds have no option in separate_flag, so without this test they would fall
    // through to the null case and count as not shared.
    if (kind == CHAT_SPECIAL_PM || kind == CHAT_ALL)
        return true;
    const int *separate = separate_flag(kind);
    return separate != nullptr && !*separate;
}

bool console_exists() { return window_from_id(layout.console_root_win) != nullptr; }
bool console_shown() { return get_show_window(layout.console_root_win) != 0; }
bool tab_bar_exists() { return window_from_id(tab_bar_win) != nullptr; }
int chat_window_id() { return get_id_MW(MW_CHAT); }
bool chat_window_exists() { return window_from_id(chat_window_id()) != nullptr; }

// Adds n wrapped lines and cuts the sum at the limit: with 8 lines showing and a limit of 10, a
// line that wraps to 4 gives 10, not 12.
void add_lines_to_show(int n)
{
    lines_to_show = std::min(lines_to_show + n, max_chat_lines.value);
}

// A line's wrapped count at the console's text width, which the lines over the game window follow.
int console_wrap_lines(text_message *msg)
{
    return rewrap_message(msg, CHAT_FONT, 1.0f, get_console_text_width(), nullptr);
}

bool current_tab_is_all()
{
    return current_tab >= 0 && current_tab < tabs_in_use && tabs[current_tab].channel == CHAT_ALL;
}

// Returns the first button of the kind at index from or later, or -1. Callers pass 2 to leave out
// the first two buttons and 0 to search them all.
int tab_button_of(uint8_t kind, int from)
{
    for (int i = from; i < tabs_in_use; ++i)
        if (tabs[i].channel == kind)
            return i;
    return -1;
}

void mark_unread(int index)
{
    widget_set_color(tab_bar_win, static_cast<uint32_t>(tabs[index].button), 1.0f, 1.0f, 0.0f);
}

// Counts the line at most once. A shared kind is counted and needs no tab; another kind is counted
// only if its own tab or the "All" tab is current. Otherwise its tab is coloured as unread, and is
// created first if it is absent.
void route_to_tab_bar(text_message *msg)
{
    const uint8_t kind = msg->chan_idx;
    if (shared_kind(kind)) {
        add_lines_to_show(console_wrap_lines(msg));
        return;
    }
    // This cannot add up with the count for the current tab further down: if the current tab is
    // "All", its kind differs from this line's, because CHAT_ALL has already returned as shared.
    if (current_tab_is_all())
        add_lines_to_show(console_wrap_lines(msg));
    const int button = tab_button_of(kind, 2);
    if (button < 0) {
        const int added = add_tab_button(kind);
        if (added >= 0 && !current_tab_is_all())
            mark_unread(added);
    } else if (button == current_tab) {
        add_lines_to_show(console_wrap_lines(msg));
    } else if (!current_tab_is_all() && !console_shown()) {
        // An existing tab is not marked while "All" is current or the console is shown.
        mark_unread(button);
    }
}

int open_chat_slot_of(uint8_t kind)
{
    for (int i = 0; i < MAX_CHAT_TABS; ++i)
        if (channels[i].open && channels[i].chan_nr == kind)
            return i;
    return -1;
}

// Each byte is widened to unsigned before the shift, because a top byte of 128 or more shifted by
// 24 would not fit a signed int. The bytes 00 CA 9A 3B give 0x3B9ACA00, which is 1000000000.
uint32_t read_u32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The channel itself stays joined, so its tab is kept and only its kind changes: a channel moving
// from slot 1 to slot 0 turns kind 6 into kind 5.
void rename_slot_views(int from, int to)
{
    const uint8_t old_kind = static_cast<uint8_t>(CHAT_CHANNEL1 + from);
    const uint8_t new_kind = static_cast<uint8_t>(CHAT_CHANNEL1 + to);
    if (tab_bar_exists()) {
        const int button = tab_button_of(old_kind, 0);
        if (button >= 0)
            tabs[button].channel = new_kind;
    }
    if (chat_window_exists()) {
        const int slot = open_chat_slot_of(old_kind);
        if (slot >= 0)
            channels[slot].chan_nr = new_kind;
    }
}

void remove_slot_views(int slot)
{
    recolour_messages(display_text_buffer);
    const uint8_t kind = static_cast<uint8_t>(CHAT_CHANNEL1 + slot);
    if (tab_bar_exists())
        remove_tab_button(kind);
    if (chat_window_exists())
        remove_chat_tab(kind);
}

void add_slot_views(int slot)
{
    const uint8_t kind = static_cast<uint8_t>(CHAT_CHANNEL1 + slot);
    if (tab_bar_exists())
        add_tab_button(kind);
    if (chat_window_exists())
        add_chat_tab(0, kind);
}

// A typed prefix such as "#gm " in English, or the translated command followed by a blank and text.
bool starts_with_command(const char *text, const char *english, const char *translated)
{
    // The English strings passed in end with a blank, so "#gmx" does not match "#gm ". The
    // comparison ignores case.
    const size_t english_len = std::strlen(english);
    if (strncasecmp(text, english, english_len) == 0)
        return true;
    const size_t n = std::strlen(translated);
    // An empty translation would match any text, hence the test of n. Reading text[n] stays within
    // the string because the first n characters have just matched, and text[n + 1] is read only
    // after text[n] proved to be a blank.
    return n > 0 && strncasecmp(text, translated, n) == 0 && text[n] == ' ' && text[n + 1] != '\0';
}

// Lies outside the range of uint8_t, so it cannot be confused with a kind, including 0 and 255.
// That is why the target functions return int.
constexpr int NO_TARGET = -1;

// A kind without a separate view has no tab to switch to. Private messages never give a target
// here, whatever their flag says.
int separate_target(uint8_t kind)
{
    const int *separate = separate_flag(kind);
    return separate != nullptr && *separate && kind != CHAT_PERSONAL ? kind : NO_TARGET;
}

// For slots 0 to 2 the first test already returns, with kind 5, 6 or 7.
int channel_message_target()
{
    const uint8_t kind = static_cast<uint8_t>(CHAT_CHANNEL1 + current_channel);
    if (numbered_channel(kind))
        return kind;
    if (kind <= CHAT_MOD)
        return separate_target(kind);
    if (kind == CHAT_ALL || (use_windowed_chat == CHAT_WINDOW && kind == CHAT_SPECIAL_PM))
        return NO_TARGET;
    return kind;
}

int typed_line_target(const char *text)
{
    const char first = text[0];
    if (first == '@' || first == char_at_str[0])
        return channel_message_target();
    // The three commands that address a chat kind must be tested before the general '#' test
    // below, which would otherwise give them all no target. Text without any prefix is local chat.
    if (starts_with_command(text, "#gm ", gm_cmd_str))
        return guild_chat_separate ? CHAT_GUILD : NO_TARGET;
    if (starts_with_command(text, "#mod ", mod_cmd_str))
        return mod_chat_separate ? CHAT_MOD : NO_TARGET;
    if (starts_with_command(text, "#bc ", bc_cmd_str))
        return server_chat_separate ? CHAT_SERVER : NO_TARGET;
    if (first == '/' || first == char_slash_str[0] || first == '#' || first == char_cmd_str[0])
        return NO_TARGET;
    return local_chat_separate ? CHAT_LOCAL : NO_TARGET;
}

void follow_in_tab_bar(uint8_t kind)
{
    const int button = tab_button_of(kind, 0);
    if (button >= 0) {
        if (button != current_tab)
            switch_to_tab(button);
        return;
    }
    // When no button can be added the result is -1 and the current tab stays as it is.
    const int added = add_tab_button(kind);
    if (added >= 0)
        switch_to_tab(added);
}

void follow_in_chat_window(uint8_t kind)
{
    const int slot = open_chat_slot_of(kind);
    if (slot >= 0) {
        if (slot != active_tab)
            switch_to_chat_tab(channels[slot].tab_id, 0);
        return;
    }
    const int added = add_chat_tab(0, kind);
    // Switching takes the tab's window id and not its slot. If no slot could be opened, the window
    // falls back to slot 0.
    switch_to_chat_tab(channels[added >= 0 ? added : 0].tab_id, 0);
}

} // namespace

uint32_t get_active_channel(uint8_t kind)
{
    return numbered_channel(kind) ? active_channels[kind - CHAT_CHANNEL1] : 0;
}

int skip_message(const text_message *msg, uint8_t filter)
{
    // This comes before the null test, so the "All" filter answers 0 even for a null message.
    if (filter == CHAT_ALL)
        return 0;
    if (msg == nullptr)
        return 1;
    const uint8_t kind = msg->chan_idx;
    // A buffered line keeps the number it arrived with, while its slot may since have been given
    // to another channel. If slot 0 changes from channel 20 to 30, old lines of kind 5 with number
    // 20 are hidden from the tab of kind 5.
    if (kind == filter)
        return numbered_channel(kind) && msg->channel != active_channels[kind - CHAT_CHANNEL1] ? 1 : 0;
    if (kind == CHAT_PERSONAL || kind == CHAT_SPECIAL_PM)
        return 0;
    // With the default options a guild line is hidden under the local filter, since its flag is 1,
    // and a server line is shown, since its flag is 0. A numbered channel has no flag and is
    // hidden under another kind's filter.
    const int *separate = separate_flag(kind);
    return separate == nullptr || *separate ? 1 : 0;
}

void update_text_windows(text_message *msg)
{
    if (msg == nullptr)
        return;
    if (console_exists())
        update_console_win(msg);
    switch (use_windowed_chat) {
    case CHAT_CONSOLE:
        // A dropped line is not wrapped again; the count it already carries is used.
        add_lines_to_show(msg->deleted ? msg->wrap_lines : console_wrap_lines(msg));
        break;
    case CHAT_WINDOW:
        update_chat_window(msg, 1);
        break;
    case CHAT_TAB_BAR:
        if (!msg->deleted && tab_bar_exists())
            route_to_tab_bar(msg);
        break;
    default:
        break;
    }
}

// The entry.nr test keeps number 0 from matching a free entry, and the range test keeps an
// unusable colour index from reaching callers that compute a colour byte from it.
int get_channel_color(uint32_t number)
{
    // Free entries ({0, -1}) may stand between coloured ones once a colour was deleted; they are passed over.
    for (const channelcolor &entry : channel_colors)
        if (entry.nr == number && entry.nr != 0 && entry.color >= 0 && entry.color < NUM_TEXT_COLOURS)
            return entry.color;
    return -1;
}

void recolour_message(text_message *msg)
{
    // Only the first byte is overwritten, so the text must begin with its colour byte; lines with
    // no text are left alone.
    if (msg == nullptr || !numbered_channel(msg->chan_idx) || msg->deleted || msg->len == 0 || msg->data == nullptr ||
        msg->data[0] == 0)
        return;
    const int colour = get_channel_color(msg->channel);
    if (colour >= 0)
        msg->data[0] = static_cast<unsigned char>(COLOUR_CODE_FIRST + colour);
    else
        msg->data[0] = msg->channel == active_channels[current_channel % 3] ? 133 : 140;   // grey1, grey2
}

void recolour_messages(text_message *buffer)
{
    if (buffer == nullptr)
        return;
    // Stops at the first entry without data, so entries behind a gap are not reached.
    for (int i = 0; i < DISPLAY_TEXT_BUFFER_SIZE && buffer[i].data != nullptr; ++i)
        recolour_message(&buffer[i]);
}

// The data must hold four bytes for each announced channel. Null data or a negative count is taken
// as an empty list, which clears all slots and removes their tabs.
void set_active_channels(uint8_t active, const unsigned char *channels_data, int nr_channels)
{
    if (channels_data == nullptr || nr_channels < 0)
        nr_channels = 0;
    uint32_t old[MAX_ACTIVE_CHANNELS];
    // The old numbers are copied before being overwritten, since both loops below compare old with
    // new.
    std::copy(std::begin(active_channels), std::end(active_channels), old);
    const int kept = std::min(nr_channels, MAX_ACTIVE_CHANNELS);
    // Entries past the ones received become 0: with two channels sent, slot 2 and everything after
    // it is emptied.
    for (int i = 0; i < MAX_ACTIVE_CHANNELS; ++i)
        active_channels[i] = i < kept ? read_u32(channels_data + 4 * i) : 0;

    for (int i = 0; i < 3; ++i) {
        if (old[i] == 0)
            continue;
        int found = -1;
        for (int k = 0; k < 3 && found < 0; ++k)
            if (active_channels[k] == old[i])
                found = k;
        if (found < 0)
            remove_slot_views(i);
        else if (found != i)
            rename_slot_views(i, found);
    }
    // New channels get their tabs only after the loop above has gone through the old ones, so a
    // kind given up by a departed channel can be used again.
    for (int k = 0; k < 3; ++k) {
        const uint32_t number = active_channels[k];
        if (number != 0 && number != old[0] && number != old[1] && number != old[2])
            add_slot_views(k);
    }
    // The slot indexes a three-entry table of the views: a byte the server may send up to 255.
    if (active > 2) {
        log_warning(__FILE__, __LINE__,
                    "CAUTION: Possibly forged GET_ACTIVE_CHANNELS packet received: channel slot %u, kept %u.\n",
                    active, current_channel);
        // By now the channel numbers and tabs have been updated; only current_channel keeps its
        // former value.
        return;
    }
    current_channel = active;
}

void change_to_channel_tab(const char *line)
{
    if (line == nullptr || use_windowed_chat == CHAT_CONSOLE)
        return;
    // The "All" tab is left current, whichever kind the typed line addresses.
    if (use_windowed_chat == CHAT_TAB_BAR && current_tab_is_all())
        return;
    // The bounds are tested first because active_tab is -1 before the window exists and would
    // index outside the table.
    if (use_windowed_chat == CHAT_WINDOW &&
        (active_tab < 0 || active_tab >= MAX_CHAT_TABS || channels[active_tab].chan_nr == CHAT_ALL))
        return;
    const int target = typed_line_target(line);
    if (target == NO_TARGET)
        return;
    if (use_windowed_chat == CHAT_TAB_BAR)
        follow_in_tab_bar(static_cast<uint8_t>(target));
    else if (use_windowed_chat == CHAT_WINDOW)
        follow_in_chat_window(static_cast<uint8_t>(target));
}

int get_lines_to_show() { return lines_to_show; }

void dec_lines_to_show()
{
    if (lines_to_show > 0)
        --lines_to_show;
}

quenvar_dovri::event_signal<int> chat_icon_state;

void clear_lines_to_show() { lines_to_show = 0; }

void show_max_chat_lines() { lines_to_show = max_chat_lines.value; }

int is_chat_shown() { return chat_shown; }

// Only records the state; it neither shows nor hides a window and leaves the line count alone.
void set_chat_shown(int shown) { chat_shown = shown ? 1 : 0; }

void enable_chat_shown()
{
    chat_shown = 1;
    if (use_windowed_chat == CHAT_TAB_BAR) {
        if (tab_bar_exists())
            show_window(tab_bar_win);
        lines_to_show = max_chat_lines.value;
    } else if (use_windowed_chat == CHAT_WINDOW) {
        if (chat_window_exists())
            show_window(chat_window_id());
    } else {
        lines_to_show = max_chat_lines.value;
    }
    chat_icon_state.emit(enable_chat_show_hide);
    input_widget_move_to_win(-1);
}

void toggle_chat()
{
    if (get_window_showable(layout.console_root_win) || !enable_chat_show_hide)
        return;
    if (use_windowed_chat == CHAT_TAB_BAR) {
        toggle_window(tab_bar_win);
        // The state is read back from the window instead of being flipped, so it matches what the
        // window really does. The console mode has no such window and flips the flag itself.
        chat_shown = get_window_showable(tab_bar_win);
        if (chat_shown)
            lines_to_show = max_chat_lines.value;
    } else if (use_windowed_chat == CHAT_WINDOW) {
        toggle_window(chat_window_id());
        chat_shown = get_window_showable(chat_window_id());
    } else {
        chat_shown = !chat_shown;
        if (chat_shown)
            lines_to_show = max_chat_lines.value;
    }
    input_widget_move_to_win(-1);
}

// Acts as a toggle, so a call while chat is shown hides it.
void open_chat() { toggle_chat(); }

void show_chat_mode_views(int new_mode)
{
    // The new view is displayed only if the game window exists, whereas the old one is hidden in
    // either case.
    const bool game_window = window_from_id(layout.game_root_win) != nullptr;
    if (new_mode == CHAT_TAB_BAR) {
        if (game_window)
            display_tab_bar();
        hide_window(chat_window_id());
        return;
    }
    if (tab_bar_exists())
        hide_window(tab_bar_win);
    if (new_mode == CHAT_WINDOW) {
        if (game_window)
            display_chat();
    } else {
        hide_window(chat_window_id());
    }
}

// Makes the tabs of the newly chosen view match those of the other one, leaving entries 0 and 1 of
// both tables in place. Surplus tabs are removed before missing ones are added, which frees room
// in tables of MAX_CHAT_TABS entries.
void convert_tabs(int new_wc)
{
    if (new_wc == CHAT_TAB_BAR) {
        // The index does not advance after a removal: the loop counts on remove_tab_button moving
        // the next button into this place and lowering tabs_in_use.
        for (int i = 2; i < tabs_in_use;) {
            if (open_chat_slot_of(tabs[i].channel) < 0)
                remove_tab_button(tabs[i].channel);
            else
                ++i;
        }
        for (int slot = 2; slot < MAX_CHAT_TABS; ++slot)
            if (channels[slot].open && tab_button_of(channels[slot].chan_nr, 0) < 0)
                add_tab_button(channels[slot].chan_nr);
    } else if (new_wc == CHAT_WINDOW) {
        // Chat window slots are marked open or closed by a flag, so this loop steps through every
        // slot and skips the closed ones.
        for (int slot = 2; slot < MAX_CHAT_TABS; ++slot)
            if (channels[slot].open && tab_button_of(channels[slot].chan_nr, 0) < 0)
                remove_chat_tab(channels[slot].chan_nr);
        if (tabs_in_use > 2)
            for (int i = 2; i < tabs_in_use; ++i)
                if (open_chat_slot_of(tabs[i].channel) < 0)
                    add_chat_tab(0, tabs[i].channel);
    }
}
