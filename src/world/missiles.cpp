#include "world/missiles.h"

// TODO(world): missile definitions and flying missiles.

void missiles_init_defs() {}
void missiles_clear() {}

// TODO(world): the bone bend of range mode; until range mode exists no actor aims, so nothing bends.
void missiles_rotate_actor_bones(actor *) {}
void missiles_aim_at_b(int, int) {}
void missiles_aim_at_xyz(int, const float *) {}
void missiles_fire_a_to_b(int, int) {}
void missiles_fire_a_to_xyz(int, const float *) {}
void missiles_fire_xyz_to_b(const float *, int) {}
