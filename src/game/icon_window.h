// game/icon_window.h: the icon bar ("Icons") along the bottom-left of the game window, as far as the other
// HUD windows lay themselves out beside it.
#pragma once

// TODO(game): the icon bar itself (its icon sets, window, clicks and menus); until then it holds no icon:
// no length, and the height of one icon, which the windows above it keep clear of.
int get_icons_win_active_len();      // pixels along the bottom strip
int get_icons_win_active_height();   // pixels
