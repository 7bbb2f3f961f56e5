#include "actors/actor_defs.h"

// TODO(actors): reading the actor and emote definitions and the glow colours.

void init_actor_defs() {}
void read_emotes_defs() {}
void free_emotes() {}
void free_actor_defs() {}
void build_glow_color_table() {}
void clear_actors_defs() {}
