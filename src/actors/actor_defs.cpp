/*
 * Reads the actor type definitions from XML into a global table with one slot per type, loading
 * the Cal3d skeletons, meshes and animations they name while parsing. Control runs from the
 * start-up read through the document's root to one handler per actor, which resets its slot and
 * passes each child element to a part, frame, sound, attachment or plain value reader. Elements
 * take effect in document order: the skeleton element creates the core model that later elements
 * load into, and the scales apply to what is loaded after them. Two bit sets record which slots
 * and attachment rows were written, so that clearing touches only those. Most readers return 1 or
 * 0 and carry on after a bad element, so one mistake is logged without stopping the rest.
 */
#include "actors/actor_defs.h"

#include "actors/cal3d_io_wrapper.h"
#include "actors/gpu_skinning.h"
#include "actors/skeletons.h"
#include "core/asc.h"
#include "core/hash.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlvalues.h"
#include "sound/sound.h"

#include <cal3d/cal3d.h>
#include <cal3d/cal3d_wrapper.h>

#include <libxml/parser.h>
#include <libxml/xmlversion.h>

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Indexed by actor type id, which has to be checked against MAX_ACTOR_DEFS before use. constinit
// makes the compiler refuse any initial value that would need code to run at start-up.
constinit actor_def actors_defs[MAX_ACTOR_DEFS];
// The first index is the type whose definition holds the attachment element, the second the
// attached type named by its id.
attached_actor_defs_row attached_actors_defs[MAX_ACTOR_DEFS];
// Row counts by actor_part_kind. They set both the allocated length of each part table and the
// range of ids accepted by part_row, so an id equal to the count is already refused.
int actor_part_sizes[ACTOR_NUM_PARTS] = {10, 40, 50, 100, 100, 100, 10, 20, 40, 60, 20, 20};
// All zero until build_glow_color_table fills it; rows follow the numbers in glow_mode_dict.
float glow_colors[NUM_GLOW_MODES][3];

// The value of a frame nobody has defined. The index and the sound are -1 because 0 is a usable
// index for both, so zero-filled memory would not read as empty.
cal_anim empty_cal_anim()
{
    return cal_anim{-1, 0, 0.0f, 0.0f, -1, 0.0f};
}

namespace {

// The rows of the attachment table written since it was last emptied. The table (256 x 256 records, some
// 9 MB) is emptied row by row: emptying it whole touched every page of it at each start, for the few types
// a start defines.
struct attachment_rows_state {
    // One bit per holder type, set through written_attachment_row and cleared together by
    // init_actor_defs.
    std::bitset<MAX_ACTOR_DEFS> written;
};
attachment_rows_state attachment_rows;

// Every write to the attachment table has to go through here, since a row changed without its bit
// would survive the next init_actor_defs. The type must already be in range: bitset::set throws on
// a position past its end.
attached_actor_defs_row &written_attachment_row(int type)
{
    attachment_rows.written.set(static_cast<size_t>(type));
    return attached_actors_defs[type];
}

// The same for the types' table (some 2 MB): only the slots a type was read into since it was last emptied
// are emptied whole; the others hold their first, zeroed state.
struct type_slots_state {
    // Bits are set in reset_slot and dropped in clear_actors_defs; actor_skeleton_type reads them
    // to tell a defined type from an untouched slot.
    std::bitset<MAX_ACTOR_DEFS> written;
};
type_slots_state type_slots;

// Room for the 254 characters the scan may store plus the terminator. The number inside the format
// string and this size have to change together.
constexpr int frame_text_size = 255;   // "%254s %d"
// Weapon ids for which parse_actor_weapon leaves an absent mesh absent. Their skin can still come
// from the defaults.
constexpr int weapon_without_default_mesh_1 = 47;
constexpr int weapon_without_default_mesh_2 = 48;

// The null name ends the list for the lookup, so new entries go before it. The numbers are also
// the row numbers of glow_colors.
const description_pair glow_mode_dict[] = {
    {"none", 0}, {"fire", 1}, {"ice", 2}, {"thermal", 3}, {"magic", 4}, {nullptr, 0}};
// Two spellings share the value 4, so both darkblue and dark_blue select the same skin row.
const description_pair skin_color_dict[] = {{"brown", 0}, {"normal", 1}, {"pale", 2},      {"tan", 3},
                                            {"darkblue", 4}, {"dark_blue", 4}, {"white", 5}, {nullptr, 0}};
// Numbers in the definitions count from 1 while table rows count from 0: number 3 is row 2.
const description_pair head_number_dict[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}, {nullptr, 0}};

// ---- names of frames ----

struct frame_names {
    // Element names by frame index, 32 bytes each. A row left empty has no element of its own; the
    // longest name set below, CAL_combat_idle_held_unarmed, takes 28 characters and the
    // terminator.
    char actor[NUM_ACTOR_FRAMES][32] = {};
    char weapon[NUM_WEAPON_FRAMES][32] = {};

    frame_names()
    {
        // The position in this list is the frame index, so the order must not change. Index 13 is
        // blank to keep the later names in place: CAL_sit_down has to be 14, the number the sound
        // table uses for it too.
        const char *fixed[] = {"CAL_walk",   "CAL_run",   "CAL_die1",        "CAL_die2",       "CAL_pain1",
                               "CAL_pain2",  "CAL_pick",  "CAL_drop",        "CAL_idle",       "CAL_idle2",
                               "CAL_idle_sit", "CAL_harvest", "CAL_attack_cast", "",            "CAL_sit_down",
                               "CAL_stand_up", "CAL_in_combat", "CAL_out_combat", "CAL_combat_idle"};
        for (int i = 0; i < 19; ++i)
            safe_strncpy(actor[i], fixed[i], sizeof(actor[i]));
        // The ten numbered attacks occupy consecutive indices, so number n sits n - 1 after the
        // first: CAL_attack_up_3 goes to cal_actor_attack_up_1_frame + 2.
        for (int n = 1; n <= 10; ++n) {
            std::snprintf(actor[cal_actor_attack_up_1_frame + n - 1], 32, "CAL_attack_up_%d", n);
            std::snprintf(actor[cal_actor_attack_down_1_frame + n - 1], 32, "CAL_attack_down_%d", n);
            std::snprintf(actor[cal_actor_attack_up_1_held_frame + n - 1], 32, "CAL_attack_up_%d_held", n);
            std::snprintf(actor[cal_actor_attack_down_1_held_frame + n - 1], 32, "CAL_attack_down_%d_held", n);
            // The weapon names are in lower case and have no underscore before the number, unlike
            // the actor's. weapon_frame_index compares them exactly against a lower-cased element
            // name, so a capital here would never match.
            std::snprintf(weapon[cal_weapon_attack_up_1_frame + n - 1], 32, "cal_attack_up%d", n);
            std::snprintf(weapon[cal_weapon_attack_down_1_frame + n - 1], 32, "cal_attack_down%d", n);
            std::snprintf(weapon[cal_weapon_attack_up_1_held_frame + n - 1], 32, "cal_attack_up%d_held", n);
            std::snprintf(weapon[cal_weapon_attack_down_1_held_frame + n - 1], 32, "cal_attack_down%d_held", n);
        }
        safe_strncpy(actor[cal_actor_in_combat_held_frame], "CAL_in_combat_held", 32);
        safe_strncpy(actor[cal_actor_out_combat_held_frame], "CAL_out_combat_held", 32);
        safe_strncpy(actor[cal_actor_combat_idle_held_frame], "CAL_combat_idle_held", 32);
        safe_strncpy(actor[cal_actor_turn_left_frame], "CAL_turn_left", 32);
        safe_strncpy(actor[cal_actor_turn_right_frame], "CAL_turn_right", 32);
        safe_strncpy(actor[cal_actor_in_combat_held_unarmed_frame], "CAL_in_combat_held_unarmed", 32);
        safe_strncpy(actor[cal_actor_out_combat_held_unarmed_frame], "CAL_out_combat_held_unarmed", 32);
        safe_strncpy(actor[cal_actor_combat_idle_held_unarmed_frame], "CAL_combat_idle_held_unarmed", 32);
        // Copied in sequence from cal_weapon_range_in_frame on, so this order has to agree with
        // the order of the weapon range frames, the five plain ones first and then their held
        // forms.
        const char *range[] = {"cal_range_in",      "cal_range_out",      "cal_range_idle",      "cal_range_fire",
                               "cal_range_fire_out", "cal_range_in_held", "cal_range_out_held", "cal_range_idle_held",
                               "cal_range_fire_held", "cal_range_fire_out_held"};
        for (int i = 0; i < 10; ++i)
            safe_strncpy(weapon[cal_weapon_range_in_frame + i], range[i], 32);
    }
};

