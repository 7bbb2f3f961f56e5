#include "sky/cursors.h"

// TODO(sky): the cursor sheet, cursors, picking and the object lists. Until then the system's own
// pointer stays and only the chosen kind is remembered.

int current_cursor = -1;
int object_under_mouse = -1;
float max_cursor_scale_factor = 1.0f;

void load_cursors() {}
void build_cursors() {}
void change_cursor(int cursor_kind) { current_cursor = cursor_kind; }
void cursors_cleanup() {}
void load_harvestable_list() {}
void load_entrable_list() {}
int is_harvestable(const char *) { return 0; }
int is_entrable(const char *) { return 0; }
void anything_under_the_mouse(int, int) {}

// Option variables; registration sets them to their defaults again.
int cursor_scale_factor = 1;
float pointer_size = 1.0f;
int big_cursors = 0;
int use_new_selection = 1;
