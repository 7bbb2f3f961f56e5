/*
 * Builds actors that are put together from separate worn parts, and changes what they wear
 * afterwards. A server message is read into a plain struct, its part rows are checked against the
 * tables of the actor type, and the image names found there are swapped for custom files where
 * those exist. Then the actor, its attachment and its Cal3D model are made and handed to the
 * actors list. Later changes edit the same image names and recorded mesh indices in the actor's
 * body_parts. While delay_item_changes is set they are queued, and apply_delayed_item_changes
 * replays them in order. Functions ending in _locked expect the actors list held; the ones taking
 * an actor id lock it themselves.
 */
#include "actors/new_actors.h"

#include "actors/actor_attachments.h"
#include "actors/actors.h"
#include "actors/message_reader.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/pm_log.h"   // you_sit
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/actor_textures.h"
#include "render/camera.h"
#include "session/login.h"
#include "ui/font.h"
#include "world/map.h"

#include <cal3d/cal3d.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int image_size = 128;
constexpr int folder_size = 256;
constexpr int player_name_chars = 31;
constexpr int tab_name_chars = 30;
constexpr int stored_name_limit = 30;   // names this long or longer are not stored
constexpr int eyes_rows_in_use = 12;    // higher eye rows count as row 0
constexpr const char *missing_eyes = "Looks like we compiled with NEW_EYES but do not have the textures";

using image = char[image_size];

// A null source counts as an empty name, and a name longer than the field is cut to fit.
void copy_image(image &to, const char *from) { safe_strncpy(to, from != nullptr ? from : "", image_size); }

// The row of a part table that a message names. A row outside the table, or a worn item of a type without
// that table, is logged and replaced by the part's "none" row; the row itself then says what is worn.
template <typename Row>
const Row *part_row(const std::unique_ptr<Row[]> &table, actor_part_kind kind, int &row, int none, const char *part,
                    int actor_type)
{
    // The table carries no length of its own; the sizes are kept per kind of part and shared by
    // all actor types.
    const int size = actor_part_sizes[kind];
    if (table && row >= 0 && row < size)
        return &table[row];
    // A type without the table that is asked for the none row is normal and stays out of the log.
    // Without a cape table, NO_CAPE passes silently, while any other cape row is logged.
    if (table || row != none)
        log_error(__FILE__, __LINE__, "actor type %d has no %s row %d: none is worn", actor_type, part, row);
    row = none;
    // Null comes back when the table is missing or has no none row, so callers must test the
    // pointer even after the row was corrected.
    return table && none < size ? &table[none] : nullptr;
}

// -1 stands for "no mesh" throughout; attach and detach both skip it, so callers need not test for
// it.
int mesh_of(const int *mesh_index) { return mesh_index != nullptr ? *mesh_index : -1; }

void attach(actor *a, int mesh)
{
    if (mesh >= 0)
        model_attach_mesh(a, mesh);
}

void detach(actor *a, int mesh)
{
    if (mesh >= 0)
        model_detach_mesh(a, mesh);
}

// The folders of a player's and a guild's custom images.
struct custom_folders {
    char player[folder_size] = {};
    char guild[folder_size] = {};
};

