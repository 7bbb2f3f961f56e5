// actors/actors.h: the actor record and the worn-parts record of player-like actors, the actors that the
// server's add-actor messages create, texts over actors' heads, the last summoned creature, and what the
// renderer reads of an actor. The list that owns the records is actors/actors_list.h.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/actor_defs.h"
#include "core/signal.h"
#include "actors/actor_scripts.h"
#include "actors/actors_list.h"
#include "actors/cal.h"
#include "actors/gpu_skinning.h"
#include "actors/skeletons.h"
#include "render/actor_textures.h"   // enhanced_actor
#include "sound/sound.h"

class CalModel;
struct emote_data;
struct emote_frame_step;
struct ec_reference_record;

constexpr int ATTACHMENT_ID_OFFSET = 65536;   // an attachment's id: its parent's id plus this
constexpr int MAX_CMD_QUEUE = 31;             // command slots; the last one always stays empty
constexpr int MAX_EMOTE_QUEUE = 20;
constexpr int MAX_RANGE_ACTION_QUEUE = 16;
constexpr int MAX_ITEMS_CHANGE_QUEUE = 16;
constexpr int NUM_BUFFS = 11;
constexpr int MAX_CUR_EMOTE_ANIMS = 8;
constexpr int MAX_IDLE_CYCLES = 16;
constexpr int ACTOR_NAME_SIZE = 256;
constexpr int DISPLAYED_TEXT_SIZE = 164;
constexpr uint32_t BUFF_DOUBLE_SPEED = 0x400;
constexpr int MAX_ACTOR_NAME_LENGTH = 29;   // longer simple-actor names are cut to this

// Poses of an arriving actor (the frame byte of the add-actor messages); 100 to 140 name a pose emote.
enum arrival_frame { frame_walk = 0, frame_run = 1, frame_die1 = 2, frame_die2 = 3, frame_ranged = 10,
                     frame_idle = 13, frame_sit = 14, frame_combat = 15 };

enum actor_kind {
    HUMAN = 1, NPC = 2, COMPUTER_CONTROLLED_HUMAN = 3, PKABLE_HUMAN = 4, PKABLE_COMPUTER_CONTROLLED = 5
};

// One queued shot of range mode.
struct range_action {
    float aim[3];
    float fire[3];
    int aim_actor;      // -1 for a point
    int fire_actor;
    uint8_t shot_type;  // 0 missed, 1 hit, 2 critical
    uint8_t reload;
    uint8_t state;      // 0 queued, 1 aimed, 2 fire ordered, 3 fired
};

struct emote_queue_entry {
    uint32_t queued_at;
    emote_data *emote;   // null asks to stop the current emote
    uint8_t used;
};

// One actor; touched only while the list is locked. Times are cur_time milliseconds, positions world
// units, angles degrees unless named otherwise.
struct actor {
    int actor_id = 0;
    int actor_type = 0;   // index into actors_defs
    CalModel *calmodel = nullptr;

    cal_anim cur_anim{};
    uint32_t cur_emote_start = 0;
    int cur_emote_duration = 0;
    int cur_emote_anim_count = 0;
    uint8_t cur_emote_active = 0;
    cal_anim cur_emote_anims[MAX_CUR_EMOTE_ANIMS]{};
    cal_anim cur_emote_cycle{};
    emote_frame_step *cur_emote_frame = nullptr;
    emote_data *sit_pose_emote = nullptr, *walk_pose_emote = nullptr, *run_pose_emote = nullptr,
               *stand_pose_emote = nullptr;
    emote_queue_entry emote_queue[MAX_EMOTE_QUEUE]{};
    uint32_t cur_emote_sound = 0;
    uint32_t cur_anim_sound = 0;
    cal_anim idle_cycles[MAX_IDLE_CYCLES]{};
    int idle_cycles_playing = 0;
    float anim_time = 0.0f;   // seconds
    uint32_t last_anim_update = 0;
    float bbox_min[3] = {};   // the posed model's bounding box, in model space
    float bbox_max[3] = {};

    float aim_yaw_start = 0.0f, aim_yaw = 0.0f, aim_pitch_start = 0.0f, aim_pitch = 0.0f;   // radians
    float aim_blend = 0.0f;   // below 0: no bend
    float aim_blend_speed = 0.0f;
    uint32_t aim_last_update = 0;
    uint8_t aim_wait_blend = 0;
    uint8_t in_aim_mode = 0;   // 0 not aiming, 1 aiming, 2 leaving, 3 refused by a rider
    range_action range_actions[MAX_RANGE_ACTION_QUEUE]{};
    int range_actions_count = 0;

