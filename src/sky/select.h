// sky/select.h: what lies under the mouse pointer. The old method reads the pixel under the mouse after
// each thing drawn; the new one (use_new_selection) lists the pickable things a frame draws, redraws
// them alone in flat colours that code their place in the list at the start of the next frame, reads a
// 5 x 5 block around the mouse once and weighs it.
#pragma once
#include <cstdint>
#include <vector>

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
extern int object_under_mouse;      // actor id or object index of the result, -1 for none

struct selection_entry {
    uint32_t type;   // a pick_type
    int32_t id;
};

// A new picking pass of the frame, after the camera is set and before the scene is drawn.
void reset_under_the_mouse();
// Right after a pickable thing was drawn; 1 when the old method took it as the new result.
int anything_under_the_mouse(int object_id, int object_type);
// How many looks under the pointer have been made: each counted look has its result once the scene of its
// frame is drawn, so a frame that counts one more has looked at where the pointer was during it.
uint32_t finished_looks();
// The same at each of the scene's picking points (render/shadows.h's scene_pick_point).
void init_scene_picking();

// The flat colour of list entry `index` (RGBA bytes) and back: the index, or -1 for a pixel that is not
// a coded one.
void selection_colour(uint32_t index, uint8_t rgba[4]);
int decode_selection_colour(const uint8_t rgb[3]);
// The entry that covers most of a 5 x 5 block of RGBA pixels (bottom row first, the mouse at the middle),
// the middle row and column weighing most; -1 when none.
int weigh_selection_block(const uint8_t block[5 * 5 * 4], const std::vector<selection_entry> &entries);

// Option variable registered by options/qdconfig.
extern int use_new_selection;
