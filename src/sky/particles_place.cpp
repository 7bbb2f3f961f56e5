// Where particle systems come from: a map's particle points, the server's teleports, fires and teleporter
// list, bags, and the lanterns and lamp posts among the 3D objects; with eye candy on, the well-known
// particle files become eye-candy effects instead.
#include <cmath>
#include <cstring>

#include "core/qdloggingwrapper.h"
#include "eye_candy/effect.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/qdconfig.h"
#include "sky/particles.h"
#include "sky/particles_internal.h"
#include "sound/sound.h"
#include "world/bags.h"
#include "world/objects.h"
#include "world/pathfinder.h"
#include "world/map_io.h"
#include "world/tiles.h"

namespace {

// Decides what a request for a particle effect becomes and where it goes. Requests from maps, the
// server, bags and 3D objects mostly meet in real_add_particle_sys, which makes an eye-candy
// effect for the file names that choose_particle_replacement knows and otherwise loads the
// definition and creates a system. The wrappers around it add the matching sound and convert
// between tiles and world positions. An effect made in a system's stead has no id, so fires are
// taken away by position instead.
constexpr char particles_folder[] = "./particles/";
constexpr size_t folder_length = sizeof particles_folder - 1;   // 12

// The character at `at` of the name, or 0 past its end: a short name never reads beyond itself.
char char_at(const char *path, size_t length, size_t at) { return at < length ? path[at] : '\0'; }

// The length test comes first, so a word that would run past the end of the name simply does not
// match: "./particles/fi" has 14 characters, and "fir" at 12 would need 15.
bool part_is(const char *path, size_t length, size_t at, const char *word)
{
    const size_t n = std::strlen(word);
    return at + n <= length && std::strncmp(path + at, word, n) == 0;
}

unsigned short lod() { return poor_man ? 6 : 10; }

// Takes the character right after "smoke": "smoke1.part" gives '1' and 0.3, while "smoke.part"
// gives '.' and the default 0.5.
float smoke_scale(char c)
{
    switch (c) {
    case '1': return 0.3f;
    case '2': return 0.45f;
    case '3': return 1.6f;
    case '_': return 1.1f;
    default: return 0.5f;
    }
}

void make_replacement(const particle_replacement &r, float x, float y, float z)
{
    y += r.dy;
    switch (r.kind) {
    case particle_replacement_kind::fountain:
        // The sixth argument is 0.8 below the requested height, but not below 0: z = 2 gives 1.2
        // and z = 0.5 gives 0.
        ec_create_fountain(x, y, z + 0.15f, 0.0f, 1.0f, z >= 0.8f ? z - 0.8f : 0.0f, 0, r.scale, lod());
        break;
    case particle_replacement_kind::smoke: ec_create_smoke(x, y, z, 0.0f, 1.0f, r.scale, lod()); break;
    case particle_replacement_kind::portals_room: ec_create_selfmagic_teleport_to_the_portals_room(x, y, z, lod()); break;
    case particle_replacement_kind::teleporter: ec_create_teleporter(x, y, z, 0.0f, 1.0f, r.scale, lod()); break;
    // ec_create_campfire takes the last two arguments the other way round from its neighbours,
    // lod() before the scale.
    case particle_replacement_kind::campfire: ec_create_campfire(x, y, z, 0.0f, 1.0f, lod(), r.scale); break;
    case particle_replacement_kind::lamp: ec_create_lamp(x, y, z, 0.0f, 1.0f, r.scale, lod()); break;
    case particle_replacement_kind::candle: ec_create_candle(x, y, z, 0.0f, 1.0f, r.scale, lod()); break;
    case particle_replacement_kind::none: break;
    }
}

// Tiles are half a unit wide, so tile 20 spans 10.0 to 10.5 and its centre is 10.25.
float tile_centre(int t) { return static_cast<float>(t) * 0.5f + 0.25f; }

// The inverse of tile_centre: 10.25 gives 20 again. The cast drops the fraction.
int grid_point(float world) { return static_cast<int>((world - 0.25f) * 2.0f); }

} // namespace