const frame_names &names()
{
    // Built on the first call and shared from then on, so the repeated lookups below cost no
    // formatting.
    static const frame_names table;
    return table;
}

int actor_frame_index(const char *name)
{
    // Ignores case and skips the blank rows, so an unnamed frame cannot be chosen by an element
    // without a name. Returns -1 when nothing matches, which parse_actor_frames takes as a cue to
    // try the idle group and emote names.
    for (int i = 0; i < NUM_ACTOR_FRAMES; ++i)
        if (names().actor[i][0] != '\0' && strcasecmp(names().actor[i], name) == 0)
            return i;
    return -1;
}

int weapon_frame_index(const char *lower_name)
{
    // The comparison is exact, so callers pass the text of a lower_name rather than the raw
    // element name.
    for (int i = 0; i < NUM_WEAPON_FRAMES; ++i)
        if (std::strcmp(names().weapon[i], lower_name) == 0)
            return i;
    return -1;
}

// ---- small XML helpers ----

const char *name_of(const xmlNode *node)
{
    // Text, never null, so the result can go straight into string comparisons and log messages.
    return node->name ? reinterpret_cast<const char *>(node->name) : "";
}

bool is_named(const xmlNode *node, const char *name)
{
    return strcasecmp(name_of(node), name) == 0;
}

// The element's name cut to 255 characters and lower-cased, as the definitions' keys are written.
struct lower_name {
    char text[256];
    // Copies first and lowers the copy, leaving the document's own name unchanged for error
    // messages.
    explicit lower_name(const xmlNode *node)
    {
        safe_strncpy(text, name_of(node), sizeof(text));
        my_tolower(text);
    }
    // The key has to be written in lower case, as only the element's side was lowered.
    bool is(const char *key) const { return std::strcmp(text, key) == 0; }
};

// The nodes an entity reference stands for (the entity's own children), or nullptr.
xmlNode *entity_content(xmlNode *reference)
{
    // In libxml2 the child of a reference node is the entity declaration, and the replacement
    // nodes hang below that, hence the two steps down. An entity that was not resolved gives
    // nullptr, which the callers' loops treat as an empty list.
    xmlNode *entity = reference->children;
    return entity ? entity->children : nullptr;
}

bool has_children(const xmlNode *node)
{
    // Accepts a null node, so the element readers can use it as their only entry check. An element
    // with no content at all is rejected by it.
    return node != nullptr && node->children != nullptr;
}

void text_of(char *out, int size, const xmlNode *node)
{
    get_string_value(out, size, node);
}

int glow_mode(const xmlNode *node)
{
    char name[64];
    text_of(name, sizeof(name), node);
    // A name the dictionary lacks gives a negative index, which is turned into 0, the none mode,
    // so the result can be stored as the row of a glow colour.
    const int mode = find_description_index(glow_mode_dict, name, "glow mode");
    return mode < 0 ? 0 : mode;
}

void log_cal3d_error(const char *file)
{
    // Call this straight after the load that failed: Cal3d keeps only its last error, and another
    // failing call would replace the description.
    log_error(__FILE__, __LINE__, "Cal3d error: %s: %s\n", file, CalError_GetLastErrorDescription());
}

// ---- animations ----

float core_animation_duration(CalCoreModel *model, int index, const char *file)
{
    // The index may come from a load that reported success, yet the model can still have no
    // animation there; the duration is then 0 and the caller keeps the index.
    CalCoreAnimation *animation = model->getCoreAnimation(index);
    if (animation == nullptr) {
        log_error(__FILE__, __LINE__, "No Anim: %s\n", file);
        return 0.0f;
    }
    return animation->getDuration();
}

float sound_scale_of(const char *text)
{
    // Missing or empty text means full volume scale 1.0. Text that is present but not a number
    // becomes 0, as atof reports no error.
    return text != nullptr && text[0] != '\0' ? static_cast<float>(std::atof(text)) : 1.0f;
}

// A frame loaded into `model` with `scale`, as the "CAL_..." frame elements and held frames are read.
cal_anim load_anim_into(CalCoreModel *model, float scale, const char *actor_name, const char *text,
                        const char *sound, const char *sound_scale, int duration)
{
    // Starts from the empty frame, so each early exit and each failed step leaves -1 where an
    // index would be.
    cal_anim frame = empty_cal_anim();
    char file[frame_text_size];
    int kind = 0;
    // Both the file and the number are required. The text "walk.caf 1" gives file walk.caf and
    // kind 1, while "walk.caf" alone is logged and yields the empty frame. A file name cannot
    // contain blanks, because %s stops at the first one.
    if (std::sscanf(text, "%254s %d", file, &kind) != 2) {
        log_error(__FILE__, __LINE__, "Bad animation formation: %s", text);
        return frame;
    }
    frame.kind = kind;
    // Without a core model the kind and the sound are still recorded, only the animation index
    // stays -1. That is the case for frames read before the type's skeleton element.
    if (model != nullptr) {
        frame.anim_index = CalCoreModel_QDLoadCoreAnimation(model, file, scale);
        if (frame.anim_index < 0)
            log_cal3d_error(file);
        else
            frame.duration = core_animation_duration(model, frame.anim_index, file);
    }
    // Cal3d durations are in seconds and the attribute is in milliseconds, so the factor is about
    // 1000. An animation of 2 seconds with duration 1000 gives a scale of about 2, and with 4000
    // about 0.5. No positive attribute means 1.0; a failed load with one gives 0, as the duration
    // is still 0.
    frame.duration_scale = duration > 0 ? frame.duration * 999.99994f / static_cast<float>(duration) : 1.0f;
    // Sounds are looked up only when a sound configuration is present; otherwise every name would
    // be logged as unknown. An unknown name is logged here, and its negative index stays in the
    // frame.
    if (have_sound_config && sound != nullptr && sound[0] != '\0') {
        frame.sound = get_index_for_sound_type_name(sound);
        if (frame.sound < 0)
            log_error(__FILE__, __LINE__, "Unknown sound (%s) in actor def: %s", sound, actor_name);
    }
    frame.sound_scale = sound_scale_of(sound_scale);
    return frame;
}

cal_anim frame_from_element(CalCoreModel *model, float scale, const char *actor_name, const xmlNode *node)
{
    // Takes the model and scale apart from the definition because attachment frames may be loaded
    // into another type's model, while actor_name serves only the log message.
    char text[frame_text_size];
    text_of(text, sizeof(text), node);
    return load_anim_into(model, scale, actor_name, text, get_string_property(node, "sound"),
                          get_string_property(node, "sound_scale"), get_int_property(node, "duration"));
}

cal_anim frame_from_element(actor_def *def, const xmlNode *node)
{
    // The usual form, in which the frame goes into the type's own model at the type's own scale.
    // Both are read at this moment, so a scale element that comes later has no effect on the
    // frame.
    return frame_from_element(def->coremodel.get(), def->scale, def->actor_name, node);
}

