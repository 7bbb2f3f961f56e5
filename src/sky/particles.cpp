#include "sky/particles.h"

// TODO(sky): particle definitions, systems and their lock. Until then no system exists.

void init_particles() {}
void end_particles() {}
void update_particles() {}
int add_map_particle_sys(const char *, float, float, float, unsigned int) { return -1; }
void destroy_all_particles() {}
int add_particle_sys_at_tile(const char *, int, int, unsigned int) { return -1; }
void add_ec_effect_to_q3d(object3d *) {}

// Option variables; registration sets them to their defaults again.
int particles_percentage = 100;
int special_effects = 1;
int use_point_particles = 1;

int add_particle_sys_at_tile(const char *, int, int, int) { return -1; }
void add_fire_at_tile(int, uint16_t, uint16_t, int) {}
void remove_fire_at_tile(uint16_t, uint16_t) {}
void add_teleporters_from_list(const unsigned char *) {}
