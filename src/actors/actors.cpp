#include "actors/actors.h"

#include "actors/actor_attachments.h"
#include "actors/emotes.h"
#include "actors/message_reader.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/hash.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/translate.h"
#include "render/actor_textures.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/cluster.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "ui/font.h"
#include "world/map.h"
#include "world/tiles.h"

#include <cal3d/cal3d.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr uint32_t summon_window_ms = 250;
constexpr int overhead_ms_per_char = 200;
constexpr int overhead_base_ms = 500;

struct last_summoned {
    uint32_t summoned_time = 0;
    char name[ACTOR_NAME_SIZE] = {};
    int summoned_id = -1;
};
last_summoned last_summoned_var;

void set_new_actor_defaults(actor *a)
{
    a->attached_actor = -1;
    a->last_range_attacker_id = -1;
    a->aim_blend = -1.0f;
    a->move_speed_factor = 1.0f;
    for (cal_anim &frame : a->cur_emote_anims)
        frame.anim_index = -1;
    a->cur_emote_cycle.anim_index = -1;
}

actor *new_record(int actor_id, float x, float y, float z, float z_rot, float scale)
{
    std::unique_ptr<actor> record;
    try {
        record = std::make_unique<actor>();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    actor *a = record.release();
    set_new_actor_defaults(a);
    a->actor_id = actor_id;
    a->x_pos = x;
    a->y_pos = y;
    a->z_pos = z;
    a->z_rot = z_rot;
    a->scale = scale;
    a->cluster = get_cluster(int(x * 2.0f), int(y * 2.0f));
    return a;
}

} // namespace

void actor_deleter::operator()(actor *a) const
{
    if (a == nullptr)
        return;
    free_actor_data(a);
    std::default_delete<actor>()(a);
}

actor *create_actor(int actor_id, const char *skin_name, float x, float y, float z, float z_rot, float scale)
{
    actor *a = new_record(actor_id, x, y, z, z_rot, scale);
    if (a == nullptr)
        return nullptr;
    const texture_handle texture = load_texture_cached(skin_name, TEXTURE_KIND_WORLD);
    a->texture_id = int(texture);
    a->has_alpha = get_texture_alpha(texture);
    ec_add_actor_obstruction(a, 3.0f);
    return a;
}

actor *create_enhanced_actor(enhanced_actor *parts, int actor_id, const char *texture_key, float x, float y,
                             float z, float z_rot, float scale)
{
    std::unique_ptr<enhanced_actor> owned(parts);
    actor *a = new_record(actor_id, x, y, z, z_rot, scale);
    if (a == nullptr)
        return nullptr;
    a->texture_id = load_enhanced_actor(parts, texture_key);
    a->is_enhanced_model = 1;
    a->delay_item_changes = 1;
    a->body_parts = std::move(owned);
    if (actor_id == yourself)
        set_all_intersect_update_needed(main_bbox_tree);
    return a;
}

int on_the_move(const actor *a)
{
    if (a == nullptr)
        return 0;
    return a->moving || (a->command_queue[0] >= MOVE_N && a->command_queue[0] <= MOVE_NW) ? 1 : 0;
}

// ---- what the add-actor handlers share ----

uint32_t actor_buffs_from_message(uint16_t x_field, uint16_t y_field, uint16_t buff_field)
{
    return uint32_t(x_field >> 11) | (uint32_t(y_field >> 11) << 5) | (uint32_t(buff_field >> 7) << 10);
}

emote_data *arrival_pose_emote(int frame)
{
    if (frame < 100 || frame > 140 || emotes == nullptr)
        return nullptr;
    hash_node *node = hash_get(emotes, hash_key(frame));
    return node != nullptr ? static_cast<emote_data *>(node->item) : nullptr;
}

void log_arrival_frame(int frame, const char *name, bool enhanced)
{
    if (frame >= 100 && frame <= 140) {
        if (arrival_pose_emote(frame) == nullptr)
            log_error(__FILE__, __LINE__, "unknown pose %d", frame);
        return;
    }
    const bool unknown = frame == 12 || frame == 13 || frame == 16 || frame == 17 || (frame >= 38 && frame <= 99) ||
                         frame > 140 || (enhanced && frame == 5);
    if (unknown)
        log_error(__FILE__, __LINE__, "%s %d - %s\n", unknown_frame, frame, name);
}

