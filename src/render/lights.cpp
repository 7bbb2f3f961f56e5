/*
 * Keeps the local point lights and the day cycle of the sun, and turns both into fixed-function GL
 * light state. add_light puts a light in a slot and in the bounding-box tree; update_scene_lights
 * then counts the lights the tree's last query found, and draw_lights loads up to four of them
 * into GL_LIGHT0 to GL_LIGHT3. build_sun_pos_table has to run before new_minute and new_second,
 * which copy or blend its rows into sun_position, and draw_global_light sends that to GL_LIGHT7.
 * The shared max_enabled remembers the last enabled count, so draw_lights switches lights on again
 * when the count changes.
 */
#include "render/lights.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/loop_state.h"
#include "render/bbox_tree.h"
#include "render/cluster.h"
#include "render/gl_init.h"
#include "render/frame_view.h"
#include "render/shadows.h"

local_light *lights_list[MAX_LIGHTS] = {};
int num_lights = 0;
int show_lights = -1;
int max_enabled = -1;
// Slots in lights_list, not GL light numbers: entry n is the light loaded into GL_LIGHT0 + n.
// Entries from nr_enabled_local_lights upwards are leftovers from earlier frames.
int enabled_local_lights[MAX_ENABLED_LOCAL_LIGHTS] = {};
int nr_enabled_local_lights = 0;
const float local_light_linear_attenuation = 1.41f;

ec_light ec_lights[MAX_EC_LIGHTS] = {};
int nr_enabled_ec_lights = 0;

uint8_t dungeon = 0;
uint8_t freeze_time = 0;
int skybox_update_delay = 10;
quenvar_dovri::event_signal<> sun_moved;
quenvar_dovri::event_signal<> second_between_sky_steps;
quenvar_dovri::event_signal<GLenum> effect_light_ready;

