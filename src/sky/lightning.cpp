/*
 * Runs a lightning strike from its start to its thunder. Adding a strike queues a thunder and sets
 * the shared position, bolt choice and end time, which the light, the bolt drawing and the local
 * brightness then read while the falling flag is set. Separately, a throttled sound step adjusts
 * the rain loop and plays each queued thunder once its sound has had time to reach the camera.
 * Positions are in world units, and camera_x and camera_y hold the negated focus, so adding them
 * gives an offset from it.
 */
#include "sky/lightning.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "core/loop_state.h"
#include "core/qdrand.h"
#include "render/camera.h"
#include "render/lights.h"
#include "render/shadows.h"
#include "sky/skybox.h"
#include "sky/weather.h"
#include "sound/sound.h"

lightning_def lightnings_defs[MAX_LIGHTNING_DEFS] = {};
int lightnings_defs_count = 0;
int lightning_falling = 0;
int lightning_type = 0;
uint32_t lightning_stop = 0;
float lightning_position[4] = {0.0f, 0.0f, 100.0f, 1.0f};
float lightning_sky_position[3] = {};
const float lightning_color[4] = {0.9f, 0.85f, 1.0f, 1.0f};
const float lightning_ambient_color[4] = {0.5f, 0.45f, 0.55f, 1.0f};
thunder thunders[MAX_THUNDERS] = {};
int thunders_count = 0;
unsigned int rain_sound = 0;

namespace {

constexpr uint32_t sound_control_interval_ms = 200;

// The separate flag lets the first call through whatever the clock shows, as a last_run of 0 could
// also be a real time.
struct sound_control_state {
    uint32_t last_run = 0;
    bool ran = false;
};
sound_control_state sound_control = {};

bool stormy_map()
{
    // A negative map kind counts as stormy, without asking for the map's weather type.
    if (weather_map_kind < 0)
        return true;
    const int kind = get_weather_type_for_map();
    return kind == WEATHER_RAIN || kind == WEATHER_HAIL;
}

// The listener stands at the camera's focus, in walkable-grid steps.
int grid_of(float world)
{
    // Two grid steps make one world unit, so 12.3 becomes 24. The range test comes first because
    // converting a float that does not fit an int is undefined; NaN fails it too and gives 0.
    const float cell = world * 2.0f;
    return cell > -1e9f && cell < 1e9f ? static_cast<int>(cell) : 0;
}

// A rain_sound of 0 means no loop is running. The loop starts when the rain ratio rises above 0,
// follows the ratio as its gain and is stopped when the ratio returns to 0.
void control_rain_sound()
{
    if (!sound_on) {
        // Forgetting the handle lets a new loop start once sound is on again.
        rain_sound = 0;
        return;
    }
    const float r = weather_ratios[WEATHER_RAIN];
    if (r > 0.0f && rain_sound == 0) {
        rain_sound = add_server_sound(0, grid_of(-camera_x), grid_of(-camera_y), 1);
        sound_source_set_gain(rain_sound, r);
    } else if (r > 0.0f)
        sound_source_set_gain(rain_sound, r);
    else if (rain_sound != 0) {
        stop_sound(rain_sound);
        rain_sound = 0;
    }
}

void play_due_thunders()
{
    for (int i = 0; i < thunders_count;) {
        const thunder &t = thunders[i];
        const float dx = t.x + camera_x, dy = t.y + camera_y;
        // Distance is measured from the present focus on each call, so moving away delays a
        // waiting thunder. At 50 units it is due 500 ms after the strike.
        const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        // Sound travels 100 units a second.
        if (static_cast<double>(cur_time) < static_cast<double>(t.time) + 10.0 * d) {
            ++i;
            continue;
        }
        // With sound off or a number outside 0 to 4, the thunder still leaves the queue, only
        // silently.
        if (sound_on && t.sound >= 0 && t.sound <= 4)
            add_server_sound(4 + t.sound, grid_of(t.x), grid_of(t.y), 1);
        // The last entry fills the gap and i stays put so that it is checked next. This must
        // follow the sound call, because t refers to the slot being overwritten.
        thunders[i] = thunders[--thunders_count];
    }
}

} // namespace