void add_emote_frame(actor_def *def, const xmlNode *node)
{
    // The emote is filed under this attribute; the digits or letters after CAL_emote in the
    // element's name play no part.
    const int index = get_int_property(node, "index");
    // Allocated with malloc because the table is created with std::free as the function that
    // releases its values. Mixing in new here would pair it with the wrong release.
    auto *frame = static_cast<cal_anim *>(std::malloc(sizeof(cal_anim)));
    if (frame == nullptr)
        return;
    *frame = frame_from_element(def, node);
    // Created on the type's first emote, so a null table means that the type has none.
    if (def->emote_frames == nullptr)
        def->emote_frames = create_hash_table(100, hash_fn_int, cmp_fn_int, std::free);
    // Once the add succeeds the table owns the frame. If there is no table or the add is refused,
    // the frame still belongs to this function and is released here.
    if (def->emote_frames == nullptr || !hash_add(def->emote_frames, static_cast<hash_key>(index), frame))
        std::free(frame);
}

// ---- meshes ----

template <typename Row> int search_rows(const Row *rows, int count, const char *file)
{
    // A part table exists only after the first element of its kind, so null simply means there is
    // nothing to share yet.
    if (rows == nullptr)
        return -1;
    // Rows at -1 are skipped for two reasons: they hold no mesh to share, and a fresh row being
    // read already contains the file name searched for, so it would otherwise find itself.
    for (int i = 0; i < count; ++i)
        if (rows[i].mesh_index != -1 && std::strcmp(rows[i].model_name, file) == 0)
            return rows[i].mesh_index;
    return -1;
}

int load_scaled_mesh(actor_def *def, const char *file, const char *part_name, float factor)
{
    // A core model is needed, so a mesh element placed before the skeleton element gets -1 here
    // without a message.
    if (file == nullptr || file[0] == '\0' || !def->coremodel)
        return -1;
    // Rows of one part that name the same file share one core mesh. Two helmets using the same
    // file load it once, and the second receives the first one's index.
    const int shared = cal_search_mesh(def, file, part_name);
    if (shared != -1)
        return shared;
    // The factor is applied at load time, so later changes to the type's scales do not reach a
    // mesh that is already loaded.
    const int index = CalCoreModel_QDLoadScaledCoreMesh(def->coremodel.get(), file, factor);
    if (index < 0)
        log_cal3d_error(file);
    return index;
}

// ---- part tables ----

template <typename Row> void new_table(std::unique_ptr<Row[]> &table, int rows, void (*reset)(Row &))
{
    // Later elements of the same kind keep filling the table the first one made; replacing it
    // would drop the rows read so far.
    if (table)
        return;
    // make_unique value-initialises the rows, which leaves the name texts empty, and the reset
    // then writes the fields whose empty value is not zero. The default lookup relies on the empty
    // texts.
    table = std::make_unique<Row[]>(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        reset(table[i]);
}

void reset_body_part(body_part_def &row) { row.mesh_index = -1; }
void reset_shield(shield_part_def &row)
{
    row.mesh_index = -1;
    // Missile type 0 may be a real one, so a shield without a missile element is marked with -1.
    row.missile_type = -1;
}
void reset_weapon(weapon_part_def &row)
{
    row.mesh_index = -1;
    // Each weapon row carries its own set of frames, and all of them need the -1 index before any
    // element is read.
    for (cal_anim &frame : row.cal_frames)
        frame = empty_cal_anim();
}
void reset_shirt(shirt_part_def &row) { row.mesh_index = -1; }
void reset_skin(skin_part_def &row) { row.mesh_index = -1; }
void reset_hair(hair_part_def &row) { row.mesh_index = -1; }
void reset_legs(legs_part_def &row) { row.mesh_index = -1; }

// The row a part element names, or -1 (logged) outside the kind's table.
int part_row(const xmlNode *node, actor_part_kind kind)
{
    // The id attribute has priority. Only when it is negative are the words tried: color for a
    // skin, number for a head. A skin with color "tan" becomes row 3, a head with number "5" row
    // 4.
    int row = get_int_property(node, "id");
    if (row < 0 && kind == ACTOR_SKIN_SIZE)
        row = get_property(node, "color", "skin color", skin_color_dict);
    else if (row < 0 && kind == ACTOR_HEAD_SIZE)
        row = get_property(node, "number", "head number", head_number_dict);
    // Checks the result of either route, so a word missing from the dictionary is refused here as
    // well. Callers index the table with the returned row without testing its upper bound again.
    if (row < 0 || row >= actor_part_sizes[kind]) {
        log_error(__FILE__, __LINE__, "Unable to find id/property node %s\n", name_of(node));
        return -1;
    }
    return row;
}

// The default element for a part element: same name, same "group" (both ignoring case).
xmlNode *default_element(const xmlNode *node, xmlNode *defaults)
{
    // No defaults element has been met yet, or the actor has none.
    if (defaults == nullptr)
        return nullptr;
    const char *group = get_string_property(node, "group");
    // The first match in document order wins. Only the direct children of the defaults element are
    // looked at.
    for (xmlNode *item = defaults->children; item != nullptr; item = item->next)
        if (item->type == XML_ELEMENT_NODE && is_named(item, name_of(node)) &&
            strcasecmp(get_string_property(item, "group"), group) == 0)
            return item;
    return nullptr;
}

// Takes the default's child `name` into an empty `text`; true when it did.
bool take_default(char *text, int size, const xmlNode *default_node, const char *name)
{
    // An explicit value is never overwritten, which is why the callers run this after they have
    // read all the children. Called earlier, the default would be in place first and its mesh
    // loaded for nothing.
    if (default_node == nullptr || text[0] != '\0')
        return false;
    // The result is judged by the text that arrived: a default element lacking this child leaves
    // the text empty and gives false.
    get_item_string_value(text, size, default_node, name);
    return text[0] != '\0';
}

void take_default_mesh(actor_def *def, char *model_name, int *mesh_index, const xmlNode *default_node,
                       const char *part_name, bool weapon)
{
    // The mesh is loaded only when its name came from the default; a mesh the element named itself
    // was loaded when it was read. The name buffer must have room for 128 characters.
    if (!take_default(model_name, 128, default_node, "mesh"))
        return;
    *mesh_index = weapon ? cal_load_weapon_mesh(def, model_name, part_name)
                         : cal_load_mesh(def, model_name, part_name);
}

} // namespace

int cal_search_mesh(actor_def *def, const char *file, const char *part_name)
{
    // The part name selects the table to search, so a mesh is shared only between rows of one
    // part. A name outside this list gives -1, and the caller then loads the file separately.
    if (std::strcmp(part_name, "head") == 0)
        return search_rows(def->head.get(), actor_part_sizes[ACTOR_HEAD_SIZE], file);
    if (std::strcmp(part_name, "shirt") == 0)
        return search_rows(def->shirt.get(), actor_part_sizes[ACTOR_SHIRT_SIZE], file);
    if (std::strcmp(part_name, "legs") == 0)
        return search_rows(def->legs.get(), actor_part_sizes[ACTOR_LEGS_SIZE], file);
    if (std::strcmp(part_name, "boots") == 0)
        return search_rows(def->boots.get(), actor_part_sizes[ACTOR_BOOTS_SIZE], file);
    if (std::strcmp(part_name, "cape") == 0)
        return search_rows(def->cape.get(), actor_part_sizes[ACTOR_CAPE_SIZE], file);
    if (std::strcmp(part_name, "helmet") == 0)
        return search_rows(def->helmet.get(), actor_part_sizes[ACTOR_HELMET_SIZE], file);
    if (std::strcmp(part_name, "neck") == 0)
        return search_rows(def->neck.get(), actor_part_sizes[ACTOR_NECK_SIZE], file);
    if (std::strcmp(part_name, "shield") == 0)
        return search_rows(def->shield.get(), actor_part_sizes[ACTOR_SHIELD_SIZE], file);
    if (std::strcmp(part_name, "weapon") == 0)
        return search_rows(def->weapon.get(), actor_part_sizes[ACTOR_WEAPON_SIZE], file);
    return -1;
}

int cal_load_mesh(actor_def *def, const char *file, const char *part_name)
{
    // Parts worn on the body are sized with mesh_scale, weapons and shields with bone_scale
    // through the function below.
    return load_scaled_mesh(def, file, part_name, def->mesh_scale);
}