void apply_arrival_frame(actor *a, int frame)
{
    switch (frame) {
    case frame_die1:
    case frame_die2:
        a->dead = 1;
        break;
    case frame_sit:
        a->sitting = 1;
        break;
    case frame_combat:
        a->fighting = 1;
        break;
    case frame_ranged:
        a->in_aim_mode = 1;
        break;
    default:
        break;
    }
    emote_data *emote = arrival_pose_emote(frame);
    if (emote == nullptr)
        return;
    switch (emote->pose) {
    case EMOTE_SITTING:
        a->sit_pose_emote = emote;
        a->sitting = 1;
        break;
    case EMOTE_WALKING:
        a->walk_pose_emote = emote;
        break;
    case EMOTE_RUNNING:
        a->run_pose_emote = emote;
        break;
    case EMOTE_STANDING:
        a->stand_pose_emote = emote;
        break;
    default:
        break;
    }
}

sound_actor sound_view_of(actor *a)
{
    sound_actor view;
    view.x_pos = a->x_pos;
    view.y_pos = a->y_pos;
    view.is_self = a->actor_id == yourself ? 1 : 0;
    view.moving = a->moving;
    view.anim_sound = a->cur_anim.sound;
    view.anim_sound_scale = a->cur_anim.sound_scale;
    view.tile_type = get_tile_type(static_cast<int>(static_cast<float>(a->x_pos) * 2.0f),
                                   static_cast<int>(static_cast<float>(a->y_pos) * 2.0f));
    view.anim_sound_cookie = &a->cur_anim_sound;
    if (a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS) {
        const actor_def &def = actors_defs[a->actor_type];
        view.type_name = def.actor_name;
        view.die_sound = def.cal_frames[cal_actor_die1_frame].sound;
        view.battlecry_sound = def.battlecry;
        view.battlecry_scale = def.battlecry_scale;
    }
    return view;
}

void start_arrival_animation(actor *a, actor *attachment)
{
    a->cur_anim = empty_cal_anim();
    stop_sound(a->cur_anim_sound);
    a->cur_anim_sound = 0;
    a->anim_time = 0.0f;
    a->last_anim_update = cur_time;
    if (a->dead) {
        cal_actor_set_anim(a, attachment, actors_defs[a->actor_type].cal_frames[cal_actor_die1_frame]);
        a->stop_animation = 1;
        if (a->calmodel != nullptr)
            a->calmodel->update(1000.0f);
    } else {
        set_on_idle(a, attachment);
    }
    build_actor_bounding_box(a);
    if (use_animation_program)
        set_transformation_buffers(a);
}

int step_duration_of(int actor_type, uint32_t buffs)
{
    const int step = actors_defs[actor_type].step_duration;
    return (buffs & BUFF_DOUBLE_SPEED) ? step / 2 : step;
}

bool actor_type_defined(int actor_type)
{
    return actor_type >= 0 && actor_type < MAX_ACTOR_DEFS &&
           (actor_type == 0 || actors_defs[actor_type].actor_type == actor_type);
}

// ---- ADD_NEW_ACTOR ----

