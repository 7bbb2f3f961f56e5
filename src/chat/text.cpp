// The display buffer: every line the player sees in the console, the chat views and over the game window,
// with its channel label, time stamp, dark text and wrap cache.
#include "chat/text.h"

#include "chat/chat.h"
#include "chat/console.h"
#include "core/loop_state.h"
#include "sound/sound.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

text_message display_text_buffer[DISPLAY_TEXT_BUFFER_SIZE];
int last_message = -1;
text_message input_text_line;
uint32_t last_server_message_time = 0;

// Option variables; registration sets them to their defaults again.
int show_timestamp = 0;
int log_chat = 2;
int view_chat_text_as_overtext = 0;

namespace {

constexpr unsigned char DEFAULT_CODE = 133;        // grey1
constexpr unsigned char MEDIUM_DARK_CODE = 140;    // grey2
constexpr unsigned char DARK_CODE = 154;           // grey4
// Channel numbers from here up are shown as "guild" by labelled_channel_line, all lower ones as
// their digits.
constexpr uint32_t GUILD_CHANNEL_FIRST = 1000000000;
// "[12:34:56] " is 11 characters, 12 with its NUL.
constexpr int TIMESTAMP_ROOM = 12;
// Covers the longest label: " @ " and nine digits, the most a number below GUILD_CHANNEL_FIRST
// has, make 12 bytes, and the dark code one more.
constexpr int CHANNEL_LABEL_ROOM = 20;
constexpr int OVERTEXT_NAME_MAX = 128;
constexpr int OVERTEXT_TEXT_MAX = 1024;
constexpr uint32_t LINE_AGE_MS = 4000;

// Overwrites the data pointer without freeing it, so the caller must have freed the buffer or
// handed it on to another slot first.
void reset_slot(text_message &slot)
{
    slot = text_message{};
    slot.chan_idx = CHAT_NONE;
    slot.wrap_zoom = 1.0f;
    slot.r = slot.g = slot.b = -1.0f;
}

// Clearing the pointer and the size makes a second call harmless. The null pointer also tells
// find_line_nr that no older lines follow, and the zero size makes cleanup_text_buffers pass the
// slot by.
void free_slot_data(text_message &slot)
{
    std::free(slot.data);
    slot.data = nullptr;
    slot.len = 0;
    slot.size = 0;
}

bool counts_as_letter(unsigned char c)
{
    return std::isalnum(c) || c == '_';
}

// A local line shown over the speaker's head: the name runs from byte 1 to the colour code that starts the
// spoken text, without "[" bytes and without trailing punctuation.
void show_over_speaker(const unsigned char *text, int len)
{
    if (len < 2)
        return;
    std::string name;
    int i = 1;
    for (; i < len && text[i] < 128; ++i) {
        if (text[i] != '[')
            name.push_back(static_cast<char>(text[i]));
        if (static_cast<int>(name.size()) >= OVERTEXT_NAME_MAX)
            return;
    }
    // Without a second colour code there is no spoken part, so nothing goes over a head.
    if (i >= len)
        return;
    // Takes the ": " off "Ann: " and leaves "Ann"; a blank inside the name stays.
    while (!name.empty() && !counts_as_letter(static_cast<unsigned char>(name.back())))
        name.pop_back();
    if (len - i > OVERTEXT_TEXT_MAX)
        return;
    // The words still begin with their colour code, since i stands on it.
    speech_over_head.emit(name.c_str(), text + i, len - i);
}

// Makes room when last_message has just run past the last slot. With 5000 slots and 100 to drop,
// slots 100..4999 move to 0..4899, slots 4900..4999 become empty, and last_message goes from 5000
// to 4900, the free slot the caller then fills.
void drop_oldest_lines()
{
    for (int i = 0; i < DISPLAY_TEXT_BUFFER_DEL; ++i) {
        text_message &slot = display_text_buffer[i];
        if (slot.data == nullptr)
            continue;
        // The views hear of the removal while the slot still has its text and its old index;
        // freeing or moving first would leave them nothing to match.
        slot.deleted = 1;
        update_text_windows(&slot);
        free_slot_data(slot);
    }
    std::move(display_text_buffer + DISPLAY_TEXT_BUFFER_DEL, display_text_buffer + DISPLAY_TEXT_BUFFER_SIZE,
              display_text_buffer);
    // The lines moved down own these buffers now, so the tail slots are only reset; freeing them
    // here would pull the text from under live lines.
    for (int i = DISPLAY_TEXT_BUFFER_SIZE - DISPLAY_TEXT_BUFFER_DEL; i < DISPLAY_TEXT_BUFFER_SIZE; ++i)
        reset_slot(display_text_buffer[i]);
    last_message -= DISPLAY_TEXT_BUFFER_DEL;
}

std::string time_stamp()
{
    const time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char stamp[TIMESTAMP_ROOM + 4] = "";
    std::strftime(stamp, sizeof(stamp), "[%H:%M:%S] ", &local);
    return stamp;
}

unsigned char dark_code()
{
    // Callers ask only when dark_channeltext is not 0: 1 gives the medium shade, any other value
    // the darker one.
    return dark_channeltext == 1 ? MEDIUM_DARK_CODE : DARK_CODE;
}

using bytes = std::vector<unsigned char>;
constexpr size_t npos = static_cast<size_t>(-1);

void append(bytes &out, const void *from, size_t count)
{
    const auto *b = static_cast<const unsigned char *>(from);
    out.insert(out.end(), b, b + count);
}

void append(bytes &out, const std::string &text)
{
    append(out, text.data(), text.size());
}

// '[Name]: hello' on a numbered channel becomes '[Name @ 7]: hello'.
void labelled_channel_line(bytes &out, const unsigned char *text, size_t len, size_t bracket, uint32_t number,
                           unsigned char colour, const std::string &stamp)
{
    // A colour code at the start of the text wins over the colour asked for, and is moved in front
    // of the stamp.
    const size_t from = is_colour_code(text[0]) ? 1 : 0;
    const std::string label = number >= GUILD_CHANNEL_FIRST ? "guild" : std::to_string(number);
    out.push_back(from == 1 ? text[0] : colour);
    append(out, stamp);
    append(out, text + from, bracket - from);
    append(out, " @ ", 3);
    append(out, label);
    // With channel 7, "[Ann]: hi" has its bracket at 4 and its length is 9: "[Ann", " @ ", "7" and
    // "]: " are written, then the dark code and "hi". A colour code in front of the words is
    // skipped, as it would end the dark colour at once.
    if (dark_channeltext != 0 && bracket + 3 <= len) {
        append(out, text + bracket, 3);
        out.push_back(dark_code());
        size_t rest = bracket + 3;
        if (rest < len && is_colour_code(text[rest]))
            ++rest;
        append(out, text + rest, len - rest);
    } else {
        // Fewer than three bytes after the bracket cannot take the dark form; they are kept as they are.
        append(out, text + bracket, len - bracket);
    }
}

// The position of the first ": " whose colon stands more than three bytes before the end, or npos.
size_t speech_colon(const unsigned char *text, size_t len)
{
    // Only the first ": " is looked at; when it stands too near the end, later ones are not tried.
    // More than three bytes from the colon on means the colon, the blank, the code and at least
    // one spoken byte, so the caller's len - colon - 3 cannot wrap below zero.
    for (size_t i = 0; i + 1 < len; ++i)
        if (text[i] == ':' && text[i + 1] == ' ')
            return len - i > 3 ? i : npos;
    return npos;
}

// Tries the forms from the most special to the plainest: empty text, numbered channel, darkened
// local speech, text with its own colour code, bare text. In each of them the result starts with
// exactly one colour code, directly followed by the stamp if there is one.
void build_stored_line(bytes &out, const unsigned char *text, size_t len, uint8_t channel, uint32_t number,
                       unsigned char colour)
{
    const std::string stamp = show_timestamp ? time_stamp() : std::string();
    out.clear();
    if (len == 0) {
        out.push_back(colour);
        append(out, stamp);
        return;
    }
    // A line of a numbered channel without a "]" has no place for the label and falls through to
    // the forms below.
    if (number != 0) {
        const unsigned char *bracket = static_cast<const unsigned char *>(std::memchr(text, ']', len));
        if (bracket != nullptr) {
            labelled_channel_line(out, text, len, static_cast<size_t>(bracket - text), number, colour, stamp);
            return;
        }
    }
    if (channel == CHAT_LOCAL && text[0] == DEFAULT_CODE && dark_channeltext != 0) {
        const size_t colon = speech_colon(text, len);
        if (colon != npos) {
            // The code after ": " (where the server starts the spoken text) is left out: the line goes dark.
            out.push_back(dark_code());
            append(out, stamp);
            // For code, "Ann: ", code, "hi" the colon is at 4 of 9 bytes: five bytes from 1 give
            // "Ann: ", and the two bytes from 7 give "hi".
            append(out, text + 1, colon + 1);
            append(out, text + colon + 3, len - colon - 3);
            return;
        }
    }
    if (is_colour_code(text[0])) {
        out.push_back(text[0]);
        append(out, stamp);
        append(out, text + 1, len - 1);
        return;
    }
    out.push_back(colour);
    append(out, stamp);
    append(out, text, len);
}

} // namespace