int cal_load_weapon_mesh(actor_def *def, const char *file, const char *part_name)
{
    // bone_scale is also the factor parse_actor_script applies to the skeleton, so held things
    // keep their proportion to the bones.
    return load_scaled_mesh(def, file, part_name, def->bone_scale);
}

cal_anim cal_load_anim(actor_def *def, const char *text, const char *sound, const char *sound_scale, int duration)
{
    // Gives code outside this unit the same reading as the frame elements. Absent sound strings
    // may be passed as null, and a duration of 0 means no time scaling.
    return load_anim_into(def->coremodel.get(), def->scale, def->actor_name, text, sound, sound_scale, duration);
}

void cal_set_anim_sound(cal_anim *frame, const char *sound, const char *sound_scale)
{
    // Replaces whatever sound the frame had: an empty name removes it, and an unknown one leaves
    // the negative index without a message. The animation part of the frame is not touched.
    frame->sound = sound != nullptr && sound[0] != '\0' ? get_index_for_sound_type_name(sound) : -1;
    frame->sound_scale = sound_scale_of(sound_scale);
}

cal_anim cal_load_idle(actor_def *def, const char *file)
{
    // Idle animations have no kind in the text, so they are fixed as cycle, and they carry no
    // sound.
    cal_anim frame = {-1, cycle, 0.0f, 0.0f, -1, 0.0f};
    if (!def->coremodel)
        return frame;
    // Loaded afresh on each call, as animations have no counterpart of the mesh search.
    frame.anim_index = CalCoreModel_QDLoadCoreAnimation(def->coremodel.get(), file, def->scale);
    if (frame.anim_index < 0)
        log_cal3d_error(file);
    else
        frame.duration = core_animation_duration(def->coremodel.get(), frame.anim_index, file);
    return frame;
}

void parse_idle_group(actor_def *def, const char *text)
{
    // Sized for the two %254s conversions and their terminators.
    char group_name[255], file[255];
    // The text is a group name and a file, such as "sitting idle.caf". With only one word the
    // element is ignored silently.
    if (std::sscanf(text, "%254s %254s", group_name, file) != 2)
        return;
    // Stops at the matching group, or at group_count when there is none. With two groups stored
    // and a new name it ends at 2, the very slot that is taken next, so the index is valid below
    // in both cases.
    int group = 0;
    while (group < def->group_count && std::strcmp(def->idle_group_data[group].name, group_name) != 0)
        ++group;
    if (group == def->group_count) {
        // Checked before the count is raised, since the groups live in a fixed array.
        if (def->group_count >= MAX_IDLE_GROUPS) {
            log_error(__FILE__, __LINE__, "Too many idle groups in actor def %s: %s is refused", def->actor_name,
                      group_name);
            return;
        }
        idle_group &fresh = def->idle_group_data[def->group_count++];
        safe_strncpy(fresh.name, group_name, sizeof(fresh.name));
        fresh.count = 0;
    }
    idle_group &g = def->idle_group_data[group];
    // Same guard for the animations inside the group; the ones already stored stay as they are.
    if (g.count >= MAX_IDLE_GROUP_ANIMS) {
        log_error(__FILE__, __LINE__, "Too many animations in idle group %s of actor def %s: %s is refused",
                  g.name, def->actor_name, file);
        return;
    }
    // A file that fails to load still takes a place, with an anim_index of -1, so readers of the
    // group have to expect that value.
    g.anim[g.count++] = cal_load_idle(def, file);
}

int parse_actor_frames(actor_def *def, xmlNode *node)
{
    // The argument is the first child of the frames element, not the element itself, and the loop
    // walks its siblings.
    if (node == nullptr)
        return 0;
    int ok = 1;
    for (xmlNode *item = node; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        const int index = actor_frame_index(name_of(item));
        if (index >= 0) {
            // The whole record is replaced, sound included. A sounds element therefore has to
            // follow the frames element, or the sounds it set are lost here.
            def->cal_frames[index] = frame_from_element(def, item);
        } else if (is_named(item, "CAL_IDLE_GROUP")) {
            char text[frame_text_size];
            text_of(text, sizeof(text), item);
            // The same element name may occur many times; each occurrence adds one animation to
            // the group it names.
            parse_idle_group(def, text);
        } else if (strncasecmp(name_of(item), "CAL_emote", 9) == 0) {
            add_emote_frame(def, item);
        } else {
            log_error(__FILE__, __LINE__, "unknown frame property \"%s\"", name_of(item));
            ok = 0;
        }
    }
    return ok;
}

// ---- sounds ----

int parse_actor_sounds(actor_def *def, xmlNode *node)
{
    // The numbers are positions in cal_frames and agree with the fixed list in frame_names. Index
    // 13, attack_ranged, is the one with a blank name there, so it can receive a sound although no
    // frame element fills it.
    static const struct {
        const char *name;
        int frame;
    } sound_frames[] = {{"walk", 0},     {"run", 1},        {"die1", 2},          {"die2", 3},
                        {"pain1", 4},    {"pain2", 5},      {"pick", 6},          {"drop", 7},
                        {"harvest", 11}, {"attack_cast", 12}, {"attack_ranged", 13}, {"sit_down", 14},
                        {"stand_up", 15}};
    if (node == nullptr)
        return 0;
    // Without a sound configuration the whole block counts as read, and unknown names in it go
    // unreported.
    if (!have_sound_config)
        return 1;
    int ok = 1;
    for (xmlNode *item = node; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        char sound[255];
        text_of(sound, sizeof(sound), item);
        const char *scale = get_string_property(item, "sound_scale");
        bool known = false;
        // The listed names are all different, so at most one entry matches and the loop may run to
        // its end.
        for (const auto &s : sound_frames)
            if (is_named(item, s.name)) {
                cal_set_anim_sound(&def->cal_frames[s.frame], sound, scale);
                known = true;
            }
        if (known)
            continue;
        if (is_named(item, "battlecry")) {
            // Not tied to a frame, so it is stored on the type itself. An unknown sound is logged
            // and leaves battlecry as it was, which is -1 after a reset, and does not make the
            // block fail.
            const int index = get_index_for_sound_type_name(sound);
            if (index < 0) {
                log_error(__FILE__, __LINE__, "Unknown battlecry sound (%s) in actor def: %s", sound, def->actor_name);
            } else {
                def->battlecry = index;
                def->battlecry_scale = sound_scale_of(scale);
            }
            continue;
        }
        log_error(__FILE__, __LINE__, "Unknown sound \"%s\"", name_of(item));
        ok = 0;
    }
    return ok;
}

// ---- attachments ----