    int delayed_item_changes[MAX_ITEMS_CHANGE_QUEUE] = {};   // row, -1 takes the part off
    int delayed_item_type_changes[MAX_ITEMS_CHANGE_QUEUE] = {};   // body part
    int delayed_item_changes_count = 0;
    uint8_t delay_item_changes = 0;

    double x_pos = 0.0, y_pos = 0.0, z_pos = 0.0;   // z 0: on the ground
    float scale = 1.0f;
    int x_tile_pos = 0, y_tile_pos = 0;
    float x_rot = 0.0f, y_rot = 0.0f, z_rot = 0.0f;   // z_rot 0 faces north (+y), 90 east (+x)
    float max_z = 0.0f;
    int cur_weapon = 0;   // weapon row of the type
    int cur_shield = 0;   // shield row; 11 = none
    int is_enhanced_model = 0;
    std::unique_ptr<enhanced_actor> body_parts;
    int texture_id = 0;   // texture handle, or the composited-texture slot of an enhanced actor
    char actor_name[ACTOR_NAME_SIZE] = {};

    int command_queue[MAX_CMD_QUEUE] = {};   // 0 = empty slot
    float move_speed_factor = 0.0f;
    uint8_t last_command = 0;
    uint8_t busy = 0;
    uint8_t sitting = 0;
    uint8_t fighting = 0;
    double move_x_speed = 0.0, move_y_speed = 0.0, move_z_speed = 0.0;   // world units per ms
    int movement_time_left = 0;
    float rotate_x_speed = 0.0f, rotate_y_speed = 0.0f, rotate_z_speed = 0.0f;   // degrees per ms
    int rotate_time_left = 0;
    uint8_t horse_rotated = 0;
    uint8_t moving = 0, rotating = 0;
    uint8_t stop_animation = 0;
    uint8_t in_idle = 0, in_pose_idle = 0;
    uint8_t dead = 0;
    int damage = 0;
    int damage_ms = 0;
    uint32_t last_health_loss = 0;
    uint16_t cur_health = 0;
    uint16_t max_health = 0;
    uint8_t ghost = 0;
    uint8_t has_alpha = 0;
    int kind = 0;   // actor_kind
    uint32_t buffs = 0;
    char current_displayed_text[DISPLAYED_TEXT_SIZE] = {};
    int current_displayed_text_lines = 0;
    int current_displayed_text_lifespan = 0;
    uint32_t server_in_combat = 0;
    int server_x_tile = 0, server_y_tile = 0, server_z_rot = 0;
    int last_range_attacker_id = 0;
    int step_duration = 0;
    int attached_actor = 0;   // the attachment's or the parent's id, -1 none
    float attachment_offset[3] = {};
    uint16_t cluster = 0;
    ec_reference_record *buff_effects[NUM_BUFFS] = {};
};

// What the sound system reads of an actor (its place, walking, type and the ground under it); the
// actors list must be locked while the record is in use, as it writes the actor's animation sound.
sound_actor sound_view_of(actor *a);

// Releases a record with its data (model, texture, worn parts, sound, effects); the list's wrapper uses
// it too, after removing the actor's special-effect markers.
struct actor_deleter {
    void operator()(actor *a) const;
};
using actor_ptr = std::unique_ptr<actor, actor_deleter>;

// A record with the defaults of a new actor, or null when memory runs out. The caller owns it until it
// hands it to add_actor_to_list.
actor *create_actor(int actor_id, const char *skin_name, float x, float y, float z, float z_rot, float scale);
actor *create_enhanced_actor(enhanced_actor *parts, int actor_id, const char *texture_key, float x, float y,
                             float z, float z_rot, float scale);
int on_the_move(const actor *a);

// ADD_NEW_ACTOR: `data` is the message's data after the frame header, `length` its size.
int add_actor_from_server(const unsigned char *data, int length);