void init_text_buffers()
{
    // Lines printed before start-up got here are let go rather than leaked.
    for (text_message &slot : display_text_buffer) {
        // On the first run the pointers of untouched slots are null, which free accepts.
        std::free(slot.data);
        reset_slot(slot);
    }
    std::free(input_text_line.data);
    input_text_line = text_message{};
    input_text_line.chan_idx = CHAT_ALL;
    input_text_line.wrap_zoom = 1.0f;
    input_text_line.r = input_text_line.g = input_text_line.b = 1.0f;
    alloc_text_message_data(&input_text_line, INPUT_TEXT_LINE_SIZE);
    last_message = -1;
}

void cleanup_text_buffers()
{
    free_slot_data(input_text_line);
    for (text_message &slot : display_text_buffer)
        if (slot.size != 0)
            free_slot_data(slot);
    close_chat_log();
}

// Slots that are already deleted or hold empty text keep their buffer, and
// put_colored_text_in_buffer resizes it when the slot is used again. With last_message at -1 the
// next line goes to slot 0.
void clear_display_text_buffer()
{
    for (text_message &slot : display_text_buffer) {
        if (!slot.deleted && slot.data != nullptr && slot.len > 0 && slot.data[0] != 0)
            free_slot_data(slot);
        slot.deleted = 1;
    }
    last_message = -1;
    last_server_message_time = cur_time;
    clear_console();
    if (use_windowed_chat == 2)
        clear_chat_wins();
}

