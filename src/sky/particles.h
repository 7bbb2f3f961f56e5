// sky/particles.h: the text-defined particle systems.
#pragma once
#include <cstdint>

void init_particles();
void end_particles();
void update_particles();   // user event 1, on the main thread
// A map's particle system from a ".part" file at a position, with its map sound; its id or -1.
int add_map_particle_sys(const char *file_name, float x, float y, float z, unsigned int dynamic);
void destroy_all_particles();
// A particle system from a ".part" file at cell (x, y), with its sound when with_sound is 1; its id or -1.
int add_particle_sys_at_tile(const char *file_name, int x, int y, unsigned int with_sound);
struct object3d;
// The effects that belong to certain model files (lights, lanterns) for a placed 3D object.
void add_ec_effect_to_q3d(object3d *object);

// Option variables registered by options/qdconfig.
extern int particles_percentage;
extern int special_effects;
extern int use_point_particles;

// TODO(sky): particle systems at tiles, fires and teleporters; until then their messages have no effect.
int add_particle_sys_at_tile(const char *file_name, int x_tile, int y_tile, int with_sound);
void add_fire_at_tile(int kind, uint16_t x_tile, uint16_t y_tile, int with_sound);
void remove_fire_at_tile(uint16_t x_tile, uint16_t y_tile);
void add_teleporters_from_list(const unsigned char *data);   // count u16, then 5-byte entries
