/*
 * Mixes weather from circular areas around the camera and keeps a cloud of falling drops there.
 * weather_init resets the tables and reads the effect and lightning definitions from XML, which
 * must happen before an update can produce drops. weather_update then runs one chain: wind, area
 * fades, the share of each weather kind at the camera, the density and colour derived from those
 * shares, and finally the drops. weather_render draws the drops that the last update left, as
 * lines or as quads facing the viewer. The shares in weather_ratios link the halves: entry 0 is
 * clear weather, and weather_compute_ratios makes all entries add up to one.
 */
#include "sky/weather.h"
#include "world/map.h"
#include "world/map_view.h"

#include <GL/gl.h>
#include <libxml/parser.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/loop_state.h"
#include "core/qdrand.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlhelper.h"
#include "render/camera.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "sky/particles.h"
#include "sky/skybox.h"

weather_area weather_areas[MAX_WEATHER_AREAS] = {};
weather_def weather_defs[MAX_WEATHER_TYPES] = {};
float weather_ratios[MAX_WEATHER_TYPES] = {1.0f};
// Only the first weather_drops_count[kind] entries of a row in weather_drops are live; what lies
// behind them is stale and gets overwritten by start_drop before it counts again.
int weather_drops_count[MAX_WEATHER_TYPES] = {};
weather_drop weather_drops[MAX_WEATHER_TYPES][MAX_WEATHER_DROPS] = {};
float current_weather_density = 0.0f;
float weather_color[4] = {};
int wind_direction = 0;
int wind_speed = 0;
int weather_map_kind = -1;

// Option variables; registration sets them to their defaults again.
int use_fog = 1;
int show_weather = 1;