// Matches only the first letters after the folder, with case and forward slashes exactly as
// written. A kind of none tells the caller to load the particle file itself.
particle_replacement choose_particle_replacement(const char *path, int fancy_smoke)
{
    using K = particle_replacement_kind;
    const size_t n = std::strlen(path);
    if (n < folder_length || std::strncmp(path, particles_folder, folder_length) != 0)
        return {K::none, 0.0f, 1.0f};
    const size_t at = folder_length;
    if (part_is(path, n, at, "fou"))
        return {K::fountain, 0.0f, 1.0f};
    // Without fancy smoke none of the later tests match either, so smoke files fall through to
    // none and are loaded as ordinary systems.
    if (part_is(path, n, at, "smo") && fancy_smoke)
        return {K::smoke, 0.0f, smoke_scale(char_at(path, n, at + 5))};
    if (part_is(path, n, at, "tel")) {
        // The tenth character tells the files apart: "teleport_in.part" has 'i' there and
        // "teleport_out.part" has 'o', while "teleporter.part" has 'r'.
        const char c = char_at(path, n, at + 9);
        return {c == 'i' || c == 'o' ? K::portals_room : K::teleporter, 0.0f, 1.0f};
    }
    if (part_is(path, n, at, "fir")) {
        struct fire {
            const char *word;
            particle_replacement r;
        };
        static const fire fires[] = {{"big", {K::campfire, 0.0f, 1.5f}},
                                     {"for", {K::campfire, -0.2f, 2.0f}},
                                     {"min", {K::campfire, 0.0f, 0.4f}},
                                     {"sma", {K::campfire, 0.0f, 0.6f}},
                                     {"tor", {K::lamp, 0.0f, 1.6f}}};
        // The word starts after "fire_", so "fire_small.part" matches "sma" and becomes a campfire
        // of scale 0.6. Fires with a word not in the table keep their particle file.
        for (const fire &f : fires)
            if (part_is(path, n, at + 5, f.word))
                return f.r;
        return {K::none, 0.0f, 1.0f};
    }
    if (part_is(path, n, at, "can"))
        return {K::candle, 0.0f, 0.7f};
    return {K::none, 0.0f, 1.0f};
}

// The replacement is chosen before anything is loaded, so a replaced file is never opened and
// takes no slot in the definition table.
int real_add_particle_sys(const char *path, unsigned int dynamic, float x, float y, float z)
{
    if (use_eye_candy) {
        const particle_replacement r = choose_particle_replacement(path, use_fancy_smoke);
        if (r.kind != particle_replacement_kind::none) {
            make_replacement(r, x, y, z);
            return -2;
        }
    }
    particle_sys_def *def = load_particle_def(path);
    return def == nullptr ? -1 : create_particle_sys(def, x, y, z, dynamic);
}

// Differs from add_particle_sys only in the sound call, add_map_sound here and add_particle_sound
// there. The sound is placed whatever real_add_particle_sys then returns, so it also accompanies
// an eye-candy effect.
int add_map_particle_sys(const char *path, float x, float y, float z, unsigned int dynamic)
{
    if (!no_sound) {
        const int sound = get_sound_index_for_particle_file_name(path);
        if (sound >= 0)
            add_map_sound(sound, grid_point(x), grid_point(y));
    }
    return real_add_particle_sys(path, dynamic, x, y, z);
}

int add_particle_sys(const char *path, float x, float y, float z, unsigned int dynamic)
{
    if (!no_sound) {
        const int sound = get_sound_index_for_particle_file_name(path);
        if (sound >= 0)
            add_particle_sound(sound, grid_point(x), grid_point(y));
    }
    return real_add_particle_sys(path, dynamic, x, y, z);
}

namespace {

// The tile goes to the sound unchanged, while the system needs the world position of the tile's
// centre.
int add_at_tile(const char *path, int tx, int ty, float z, unsigned int dynamic)
{
    if (!no_sound) {
        const int sound = get_sound_index_for_particle_file_name(path);
        if (sound >= 0)
            add_particle_sound(sound, tx, ty);
    }
    return real_add_particle_sys(path, dynamic, tile_centre(tx), tile_centre(ty), z);
}

} // namespace

int add_particle_sys_at_tile(const char *path, int tx, int ty, unsigned int dynamic)
{
    return add_at_tile(path, tx, ty, get_tile_height(static_cast<float>(tx), static_cast<float>(ty)), dynamic);
}

