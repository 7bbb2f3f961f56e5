// The text-defined particle systems: the ".part" reader and its cache, the table of live systems, the
// creation of particles and of systems with their light and scene-tree box.
#include "sky/particles.h"
#include "world/map.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/asc.h"
#include "core/misc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/qdrand.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/cluster.h"
#include "render/image.h"
#include "render/lights.h"
#include "sky/particles_internal.h"
#include "sound/sound.h"

// Turns text definitions into cached particle_sys_def objects and builds live systems from them.
// load_particle_def fills a slot of defs_list; create_particle_sys takes a slot of particles_list,
// draws the starting particles, adds the light and registers a box with the scene tree;
// remove_particle_sys takes the light, sound and tree item away before it frees the slot. A system
// holds a plain pointer to its definition, so definitions must outlive systems, and teardown
// clears the systems first.
std::unique_ptr<particle_sys_def> defs_list[MAX_PARTICLE_DEFS];
std::unique_ptr<particle_sys> particles_list[MAX_PARTICLE_SYSTEMS];
texture_handle particle_textures[MAX_PARTICLE_TEXTURES];
// Recursive because its holders nest: destroy_all_particles, remove_fire_at_tile and
// add_teleporters_from_list keep it locked while they call functions that lock it again. A plain
// mutex would deadlock there.
std::recursive_mutex particles_list_mutex;

namespace {

// The conversions of a printf format in order ("%s%i" -> "si"), "%%" left out; "?" for anything we
// would not hand to printf.
std::string conversions(const char *format)
{
    std::string out;
    for (const char *p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("0123456789.-+ #l", *p))
            ++p;
        // A format that ends inside a conversion must return here: the loop's own ++p would step
        // past the terminator, and strchr would find the terminator in "sdi" and take it for a
        // match.
        if (*p == '\0')
            return out + "?";
        // A '*' width is not among the skipped characters, so it ends up here as "?" and the
        // format is refused, as is "%n".
        out += std::strchr("sdi", *p) ? *p : '?';
    }
    return out;
}

} // namespace

const char *checked_format(const char *translated, const char *english, const char *expected)
{
    // The letters must match exactly: "%s %d" gives "sd", so it is refused where "si" is expected
    // even though printf treats both alike.
    return conversions(translated) == expected ? translated : english;
}

// --- definitions ---------------------------------------------------------------------------------------

int part_strcmp(const char *a, const char *b)
{
    // A '/' in one name matches a '\\' in the other. The result only tells equal from different
    // and gives no order to sort by.
    for (; *a && *b; ++a, ++b) {
        const bool slash = *a == '/' || *a == '\\' || *b == '/' || *b == '\\';
        if (*a != *b && !slash)
            return 1;
    }
    // At least one name has ended here, so they are equal only if both have: "fire" against
    // "fires" compares 0 with 's' and returns 1.
    return *a != *b;
}

// Leaves every particle_sys::def dangling, so no system may be live. It takes no lock itself;
// init_particles and end_particles hold the mutex around it.
void destroy_all_particle_defs()
{
    for (auto &def : defs_list)
        def.reset();
}

