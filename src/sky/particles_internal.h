// sky/particles_internal.h: what the particle files share among themselves (definitions, updates and
// drawing, placement).
#pragma once
#include <string>

// The translated format when it takes the conversions `expected` in order ("sii"), else the English one: a
// language file never chooses what printf reads.
const char *checked_format(const char *translated, const char *english, const char *expected);
// The two random draws of a range, as the definitions' random mode chooses them.
float draw_uniform(float lo, float hi);
float draw_centred(float lo, float hi);
// Removes the system in slot `id` (its light, its sounds, its scene-tree item); an empty slot is left alone.
void remove_particle_sys(int id);
