// actors/actor_defs.h: the actor types read from "actor_defs/actor_defs.xml" (and the files it includes):
// their cal3d core models, part tables, animation frames, idle groups, sounds and attachments, and the glow
// colours of worn items.
#pragma once
#include <libxml/tree.h>

#include <cal3d/coremodel.h>
#include <cal3d/hardwaremodel.h>

#include <cstdint>
#include <memory>

struct hash_table;

constexpr int MAX_ACTOR_DEFS = 256;
constexpr int NUM_ACTOR_FRAMES = 67;
constexpr int NUM_WEAPON_FRAMES = 50;
constexpr int NUM_ATTACHED_ACTOR_FRAMES = 5;
constexpr int MAX_IDLE_GROUPS = 16;
constexpr int MAX_IDLE_GROUP_ANIMS = 16;
constexpr int NUM_GLOW_MODES = 5;

// Index of actor_part_sizes.
enum actor_part_kind {
    ACTOR_HEAD_SIZE = 0,
    ACTOR_SHIELD_SIZE,
    ACTOR_CAPE_SIZE,
    ACTOR_HELMET_SIZE,
    ACTOR_WEAPON_SIZE,
    ACTOR_SHIRT_SIZE,
    ACTOR_SKIN_SIZE,
    ACTOR_HAIR_SIZE,
    ACTOR_BOOTS_SIZE,
    ACTOR_LEGS_SIZE,
    ACTOR_NECK_SIZE,
    ACTOR_EYES_SIZE,
    ACTOR_NUM_PARTS
};
extern int actor_part_sizes[ACTOR_NUM_PARTS];

// The index of an actor type's cal_frames.
enum actor_frame_kind {
    cal_actor_walk_frame = 0,
    cal_actor_run_frame,
    cal_actor_die1_frame,
    cal_actor_die2_frame,
    cal_actor_pain1_frame,
    cal_actor_pain2_frame,
    cal_actor_pick_frame,
    cal_actor_drop_frame,
    cal_actor_idle1_frame,
    cal_actor_idle2_frame,
    cal_actor_idle_sit_frame,
    cal_actor_harvest_frame,
    cal_actor_attack_cast_frame,
    cal_actor_attack_ranged_frame,
    cal_actor_sit_down_frame,
    cal_actor_stand_up_frame,
    cal_actor_in_combat_frame,
    cal_actor_out_combat_frame,
    cal_actor_combat_idle_frame,
    cal_actor_attack_up_1_frame,                 // .. 10 of them
    cal_actor_attack_down_1_frame = 29,          // .. 10 of them
    cal_actor_in_combat_held_frame = 39,
    cal_actor_out_combat_held_frame,
    cal_actor_combat_idle_held_frame,
    cal_actor_attack_up_1_held_frame,            // .. 10 of them
    cal_actor_attack_down_1_held_frame = 52,     // .. 10 of them
    cal_actor_turn_left_frame = 62,
    cal_actor_turn_right_frame,
    cal_actor_in_combat_held_unarmed_frame,
    cal_actor_out_combat_held_unarmed_frame,
    cal_actor_combat_idle_held_unarmed_frame,
};

// The index of a weapon row's cal_frames.
enum weapon_frame_kind {
    cal_weapon_attack_up_1_frame = 0,            // .. 10 of them
    cal_weapon_attack_down_1_frame = 10,         // .. 10 of them
    cal_weapon_range_in_frame = 20,
    cal_weapon_range_out_frame,
    cal_weapon_range_idle_frame,
    cal_weapon_range_fire_frame,
    cal_weapon_range_fire_out_frame,
    cal_weapon_range_in_held_frame,
    cal_weapon_range_out_held_frame,
    cal_weapon_range_idle_held_frame,
    cal_weapon_range_fire_held_frame,
    cal_weapon_range_fire_out_held_frame,
    cal_weapon_attack_up_1_held_frame = 30,      // .. 10 of them
    cal_weapon_attack_down_1_held_frame = 40,    // .. 10 of them
};

// The frames of an attachment record.
enum attached_frame_kind {
    cal_attached_walk_frame = 0,
    cal_attached_run_frame,
    cal_attached_idle_frame,
    cal_attached_pain_frame,
    cal_attached_pain_armed_frame,
};

enum cal_anim_kind { cycle = 0, action = 1 };

struct cal_anim {
    int anim_index;       // in the type's core model; -1 none
    int kind;             // cal_anim_kind
    float duration;       // seconds, as the core animation says; 0 when it failed to load
    float duration_scale; // playback stretch so the animation lasts what the definition asks
    int sound;            // sound type; -1 none
    float sound_scale;
};
cal_anim empty_cal_anim();

struct idle_group {
    char name[32];
    int count;
    cal_anim anim[MAX_IDLE_GROUP_ANIMS];
};

struct body_part_def {   // head, helmet, neck and cape rows
    char model_name[128];
    char skin_name[128];
    char skin_mask[128];
    int glow;
    int mesh_index;
};

struct shield_part_def {
    char model_name[128];
    char skin_name[128];
    char skin_mask[128];
    int glow;
    int mesh_index;
    int missile_type;     // what a quiver in this slot shoots
};

