#include "world/marks.h"

// TODO(world): map marks, their files and the server markers. Until then a map has no marks.

int adding_mark = 0;
texture_handle inspect_map_text = 0;

void load_map_marks() {}
