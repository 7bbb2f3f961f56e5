// ui/named_colours.h: colours known by name, from their XML file with built-in defaults.
#pragma once

struct gui_rgb { float r, g, b; };

extern gui_rgb gui_color;          // interface text
extern gui_rgb gui_invert_color;   // selected text

void init_named_colours();
