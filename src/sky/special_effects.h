// sky/special_effects.h: the markers of the server's special effects over actors.
#pragma once

// Every active marker of that actor ends. The actors list calls it while it destroys the actor, with its
// lock held.
void free_actor_special_effect(int actor_id);
