#include "sky/special_effects.h"

// TODO(sky): the server's special effects and their markers; until they exist no actor has a marker.
void free_actor_special_effect(int) {}
