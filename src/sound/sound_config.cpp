/*
 * Reads the sound configuration and the warnings list into fixed tables and answers lookups on
 * them. load_sound_config_data hands the file's bytes to load_sound_config_from_memory, which
 * takes the sound list's lock, empties the old state and lets parse_sound_defs send each element
 * to its parser. Names become sound type indexes the moment they are read, so a sound has to be
 * defined ahead of the elements that name it. Parsers take a slot by raising the table's count,
 * and some lower it again when the entry proves unusable. An index of -1 stands for no sound.
 */
#include "sound/sound_config.h"

#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlvalues.h"
#include "options/translate.h"
#include "sound/sound.h"
#include "sound/sound_boundaries.h"
#include "sound/sound_objects.h"
#include "sound/sound_sources.h"
#include "sound/sound_streams.h"
#include "sound/sound_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <vector>

#include <libxml/parser.h>

int have_sound_config = 0;

// The position in this table is the sound type index that the other tables and the listed sounds
// store. Entries are valid below num_types, and they must not move while such an index is in use.
sound_type sound_type_data[MAX_SOUNDS];
int num_types = 0;
sound_file sound_files[MAX_SOUND_FILES];
int num_sound_files = 0;
map_sound_data sound_map_data[MAX_SOUND_MAPS];
int sound_num_maps = 0;
background_default sound_background_defaults[MAX_BACKGROUND_DEFAULTS];
int sound_num_background_defaults = 0;
effect_sound sound_effect_data[MAX_SOUND_EFFECTS];
int sound_num_effects = 0;
particle_sound sound_particle_data[MAX_SOUND_PARTICLES];
int sound_num_particles = 0;
item_sound sound_item_data[MAX_SOUND_ITEMS];
int sound_num_items = 0;
tile_sound sound_tile_data[MAX_SOUND_TILE_TYPES];
int sound_num_tile_types = 0;
// Indexed directly by spell effect number and, below, by server sound number. There is no count to
// limit a reader, so unused places have to hold -1.
int sound_spell_data[NUM_SPELL_SOUNDS];
int server_sound[NUM_SERVER_SOUNDS];
int crowd_default = -1;
int walking_default = -1;
sound_warning warnings_list[MAX_SOUND_WARNINGS];
int num_sound_warnings = 0;

