// sky/highlight.h: the short-lived markers that flash on the ground at a clicked tile: four arrowheads
// that close in on the tile's centre, sink to the ground and fade within half a second.
#pragma once
#include <cstdint>

enum highlight_type : int {
    HIGHLIGHT_WALK = 1,
    HIGHLIGHT_ACTOR = 2,
    HIGHLIGHT_ATTACK = 3,
    HIGHLIGHT_SELF = 4,
    HIGHLIGHT_MOVE_TO_TARGET = 5,
};

inline constexpr int NUMBER_OF_HIGHLIGHT_MARKERS = 10;
inline constexpr int HIGHLIGHT_MARKER_LIFESPAN = 500;   // ms

struct highlight_marker {
    int16_t x, y;     // tile
    int32_t timeleft;   // ms
    int32_t type;       // a highlight_type
    int32_t active;
};

extern highlight_marker markers[NUMBER_OF_HIGHLIGHT_MARKERS];
extern int highlighting_enabled;

// Places a marker at a tile or restarts the one already there; with all ten shown elsewhere it is dropped.
void add_highlight(short x, short y, int type);
// One marker as it is drawn over ground height h: its alpha, and four arrowheads at height z, each given as
// the five (x, y) corners of its filled outline (the first again last), one per diagonal direction in the
// order (-, -), (+, -), (+, +), (-, +).
struct highlight_marker_shape {
    float alpha, z;
    float arrowheads[4][5][2];
};
highlight_marker_shape highlight_marker_shape_of(const highlight_marker &m, float h);
// Ages the markers by the time since the last frame and draws those still alive (world coordinates).
void display_highlight_markers();
// The ageing alone: a marker whose time runs out ends; the alive ones are handed to `draw`.
void age_highlight_markers(uint32_t elapsed_ms, void (*draw)(const highlight_marker &));