namespace {

constexpr int random_table_size = 100000;
constexpr int wind_direction_srv = 0;   // no message sets the server's wind
constexpr int wind_speed_srv = 0;

// The table holds the random_table_size values of the shared sequence that follow its start, drawn as they
// are first read: most starts read few of them, if any.
struct weather_state {
    float random_table[random_table_size];
    int random_filled = 0;        // the table's values drawn so far
    unsigned random_state = 0;    // where the sequence of the next of them stands
    // Starts at -1 because next_random advances the index before it reads, so the first call reads
    // entry 0.
    int last_random_number = -1;
    uint32_t last_update = 0;
    // False until the first weather_update, which has no earlier time to measure from.
    bool updated_once = false;
};
weather_state weather = {};

// The sprite quads: two texture coordinates and three position floats per vertex.
struct sprite_vertex {
    float u, v, x, y, z;
};
// One scratch array shared by all sprite kinds: render_sprites rewrites the positions for each
// kind just before drawing it. Four vertices per drop at the largest drop count bound its size.
sprite_vertex weather_particles_coords[MAX_WEATHER_DROPS * 4];

// Walks the table in order and draws a value only when the index reaches it for the first time.
// After entry 99999 the index wraps to 0 and the same values are replayed without drawing new
// ones.
float next_random()
{
    weather.last_random_number = (weather.last_random_number + 1) % random_table_size;
    while (weather.random_filled <= weather.last_random_number)
        weather.random_table[weather.random_filled++] =
            static_cast<float>(qd_rand_next(weather.random_state)) / 32767.0f;
    return weather.random_table[weather.last_random_number];
}

// The sprites' texture coordinates, the same for every drop, set for the drops drawn so far.
int sprite_coords_set = 0;

// Extends the coordinates from where an earlier call stopped, so a smaller count costs nothing.
// The vertex index modulo 4 picks the corner: vertex 6 is corner 2, which gets (1, 1). The corner
// order must match the one in render_sprites.
void set_sprite_coords(int vertices)
{
    static constexpr float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (; sprite_coords_set < vertices; ++sprite_coords_set) {
        weather_particles_coords[sprite_coords_set].u = tex[sprite_coords_set % 4][0];
        weather_particles_coords[sprite_coords_set].v = tex[sprite_coords_set % 4][1];
    }
}

bool named(const xmlNode *node, const char *name)
{
    return strcasecmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// Looks at the first child only. An empty element yields an empty string rather than null, so
// std::atof gives 0 for it.
const char *text_of(const xmlNode *node)
{
    const xmlNode *text = node->children;
    return text != nullptr && text->content != nullptr ? reinterpret_cast<const char *>(text->content) : "";
}

// Attributes are on a scale of 0 to 255 and stored as 0 to 1, so r="51" becomes 0.2. Channels that
// are left out stay 0, and that includes alpha, which makes the drops invisible under the blending
// that weather_render sets.
bool parse_effect_color(const xmlNode *node, weather_def &def)
{
    bool ok = true;
    std::fill(def.color, def.color + 4, 0.0f);
    for (const xmlAttr *a = node->properties; a != nullptr; a = a->next) {
        static constexpr const char *channels = "rgba";
        const char *name = reinterpret_cast<const char *>(a->name);
        // The length test comes first because strchr also finds the terminating zero: an empty
        // name would otherwise match. The position in "rgba" is the index into the colour, so "b"
        // writes color[2].
        const char *channel = std::strlen(name) == 1 ? std::strchr(channels, std::tolower(name[0])) : nullptr;
        if (channel != nullptr && *channel != '\0')
            def.color[channel - channels] = static_cast<float>(std::atof(quenvar_dovri::attribute_text(a))) / 255.0f;
        else {
            log_error(__FILE__, __LINE__, "unknown attribute for weather effect color: %s", name);
            ok = false;
        }
    }
    return ok;
}

bool parse_effect(const xmlNode *node)
{
    bool ok = true;
    int id = -1;
    for (const xmlAttr *a = node->properties; a != nullptr; a = a->next) {
        const char *name = reinterpret_cast<const char *>(a->name);
        if (strcasecmp(name, "id") == 0) {
            char *end = nullptr;
            const char *value = quenvar_dovri::attribute_text(a);
            const long v = std::strtol(value, &end, 10);
            // The whole value must be a number: "3x" stops before its end and becomes -1, which
            // the range check below refuses.
            id = end != value && *end == '\0' ? static_cast<int>(v) : -1;
        } else {
            log_error(__FILE__, __LINE__, "unknown attribute for effect: %s", name);
            ok = false;
        }
    }
    // Id 0 is refused because entry 0 stands for clear weather. Its density and colour therefore
    // stay at the zeros weather_init gave it, and clear weather adds nothing to the mix.
    if (id < 1 || id >= MAX_WEATHER_TYPES) {
        log_error(__FILE__, __LINE__, "wrong or missing id for weather effect");
        return false;
    }
    weather_def &def = weather_defs[id];
    // An unknown attribute does not keep the children from being read; it only turns the result
    // false afterwards.
    return quenvar_dovri::for_each_element(node->children, [&def](const xmlNode *child) {
        if (named(child, "sprites")) {
            const char *v = text_of(child);
            def.sprites = strcasecmp(v, "yes") == 0 || strcasecmp(v, "true") == 0 || std::strcmp(v, "1") == 0;
        } else if (named(child, "density"))
            def.density = static_cast<float>(std::atof(text_of(child)));
        else if (named(child, "size"))
            def.size = static_cast<float>(std::atof(text_of(child)));
        else if (named(child, "speed"))
            def.speed = static_cast<float>(std::atof(text_of(child)));
        else if (named(child, "wind_effect"))
            def.wind_effect = static_cast<float>(std::atof(text_of(child)));
        else if (named(child, "color"))
            return parse_effect_color(child, def);
        else if (named(child, "texture"))
            def.texture = load_texture_cached(text_of(child), TEXTURE_KIND_WORLD);
        else {
            log_error(__FILE__, __LINE__, "unknown node for weather effect: %s", reinterpret_cast<const char *>(child->name));
            return false;
        }
        return true;
    }) && ok;
}

// Definitions beyond MAX_LIGHTNING_DEFS are skipped without counting as an error. One with an
// unknown attribute is still added, though the result is false.
bool parse_lightning(const xmlNode *node)
{
    if (lightnings_defs_count >= MAX_LIGHTNING_DEFS)
        return true;
    // Without corner attributes the strike uses the whole texture, from (0, 0) to (1, 1).
    lightning_def def = {TEXTURE_HANDLE_NONE, 0.0f, 0.0f, 1.0f, 1.0f};
    bool ok = true;
    for (const xmlAttr *a = node->properties; a != nullptr; a = a->next) {
        const char *name = reinterpret_cast<const char *>(a->name);
        const float v = static_cast<float>(std::atof(quenvar_dovri::attribute_text(a)));
        if (strcasecmp(name, "texture") == 0)
            def.texture = load_texture_cached(quenvar_dovri::attribute_text(a), TEXTURE_KIND_WORLD);
        else if (strcasecmp(name, "x1") == 0)
            def.x1 = v;
        else if (strcasecmp(name, "y1") == 0)
            def.y1 = v;
        else if (strcasecmp(name, "x2") == 0)
            def.x2 = v;
        else if (strcasecmp(name, "y2") == 0)
            def.y2 = v;
        else {
            log_error(__FILE__, __LINE__, "unknown attribute for lightning: %s", name);
            ok = false;
        }
    }
    lightnings_defs[lightnings_defs_count++] = def;
    return ok;
}

// Picks a random target and moves direction and speed by at most one step towards it, so the wind
// drifts instead of jumping. For r1 = 0.75 the target direction is 60 * 0.75 - 30 = 15 degrees.
// The speed target is built from a tenth of the current speed either way around wind_speed_srv: at
// speed 100, r2 = 1 gives 20 - 10 = 10, and the speed goes to 99.
void update_wind()
{
    const float r1 = next_random(), r2 = next_random();
    const int target_direction = wind_direction_srv + static_cast<int>(60.0f * r1 - 30.0f);
    const int target_speed = std::clamp(
        wind_speed_srv + static_cast<int>(0.2f * static_cast<float>(wind_speed) * r2 - 0.1f * static_cast<float>(wind_speed)),
        0, 1000);
    wind_direction += target_direction > wind_direction ? 1 : (target_direction < wind_direction ? -1 : 0);
    wind_direction %= 360;
    wind_speed += target_speed > wind_speed ? 1 : (target_speed < wind_speed ? -1 : 0);
}

void fade_areas(uint32_t dt)
{
    for (weather_area &area : weather_areas) {
        if (area.kind == 0 || area.fade_left <= 0)
            continue;
        // The cast cannot turn a negative number into a huge one, since areas with no fade left
        // were skipped above.
        if (dt < static_cast<uint32_t>(area.fade_left)) {
            area.intensity += static_cast<float>(dt) * area.intensity_step;
            area.fade_left -= static_cast<int>(dt);
        } else {
            // The last step covers only the time that was left, not all of dt. With 5 ms left and
            // a dt of 16, five steps are added, so the intensity lands on its target instead of
            // passing it.
            area.intensity += static_cast<float>(area.fade_left) * area.intensity_step;
            area.fade_left = 0;
        }
        // An area that has faded out is freed here. The small threshold catches sums that rounding
        // leaves slightly above zero.
        if (area.intensity_step < 0.0f && area.intensity <= 0.001f) {
            area.kind = 0;
            area.intensity = 0.0f;
        } else if (area.intensity_step > 0.0f)
            area.intensity = std::min(area.intensity, 1.0f);
    }
}

// Places a drop at random in a box 16 units wide around the centre, starting 2 units above z0 and
// 10 units high. It consumes three random numbers and leaves the tail to the caller.
void start_drop(weather_drop &drop, float x0, float y0, float z0)
{
    drop.pos[0] = x0 - 8.0f + 16.0f * next_random();
    drop.pos[1] = y0 - 8.0f + 16.0f * next_random();
    drop.pos[2] = z0 + 2.0f + 10.0f * next_random();
}

// Carries a drop that left the 16-unit box to the opposite side, so the cloud follows the camera
// without new drops. With centre 100, 91 becomes 107. It shifts by one box width per call: a drop
// at 50 needs three updates (66, 82, 98) to be back inside.
float wrap(float v, float centre)
{
    if (v < centre - 8.0f)
        return v + 16.0f;
    if (v > centre + 8.0f)
        return v - 16.0f;
    return v;
}

// The light that falls on the drops: the day's light, brightened by a falling strike.
void drop_light(float out[3])
{
    float ambient[4], diffuse[4];
    skybox_get_current_color(ambient, skybox_gradients.light_ambient);
    skybox_get_current_color(diffuse, skybox_gradients.light_diffuse);
    for (int i = 0; i < 3; ++i) {
        // The constant keeps drops visible at night: black ambient and diffuse light still give
        // 0.6. Ambient 0.3 with diffuse 0.5 gives exactly 1.
        out[i] = (ambient[i] + diffuse[i] + 1.2f) * 0.5f;
        if (lightning_falling)
            out[i] += lightning_color[i] * 0.5f;
        out[i] = std::min(out[i], 1.0f);
    }
}

// Light scales only the three colour channels; the alpha of the definition goes through unchanged.
void drop_colour(int kind, const float light[3])
{
    const float *c = weather_defs[kind].color;
    glColor4f(c[0] * light[0], c[1] * light[1], c[2] * light[2], c[3]);
}

void render_lines(const float light[3])
{
    glEnableClientState(GL_VERTEX_ARRAY);
    for (int kind = 1; kind < MAX_WEATHER_TYPES; ++kind) {
        const int count = weather_drops_count[kind];
        if (count <= 0 || weather_defs[kind].sprites)
            continue;
        // GL rejects a line width of zero or less, so a definition without a size is drawn one
        // unit wide.
        glLineWidth(std::max(weather_defs[kind].size, 1.0f));
        drop_colour(kind, light);
        // Each drop is two vertices, so a count of vertices draws the first half of the drops.
        glVertexPointer(3, GL_FLOAT, 0, weather_drops[kind]);
        // The batch size must stay even: pos and tail are neighbouring vertices of one line, and
        // an odd batch would pair the tail of one drop with the position of the next.
        for (int first = 0; first < count; first += 1000)
            glDrawArrays(GL_LINES, first, std::min(1000, count - first));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1.0f);
}

// Builds quads that face the viewer. The first two rows of the model-view rotation are the
// screen's right and up directions in world space; scaled by the sprite's half-size they span each
// quad. The texture and alpha test switched on here are undone by glPopAttrib in weather_render,
// but client arrays are not part of those attributes and must be disabled here.
void render_sprites(const float light[3])
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(sprite_vertex), &weather_particles_coords[0].u);
    glVertexPointer(3, GL_FLOAT, sizeof(sprite_vertex), &weather_particles_coords[0].x);
    // Rain is never drawn as sprites.
    for (int kind = 2; kind < MAX_WEATHER_TYPES; ++kind) {
        const int count = weather_drops_count[kind];
        if (count <= 0 || !weather_defs[kind].sprites)
            continue;
        const float s = weather_defs[kind].size;
        const float right[3] = {m[0] * s, m[4] * s, m[8] * s}, up[3] = {m[1] * s, m[5] * s, m[9] * s};
        set_sprite_coords(count * 4);
        static constexpr float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int d = 0; d < count; ++d)
            for (int c = 0; c < 4; ++c) {
                sprite_vertex &v = weather_particles_coords[d * 4 + c];
                const float *p = weather_drops[kind][d].pos;
                v.x = p[0] + corner[c][0] * right[0] + corner[c][1] * up[0];
                v.y = p[1] + corner[c][0] * right[1] + corner[c][1] * up[1];
                v.z = p[2] + corner[c][0] * right[2] + corner[c][1] * up[2];
            }
        drop_colour(kind, light);
        bind_texture(weather_defs[kind].texture);
        // As many vertices as drops: a quarter of the drops make quads.
        glDrawArrays(GL_QUADS, 0, count - count % 4);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

// Adds to what is already there: an effect overwrites only the fields it names, and lightnings are
// appended. The reset is done by weather_init.
int weather_parse_defs(const xmlNode *node)
{
    if (node == nullptr)
        return 0;
    const bool ok = quenvar_dovri::for_each_element(node->children, [](const xmlNode *child) {
        if (named(child, "effect"))
            return parse_effect(child);
        if (named(child, "lightning"))
            return parse_lightning(child);
        log_error(__FILE__, __LINE__, "unknown element for weather: %s", reinterpret_cast<const char *>(child->name));
        return false;
    });
    return ok ? 1 : 0;
}

int weather_read_defs(const char *path)
{
    // NOENT replaces entities by their text, so the parsers see plain content; NONET keeps libxml
    // from fetching anything over the network.
    xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NOENT | XML_PARSE_NONET);
    if (doc == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to read weather definition file %s", path);
        return 0;
    }
    int ok = 0;
    const xmlNode *root = xmlDocGetRootElement(doc);
    if (root == nullptr)
        log_error(__FILE__, __LINE__, "Unable to parse weather definition file %s", path);
    else if (!named(root, "weather"))
        log_error(__FILE__, __LINE__, "Unknown key \"%s\" (\"weather\" expected).", reinterpret_cast<const char *>(root->name));
    else
        ok = weather_parse_defs(root);
    xmlFreeDoc(doc);
    return ok;
}

