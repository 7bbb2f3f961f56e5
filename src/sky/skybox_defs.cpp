/*
 * Fills the per-minute sky colour gradients and the map's sky switches from an XML tree, and
 * samples the gradients at the current game time. A load runs in a fixed order: reset, walk the
 * tree, then fill the minutes between the keys found. The walk recurses from the root through
 * properties, gradient elements and the matching map section and writes straight into the globals,
 * so a later element overrides an earlier one at the same minute. Sampling does not test for
 * undefined minutes, so it relies on the filling having run first.
 */
#include "sky/skybox_defs.h"

#include <libxml/parser.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlhelper.h"
#include "render/lights.h"
#include "sky/skybox.h"

skybox_gradient_set skybox_gradients;
int skybox_no_clouds = 1;
int skybox_no_sun = 1;
int skybox_no_moons = 1;
int skybox_no_stars = 1;
texture_handle skybox_clouds_tex = TEXTURE_HANDLE_NONE;
texture_handle skybox_clouds_detail_tex = TEXTURE_HANDLE_NONE;

namespace {

constexpr const char *defs_file = "skybox/skybox_defs.xml";

// Ties an XML element name to a member of the gradient set, so that one table drives lookup, reset
// and building.
struct key_entry {
    const char *name;
    skybox_gradient skybox_gradient_set::*gradient;
};

// A gradient left out of this table would be neither reset, nor read, nor built. Names are
// compared whole, so "clouds" does not catch "clouds_detail" and the order does not matter for
// lookup.
constexpr key_entry keys[] = {
    {"clouds", &skybox_gradient_set::clouds},
    {"clouds_detail", &skybox_gradient_set::clouds_detail},
    {"clouds_sunny", &skybox_gradient_set::clouds_sunny},
    {"clouds_detail_sunny", &skybox_gradient_set::clouds_detail_sunny},
    {"clouds_rainy", &skybox_gradient_set::clouds_rainy},
    {"clouds_detail_rainy", &skybox_gradient_set::clouds_detail_rainy},
    {"sky1", &skybox_gradient_set::sky1},
    {"sky2", &skybox_gradient_set::sky2},
    {"sky3", &skybox_gradient_set::sky3},
    {"sky4", &skybox_gradient_set::sky4},
    {"sky5", &skybox_gradient_set::sky5},
    {"sky1_sunny", &skybox_gradient_set::sky1_sunny},
    {"sky2_sunny", &skybox_gradient_set::sky2_sunny},
    {"sky3_sunny", &skybox_gradient_set::sky3_sunny},
    {"sky4_sunny", &skybox_gradient_set::sky4_sunny},
    {"sky5_sunny", &skybox_gradient_set::sky5_sunny},
    {"sun", &skybox_gradient_set::sun},
    {"fog", &skybox_gradient_set::fog},
    {"fog_sunny", &skybox_gradient_set::fog_sunny},
    {"fog_rainy", &skybox_gradient_set::fog_rainy},
    {"light_ambient", &skybox_gradient_set::light_ambient},
    {"light_diffuse", &skybox_gradient_set::light_diffuse},
    {"light_ambient_rainy", &skybox_gradient_set::light_ambient_rainy},
    {"light_diffuse_rainy", &skybox_gradient_set::light_diffuse_rainy},
};

struct defs_state {
    // The map's file name without its directories. It outlives a load, so a later call with a null
    // name reads the definitions for the same map again.
    char last_map_name[256];
};
defs_state defs = {};

bool named(const xmlNode *node, const char *name)
{
    return strcasecmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

const char *name_of(const xmlNode *node)
{
    return reinterpret_cast<const char *>(node->name);
}

// The words match in any case. Other text, such as "on", counts as no.
bool is_yes(const char *value)
{
    return strcasecmp(value, "yes") == 0 || strcasecmp(value, "true") == 0 || std::strcmp(value, "1") == 0;
}

// Values above 1 are written in 0-255 units.
float colour_channel(const char *value)
{
    // Text that is not a number gives 0. For example 128 becomes about 0.502, while 0.5 and
    // exactly 1 stay as they are, so a 1 means full strength and not 1/255.
    const float v = static_cast<float>(std::atof(value));
    return v > 1.0f ? v / 255.0f : v;
}

// The alpha of -1 is the mark of an undefined minute that the gradient builder searches for; black
// alone would look like a real key.
void reset_gradient(skybox_gradient &gradient)
{
    for (auto &entry : gradient) {
        entry[0] = entry[1] = entry[2] = 0.0f;
        entry[3] = -1.0f;
    }
}

texture_handle world_texture(const char *file_name)
{
    return load_texture_cached(file_name, TEXTURE_KIND_WORLD);
}

// The flag is stored inverted: show="yes" writes 0 to hidden. A null tex or detail means this kind
// takes no such attribute, so "texture" on the sun is logged as unknown. An unknown attribute
// makes the result false, but the remaining ones are still applied.
bool parse_show(const xmlNode *node, const char *kind, int *hidden, texture_handle *tex, texture_handle *detail)
{
    bool ok = true;
    for (const xmlAttr *a = node->properties; a != nullptr; a = a->next) {
        const char *name = reinterpret_cast<const char *>(a->name);
        if (strcasecmp(name, "show") == 0)
            *hidden = is_yes(quenvar_dovri::attribute_text(a)) ? 0 : 1;
        else if (tex != nullptr && strcasecmp(name, "texture") == 0)
            *tex = world_texture(quenvar_dovri::attribute_text(a));
        else if (detail != nullptr && strcasecmp(name, "texture_detail") == 0)
            *detail = world_texture(quenvar_dovri::attribute_text(a));
        else {
            log_error(__FILE__, __LINE__, "unknown attribute for %s: %s", kind, name);
            ok = false;
        }
    }
    return ok;
}

// A minute from 0 to 359 stops the clock there: "120" gives minute 120, second 0. A number outside
// that range, such as -1, releases the clock and puts the real time back. An element without text
// reads as 0 and so freezes at minute 0.
void parse_freeze_time(const xmlNode *node)
{
    const xmlNode *text = node->children;
    const char *value = text != nullptr && text->content != nullptr ? reinterpret_cast<const char *>(text->content) : "";
    const int minute = std::atoi(value);
    if (minute >= 0 && minute < SKYBOX_MINUTES) {
        game_minute = minute;
        game_second = 0;
        freeze_time = 1;
    } else {
        freeze_time = 0;
        game_minute = real_game_minute;
        game_second = real_game_second;
    }
}

// Also undoes a freeze left by the previous map, by copying the real clock back into the game
// clock.
void reset_properties()
{
    skybox_no_clouds = skybox_no_sun = skybox_no_moons = skybox_no_stars = 1;
    skybox_clouds_tex = skybox_clouds_detail_tex = TEXTURE_HANDLE_NONE;
    freeze_time = 0;
    game_minute = real_game_minute;
    game_second = real_game_second;
}

// A gradient without a single key is logged and left undefined; the others are still built.
void build_all_gradients()
{
    for (const key_entry &key : keys)
        if (!skybox_build_gradients(skybox_gradients.*key.gradient))
            log_error(__FILE__, __LINE__, "no color key defined for '%s' element!", key.name);
}

} // namespace

skybox_gradient *skybox_gradient_of_key(const char *name)
{
    for (const key_entry &key : keys)
        if (strcasecmp(name, key.name) == 0)
            return &(skybox_gradients.*key.gradient);
    return nullptr;
}

// Stores one key of a gradient. Channels that are not given keep the default of opaque black, but
// t is required. An unknown attribute makes the result 0 although the colour is still stored.
int skybox_parse_color_properties(const xmlNode *node, skybox_gradient &gradient)
{
    int t = -1;
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool ok = true;
    for (const xmlAttr *a = node->properties; a != nullptr; a = a->next) {
        const char *name = reinterpret_cast<const char *>(a->name);
        const char *value = quenvar_dovri::attribute_text(a);
        static constexpr const char *channels = "rgba";
        // The position in "rgba" is the channel index, so "B" is lowered to "b" and writes
        // colour[2]. The length test keeps a longer name such as "red" from matching by its first
        // letter.
        const char *channel = std::strlen(name) == 1 ? std::strchr(channels, std::tolower(name[0])) : nullptr;
        if (strcasecmp(name, "t") == 0)
            t = std::atoi(value);
        else if (channel != nullptr && *channel != '\0')
            colour[channel - channels] = colour_channel(value);
        else {
            log_error(__FILE__, __LINE__, "unknown attribute for color: %s", name);
            ok = false;
        }
    }
    // A missing t is still -1 here. This range check must come before the copy, since t indexes
    // the gradient directly; 360 is already one too many.
    if (t < 0 || t >= SKYBOX_MINUTES) {
        log_error(__FILE__, __LINE__, "the time attribute of the color doesn't exist or is wrong!");
        return 0;
    }
    std::copy(colour, colour + 4, gradient[t]);
    return ok ? 1 : 0;
}

// Without a reset, the colours are merged into the keys already present, so a map section can
// change a few minutes of a gradient; with one it replaces them all. An element without children
// counts as a failure.
int skybox_parse_colors(const xmlNode *node, skybox_gradient &gradient)
{
    if (node == nullptr || node->children == nullptr)
        return 0;
    bool ok = true;
    bool reset = false;
    for (const xmlAttr *a = node->properties; a != nullptr; a = a->next) {
        const char *name = reinterpret_cast<const char *>(a->name);
        if (strcasecmp(name, "reset") == 0 || strcasecmp(name, "overwrite") == 0)
            reset = is_yes(quenvar_dovri::attribute_text(a));
        else {
            log_error(__FILE__, __LINE__, "unknown attribute for element: %s", name);
            ok = false;
        }
    }
    // Done after the attributes are read and before the children, otherwise it would wipe the keys
    // this element brings.
    if (reset)
        reset_gradient(gradient);
    // The walk stands to the left of the && so that the colours are read even after a bad
    // attribute.
    ok = quenvar_dovri::for_each_element(node->children, [&](const xmlNode *child) {
        if (named(child, "color"))
            return skybox_parse_color_properties(child, gradient) != 0;
        log_error(__FILE__, __LINE__, "unknown node for element: %s", name_of(child));
        return false;
    }) && ok;
    return ok ? 1 : 0;
}

// Each child writes through pointers to its own globals; clouds is the one kind that passes
// texture targets.
int skybox_parse_properties(const xmlNode *node)
{
    if (node == nullptr)
        return 0;
    const bool ok = quenvar_dovri::for_each_element(node->children, [](const xmlNode *child) {
        if (named(child, "clouds"))
            return parse_show(child, "clouds", &skybox_no_clouds, &skybox_clouds_tex, &skybox_clouds_detail_tex);
        if (named(child, "sun"))
            return parse_show(child, "sun", &skybox_no_sun, nullptr, nullptr);
        if (named(child, "moons"))
            return parse_show(child, "moons", &skybox_no_moons, nullptr, nullptr);
        if (named(child, "stars"))
            return parse_show(child, "stars", &skybox_no_stars, nullptr, nullptr);
        if (named(child, "freeze_time")) {
            parse_freeze_time(child);
            return true;
        }
        log_error(__FILE__, __LINE__, "unknown node for properties: %s", name_of(child));
        return false;
    });
    return ok ? 1 : 0;
}

// Handles the root and, by recursion, a map section, so both accept the same elements. A map
// section for another map is skipped and counts as success.
int skybox_parse_defs(const xmlNode *node, const char *map_name)
{
    if (node == nullptr)
        return 0;
    const char *wanted = map_name != nullptr ? map_name : "";
    const bool ok = quenvar_dovri::for_each_element(node->children, [wanted](const xmlNode *child) {
        if (named(child, "properties"))
            return skybox_parse_properties(child) != 0;
        if (skybox_gradient *gradient = skybox_gradient_of_key(name_of(child)))
            return skybox_parse_colors(child, *gradient) != 0;
        if (named(child, "map")) {
            const xmlChar *raw = xmlGetProp(child, reinterpret_cast<const xmlChar *>("name"));
            // xmlGetProp returns an allocated copy, so the comparison is finished before the copy
            // is freed. A map without a name attribute compares as an empty name.
            const bool same = strcasecmp(raw != nullptr ? reinterpret_cast<const char *>(raw) : "", wanted) == 0;
            xmlFree(const_cast<xmlChar *>(raw));
            return same ? skybox_parse_defs(child, "") != 0 : true;
        }
        log_error(__FILE__, __LINE__, "unknown element for skybox: %s", name_of(child));
        return false;
    });
    return ok ? 1 : 0;
}

int skybox_read_defs(const char *path, const char *map_name)
{
    // Entities are replaced by their text, and the parser may not fetch anything over the network.
    xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NOENT | XML_PARSE_NONET);
    if (doc == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to read skybox definition file %s", path);
        return 0;
    }
    int ok = 0;
    const xmlNode *root = xmlDocGetRootElement(doc);
    if (root == nullptr)
        log_error(__FILE__, __LINE__, "Unable to parse skybox definition file %s", path);
    else if (!named(root, "skybox"))
        log_error(__FILE__, __LINE__, "Unknown key \"%s\" (\"skybox\" expected).", name_of(root));
    else
        ok = skybox_parse_defs(root, map_name);
    // The root errors come through here as well, so the document is freed on each path. Names
    // taken from its nodes are not valid after this.
    xmlFreeDoc(doc);
    return ok;
}

