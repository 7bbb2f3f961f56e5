#include "game/icon_window.h"

namespace {
constexpr int display_icon_size = 32;
} // namespace

int get_icons_win_active_len() { return 0; }
int get_icons_win_active_height() { return display_icon_size; }
