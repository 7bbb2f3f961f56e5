/*
 * Decides which sound entry belongs to the loaded map, whether a tile lies inside one of its
 * areas, and which sound an actor's steps make there. While the configuration is read,
 * validate_boundary turns the points into a bounding box and, for four points that form no plain
 * box, one angle per side; sound_bounds_check relies on both, so a boundary has to be validated
 * before it is tested. setup_map_sounds sets snd_cur_map on a map change and the walking lookup
 * reads it. handle_walking_sound tries the map's areas, then the ground tile, then
 * walking_default.
 */
#include "sound/sound_boundaries.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "sound/sound.h"
#include "sound/sound_objects.h"
#include "sound/sound_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

sound_map_state sound_map = {0, 0, ""};
int snd_cur_map = -1;

namespace {

// The game measures boundary angles with these values, not with pi; the areas depend on them.
constexpr double QUARTER_TURN = 1.57075;
constexpr double THREE_QUARTER_TURN = 4.71225;
constexpr double FULL_TURN = 6.283;

bool point_set(const boundary_point &p) { return p.x != -1 && p.y != -1; }
bool point_unset(const boundary_point &p) { return p.x == -1 && p.y == -1; }

double angle_of(int dx, int dy)
{
    if (dx == 0 && dy > 0)
        return QUARTER_TURN;
    if (dx == 0 && dy < 0)
        return THREE_QUARTER_TURN;
    // atan2 answers between -pi and pi; the negative half is lifted so that angles grow from 0 to
    // a full turn. For (-5, -5) that is -2.356 + 6.283 = 3.927; left negative, it would compare as
    // smaller than a side's angle and count as inside.
    const double angle = std::atan2(double(dy), double(dx));
    return dy < 0 ? angle + FULL_TURN : angle;
}

// A(i, q): the angle of the point q as seen from point i, with the axes turned a quarter per point.
double angle_from_point(int qx, int qy, int i, const sound_boundary *boundary)
{
    const boundary_point *p = boundary->points;
    // Seen from a corner, a tile inside has an angle no larger than that of the next corner. With
    // point 0 at (10, 10) and point 1 at (10, 20) the side lies at pi: tile (15, 15) gives
    // angle_of(-5, 5) = 2.356 and is inside, tile (5, 15) gives 3.927 and is outside.
    switch (i) {
    case 0:
        return angle_of(p[0].y - qy, qx - p[0].x);
    case 1:
        return angle_of(p[1].x - qx, p[1].y - qy);
    case 2:
        return angle_of(qy - p[2].y, p[2].x - qx);
    case 3:
        return angle_of(qx - p[3].x, qy - p[3].y);
    default:
        return 0.0;
    }
}

void unset_point(boundary_point *p) { *p = {-1, -1, -1.0}; }

bool any_coordinate_set(const sound_boundary *boundary)
{
    return std::any_of(std::begin(boundary->points), std::end(boundary->points),
                       [](const boundary_point &p) { return p.x != -1 || p.y != -1; });
}

} // namespace

double calculate_bounds_angle(int x, int y, int i, const sound_boundary *boundary)
{
    return angle_from_point(x, y, i, boundary);
}

int test_bounds_angles(int x, int y, int i, const sound_boundary *boundary)
{
    if (i < 0 || i > 3)
        return 0;
    // Equality counts as inside, so the next corner itself passes.
    return calculate_bounds_angle(x, y, i, boundary) <= boundary->points[i].angle ? 1 : 0;
}

int validate_boundary(sound_boundary *boundary, const char *map_name)
{
    boundary_point *p = boundary->points;
    if (boundary->is_default) {
        if (any_coordinate_set(boundary))
            log_warning(__FILE__, __LINE__, "Warning: Points defined for default boundary. Points will be ignored.\n");
        for (int i = 0; i < 4; ++i)
            unset_point(&p[i]);
        return 1;
    }
    // The third and fourth points come as a pair, both set or both wholly unset. A point with just
    // one coordinate at -1 is neither, so the boundary is rejected.
    const bool four = point_set(p[2]) && point_set(p[3]);
    if (!point_set(p[0]) || !point_set(p[1]) || (!four && !(point_unset(p[2]) && point_unset(p[3])))) {
        log_error(__FILE__, __LINE__,
                  "%s: Point missing for boundary in map '%s'. Non-default boundaries must contain 2 or 4 points.",
                  snd_config_error, map_name);
        return 0;
    }
    const int count = four ? 4 : 2;
    boundary->min_x = boundary->max_x = p[0].x;
    boundary->min_y = boundary->max_y = p[0].y;
    for (int i = 1; i < count; ++i) {
        boundary->min_x = std::min(boundary->min_x, p[i].x);
        boundary->max_x = std::max(boundary->max_x, p[i].x);
        boundary->min_y = std::min(boundary->min_y, p[i].y);
        boundary->max_y = std::max(boundary->max_y, p[i].y);
    }
    boundary->skipped_point = -1;
    if (!four)
        return 1;
    const int x0 = boundary->min_x, y0 = boundary->min_y, x1 = boundary->max_x, y1 = boundary->max_y;
    if (p[0].x == x0 && p[0].y == y0 && p[1].x == x0 && p[1].y == y1 && p[2].x == x1 && p[2].y == y1 &&
        p[3].x == x1 && p[3].y == y0) {
        // The box itself, kept as its two corners.
        p[1].x = p[2].x;
        p[1].y = p[2].y;
        // With these two unset, sound_bounds_check stops after the bounding box, which is already
        // exact for this shape.
        unset_point(&p[2]);
        unset_point(&p[3]);
        return 1;
    }
    for (int i = 0; i < 4; ++i)
        p[i].angle = angle_from_point(p[(i + 1) % 4].x, p[(i + 1) % 4].y, i, boundary);
    for (int k = 0; k < 4; ++k) {
        // v is the corner before k. Corner k is recorded when the point after it lies beyond the
        // side from v to k; of several matches the last stays.
        const int v = (k + 3) % 4;
        const boundary_point &two_on = p[(v + 2) % 4];
        if (p[v].angle < angle_from_point(two_on.x, two_on.y, v, boundary))
            boundary->skipped_point = k;
    }
    return 1;
}