// What both add-actor handlers do alike.
uint32_t actor_buffs_from_message(uint16_t x_field, uint16_t y_field, uint16_t buff_field);
emote_data *arrival_pose_emote(int frame);   // the emote of a frame 100..140, or null
void log_arrival_frame(int frame, const char *name, bool enhanced);
void apply_arrival_frame(actor *a, int frame);
// The first animation of a new model: the die pose for a dead actor, else the idle.
void start_arrival_animation(actor *a, actor *attachment);
int step_duration_of(int actor_type, uint32_t buffs);
bool actor_type_defined(int actor_type);   // 0, or a type whose definition was read

void add_displayed_text_to_actor_id(int actor_id, const char *text);
void add_displayed_text_to_actor_name(const char *name, const char *text);
void init_speech_over_heads();   // the chat's local lines said over heads

void remember_new_summoned(const char *creature_name);
void check_if_new_actor_last_summoned(actor *a);
int get_id_last_summoned();
// Name and guild parts of a displayed name: 1 when split, 0 (outputs untouched) when `full` is longer
// than `size`. Both outputs hold at least `size` + 1 bytes.
int split_name_and_guild(const char *full, char *name, char *guild, int size);

// A new actor's buffs from the server, before it joins the list (its attachment, or null, beside it).
extern quenvar_dovri::event_signal<actor *, actor *, uint32_t> actor_buffs_arrived;

// What the renderer reads of an actor while the list is locked.
uint16_t get_actor_cluster_field(const actor *a);
struct camera_actor_view;
void get_actor_camera_view(const actor *a, camera_actor_view *out);
// What the effects follow of an actor (eye_candy/eye_candy_wrapper.h's ec_hooks), read while the list is locked.
struct ec_actor_view;
void get_actor_effect_view(const actor *a, ec_actor_view *out);
// The own actor's camera view, its cluster and, when `head` is not null, its head (bone slot 0, relative to
// the actor), copied while the actors list is locked, which is released before returning; false (nothing
// written) without an own actor.
bool copy_own_actor_view(camera_actor_view *view, uint16_t *cluster, float head[3]);

// The actor's 3x3 drawing rotation, column by column, and a point of its model turned into the world.
void get_actor_rotation_matrix(const actor *a, float matrix[9]);
void transform_actor_local_position_to_absolute(const actor *a, const float local[3], const float *matrix,
                                                float world[3]);

// ---- drawing ----

// One actor found near and in view by the current pass.
struct near_actor {
    int actor_id;
    int select;        // 1: reported to the picking code
    uint32_t buffs;    // bit 0x1: drawn translucent
    int actor_type;    // the sort key
    int alpha;         // has_alpha, 0 for a ghost
    int ghost;
};
extern std::vector<near_actor> near_actors;
// Of the last pass, for the crowd sound: the player-like actors near us other than ours, and their mean
// squared distance from us on x and y (0 when there is none).
extern int no_near_enhanced_actors;
extern float distanceSq_to_near_enhanced_actors;

// Passes: 0 the game view, 1 the reflection, 2 the shadow depth map, 3 the sun-shadowed scene's first
// step. Banners are drawn when `banners` is nonzero; without an own actor nothing is drawn.
void display_actors(int banners, int render_pass);
// for_each_actor_and_attached's callback that fills near_actors.
void check_actor_in_range(actor *a, actor *other, void *accumulator, locked_list_token *token);
bool comp_actors(const near_actor &a, const near_actor &b);   // by ascending actor type
void draw_actor_without_banner(actor *a, int use_lighting, int use_textures, int use_glow);
size_t near_actors_size();   // the room near_actors has: 10 at first, doubled when full
void free_near_actors();
// Has the minimap draw a dot for each actor but attachments (world/minimap.h); again replaces the first.
void init_minimap_actor_dots();

// Option variables registered by options/qdconfig.
extern float view_mode_instance_banner_height;
extern float view_mode_instance_damage_height;
extern int show_last_health_change_always;
extern int use_alpha_banner;
extern int view_mode_instance;
extern int im_creature_view_names;
extern int im_creature_view_hp;
extern int im_creature_view_hp_bar;
extern int im_creature_banner_bg;
extern int im_other_player_view_names;
extern int im_other_player_view_hp;
extern int im_other_player_view_hp_bar;
extern int im_other_player_banner_bg;
extern int im_other_player_show_banner_on_damage;
struct dynamic_banner_colour_t {
    int yourself, other_players, creatures;
};
extern dynamic_banner_colour_t dynamic_banner_colour;
extern int custom_clothing;
extern int floatingmessages_enabled;
