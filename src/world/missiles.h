// world/missiles.h: missiles and their definitions.
#pragma once

void missiles_init_defs();
void missiles_clear();   // on a map switch

struct actor;
// Bends an actor's skeleton toward its range-mode aim; nothing while its aim_blend is below 0.
void missiles_rotate_actor_bones(actor *a);
