// ui/alphamap.h: the soft shadow drawn round a window in place of a line border. The texture
// "textures/alphaborder.dds" holds it: left of u = 0.5 the profile across a band (alpha rising from
// u = 0.1 at the outer edge to u = 0.5 beside the window, the same for every v), and in u, v from 0.5 to 1
// a quarter of a soft disc centred on (0.5, 0.5), for the corners and the fading top ends; the regions
// fade into each other without a step where the pieces meet.
#pragma once

struct window_info;

// In the window's frame (origin at the client area's top-left): 8 pixels left and right of the window,
// 16 below it.
void draw_window_alphaborder(window_info *win);