namespace {

struct simple_actor_message {
    int16_t id = 0;
    uint16_t x_field = 0, y_field = 0, buff_field = 0;
    int16_t z_rot = 0;
    int8_t type = 0;
    uint8_t frame = 0;
    uint16_t max_health = 0, cur_health = 0;
    int8_t kind = 0;
    std::string name;
    float scale = 1.0f;
    int attachment_type = -1;
};

bool read_simple_actor(const unsigned char *data, int length, simple_actor_message &m)
{
    message_reader r(data, length);
    if (!(r.i16(m.id) && r.u16(m.x_field) && r.u16(m.y_field) && r.u16(m.buff_field) && r.i16(m.z_rot) &&
          r.i8(m.type) && r.u8(m.frame) && r.u16(m.max_health) && r.u16(m.cur_health) && r.i8(m.kind)))
        return false;
    int name_length = 0;
    bool terminated = false;
    const unsigned char *name = r.text(name_length, terminated);
    m.name.assign(reinterpret_cast<const char *>(name), size_t(name_length));
    // The optional fields follow only a name that ends inside the message.
    int16_t scale = 0;
    uint8_t attachment = 0;
    if (terminated && r.i16(scale)) {
        m.scale = float(scale) / 16384.0f;
        if (r.u8(attachment))
            m.attachment_type = attachment;
    }
    return true;
}

void store_simple_name(actor *a, const std::string &name, int actor_type)
{
    if (int(name.size()) > MAX_ACTOR_NAME_LENGTH)
        log_error(__FILE__, __LINE__, "%s (%d): %s/%d\n", bad_actor_name_length, actor_type, name.c_str(),
                  int(name.size()));
    safe_strncpy2(a->actor_name, name.c_str(), sizeof(a->actor_name), size_t(MAX_ACTOR_NAME_LENGTH));
}

void create_simple_model(actor *a, actor *attachment)
{
    actor_def &def = actors_defs[a->actor_type];
    if (!def.coremodel)
        return;
    a->calmodel = model_new_of_type(&def);
    if (a->calmodel == nullptr)
        return;
    if (def.shirt && def.shirt[0].mesh_index >= 0)
        model_attach_mesh(a, def.shirt[0].mesh_index);
    start_arrival_animation(a, attachment);
}

} // namespace

int add_actor_from_server(const unsigned char *data, int length)
{
    simple_actor_message m;
    if (!read_simple_actor(data, length, m)) {
        log_error(__FILE__, __LINE__, "CAUTION: Possibly forged ADD_NEW_ACTOR packet received (%d bytes).", length);
        return 0;
    }
    const int type = m.type;
    if (type < 0) {
        log_error(__FILE__, __LINE__, "Illegal/missing actor definition %d", type);
        return 0;
    }
    if (!room_for_actor(m.id))
        return 0;
    if (!actor_type_defined(type))
        log_error(__FILE__, __LINE__, "Illegal/missing actor definition %d", type);
    log_arrival_frame(m.frame, m.name.c_str(), false);

    const int cell_x = m.x_field & 0x7FF, cell_y = m.y_field & 0x7FF;
    const uint32_t buffs = actor_buffs_from_message(m.x_field, m.y_field, m.buff_field);
    actor_ptr a(create_actor(m.id, actors_defs[type].skin_name, cell_x * 0.5f, cell_y * 0.5f, 0.0f, m.z_rot,
                             m.scale));
    if (!a)
        return 0;
    a->server_x_tile = a->x_tile_pos = cell_x;
    a->server_y_tile = a->y_tile_pos = cell_y;
    a->server_z_rot = m.z_rot;
    a->buffs = buffs;
    a->actor_type = type;
    a->max_health = m.max_health;
    a->cur_health = m.cur_health;
    a->step_duration = step_duration_of(type, buffs);
    a->z_pos = get_tile_height(float(cell_x), float(cell_y));
    apply_arrival_frame(a.get(), m.frame);
    a->stop_animation = 1;
    a->ghost = actors_defs[type].ghost;
    a->kind = m.kind;
    store_simple_name(a.get(), m.name, type);

    actor_ptr attachment;
    if (m.attachment_type >= 0)
        attachment.reset(create_actor_attachment(a.get(), m.attachment_type));
    create_simple_model(a.get(), attachment.get());
    actor_buffs_arrived.emit(a.get(), attachment.get(), buffs);
    if (cur_time - last_summoned_var.summoned_time < summon_window_ms)
        check_if_new_actor_last_summoned(a.get());
    return add_actor_to_list(a.release(), attachment.release());
}

// ---- texts over heads ----

namespace {

void set_displayed_text(actor *a, const char *text)
{
    const size_t received = std::strlen(text);
    safe_strncpy(a->current_displayed_text, text, sizeof(a->current_displayed_text));
    auto *bytes = reinterpret_cast<unsigned char *>(a->current_displayed_text);
    a->current_displayed_text_lines =
        reset_soft_breaks(bytes, int(std::strlen(a->current_displayed_text)), int(sizeof(a->current_displayed_text)),
                          CHAT_FONT, 1.0f, window_width / 3, nullptr, nullptr);
    a->current_displayed_text_lifespan = int(received) * overhead_ms_per_char + overhead_base_ms;
}

} // namespace

