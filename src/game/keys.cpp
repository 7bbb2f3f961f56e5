/*
 * Holds the key bindings as global objects with built-in defaults and turns a binding into
 * readable text. Input code compares events with these objects through key_def_matches, which
 * wants the modifiers to be exactly equal. The text is a prefix for the modifiers followed by
 * SDL's key name.
 */
#include "game/keys.h"

#include <SDL.h>

// TODO(game): reading "key.ini" and the rest of the key binding table; until then the bindings here keep
// their defaults.

#include "core/asc.h"

#include <cctype>
#include <string>

namespace {
constexpr uint16_t left_ctrl = KMOD_LCTRL;
constexpr uint16_t left_shift = KMOD_LSHIFT;
constexpr uint16_t left_alt = KMOD_LALT;

const char *modifier_prefix(uint16_t mod)
{
    // Left ctrl is tested as a bit and wins over whatever is held with it. The switch compares the
    // whole value, so an unlisted mix such as left alt with left shift gives no prefix.
    if (mod & KMOD_LCTRL)
        return "lctrl-";
    switch (mod) {
    case KMOD_RCTRL: return "rctrl-";
    case KMOD_LALT: return "lalt-";
    case KMOD_RALT: return "ralt-";
    case KMOD_LALT | KMOD_RALT: return "alt-";
    case KMOD_LSHIFT: return "lshift-";
    case KMOD_RSHIFT: return "rshift-";
    case KMOD_LSHIFT | KMOD_RSHIFT: return "shift-";
    default: return "";
    }
}
} // namespace

key_def K_WINSCALEUP = {SDLK_UP, left_ctrl, "#K_WINSCALEUP"};
key_def K_WINSCALEDOWN = {SDLK_DOWN, left_ctrl, "#K_WINSCALEDOWN"};
key_def K_WINSCALEDEF = {SDLK_HOME, left_ctrl, "#K_WINSCALEDEF"};
key_def K_WINSCALEINIT = {SDLK_END, left_ctrl, "#K_WINSCALEINIT"};
key_def K_COPY = {SDLK_c, left_ctrl, "#K_COPY"};
key_def K_COPY_ALT = {SDLK_INSERT, left_ctrl, "#K_COPY_ALT"};
key_def K_CUT = {SDLK_x, left_ctrl, "#K_CUT"};
key_def K_PASTE = {SDLK_v, left_ctrl, "#K_PASTE"};
key_def K_PASTE_ALT = {SDLK_INSERT, left_shift, "#K_PASTE_ALT"};
key_def K_MAP = {SDLK_TAB, 0, "#K_MAP"};
key_def K_MARKFILTER = {SDLK_f, left_ctrl, "#K_MARKFILTER"};
key_def K_MINIMAP = {SDLK_m, left_alt, "#K_MINIMAP"};
key_def K_CONSOLE = {SDLK_F1, 0, "#K_CONSOLE"};

char *get_key_string(const key_def &binding, char *buf, int size)
{
    if (buf == nullptr || size <= 0)
        return buf;
    // K_PASTE_ALT, for example, becomes "lshift-insert" after the lower-casing.
    std::string text = std::string(modifier_prefix(binding.key_mod)) + SDL_GetKeyName(static_cast<SDL_Keycode>(binding.key_code));
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    safe_strncpy(buf, text.c_str(), static_cast<size_t>(size));
    return buf;
}

void read_key_config() {}