// The tables are reset before the file is read, so a missing or faulty file leaves clear weather
// plus whatever was parsed up to then.
int weather_init()
{
    for (weather_def &def : weather_defs)
        def = {0, 0.0f, {}, 0.0f, 0.0f, 0.0f, TEXTURE_HANDLE_NONE};
    std::fill(weather_ratios, weather_ratios + MAX_WEATHER_TYPES, 0.0f);
    weather_ratios[0] = 1.0f;
    std::fill(weather_drops_count, weather_drops_count + MAX_WEATHER_TYPES, 0);
    for (weather_area &area : weather_areas)
        area = {};
    lightnings_defs_count = 0;
    weather.last_random_number = -1;
    weather.random_filled = 0;
    // The new sequence start goes together with random_filled = 0 above; otherwise next_random
    // would go on serving values of the previous sequence.
    weather.random_state = qd_rand_take(random_table_size);
    return weather_read_defs("./weather.xml");
}

// The kind is taken when loading starts and the weather is cleared when the switch is done, so
// areas of the old map do not carry over.
void init_map_weather()
{
    map_loading_starts.subscribe([](void *) {
        weather_map_kind = cur_map >= 0 ? continent_maps[static_cast<size_t>(cur_map)].weather : 0;
    });
    map_switch_done.subscribe([](void *) { weather_clear(); });
}

