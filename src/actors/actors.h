// actors/actors.h: actor records, the locked actors list that guards them, and the per-frame steps.
#pragma once
#include <cstdint>

#include "actors/gpu_skinning.h"
#include "actors/skeletons.h"

class CalModel;

// One actor record; touched only while the list is locked.
// TODO(actors): the record's other fields (commands, movement, emotes, texts, range mode), filled by the
// actor messages, the command queue and animation; here are those that the models and skinning use.
struct actor {
    int actor_id = 0;
    int actor_type = 0;         // index into actors_defs
    CalModel *calmodel = nullptr;
    float bbox_min[3] = {};     // the posed model's bounding box, in model space
    float bbox_max[3] = {};
    float scale = 1.0f;         // the server's scale of this actor
    int cur_weapon = 0;         // worn weapon row (enhanced actors)
    int cur_shield = 0;         // worn shield row; 11 = none
    int is_enhanced_model = 0;
    struct enhanced_actor *body_parts = nullptr;
    uint8_t ghost = 0;
    uint32_t buffs = 0;
};

// TODO(actors): the worn-parts record of player-like actors, laid out as the actor definitions fill it; the
// actor code that fills it is still missing. The skin compositor reads the 25 names from pants_tex on.
struct enhanced_actor {
    unsigned int guild_id;
    unsigned int guild_tag_colour;
    int legs_meshindex, head_meshindex, shirt_meshindex, weapon_meshindex, shield_meshindex, helmet_meshindex,
        neck_meshindex, cape_meshindex, boots_meshindex;
    char pants_tex[128], pants_mask[128];
    char boots_tex[128], boots_mask[128];
    char torso_tex[128], arms_tex[128], torso_mask[128], arms_mask[128];
    char hands_tex[128];
    char head_tex[128];
    char hands_mask[128];
    char head_mask[128];
    char head_base[128], body_base[128], arms_base[128], legs_base[128], boots_base[128];
    char hair_tex[128], eyes_tex[128];
    char weapon_tex[128], shield_tex[128], helmet_tex[128], neck_tex[128], cape_tex[128];
    char hands_tex_save[128];
};
struct locked_list_token;  // stands for the locked list until it is released

locked_list_token *get_locked_actors_list();
void release_locked_actors_list(locked_list_token *token);   // a null token is ignored
// Locks the list and gives the player's own actor; with none it unlocks again, returns null and
// sets *self to null.
locked_list_token *lock_and_get_self(actor **self);

void next_command(locked_list_token *token);   // advances every actor's command queue
void move_to_next_frame();                      // takes the lock itself
void animate_actors();                          // takes the lock itself
void update_all_actors(int show_notice);        // drops all actors and asks the server for them again
void destroy_all_actors();
void free_near_actors();
int on_the_move(const actor *a);
// TODO(actors): the fields that the renderer reads of an actor while the list is locked; until the
// actor records exist they answer as for an actor at the origin in cluster 0.
uint16_t get_actor_cluster_field(const actor *a);
struct camera_actor_view;
void get_actor_camera_view(const actor *a, camera_actor_view *out);
void display_actors(int banners, int render_pass);
void cal_get_actor_bone_local_position(actor *a, int bone_id, const float *shift, float *out);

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