void weather_add_lightning(int sound, float x, float y)
{
    // A full queue drops the whole strike, flash included. The check for definitions also keeps
    // the remainder below from dividing by zero.
    if (thunders_count >= MAX_THUNDERS || lightnings_defs_count <= 0 || !stormy_map())
        return;
    thunders[thunders_count++] = {sound, x, y, cur_time};
    lightning_type = qd_rand() % lightnings_defs_count;
    lightning_position[0] = x;
    lightning_position[1] = y;
    lightning_falling = 1;
    // The flash is given 200 to 399 ms.
    lightning_stop = cur_time + 200 + static_cast<uint32_t>(qd_rand() % 200);
    // The conversion works on coordinates relative to the focus; subtracting the camera values
    // afterwards brings the result back to world coordinates.
    skybox_coords_from_ground_coords(lightning_sky_position, x + camera_x, y + camera_y);
    lightning_sky_position[0] -= camera_x;
    lightning_sky_position[1] -= camera_y;
    calc_shadow_matrix();
    if (skybox_update_delay > 0)
        skybox_update_colors();
}

void weather_init_lightning_light()
{
    if (!lightning_falling)
        return;
    glLightfv(GL_LIGHT7, GL_AMBIENT, lightning_ambient_color);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, lightning_color);
    set_global_light_position(lightning_position);
}

void weather_render_lightning()
{
    if (!lightning_falling || lightnings_defs_count <= 0)
        return;
    const lightning_def &def = lightnings_defs[lightning_type % lightnings_defs_count];
    const float height = def.y2 - def.y1;
    // Half the bolt's width, scaled so that the texture keeps its proportions. With the sky end at
    // 100 and a texture area 0.25 wide and 1 high, w is 12.5, a bolt 25 wide.
    const float w = height != 0.0f ? (def.x2 - def.x1) * (lightning_sky_position[2] * 0.5f) / height : 0.0f;
    // Turns the width by the camera's rotation, in radians, so that the flat quad faces the
    // viewer.
    const double theta = -rz * 0.017453292519943295;
    const float dx = w * static_cast<float>(std::cos(theta)), dy = w * static_cast<float>(std::sin(theta));
    const float lx = lightning_position[0], ly = lightning_position[1];
    const float sx = lightning_sky_position[0], sy = lightning_sky_position[1], sz = lightning_sky_position[2];
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    bind_texture(def.texture);
    glColor4fv(lightning_color);
    glBegin(GL_QUADS);
    glTexCoord2f(def.x1, def.y1);
    glVertex3f(lx - dx, ly - dy, 0.0f);
    glTexCoord2f(def.x2, def.y1);
    glVertex3f(lx + dx, ly + dy, 0.0f);
    glTexCoord2f(def.x2, def.y2);
    glVertex3f(sx + dx, sy + dy, sz);
    glTexCoord2f(def.x1, def.y2);
    glVertex3f(sx - dx, sy - dy, sz);
    glEnd();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPopAttrib();
}

float weather_get_lightning_intensity(float x, float y)
{
    if (!lightning_falling)
        return 0.0f;
    const float dx = x - lightning_position[0], dy = y - lightning_position[1];
    const float d2 = dx * dx + dy * dy;
    // Falls with the squared distance, from 1 at the strike to 0 at 20 units; at 10 units it is
    // 0.75.
    return d2 <= 400.0f ? 1.0f - 0.0025f * d2 : 0.0f;
}

void weather_sound_control()
{
    // The unsigned difference stays right when the millisecond clock wraps round.
    if (sound_control.ran && cur_time - sound_control.last_run < sound_control_interval_ms)
        return;
    sound_control.ran = true;
    sound_control.last_run = cur_time;
    // Runs before set_sound_rain, which is handed the rain_sound that this call may have started
    // or cleared.
    control_rain_sound();
    set_sound_rain(weather_ratios[WEATHER_RAIN], rain_sound);
    play_due_thunders();
}