void weather_clear()
{
    lightning_falling = 0;
    thunders_count = 0;
    std::fill(weather_ratios, weather_ratios + MAX_WEATHER_TYPES, 0.0f);
    weather_ratios[0] = 1.0f;
    std::fill(weather_drops_count, weather_drops_count + MAX_WEATHER_TYPES, 0);
    // Marking the areas free is enough, because weather_set_area zeroes the intensity of a free
    // area before using it.
    for (weather_area &area : weather_areas)
        area.kind = 0;
    // A screen drawn before the next update (the character creation's sky) would still be dimmed by the old
    // map's rain.
    current_weather_density = weather_get_density_from_ratios(weather_ratios);
    weather_get_color_from_ratios(weather_color, weather_ratios);
}

// Starts a linear fade from the area's present intensity, so a running area changes smoothly. A
// target of 0 makes fade_areas free the area at the end; type 0 frees it at once.
void weather_set_area(int area, float x, float y, float radius, int type, float intensity, int seconds)
{
    if (area < 0 || area >= MAX_WEATHER_AREAS)
        return;
    weather_area &a = weather_areas[area];
    if (a.kind == 0)
        a.intensity = 0.0f;
    // The extra millisecond keeps the division below from being by zero when seconds is 0. From 0
    // to 0.8 in 10 seconds gives 10001 ms and a step of about 0.00008.
    const int duration = std::max(seconds, 0) * 1000 + 1;
    a.intensity_step = (intensity - a.intensity) / static_cast<float>(duration);
    a.fade_left = duration;
    a.x = x;
    a.y = y;
    a.radius = radius;
    a.kind = type;
}