int add_fire_at_tile(int kind, uint16_t tx, uint16_t ty, float z)
{
    // A fire burns on the map. One outside it is never seen, yet it would be kept (with eye candy as an
    // effect with its glowing bed, and its sound) until the server took it away, which it has no reason to.
    if (!get_tile_valid(tx, ty)) {
        // Warns once in the life of the program, though each fire outside the map is refused.
        static bool told = false;
        if (!told)
            log_warning(__FILE__, __LINE__, "A fire outside the map (%d, %d) is left out", tx, ty);
        told = true;
        return -1;
    }
    // Both names begin with "./particles/fire_", which remove_fire_at_tile looks for; a renamed
    // file would no longer be found there.
    const char *path = kind == 2 ? "./particles/fire_big.part" : "./particles/fire_small.part";
    return add_at_tile(path, tx, ty, z, 1);
}

// Clears both forms a fire can take, the eye-candy effect and the particle system, so it need not
// know which one add_fire_at_tile made.
void remove_fire_at_tile(uint16_t tx, uint16_t ty)
{
    const float x = tile_centre(tx), y = tile_centre(ty);
    ec_delete_effect_loc_type(x, y, ec::EFFECT_CAMPFIRE);
    {
        std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
        for (int i = 0; i < MAX_PARTICLE_SYSTEMS; ++i) {
            const particle_sys *sys = particles_list[i].get();
            // 17 is the length of the prefix. Comparing the floats exactly works because both
            // sides come from tile_centre for the same tile and the system stores its position
            // unchanged.
            if (sys != nullptr && std::strncmp(sys->def->file_name, "./particles/fire_", 17) == 0 && sys->x == x &&
                sys->y == y)
                remove_particle_sys(i);
        }
    }
    stop_sound_at_location(tx, ty);
}

void add_teleporters_from_list(const unsigned char *data, int size)
{
    if (size < 2)
        return;
    // Low byte first: the bytes 44 and 1 give 44 + 256 = 300.
    const int count = data[0] | (data[1] << 8);
    const char *path = "./particles/teleporter.part";
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    // Goes on only while the whole entry fits: with a count of 3 and 14 bytes, the entries end at
    // 7, 12 and 17, so two are read.
    for (int i = 0; i < count && 2 + 5 * (i + 1) <= size; ++i) {
        const unsigned char *e = data + 2 + 5 * i;
        const int x = e[0] | (e[1] << 8), y = e[2] | (e[3] << 8);
        if (!get_tile_valid(x, y))
            continue;
        const float z = get_tile_height(static_cast<float>(x), static_cast<float>(y));
        if (!no_sound) {
            const int sound = get_sound_index_for_particle_file_name(path);
            if (sound >= 0)
                add_particle_sound(sound, x, y);
        }
        // The result is ignored: the portal object below is added whether this made a system, an
        // effect or nothing.
        real_add_particle_sys(path, 1, tile_centre(x), tile_centre(y), z);
        add_q3d("./3dobjects/portal1.q3d", tile_centre(x), tile_centre(y), z, 0.0f, 0.0f, 0.0f, 1, 0, 1.0f, 1.0f,
                1.0f, 1);
        // A row of pf_tile_map holds tile_map_size_x * 6 cells: with a size of 10, tile (5, 2) is
        // cell 5 + 2 * 60 = 125. The index is checked against the vector's size before the write.
        const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(y) * tile_map_size_x * 6;
        if (cell < pf_tile_map.size())
            pf_tile_map[cell].z = 0;
    }
}

// Turns v in place. The order of the axes matters: (1, 0, 0) with 90 degrees about y and 90 about
// z ends at (0, 0, -1), whereas z before y would give (0, 1, 0).
void rotate_vector3f(float v[3], float ax, float ay, float az)
{
    const double to_rad = M_PI / 180.0;
    const double a[3] = {ax * to_rad, ay * to_rad, az * to_rad};
    double x = v[0], y = v[1], z = v[2];
    double t;
    // t holds the new value because the next line still needs the old one; assigning directly
    // would distort the vector.
    t = y * std::cos(a[0]) - z * std::sin(a[0]);   // about x
    z = y * std::sin(a[0]) + z * std::cos(a[0]);
    y = t;
    t = x * std::cos(a[1]) + z * std::sin(a[1]);   // about y
    z = -x * std::sin(a[1]) + z * std::cos(a[1]);
    x = t;
    t = x * std::cos(a[2]) - y * std::sin(a[2]);   // about z
    y = x * std::sin(a[2]) + y * std::cos(a[2]);
    x = t;
    v[0] = static_cast<float>(x);
    v[1] = static_cast<float>(y);
    v[2] = static_cast<float>(z);
}