float sun_position[4] = {400.0f, 400.0f, 500.0f, 0.0f};
float global_light_position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
float ambient_light[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float diffuse_light[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float skybox_sun_position[4] = {0.0f, 0.0f, 0.0f, 0.0f};

float sun_pos[GAME_MINUTES_PER_DAY][4] = {};
float sun_show[181][4] = {};

int game_minute = 0;
int game_second = 0;
int is_day = 0;
uint8_t light_level = 58;

float sky_lights_c1[LIGHT_LEVELS][4] = {};
float sky_lights_c2[LIGHT_LEVELS][4] = {};
float sky_lights_c3[LIGHT_LEVELS][4] = {};
float sky_lights_c4[LIGHT_LEVELS][4] = {};

namespace {

constexpr double degrees_to_radians = 0.017453292519943295;
constexpr int first_day_minute = 30;
constexpr int last_day_minute = 209;
// One more than the 180 minutes of the day (30 to 209), so that new_second can still blend minute
// 209 towards a following entry.
constexpr int sun_show_entries = 181;
constexpr float default_sun[4] = {400.0f, 400.0f, 500.0f, 0.0f};
constexpr float light_reach_scale = 249.99998f;

// Owns the lights; lights_list holds plain pointers to the same objects, so the two arrays must be
// set and cleared together.
std::unique_ptr<local_light> light_storage[MAX_LIGHTS];

// Lets the light state be computed without a GL context: callers still update their variables and
// leave out the GL calls.
bool have_gl()
{
    return qd_gl_context != nullptr;
}

int normal_minute(int minute)
{
    // The remainder of a negative number is negative in C++, hence the added day: -1 gives -1,
    // then 359, and stays 359. A minute past the end wraps too, 725 becoming 5.
    return ((minute % GAME_MINUTES_PER_DAY) + GAME_MINUTES_PER_DAY) % GAME_MINUTES_PER_DAY;
}

// A height-map cell from a world coordinate; -1 (no cell) for values no map can hold.
int cell_of(float world)
{
    // There are two cells to a world unit, so 10.3 falls in cell 20. The range test comes before
    // the cast because converting a float that does not fit an int is undefined; NaN fails both
    // comparisons and also gives -1.
    const float cell = world * 2.0f;
    return (cell > -1e9f && cell < 1e9f) ? static_cast<int>(cell) : -1;
}

// The sun moves in the x-z plane: 0 degrees points along +x and 90 degrees straight up. The fourth
// component of 0 makes GL treat the vector as a direction, not as a place.
void set_direction(float out[4], float degrees)
{
    const double radians = static_cast<double>(degrees) * degrees_to_radians;
    out[0] = static_cast<float>(std::cos(radians));
    out[1] = 0.0f;
    out[2] = static_cast<float>(std::sin(radians));
    out[3] = 0.0f;
}

void blend(float out[4], const float a[4], const float b[4], float f)
{
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] * (1.0f - f) + b[i] * f;
}

void enable_local_lights_up_to(int highest)
{
    if (!have_gl())
        return;
    // The highest index is inclusive, and show_lights can reach 6, so it is cut to 3 here to keep
    // clear of GL_LIGHT4 and above.
    for (int i = 0; i <= std::min(highest, MAX_ENABLED_LOCAL_LIGHTS - 1); ++i)
        glEnable(GL_LIGHT0 + i);
}

void switch_local_lights_off()
{
    if (have_gl())
        for (int i = 0; i < MAX_ENABLED_LOCAL_LIGHTS; ++i)
            glDisable(GL_LIGHT0 + i);
}

// Spreads four key colours evenly over the light levels, 30 rows to a key. Row 0 is the first key,
// row 15 lies halfway to the second and row 30 is the second. The last quarter runs back to the
// first key, so the table closes into a ring without a jump from row 119 to row 0.
void build_gradient(float table[LIGHT_LEVELS][4], const float keys[4][3])
{
    constexpr int step = LIGHT_LEVELS / 4;
    for (int k = 0; k < 4; ++k) {
        const float *from = keys[k];
        const float *to = keys[(k + 1) % 4];
        for (int j = 0; j < step; ++j) {
            for (int c = 0; c < 3; ++c)
                table[k * step + j][c] = from[c] + (to[c] - from[c]) * static_cast<float>(j) / static_cast<float>(step);
            table[k * step + j][3] = 1.0f;
        }
    }
}

} // namespace

uint8_t light_level_of_minute(int minute)
{
    // Minutes 0 to 59 give levels 60 to 119, 60 to 179 give 0, 180 to 239 climb from 0 to 59, and
    // 240 to 359 stay at 59. Minute 0 thus carries on at 60 from the night's 59, and minute 60
    // wraps from 119 to 0, neighbours in the ring of colours.
    const int m = normal_minute(minute);
    if (m < 60)
        return static_cast<uint8_t>(m + 60);
    if (m < 180)
        return 0;
    if (m < 240)
        return static_cast<uint8_t>(m - 180);
    return 59;
}

bool minute_is_day(int minute)
{
    const int m = normal_minute(minute);
    return m >= first_day_minute && m <= last_day_minute;
}

float local_light_reach(float r, float g, float b)
{
    // Solves strongest / (1 + 1.41 * d) = 1/250 for the distance d, 1 being GL's default constant
    // attenuation. Beyond it the brightest channel adds less than 1/250. A channel of 1.0 reaches
    // about 176.6 units.
    const float strongest = std::max({std::fabs(r), std::fabs(g), std::fabs(b)});
    return (strongest * light_reach_scale - 1.0f) / local_light_linear_attenuation;
}

void init_lights()
{
    const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < MAX_ENABLED_LOCAL_LIGHTS; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        // A cutoff of 180 degrees is GL's value for a light that shines in all directions.
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        glLightfv(light, GL_SPECULAR, zero);
        // The lights are enabled below but stay black until draw_lights gives them a diffuse
        // colour.
        glLightfv(light, GL_DIFFUSE, zero);
        glLightfv(light, GL_AMBIENT, zero);
        glLightf(light, GL_LINEAR_ATTENUATION, local_light_linear_attenuation);
        glEnable(light);
    }
    glLightfv(GL_LIGHT7, GL_AMBIENT, zero);
    glLightfv(GL_LIGHT7, GL_SPECULAR, zero);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, zero);
    glLightf(GL_LIGHT7, GL_CONSTANT_ATTENUATION, 0.0f);
    glEnable(GL_LIGHT7);
    // Lights 4 to 6 are not set up here; each is announced to the subscribers of the signal, which
    // therefore have to be connected before init_lights runs.
    effect_light_ready.emit(GL_LIGHT4);
    effect_light_ready.emit(GL_LIGHT5);
    effect_light_ready.emit(GL_LIGHT6);
    glEnable(GL_LIGHTING);
    glNormal3f(0.0f, 0.0f, 1.0f);
}