// An area's weight falls from its full intensity at the centre to 0 at the rim, with the square of
// the distance. Intensity 0.8 and radius 100 seen from 50 units away give 0.8 * (1 - 0.25) = 0.6,
// leaving 0.4 for clear weather. A radius of 0 covers no point, so r2 is not a zero divisor.
void weather_compute_ratios(float ratios[MAX_WEATHER_TYPES], float x, float y)
{
    std::fill(ratios, ratios + MAX_WEATHER_TYPES, 0.0f);
    for (const weather_area &a : weather_areas) {
        if (a.kind <= 0 || a.kind >= MAX_WEATHER_TYPES)
            continue;
        const double dx = static_cast<double>(x) - a.x, dy = static_cast<double>(y) - a.y;
        const double d2 = dx * dx + dy * dy, r2 = static_cast<double>(a.radius) * a.radius;
        if (d2 < r2)
            ratios[a.kind] = static_cast<float>(ratios[a.kind] + a.intensity * (1.0 - d2 / r2));
    }
    float sum = 0.0f;
    for (int k = 1; k < MAX_WEATHER_TYPES; ++k)
        sum += ratios[k];
    // Below one, clear weather takes the rest. From one upwards the kinds are scaled down instead:
    // 0.9 and 0.6 become 0.6 and 0.4. The sum is at least 1 there, so the division is sound.
    if (sum < 1.0f)
        ratios[0] = 1.0f - sum;
    else {
        ratios[0] = 0.0f;
        for (int k = 1; k < MAX_WEATHER_TYPES; ++k)
            ratios[k] /= sum;
    }
}

