// actors/actor_defs.h: actor and emote definitions from XML, and the item glow colours.
#pragma once

void init_actor_defs();   // ends the process with exit code 1 on failure
void read_emotes_defs();
void free_emotes();
void free_actor_defs();
void build_glow_color_table();
// Empties the whole actors_defs table; start-up calls it before init_actor_defs.
// TODO(actors): the actors_defs table itself.
void clear_actors_defs();
