#include "game/keys.h"

#include <SDL.h>

// TODO(game): reading "key.ini" and the rest of the key binding table; until then the bindings here keep
// their defaults.

namespace {
constexpr uint16_t left_ctrl = KMOD_LCTRL;
constexpr uint16_t left_shift = KMOD_LSHIFT;
}

key_def K_WINSCALEUP = {SDLK_UP, left_ctrl, "#K_WINSCALEUP"};
key_def K_WINSCALEDOWN = {SDLK_DOWN, left_ctrl, "#K_WINSCALEDOWN"};
key_def K_WINSCALEDEF = {SDLK_HOME, left_ctrl, "#K_WINSCALEDEF"};
key_def K_WINSCALEINIT = {SDLK_END, left_ctrl, "#K_WINSCALEINIT"};
key_def K_COPY = {SDLK_c, left_ctrl, "#K_COPY"};
key_def K_COPY_ALT = {SDLK_INSERT, left_ctrl, "#K_COPY_ALT"};
key_def K_CUT = {SDLK_x, left_ctrl, "#K_CUT"};
key_def K_PASTE = {SDLK_v, left_ctrl, "#K_PASTE"};
key_def K_PASTE_ALT = {SDLK_INSERT, left_shift, "#K_PASTE_ALT"};

void read_key_config() {}