namespace {

// The texts of values read here: 49 characters, sound names 39.
constexpr int VALUE_SIZE = 50;
constexpr int NAME_SIZE = MAX_SOUND_NAME_LENGTH;
// The largest configuration the reader takes; a real one is a few hundred kilobytes.
constexpr int64_t MAX_SOUND_CONFIG_SIZE = int64_t(16) << 20;
constexpr int MAX_WARNINGS_FILE_SIZE = 1 << 20;
// Longer lines are cut to this length by the loader, and the copy that add_to_sound_warnings_list
// takes has room for exactly this many characters and the terminator.
constexpr int WARNING_LINE_LENGTH = 127;

const char *const stage_names[NUM_STAGES] = {"Intro", "Main", "Outro"};

// The position is the server's sound number, so the order is fixed: 0 is Rain, 4 is Thunder1, 9 is
// FireBig. parse_server_sounds looks these names up among the configured sounds.
const char *const server_sound_names[NUM_SERVER_SOUNDS] = {"Rain",     "Teleport_in", "Teleport_out", "Teleporter",
                                                           "Thunder1", "Thunder2",    "Thunder3",     "Thunder4",
                                                           "Thunder5", "FireBig"};

// The position is added to SOUNDS_ENVIRO to give the category, so the order must follow the
// SOUNDS_ constants. "walking", for example, is at 3 and becomes SOUNDS_ENVIRO + 3.
const char *const category_names[] = {"environmental", "map", "actor", "walking", "crowd", "gamewin", "warnings", "client"};

bool named(const xmlNode *node, const char *name)
{
    return xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// The children of a sound, its variants and the root element have to match in case; most other
// elements go through named() and do not.
bool named_exactly(const xmlNode *node, const char *name)
{
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

const char *name_of(const xmlNode *node) { return reinterpret_cast<const char *>(node->name); }

// UTF-8 from the file as ISO-8859-1, cut to size - 1 characters.
void copy_converted(char *text, int size, const xmlChar *utf8)
{
    // Emptied first, so a missing value or a failed conversion leaves a valid empty text for the
    // callers, which do not check for failure.
    text[0] = '\0';
    if (utf8 == nullptr)
        return;
    char *converted = nullptr;
    // The pointer goes in null and comes back with a buffer that belongs to this function, which
    // is why it is released below on success and failure alike.
    if (my_xmlStrncopy(&converted, reinterpret_cast<const char *>(utf8), size - 1) >= 0 && converted != nullptr)
        safe_strncpy(text, converted, static_cast<size_t>(size));
    std::free(converted);
}

// The text of an element: its first child's.
void text_of(char *text, int size, const xmlNode *node)
{
    // An empty element has no child and gives an empty text, which later reads as 0 where a number
    // is expected. Text that follows a nested node is not picked up.
    copy_converted(text, size, node->children != nullptr ? node->children->content : nullptr);
}

// An attribute's text; false (text empty) when the element has no such attribute.
bool attribute_of(char *text, int size, const xmlNode *node, const char *name)
{
    // xmlGetProp returns a copy that the caller owns and has to give back with xmlFree, after the
    // conversion has read it and its presence has been noted.
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    copy_converted(text, size, value);
    const bool found = value != nullptr;
    xmlFree(value);
    return found;
}

int int_of(const char *text)
{
    // Text without leading digits gives 0 and anything after the digits is ignored, so "12abc" is
    // 12. The clamp matters where long is wider than int: 5000000000 becomes INT_MAX instead of
    // wrapping to some smaller number that a range check might accept.
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// As "%x" reads it; values beyond 32 bits count as the largest.
unsigned int hex_of(const char *text)
{
    // Without the limit "100000000", which is 2 to the power of 32, would be cut to 0 and pass as
    // valid flags. Held at UINT_MAX, it remains a large number for the callers' comparison with
    // ALL_HALF_HOURS.
    const unsigned long long value = std::strtoull(text, nullptr, 16);
    return static_cast<unsigned int>(std::min<unsigned long long>(value, UINT_MAX));
}

// Unreadable text gives 0, which the checks on gain and distance refuse because they ask for more
// than 0.
float float_of(const char *text) { return std::strtof(text, nullptr); }

// A decimal truncated to an int, kept inside the int range.
int truncated_of(const char *text)
{
    const double value = std::strtod(text, nullptr);
    // Written as negated comparisons so that NaN, for which each comparison is false, also lands
    // here and never reaches the cast, which would be undefined for it. Ordinary values lose their
    // fraction: "3.9" gives 3 and "-3.9" gives -3.
    if (!(value > double(INT_MIN)) || !(value < double(INT_MAX)))
        return std::isnan(value) || value < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}

// A sound type named by an element's text (at most 39 characters); -1 when none has that name.
int sound_named_by(const xmlNode *node, char *name)
{
    // The caller's buffer must hold NAME_SIZE bytes. It keeps the text that was read, so that the
    // caller can name an unknown sound in its log line.
    text_of(name, NAME_SIZE, node);
    return get_index_for_sound_type_name(name);
}

bool is_plain_file(const char *path)
{
    // The overload with an error code makes a missing or unreadable path answer false instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The entry of a file name (compared ignoring case), added when new; -1 when the table is full.
int init_sound_file(const char *name)
{
    // Variants that name the same file share one entry, and with it the one sample index kept
    // there.
    for (int i = 0; i < num_sound_files; ++i)
        if (strcasecmp(sound_files[i].file_path, name) == 0)
            return i;
    if (num_sound_files >= MAX_SOUND_FILES)
        return -1;
    sound_file &file = sound_files[num_sound_files];
    safe_strncpy(file.file_path, name, sizeof(file.file_path));
    // No sample belongs to the file yet; parsing records names and loads no audio.
    file.sample = -1;
    return num_sound_files++;
}

// 1 when the stage has a file afterwards (this one or one set before).
int load_sound_part(sound_variant *variant, int stage, const char *file)
{
    // The first file given for a stage stays. The answer is still 1, because the stage does have a
    // file, and a repeated main_sound must not disable the variant.
    if (variant->part[stage] >= 0) {
        log_error(__FILE__, __LINE__, "%s: %s stage file already set!", snd_config_error, stage_names[stage]);
        return 1;
    }
    // The check looks below the current directory, while the table keeps the name as the
    // configuration wrote it, without the "./".
    char path[200];
    safe_snprintf(path, sizeof(path), "./%s", file);
    if (!is_plain_file(path)) {
        log_error(__FILE__, __LINE__, "%s: %s stage file does not exist! %s", snd_config_error, stage_names[stage], file);
        return 0;
    }
    const int entry = init_sound_file(file);
    if (entry < 0) {
        log_error(__FILE__, __LINE__, "%s: Too many sound files loaded!", snd_config_error);
        return 0;
    }
    variant->part[stage] = entry;
    return 1;
}

void clear_variant(sound_variant *variant)
{
    // A part of -1 means that the stage has no file. load_sound_part depends on it to tell a free
    // stage from one already set.
    for (int &part : variant->part)
        part = -1;
    variant->gain = 1.0f;
}

void parse_sound_variant(const xmlNode *node, sound_type *type)
{
    if (type->variant_count >= MAX_SOUND_VARIANTS) {
        log_error(__FILE__, __LINE__, "%s: Too many sound variants defined for this sound type: %s", snd_config_error,
                  type->name);
        return;
    }
    // The slot is taken before its content is known. It arrives clean, from clear_sound_type or
    // from the clear_variant below, and is given back at the end if no main stage was found.
    sound_variant *variant = &type->variants[type->variant_count++];
    // Records that the element was present, not that its file loaded, so a main file that fails is
    // reported once and not also as undefined.
    bool have_main = false;
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ENTITY_REF_NODE) {
            log_error(__FILE__, __LINE__, "%s: Include not allowed in variant sound def", snd_config_error);
            continue;
        }
        if (child->type != XML_ELEMENT_NODE)
            continue;
        char value[VALUE_SIZE];
        text_of(value, sizeof(value), child);
        if (named_exactly(child, "intro_sound")) {
            load_sound_part(variant, STAGE_INTRO, value);
        } else if (named_exactly(child, "main_sound")) {
            have_main = true;
            if (!load_sound_part(variant, STAGE_MAIN, value)) {
                log_error(__FILE__, __LINE__,
                          "%s: We do not have a main stage file so this variant for sound type '%s' is disabled",
                          snd_config_error, type->name);
                break;
            }
        } else if (named_exactly(child, "outro_sound")) {
            load_sound_part(variant, STAGE_OUTRO, value);
        } else if (named_exactly(child, "gain")) {
            // A gain of 0, a negative one or unreadable text is logged and the variant keeps the
            // gain it had, 1 unless an earlier element changed it.
            const float gain = float_of(value);
            if (gain > 0.0f)
                variant->gain = gain;
            else
                log_error(__FILE__, __LINE__, "%s: Invalid gain = %s in '%s'", snd_config_error, value, type->name);
        }
    }
    if (!have_main)
        log_error(__FILE__, __LINE__, "%s: Main stage not defined! A sound variant for this type is disabled: %s",
                  snd_config_error, type->name);
    // Every variant that stays counted has a main stage. The slot is wiped as well as uncounted
    // because the next variant reuses it and would otherwise inherit an intro, an outro or a gain.
    if (variant->part[STAGE_MAIN] < 0) {
        clear_variant(variant);
        type->variant_count--;
    }
}

// One child of a "sound" element other than a variant: its value checked and stored.
void parse_sound_setting(const xmlNode *child, sound_type *type)
{
    // A rejected value leaves the field as it was, which for the first mention of a setting means
    // the default from clear_sound_type.
    char value[VALUE_SIZE];
    text_of(value, sizeof(value), child);
    const char *name = name_of(child);
    struct int_setting {
        const char *name;
        int sound_type::*field;
        int max;   // -1: no upper limit
    };
    // The settings that differ only in name, field and upper limit. A new whole-number setting
    // needs one line here; 0 is accepted for each of them and negative numbers for none.
    static const int_setting ints[] = {
        {"stereo", &sound_type::stereo, 1},           {"positional", &sound_type::positional, 1},
        {"loops", &sound_type::loops, -1},            {"fadeout_time", &sound_type::fadeout_time, -1},
        {"echo_delay", &sound_type::echo_delay, -1},  {"echo_volume", &sound_type::echo_volume, -1},
        {"priority", &sound_type::priority, -1},
    };
    for (const int_setting &setting : ints) {
        if (std::strcmp(name, setting.name) != 0)
            continue;
        const int number = int_of(value);
        // For stereo, 1 is stored, while 2 exceeds the maximum of 1 and is logged. For priority
        // the maximum is -1, so 2 or 200 both pass.
        if (number < 0 || (setting.max >= 0 && number > setting.max))
            log_error(__FILE__, __LINE__, "%s: %s = %d in '%s'", snd_config_error, setting.name, number, type->name);
        else
            type->*setting.field = number;
        return;
    }
    if (std::strcmp(name, "distance") == 0) {
        const float distance = float_of(value);
        if (distance > 0.0f)
            type->distance = distance;
        else
            log_error(__FILE__, __LINE__, "%s: distance = %f in '%s'", snd_config_error, double(distance), type->name);
    } else if (std::strcmp(name, "time_of_day_flags") == 0) {
        // Each bit allows one half hour of the game's day, as time_of_day_valid_at reads it: 0x003
        // allows minutes 0 to 59.
        const unsigned int flags = hex_of(value);
        if (flags <= ALL_HALF_HOURS)
            type->time_of_day_flags = static_cast<int>(flags);
        else
            log_error(__FILE__, __LINE__, "%s: time_of_the_day_flags = 0x%x in '%s'", snd_config_error, flags, type->name);
    } else if (std::strcmp(name, "type") == 0) {
        for (int i = 0; i < int(std::size(category_names)); ++i)
            if (strcasecmp(value, category_names[i]) == 0) {
                type->type = i + SOUNDS_ENVIRO;
                return;
            }
        log_error(__FILE__, __LINE__, "%s: Unknown type '%s' for sound '%s'", snd_config_error, value, type->name);
    } else {
        log_error(__FILE__, __LINE__, "%s: Unknown attribute '%s' for sound '%s'", snd_config_error, name, type->name);
    }
}

void parse_sound_object(const xmlNode *node)
{
    if (num_types >= MAX_SOUNDS) {
        log_error(__FILE__, __LINE__, "%s: Maximum number of sounds (%d) reached!", snd_config_error, MAX_SOUNDS);
        return;
    }
    // Counting the type first gives the parsers below a slot that already holds the defaults,
    // since unused slots are kept cleared.
    const int index = num_types++;
    sound_type *type = &sound_type_data[index];
    // A sound without a name skips its children, ends with no variants and is dropped by the check
    // at the end. Two sounds of the same name are both stored, but a lookup by name finds only the
    // first.
    if (!attribute_of(type->name, sizeof(type->name), node, "name")) {
        log_error(__FILE__, __LINE__, "%s: sound has no name", snd_config_error);
    } else {
        for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
            if (child->type == XML_ENTITY_REF_NODE)
                log_error(__FILE__, __LINE__, "%s: Include not allowed in sound def", snd_config_error);
            else if (child->type == XML_ELEMENT_NODE && named_exactly(child, "variant"))
                parse_sound_variant(child, type);
            else if (child->type == XML_ELEMENT_NODE)
                parse_sound_setting(child, type);
        }
    }
    // Every type below num_types has at least one variant. Clearing the slot before lowering the
    // count matters, because the next sound starts from whatever is left in it.
    if (type->variant_count == 0) {
        log_error(__FILE__, __LINE__, "%s: No sound variants defined! This sound type is disabled: %s",
                  snd_config_error, type->name);
        clear_sound_type(index);
        num_types--;
    }
}

// 1 when the hexadecimal flags of a boundary are valid; stored then.
bool boundary_flags(const char *value, int *flags)
{
    // On invalid flags the target is not touched, so the boundary keeps all half hours.
    const unsigned int parsed = hex_of(value);
    if (parsed > ALL_HALF_HOURS)
        return false;
    *flags = static_cast<int>(parsed);
    return true;
}

// "point1" to "point4", ignoring case: the point's index, else -1.
int point_index(const xmlNode *node)
{
    static const char *const points[] = {"point1", "point2", "point3", "point4"};
    for (int i = 0; i < 4; ++i)
        if (named(node, points[i]))
            return i;
    return -1;
}

void parse_boundary_def(const xmlNode *node, map_sound_data *map)
{
    if (map->num_boundaries >= MAX_SOUND_MAP_BOUNDARIES) {
        log_error(__FILE__, __LINE__, "%s: reached max boundaries for map '%s'", snd_config_error, map->name);
        return;
    }
    // The index is kept as well as the pointer, because the map's list of defaults refers to
    // boundaries by index.
    const int index = map->num_boundaries++;
    sound_boundary *boundary = &map->boundaries[index];
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        char value[VALUE_SIZE];
        text_of(value, sizeof(value), child);
        if (named(child, "background")) {
            // An unknown sound is logged but does not reject the boundary; the field holds -1 and
            // the rest of the definition still counts.
            boundary->background = get_index_for_sound_type_name(value);
            if (boundary->background < 0)
                log_error(__FILE__, __LINE__, "%s: background sound not found for map boundary type '%s' in map '%s'",
                          snd_config_error, value, map->name);
        } else if (named(child, "crowd")) {
            boundary->crowd = get_index_for_sound_type_name(value);
            if (boundary->crowd < 0)
                log_error(__FILE__, __LINE__, "%s: crowd sound not found for map boundary type '%s' in map '%s'",
                          snd_config_error, value, map->name);
        } else if (named(child, "time_of_day_flags")) {
            if (!boundary_flags(value, &boundary->time_of_day_flags))
                log_error(__FILE__, __LINE__, "%s: time_of_day flags (%s) invalid for map boundary in map '%s'",
                          snd_config_error, value, map->name);
        } else if (named(child, "is_default")) {
            const int is_default = int_of(value);
            if (is_default == 0 || is_default == 1)
                boundary->is_default = is_default;
            else
                log_error(__FILE__, __LINE__, "%s: is_default setting (%s) invalid for map boundary in map '%s'",
                          snd_config_error, value, map->name);
        } else if (const int point = point_index(child); point >= 0) {
            // A text that cannot be split leaves the point unset, and validate_boundary then
            // decides whether the remaining points still make two or four.
            store_boundary_coords(value, &boundary->points[point]);
        }
    }
    // Validation has to wait until all children are read, since points and is_default may come in
    // any order. A rejected boundary is cleared and its slot reused by the next one.
    if (!validate_boundary(boundary, map->name)) {
        clear_boundary(boundary);
        map->num_boundaries--;
        return;
    }
    // Done after validation so that the list never names a slot that was given back. When the list
    // is full the boundary itself stays in the map's table but is not listed as a default.
    if (boundary->is_default) {
        if (map->num_defaults >= MAX_MAP_BACKGROUND_DEFAULTS)
            log_error(__FILE__, __LINE__, "%s: Maximum defaults reached for map '%s'", snd_config_error, map->name);
        else
            map->defaults[map->num_defaults++] = index;
    }
}

void parse_walk_boundary_def(const xmlNode *node, map_sound_data *map)
{
    if (map->num_walk_boundaries >= MAX_SOUND_WALK_BOUNDARIES) {
        log_error(__FILE__, __LINE__, "%s: reached max walk boundaries for map '%s'", snd_config_error, map->name);
        return;
    }
    // Walking areas use the same structure and validation as the others, with the sound kept in
    // the background field, where get_boundary_walk_sound looks for it. Crowd and is_default are
    // not read for them.
    sound_boundary *boundary = &map->walk_boundaries[map->num_walk_boundaries++];
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        char value[VALUE_SIZE];
        text_of(value, sizeof(value), child);
        if (named(child, "sound")) {
            boundary->background = get_index_for_sound_type_name(value);
            if (boundary->background < 0)
                log_error(__FILE__, __LINE__, "%s: sound not found for walk boundary type '%s' in map '%s'",
                          snd_config_error, value, map->name);
        } else if (named(child, "time_of_day_flags")) {
            if (!boundary_flags(value, &boundary->time_of_day_flags))
                log_error(__FILE__, __LINE__, "%s: time_of_day flags (%s) invalid for walk boundary in map '%s'",
                          snd_config_error, value, map->name);
        } else if (const int point = point_index(child); point >= 0) {
            store_boundary_coords(value, &boundary->points[point]);
        }
    }
    if (!validate_boundary(boundary, map->name)) {
        clear_boundary(boundary);
        map->num_walk_boundaries--;
    }
}