// The player's name as the custom folders know it: after the leading colour codes, as long as the font has
// glyphs, lower-cased. `rest` is where the copy stopped.
std::string player_name_of(const char *full, size_t &rest)
{
    size_t i = 0;
    const size_t length = std::strlen(full);
    while (i < length && is_colour_code(static_cast<unsigned char>(full[i])))
        ++i;
    std::string name;
    while (i < length && name.size() < size_t(player_name_chars) && has_glyph(static_cast<unsigned char>(full[i])))
        name.push_back(full[i++]);
    // The space before a guild tag gets copied as part of the name, so it is given back here. For
    // "Bob ", a colour code without a glyph and "ABC", the loop stops at i = 4; the name becomes
    // "Bob" and i goes to 3, the space that read_guild_tag expects first.
    if (i < length && !has_glyph(static_cast<unsigned char>(full[i])) && !name.empty() && name.back() == ' ') {
        name.pop_back();
        --i;
    }
    rest = i;
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

// A guild tag after the name: a space, a colour code and 1 to 4 characters.
void read_guild_tag(const char *full, size_t rest, enhanced_actor &parts)
{
    const char *tag = full + rest;
    const size_t length = std::strlen(tag);
    parts.guild_id = 0;
    if (length < 3 || length > 6 || tag[0] != ' ')
        return;
    const auto code = static_cast<unsigned char>(tag[1]);
    if (!is_colour_code(code))
        return;
    parts.guild_tag_colour = code - COLOUR_CODE_FIRST;
    // The tag's characters become the bytes of the id, the first one lowest: "AB" gives 65 + 66 *
    // 256 = 16961. Each character is taken as signed, so a lone byte 0xE9 adds -23, which wraps to
    // 4294967273 in the unsigned id.
    unsigned int id = 0, weight = 1;
    for (size_t k = 2; k < length; ++k, weight *= 256u)
        id += unsigned(int(static_cast<signed char>(tag[k]))) * weight;
    parts.guild_id = id;
}

void set_folders(custom_folders &folders, const std::string &player, const char *guild_format, unsigned int guild_id)
{
    safe_snprintf(folders.player, sizeof(folders.player), "custom/player/%s/", player.c_str());
    // Both spellings name the same folder for ids up to 2147483647. Above that %u prints the large
    // number and %d a negative one: 4294967273 or -23. An actor without a tag has id 0 and gets
    // custom/guild/0/.
    if (std::strcmp(guild_format, "%u") == 0)
        safe_snprintf(folders.guild, sizeof(folders.guild), "custom/guild/%u/", guild_id);
    else
        safe_snprintf(folders.guild, sizeof(folders.guild), "custom/guild/%d/", int(guild_id));
}

// ---- the worn parts from the type's tables ----

struct worn_rows {
    // The order of these fields matters: the message reader and the preview both fill the struct
    // by position.
    int skin, hair, shirt, pants, boots, head, shield, weapon, cape, helmet, eyes, neck;
};

// Every row checked against its table; the rows that were out of range now name the none row.
struct worn_parts {
    // These point into the tables held by actors_defs and own nothing. Any of them can be null
    // when the type lacks that table.
    const skin_part_def *skin;
    const hair_part_def *hair, *eyes;
    const shirt_part_def *shirt;
    const legs_part_def *pants, *boots;
    const body_part_def *head, *cape, *helmet, *neck;
    const shield_part_def *shield;
    const weapon_part_def *weapon;
};

// The rows are corrected in place. Whatever is stored or compared with a none row later must come
// from the rows after this call, not from the message.
worn_parts look_up_parts(const actor_def &def, int type, worn_rows &rows)
{
    worn_parts p{};
    p.skin = part_row(def.skin, ACTOR_SKIN_SIZE, rows.skin, 0, "skin", type);
    p.hair = part_row(def.hair, ACTOR_HAIR_SIZE, rows.hair, 0, "hair", type);
    p.shirt = part_row(def.shirt, ACTOR_SHIRT_SIZE, rows.shirt, 0, "shirt", type);
    p.pants = part_row(def.legs, ACTOR_LEGS_SIZE, rows.pants, 0, "legs", type);
    p.boots = part_row(def.boots, ACTOR_BOOTS_SIZE, rows.boots, 0, "boots", type);
    p.head = part_row(def.head, ACTOR_HEAD_SIZE, rows.head, 0, "head", type);
    p.shield = part_row(def.shield, ACTOR_SHIELD_SIZE, rows.shield, NO_SHIELD, "shield", type);
    p.weapon = part_row(def.weapon, ACTOR_WEAPON_SIZE, rows.weapon, NO_WEAPON, "weapon", type);
    p.cape = part_row(def.cape, ACTOR_CAPE_SIZE, rows.cape, NO_CAPE, "cape", type);
    p.helmet = part_row(def.helmet, ACTOR_HELMET_SIZE, rows.helmet, NO_HELMET, "helmet", type);
    p.neck = part_row(def.neck, ACTOR_NECK_SIZE, rows.neck, NO_NECK, "neck", type);
    // Done ahead of the lookup, so a high eye row falls back to 0 without a log line. A negative
    // one still goes through part_row and is logged.
    if (rows.eyes >= eyes_rows_in_use)
        rows.eyes = 0;
    p.eyes = part_row(def.eyes, ACTOR_EYES_SIZE, rows.eyes, 0, "eyes", type);
    return p;
}

void fill_body_images(enhanced_actor &e, const worn_parts &p)
{
    if (p.shirt) {
        copy_image(e.arms_tex, p.shirt->arms_name);
        copy_image(e.torso_tex, p.shirt->torso_name);
        copy_image(e.arms_mask, p.shirt->arms_mask);
        copy_image(e.torso_mask, p.shirt->torso_mask);
    }
    if (p.skin) {
        copy_image(e.hands_tex, p.skin->hands_name);
        // Keeps the image of the bare hands, because gloves overwrite hands_tex; taking the gloves
        // off copies this one back.
        copy_image(e.hands_tex_save, p.skin->hands_name);
        copy_image(e.head_tex, p.skin->head_name);
        copy_image(e.head_base, p.skin->head_name);
        copy_image(e.body_base, p.skin->torso_name);
        copy_image(e.arms_base, p.skin->arms_name);
        copy_image(e.legs_base, p.skin->legs_name);
        copy_image(e.boots_base, p.skin->feet_name);
    }
    e.hands_mask[0] = e.head_mask[0] = '\0';
    // A head row with an image of its own replaces the head image just taken from the skin, so
    // this has to follow the skin block.
    if (p.head && p.head->skin_name[0] != '\0')
        copy_image(e.head_tex, p.head->skin_name);
    if (p.head && p.head->skin_mask[0] != '\0')
        copy_image(e.head_mask, p.head->skin_mask);
    if (p.hair)
        copy_image(e.hair_tex, p.hair->hair_name);
    if (p.eyes && p.eyes->hair_name[0] != '\0') {
        copy_image(e.eyes_tex, p.eyes->hair_name);
    } else {
        // Shared by all actors, so the message appears once per run and not for each actor that
        // arrives without an eye image.
        static bool told = false;
        if (!told) {
            told = true;
            log_error(__FILE__, __LINE__, "%s", missing_eyes);
            print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(missing_eyes), -1);
        }
    }
    if (p.boots) {
        copy_image(e.boots_tex, p.boots->skin_name);
        copy_image(e.boots_mask, p.boots->skin_mask);
    }
    if (p.pants) {
        copy_image(e.pants_tex, p.pants->skin_name);
        copy_image(e.pants_mask, p.pants->skin_mask);
    }
}

