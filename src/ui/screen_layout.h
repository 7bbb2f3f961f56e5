// ui/screen_layout.h: where the root screens and the HUD are, as a plain record. Each value is written by
// its owner (the game window, character creation, the map and console screens, the HUD and the scale
// options) and read by the toolkit and every layer above it, so none of them asks a layer above.
#pragma once

struct screen_layout {
    // The root windows, -1 while they do not exist.
    int game_root_win = -1;
    int newchar_root_win = -1;
    int map_root_win = -1;
    int console_root_win = -1;

    // The HUD's strips at the right and the bottom as shown now, 0 while hidden.
    int hud_x = 0;
    int hud_y = 0;
    // The room kept for those strips at the present scale, in pixels.
    int HUD_MARGIN_X = 64;
    int HUD_MARGIN_Y = 49;

    // What windows placed beside the HUD keep clear of, in pixels, 0 while not shown: the FPS readout at
    // the top right (the game window measures it in the first frame it draws it and sets it to 0 when a
    // size, scale or font change asks for a new measure), the icon bar along the bottom strip and the
    // indicators in their default place.
    // TODO(game): the icon bar writes its length as it lays itself out (the indicators write theirs).
    int fps_default_width = 0;
    int icons_win_active_len = 0;
    int hud_indicators_default_width = 0;
};
extern screen_layout layout;