int add_light(float x, float y, float z, float r, float g, float b, float intensity, int dynamic)
{
    int slot = 0;
    // The lowest free slot is reused, so a slot number kept after destroy_light may later mean a
    // different light.
    while (slot < MAX_LIGHTS && lights_list[slot] != nullptr)
        ++slot;
    if (slot == MAX_LIGHTS)
        return MAX_LIGHTS;
    auto light = std::make_unique<local_light>();
    light->pos_x = x;
    light->pos_y = y;
    light->pos_z = z;
    light->r = r * intensity;
    light->g = g * intensity;
    light->b = b * intensity;
    light->cluster = get_cluster(cell_of(x), cell_of(y));
    current_cluster = static_cast<int16_t>(light->cluster);
    const float d = local_light_reach(light->r, light->g, light->b);
    // A cube around the light with the reach as half its side, so the tree finds the light
    // wherever its glow can be seen.
    const aabbox box = {{x - d, y - d, z - d}, {x + d, y + d, z + d}};
    lights_list[slot] = light.get();
    light_storage[slot] = std::move(light);
    num_lights = std::max(num_lights, slot + 1);
    // Static lights go into the pending item list while there is one; dynamic lights, and static
    // ones added when no list exists, go straight into the tree.
    if (main_bbox_tree_items != nullptr && dynamic == 0)
        add_light_to_list(main_bbox_tree_items, static_cast<uint32_t>(slot), box);
    else
        add_light_to_abt(main_bbox_tree, static_cast<uint32_t>(slot), box, dynamic);
    return slot;
}

void destroy_light(int slot)
{
    if (slot < 0 || slot >= MAX_LIGHTS || lights_list[slot] == nullptr)
        return;
    // The tree refers to the light by slot number, so its entry goes before the slot is freed for
    // reuse. num_lights is not lowered.
    delete_light_from_abt(main_bbox_tree, static_cast<uint32_t>(slot));
    lights_list[slot] = nullptr;
    light_storage[slot].reset();
}

void cleanup_lights()
{
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        lights_list[i] = nullptr;
        light_storage[i].reset();
    }
    num_lights = 0;
}

void update_scene_lights()
{
    int visible = 0;
    if (main_bbox_tree != nullptr)
        visible = static_cast<int>(get_intersect_stop(main_bbox_tree, BBOX_ITEM_LIGHT)) -
                  static_cast<int>(get_intersect_start(main_bbox_tree, BBOX_ITEM_LIGHT));
    // A count minus one, used as the highest light index: nothing visible gives -1, three lights
    // give 2, nine give 6. draw_lights still loads at most MAX_ENABLED_LOCAL_LIGHTS.
    show_lights = std::min(visible - 1, 6);
}

void draw_lights()
{
    nr_enabled_local_lights = 0;
    if (show_lights < 0) {
        // The lights are switched off just once; later frames without lights make no GL calls.
        if (max_enabled >= 0) {
            max_enabled = -1;
            switch_local_lights_off();
        }
        return;
    }
    if (show_lights != max_enabled) {
        max_enabled = show_lights;
        // Lights above the new count stay on with their last position and colour.
        enable_local_lights_up_to(show_lights);
    }
    if (main_bbox_tree == nullptr)
        return;
    const uint32_t start = get_intersect_start(main_bbox_tree, BBOX_ITEM_LIGHT);
    const uint32_t stop = get_intersect_stop(main_bbox_tree, BBOX_ITEM_LIGHT);
    for (uint32_t i = start; i < stop && nr_enabled_local_lights < MAX_ENABLED_LOCAL_LIGHTS; ++i) {
        const uint32_t slot = get_intersect_item(main_bbox_tree, i).id;
        // The query's result may name a slot that has been emptied since, so the pointer is
        // checked. A skipped slot uses up no GL light, because the GL number follows
        // nr_enabled_local_lights and not i.
        const local_light *light = slot < MAX_LIGHTS ? lights_list[slot] : nullptr;
        if (light == nullptr)
            continue;
        if (have_gl()) {
            const GLfloat position[4] = {light->pos_x, light->pos_y, light->pos_z, 1.0f};
            const GLfloat colour[4] = {light->r, light->g, light->b, 1.0f};
            // GL transforms a light position by the modelview matrix current at this call, so the
            // camera's matrix must already be loaded.
            glLightfv(GL_LIGHT0 + nr_enabled_local_lights, GL_POSITION, position);
            glLightfv(GL_LIGHT0 + nr_enabled_local_lights, GL_DIFFUSE, colour);
        }
        enabled_local_lights[nr_enabled_local_lights++] = static_cast<int>(slot);
    }
}