void fill_worn_images(enhanced_actor &e, const worn_parts &p, const worn_rows &rows)
{
    copy_image(e.cape_tex, rows.cape != NO_CAPE && p.cape ? p.cape->skin_name : "");
    copy_image(e.shield_tex, rows.shield != NO_SHIELD && p.shield ? p.shield->skin_name : "");
    // The two glove rows sit in the weapon table but are drawn on the hands. Their image replaces
    // the bare hands set by fill_body_images, so that function must run first; weapon_tex is left
    // alone.
    if (rows.weapon == GLOVE_FUR || rows.weapon == GLOVE_LEATHER)
        copy_image(e.hands_tex, p.weapon ? p.weapon->skin_name : "");
    else
        copy_image(e.weapon_tex, p.weapon ? p.weapon->skin_name : "");
    copy_image(e.helmet_tex, rows.helmet != NO_HELMET && p.helmet ? p.helmet->skin_name : "");
    copy_image(e.neck_tex, rows.neck != NO_NECK && p.neck ? p.neck->skin_name : "");
}

// Runs after both fill functions, since it looks for a custom file under the name each field holds
// by then. hands_tex_save is in the list so that taking gloves off brings back custom hands too.
void apply_custom_paths(enhanced_actor &e, const custom_folders &f)
{
    image *const names[] = {&e.arms_tex,  &e.torso_tex, &e.arms_mask, &e.torso_mask, &e.hands_tex,
                            &e.head_tex,  &e.head_base, &e.head_mask, &e.body_base,  &e.arms_base,
                            &e.legs_base, &e.boots_base, &e.hair_tex, &e.eyes_tex,   &e.boots_tex,
                            &e.boots_mask, &e.pants_tex, &e.pants_mask, &e.cape_tex, &e.shield_tex,
                            &e.weapon_tex, &e.helmet_tex, &e.neck_tex, &e.hands_tex_save};
    for (image *name : names)
        custom_path(*name, f.player, f.guild);
}

// The row number alone picks the effect, whatever the actor type, so reordering the weapon table
// means changing this switch as well. Rows without a case start no effect.
void start_weapon_effect(actor *a, int weapon_row)
{
    using creator = ec_reference_record *(*)(actor *, unsigned short);
    creator make = nullptr;
    switch (weapon_row) {
    case 10: make = ec_create_staff_of_protection; break;
    case 11: make = ec_create_staff_of_the_mage; break;
    case 15: case 16: case 18: case 21: case 24: case 25: case 28: case 29: case 32: case 33: case 36:
        make = ec_create_sword_of_fire; break;
    case 17: case 19: case 22: case 26: case 30: case 34: make = ec_create_sword_of_ice; break;
    case 20: case 23: case 27: case 31: case 35: make = ec_create_sword_of_magic; break;
    case 51: make = ec_create_sword_emerald_claymore; break;
    case 52: make = ec_create_sword_cutlass; break;
    case 53: make = ec_create_sword_sunbreaker; break;
    case 54: make = ec_create_sword_orc_slayer; break;
    case 55: make = ec_create_sword_eagle_wing; break;
    case 57: make = ec_create_sword_jagged_saber; break;
    default: break;
    }
    if (make != nullptr)
        make(a, poor_man ? 6 : 10);
}

// ---- ADD_NEW_ENHANCED_ACTOR ----

struct enhanced_actor_message {
    // The defaults of the last two fields count when the message ends before them: scale 1 and
    // attachment 255, which means no attachment.
    int16_t id = 0;
    uint16_t x_field = 0, y_field = 0, buff_field = 0;
    int16_t z_rot = 0;
    int8_t type = 0;
    worn_rows rows{};
    uint8_t frame = 0;
    uint16_t max_health = 0, cur_health = 0;
    int8_t kind = 0;
    std::string name;
    float scale = 1.0f;
    int attachment_type = 255;
};

