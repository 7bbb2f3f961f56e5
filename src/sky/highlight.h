// sky/highlight.h: the short-lived markers that flash on the ground at a clicked tile.
#pragma once

enum highlight_type : int {
    HIGHLIGHT_WALK = 1,
    HIGHLIGHT_ACTOR = 2,
    HIGHLIGHT_ATTACK = 3,
    HIGHLIGHT_SELF = 4,
    HIGHLIGHT_MOVE_TO_TARGET = 5,
};

// TODO(sky): the markers themselves (up to ten, closing in and fading within half a second); until then
// a marker is asked for and nothing flashes.
void add_highlight(short x, short y, int kind);
void display_highlight_markers();
