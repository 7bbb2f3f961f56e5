#include "game/keys.h"

#include "core/asc.h"

#include <SDL.h>

#include <cctype>
#include <string>

// TODO(game): reading "key.ini" and the rest of the key binding table; until then the bindings here keep
// their defaults.

namespace {
constexpr uint16_t left_ctrl = KMOD_LCTRL;
}

key_def K_WINSCALEUP = {SDLK_UP, left_ctrl, "#K_WINSCALEUP"};
key_def K_WINSCALEDOWN = {SDLK_DOWN, left_ctrl, "#K_WINSCALEDOWN"};
key_def K_WINSCALEDEF = {SDLK_HOME, left_ctrl, "#K_WINSCALEDEF"};
key_def K_WINSCALEINIT = {SDLK_END, left_ctrl, "#K_WINSCALEINIT"};

key_def K_VIEWNAMES = {SDLK_n, KMOD_LALT, "#K_VIEWNAMES"};

void read_key_config() {}

char *get_key_string(const key_def &binding, char *buf, size_t size)
{
    if (buf == nullptr || size == 0)
        return buf;
    const char *prefix = "";
    if (binding.key_mod & KMOD_LCTRL) {
        prefix = "lctrl-";
    } else {
        switch (binding.key_mod) {
        case KMOD_RCTRL: prefix = "rctrl-"; break;
        case KMOD_LALT: prefix = "lalt-"; break;
        case KMOD_RALT: prefix = "ralt-"; break;
        case KMOD_LALT | KMOD_RALT: prefix = "alt-"; break;
        case KMOD_LSHIFT: prefix = "lshift-"; break;
        case KMOD_RSHIFT: prefix = "rshift-"; break;
        case KMOD_LSHIFT | KMOD_RSHIFT: prefix = "shift-"; break;
        default: break;
        }
    }
    std::string text = std::string(prefix) + SDL_GetKeyName(SDL_Keycode(binding.key_code));
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    safe_strncpy(buf, text.c_str(), size);
    return buf;
}