// Fails only when the fixed fields before the name are cut short. Everything after them is
// optional, and what is missing keeps its default.
bool read_enhanced_actor(const unsigned char *data, int length, enhanced_actor_message &m)
{
    message_reader r(data, length);
    uint8_t unused = 0, skin = 0, hair = 0, shirt = 0, pants = 0, boots = 0, head = 0, shield = 0, weapon = 0,
            cape = 0, helmet = 0;
    if (!(r.i16(m.id) && r.u16(m.x_field) && r.u16(m.y_field) && r.u16(m.buff_field) && r.i16(m.z_rot) &&
          r.i8(m.type) && r.u8(unused) && r.u8(skin) && r.u8(hair) && r.u8(shirt) && r.u8(pants) && r.u8(boots) &&
          r.u8(head) && r.u8(shield) && r.u8(weapon) && r.u8(cape) && r.u8(helmet) && r.u8(m.frame) &&
          r.u16(m.max_health) && r.u16(m.cur_health) && r.i8(m.kind)))
        return false;
    // The eyes row 0 and NO_NECK are placeholders, replaced below if the message carries those two
    // bytes.
    m.rows = {skin, hair, shirt, pants, boots, head, shield, weapon, cape, helmet, 0, NO_NECK};
    int name_length = 0;
    bool terminated = false;
    const unsigned char *name = r.text(name_length, terminated);
    m.name.assign(reinterpret_cast<const char *>(name), size_t(name_length));
    // Without the zero byte nothing can follow the name, so the defaults stand and the actor is
    // still accepted.
    if (!terminated)
        return true;
    // The eyes and neck bytes end the message; they count only when they follow the name's zero byte.
    const int after_name = r.position();
    // These two are counted from the end and not read in turn. If the name ends at 40 and the
    // length is 45, the scale is at 40 and 41, the attachment at 42, the eyes at 43 and the neck
    // at 44.
    if (length - 2 >= after_name) {
        m.rows.eyes = data[length - 2];
        m.rows.neck = data[length - 1];
    }
    int16_t scale = 0;
    uint8_t attachment = 0;
    if (r.i16(scale)) {
        // Fixed point with 14 fraction bits: 16384 is full size and 8192 is half.
        m.scale = float(scale) / 16384.0f;
        if (r.u8(attachment))
            m.attachment_type = attachment;
    }
    return true;
}

void store_enhanced_name(actor *a, const std::string &name, int actor_type)
{
    // Returning here skips the tab list as well as the stored name; the actor itself is still
    // added by the caller.
    if (int(name.size()) >= stored_name_limit) {
        log_error(__FILE__, __LINE__, "%s (%d): %s/%d\n", bad_actor_name_length, actor_type, name.c_str(),
                  int(name.size()));
        return;
    }
    // Players and other non-NPC actors go into the name completion list. Leading colour codes are
    // skipped and the copy stops at the first blank or byte above 127, so a guild tag after a
    // space is left out.
    if (a->kind != NPC) {
        size_t i = 0;
        while (i < name.size() && is_colour_code(static_cast<unsigned char>(name[i])))
            ++i;
        std::string tab;
        while (i < name.size() && tab.size() < size_t(tab_name_chars) && static_cast<unsigned char>(name[i]) < 128 &&
               name[i] != ' ' && name[i] != '\t' && name[i] != '\n' && name[i] != '\r')
            tab.push_back(name[i++]);
        add_name_to_tablist(tab.c_str());
    }
    safe_strncpy(a->actor_name, name.c_str(), sizeof(a->actor_name));
    // Lowers the stored copy alone; the completion entry keeps the capitals it was sent with.
    if (caps_filter && my_isupper(a->actor_name, -1))
        my_tolower(a->actor_name);
}

// Without a core model, or when the model can't be made, the actor stays without a calmodel and
// neither the arrival animation nor the weapon effect is started. The rows must already have been
// through look_up_parts.
void create_enhanced_model(actor *a, actor *attachment, const worn_parts &p, const worn_rows &rows)
{
    actor_def &def = actors_defs[a->actor_type];
    if (!def.coremodel)
        return;
    a->calmodel = model_new_of_type(&def);
    if (a->calmodel == nullptr)
        return;
    enhanced_actor &e = *a->body_parts;
    e.head_meshindex = p.head ? p.head->mesh_index : -1;
    e.shirt_meshindex = p.shirt ? p.shirt->mesh_index : -1;
    e.legs_meshindex = p.pants ? p.pants->mesh_index : -1;
    e.boots_meshindex = p.boots ? p.boots->mesh_index : -1;
    for (int mesh : {e.head_meshindex, e.shirt_meshindex, e.legs_meshindex, e.boots_meshindex})
        attach(a, mesh);
    // The none row can be a real table entry with a mesh of its own, so the row is tested as well
    // as the pointer.
    if (rows.cape != NO_CAPE && p.cape)
        attach(a, p.cape->mesh_index);
    if (rows.helmet != NO_HELMET && p.helmet)
        attach(a, p.helmet->mesh_index);
    if (rows.weapon != NO_WEAPON && p.weapon)
        attach(a, p.weapon->mesh_index);
    if (rows.shield != NO_SHIELD && p.shield)
        attach(a, p.shield->mesh_index);
    if (rows.neck != NO_NECK && p.neck)
        attach(a, p.neck->mesh_index);
    // Recorded even for none rows, because taking an item off detaches the recorded index. The
    // weapon is not recorded here; its mesh is found again through cur_weapon.
    e.neck_meshindex = p.neck ? p.neck->mesh_index : -1;
    e.helmet_meshindex = p.helmet ? p.helmet->mesh_index : -1;
    e.cape_meshindex = p.cape ? p.cape->mesh_index : -1;
    e.shield_meshindex = p.shield ? p.shield->mesh_index : -1;
    start_arrival_animation(a, attachment);
    start_weapon_effect(a, rows.weapon);
}

} // namespace

// Rewrites the name in place, so the buffer must hold image_size bytes. The player's folder is
// tried before the guild's and the first existing file wins; if neither has it, the name stays.
// Pass the plain table name: a path that is already custom would be searched for beneath the
// folders again.
void custom_path(char *name, const char *player_folder, const char *guild_folder)
{
    if (name == nullptr || name[0] == '\0' || !custom_clothing)
        return;
    char path[image_size];
    for (const char *folder : {player_folder, guild_folder}) {
        if (folder == nullptr)
            continue;
        // A path cut to the buffer names another file: such a folder is not looked in.
        if (safe_snprintf(path, sizeof(path), "%s%s", folder, name) >= int(sizeof(path)))
            continue;
        if (qd_custom_file_exists(path)) {
            safe_strncpy(name, path, image_size);
            return;
        }
    }
}