void clear_map_sound(map_sound_data *map)
{
    // -1 and the empty file name are the values setup_map_sounds passes over, so a cleared entry
    // cannot become the current map.
    map->id = -1;
    map->file_name[0] = '\0';
    map->name[0] = '\0';
    for (sound_boundary &boundary : map->boundaries)
        clear_boundary(&boundary);
    for (sound_boundary &boundary : map->walk_boundaries)
        clear_boundary(&boundary);
    map->num_boundaries = 0;
    map->num_walk_boundaries = 0;
    for (int &index : map->defaults)
        index = 0;
    map->num_defaults = 0;
}

void parse_map_sound(const xmlNode *node)
{
    if (sound_num_maps >= MAX_SOUND_MAPS) {
        log_error(__FILE__, __LINE__, "%s: Maximum number of maps reached!", snd_config_error);
        return;
    }
    map_sound_data *map = &sound_map_data[sound_num_maps++];
    // The entry is emptied when taken because clear_definition_tables covers only the maps that
    // were in use. An untouched static entry is all zeros, which would read as sound type 0 and
    // points at tile (0, 0).
    clear_map_sound(map);
    attribute_of(map->file_name, sizeof(map->file_name), node, "file_name");
    map->id = get_int_property(node, "id");
    attribute_of(map->name, sizeof(map->name), node, "name");
    // Such a map is logged and still kept, but setup_map_sounds can match it neither by name nor
    // by index.
    if (map->file_name[0] == '\0' && map->id == -1)
        log_error(__FILE__, __LINE__, "%s: map has no file_name or id", snd_config_error);
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ENTITY_REF_NODE)
            log_error(__FILE__, __LINE__, "%s: Include not allowed in map sound def", snd_config_error);
        else if (child->type != XML_ELEMENT_NODE)
            continue;
        else if (named(child, "boundary_def"))
            parse_boundary_def(child, map);
        else if (named(child, "walk_boundary_def"))
            parse_walk_boundary_def(child, map);
        else
            log_error(__FILE__, __LINE__, "%s: Boundary definition expected. Found: %s", snd_config_error, name_of(child));
    }
}