namespace {

CalCoreSkeleton *skeleton_of(int type)
{
    // The type indexes the table directly, so callers pass one that was range checked. Null stands
    // both for a type without a model and for a model whose skeleton failed to load.
    CalCoreModel *model = actors_defs[type].coremodel.get();
    return model ? model->getCoreSkeleton() : nullptr;
}

// Writes the id only on success, so a failed lookup keeps the value the record had.
int attachment_bone(const xmlNode *node, int type, int *out)
{
    char bone[256];
    text_of(bone, sizeof(bone), node);
    CalCoreSkeleton *skeleton = skeleton_of(type);
    // Also reached when the type is defined further on in the document: a bone can only be found
    // in a type whose skeleton has already been read.
    if (skeleton == nullptr) {
        log_error(__FILE__, __LINE__, "the skeleton for actor type %d doesn't exist!", type);
        return 0;
    }
    const int id = find_core_bone_id(skeleton, bone);
    if (id < 0) {
        log_error(__FILE__, __LINE__, "bone %s was not found in skeleton of actor type %d", bone, type);
        return 0;
    }
    *out = id;
    return 1;
}

int attachment_shift(const xmlNode *node, float shift[3])
{
    int ok = 1;
    // Only the axes present as attributes are written. An element with just y set to 0.5 changes
    // shift[1] and leaves the other two.
    for (const xmlAttr *attr = node->properties; attr != nullptr; attr = attr->next) {
        const char *name = reinterpret_cast<const char *>(attr->name);
        const char *value = attr->children && attr->children->content
                                ? reinterpret_cast<const char *>(attr->children->content)
                                : "";
        if (strcasecmp(name, "x") == 0)
            shift[0] = static_cast<float>(std::atof(value));
        else if (strcasecmp(name, "y") == 0)
            shift[1] = static_cast<float>(std::atof(value));
        else if (strcasecmp(name, "z") == 0)
            shift[2] = static_cast<float>(std::atof(value));
        else {
            log_error(__FILE__, __LINE__, "unknown attachment shift attribute \"%s\"", name);
            ok = 0;
        }
    }
    return ok;
}

// In the order of the record's cal_frames, as the position of the matching name is used as the
// index.
const char *const held_frame_names[NUM_ATTACHED_ACTOR_FRAMES] = {
    "CAL_held_walk", "CAL_held_run", "CAL_held_idle", "CAL_held_pain", "CAL_held_armed_pain"};

// `model_type` is the type whose core model receives the held animations.
int parse_attachment_nodes(actor_def *def, xmlNode *first, int attached_type, int &model_type)
{
    // Taking the row through this helper marks it as written even if every element below turns out
    // to be unknown.
    attached_actor_def &record = written_attachment_row(def->actor_type).actor_defs[attached_type];
    int ok = 1;
    for (xmlNode *item = first; item != nullptr; item = item->next) {
        if (item->type == XML_ENTITY_REF_NODE) {
            // The nodes behind an entity are read as if they stood here. As model_type is passed
            // by reference, a holder element inside the entity also governs the siblings after it.
            ok &= parse_attachment_nodes(def, entity_content(item), attached_type, model_type);
            continue;
        }
        if (item->type != XML_ELEMENT_NODE)
            continue;
        int held = -1;
        for (int f = 0; f < NUM_ATTACHED_ACTOR_FRAMES; ++f)
            if (is_named(item, held_frame_names[f]))
                held = f;
        if (held >= 0) {
            // The held animations go into the model of whichever type model_type names at this
            // point, at that type's scale. A holder element therefore has to come before the
            // CAL_held elements it is meant to affect.
            const actor_def &owner = actors_defs[model_type];
            record.cal_frames[held] = frame_from_element(owner.coremodel.get(), owner.scale, def->actor_name, item);
        } else if (is_named(item, "holder")) {
            record.is_holder = get_bool_value(item);
            // A true holder selects the attached type's model, a false one goes back to the type
            // being defined.
            model_type = record.is_holder ? attached_type : def->actor_type;
        } else if (is_named(item, "parent_bone")) {
            // The two bones belong to different skeletons: the parent bone is looked up in the
            // attached type, the local bone in the type being defined.
            ok &= attachment_bone(item, attached_type, &record.parent_bone_id);
        } else if (is_named(item, "local_bone")) {
            ok &= attachment_bone(item, def->actor_type, &record.local_bone_id);
        } else if (is_named(item, "held_shift")) {
            ok &= attachment_shift(item, record.shift);
        } else {
            log_error(__FILE__, __LINE__, "unknown attachment property \"%s\"", name_of(item));
            ok = 0;
        }
    }
    return ok;
}

} // namespace

int parse_actor_attachment(actor_def *def, xmlNode *node, int attached_type)
{
    if (!has_children(node) || attached_type < 0 || attached_type >= MAX_ACTOR_DEFS)
        return 0;
    // Until a holder element says otherwise, the held animations belong to the type being defined.
    int model_type = def->actor_type;
    return parse_attachment_nodes(def, node->children, attached_type, model_type);
}

// ---- part elements ----

