// GET_ACTIVE_CHANNELS payloads and typed lines of any bytes, with the tab bar, the chat window and the
// input field in place. The input is a series of records: an operation byte, a length byte and that many
// bytes. Operation 0 hands the bytes to set_active_channels as the dispatcher does (the slot byte, then
// as many numbers as the frame's length gives); 1 runs them through parse_input; 2 stores them as a line
// of the channel kind given by their first byte; 3 switches the chat mode and the separate options. After
// each record the channel slot must be one of the three, the tab bar within its twelve buttons with no
// gap, and the line the player types within its 160 characters. Seeds: fuzz_seeds/chat_channels/ from
// the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "chat/chat.h"
#include "chat/text.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "net/connection.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

namespace {

void check_state()
{
    if (current_channel > 2 || tabs_in_use < 0 || tabs_in_use > MAX_CHAT_TABS)
        std::abort();
    for (int i = 0; i < tabs_in_use; ++i)
        if (widget_find(tab_bar_win, static_cast<uint32_t>(tabs[i].button)) == nullptr)
            std::abort();
    if (input_text_line.len >= input_text_line.size || input_text_line.data[input_text_line.len] != 0)
        std::abort();
    int open = 0;
    for (const chat_channel &slot : channels)
        open += slot.open;
    if (open < 1 || active_tab < 0 || active_tab >= MAX_CHAT_TABS)
        std::abort();
}

// Each input starts with no channels, an empty buffer and fresh views: the game window with the input
// field, the chat window and the tab bar, all destroyed again at its end.
void open_views()
{
    for (uint32_t &number : active_channels)
        number = 0;
    current_channel = 0;
    clear_display_text_buffer();
    init_chat_channels();
    layout.game_root_win = create_window("game", -1, 0, 0, 0, 800, 600, WINDOW_SHOW);
    use_windowed_chat = CHAT_WINDOW;
    display_chat();
    use_windowed_chat = CHAT_TAB_BAR;
    display_tab_bar();
    check_and_get_console_input(layout.game_root_win);
}

void close_views()
{
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (const window_info *win = window_from_id(i); win != nullptr && std::string(win->window_name) != "Context Menu")
            destroy_window(i);
    for (int row = 0; row < MAX_MANAGED_WINDOWS; ++row)
        set_id_MW(row, -1);
    tab_bar_win = chan_sel_win = layout.game_root_win = -1;
    tabs_in_use = current_tab = 0;
    input_widget = nullptr;
    active_tab = -1;
    clear_input_line();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("chat_channels") + "/";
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
    window_width = 800;
    window_height = 600;
    init_channel_names();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    open_views();
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t op = data[at] % 4;
        const size_t len = std::min<size_t>(data[at + 1], size - at - 2);
        const std::vector<unsigned char> bytes(data + at + 2, data + at + 2 + len);
        at += 2 + len;
        switch (op) {
        case 0:
            if (len >= 1)
                set_active_channels(bytes[0], bytes.data() + 1, static_cast<int>((len + 3) / 4) - 1);
            break;
        case 1: {
            std::vector<char> line(bytes.begin(), bytes.end());
            line.push_back(0);
            parse_input(line.data(), static_cast<int>(len));
            break;
        }
        case 2:
            if (len >= 1)
                put_colored_text_in_buffer(c_grey1, bytes[0], bytes.data() + 1, static_cast<int>(len - 1));
            break;
        default:
            if (len >= 1) {
                use_windowed_chat = bytes[0] % 3;
                local_chat_separate = (bytes[0] >> 2) & 1;
                guild_chat_separate = (bytes[0] >> 3) & 1;
                server_chat_separate = (bytes[0] >> 4) & 1;
                mod_chat_separate = (bytes[0] >> 5) & 1;
            }
            break;
        }
        check_state();
    }
    close_views();
    return 0;
}