namespace {

// The caller holds particles_list_mutex, here and in free_def_slot, so that the slot found is
// still right when it is used.
int find_def(const char *clean)
{
    for (int i = 0; i < MAX_PARTICLE_DEFS; ++i)
        if (defs_list[i] && part_strcmp(defs_list[i]->file_name, clean) == 0)
            return i;
    return -1;
}

int free_def_slot()
{
    for (int i = 0; i < MAX_PARTICLE_DEFS; ++i)
        if (!defs_list[i])
            return i;
    return -1;
}

// Lines 2 to 19 are required, 20 to 23 optional; returns the first required line that failed, or 0.
int read_def_lines(FILE *f, particle_sys_def &d)
{
    // The "\n" in these formats matches any run of white space, so blank lines are skipped, and
    // the line number reported counts groups of values, not physical lines.
    auto line3 = [f](float v[3]) { return std::fscanf(f, "%f,%f,%f\n", &v[0], &v[1], &v[2]) == 3; };
    auto line4 = [f](float v[4]) { return std::fscanf(f, "%f,%f,%f,%f\n", &v[0], &v[1], &v[2], &v[3]) == 4; };
    if (std::fscanf(f, "%i\n", &d.kind) != 1)
        return 2;
    if (std::fscanf(f, "%x,%x\n", &d.src_blend, &d.dst_blend) != 2)
        return 3;
    if (std::fscanf(f, "%i\n", &d.particle_count) != 1)
        return 4;
    if (std::fscanf(f, "%i\n", &d.life_ticks) != 1)
        return 5;
    if (std::fscanf(f, "%i\n", &d.texture_index) != 1)
        return 6;
    if (std::fscanf(f, "%f\n", &d.size) != 1)
        return 7;
    if (std::fscanf(f, "%i\n", &d.random_mode) != 1)
        return 8;
    if (!line3(d.spawn_min))
        return 9;
    if (!line3(d.spawn_max))
        return 10;
    if (std::fscanf(f, "%f\n", &d.radius_sq) != 1)
        return 11;
    if (!line3(d.velocity_min))
        return 12;
    if (!line3(d.velocity_max))
        return 13;
    if (!line4(d.colour_min))
        return 14;
    if (!line4(d.colour_max))
        return 15;
    if (!line3(d.accel_min))
        return 16;
    if (!line3(d.accel_max))
        return 17;
    if (!line4(d.colour_step_min))
        return 18;
    if (!line4(d.colour_step_max))
        return 19;
    if (std::fscanf(f, "%i\n", &d.has_light) == 1 && line3(d.light_offset) && line3(d.light_colour))
        std::fscanf(f, "%d\n", &d.reserved_value);
    return 0;
}

// Makes the start box of x and y meet the cylinder; true when anything changed.
bool fit_box_to_cylinder(particle_sys_def &d)
{
    // radius_sq must be above 0, which the caller checks. Only x and y matter, as the cylinder
    // stands upright.
    const float r = std::sqrt(d.radius_sq);
    bool changed = false;
    for (int axis = 0; axis < 2; ++axis) {
        // A box wholly beyond the cylinder on one axis is stretched back to just inside it: with r
        // = 2, a minimum of 3 becomes 1.9 and a maximum of -3 becomes -1.9.
        if (d.spawn_min[axis] > r) {
            d.spawn_min[axis] = r - 0.1f;
            changed = true;
        }
        if (d.spawn_max[axis] < -r) {
            d.spawn_max[axis] = -r + 0.1f;
            changed = true;
        }
    }
    // A positive product means both ends lie on the same side of zero. If neither axis is like
    // that, the box contains the cylinder's centre and needs no change.
    if (d.spawn_min[0] * d.spawn_max[0] > 0.0f || d.spawn_min[1] * d.spawn_max[1] > 0.0f) {
        float *corners[4][2] = {{&d.spawn_min[0], &d.spawn_min[1]},
                                {&d.spawn_min[0], &d.spawn_max[1]},
                                {&d.spawn_max[0], &d.spawn_max[1]},
                                {&d.spawn_max[0], &d.spawn_min[1]}};
        // The four corners share four floats, so pulling one corner in also moves its neighbours,
        // and each later pass works on the values already changed.
        for (auto &c : corners) {
            const float x = *c[0], y = *c[1];
            const float d2 = x * x + y * y;
            if (d2 > d.radius_sq) {
                // The factor lands the corner a little inside the circle: with radius_sq 4 and
                // corner (3, 4), d2 is 25, f is 0.4 - 0.1 = 0.3 and the corner becomes (0.9, 1.2).
                const double f = std::sqrt(static_cast<double>(d.radius_sq) / d2) - 0.1;
                *c[0] = static_cast<float>(x * f);
                *c[1] = static_cast<float>(y * f);
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace

// Returns the cached definition, or reads the file into a free slot. The table owns the result, so
// callers must not delete it. Null means that the table is full, the file did not open or its
// version is wrong; none of these is cached, so the next call tries again.
particle_sys_def *load_particle_def(const char *path)
{
    char clean[128];
    clean_file_name(clean, path, sizeof clean);
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    if (const int cached = find_def(clean); cached >= 0)
        return defs_list[cached].get();
    const int slot = free_def_slot();
    if (slot < 0)
        return nullptr;
    FILE *f = open_file_data(clean, "r");
    if (f == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, clean,
                  std::strerror(errno));
        return nullptr;
    }
    auto def = std::make_unique<particle_sys_def>();
    *def = {};
    // Set before reading, since read_def_lines leaves it untouched when the optional last line is
    // absent.
    def->reserved_value = -1;
    int version = 0;
    if (std::fscanf(f, "%i\n", &version) != 1)
        version = 0;
    if (version != PARTICLE_DEF_VERSION) {
        log_error(__FILE__, __LINE__,
                  checked_format(particles_filever_wrong,
                                 "Particle file %s version (%i) doesn't match file reader version (%i)!", "sii"),
                  path, version, PARTICLE_DEF_VERSION);
        std::fclose(f);
        return nullptr;
    }
    // Keeps the path as the caller gave it; remove_fire_at_tile later recognises fires by the
    // start of this name.
    safe_strncpy(def->file_name, path, sizeof def->file_name);
    // A failed line is logged but does not reject the file: the definition keeps what was read up
    // to there, and the remaining fields stay zero.
    if (const int failed = read_def_lines(f, *def); failed != 0)
        log_error(__FILE__, __LINE__, "%s(): fscanf error file=[%s] line %d\n", "load_particle_def", path, failed);
    // create_particle_sys indexes the fixed particles array up to this count without a check of
    // its own, so both limits must be enforced before the definition is stored.
    if (def->particle_count > MAX_PARTICLES) {
        log_error(__FILE__, __LINE__,
                  checked_format(particle_system_overrun,
                                 "Particle file %s tries to define %i particles, when %i is the maximum!", "sii"),
                  path, def->particle_count, MAX_PARTICLES);
        def->particle_count = MAX_PARTICLES;
    }
    if (def->particle_count < 0)
        def->particle_count = 0;
    if (def->radius_sq > 0.0f && fit_box_to_cylinder(*def))
        log_error(__FILE__, __LINE__,
                  checked_format(particle_strange_pos,
                                 "Particle file %s contained strange position/constraint values. Tried to fix.", "s"),
                  path);
    std::fclose(f);
    // Stored only once it is complete. The lock has been held since the slot was chosen, so the
    // slot is still free.
    defs_list[slot] = std::move(def);
    return defs_list[slot].get();
}

// --- particles -------------------------------------------------------------------------------------------

// Both draws are tuned to 15-bit random numbers: the C library's rand() here is 31 bits wide, which would
// throw every fire and fountain particle tens of thousands of units away.
float draw_uniform(float lo, float hi)
{
    // A draw of 0 gives lo and 32767 gives hi, so both ends can occur.
    return lo + static_cast<float>(qd_rand()) * ((hi - lo) * (1.0f / 32767.0f));
}

float draw_centred(float lo, float hi)
{
    const double half = (static_cast<double>(hi) - lo) * 0.5;
    const float divisor = static_cast<float>((qd_rand() % 200) - 100 + 0.5);
    return static_cast<float>((lo + half) + half / divisor);
}

float draw_value(const particle_sys_def &def, float lo, float hi)
{
    return def.random_mode == 0 ? draw_uniform(lo, hi) : draw_centred(lo, hi);
}

namespace {

// A wide box around a narrow cylinder would redraw for ever: after this many tries the last point is
// pulled onto the cylinder instead.
constexpr int MAX_START_TRIES = 100;

// Draws a point relative to the system's own position, so the cylinder is centred on that
// position. A radius_sq of 0 or less means no cylinder, and the first draw is taken.
void draw_start_point(const particle_sys_def &d, particle &p)
{
    for (int tries = 0;; ++tries) {
        p.x = draw_value(d, d.spawn_min[0], d.spawn_max[0]);
        p.y = draw_value(d, d.spawn_min[1], d.spawn_max[1]);
        p.z = draw_value(d, d.spawn_min[2], d.spawn_max[2]);
        const float d2 = p.x * p.x + p.y * p.y;
        if (d.radius_sq <= 0.0f || d2 <= d.radius_sq)
            return;
        if (tries + 1 >= MAX_START_TRIES) {
            // Scales x and y onto the circle and keeps the direction: radius_sq 1 and (3, 4) give
            // f = 0.2 and the point (0.6, 0.8). d2 exceeds a positive radius here, so it cannot be
            // zero.
            const float f = std::sqrt(d.radius_sq / d2);
            p.x *= f;
            p.y *= f;
            return;
        }
    }
}

} // namespace

// Fills one slot from the system's definition. sys.def and the system's position must already be
// set, because the start point is drawn around zero and then shifted into the world.
void create_particle(particle_sys &sys, particle &p)
{
    const particle_sys_def &d = *sys.def;
    draw_start_point(d, p);
    p.vx = draw_value(d, d.velocity_min[0], d.velocity_max[0]);
    p.vy = draw_value(d, d.velocity_min[1], d.velocity_max[1]);
    p.vz = draw_value(d, d.velocity_min[2], d.velocity_max[2]);
    p.r = draw_value(d, d.colour_min[0], d.colour_max[0]);
    p.g = draw_value(d, d.colour_min[1], d.colour_max[1]);
    p.b = draw_value(d, d.colour_min[2], d.colour_max[2]);
    p.a = draw_value(d, d.colour_min[3], d.colour_max[3]);
    p.x += sys.x;
    p.y += sys.y;
    p.z += sys.z;
    p.free = 0;
}

// --- the box ---------------------------------------------------------------------------------------------

namespace {

struct range {
    float lo, hi;
};

// The span that draw_value can reach between a and b, given in either order. Uniform draws stay
// between the ends; centred ones reach a full width to each side of the middle, so 0 and 10 give
// -5 to 15.
range start_range(float a, float b, bool uniform)
{
    if (uniform)
        return {std::fmin(a, b), std::fmax(a, b)};
    const float m = (a + b) * 0.5f, w = std::fabs(b - a);
    return {m - w, m + w};
}

// A tick count as the unsigned 32-bit number the box rule takes: negative counts wrap modulo 2^32; a count
// that cannot be had (a zero divisor) is 0, so the box is the start range.
uint32_t tick_count(float ticks)
{
    // The size limit keeps the conversion to int64_t in range; a float that does not fit would be
    // undefined behaviour.
    if (!std::isfinite(ticks) || std::fabs(ticks) > 9.0e15)
        return 0;
    // The detour through int64_t makes the wrap well defined, which a direct cast of a negative
    // float to an unsigned type is not.
    return static_cast<uint32_t>(static_cast<int64_t>(std::ceil(ticks)));
}

} // namespace

// Estimates the space the particles may cross during their lives, minimum corner in box[0] to
// box[2] and maximum in box[3] to box[5]. It works from the definition alone, so the result does
// not depend on where the particles are now.
void calc_bounding_box_for_particle_sys(float box[6], const particle_sys &sys)
{
    const particle_sys_def &d = *sys.def;
    const bool uniform = d.random_mode == 0;
    const float r = std::sqrt(std::fmax(d.radius_sq, 0.0f));
    range v[3], p[3], a[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = start_range(d.velocity_min[i], d.velocity_max[i], uniform);
        p[i] = start_range(d.spawn_min[i], d.spawn_max[i], uniform);
    }
    // The cylinder bounds x and y whatever the start box says; z keeps its own range.
    if (d.radius_sq > 0.0f)
        p[0] = p[1] = {-r, r};
    for (int i = 0; i < 6; ++i)
        box[i] = 0.0f;
    switch (d.kind) {
    case PARTICLE_KIND_BURST:
        for (int i = 0; i < 3; ++i) {
            box[i] = -3.0f * r;
            box[i + 3] = 3.0f * r;
        }
        break;
    case PARTICLE_KIND_BAG:
    case PARTICLE_KIND_TELEPORTER:
    case PARTICLE_KIND_TELEPORT: {
        for (int i = 0; i < 3; ++i)
            a[i] = start_range(d.accel_min[i], d.accel_max[i], false);
        const float rise = d.kind == PARTICLE_KIND_BAG ? 1.0f : 2.0f;
        // Ticks needed to climb 1 unit (bag) or 2 units (the others) at the lowest vertical speed:
        // a rise of 2 at 0.25 a tick takes 8 ticks.
        const float n = static_cast<float>(tick_count(rise / (a[2].lo + v[2].lo)));
        for (int i = 0; i < 3; ++i) {
            // The outer fmin and fmax keep the start range inside the box when the motion leads
            // away from that side.
            box[i] = std::fmin(p[i].lo + n * (v[i].lo + a[i].lo), p[i].lo);
            box[i + 3] = std::fmax(p[i].hi + n * (v[i].hi + a[i].hi), p[i].hi);
        }
        break;
    }
    case PARTICLE_KIND_FIRE:
    case PARTICLE_KIND_FOUNTAIN: {
        for (int i = 0; i < 3; ++i)
            a[i] = start_range(d.accel_min[i], d.accel_max[i], true);
        const float alpha = start_range(d.colour_min[3], d.colour_max[3], uniform).lo;
        const float step = std::fmax(d.colour_step_min[3], d.colour_step_max[3]);
        // Ticks for the lowest start alpha to fade to zero at the largest alpha step: alpha 1 with
        // a step of -0.25 gives 4.
        const uint32_t n = tick_count(alpha / -step);
        // Acceleration adds up tick by tick, 1 + 2 + ... + n = n(n + 1) / 2. For n = 4, m is 20,
        // and the 0.5 below makes it 10 times the acceleration.
        const float m = static_cast<float>(n * (n + 1u));
        const float nf = static_cast<float>(n);
        for (int i = 0; i < 3; ++i) {
            box[i] = std::fmin(p[i].lo, p[i].lo + nf * v[i].lo + 0.5f * a[i].lo * m);
            box[i + 3] = std::fmax(p[i].hi, p[i].hi + nf * v[i].hi + 0.5f * a[i].hi * m);
        }
        break;
    }
    default: return;
    }
    // The box has been relative to the system so far; this moves it to the system's place in the
    // world.
    const float at[3] = {sys.x, sys.y, sys.z};
    for (int i = 0; i < 3; ++i) {
        box[i] += at[i];
        box[i + 3] += at[i];
    }
}

// --- systems ---------------------------------------------------------------------------------------------

namespace {

int free_system_slot()
{
    for (int i = 0; i < MAX_PARTICLE_SYSTEMS; ++i)
        if (!particles_list[i])
            return i;
    return -1;
}

void register_box(int id, const particle_sys &sys, unsigned int dynamic)
{
    float b[6];
    calc_bounding_box_for_particle_sys(b, sys);
    const aabbox box = {{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
    // Static systems go to the pending item list while there is one. Dynamic systems, and static
    // ones placed when there is no list, go straight into the tree.
    if (main_bbox_tree_items != nullptr && !dynamic)
        add_particle_sys_to_list(main_bbox_tree_items, static_cast<uint32_t>(id), box, sys.def->src_blend,
                                 sys.def->dst_blend);
    else if (main_bbox_tree != nullptr)
        add_particle_to_abt(main_bbox_tree, static_cast<uint32_t>(id), box, sys.def->src_blend, sys.def->dst_blend,
                            static_cast<int>(dynamic));
}

} // namespace

// Places a system and returns its slot as the id, or -1 without a definition or a free slot. The
// definition is not copied, so it must stay loaded as long as the system lives.
int create_particle_sys(particle_sys_def *def, float x, float y, float z, unsigned int dynamic)
{
    if (def == nullptr)
        return -1;
    auto sys = std::make_unique<particle_sys>();
    // Leaves light_index at 0, which is also a valid light slot, so light_index means something
    // only when the definition has a light.
    std::memset(sys.get(), 0, sizeof(particle_sys));
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    const int id = free_system_slot();
    if (id < 0)
        return -1;
    particle_sys &s = *sys;
    s.def = def;
    s.live_count = def->particle_count;
    s.x = x;
    s.y = y;
    s.z = z;
    s.life_ticks = def->life_ticks;
    // Every slot is marked free first, so those beyond particle_count count as empty;
    // create_particle then clears the mark on the ones it fills.
    for (particle &p : s.particles)
        p.free = 1;
    if (def->has_light)
        s.light_index = add_light(x + def->light_offset[0], y + def->light_offset[1], z + def->light_offset[2],
                                  def->light_colour[0], def->light_colour[1], def->light_colour[2], 1.0f,
                                  static_cast<int>(dynamic));
    for (int i = 0; i < def->particle_count; ++i)
        create_particle(s, s.particles[i]);
    // Tiles are half a unit wide, so doubling the position gives the tile: 10.25 becomes 20.
    s.cluster = get_cluster(static_cast<int>(2.0f * x), static_cast<int>(2.0f * y));
    current_cluster = static_cast<int16_t>(s.cluster);
    // Moving the pointer does not move the object, so s would stay valid; from here on the table
    // owns the system.
    particles_list[id] = std::move(sys);
    register_box(id, *particles_list[id], dynamic);
    return id;
}

// The id must be a real slot number. The -1 and -2 that the placing functions return are not ids
// and must not be passed.
void remove_particle_sys(int id)
{
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    particle_sys *sys = particles_list[id].get();
    if (sys == nullptr)
        return;
    // Reads the definition, which therefore has to exist still. The slot is checked as well, in
    // case the light was refused or is already gone.
    if (sys->def->has_light && sys->light_index >= 0 && sys->light_index < MAX_LIGHTS &&
        lights_list[sys->light_index] != nullptr)
        destroy_light(sys->light_index);
    // Turns the centre of a tile back into tile coordinates, 10.25 into 20, the form in which the
    // sounds were placed.
    stop_sound_at_location(static_cast<int>((sys->x - 0.25f) * 2.0f), static_cast<int>((sys->y - 0.25f) * 2.0f));
    if (main_bbox_tree != nullptr)
        delete_particle_from_abt(main_bbox_tree, static_cast<uint32_t>(id));
    particles_list[id].reset();
}

void destroy_all_particles()
{
    // Held over the whole loop, so no system can be added to a slot already passed.
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    for (int i = 0; i < MAX_PARTICLE_SYSTEMS; ++i)
        remove_particle_sys(i);
}

void init_map_particles()
{
    // Only the live systems end with the map; the definitions stay cached for the next one.
    map_switch_begins.subscribe([](void *) { destroy_all_particles(); });
}

void init_particles()
{
    for (int i = 0; i < MAX_PARTICLE_TEXTURES; ++i) {
        char name[64], found[256];
        std::snprintf(name, sizeof name, "./textures/particle%d", i);
        particle_textures[i] = check_image_name(name, sizeof found, found)
                                   ? load_texture_cached(found, TEXTURE_KIND_WORLD)
                                   : TEXTURE_HANDLE_NONE;
    }
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    // Drops the systems without touching lights, sounds or the scene tree, unlike
    // remove_particle_sys. They go before the definitions they point to.
    for (auto &sys : particles_list)
        sys.reset();
    destroy_all_particle_defs();
}

void end_particles()
{
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    // Must come first: removing a system reads its definition to find out whether it has a light.
    destroy_all_particles();
    destroy_all_particle_defs();
}

// Option variables; registration sets them to their defaults again.
int particles_percentage = 100;
int special_effects = 1;
int use_point_particles = 1;