namespace {

int parse_actor_body_part(actor_def *def, body_part_def &row, xmlNode *children, const char *part_name,
                          const xmlNode *default_node)
{
    int ok = 1;
    for (xmlNode *item = children; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        if (is_named(item, "mesh")) {
            // The name has to be stored before the load, because row.model_name is the file
            // argument and is also what later rows are compared with.
            text_of(row.model_name, sizeof(row.model_name), item);
            row.mesh_index = cal_load_mesh(def, row.model_name, part_name);
        } else if (is_named(item, "skin")) {
            text_of(row.skin_name, sizeof(row.skin_name), item);
        } else if (is_named(item, "skinmask")) {
            text_of(row.skin_mask, sizeof(row.skin_mask), item);
        } else if (is_named(item, "glow")) {
            row.glow = glow_mode(item);
        } else {
            log_error(__FILE__, __LINE__, "unknown %s property \"%s\"", part_name, name_of(item));
            ok = 0;
        }
    }
    // A head gets no default skin; the other parts read here do. The default mesh applies to all
    // of them.
    if (std::strcmp(part_name, "head") != 0)
        take_default(row.skin_name, sizeof(row.skin_name), default_node, "skin");
    take_default_mesh(def, row.model_name, &row.mesh_index, default_node, part_name, false);
    return ok;
}

int parse_body_part_element(actor_def *def, xmlNode *node, xmlNode *defaults, std::unique_ptr<body_part_def[]> &table,
                            actor_part_kind kind, const char *part_name)
{
    if (!has_children(node))
        return 0;
    // The row is checked before the table is created, so a bad id does not allocate a table for a
    // part the type never has.
    const int row = part_row(node, kind);
    if (row < 0)
        return 0;
    new_table(table, actor_part_sizes[kind], reset_body_part);
    return parse_actor_body_part(def, table[row], node->children, part_name, default_element(node, defaults));
}

int parse_actor_shield_part(actor_def *def, shield_part_def &row, xmlNode *children, const xmlNode *default_node)
{
    int ok = 1;
    for (xmlNode *item = children; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        if (is_named(item, "mesh")) {
            text_of(row.model_name, sizeof(row.model_name), item);
            // Uses the weapon loader and thus bone_scale, while the part name still directs the
            // search to the shield table.
            row.mesh_index = cal_load_weapon_mesh(def, row.model_name, "shield");
        } else if (is_named(item, "skin")) {
            text_of(row.skin_name, sizeof(row.skin_name), item);
        } else if (is_named(item, "skinmask")) {
            text_of(row.skin_mask, sizeof(row.skin_mask), item);
        } else if (is_named(item, "glow")) {
            row.glow = glow_mode(item);
        } else if (is_named(item, "missile")) {
            row.missile_type = get_int_value(item);
        } else {
            log_error(__FILE__, __LINE__, "unknown shield property \"%s\"", name_of(item));
            ok = 0;
        }
    }
    // Only the mesh has a default for shields; an absent skin stays empty.
    take_default_mesh(def, row.model_name, &row.mesh_index, default_node, "shield", true);
    return ok;
}

// The "snd_attack_up1" .. "snd_attack_down10" elements: weapon frames 0 to 19.
int weapon_sound_frame(const char *lower)
{
    int n = 0;
    char tail = '\0';
    // The extra %c detects anything after the number: "snd_attack_up3" converts one item and gives
    // the first up frame + 2, while "snd_attack_up3x" converts two and is refused. The range test
    // turns away 0 and 11, which would land on another frame.
    if (std::sscanf(lower, "snd_attack_up%d%c", &n, &tail) == 1 && n >= 1 && n <= 10)
        return cal_weapon_attack_up_1_frame + n - 1;
    if (std::sscanf(lower, "snd_attack_down%d%c", &n, &tail) == 1 && n >= 1 && n <= 10)
        return cal_weapon_attack_down_1_frame + n - 1;
    return -1;
}

int parse_actor_weapon_detail(actor_def *def, weapon_part_def &row, xmlNode *first)
{
    int ok = 1;
    for (xmlNode *item = first; item != nullptr; item = item->next) {
        // Weapons may share groups of elements through entities. The result is combined with the
        // others, so a bad element inside an entity marks the whole weapon as failed.
        if (item->type == XML_ENTITY_REF_NODE) {
            ok &= parse_actor_weapon_detail(def, row, entity_content(item));
            continue;
        }
        if (item->type != XML_ELEMENT_NODE)
            continue;
        const lower_name name(item);
        const int frame = weapon_frame_index(name.text);
        // Tried only when the name is no frame, which keeps the two outcomes exclusive in the
        // chain below.
        const int sound = frame < 0 ? weapon_sound_frame(name.text) : -1;
        if (name.is("mesh")) {
            text_of(row.model_name, sizeof(row.model_name), item);
            row.mesh_index = cal_load_weapon_mesh(def, row.model_name, "weapon");
        } else if (name.is("skin")) {
            text_of(row.skin_name, sizeof(row.skin_name), item);
        } else if (name.is("skinmask")) {
            text_of(row.skin_mask, sizeof(row.skin_mask), item);
        } else if (name.is("glow")) {
            row.glow = glow_mode(item);
        } else if (frame >= 0) {
            // Overwrites the full record, so a snd_attack element has to come after the frame it
            // belongs to; placed before it, its sound is replaced.
            row.cal_frames[frame] = frame_from_element(def, item);
        } else if (sound >= 0) {
            char text[255];
            text_of(text, sizeof(text), item);
            cal_set_anim_sound(&row.cal_frames[sound], text, get_string_property(item, "sound_scale"));
        } else {
            log_error(__FILE__, __LINE__, "unknown weapon property \"%s\"", name_of(item));
            ok = 0;
        }
    }
    return ok;
}

int parse_actor_weapon(actor_def *def, xmlNode *node, xmlNode *defaults)
{
    if (!has_children(node))
        return 0;
    const int id = part_row(node, ACTOR_WEAPON_SIZE);
    if (id < 0)
        return 0;
    new_table(def->weapon, actor_part_sizes[ACTOR_WEAPON_SIZE], reset_weapon);
    weapon_part_def &row = def->weapon[id];
    const int ok = parse_actor_weapon_detail(def, row, node->children);
    // These two are attributes of the weapon element itself, not children, so they are read once
    // here and not in the recursive part.
    row.turn_horse = get_int_property(node, "turn_horse");
    // Reduced to 0 or 1, with a missing, zero or negative attribute counting as 0.
    row.unarmed = get_int_property(node, "unarmed") > 0 ? 1 : 0;
    const xmlNode *default_node = default_element(node, defaults);
    // Runs after the children, entities included, so a skin given at any depth takes precedence
    // over the default.
    take_default(row.skin_name, sizeof(row.skin_name), default_node, "skin");
    if (id != weapon_without_default_mesh_1 && id != weapon_without_default_mesh_2)
        take_default_mesh(def, row.model_name, &row.mesh_index, default_node, "weapon", true);
    return ok;
}

int parse_actor_shield(actor_def *def, xmlNode *node, xmlNode *defaults)
{
    if (!has_children(node))
        return 0;
    const int id = part_row(node, ACTOR_SHIELD_SIZE);
    if (id < 0)
        return 0;
    new_table(def->shield, actor_part_sizes[ACTOR_SHIELD_SIZE], reset_shield);
    return parse_actor_shield_part(def, def->shield[id], node->children, default_element(node, defaults));
}

int parse_actor_shirt(actor_def *def, xmlNode *node, xmlNode *defaults)
{
    if (!has_children(node))
        return 0;
    const int id = part_row(node, ACTOR_SHIRT_SIZE);
    if (id < 0)
        return 0;
    new_table(def->shirt, actor_part_sizes[ACTOR_SHIRT_SIZE], reset_shirt);
    // The reference stays valid while the children are read, since new_table does not replace an
    // existing table.
    shirt_part_def &row = def->shirt[id];
    int ok = 1;
    for (xmlNode *item = node->children; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        if (is_named(item, "mesh")) {
            text_of(row.model_name, sizeof(row.model_name), item);
            row.mesh_index = cal_load_mesh(def, row.model_name, "shirt");
        } else if (is_named(item, "arms")) {
            text_of(row.arms_name, sizeof(row.arms_name), item);
        } else if (is_named(item, "torso")) {
            text_of(row.torso_name, sizeof(row.torso_name), item);
        } else if (is_named(item, "armsmask")) {
            text_of(row.arms_mask, sizeof(row.arms_mask), item);
        } else if (is_named(item, "torsomask")) {
            text_of(row.torso_mask, sizeof(row.torso_mask), item);
        } else {
            log_error(__FILE__, __LINE__, "unknown shirt property \"%s\"", name_of(item));
            ok = 0;
        }
    }
    // The defaults cover the arms, the mesh and the torso; the two masks have none and stay empty
    // when not given.
    const xmlNode *default_node = default_element(node, defaults);
    take_default(row.arms_name, sizeof(row.arms_name), default_node, "arms");
    take_default_mesh(def, row.model_name, &row.mesh_index, default_node, "shirt", false);
    take_default(row.torso_name, sizeof(row.torso_name), default_node, "torso");
    return ok;
}

int parse_actor_skin(actor_def *def, xmlNode *node, xmlNode *defaults)
{
    if (!has_children(node))
        return 0;
    const int id = part_row(node, ACTOR_SKIN_SIZE);
    if (id < 0)
        return 0;
    new_table(def->skin, actor_part_sizes[ACTOR_SKIN_SIZE], reset_skin);
    skin_part_def &row = def->skin[id];
    // Pairs each element name with its buffer in the row. The entries hold plain pointers, which
    // is why the size is given as 128 further down: sizeof would yield the size of a pointer. A
    // buffer added here has to be that long.
    struct {
        const char *name;
        char *text;
    } fields[] = {{"hands", row.hands_name}, {"head", row.head_name},   {"arms", row.arms_name},
                  {"torso", row.torso_name}, {"legs", row.legs_name}, {"feet", row.feet_name}};
    int ok = 1;
    for (xmlNode *item = node->children; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        bool known = false;
        for (const auto &field : fields)
            if (is_named(item, field.name)) {
                text_of(field.text, 128, item);
                known = true;
            }
        if (!known) {
            log_error(__FILE__, __LINE__, "unknown skin property \"%s\"", name_of(item));
            ok = 0;
        }
    }
    const xmlNode *default_node = default_element(node, defaults);
    // Of the six texts only hands and head fall back to the defaults.
    take_default(row.hands_name, sizeof(row.hands_name), default_node, "hands");
    take_default(row.head_name, sizeof(row.head_name), default_node, "head");
    return ok;
}

int parse_hair_element(actor_def *, xmlNode *node, std::unique_ptr<hair_part_def[]> &table, actor_part_kind kind)
{
    if (!has_children(node))
        return 0;
    const int id = part_row(node, kind);
    if (id < 0)
        return 0;
    new_table(table, actor_part_sizes[kind], reset_hair);
    // The element's own text is the name, so there are no child elements to walk and no defaults
    // to apply. It serves both hair and eyes, and a second element with the same id replaces the
    // first.
    text_of(table[id].hair_name, sizeof(table[id].hair_name), node);
    return 1;
}

int parse_legs_element(actor_def *def, xmlNode *node, xmlNode *defaults, std::unique_ptr<legs_part_def[]> &table,
                       actor_part_kind kind, const char *part_name)
{
    if (!has_children(node))
        return 0;
    const int id = part_row(node, kind);
    if (id < 0)
        return 0;
    new_table(table, actor_part_sizes[kind], reset_legs);
    legs_part_def &row = table[id];
    char mask_name[32];
    // The mask element is named after the part, bootsmask or legsmask, whereas helmets, capes,
    // shields and weapons use skinmask.
    std::snprintf(mask_name, sizeof(mask_name), "%smask", part_name);
    int ok = 1;
    for (xmlNode *item = node->children; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        if (is_named(item, "skin")) {
            text_of(row.skin_name, sizeof(row.skin_name), item);
        } else if (is_named(item, "mesh")) {
            text_of(row.model_name, sizeof(row.model_name), item);
            row.mesh_index = cal_load_mesh(def, row.model_name, part_name);
        } else if (is_named(item, mask_name)) {
            text_of(row.skin_mask, sizeof(row.skin_mask), item);
        } else if (is_named(item, "glow")) {
            row.glow = glow_mode(item);
        } else {
            log_error(__FILE__, __LINE__, "unknown %s property \"%s\"", part_name, name_of(item));
            ok = 0;
        }
    }
    const xmlNode *default_node = default_element(node, defaults);
    take_default(row.skin_name, sizeof(row.skin_name), default_node, "skin");
    take_default_mesh(def, row.model_name, &row.mesh_index, default_node, part_name, false);
    return ok;
}

// A part element by its lower-cased name; -1 when the name is no part.
int parse_part(actor_def *def, const lower_name &name, xmlNode *node, xmlNode *defaults)
{
    // The readers return 0 or 1, which leaves -1 free to mean that the element is something else.
    // A part that failed must not return a negative value, or parse_actor_node would go on to
    // report it as an unknown attribute.
    if (name.is("head"))
        return parse_body_part_element(def, node, defaults, def->head, ACTOR_HEAD_SIZE, "head");
    if (name.is("helmet"))
        return parse_body_part_element(def, node, defaults, def->helmet, ACTOR_HELMET_SIZE, "helmet");
    if (name.is("neck"))
        return parse_body_part_element(def, node, defaults, def->neck, ACTOR_NECK_SIZE, "neck");
    if (name.is("cape"))
        return parse_body_part_element(def, node, defaults, def->cape, ACTOR_CAPE_SIZE, "cape");
    if (name.is("shield"))
        return parse_actor_shield(def, node, defaults);
    if (name.is("weapon"))
        return parse_actor_weapon(def, node, defaults);
    if (name.is("shirt"))
        return parse_actor_shirt(def, node, defaults);
    // The part table of skins is named hskin because plain skin is already the type's own texture,
    // read in parse_actor_node.
    if (name.is("hskin"))
        return parse_actor_skin(def, node, defaults);
    if (name.is("hair"))
        return parse_hair_element(def, node, def->hair, ACTOR_HAIR_SIZE);
    if (name.is("eyes"))
        return parse_hair_element(def, node, def->eyes, ACTOR_EYES_SIZE);
    if (name.is("boots"))
        return parse_legs_element(def, node, defaults, def->boots, ACTOR_BOOTS_SIZE, "boots");
    if (name.is("legs"))
        return parse_legs_element(def, node, defaults, def->legs, ACTOR_LEGS_SIZE, "legs");
    return -1;
}

// ---- the actor element ----

void load_skeleton_element(actor_def *def, const xmlNode *node)
{
    char file[128];
    text_of(file, sizeof(file), node);
    // The buffers go before the model they were made for is replaced. The new model is empty, so
    // meshes and animations loaded under an earlier skeleton element are gone and their indices no
    // longer mean anything.
    clear_buffers(def);
    def->coremodel = std::make_unique<CalCoreModel>("Model");
    if (CalCoreModel_QDLoadCoreSkeleton(def->coremodel.get(), file)) {
        def->skeleton_type = get_skeleton(def->coremodel.get(), file);
    } else {
        log_cal3d_error(file);
        // The model is kept even though it has no skeleton, so later meshes can still be loaded;
        // the type is marked as having no bones.
        def->skeleton_type = -1;
    }
}

double double_value(const xmlNode *node)
{
    char text[64];
    text_of(text, sizeof(text), node);
    // Text that is not a number gives 0 without a message.
    return std::atof(text);
}

// One child of an actor element; `defaults` may be changed by a "defaults" element.
int parse_actor_node(actor_def *def, xmlNode *item, xmlNode *&defaults)
{
    const lower_name name(item);
    // Parts are tried first, with the defaults known so far. Since a defaults element only sets
    // the pointer when it is reached, it helps the parts after it and not those before.
    const int part = parse_part(def, name, item, defaults);
    if (part >= 0)
        return part;
    if (name.is("ghost"))
        def->ghost = static_cast<uint8_t>(get_bool_value(item));
    else if (name.is("skin"))
        text_of(def->skin_name, sizeof(def->skin_name), item);
    else if (name.is("mesh"))
        text_of(def->file_name, sizeof(def->file_name), item);
    else if (name.is("actor_scale"))
        def->actor_scale = get_float_value(item);
    else if (name.is("scale"))
        def->scale = get_float_value(item);
    else if (name.is("mesh_scale"))
        def->mesh_scale = get_float_value(item);
    else if (name.is("bone_scale"))
        def->bone_scale = get_float_value(item);
    else if (name.is("skeleton"))
        load_skeleton_element(def, item);
    else if (name.is("walk_speed"))
        def->walk_speed = double_value(item);
    else if (name.is("run_speed"))
        def->run_speed = double_value(item);
    else if (name.is("step_duration"))
        def->step_duration = get_int_value(item);
    else if (name.is("defaults"))
        defaults = item;
    else if (name.is("frames"))
        return has_children(item) ? parse_actor_frames(def, item->children) : 0;
    else if (name.is("sounds"))
        return has_children(item) ? parse_actor_sounds(def, item->children) : 0;
    else if (name.is("actor_attachment")) {
        // Range checked here so that the log names the element; parse_actor_attachment repeats the
        // test for its other callers.
        const int id = get_int_property(item, "id");
        if (id < 0 || id >= MAX_ACTOR_DEFS) {
            log_error(__FILE__, __LINE__, "Unable to find id/property node %s\n", name_of(item));
            return 0;
        }
        return parse_actor_attachment(def, item, id);
    } else {
        log_error(__FILE__, __LINE__, "Unknown actor attribute \"%s\"", name_of(item));
        return 0;
    }
    // Plain values are accepted as they are, so an unreadable number does not count as a failure.
    return 1;
}

void reset_slot(actor_def *def, int id, const char *type_name)
{
    // Marked before anything is written, so that clear_actors_defs will empty the slot even if the
    // rest of the definition fails.
    type_slots.written.set(static_cast<size_t>(id));
    def->actor_type = id;
    safe_strncpy(def->actor_name, type_name, sizeof(def->actor_name));
    clear_buffers(def);
    def->coremodel.reset();
    // A factor of 1 leaves things at file size, so a definition may omit any of the scales. At 0
    // the meshes and bones would collapse.
    def->actor_scale = def->scale = def->mesh_scale = def->bone_scale = 1.0f;
    // With the count at 0 the next idle group starts at slot 0 again; the names are blanked as
    // well so that no old one remains.
    def->group_count = 0;
    for (idle_group &group : def->idle_group_data) {
        group.name[0] = '\0';
        group.count = 0;
    }
    for (cal_anim &frame : def->cal_frames)
        frame = empty_cal_anim();
    def->battlecry = -1;
    // Taking the row marks it as written, which is right because its frames are about to change. A
    // zeroed frame would otherwise refer to animation 0.
    for (attached_actor_def &record : written_attachment_row(id).actor_defs)
        for (cal_anim &frame : record.cal_frames)
            frame = empty_cal_anim();
    // The step length used when the definition has no step_duration element.
    def->step_duration = 250;
    // Without a skeleton element the type has no bones: no other type's row may stand for them.
    def->skeleton_type = -1;
}

// A type whose first head row has no mesh is a simple actor: its body is the "mesh" element, worn as shirt 0.
void make_simple_body(actor_def *def)
{
    // Judged by the name of the mesh, not by its index, so a head whose mesh failed to load still
    // counts as a full actor. A type with no head table at all is simple too.
    if (def->head && def->head[0].model_name[0] != '\0')
        return;
    // A new table replaces any shirts read before, as the body takes their place.
    def->shirt = std::make_unique<shirt_part_def[]>(static_cast<size_t>(actor_part_sizes[ACTOR_SHIRT_SIZE]));
    int index = -1;
    if (def->file_name[0] != '\0') {
        // Needs the core model, which parse_actor_script has checked. No search for a shared mesh
        // is made, because the table was created just above.
        index = CalCoreModel_QDLoadScaledCoreMesh(def->coremodel.get(), def->file_name, def->mesh_scale);
        if (index < 0)
            log_cal3d_error(def->file_name);
    }
    // Without a mesh element this is -1, and after a failed load the negative result, so the row
    // shows that there is no body.
    def->shirt[0].mesh_index = index;
}

} // namespace

