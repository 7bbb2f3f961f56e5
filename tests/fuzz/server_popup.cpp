// Arbitrary bytes as DISPLAY_POPUP payloads: the input is split at each 0xFF 0xFE pair into messages
// handed one after another to the parser; each popup that opens is drawn, clicked where its choices and
// Send button lie, answered and closed. Nothing may stay in the popup list without a window. Seeds:
// fuzz_seeds/server_popup/ from the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/popup.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

namespace {

// Clicks every option of the popup in its window, then its Send button; a click may answer and free it.
void exercise(int window_id)
{
    const window_info *win = window_from_id(window_id);
    if (win == nullptr)
        std::abort();   // a popup in the list always has its window
    const int x = win->cur_x, y = win->cur_y;
    for (size_t g = 0, o = 0;;) {
        server_popup *popup = popup_find_by_window(window_id);
        if (popup == nullptr || g >= popup->groups.size())
            break;
        if (o >= popup->groups[g].options.size()) {
            ++g;
            o = 0;
            continue;
        }
        click_in_windows(x + 21, y + popup->groups[g].options[o++].y + 1, CLICK_LEFT);
    }
    if (server_popup *popup = popup_find_by_window(window_id); popup != nullptr && popup->send_button != 0)
        if (const wl *button = widget_find(window_id, popup->send_button))
            click_in_windows(x + button->pos_x + 1, y + button->pos_y + 1, CLICK_LEFT);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("server_popup") + "/";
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
    window_width = 800;
    window_height = 600;
    windows_list.display_level = 1;
    popup_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t start = 0;
    for (size_t at = 0; at < size; ++at) {
        if (at + 1 < size && data[at] == 0xFF && data[at + 1] == 0xFE) {
            popup_create_from_network(data + start, static_cast<int>(at - start));
            start = at + 2;
            ++at;
        }
    }
    popup_create_from_network(data + start, static_cast<int>(size - start));
    display_windows(1);
    for (const auto &popup : popup_list)
        if (window_from_id(popup->window_id) == nullptr)
            std::abort();
    while (!popup_list.empty()) {
        const int window_id = popup_list.front()->window_id;
        exercise(window_id);
        if (server_popup *popup = popup_find_by_window(window_id))
            popup_free(popup);
    }
    return 0;
}