void disable_local_lights()
{
    switch_local_lights_off();
    // Forgetting the count makes the next draw_lights with visible lights enable them again.
    max_enabled = -1;
    nr_enabled_local_lights = 0;
}

void draw_global_light()
{
    const frame_view &view = current_frame_view();
    const float *sky_ambient = view.sky_ambient;
    const float *sky_diffuse = view.sky_diffuse;
    for (int i = 0; i < 4; ++i) {
        ambient_light[i] = std::max(sky_ambient[i], 0.0f);
        diffuse_light[i] = std::max(sky_diffuse[i], 0.0f);
    }
    // All four components are zero when the sun tables were not built before a clock step copied
    // from them; a zero vector has no direction, so the default sun stands in.
    const bool no_sun = sun_position[0] == 0.0f && sun_position[1] == 0.0f && sun_position[2] == 0.0f &&
                        sun_position[3] == 0.0f;
    std::copy(no_sun ? default_sun : sun_position, (no_sun ? default_sun : sun_position) + 4, global_light_position);
    if (!have_gl())
        return;
    glLightfv(GL_LIGHT7, GL_AMBIENT, ambient_light);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, diffuse_light);
    glLightfv(GL_LIGHT7, GL_POSITION, global_light_position);
}

void draw_dungeon_light()
{
    const float *map_ambient = current_frame_view().map_ambient;
    const GLfloat ambient[4] = {std::max(map_ambient[0], 0.0f), std::max(map_ambient[1], 0.0f),
                                std::max(map_ambient[2], 0.0f), 1.0f};
    // With no diffuse part, the map's ambient colour is all that GL_LIGHT7 contributes in a
    // dungeon.
    const GLfloat no_diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::copy(default_sun, default_sun + 4, global_light_position);
    if (!have_gl())
        return;
    glLightfv(GL_LIGHT7, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT7, GL_POSITION, global_light_position);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, no_diffuse);
}

void set_global_light_position(const float position[4])
{
    std::copy(position, position + 4, global_light_position);
    if (have_gl())
        glLightfv(GL_LIGHT7, GL_POSITION, global_light_position);
}

void reset_material()
{
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat no_emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_EMISSION, no_emission);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
}

void build_sun_pos_table()
{
    for (int i = 0; i < GAME_MINUTES_PER_DAY; ++i) {
        const float fi = static_cast<float>(i);
        float degrees;
        if (i == 0)
            degrees = 9.0f;
        else if (i < 180)
            degrees = 0.9f * fi + 9.0f;
        else if (i == 180)
            degrees = 171.0f;
        else
            degrees = 1.1f * fi - 27.0f;   // below the horizon
        set_direction(sun_pos[i], degrees);
    }
    for (int i = 0; i < sun_show_entries; ++i)
        set_direction(sun_show[i], 1.05f * static_cast<float>(i) - 4.5f);
}