int parse_actor_nodes(actor_def *def, xmlNode *node, xmlNode *defaults)
{
    int ok = 1;
    // Also works for the entity declaration passed in by the recursion, as its children are the
    // replacement nodes. The defaults pointer is passed by value: an entity sees the defaults set
    // before it, but a defaults element inside it is forgotten on return.
    for (xmlNode *item = node ? node->children : nullptr; item != nullptr; item = item->next) {
        if (item->type == XML_ENTITY_REF_NODE && item->children != nullptr)
            ok &= parse_actor_nodes(def, item->children, defaults);
        else if (item->type == XML_ELEMENT_NODE)
            ok &= parse_actor_node(def, item, defaults);
    }
    return ok;
}

int parse_actor_script(xmlNode *node)
{
    if (!has_children(node))
        return 0;
    const int id = get_int_property(node, "id");
    const char *type_name = get_string_property(node, "type");
    // Tested before the slot is addressed. This check covers the uses of actor_type as an index
    // further down, in the attachment table and the bit sets.
    if (id < 0 || id >= MAX_ACTOR_DEFS) {
        log_error(__FILE__, __LINE__, "Data Error in %s(%d): Actor ID out of range %d", type_name, id, id);
        return 0;
    }
    actor_def *def = &actors_defs[id];
    // Type 0 needs the test of the name, as its actor_type is the same as that of an empty slot. A
    // duplicate is only logged; the later definition then takes over the slot.
    if (def->actor_type > 0 || def->actor_name[0] != '\0')
        log_error(__FILE__, __LINE__, "Data Error in %s(%d): Already loaded %s(%d)", type_name, id, def->actor_name,
                  def->actor_type);
    reset_slot(def, id, type_name);
    const int ok = parse_actor_nodes(def, node, nullptr);
    // Without a skeleton element there is no model to scale or to put a body into, and
    // buffers_pending is not set.
    if (!def->coremodel)
        return ok;
    // Done after all the children, so bone_scale counts wherever it stands in the element. It must
    // happen once per loaded skeleton, because the scaling multiplies what is there.
    if (CalCoreSkeleton *skeleton = def->coremodel->getCoreSkeleton())
        skeleton->scale(def->bone_scale);
    // Comes after the children as well, since only then is it known whether a head was defined.
    make_simple_body(def);
    // Built for the type's first actor (model_new_of_type): most types are not seen early, if at all.
    def->buffers_pending = true;
    return ok;
}