void add_displayed_text_to_actor_id(int actor_id, const char *text)
{
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(actor_id, &a);
    if (token == nullptr || text == nullptr) {
        release_locked_actors_list(token);
        return;
    }
    set_displayed_text(a, text);
    release_locked_actors_list(token);
}

void init_speech_over_heads()
{
    speech_over_head.subscribe([](void *, const char *name, const unsigned char *text, int len) {
        const std::string said(reinterpret_cast<const char *>(text), static_cast<size_t>(len));
        add_displayed_text_to_actor_name(name, said.c_str());
    });
}

void add_displayed_text_to_actor_name(const char *name, const char *text)
{
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_name(name, &a);
    if (token == nullptr || text == nullptr) {
        release_locked_actors_list(token);
        return;
    }
    set_displayed_text(a, text);
    release_locked_actors_list(token);
}

// ---- the last summoned creature ----

void remember_new_summoned(const char *creature_name)
{
    last_summoned_var.summoned_time = cur_time;
    safe_strncpy(last_summoned_var.name, creature_name != nullptr ? creature_name : "", sizeof(last_summoned_var.name));
}

int split_name_and_guild(const char *full, char *name, char *guild, int size)
{
    if (full == nullptr || name == nullptr || guild == nullptr || int(std::strlen(full)) > size) {
        log_error(__FILE__, __LINE__, "invalid parameters");
        return 0;
    }
    const size_t length = std::strlen(full);
    size_t code = 0;
    while (code < length && !is_colour_code(static_cast<unsigned char>(full[code])))
        ++code;
    if (code == length) {
        std::memcpy(name, full, length + 1);
        guild[0] = '\0';
        return 1;
    }
    const size_t name_length = code > 0 ? code - 1 : 0;
    std::memcpy(name, full, name_length);
    name[name_length] = '\0';
    std::memcpy(guild, full + code + 1, length - code);   // with the terminator
    return 1;
}

void check_if_new_actor_last_summoned(actor *a)
{
    if (a == nullptr || cur_time - last_summoned_var.summoned_time >= summon_window_ms)
        return;
    char own_full[ACTOR_NAME_SIZE] = {};
    actor *me = nullptr;
    locked_list_token *token = lock_and_get_self(&me);
    if (token == nullptr)
        return;
    safe_strncpy(own_full, me->actor_name, sizeof(own_full));
    release_locked_actors_list(token);

    char own_name[ACTOR_NAME_SIZE + 1] = {}, own_guild[ACTOR_NAME_SIZE + 1] = {};
    char new_name[ACTOR_NAME_SIZE + 1] = {}, new_guild[ACTOR_NAME_SIZE + 1] = {};
    split_name_and_guild(own_full, own_name, own_guild, 24);
    split_name_and_guild(a->actor_name, new_name, new_guild, ACTOR_NAME_SIZE);
    if (std::strcmp(new_name, last_summoned_var.name) == 0 && std::strcmp(new_guild, own_guild) == 0)
        last_summoned_var.summoned_id = a->actor_id;
}

int get_id_last_summoned()
{
    if (last_summoned_var.summoned_id < 0)
        return -1;
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(last_summoned_var.summoned_id, &a);
    if (token == nullptr) {
        last_summoned_var.summoned_id = -1;
        return -1;
    }
    release_locked_actors_list(token);
    return last_summoned_var.summoned_id;
}

// ---- what the renderer reads ----

quenvar_dovri::event_signal<actor *, actor *, uint32_t> actor_buffs_arrived;

uint16_t get_actor_cluster_field(const actor *a) { return a != nullptr ? a->cluster : 0; }

void get_actor_camera_view(const actor *a, camera_actor_view *out)
{
    if (out == nullptr)
        return;
    *out = camera_actor_view{};
    if (a == nullptr)
        return;
    const bool valid_type = a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS;
    out->x_pos = float(a->x_pos);
    out->y_pos = float(a->y_pos);
    out->z_pos = float(a->z_pos);
    out->x_tile_pos = a->x_tile_pos;
    out->y_tile_pos = a->y_tile_pos;
    out->z_rot = a->z_rot;
    out->scale = a->scale * (valid_type ? actors_defs[a->actor_type].actor_scale : 1.0f);
    out->sitting = a->sitting;
    out->attached = a->attached_actor >= 0 ? 1 : 0;
    out->attachment_z_shift = a->attachment_offset[2];
    out->moving = a->moving;
}

