// sky/particles.h: the text-defined particle systems.
#pragma once

void init_particles();
void end_particles();
void update_particles();   // user event 1, on the main thread
// A map's particle system from a ".part" file at a position, with its map sound; its id or -1.
int add_map_particle_sys(const char *file_name, float x, float y, float z, unsigned int dynamic);
void destroy_all_particles();
struct object3d;
// The effects that belong to certain model files (lights, lanterns) for a placed 3D object.
void add_ec_effect_to_q3d(object3d *object);

// Option variables registered by options/qdconfig.
extern int particles_percentage;
extern int special_effects;
extern int use_point_particles;