// Finds the object's model in the table by file name and puts fireflies at its light. The first
// match ends the search, so an object gets at most one effect; other models and a null object are
// left alone.
void add_ec_effect_to_q3d(object3d *object)
{
    struct lamp {
        const char *fragment;
        float radius;
        float offset[3];
        float density;
        bool rotated;
    };
    // The leading slash ties each fragment to the start of a file name, so "/light1.q3d" does not
    // match a longer name that merely ends in "light1.q3d".
    static const lamp lamps[] = {
        {"/lantern1.q3d", 0.25f, {0.0f, 0.0f, 0.25f}, 0.00625f, true},
        {"/lantern2.q3d", 0.25f, {0.0f, 0.0f, 0.25f}, 0.005f, true},
        {"/lantern3.q3d", 0.25f, {0.0f, 0.0f, 0.25f}, 0.005f, true},
        {"/light1.q3d", 0.33f, {0.0f, 0.0f, 2.85f}, 0.01f, true},
        {"/light2.q3d", 0.4f, {0.0f, 0.0f, 2.95f}, 0.0125f, true},
        {"/light3.q3d", 0.33f, {-0.33f, 0.0f, 3.5f}, 0.015f, true},
        {"/light4.q3d", 0.4f, {0.0f, 0.0f, 1.75f}, 0.0075f, false},
    };
    if (object == nullptr)
        return;
    for (const lamp &l : lamps) {
        if (std::strstr(object->file_name, l.fragment) == nullptr)
            continue;
        ec_bounds *bounds = ec_create_bounds_list();
        ec_add_smooth_polygon_bound(bounds, 2.0f, l.radius);
        float shift[3] = {l.offset[0], l.offset[1], l.offset[2]};
        // The offset is given for an unturned model. For light3 turned 90 degrees about z, (-0.33,
        // 0, 3.5) becomes (0, -0.33, 3.5), which keeps the fireflies at the lamp.
        if (l.rotated)
            rotate_vector3f(shift, object->x_rot, object->y_rot, object->z_rot);
        ec_create_fireflies(object->x_pos + shift[0], object->y_pos + shift[1], object->z_pos + shift[2], 1.0f, 1.0f,
                            l.density, 1.0f, bounds);
        // The list is owned here, so it is released once the effect has been created, on the only
        // path that allocates it.
        ec_free_bounds_list(bounds);
        return;
    }
}

void init_particle_places()
{
    map_particle_found.subscribe([](void *, const char *name, float x, float y, float z) {
        static constexpr char ec_prefix[] = "ec://";
        if (std::strncmp(name, ec_prefix, sizeof(ec_prefix) - 1) == 0)
            ec_create_effect_from_map_code(name + sizeof(ec_prefix) - 1, x, y, z, poor_man ? 6 : 10);
        else
            add_map_particle_sys(name, x, y, z, 0);
    });
    object_3d_added.subscribe([](void *, object3d *object) { add_ec_effect_to_q3d(object); });
    // Without eye candy a particle file is played at the bag's tile. With it, a drop is shown at
    // the tile's centre, and a pickup at the bag's model, so a pickup without a model shows
    // nothing.
    bag_effect_shown.subscribe([](void *, const bag_effect &bag) {
        const int lod = poor_man ? 6 : 10;
        if (!use_eye_candy)
            add_particle_sys_at_tile(bag.dropped ? bag_in_particles : bag_out_particles, bag.x, bag.y, 1);
        else if (bag.dropped)
            ec_create_bag_drop(0.5f * static_cast<float>(bag.x) + 0.25f, 0.5f * static_cast<float>(bag.y) + 0.25f,
                               bag.z, lod);
        else if (bag.model != nullptr)
            ec_create_bag_pickup(bag.model->x_pos, bag.model->y_pos, bag.model->z_pos, lod);
    });
}