int parse_actor_defs(xmlNode *node)
{
    int ok = 1;
    for (xmlNode *item = node ? node->children : nullptr; item != nullptr; item = item->next) {
        if (item->type == XML_ENTITY_REF_NODE && item->children != nullptr) {
            // The definitions may be split over several entities. The declaration is handed on as
            // the node, and its children are walked like those of the root.
            ok &= parse_actor_defs(item->children);
        } else if (item->type == XML_ELEMENT_NODE) {
            if (is_named(item, "actor")) {
                ok &= parse_actor_script(item);
            } else {
                log_error(__FILE__, __LINE__, "parse error: actor or include expected");
                ok = 0;
            }
        }
    }
    return ok;
}

int read_actor_defs_from_memory(const char *bytes, int size, const char *url)
{
    // The document belongs to this function. It is released once, after parsing, so nothing stored
    // in the tables may point into its nodes; names are copied and the defaults pointer lives only
    // during the parse.
    xmlDocPtr doc = xml_read_definitions(bytes, size, url);
    int ok = 0;
    if (doc == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to read actor definition file %s", url);
    } else if (xmlNode *root = xmlDocGetRootElement(doc); root == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to parse actor definition file %s", url);
    } else if (!is_named(root, "actors")) {
        // Names are compared without regard to case, so the root may be written Actors as well.
        log_error(__FILE__, __LINE__, "Unknown key \"%s\" (\"actors\" expected).", name_of(root));
    } else {
        ok = parse_actor_defs(root);
    }
    if (doc != nullptr)
        xmlFreeDoc(doc);
    return ok;
}

int read_actor_defs(const char *dir, const char *file)
{
    char path[120];
    safe_snprintf(path, sizeof(path), "%s/%s", dir, file);
    qd_file *in = qd_open(path);
    // A file that did not open is given size 0 here only to skip the call; the test below still
    // refuses it.
    const int64_t size = in ? qd_get_size(in) : 0;
    // The parser takes the size as an int, so a larger file is refused instead of having its
    // length cut by the conversion.
    if (in == nullptr || size > INT32_MAX) {
        qd_close(in);
        log_error(__FILE__, __LINE__, "Unable to read actor definition file %s", path);
        return 0;
    }
    // Parsing reads straight from the file's memory, so the file has to stay open until this
    // returns.
    const int ok = read_actor_defs_from_memory(static_cast<const char *>(qd_get_pointer(in)), int(size), path);
    qd_close(in);
    return ok;
}

void clear_actors_defs()
{
    for (size_t type = 0; type < type_slots.written.size(); ++type) {
        actor_def &def = actors_defs[type];
        if (type_slots.written.test(type)) {
            clear_buffers(&def);
            // The emotes' table is the slot's own: a type no longer defined takes it with it.
            if (def.emote_frames != nullptr)
                destroy_hash_table(def.emote_frames);
            // Assigning a fresh definition also releases the part tables and the core model held
            // by the old one.
            def = actor_def{};
            // A fresh definition has 0 here, which could be taken for the first skeleton type.
            def.skeleton_type = -1;
        }
    }
    // Forgetting the bits comes last, as the loop depends on them. From then on
    // actor_skeleton_type answers -1 for every type until it is read again.
    type_slots = {};
}

int actor_skeleton_type(int type)
{
    // An unread slot keeps its zeroed skeleton_type: its pages are left untouched.
    if (type < 0 || type >= MAX_ACTOR_DEFS || !type_slots.written.test(static_cast<size_t>(type)))
        return -1;
    // The range test and the bit test above guard this read; the range has to come first because
    // bitset::test throws on a position past the end.
    return actors_defs[type].skeleton_type;
}

int init_actor_defs()
{
    // Everything old is emptied before the read, so a repeated call starts afresh and does not
    // report each type as already loaded.
    clear_actors_defs();
    for (size_t type = 0; type < attachment_rows.written.size(); ++type)
        if (attachment_rows.written.test(type))
            attached_actors_defs[type] = {};
    attachment_rows = {};
    // Set before the read, because meshes are loaded while the definitions are being parsed.
    set_invert_v_coord();
    return read_actor_defs("actor_defs", "actor_defs.xml");
}

void free_actor_defs()
{
    // Goes through all slots without consulting the bits, since resetting an empty pointer does
    // nothing. Names, scales and the written bits stay, so a later init_actor_defs still clears
    // these slots.
    for (actor_def &def : actors_defs) {
        def.head.reset();
        def.shield.reset();
        def.cape.reset();
        def.helmet.reset();
        def.neck.reset();
        def.weapon.reset();
        def.shirt.reset();
        def.skin.reset();
        def.hair.reset();
        def.eyes.reset();
        def.boots.reset();
        def.legs.reset();
        // Before the model, in the same order as in reset_slot.
        clear_buffers(&def);
        def.coremodel.reset();
    }
}

void build_glow_color_table()
{
    // One red, green and blue row per glow mode, in the order of glow_mode_dict: ice is 2 and so
    // gets 0.1, 0.1, 0.5. A new mode needs an entry in both places.
    static const float colours[NUM_GLOW_MODES][3] = {
        {0.0f, 0.0f, 0.0f}, {0.5f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.5f}, {0.5f, 0.1f, 0.5f}, {0.5f, 0.4f, 0.0f}};
    // Copies the table as a block, which works because both arrays have the same dimensions and
    // element type.
    std::memcpy(glow_colors, colours, sizeof(glow_colors));
}