// Returns 0 when the message is refused or the actor can't be created, otherwise what
// add_actor_to_list answers. The checks on length, type and room come before anything is
// allocated.
int add_enhanced_actor_from_server(const unsigned char *data, int length)
{
    enhanced_actor_message m;
    if (!read_enhanced_actor(data, length, m)) {
        log_error(__FILE__, __LINE__, "CAUTION: Possibly forged ADD_NEW_ENHANCED_ACTOR packet received (%d bytes).",
                  length);
        return 0;
    }
    const int type = m.type;
    // The type arrives as a signed byte, so it can be negative; it must be checked before it
    // indexes actors_defs.
    if (type < 0 || !actor_type_defined(type)) {
        log_error(__FILE__, __LINE__, "Illegal/missing enhanced actor definition %d", type);
        return 0;
    }
    if (!room_for_actor(m.id))
        return 0;
    log_arrival_frame(m.frame, m.name.c_str(), true);
    const actor_def &def = actors_defs[type];

    auto parts = std::make_unique<enhanced_actor>();
    size_t rest = 0;
    const std::string player = player_name_of(m.name.c_str(), rest);
    read_guild_tag(m.name.c_str(), rest, *parts);
    custom_folders folders;
    set_folders(folders, player, "%u", parts->guild_id);

    // A copy for look_up_parts to correct. From here on the rows in the message are no longer
    // used.
    worn_rows rows = m.rows;
    const worn_parts p = look_up_parts(def, type, rows);
    fill_body_images(*parts, p);
    fill_worn_images(*parts, p, rows);
    // NPCs keep the images of the tables, even when a player or guild folder would match their
    // name.
    if (m.kind != NPC)
        apply_custom_paths(*parts, folders);

    // The low 11 bits hold the tile, 0 to 2047, and the upper bits are left to
    // actor_buffs_from_message. A field of 0x0805 gives tile 5, which lies at 2.5 in world units
    // because a tile is half a unit wide.
    const int cell_x = m.x_field & 0x7FF, cell_y = m.y_field & 0x7FF;
    const uint32_t buffs = actor_buffs_from_message(m.x_field, m.y_field, m.buff_field);
    // The actor takes over the parts through release(). It is held by an actor_ptr itself until
    // the list takes it at the end.
    actor_ptr a(create_enhanced_actor(parts.release(), m.id, player.c_str(), cell_x * 0.5f, cell_y * 0.5f, 0.0f,
                                      m.z_rot, m.scale));
    if (!a)
        return 0;
    a->server_x_tile = a->x_tile_pos = cell_x;
    a->server_y_tile = a->y_tile_pos = cell_y;
    a->actor_type = type;
    a->server_z_rot = m.z_rot;
    a->buffs = buffs;
    a->max_health = m.max_health;
    a->cur_health = m.cur_health;
    a->step_duration = step_duration_of(type, buffs);
    a->z_pos = get_tile_height(float(cell_x), float(cell_y));
    apply_arrival_frame(a.get(), m.frame);
    if (a->actor_id == yourself)
        you_sit = a->sitting ? 1 : 0;
    a->stop_animation = 1;
    // The corrected row is stored, since taking the weapon off later looks up the mesh with it.
    a->cur_weapon = rows.weapon;
    a->ghost = def.ghost;
    a->cur_shield = rows.shield;
    a->kind = m.kind;
    store_enhanced_name(a.get(), m.name, type);

    actor_ptr attachment;
    if (m.attachment_type < 255)
        attachment.reset(create_actor_attachment(a.get(), m.attachment_type));
    create_enhanced_model(a.get(), attachment.get(), p, rows);
    // An attachment joins the fight with its rider. A weapon marked turn_horse also needs the pair
    // turned, which can be done only now that both exist.
    if (m.frame == frame_combat && attachment) {
        attachment->fighting = 1;
        if (p.weapon != nullptr && p.weapon->turn_horse)
            rotate_actor_and_horse_locked(a.get(), attachment.get(), -1);
    }
    if (a->actor_id == yourself)
        reset_camera_at_next_update = 1;
    // Listeners get both actors before they are in the list, so looking them up by id would not
    // find them yet. The attachment can be null.
    actor_buffs_arrived.emit(a.get(), attachment.get(), buffs);
    check_if_new_actor_last_summoned(a.get());
    // Both pointers are given up here; neither actor may be used through them afterwards.
    return add_actor_to_list(a.release(), attachment.release());
}

// ---- wearing and taking off ----

