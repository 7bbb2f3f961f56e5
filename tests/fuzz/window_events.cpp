// Random sequences of mouse and key events through HandleEvent against a screen of windows and widgets,
// with frames drawn in between (there is no GL context: the drawing calls do nothing, the walk over the
// windows and widgets runs all the same). Some widgets' callbacks destroy their window or themselves,
// hide or raise other windows and open menus while an event is being offered. Each input starts on a
// fresh screen. Seeds: fuzz_seeds/window_events/ from the tests.
//
// The input is a list of six-byte events: kind, a, x, y, d, modifiers.
//   kind % 8: 0 button press, 1 button release (a % 3: left, middle, right), 2 motion (a & 7: the held
//   buttons, d: dx and dy as two signed nibbles), 3 wheel (a as a signed amount), 4 key press (a picks
//   a key), 5 text input (a is the character), 6 a frame, 7 an option switch (a % 4).
//   x, y: the pointer, scaled from 0..255 to the 800 x 600 screen; modifiers: SDL modifier bits (low
//   byte, shifted by 6 when the top bit is set).
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/events.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

namespace {

std::vector<size_t> menus;
int held_state = 0;

int destroy_own_window(wl *w, int, int, uint32_t)
{
    destroy_window(w->window_id);
    return 0;
}
int destroy_self(wl *w, int, int, uint32_t, int, int)
{
    widget_destroy(w->window_id, w->id);
    return 1;
}
int hide_first(wl *, int, int, uint32_t)
{
    hide_window(1);
    return 1;
}
int raise_and_open(window_info *win, int, int, uint32_t flags)
{
    select_window(win->window_id);
    if ((flags & CLICK_MIDDLE) && !menus.empty())
        cm_show_direct(menus.front(), win->window_id, -1);
    return flags & CLICK_LEFT ? 1 : 0;
}
int destroy_chosen_menu(window_info *, int, int, int, int option)
{
    if (option == 2 && !menus.empty()) {
        cm_destroy(menus.back());
        menus.pop_back();
    }
    return option;
}
int key_taker(window_info *, int, int, uint32_t key, uint32_t, uint16_t) { return key == SDLK_RETURN ? 1 : 0; }

void build_screen()
{
    static int flag = 0;
    windows_list.display_level = 1;
    create_window("root", -1, 0, 0, 0, 800, 600, WINDOW_ROOT | WINDOW_SHOW);
    const int a = create_window("Alpha", -1, 0, 60, 60, 320, 240, 0x6E37 | WINDOW_RESIZEABLE | WINDOW_SCROLLABLE);
    const int b = create_window("Beta", -1, 0, 200, 180, 250, 200, 0x6E37 | WINDOW_CLICK_TRANSPARENT);
    const int c = create_window("child", b, 0, 20, 20, 100, 60, WINDOW_SHOW | WINDOW_DRAGGABLE | WINDOW_TITLE_BAR);
    const int d = create_window("", -1, 0, 500, 300, 200, 200, WINDOW_SHOW | WINDOW_RESIZEABLE | WINDOW_USE_BORDER);
    set_window_scroll_len(a, 300);
    set_window_handler(a, HANDLER_CLICK, raise_and_open);
    set_window_handler(d, HANDLER_KEYPRESS, key_taker);
    label_add(a, nullptr, "Label", 10, 10);
    const uint32_t closer = button_add(a, nullptr, "Close", 10, 40);
    widget_set_OnClick(a, closer, destroy_own_window);
    checkbox_add(a, nullptr, 150, 40, 16, 16, &flag);
    const uint32_t hider = checkbox_add(b, nullptr, 10, 10, 16, 16, nullptr);
    widget_set_OnClick(b, hider, hide_first);
    const uint32_t bar = vscrollbar_add_extended(b, 50, nullptr, 200, 10, 20, 150, 0, 1.0f, 0, 3, 40);
    widget_set_OnDrag(b, bar, destroy_self);
    vscrollbar_add(d, nullptr, 10, 10, 20, 55);   // exactly 11c high: no track
    progressbar_add(d, nullptr, 40, 10, 100, 10);
    button_add_extended(c, 1, nullptr, 5, 5, 0, 0, BUTTON_SQUARE, 1.0f, "Sq");
    menus.push_back(cm_create("One\n--\nTwo\nThree", destroy_chosen_menu));
    menus.push_back(cm_create("Four\nFive", nullptr));
    cm_bool_line(menus.back(), 1, &flag, nullptr);
    cm_add_window(menus[0], a);
    cm_add_region(menus[1], b, 0, 0, 100, 100);
    cm_add_widget(menus[1], a, closer);
}

void clear_screen()
{
    cm_post_show_check(1);
    end_drag_windows();
    for (size_t menu : menus)
        cm_destroy(menu);
    menus.clear();
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (const window_info *win = window_from_id(i); win != nullptr && std::string(win->window_name) != "Context Menu")
            destroy_window(i);
    reset_event_state();
    SDL_SetModState(KMOD_NONE);
    held_state = 0;
}

const SDL_Keycode keys[] = {SDLK_a,     SDLK_RETURN, SDLK_UP,   SDLK_DOWN,   SDLK_HOME, SDLK_END,
                            SDLK_TAB,   SDLK_LSHIFT, SDLK_LCTRL, SDLK_ESCAPE, SDLK_F8,   SDLK_BACKSPACE};

void one_event(const uint8_t *e)
{
    const int x = e[2] * 800 / 256, y = e[3] * 600 / 256;
    const int dx = int8_t(e[4]) >> 4, dy = int8_t(uint8_t(e[4] << 4)) >> 4;
    const uint16_t mods = uint16_t(e[5] & 0x80 ? (e[5] & 0x7F) << 6 : e[5]);
    SDL_SetModState(static_cast<SDL_Keymod>(mods));
    SDL_Event event{};
    switch (e[0] % 8) {
    case 0:
    case 1: {
        static const uint8_t buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT};
        event.type = e[0] % 8 == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = buttons[e[1] % 3];
        event.button.x = x;
        event.button.y = y;
        break;
    }
    case 2:
        event.type = SDL_MOUSEMOTION;
        event.motion.state = e[1] & 7;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        break;
    case 3:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = int8_t(e[1]);
        mouse_x = x;
        mouse_y = y;
        break;
    case 4:
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = keys[e[1] % (sizeof keys / sizeof keys[0])];
        event.key.keysym.mod = mods;
        event.key.timestamp = 100000;
        break;
    case 5:
        event.type = SDL_TEXTINPUT;
        event.text.text[0] = char(e[1] < 0x20 ? 'a' : (e[1] < 0x80 ? e[1] : 'b'));
        event.text.timestamp = 200000;
        break;
    case 6:
        mouse_x = x;
        mouse_y = y;
        display_windows(1);
        return;
    default:
        switch (e[1] % 4) {
        case 0: opaque_window_backgrounds ^= 1; break;
        case 1: disable_window_scaling_controls ^= 1; break;
        case 2: use_alpha_border ^= 1; break;
        default: cur_time += 61000; break;
        }
        return;
    }
    HandleEvent(&event);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("window_events") + "/";
    if (mkdir((data + "textures").c_str(), 0700) != 0)
        std::abort();
    for (const char *sheet : {"font", "font2", "font3", "font5", "font6", "font7"}) {
        const std::string path = data + "textures/" + sheet + ".dds";
        if (!qd_fuzz::write_bytes(path, reinterpret_cast<const uint8_t *>("sheet"), 5))
            std::abort();
    }
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    use_ttf = 0;
    if (!initialize_fonts())
        std::abort();
    init_translatables();
    window_width = 800;
    window_height = 600;
    cur_time = 100000;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    build_screen();
    for (size_t at = 0; at + 6 <= size && at < 6 * 400; at += 6)
        one_event(data + at);
    display_windows(1);
    clear_screen();
    return 0;
}
