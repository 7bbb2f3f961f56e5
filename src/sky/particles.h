// sky/particles.h: the text-defined particle systems.
#pragma once

void init_particles();
void end_particles();
void update_particles();   // user event 1, on the main thread

// Option variables registered by options/qdconfig.
extern int particles_percentage;
extern int special_effects;
extern int use_point_particles;