namespace {

bool is_glove(int row) { return row == GLOVE_FUR || row == GLOVE_LEATHER; }

// The player folder comes from the stored actor_name, the guild folder from the id kept at
// arrival. The caller must have checked body_parts.
void worn_folders(const actor *a, custom_folders &folders)
{
    size_t rest = 0;
    set_folders(folders, player_name_of(a->actor_name, rest), "%d", a->body_parts->guild_id);
}

// Does not check for room: callers must first see that the count is below MAX_ITEMS_CHANGE_QUEUE.
// A row of -1 means that the part is taken off.
void queue_change(actor *a, int row, int body_part)
{
    a->delayed_item_changes[a->delayed_item_changes_count] = row;
    a->delayed_item_type_changes[a->delayed_item_changes_count] = body_part;
    ++a->delayed_item_changes_count;
}

// Swaps a body mesh (pants, shirt, boots) when the new row's differs.
void replace_body_mesh(actor *a, int &recorded, int mesh)
{
    // These parts have no taking off of their own, so the old mesh is removed here. An equal mesh
    // is left in place, as only its image has changed.
    if (recorded == mesh)
        return;
    detach(a, recorded);
    attach(a, mesh);
    recorded = mesh;
}

// Works in two steps: the first switch corrects the row and writes the image names, the second
// changes meshes and records. Between them the mesh step may be put off, so the images must be
// complete by then.
void wear_item_locked(actor *a, int body_part, int row)
{
    if (body_part < 0 || body_part >= NUM_BODY_PARTS) {
        log_error(__FILE__, __LINE__, "actor %d: no body part %d to wear an item on", a->actor_id, body_part);
        return;
    }
    if (!a->is_enhanced_model || !a->body_parts)
        return;
    const actor_def &def = actors_defs[a->actor_type];
    enhanced_actor &e = *a->body_parts;
    custom_folders folders;
    worn_folders(a, folders);
    const int type = a->actor_type;
    auto custom = [&](image &name) { custom_path(name, folders.player, folders.guild); };

    int mesh = -1;
    switch (body_part) {
    case KIND_OF_WEAPON: {
        const weapon_part_def *w = part_row(def.weapon, ACTOR_WEAPON_SIZE, row, NO_WEAPON, "weapon", type);
        // Gloves change the hands' image and mask in place of weapon_tex, but still go through the
        // weapon's mesh and cur_weapon below.
        if (is_glove(row)) {
            copy_image(e.hands_tex, w ? w->skin_name : "");
            copy_image(e.hands_mask, w ? w->skin_mask : "");
            custom(e.hands_tex);
            custom(e.hands_mask);
        } else {
            copy_image(e.weapon_tex, w ? w->skin_name : "");
            custom(e.weapon_tex);
        }
        mesh = mesh_of(w ? &w->mesh_index : nullptr);
        break;
    }
    case KIND_OF_SHIELD: {
        const shield_part_def *s = part_row(def.shield, ACTOR_SHIELD_SIZE, row, NO_SHIELD, "shield", type);
        copy_image(e.shield_tex, s ? s->skin_name : "");
        custom(e.shield_tex);
        mesh = mesh_of(s ? &s->mesh_index : nullptr);
        break;
    }
    case KIND_OF_CAPE:
    case KIND_OF_HELMET:
    case KIND_OF_NECK: {
        const bool cape = body_part == KIND_OF_CAPE, helmet = body_part == KIND_OF_HELMET;
        const body_part_def *b = cape     ? part_row(def.cape, ACTOR_CAPE_SIZE, row, NO_CAPE, "cape", type)
                                 : helmet ? part_row(def.helmet, ACTOR_HELMET_SIZE, row, NO_HELMET, "helmet", type)
                                          : part_row(def.neck, ACTOR_NECK_SIZE, row, NO_NECK, "neck", type);
        image &tex = cape ? e.cape_tex : helmet ? e.helmet_tex : e.neck_tex;
        copy_image(tex, b ? b->skin_name : "");
        custom(tex);
        mesh = mesh_of(b ? &b->mesh_index : nullptr);
        break;
    }
    case KIND_OF_LEG_ARMOR:
    case KIND_OF_BOOT_ARMOR: {
        // Legs and boots share one row type, so the table is the main thing that differs between
        // them.
        const bool legs = body_part == KIND_OF_LEG_ARMOR;
        const legs_part_def *l = legs ? part_row(def.legs, ACTOR_LEGS_SIZE, row, 0, "legs", type)
                                      : part_row(def.boots, ACTOR_BOOTS_SIZE, row, 0, "boots", type);
        image &tex = legs ? e.pants_tex : e.boots_tex;
        image &mask = legs ? e.pants_mask : e.boots_mask;
        copy_image(tex, l ? l->skin_name : "");
        copy_image(mask, l ? l->skin_mask : "");
        custom(tex);
        custom(mask);
        mesh = mesh_of(l ? &l->mesh_index : nullptr);
        break;
    }
    case KIND_OF_BODY_ARMOR: {
        const shirt_part_def *s = part_row(def.shirt, ACTOR_SHIRT_SIZE, row, 0, "shirt", type);
        copy_image(e.arms_tex, s ? s->arms_name : "");
        copy_image(e.torso_tex, s ? s->torso_name : "");
        copy_image(e.arms_mask, s ? s->arms_mask : "");
        copy_image(e.torso_mask, s ? s->torso_mask : "");
        for (image *name : {&e.arms_tex, &e.torso_tex, &e.arms_mask, &e.torso_mask})
            custom(*name);
        mesh = mesh_of(s ? &s->mesh_index : nullptr);
        break;
    }
    default:
        break;
    }
    // The row queued here is the corrected one. When the queue is full the answer is 0 and the
    // mesh is changed at once.
    if (delay_texture_item_change(a, body_part, row))
        return;

    switch (body_part) {
    case KIND_OF_WEAPON:
        // Weapon, shield, cape, helmet and neck are attached without removing an earlier item.
        // That one has to be taken off first, or its mesh stays on the model.
        attach(a, mesh);
        e.weapon_meshindex = mesh;
        a->cur_weapon = row;
        start_weapon_effect(a, row);
        break;
    case KIND_OF_SHIELD:
        attach(a, mesh);
        e.shield_meshindex = mesh;
        a->cur_shield = row;
        break;
    case KIND_OF_CAPE:
        attach(a, mesh);
        e.cape_meshindex = mesh;
        break;
    case KIND_OF_HELMET:
        attach(a, mesh);
        e.helmet_meshindex = mesh;
        break;
    case KIND_OF_NECK:
        attach(a, mesh);
        e.neck_meshindex = mesh;
        break;
    case KIND_OF_LEG_ARMOR:
        replace_body_mesh(a, e.legs_meshindex, mesh);
        break;
    case KIND_OF_BODY_ARMOR:
        replace_body_mesh(a, e.shirt_meshindex, mesh);
        break;
    case KIND_OF_BOOT_ARMOR:
        replace_body_mesh(a, e.boots_meshindex, mesh);
        break;
    default:
        break;
    }
}

} // namespace

