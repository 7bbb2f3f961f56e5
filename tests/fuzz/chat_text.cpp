// Server text of any bytes and channel through filter_or_ignore_text, and what survives into the display
// buffer with put_colored_text_in_buffer, as the RAW_TEXT handler does; any line is also stored directly.
// The first bytes choose the channel, the options (time stamps, dark text, away, caps filter, speech over
// heads), the colour and a wrap width; the rest is the line. The newest stored line is rewrapped narrow and
// wide again, which must give its bytes back unchanged. Seeds: fuzz_seeds/chat_text/ from the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/pm_log.h"
#include "chat/text.h"
#include "chat/url.h"
#include "core/asc.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "net/connection.h"
#include "popups_clean.h"
#include "options/translate.h"
#include "session/login.h"
#include "ui/font.h"

namespace {

constexpr int RAW_TEXT_BUFFER = 8192;

std::string without_soft_breaks(const text_message &msg)
{
    std::string out;
    for (int i = 0; i < msg.len; ++i)
        if (msg.data[i] != '\r')
            out.push_back(char(msg.data[i]));
    return out;
}

void check_slot(const text_message &slot)
{
    if (slot.data != nullptr && (slot.len >= slot.size || slot.data[slot.len] != 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("chat_text") + "/";
    if (mkdir((data + "textures").c_str(), 0700) != 0)
        std::abort();
    for (const char *sheet : {"font", "font2", "font3", "font5", "font6", "font7"})
        if (!qd_fuzz::write_bytes(data + "textures/" + sheet + ".dds", reinterpret_cast<const uint8_t *>("sheet"), 5))
            std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    use_ttf = 0;
    if (!initialize_fonts())
        std::abort();
    init_translatables();
    init_text_buffers();
    log_chat = 0;
    set_client_message_tap([](const unsigned char *, int n) { return n; });
    set_stand_in_connected(1);
    own_actor_name.known = 1;
    std::snprintf(own_actor_name.name, sizeof own_actor_name.name, "Fuzzer");
    emote_words = {{"wave", 1}};
    for (const char *line : {"darn = heck", "*ing = x", "bl*", "*arn* = yy", "no = absolutely not"})
        add_to_filter_list(line, 1, 0);
    for (const char *name : {"Bob", "Spammer"})
        add_to_ignore_list(name, 0);
    safe_strncpy(afk_message, "away for a while", sizeof(afk_message));
    active_channels[0] = 7;
    active_channels[1] = 1000000003;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t channel = data[0];
    const uint8_t flags = data[1];
    show_timestamp = flags & 1;
    dark_channeltext = (flags >> 1) % 3;
    afk = (flags >> 3) & 1;
    caps_filter = (flags >> 4) & 1;
    afk_local = (flags >> 5) & 1;
    view_chat_text_as_overtext = (flags >> 6) & 1;
    const uint8_t colour = data[2];
    const int width = 1 + data[3] * 4;
    const uint8_t *text = data + 4;
    const size_t len = std::min(size - 4, size_t(RAW_TEXT_BUFFER - 1));

    // As the RAW_TEXT handler: the text up to its first 0 byte in an 8,192-byte buffer.
    std::vector<char> line(RAW_TEXT_BUFFER, 0);
    std::memcpy(line.data(), text, len);
    const int kept = filter_or_ignore_text(line.data(), int(strnlen(line.data(), len)), RAW_TEXT_BUFFER, channel);
    if (kept < 0 || kept >= RAW_TEXT_BUFFER || line[RAW_TEXT_BUFFER - 1] != 0)
        std::abort();
    if (kept > 0)
        put_text_in_buffer(channel, reinterpret_cast<const unsigned char *>(line.data()), kept);
    put_colored_text_in_buffer(colour, channel, text, int(strnlen(reinterpret_cast<const char *>(text), len)));

    if (last_message < 0 || last_message >= DISPLAY_TEXT_BUFFER_SIZE)
        std::abort();
    text_message &newest = display_text_buffer[last_message];
    check_slot(newest);
    const std::string before = without_soft_breaks(newest);
    rewrap_message(&newest, CHAT_FONT, 1.0f, width, nullptr);
    check_slot(newest);
    rewrap_message(&newest, CHAT_FONT, 1.0f, 65000, nullptr);
    check_slot(newest);
    if (without_soft_breaks(newest) != before)
        std::abort();
    int msg = 0, offset = 0;
    find_line_nr(10, 3, channel, &msg, &offset, CHAT_FONT, 1.0f, width);
    if (msg < 0 || msg > last_message || offset < 0 || offset > display_text_buffer[msg].len)
        std::abort();
    if (have_url_count > MAX_URL_LIST)
        std::abort();
    qd_fuzz::close_popups();
    return 0;
}