void parse_effect_sound(const xmlNode *node)
{
    if (sound_num_effects >= MAX_SOUND_EFFECTS) {
        log_error(__FILE__, __LINE__, "%s: Maximum number of effects reached!", snd_config_error);
        return;
    }
    // The entry stays even if its sound is unknown. get_sound_index_for_sfx then finds the id and
    // answers -1.
    effect_sound *effect = &sound_effect_data[sound_num_effects++];
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        char value[NAME_SIZE];
        if (named(child, "id")) {
            text_of(value, sizeof(value), child);
            effect->id = truncated_of(value);
        } else if (named(child, "sound")) {
            // Here value receives the sound's name, while effect->id is whatever has been read so
            // far; an id placed after the sound is not yet in the log line.
            effect->sound = sound_named_by(child, value);
            if (effect->sound < 0)
                log_error(__FILE__, __LINE__, "%s: Unknown sound %s for effect %d", snd_config_error, value, effect->id);
        }
    }
}

void parse_particle_sound(const xmlNode *node)
{
    if (sound_num_particles >= MAX_SOUND_PARTICLES) {
        log_error(__FILE__, __LINE__, "%s: Maximum number of particles reached!", snd_config_error);
        return;
    }
    particle_sound *particle = &sound_particle_data[sound_num_particles++];
    // File and sound may come in either order, but the log line for an unknown sound names the
    // file only when that was read first.
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        char value[NAME_SIZE];
        if (named(child, "file")) {
            text_of(particle->file, MAX_SOUND_PARTICLE_FILE - 2, child);
        } else if (named(child, "sound")) {
            particle->sound = sound_named_by(child, value);
            if (particle->sound < 0)
                log_error(__FILE__, __LINE__, "%s: Unknown sound %s for particle %s", snd_config_error, value,
                          particle->file);
        }
    }
}

