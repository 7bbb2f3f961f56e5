// sky/cursors.h: mouse cursors, picking what lies under the mouse, and the harvestable and enterable
// object lists.
#pragma once
#include "ui/qdwindows.h"   // qdwin_mouse, the kind the windows ask for

// The cursor kinds; each selects the cursor image of its number.
constexpr int CURSOR_EYE = 0;
constexpr int CURSOR_TALK = 1;
constexpr int CURSOR_ATTACK = 2;
constexpr int CURSOR_ENTER = 3;
constexpr int CURSOR_PICK = 4;
constexpr int CURSOR_HARVEST = 5;
constexpr int CURSOR_WALK = 6;
constexpr int CURSOR_ARROW = 7;
constexpr int CURSOR_TRADE = 8;
constexpr int CURSOR_USE_WITEM = 9;   // use with an item
constexpr int CURSOR_USE = 10;
constexpr int CURSOR_WAND = 11;

// What lies under the mouse: the kind of thing (the kind argument of anything_under_the_mouse).
enum pick_type : int {
    PICK_NPC = 0,
    PICK_PLAYER = 1,
    PICK_CREATURE = 2,
    PICK_3D_OBJECT = 3,   // the id is its index in objects_list
    PICK_NOTHING = 4,     // the ground and 2D objects
    PICK_KEEP = 5,        // drawn over everything (the HUD): keeps the result
};
extern int thing_under_the_mouse;   // a pick_type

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
// A new picking pass of the frame, after the camera is set and before the scene is drawn.
void reset_under_the_mouse();
// Right after a pickable thing was drawn: when it changed the pixel under the mouse it becomes what lies
// there; 1 when it did.
int anything_under_the_mouse(int object_id, int object_type);

// Option variables registered by options/qdconfig.
extern int cursor_scale_factor;
extern float pointer_size;
extern int big_cursors;
extern int use_new_selection;
extern int sdl_cursors;   // the system draws the cursor (else the client draws it)