int put_colored_text_in_buffer(uint8_t colour, uint8_t channel, const unsigned char *text, int len)
{
    if (text == nullptr)
        return 1;
    // The index is added to COLOUR_CODE_FIRST below, so one out of range would store a byte that
    // is no colour code.
    if (colour >= NUM_TEXT_COLOURS)
        colour = c_grey1;
    size_t length = len < 0 ? std::strlen(reinterpret_cast<const char *>(text)) : static_cast<size_t>(len);
    // Done before the cut below, so the speech shown over the head is measured at its full length.
    if (view_chat_text_as_overtext && channel == CHAT_LOCAL && length > 0 && text[0] == DEFAULT_CODE)
        show_over_speaker(text, static_cast<int>(std::min<size_t>(length, INT32_MAX)));

    // Longer lines are cut: the record keeps room to rewrap everything it holds.
    length = std::min<size_t>(length, MAX_TEXT_MESSAGE_LENGTH - TIMESTAMP_ROOM - CHANNEL_LABEL_ROOM - 1);
    last_server_message_time = cur_time;

    if (++last_message >= DISPLAY_TEXT_BUFFER_SIZE)
        drop_oldest_lines();
    text_message &slot = display_text_buffer[last_message];

    const uint32_t number = get_active_channel(channel);
    // Room for the text and all that build_stored_line may add: 120 bytes need 120 + 2 + 18 = 140,
    // with a stamp 152, on a numbered channel 172.
    int needed = static_cast<int>(length + length / 60 + 18);
    if (show_timestamp)
        needed += TIMESTAMP_ROOM;
    if (number != 0)
        needed += CHANNEL_LABEL_ROOM;
    // A slot can still own a buffer here after clear_display_text_buffer, hence the resize;
    // allocating anew would leak it.
    if (slot.data == nullptr)
        alloc_text_message_data(&slot, needed);
    else
        resize_text_message_data(&slot, needed);

    static bytes stored;   // main thread only; kept so a burst of lines allocates once
    build_stored_line(stored, text, length, channel, number, static_cast<unsigned char>(COLOUR_CODE_FIRST + colour));
    // One byte is kept back for the NUL; a slot whose size is 0 gets no text at all.
    const size_t kept = slot.size > 0 ? std::min<size_t>(stored.size(), slot.size - 1u) : 0;
    if (slot.data != nullptr) {
        std::memcpy(slot.data, stored.data(), kept);
        slot.data[kept] = 0;
    }
    slot.len = static_cast<uint16_t>(kept);
    slot.wrap_lines = 0;
    slot.deleted = 0;
    // A width and zoom of 0 match no real view, so find_line_nr wraps the line the first time it
    // is looked at.
    slot.wrap_width = 0;
    slot.wrap_zoom = 0.0f;
    slot.chan_idx = channel;
    slot.channel = number;

    // These calls come last because they read the finished slot: the views, the sound alerts and
    // the log get the stored form with its stamp and channel label, not the caller's text.
    recolour_message(&slot);
    update_text_windows(&slot);
    check_sound_alerts(slot.data, slot.len);
    log_chat_line(channel, slot.data, slot.len);
    return 1;
}