void get_actor_effect_view(const actor *a, ec_actor_view *out)
{
    if (a == nullptr || out == nullptr)
        return;
    out->actor_id = a->actor_id;
    out->x_pos = float(a->x_pos);
    out->y_pos = float(a->y_pos);
    out->x_tile_pos = a->x_tile_pos;
    out->y_tile_pos = a->y_tile_pos;
    out->x_rot = a->x_rot;
    out->y_rot = a->y_rot;
    out->z_rot = a->z_rot;
    out->effect_slots = a->buff_effects;
    out->effect_slot_count = NUM_BUFFS;
}

bool copy_own_actor_view(camera_actor_view *view, uint16_t *cluster, float head[3])
{
    actor *me = nullptr;
    locked_list_token *token = lock_and_get_self(&me);
    if (me != nullptr) {
        get_actor_camera_view(me, view);
        *cluster = get_actor_cluster_field(me);
        if (head != nullptr)
            cal_get_actor_bone_local_position(me, get_actor_bone_id(me, 0), nullptr, head);
    }
    release_locked_actors_list(token);   // a null token (no own actor) is ignored
    return me != nullptr;
}

// ---- model frame to world ----

namespace {

struct mat3 {
    float m[9];   // column by column
};

mat3 multiply(const mat3 &a, const mat3 &b)
{
    mat3 r{};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k)
                r.m[col * 3 + row] += a.m[k * 3 + row] * b.m[col * 3 + k];
    return r;
}

// Rotation by `degrees` about the axis (0 x, 1 y, 2 z), as glRotate makes it.
mat3 rotation(int axis, float degrees)
{
    const float r = degrees * float(M_PI) / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    mat3 m{};
    switch (axis) {
    case 0:
        m = {{1, 0, 0, 0, c, s, 0, -s, c}};
        break;
    case 1:
        m = {{c, 0, -s, 0, 1, 0, s, 0, c}};
        break;
    default:
        m = {{c, s, 0, -s, c, 0, 0, 0, 1}};
        break;
    }
    return m;
}

void apply(const float *matrix, const float v[3], float out[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = matrix[row] * v[0] + matrix[3 + row] * v[1] + matrix[6 + row] * v[2];
}

} // namespace

void get_actor_rotation_matrix(const actor *a, float matrix[9])
{
    const mat3 m = multiply(multiply(rotation(2, 180.0f - a->z_rot), rotation(0, a->x_rot)), rotation(1, a->y_rot));
    std::memcpy(matrix, m.m, sizeof(m.m));
}

void transform_actor_local_position_to_absolute(const actor *a, const float local[3], const float *matrix,
                                                float world[3])
{
    float own[9];
    if (matrix == nullptr) {
        get_actor_rotation_matrix(a, own);
        matrix = own;
    }
    const bool valid_type = a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS;
    const float s = a->scale * (valid_type ? actors_defs[a->actor_type].actor_scale : 1.0f);
    float r[3];
    apply(matrix, local, r);
    world[0] = r[0] * s + float(a->x_pos) + 0.25f;
    world[1] = r[1] * s + float(a->y_pos) + 0.25f;
    world[2] = r[2] * s + get_tile_height(float(a->x_tile_pos), float(a->y_tile_pos));
    if (a->attached_actor >= 0) {
        float offset[3];
        apply(matrix, a->attachment_offset, offset);
        for (int i = 0; i < 3; ++i)
            world[i] += offset[i];
    }
}

// Option variables; registration sets them to their defaults again.
float view_mode_instance_banner_height = 5.0f;
float view_mode_instance_damage_height = 5.0f;
int show_last_health_change_always = 0;
int use_alpha_banner = 0;
int view_mode_instance = 0;
int im_creature_view_names = 0;
int im_creature_view_hp = 0;
int im_creature_view_hp_bar = 0;
int im_creature_banner_bg = 0;
int im_other_player_view_names = 0;
int im_other_player_view_hp = 0;
int im_other_player_view_hp_bar = 0;
int im_other_player_banner_bg = 0;
int im_other_player_show_banner_on_damage = 0;
dynamic_banner_colour_t dynamic_banner_colour = {1, 1, 1};
int custom_clothing = 1;
int floatingmessages_enabled = 1;