void reset_background_default(background_default *entry)
{
    entry->sound = -1;
    entry->map_type = 0;
    // Without flags of its own a background default applies to the whole day, and so conflicts
    // with any other entry of the same map type that has a half hour set.
    entry->time_of_day_flags = ALL_HALF_HOURS;
}

// False when an earlier entry has the same map type and shares a half hour with this one.
bool check_for_valid_background_details(const background_default *entry, int index)
{
    if (entry->sound < 0)
        return false;
    for (int i = 0; i < index; ++i) {
        const background_default &other = sound_background_defaults[i];
        // The shared bits decide. For one map type 0x03f and 0xfc0 can stand side by side; a third
        // entry with 0x020 shares bit 5 with the first and is refused.
        if (other.map_type == entry->map_type && (other.time_of_day_flags & entry->time_of_day_flags) != 0)
            return false;
    }
    return true;
}

void parse_background_defaults(const xmlNode *node)
{
    if (sound_num_background_defaults >= MAX_BACKGROUND_DEFAULTS) {
        log_error(__FILE__, __LINE__, "%s: Maximum number of background defaults reached!", snd_config_error);
        return;
    }
    // The count already includes the new entry, but the conflict check gets its index as the limit
    // and so compares it with the earlier ones only, not with itself.
    const int index = sound_num_background_defaults++;
    background_default *entry = &sound_background_defaults[index];
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        char value[VALUE_SIZE];
        text_of(value, sizeof(value), child);
        if (named(child, "time_of_day_flags")) {
            const unsigned int flags = hex_of(value);
            if (flags <= ALL_HALF_HOURS)
                entry->time_of_day_flags = static_cast<int>(flags);
            else
                log_error(__FILE__, __LINE__, "%s: time_of_the_day_flags = 0x%x in background default",
                          snd_config_error, flags);
        } else if (named(child, "map_type")) {
            const int map_type = int_of(value);
            if (map_type >= 0)
                entry->map_type = map_type;
            else
                log_error(__FILE__, __LINE__, "%s: Unknown map_type %s in background default", snd_config_error, value);
        } else if (named(child, "sound")) {
            char name[NAME_SIZE];
            entry->sound = sound_named_by(child, name);
            if (entry->sound < 0)
                log_error(__FILE__, __LINE__, "%s: Unknown sound %s in background default", snd_config_error, name);
        }
    }
    // Checked once all children are read, as the map type, the flags and the sound together
    // decide. An entry without a known sound is dropped here too.
    if (!check_for_valid_background_details(entry, index)) {
        log_error(__FILE__, __LINE__, "%s: invalid/conflicting background defaults found!", snd_config_error);
        reset_background_default(entry);
        sound_num_background_defaults--;
    }
}

void parse_sound_defaults(const xmlNode *node)
{
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        char name[NAME_SIZE];
        if (named(child, "background")) {
            parse_background_defaults(child);
        } else if (named(child, "crowd")) {
            // A later crowd or walking element replaces an earlier one, even when its own sound is
            // unknown and sets the default back to -1.
            crowd_default = sound_named_by(child, name);
            if (crowd_default < 0)
                log_error(__FILE__, __LINE__, "%s: Unknown sound %s for crowd default", snd_config_error, name);
        } else if (named(child, "walking")) {
            walking_default = sound_named_by(child, name);
            if (walking_default < 0)
                log_error(__FILE__, __LINE__, "%s: Unknown sound %s for walking default", snd_config_error, name);
        }
    }
}

void parse_item_sound(const xmlNode *node)
{
    if (sound_num_items >= MAX_SOUND_ITEMS) {
        log_error(__FILE__, __LINE__, "%s: Too many item sounds defined.", snd_config_error);
        return;
    }
    item_sound *item = &sound_item_data[sound_num_items++];
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (named(child, "image_ids")) {
            // The text is cut to 99 characters before it is split, so a long list can lose its
            // last numbers before the limit on their count is reached.
            char list[100];
            text_of(list, sizeof(list), child);
            // The list is written from the start of the array each time, so a second image_ids
            // element replaces the first instead of adding to it.
            item->num_imageids = parse_sound_number_list(list, item->image_id, false);
        } else if (named(child, "sound")) {
            char name[NAME_SIZE];
            item->sound = sound_named_by(child, name);
            if (item->sound < 0)
                log_error(__FILE__, __LINE__, "%s: Unknown sound %s for item sound", snd_config_error, name);
        }
    }
}

void parse_tile_actor_types(const xmlNode *node, tile_sound *tile)
{
    // Five lists are the capacity; a further one would be written past the table.
    if (tile->num_sounds >= MAX_SOUND_TILES_SOUNDS) {
        log_error(__FILE__, __LINE__, "%s: Too many actor type lists for tile type sound, max: %d", snd_config_error,
                  MAX_SOUND_TILES_SOUNDS);
        return;
    }
    tile_actor_sound *entry = &tile->sounds[tile->num_sounds++];
    // The whole list is kept as one text; get_tile_sound searches it for the actor's type name.
    text_of(entry->actor_types, sizeof(entry->actor_types), node);
    char name[NAME_SIZE];
    attribute_of(name, sizeof(name), node, "sound");
    // With an unknown or missing sound the list is kept with -1. For actors named in it
    // get_tile_sound answers that -1 and not the tile's default, and handle_walking_sound goes on
    // to walking_default.
    entry->sound = get_index_for_sound_type_name(name);
    if (entry->sound < 0)
        log_error(__FILE__, __LINE__, "%s: Unknown sound %s for tile type sound", snd_config_error, name);
}

void parse_tile_type_sound(const xmlNode *node)
{
    if (sound_num_tile_types >= MAX_SOUND_TILE_TYPES) {
        log_error(__FILE__, __LINE__, "%s: Too many tile type sounds defined.", snd_config_error);
        return;
    }
    tile_sound *tile = &sound_tile_data[sound_num_tile_types++];
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (named(child, "tiles")) {
            char list[MAX_TILE_ACTOR_TYPES_TEXT];
            text_of(list, sizeof(list), child);
            // Tile type numbers share the parser of the item images; the last argument only
            // selects the wording of its log lines.
            tile->num_tile_types = parse_sound_number_list(list, tile->tile_type, true);
        } else if (named(child, "actor_types")) {
            parse_tile_actor_types(child, tile);
        } else if (named(child, "default")) {
            char name[NAME_SIZE];
            tile->default_sound = sound_named_by(child, name);
            if (tile->default_sound < 0)
                log_error(__FILE__, __LINE__, "%s: Unknown default sound %s for tile type sound", snd_config_error, name);
        }
    }
}