// Answers 1 when the change was queued and the caller must stop, 0 when it has to make the change
// now. The new images are passed to change_enhanced_actor even if the queue then turns out to be
// full, so the images don't wait for the meshes.
int delay_texture_item_change(actor *a, int body_part, int row)
{
    if (a == nullptr || !a->delay_item_changes || !a->body_parts)
        return 0;
    change_enhanced_actor(unsigned(a->texture_id), a->body_parts.get());
    if (a->delayed_item_changes_count >= MAX_ITEMS_CHANGE_QUEUE)
        return 0;
    queue_change(a, row, body_part);
    return 1;
}

void actor_wear_item(int actor_id, int body_part, int row)
{
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(actor_id, &a);
    if (token == nullptr)
        return;
    // The work sits in its own function so that its early returns still lead to the release of the
    // lock below.
    wear_item_locked(a, body_part, row);
    release_locked_actors_list(token);
}

void unwear_item_from_actor_locked(actor *a, int body_part)
{
    if (a == nullptr || !a->is_enhanced_model || !a->body_parts)
        return;
    enhanced_actor &e = *a->body_parts;
    const actor_def &def = actors_defs[a->actor_type];
    switch (body_part) {
    case KIND_OF_WEAPON: {
        // The effect ends at once, even if the weapon's mesh is queued and stays on for now.
        ec_remove_weapon(a);
        // Has to come before the delay check, which passes the images on; otherwise the hands
        // would keep the glove image while the change waits.
        if (is_glove(a->cur_weapon))
            copy_image(e.hands_tex, e.hands_tex_save);
        if (delay_texture_item_change(a, KIND_OF_WEAPON, -1))
            return;
        // The mesh comes from the table through cur_weapon, because weapon_meshindex is not set
        // for a weapon worn on arrival. The range test covers a type without a weapon table.
        const bool row_valid = def.weapon && a->cur_weapon >= 0 && a->cur_weapon < actor_part_sizes[ACTOR_WEAPON_SIZE];
        if (row_valid)
            detach(a, def.weapon[a->cur_weapon].mesh_index);
        e.weapon_tex[0] = '\0';
        a->cur_weapon = NO_WEAPON;
        e.weapon_meshindex = -1;
        break;
    }
    case KIND_OF_SHIELD:
        // The shield waits on aim mode itself, not on delay_item_changes. With a full queue the
        // request is logged and dropped, and the shield stays on.
        if (a->in_aim_mode > 0) {
            if (a->delayed_item_changes_count < MAX_ITEMS_CHANGE_QUEUE)
                queue_change(a, -1, KIND_OF_SHIELD);
            else
                log_error(__FILE__, __LINE__, "the item changes queue is full!");
            return;
        }
        // Taking off a second time does nothing to the model, since the recorded index is then -1
        // and detach skips it.
        detach(a, e.shield_meshindex);
        e.shield_tex[0] = '\0';
        a->cur_shield = NO_SHIELD;
        e.shield_meshindex = -1;
        break;
    case KIND_OF_CAPE:
        detach(a, e.cape_meshindex);
        e.cape_tex[0] = '\0';
        e.cape_meshindex = -1;
        break;
    case KIND_OF_HELMET:
        detach(a, e.helmet_meshindex);
        e.helmet_tex[0] = '\0';
        e.helmet_meshindex = -1;
        break;
    case KIND_OF_NECK:
        detach(a, e.neck_meshindex);
        e.neck_tex[0] = '\0';
        e.neck_meshindex = -1;
        break;
    default:
        break;   // pants, shirt and boots are never taken off; other codes name no part
    }
}

void unwear_item_from_actor(int actor_id, int body_part)
{
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(actor_id, &a);
    if (token == nullptr)
        return;
    unwear_item_from_actor_locked(a, body_part);
    release_locked_actors_list(token);
}