float weather_get_density_from_ratios(const float ratios[MAX_WEATHER_TYPES])
{
    float density = 0.0f;
    for (int k = 0; k < MAX_WEATHER_TYPES; ++k)
        density += ratios[k] * weather_defs[k].density;
    return density;
}

void weather_get_color_from_ratios(float colour[4], const float ratios[MAX_WEATHER_TYPES])
{
    std::fill(colour, colour + 4, 0.0f);
    for (int k = 0; k < MAX_WEATHER_TYPES; ++k)
        for (int c = 0; c < 4; ++c)
            colour[c] += ratios[k] * weather_defs[k].color[c];
}

void update_weather_type(int kind, float x0, float y0, float z0, uint32_t dt)
{
    if (kind < 1 || kind >= MAX_WEATHER_TYPES)
        return;
    const weather_def &def = weather_defs[kind];
    // The wanted number of drops: a share of 0.5, density 1 and a particles_percentage of 100 give
    // 5000. The cap is the length of a row in weather_drops.
    const int n = std::min(static_cast<int>(weather_ratios[kind] * def.density * static_cast<float>(particles_percentage) * 100.0f),
                           MAX_WEATHER_DROPS);
    int &count = weather_drops_count[kind];
    // Surplus drops are cut from the end at once. From here until the last line count is the
    // number of old drops, which separates those to move from those to create.
    count = std::min(count, std::max(n, 0));
    if (n < 1)
        return;
    const double theta = wind_direction * 0.017453292519943295;
    const float w = static_cast<float>(wind_speed) * def.wind_effect;
    // The direction is in degrees from the +y axis towards +x, so 90 blows along +x. Falling is
    // the negative z component.
    const float base[3] = {w * static_cast<float>(std::sin(theta)), w * static_cast<float>(std::cos(theta)), -def.speed};
    const float seconds = static_cast<float>(dt) / 1000.0f;
    for (int i = 0; i < count; ++i) {
        weather_drop &drop = weather_drops[kind][i];
        float v[3];
        // Each axis gets its own random factor on every update, 0.9 to 1.1 for random values from
        // 1 down to 0, so drops do not move in lockstep.
        for (int c = 0; c < 3; ++c)
            v[c] = base[c] * (1.1f - 0.2f * next_random());
        // A drop more than one unit below z0 starts again at the top of the box.
        if (drop.pos[2] < z0 - 1.0f)
            start_drop(drop, x0, y0, z0);
        else {
            drop.pos[0] = wrap(drop.pos[0] + v[0] * seconds, x0);
            drop.pos[1] = wrap(drop.pos[1] + v[1] * seconds, y0);
            drop.pos[2] += v[2] * seconds;
        }
        // The tail lies where the drop was 0.02 seconds ago at this velocity, so faster drops make
        // longer lines: 10 units per second give 0.2 units.
        for (int c = 0; c < 3; ++c)
            drop.tail[c] = drop.pos[c] - 0.02f * v[c];
    }
    for (int i = count; i < n; ++i) {
        weather_drop &drop = weather_drops[kind][i];
        start_drop(drop, x0, y0, z0);
        for (int c = 0; c < 3; ++c)
            drop.tail[c] = drop.pos[c] - 0.02f * base[c];
    }
    count = n;
}

