// world/marks.h: the player's map marks and the server's markers.
#pragma once
#include "render/textures.h"

extern int adding_mark;                    // 1 while a new mark waits for its text
extern texture_handle inspect_map_text;    // the picture of another map being viewed, 0 for none

// Reads the marks of map_file_name and adds the server's markers (after every map change).
void load_map_marks();
