// sky/particles.h: the text-defined particle systems: ".part" definitions, the systems placed from them,
// their update ticks and drawing, and the doorway through which maps, the server, bags and 3D objects
// place them (or an eye-candy effect in their stead).
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "render/textures.h"

inline constexpr int MAX_PARTICLE_DEFS = 500;
inline constexpr int MAX_PARTICLE_SYSTEMS = 500;
inline constexpr int MAX_PARTICLES = 2000;
inline constexpr int MAX_PARTICLE_TEXTURES = 16;
inline constexpr int PARTICLE_DEF_VERSION = 2;

enum particle_sys_kind : int {
    PARTICLE_KIND_TELEPORTER = 0,
    PARTICLE_KIND_TELEPORT = 1,
    PARTICLE_KIND_BAG = 2,
    PARTICLE_KIND_BURST = 3,
    PARTICLE_KIND_FIRE = 4,
    PARTICLE_KIND_FOUNTAIN = 5,
};

// One parsed ".part" file.
struct particle_sys_def {
    char file_name[80];
    int kind;
    unsigned int src_blend, dst_blend;
    int particle_count;   // at most MAX_PARTICLES
    int life_ticks;       // negative: endless; 0: no new particles
    int texture_index;    // into particle_textures
    float size;
    int random_mode;      // 0 uniform, else centre-weighted
    float spawn_min[3], spawn_max[3];
    float radius_sq;   // above 0: particles start in this vertical cylinder
    float velocity_min[3], velocity_max[3];
    float colour_min[4], colour_max[4];
    float accel_min[3], accel_max[3];
    float colour_step_min[4], colour_step_max[4];
    int has_light;
    float light_offset[3];
    float light_colour[3];
    int reserved_value;   // -1 when the file leaves it out
};

struct particle {
    float x, y, z;
    float r, g, b, a;
    float vx, vy, vz;
    uint8_t free;   // 1: no live particle in the slot
};

struct particle_sys {
    particle_sys_def *def;
    int live_count;
    float x, y, z;
    int life_ticks;
    int light_index;
    particle particles[MAX_PARTICLES];
    uint16_t cluster;
};

// Slot number = the system's id and its scene-tree item's id. Guarded by particles_list_mutex.
extern std::unique_ptr<particle_sys_def> defs_list[MAX_PARTICLE_DEFS];
extern std::unique_ptr<particle_sys> particles_list[MAX_PARTICLE_SYSTEMS];
extern texture_handle particle_textures[MAX_PARTICLE_TEXTURES];   // TEXTURE_HANDLE_NONE for none
extern std::recursive_mutex particles_list_mutex;

void init_particles();
// Ends every particle system as a map is left (world/map.h's map_switch_begins).
void init_map_particles();
void end_particles();
void destroy_all_particle_defs();
void destroy_all_particles();
particle_sys_def *load_particle_def(const char *path);
int part_strcmp(const char *a, const char *b);   // 0 when the two names are equal
int create_particle_sys(particle_sys_def *def, float x, float y, float z, unsigned int dynamic);
void create_particle(particle_sys &sys, particle &p);
void calc_bounding_box_for_particle_sys(float box[6], const particle_sys &sys);

void update_particles();   // one tick of the fast timer's particle-update event, on the main thread
void update_fountain_sys(particle_sys &sys);
void update_fire_sys(particle_sys &sys);
void update_burst_sys(particle_sys &sys);
void update_teleporter_sys(particle_sys &sys);
void update_teleport_sys(particle_sys &sys);
void update_bag_part_sys(particle_sys &sys);
void display_particles();
void draw_point_particle_sys(const particle_sys &sys);
int draw_text_particle_sys(const particle_sys &sys);   // the quads drawn

// The eye-candy effect that stands in for a well-known particle file while eye candy is on.
enum class particle_replacement_kind {
    none,
    fountain,
    smoke,
    portals_room,
    teleporter,
    campfire,
    lamp,
    candle,
};
struct particle_replacement {
    particle_replacement_kind kind;
    float dy;      // added to the system's y
    float scale;   // of the effect
};
particle_replacement choose_particle_replacement(const char *path, int fancy_smoke);

// Placing systems: each returns the system id, -1 when none could be placed, -2 when an eye-candy effect
// was made instead.
int real_add_particle_sys(const char *path, unsigned int dynamic, float x, float y, float z);
int add_map_particle_sys(const char *path, float x, float y, float z, unsigned int dynamic);
int add_particle_sys(const char *path, float x, float y, float z, unsigned int dynamic);
int add_particle_sys_at_tile(const char *path, int tx, int ty, unsigned int dynamic);
// A fire at a cell of the map, none outside it (-1); kind 2: a big fire.
int add_fire_at_tile(int kind, uint16_t tx, uint16_t ty, float z);
void remove_fire_at_tile(uint16_t tx, uint16_t ty);
// The server's teleporter list: a 16-bit count, then 5-byte entries (x, y, one unread byte), `size` bytes
// in all; entries past the size or outside the map are skipped.
void add_teleporters_from_list(const unsigned char *data, int size);
struct object3d;
void add_ec_effect_to_q3d(object3d *object);   // fireflies around lanterns and lamp posts
// Makes the map's particle points, the bags' puffs and the lanterns' fireflies as the world reports them
// (world/map_io.h, world/bags.h, world/objects.h).
void init_particle_places();
void rotate_vector3f(float v[3], float ax, float ay, float az);   // degrees, about x, then y, then z

// Option variables registered by options/qdconfig.
extern int particles_percentage;
extern int special_effects;
extern int use_point_particles;