struct weapon_part_def {
    char model_name[128];
    char skin_name[128];
    char skin_mask[128];
    int glow;
    int mesh_index;
    int turn_horse;
    int unarmed;
    cal_anim cal_frames[NUM_WEAPON_FRAMES];
};

struct shirt_part_def {
    char model_name[128];
    char arms_name[128];
    char torso_name[128];
    char arms_mask[128];
    char torso_mask[128];
    int mesh_index;
};

struct skin_part_def {
    char hands_name[128];
    char head_name[128];
    char arms_name[128];
    char torso_name[128];
    char legs_name[128];
    char feet_name[128];
    int mesh_index;       // unused
};

struct hair_part_def {   // hair and eyes rows
    char hair_name[128];
    int mesh_index;       // unused
};

struct legs_part_def {   // legs and boots rows
    char skin_name[128];
    char model_name[128];
    char skin_mask[128];
    int glow;
    int mesh_index;
};

// Every member has an initialiser, so the table of types below is constant-initialised: no constructor runs
// over its 2 MB at start, and its pages stay untouched until a type is read into them.
struct actor_def {
    int actor_type{};
    char actor_name[66]{};
    char skin_name[128]{};
    char file_name[256]{};
    float actor_scale{};
    float scale{};
    float mesh_scale{};
    float bone_scale{};
    std::unique_ptr<CalCoreModel> coremodel;
    std::unique_ptr<CalHardwareModel> hardware_model;
    bool buffers_pending = false;   // read since the last build: build_buffers is due at the first model of the type
    uint32_t vertex_buffer{};
    uint32_t index_buffer{};
    uint32_t index_type{};
    int index_size{};
    idle_group idle_group_data[MAX_IDLE_GROUPS]{};
    int group_count{};
    cal_anim cal_frames[NUM_ACTOR_FRAMES]{};
    hash_table *emote_frames{};   // emote frame index -> cal_anim; freed by free_emotes
    int skeleton_type{};   // -1 none; read it through actor_skeleton_type, which knows the slots never read into
    int battlecry{};
    float battlecry_scale{};
    std::unique_ptr<body_part_def[]> head;
    std::unique_ptr<shield_part_def[]> shield;
    std::unique_ptr<body_part_def[]> cape;
    std::unique_ptr<body_part_def[]> helmet;
    std::unique_ptr<body_part_def[]> neck;
    std::unique_ptr<weapon_part_def[]> weapon;
    std::unique_ptr<shirt_part_def[]> shirt;
    std::unique_ptr<skin_part_def[]> skin;
    std::unique_ptr<hair_part_def[]> hair;
    std::unique_ptr<hair_part_def[]> eyes;
    std::unique_ptr<legs_part_def[]> boots;
    std::unique_ptr<legs_part_def[]> legs;
    double walk_speed{};
    double run_speed{};
    uint8_t ghost{};
    int step_duration{};
};

struct attached_actor_def {
    int is_holder;        // 1 when this type carries the other
    int parent_bone_id;   // in the other type's skeleton
    int local_bone_id;    // in this type's skeleton
    float shift[3];
    cal_anim cal_frames[NUM_ATTACHED_ACTOR_FRAMES];
};

struct attached_actor_defs_row {
    attached_actor_def actor_defs[MAX_ACTOR_DEFS];
};

extern actor_def actors_defs[MAX_ACTOR_DEFS];
// attached_actors_defs[A].actor_defs[B]: the data of type A with attached type B.
extern attached_actor_defs_row attached_actors_defs[MAX_ACTOR_DEFS];
extern float glow_colors[NUM_GLOW_MODES][3];

// Empties the tables and reads the definitions into them; 1 when every actor was read without error. The
// caller ends the start-up on 0.
int init_actor_defs();
int read_actor_defs(const char *dir, const char *file);
// The same for a file already in memory; `url` is its name, against which included files are found.
int read_actor_defs_from_memory(const char *bytes, int size, const char *url);
int parse_actor_defs(xmlNode *node);
int parse_actor_script(xmlNode *node);
int parse_actor_nodes(actor_def *def, xmlNode *node, xmlNode *defaults);
int parse_actor_frames(actor_def *def, xmlNode *node);
int parse_actor_attachment(actor_def *def, xmlNode *node, int attached_type);
int parse_actor_sounds(actor_def *def, xmlNode *node);
void parse_idle_group(actor_def *def, const char *text);
cal_anim cal_load_idle(actor_def *def, const char *file);
int cal_load_mesh(actor_def *def, const char *file, const char *part_name);
int cal_load_weapon_mesh(actor_def *def, const char *file, const char *part_name);
int cal_search_mesh(actor_def *def, const char *file, const char *part_name);
// One animation frame as the definitions write it: "file kind" text, a sound name, a scale text and the
// wanted duration in ms (<= 0 for the animation's own).
cal_anim cal_load_anim(actor_def *def, const char *text, const char *sound, const char *sound_scale, int duration);
void cal_set_anim_sound(cal_anim *frame, const char *sound, const char *sound_scale);
void free_actor_defs();
// Empties the whole actors_defs table (init_actor_defs does it first).
void clear_actors_defs();
// The row of skeletons_defs the type's bones are found in; -1 for a type without skeleton, one outside the
// table and one no definition was read into since the table was emptied.
int actor_skeleton_type(int type);
void build_glow_color_table();
