// world/missiles.h: missiles and their definitions.
#pragma once

void missiles_init_defs();
void missiles_clear();   // on a map switch

struct actor;
// Bends an actor's skeleton toward its range-mode aim; nothing while its aim_blend is below 0.
void missiles_rotate_actor_bones(actor *a);
// TODO(world): the server's missile messages; until then they have no effect.
void missiles_aim_at_b(int actor1_id, int actor2_id);
void missiles_aim_at_xyz(int actor_id, const float *target);   // x, y, z
void missiles_fire_a_to_b(int actor1_id, int actor2_id);
void missiles_fire_a_to_xyz(int actor_id, const float *target);
void missiles_fire_xyz_to_b(const float *origin, int actor_id);