void parse_spell_sound(const xmlNode *node)
{
    const int id = get_int_property(node, "id");
    // The id indexes the table directly, so it must be checked before the write.
    if (id < 0 || id >= NUM_SPELL_SOUNDS) {
        log_error(__FILE__, __LINE__, "%s: Unknown spell effect ID %d for spell effect sound", snd_config_error, id);
        return;
    }
    char name[100];
    text_of(name, sizeof(name), node);
    // A later element for the same effect overwrites the earlier one, unlike the searched tables,
    // where the first match wins.
    sound_spell_data[id] = get_index_for_sound_type_name(name);
    if (sound_spell_data[id] < 0)
        log_error(__FILE__, __LINE__, "%s: Unknown sound %s for spell effect sound", snd_config_error, name);
}

void parse_sound_defs(const xmlNode *node)
{
    struct element {
        const char *name;
        void (*parse)(const xmlNode *);
    };
    // Maps element names to their parsers. All share one signature, so a new kind of definition
    // needs its parser and one line here.
    static const element elements[] = {
        {"sound", parse_sound_object},    {"defaults", parse_sound_defaults},   {"map", parse_map_sound},
        {"effect", parse_effect_sound},   {"particle", parse_particle_sound},   {"item", parse_item_sound},
        {"tile_type", parse_tile_type_sound}, {"spell_effect", parse_spell_sound},
    };
    // Elements are handled in document order and names are resolved at once: a map placed before
    // its sounds gets -1 for each of them and a log line, and nothing looks them up again later.
    for (const xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ENTITY_REF_NODE) {
            parse_sound_defs(child);
            continue;
        }
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const auto known = std::find_if(std::begin(elements), std::end(elements),
                                        [child](const element &e) { return named(child, e.name); });
        if (known != std::end(elements))
            known->parse(child);
        else
            log_error(__FILE__, __LINE__, "%s: Unknown element found: %s", snd_config_error, name_of(child));
    }
}

void parse_server_sounds()
{
    // Runs after all definitions are read, because it resolves names. One that the configuration
    // does not define gives -1.
    for (int i = 0; i < NUM_SERVER_SOUNDS; ++i)
        server_sound[i] = get_index_for_sound_type_name(server_sound_names[i]);
}

void clear_definition_tables()
{
    // All slots are cleared, not just those in use, since parse_sound_object expects an unused
    // slot to hold the defaults.
    for (int i = 0; i < MAX_SOUNDS; ++i)
        clear_sound_type(i);
    for (background_default &entry : sound_background_defaults)
        reset_background_default(&entry);
    crowd_default = -1;
    walking_default = -1;
    // The maps' and the files' entries (some 1.5 MB) are read only below their counts and emptied as each is
    // taken: only those in use are emptied here, and the pages of the others stay untouched.
    for (int i = 0; i < sound_num_maps; ++i)
        clear_map_sound(&sound_map_data[i]);
    // The sound is -1 rather than 0, because 0 is a valid sound type index.
    for (effect_sound &effect : sound_effect_data)
        effect = {0, -1};
    for (particle_sound &particle : sound_particle_data) {
        particle.file[0] = '\0';
        particle.sound = -1;
    }
    for (item_sound &item : sound_item_data) {
        std::fill(std::begin(item.image_id), std::end(item.image_id), -1);
        item.num_imageids = 0;
        item.sound = -1;
    }
    for (tile_sound &tile : sound_tile_data) {
        std::fill(std::begin(tile.tile_type), std::end(tile.tile_type), -1);
        tile.num_tile_types = 0;
        for (tile_actor_sound &entry : tile.sounds) {
            entry.actor_types[0] = '\0';
            entry.sound = -1;
        }
        tile.num_sounds = 0;
        tile.default_sound = -1;
    }
    // These two tables are read without a count, so -1 has to stand in every place that the
    // configuration leaves out.
    std::fill(std::begin(sound_spell_data), std::end(sound_spell_data), -1);
    std::fill(std::begin(server_sound), std::end(server_sound), -1);
    for (sound_warning &warning : warnings_list) {
        warning.sound = -1;
        warning.string[0] = '\0';
    }
    for (int i = 0; i < num_sound_files; ++i) {
        sound_files[i].file_path[0] = '\0';
        sound_files[i].sample = -1;
    }
    // The counts are reset last: the loops over maps and files above use the old ones to know how
    // far to clear.
    num_types = sound_num_background_defaults = sound_num_maps = sound_num_effects = sound_num_particles = 0;
    sound_num_items = sound_num_tile_types = num_sound_warnings = num_sound_files = 0;
}

} // namespace

void clear_sound_type(int index)
{
    if (index < 0 || index >= MAX_SOUNDS)
        return;
    // These values are the defaults of the configuration: a setting that a sound leaves out, or
    // gives wrongly, keeps what is written here. Examples are a distance of 100, an echo volume of
    // 50, priority 5 and the environmental category.
    sound_type &type = sound_type_data[index];
    type.name[0] = '\0';
    for (sound_variant &variant : type.variants)
        clear_variant(&variant);
    type.variant_count = 0;
    type.stereo = 0;
    type.distance = 100.0f;
    type.positional = 1;
    type.loops = 1;
    type.fadeout_time = 0;
    type.echo_delay = 0;
    type.echo_volume = 50;
    type.time_of_day_flags = ALL_HALF_HOURS;
    type.priority = 5;
    type.type = SOUNDS_ENVIRO;
}

void clear_boundary(sound_boundary *boundary)
{
    boundary->background = -1;
    boundary->crowd = -1;
    boundary->time_of_day_flags = ALL_HALF_HOURS;
    boundary->is_default = 0;
    // -1 in both coordinates is what validate_boundary takes for a point that was not given, so a
    // point may not be cleared to zero.
    for (boundary_point &point : boundary->points)
        point = {-1, -1, -1.0};
    boundary->skipped_point = -1;
    boundary->min_x = boundary->min_y = boundary->max_x = boundary->max_y = -1;
}