// Fills the undefined minutes by linear blending between neighbouring keys, going round midnight.
// With keys at 350 and 10 the gap is (10 - 350 + 360) % 360 = 20, and minute 0 lies 10 steps in,
// so it gets half of each. Returns 0 and changes nothing when there is no key.
int skybox_build_gradients(skybox_gradient &gradient)
{
    int first = 0;
    while (first < SKYBOX_MINUTES && gradient[first][3] < 0.0f)
        ++first;
    if (first == SKYBOX_MINUTES)
        return 0;
    int k = first;
    do {
        int j = (k + 1) % SKYBOX_MINUTES;
        // This search ends because minute k itself is defined. With a single key it comes back to
        // k, the gap is 0, and that colour is copied to the whole day.
        while (gradient[j][3] < 0.0f)
            j = (j + 1) % SKYBOX_MINUTES;
        const int gap = (j - k + SKYBOX_MINUTES) % SKYBOX_MINUTES;
        if (gap == 0) {
            for (int n = 0; n < SKYBOX_MINUTES; ++n)
                if (n != k)
                    std::copy(gradient[k], gradient[k] + 4, gradient[n]);
        } else {
            for (int n = (k + 1) % SKYBOX_MINUTES; n != j; n = (n + 1) % SKYBOX_MINUTES) {
                const float f = static_cast<float>((n - k + SKYBOX_MINUTES) % SKYBOX_MINUTES) / static_cast<float>(gap);
                for (int c = 0; c < 4; ++c)
                    gradient[n][c] = gradient[k][c] * (1.0f - f) + gradient[j][c] * f;
            }
        }
        k = j;
    } while (k != first);
    return 1;
}