void build_global_light_table()
{
    static const float c1[4][3] = {{0.3f, 0.7f, 0.9f}, {0.6f, 0.0f, 0.0f}, {0.0f, 0.05f, 0.1f}, {0.6f, 0.0f, 0.2f}};
    static const float c2[4][3] = {{0.2f, 0.5f, 0.8f}, {0.6f, 0.3f, 0.0f}, {0.0f, 0.025f, 0.05f}, {0.6f, 0.3f, 0.0f}};
    static const float c3[4][3] = {{0.1f, 0.3f, 0.7f}, {0.2f, 0.2f, 0.3f}, {0.0f, 0.01f, 0.02f}, {0.2f, 0.2f, 0.3f}};
    static const float c4[4][3] = {{0.05f, 0.2f, 0.6f}, {0.0f, 0.1f, 0.4f}, {0.01f, 0.01f, 0.01f}, {0.0f, 0.1f, 0.4f}};
    build_gradient(sky_lights_c1, c1);
    build_gradient(sky_lights_c2, c2);
    build_gradient(sky_lights_c3, c3);
    build_gradient(sky_lights_c4, c4);
}

void new_minute()
{
    // With a frozen clock game_minute keeps its value, and the rest still runs, so a minute set by
    // hand takes effect here.
    if (!freeze_time)
        game_minute = real_game_minute;
    // The minute comes from the server: it only ever indexes the tables after being brought into the day.
    const int m = normal_minute(game_minute);
    light_level = light_level_of_minute(m);
    if (minute_is_day(m) && !dungeon) {
        is_day = 1;
        disable_local_lights();
        // By day m - 30 lies between 0 and 179, inside both tables.
        std::copy(sun_pos[m - first_day_minute], sun_pos[m - first_day_minute] + 4, sun_position);
        std::copy(sun_show[m - first_day_minute], sun_show[m - first_day_minute] + 4, skybox_sun_position);
        calc_shadow_matrix();
    } else {
        is_day = 0;
        // The same shift by 30 minutes, wrapped: minute 0 uses entry 330 and minute 210 entry 180.
        // Dungeons also come this way in daytime.
        const int i = (m + 330) % GAME_MINUTES_PER_DAY;
        std::copy(sun_pos[i], sun_pos[i] + 4, sun_position);
        std::fill(skybox_sun_position, skybox_sun_position + 4, 0.0f);
        if (show_lights >= 0) {
            enable_local_lights_up_to(show_lights);
            max_enabled = show_lights;
        }
    }
    // Emitted last, so that subscribers find the light level, is_day and both positions already
    // updated.
    sun_moved.emit();
}

void new_second()
{
    if (!freeze_time)
        game_second = real_game_second;
    const int update_delay = skybox_update_delay;
    // The real second decides even while the clock is frozen. With a delay of 10 the sun steps at
    // seconds 0, 10, 20 and so on; testing for a positive delay first avoids a remainder by zero.
    if (update_delay > 0 && real_game_second % update_delay != 0) {
        second_between_sky_steps.emit();
        return;
    }
    const int m = normal_minute(game_minute);
    // The part of the minute that has passed: second 30 gives 0.5, halfway between this minute's
    // entry and the next.
    const float f = static_cast<float>(std::clamp(game_second, 0, 59)) * 0.016666666666666666f;
    const int i0 = (m + 330) % GAME_MINUTES_PER_DAY;
    // Wraps like i0, so minute 29 blends from entry 359 to entry 0.
    const int i1 = (m + 331) % GAME_MINUTES_PER_DAY;
    blend(sun_position, sun_pos[i0], sun_pos[i1], f);
    // is_day belongs to the minute new_minute saw, which game_minute may have left since (a frozen clock
    // set by hand); the sky-dome table only covers the day's minutes.
    if (is_day && i0 < sun_show_entries && i1 < sun_show_entries) {
        blend(skybox_sun_position, sun_show[i0], sun_show[i1], f);
        calc_shadow_matrix();
    }
    sun_moved.emit();
}

void add_eye_candy_light(const float position[3], const float colour[3], float attenuation)
{
    // Once the array is full, further lights are dropped without notice.
    if (nr_enabled_ec_lights < 0 || nr_enabled_ec_lights >= MAX_EC_LIGHTS)
        return;
    ec_light &light = ec_lights[nr_enabled_ec_lights++];
    light.pos_x = position[0];
    light.pos_y = position[1];
    light.pos_z = position[2];
    light.r = colour[0];
    light.g = colour[1];
    light.b = colour[2];
    light.attenuation = attenuation;
}