// Replays the queue in the order of arrival, so an item taken off and then replaced ends up right.
// Aim mode must be over first: otherwise a shield being taken off would queue itself again and be
// lost when the count is cleared.
void apply_delayed_item_changes(actor *a)
{
    if (a == nullptr || a->delayed_item_changes_count <= 0)
        return;
    // Cleared during the replay, or the two functions below would queue each change again instead
    // of making it.
    a->delay_item_changes = 0;
    const int count = std::min(a->delayed_item_changes_count, MAX_ITEMS_CHANGE_QUEUE);
    for (int k = 0; k < count; ++k) {
        const int item = a->delayed_item_changes[k];
        if (item >= 0)
            wear_item_locked(a, a->delayed_item_type_changes[k], item & 0xFF);
        else
            unwear_item_from_actor_locked(a, a->delayed_item_type_changes[k]);
    }
    // Delaying is switched on again after a replay. With an empty queue the function returned
    // earlier and left the flag as it was.
    a->delay_item_changes = 1;
    a->delayed_item_changes_count = 0;
}

// ---- the character-creation preview ----

actor *add_actor_interface(float x, float y, float z_rot, float scale, int actor_type, const char *name, int skin,
                           int hair, int eyes, int shirt, int pants, int boots, int head)
{
    if (!actor_type_defined(actor_type)) {
        log_error(__FILE__, __LINE__, "Illegal/missing enhanced actor definition %d", actor_type);
        return nullptr;
    }
    actor_def &def = actors_defs[actor_type];
    // Filled by position, as in the message reader. Nothing is held or worn over the body, so
    // those fields get their none rows.
    worn_rows rows{skin, hair, shirt, pants, boots, head, NO_SHIELD, NO_WEAPON, NO_CAPE, NO_HELMET, eyes, NO_NECK};
    const worn_parts p = look_up_parts(def, actor_type, rows);
    // The images are filled here and not by fill_body_images, so custom folders are not searched
    // and a missing eye image gives no message.
    auto parts = std::make_unique<enhanced_actor>();
    if (p.shirt) {
        copy_image(parts->arms_tex, p.shirt->arms_name);
        copy_image(parts->torso_tex, p.shirt->torso_name);
        copy_image(parts->arms_mask, p.shirt->arms_mask);
        copy_image(parts->torso_mask, p.shirt->torso_mask);
    }
    if (p.skin) {
        copy_image(parts->hands_tex, p.skin->hands_name);
        copy_image(parts->head_tex, p.skin->head_name);
    }
    if (p.hair)
        copy_image(parts->hair_tex, p.hair->hair_name);
    if (p.eyes)
        copy_image(parts->eyes_tex, p.eyes->hair_name);
    if (p.boots) {
        copy_image(parts->boots_tex, p.boots->skin_name);
        copy_image(parts->boots_mask, p.boots->skin_mask);
    }
    if (p.pants) {
        copy_image(parts->pants_tex, p.pants->skin_name);
        copy_image(parts->pants_mask, p.pants->skin_mask);
    }
    // The actor gets id 0 and a null player name. x and y are in tiles and halved to world units,
    // while the tile position below drops any fraction: x = 7.5 is placed at 3.75 on tile 7.
    actor_ptr a(create_enhanced_actor(parts.release(), 0, nullptr, x * 0.5f, y * 0.5f, 1e-8f, z_rot, scale));
    if (!a)
        return nullptr;
    a->actor_type = actor_type;
    a->cur_health = a->max_health = 20;
    a->stop_animation = 1;
    a->x_tile_pos = int(x);
    a->y_tile_pos = int(y);
    a->kind = HUMAN;
    safe_strncpy(a->actor_name, name != nullptr ? name : "", sizeof(a->actor_name));
    if (def.coremodel) {
        a->calmodel = model_new_of_type(&def);
        if (a->calmodel != nullptr) {
            enhanced_actor &e = *a->body_parts;
            e.head_meshindex = p.head ? p.head->mesh_index : -1;
            e.shirt_meshindex = p.shirt ? p.shirt->mesh_index : -1;
            e.legs_meshindex = p.pants ? p.pants->mesh_index : -1;
            e.boots_meshindex = p.boots ? p.boots->mesh_index : -1;
            for (int mesh : {e.head_meshindex, e.shirt_meshindex, e.legs_meshindex, e.boots_meshindex})
                attach(a.get(), mesh);
            // Recorded but not attached; these are the meshes of the none rows, or -1 where there
            // is no such row.
            e.neck_meshindex = p.neck ? p.neck->mesh_index : -1;
            e.helmet_meshindex = p.helmet ? p.helmet->mesh_index : -1;
            e.cape_meshindex = p.cape ? p.cape->mesh_index : -1;
            e.shield_meshindex = p.shield ? p.shield->mesh_index : -1;
            // No animation is chosen for the preview. The empty one and a zero-time update come
            // first, so that the bounding box is built from an updated model.
            a->cur_anim = empty_cal_anim();
            a->calmodel->update(0.0f);
            build_actor_bounding_box(a.get());
            if (use_animation_program)
                set_transformation_buffers(a.get());
        }
    }
    // Saved before release() empties the actor_ptr. The list owns the actor from then on, so the
    // caller may use the returned pointer but must not delete it.
    actor *preview = a.get();
    add_actor_to_list(a.release(), nullptr);
    return preview;
}