void skybox_get_current_color(float out[4], const skybox_gradient &gradient)
{
    // The second modulo brings negative minutes into range: -1 becomes 359. Minute 359 then blends
    // towards minute 0.
    const int m = ((game_minute % SKYBOX_MINUTES) + SKYBOX_MINUTES) % SKYBOX_MINUTES;
    const float s = static_cast<float>(std::clamp(game_second, 0, 59)) / 60.0f;
    const float *a = gradient[m];
    const float *b = gradient[(m + 1) % SKYBOX_MINUTES];
    for (int c = 0; c < 4; ++c)
        out[c] = a[c] * (1.0f - s) + b[c] * s;
}

// A ratio of 0 leaves the current colour and 1 gives the rainy fog colour. Alpha is blended too.
void skybox_blend_current_colors(float out[4], const skybox_gradient &gradient, float ratio)
{
    float rainy[4];
    skybox_get_current_color(out, gradient);
    skybox_get_current_color(rainy, skybox_gradients.fog_rainy);
    for (int c = 0; c < 4; ++c)
        out[c] = out[c] * (1.0f - ratio) + rainy[c] * ratio;
}

void skybox_init_defs(const char *map_file_name)
{
    for (const key_entry &key : keys)
        reset_gradient(skybox_gradients.*key.gradient);
    reset_properties();
    if (map_file_name != nullptr) {
        // Only the part after the last slash is kept, so "maps/a.elm" is compared as "a.elm" with
        // the name attributes of the map sections.
        const char *slash = std::strrchr(map_file_name, '/');
        safe_strncpy(defs.last_map_name, slash != nullptr ? slash + 1 : map_file_name, sizeof defs.last_map_name);
    }
    // A failed read is logged but does not stop the load; the keys that were read are still built.
    if (!skybox_read_defs(defs_file, defs.last_map_name))
        log_error(__FILE__, __LINE__, "Error while loading the skybox definitions.");
    // Must follow the whole walk: filled minutes have a valid alpha and could no longer be told
    // from keys, and a map section may still have added some.
    build_all_gradients();
    if (skybox_get_type() == SKY_CLOUDY)
        skybox_update_positions();
    skybox_update_colors();
}