void weather_update()
{
    // The first update passes 0 milliseconds, so nothing fades or moves by the whole clock value.
    const uint32_t dt = weather.updated_once ? cur_time - weather.last_update : 0;
    update_wind();
    if (lightning_falling && cur_time > lightning_stop) {
        lightning_falling = 0;
        calc_shadow_matrix();
        if (skybox_update_delay > 0)
            skybox_update_colors();
    }
    fade_areas(dt);
    // The camera coordinates hold the negated world position, hence the signs here and for the
    // drops.
    weather_compute_ratios(weather_ratios, -camera_x, -camera_y);
    current_weather_density = weather_get_density_from_ratios(weather_ratios);
    weather_get_color_from_ratios(weather_color, weather_ratios);
    for (int kind = 1; kind < MAX_WEATHER_TYPES; ++kind)
        update_weather_type(kind, -camera_x, -camera_y, 0.0f, dt);
    weather.last_update = cur_time;
    weather.updated_once = true;
}

void weather_render()
{
    float light[3];
    drop_light(light);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    render_lines(light);
    render_sprites(light);
    glPopAttrib();
    // The pushed attributes do not include the texture binding, so the remembered texture is
    // invalidated and the next user has to bind its own.
    last_texture = -1;
}

// Leaves GL_FOG enabled for the drawing that follows and does not consult use_fog; both are up to
// the caller.
void weather_render_fog()
{
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogf(GL_FOG_DENSITY, skybox_fog_density);
    glFogfv(GL_FOG_COLOR, skybox_fog_color);
}

float weather_get_density()
{
    return current_weather_density;
}

float weather_get_intensity()
{
    return 1.0f - weather_ratios[0];
}

int weather_get_drops_count(int kind)
{
    return kind >= 0 && kind < MAX_WEATHER_TYPES ? weather_drops_count[kind] : 0;
}

// Both 0 (no entry) and -1 (no map loaded yet) fall back to rain.
int get_weather_type_for_map()
{
    return weather_map_kind > 0 ? weather_map_kind : WEATHER_RAIN;
}