void store_boundary_coords(const char *text, boundary_point *point)
{
    // Each number is at most five characters; what ends the first (a comma, or a sixth character) is dropped.
    char x[6] = {}, y[6] = {};
    // For "123,45" the first loop stops at the comma with x = "123", the step past it drops the
    // comma, and the second loop reads "45": the point becomes (123, 45). The zero-filled buffers
    // of six keep both texts terminated.
    size_t at = 0;
    for (int n = 0; text[at] != '\0' && text[at] != ',' && n < 5; ++n)
        x[n] = text[at++];
    // The text ended before anything separated the two numbers. The point is left as it was, unset
    // for a fresh boundary.
    if (text[at] == '\0') {
        log_error(__FILE__, __LINE__, "%s: Error parsing coordinates", snd_config_error);
        return;
    }
    ++at;
    // A space after the comma is skipped by the conversion but uses up one of the five characters.
    // Nothing after the comma gives y = 0.
    for (int n = 0; text[at] != '\0' && n < 5; ++n)
        y[n] = text[at++];
    point->x = int_of(x);
    point->y = int_of(y);
}

int parse_sound_number_list(const char *text, int *values, bool tiles)
{
    // The array passed in must hold MAX_SOUND_TILES numbers, and the result says how many were
    // written. "12,7," gives 12 and 7 and the count 2.
    int count = 0;
    char number[6] = {};
    int length = 0;
    // False once the list is full: the number is dropped and the list ends.
    auto store = [&]() {
        // An empty field is no number and no error, so doubled and trailing commas are skipped:
        // "5,,6" gives 5 and 6.
        if (length == 0)
            return true;
        number[length] = '\0';
        length = 0;
        if (count >= MAX_SOUND_TILES) {
            if (tiles)
                log_error(__FILE__, __LINE__, "%s: Too many tile types defined for tile type sound: %s, max: %d",
                          snd_config_error, text, MAX_SOUND_TILES);
            else
                log_error(__FILE__, __LINE__, "%s: Too many image ids defined for item sound: %s", snd_config_error, text);
            return false;
        }
        values[count++] = int_of(number);
        return true;
    };
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c == ',') {
            if (!store())
                return count;
            continue;
        }
        if (length == 5) {
            number[5] = '\0';
            if (tiles)
                log_error(__FILE__, __LINE__, "%s: Invalid tile type defined for tile type sound: %s...", snd_config_error,
                          number);
            else
                log_error(__FILE__, __LINE__, "%s: Invalid image id defined for item sound: %s...", snd_config_error,
                          number);
            length = 0;
        }
        number[length++] = *c;
    }
    // The last number has no comma after it and is stored here. Whether the list was full no
    // longer matters, as count is right in both cases.
    store();
    return count;
}

void load_sound_config_from_memory(const char *bytes, int size, const char *url)
{
    // No bytes, no size and unparsable text all end in the same message, so the loader can report
    // a file it could not open by passing null.
    xmlDoc *doc = bytes != nullptr && size > 0 ? xml_read_definitions(bytes, size, url) : nullptr;
    if (doc == nullptr) {
        char text[200];
        safe_snprintf(text, sizeof(text), "%s", snd_config_open_err_str);
        log_error(__FILE__, __LINE__, "%s", text);
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
        return;
    }
    const xmlNode *root = xmlDocGetRootElement(doc);
    // A document with no root or the wrong one is refused before anything is cleared, so the
    // tables from an earlier load stay in use.
    if (root == nullptr) {
        log_error(__FILE__, __LINE__, "%s: No XML root element found in '%s'", snd_config_error, url);
    } else if (!named_exactly(root, "sound_config")) {
        log_error(__FILE__, __LINE__, "%s: Invalid root element '%s' in '%s'", snd_config_error, name_of(root), url);
    } else {
        // The 13 ms update may run meanwhile (sound switched on again); it finds the tables whole.
        sound_list_lock lock;
        have_sound_config = 1;
        // The order matters. The old data goes first, then the definitions are read, and the
        // server sounds and the warnings follow because both look up sound types by name.
        clear_sound_data();
        parse_sound_defs(root);
        parse_server_sounds();
        load_sound_warnings_list("sound_warnings.txt");
    }
    // The tables hold copies of all texts, so nothing refers to the document any more.
    xmlFreeDoc(doc);
}

void load_sound_config_data(const char *file)
{
    // With sound disabled, or without such a file, this returns silently and leaves the tables and
    // have_sound_config unchanged.
    if (no_sound || file == nullptr || !qd_file_exists(file))
        return;
    qd_file *in = qd_open(file, MAX_SOUND_CONFIG_SIZE);
    if (in == nullptr) {
        load_sound_config_from_memory(nullptr, 0, file);
        return;
    }
    // The bytes belong to the open file, so parsing has to finish before qd_close. The size fits
    // an int because the file was opened with a limit of 16 MiB.
    load_sound_config_from_memory(static_cast<const char *>(qd_get_pointer(in)), int(qd_get_size(in)), file);
    qd_close(in);
}

// Answers 0 only when the table is full, which tells the loader to stop. A comment, a malformed
// line, an unknown sound and a duplicate all answer 1, so one bad line does not cost the rest of
// the file.
int add_to_sound_warnings_list(const char *line)
{
    char text[WARNING_LINE_LENGTH + 1];
    safe_strncpy(text, line, sizeof(text));
    if (text[0] == '#')
        return 1;
    // The first equals sign divides the line; further ones belong to the warning's text. "Bell  =
    // you are hungry" gives the sound "Bell" and the text "you are hungry".
    char *equals = std::strchr(text, '=');
    if (equals == nullptr) {
        log_error(__FILE__, __LINE__, "Invalid sound warning declared: %s. Expected format 'sound = string'.", text);
        return 1;
    }
    *equals = '\0';
    char *name_end = equals;
    // Only the spaces next to the equals sign are removed. Spaces before the name or at the end of
    // the text stay and take part in the comparisons.
    while (name_end > text && name_end[-1] == ' ')
        *--name_end = '\0';
    const char *warning = equals + 1;
    while (*warning == ' ')
        ++warning;
    // The first line for a text wins and later ones are ignored without a message, whatever sound
    // they name.
    for (int i = 0; i < num_sound_warnings; ++i)
        if (strcasecmp(warnings_list[i].string, warning) == 0)
            return 1;
    const int sound = get_index_for_sound_type_name(text);
    if (sound < 0) {
        log_error(__FILE__, __LINE__, "Sound not found for sound warning: %s", text);
        return 1;
    }
    // Tested after the other checks, so that only a line that would really need a new entry can
    // end the loading.
    if (num_sound_warnings >= MAX_SOUND_WARNINGS) {
        log_error(__FILE__, __LINE__, "Sound warning list is full. %d warnings loaded.", num_sound_warnings);
        return 0;
    }
    warnings_list[num_sound_warnings].sound = sound;
    safe_strncpy(warnings_list[num_sound_warnings].string, warning, sizeof(warnings_list[0].string));
    num_sound_warnings++;
    return 1;
}

