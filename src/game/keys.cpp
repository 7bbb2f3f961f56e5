#include "game/keys.h"

#include <SDL.h>

// TODO(game): reading "key.ini" and the rest of the key binding table; until then the bindings here keep
// their defaults.

namespace {
constexpr uint16_t left_ctrl = KMOD_LCTRL;
}

key_def K_WINSCALEUP = {SDLK_UP, left_ctrl, "#K_WINSCALEUP"};
key_def K_WINSCALEDOWN = {SDLK_DOWN, left_ctrl, "#K_WINSCALEDOWN"};
key_def K_WINSCALEDEF = {SDLK_HOME, left_ctrl, "#K_WINSCALEDEF"};
key_def K_WINSCALEINIT = {SDLK_END, left_ctrl, "#K_WINSCALEINIT"};

void read_key_config() {}