int sound_bounds_check(int x, int y, const sound_boundary *boundary)
{
    // A default boundary has no area, so it matches no tile here.
    if (boundary->is_default || point_unset(boundary->points[0]))
        return 0;
    if (x < boundary->min_x || x > boundary->max_x || y < boundary->min_y || y > boundary->max_y)
        return 0;
    const boundary_point *p = boundary->points;
    if (p[2].x == -1 || p[2].y == -1 || p[3].x == -1 || p[3].y == -1)
        return 1;
    for (int i = 0; i < 4; ++i)
        if (i != boundary->skipped_point && !test_bounds_angles(x, y, i, boundary))
            return 0;
    return 1;
}

int get_boundary_walk_sound(int x, int y)
{
    if (snd_cur_map < 0 || snd_cur_map >= sound_num_maps)
        return -1;
    const map_sound_data &map = sound_map_data[snd_cur_map];
    // The first area with a sound wins. One whose sound name was unknown holds -1 and is passed
    // over, so a later overlapping area can still answer.
    for (int i = 0; i < map.num_walk_boundaries; ++i)
        if (map.walk_boundaries[i].background >= 0 && sound_bounds_check(x, y, &map.walk_boundaries[i]))
            return map.walk_boundaries[i].background;
    return -1;
}

int get_tile_sound(int tile_type, const char *actor_type_name)
{
    if (tile_type == -1)
        return -1;
    const char *name = actor_type_name != nullptr ? actor_type_name : "";
    // The first entry that lists the tile type settles the answer, even when the sound it holds is
    // -1.
    for (const tile_sound &tile : sound_tile_data) {
        if (std::find(tile.tile_type, tile.tile_type + tile.num_tile_types, tile_type) == tile.tile_type + tile.num_tile_types)
            continue;
        for (int i = 0; i < tile.num_sounds; ++i) {
            const char *list = tile.sounds[i].actor_types;
            if (safe_strcasestr(list, std::strlen(list), name, std::strlen(name)) != nullptr)
                return tile.sounds[i].sound;
        }
        return tile.default_sound;
    }
    return -1;
}

void setup_map_sounds(const char *map_file_name, int continent_map, int dungeon)
{
    sound_list_lock lock;
    const char *name = map_file_name != nullptr ? map_file_name : "";
    safe_strncpy(sound_map.file_name, name, sizeof(sound_map.file_name));
    sound_map.dungeon = dungeon;
    sound_map.loaded = 1;
    snd_cur_map = -1;
    // Two passes, so that a match on the file name beats one on the continent index wherever the
    // entries stand in the table.
    for (int i = 0; i < sound_num_maps; ++i)
        if (sound_map_data[i].file_name[0] != '\0' && std::strcmp(sound_map_data[i].file_name, name) == 0) {
            snd_cur_map = i;
            return;
        }
    if (continent_map == -1)
        return;
    for (int i = 0; i < sound_num_maps; ++i)
        if (sound_map_data[i].id != -1 && sound_map_data[i].id == continent_map) {
            snd_cur_map = i;
            return;
        }
}

void handle_walking_sound(const sound_actor &a, int sound)
{
    if (a.anim_sound_scale <= 0.0f || a.anim_sound_cookie == nullptr)
        return;
    sound_list_lock lock;
    if (sound == -1) {
        // Truncated to the tile: a world position of 10.3 becomes 20.6 and then 20.
        const int x = static_cast<int>(static_cast<float>(a.x_pos) * 2.0f);
        const int y = static_cast<int>(static_cast<float>(a.y_pos) * 2.0f);
        if (snd_cur_map >= 0)
            sound = get_boundary_walk_sound(x, y);
        if (sound < 0)
            sound = get_tile_sound(a.tile_type, a.type_name);
        if (sound < 0)
            sound = walking_default;
    }
    if (sound < 0)
        return;
    // A sound of the wanted type that is still listed is left alone, so repeated calls during a
    // walk do not restart it. Only a walking sound of another type is stopped before the new one
    // starts.
    const int carried = find_sound_from_cookie(*a.anim_sound_cookie);
    if (carried >= 0) {
        const int type = sounds_list[carried].type;
        if (type == sound)
            return;
        if (type >= 0 && type < num_types && sound_type_data[type].type == SOUNDS_WALKING)
            stop_sound(*a.anim_sound_cookie);
    }
    *a.anim_sound_cookie =
        add_sound_object_gain(sound, int(a.x_pos * 2), int(a.y_pos * 2), a.is_self, a.anim_sound_scale);
}