void load_sound_warnings_list(const char *file_name)
{
    FILE *in = open_file_config(file_name, "rb");
    // The warnings are optional: without the file the list stays empty and nothing is logged.
    if (in == nullptr)
        return;
    std::vector<char> contents;
    char block[4096];
    size_t got;
    bool whole = true;
    while ((got = std::fread(block, 1, sizeof(block), in)) > 0) {
        contents.insert(contents.end(), block, block + got);
        // The size is checked after each block, so memory stays within one block of the limit. A
        // file that is too large is refused whole, not cut.
        if (contents.size() > size_t(MAX_WARNINGS_FILE_SIZE)) {
            whole = false;
            break;
        }
    }
    // fread answers 0 at the end of the file and on an error alike; ferror tells them apart. No
    // line is handled before this is settled, so a failed read adds no warnings.
    whole = whole && !std::ferror(in);
    std::fclose(in);
    if (!whole) {
        log_error(__FILE__, __LINE__, "%s() read failed for file [%s]\n", "load_sound_warnings_list", file_name);
        return;
    }
    std::string line;
    auto finish_line = [&line]() {
        // Empty lines are passed over. That also covers files with "\r\n" endings, where the
        // second character ends a line that has no text.
        const bool go_on = line.empty() || add_to_sound_warnings_list(line.c_str());
        line.clear();
        return go_on;
    };
    for (char c : contents) {
        if (c == '\n' || c == '\r') {
            if (!finish_line())
                return;
        } else if (line.size() < size_t(WARNING_LINE_LENGTH)) {
            line.push_back(c);
        }
    }
    // The last line may lack a line end, so what has been collected is handled here.
    finish_line();
}

void clear_sound_data()
{
    // load_sound_config_from_memory already holds this lock when it calls here, so the lock has to
    // allow the same thread to take it again.
    sound_list_lock lock;
    // Listed sounds refer to types by index, so they go before the tables are emptied. The sources
    // go before the samples, since OpenAL does not delete a buffer that is still attached to a
    // source.
    clear_sound_objects();
    destroy_all_streams();
    release_effect_sources();
    clear_definition_tables();
    release_all_samples();
}

int get_index_for_sound_type_name(const char *name)
{
    if (name == nullptr)
        return -1;
    // Only counted entries are searched, from the start, so of two sounds with the same name the
    // first is found. While the configuration is read this covers just the sounds defined so far.
    for (int i = 0; i < num_types; ++i)
        if (strcasecmp(sound_type_data[i].name, name) == 0)
            return i;
    return -1;
}

int get_sound_index_for_sfx(int effect_id)
{
    // The first entry with this id answers, even if its sound is -1; later entries with the same
    // id are not reached.
    for (int i = 0; i < sound_num_effects; ++i)
        if (sound_effect_data[i].id == effect_id)
            return sound_effect_data[i].sound;
    return -1;
}

int get_sound_index_for_particle_file_name(const char *file_name)
{
    // The name between the particles' folder and the extension; any other form names no particle sound.
    static constexpr char prefix[] = "./particles/";
    static constexpr char extension[] = ".part";
    constexpr size_t prefix_length = sizeof(prefix) - 1, extension_length = sizeof(extension) - 1;
    if (file_name == nullptr)
        return -1;
    const size_t length = std::strlen(file_name);
    // "./particles/fire.part" has 21 characters; less 12 for the folder and 5 for the extension, 4
    // remain and give "fire". A length of 17 or less leaves no name and is refused, which also
    // keeps the subtraction below from wrapping. The folder must match in case, the extension need
    // not.
    if (length <= prefix_length + extension_length || std::strncmp(file_name, prefix, prefix_length) != 0 ||
        strcasecmp(file_name + length - extension_length, extension) != 0)
        return -1;
    char name[MAX_SOUND_FILE_NAME];
    safe_strncpy2(name, file_name + prefix_length, sizeof(name), length - prefix_length - extension_length);
    for (int i = 0; i < sound_num_particles; ++i)
        if (strcasecmp(sound_particle_data[i].file, name) == 0)
            return sound_particle_data[i].sound;
    return -1;
}

int get_index_for_inv_use_item_sound(int image_id)
{
    for (int i = 0; i < sound_num_items; ++i) {
        const item_sound &item = sound_item_data[i];
        // Only the first num_imageids places are compared. An image listed by two items gets the
        // sound of the first.
        for (int j = 0; j < item.num_imageids; ++j)
            if (item.image_id[j] == image_id)
                return item.sound;
    }
    return -1;
}

int get_index_for_inv_usewith_item_sound(int image_a, int image_b)
{
    char name[MAX_SOUND_NAME_LENGTH];
    // Such pairs have no table of their own: they are ordinary sound types with names like "12 on
    // 34". The order counts, so image 34 used with 12 looks for "34 on 12".
    safe_snprintf(name, sizeof(name), "%d on %d", image_a, image_b);
    return get_index_for_sound_type_name(name);
}

int time_of_day_valid_at(int flags, int game_minute)
{
    // Minute 75 falls into half hour 2 and tests the bit 0x004. The clamp keeps the shift between
    // 0 and 11, so a minute of 400 counts as 359.
    const int half_hour = std::clamp(game_minute, 0, 359) / 30;
    // The answer is the bit itself, not 1, so callers should test for nonzero.
    return flags & (1 << half_hour);
}

int time_of_day_valid(int flags) { return time_of_day_valid_at(flags, sound_game_minute); }