int put_text_in_buffer(uint8_t channel, const unsigned char *text, int len)
{
    return put_colored_text_in_buffer(c_grey1, channel, text, len);
}

namespace {

// A kind without a separate view of its own counts in every view. With guild_chat_separate at 0 a
// guild line shows everywhere; otherwise only under the guild filter and CHAT_ALL.
bool counts_for_view(uint8_t kind, uint8_t filter)
{
    if (kind == CHAT_SPECIAL_PM)
        return true;
    switch (kind) {
    case 0: if (!local_chat_separate) return true; break;
    case 1: if (!personal_chat_separate) return true; break;
    case 2: if (!guild_chat_separate) return true; break;
    case 3: if (!server_chat_separate) return true; break;
    case 4: if (!mod_chat_separate) return true; break;
    default: break;
    }
    return filter == CHAT_ALL || kind == CHAT_ALL || kind == filter;
}

} // namespace

int find_line_nr(int nr_lines, int line, uint8_t filter, int *msg, int *offset, font_cat cat, float zoom, int width)
{
    const int target = nr_lines - line;
    int count = 0;
    for (int i = std::min(last_message, DISPLAY_TEXT_BUFFER_SIZE - 1); i >= 0; --i) {
        text_message &slot = display_text_buffer[i];
        if (slot.data == nullptr)
            break;
        if (!counts_for_view(slot.chan_idx, filter))
            continue;
        // Must come before the count, since the breaks counted below depend on the width and zoom
        // of the wrap.
        if (!slot.deleted && (slot.wrap_width != width || slot.wrap_zoom != zoom))
            rewrap_message(&slot, cat, zoom, width, nullptr);
        for (int k = slot.len - 1; k >= 0; --k) {
            if (slot.data[k] == '\n' || slot.data[k] == '\r') {
                if (++count >= target) {
                    *msg = i;
                    *offset = k + 1;
                    return 1;
                }
            }
        }
        if (++count >= target) {
            *msg = i;
            *offset = 0;
            return 1;
        }
    }
    *msg = 0;
    *offset = 0;
    return 0;
}

int find_last_lines_time(int *msg, int *offset, uint8_t filter, int width)
{
    // The unsigned difference stays right when the tick counter wraps. Moving the time on makes
    // the next line wait another full 4 seconds instead of going in the next frame.
    if (cur_time - last_server_message_time >= LINE_AGE_MS) {
        dec_lines_to_show();
        last_server_message_time = cur_time;
    }
    const int shown = get_lines_to_show();
    if (shown <= 0)
        return 0;
    const int total = get_total_nr_lines();
    find_line_nr(total, total - shown, filter, msg, offset, CHAT_FONT, 1.0f, width);
    return 1;
}
