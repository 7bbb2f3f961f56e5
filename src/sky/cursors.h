// sky/cursors.h: mouse cursors, picking what lies under the mouse, and the harvestable and enterable
// object lists.
#pragma once
#include "ui/qdwindows.h"   // qdwin_mouse, the kind the windows ask for

// TODO(sky): the other cursor kinds.
constexpr int CURSOR_EYE = 0;
constexpr int CURSOR_PICK = 4;
constexpr int CURSOR_ARROW = 7;
constexpr int CURSOR_USE_WITEM = 9;   // use with an item

extern int current_cursor;   // negative while none
extern int object_under_mouse;   // the 3D object under the mouse, -1 none
extern float max_cursor_scale_factor;

void load_cursors();
void build_cursors();
void change_cursor(int cursor_kind);
void cursors_cleanup();
void load_harvestable_list();
void load_entrable_list();
// Whether a model's base file name (lower case) is on the harvestable or the enterable list.
int is_harvestable(const char *base_name);
int is_entrable(const char *base_name);
void anything_under_the_mouse(int object_id, int object_type);

// Option variables registered by options/qdconfig.
extern int cursor_scale_factor;
extern float pointer_size;
extern int big_cursors;
extern int use_new_selection;
