#include "actors/actors.h"

#include "render/camera.h"

#include <mutex>

// TODO(actors): actor records, command queues, animation and drawing. Until then the list guards no
// actor, so there is never an own actor and every step finds nothing to do.

struct locked_list_token {};

namespace {
std::recursive_mutex actors_mutex;
locked_list_token the_token;
}

locked_list_token *get_locked_actors_list()
{
    actors_mutex.lock();
    return &the_token;
}

void release_locked_actors_list(locked_list_token *token)
{
    if (token != nullptr)
        actors_mutex.unlock();
}

locked_list_token *lock_and_get_self(actor **self)
{
    locked_list_token *token = get_locked_actors_list();
    if (self != nullptr)
        *self = nullptr;
    release_locked_actors_list(token);
    return nullptr;
}

void next_command(locked_list_token *) {}

void move_to_next_frame()
{
    release_locked_actors_list(get_locked_actors_list());
}

void animate_actors()
{
    release_locked_actors_list(get_locked_actors_list());
}

void update_all_actors(int) {}
void destroy_all_actors() {}
void free_near_actors() {}
int on_the_move(const actor *) { return 0; }

uint16_t get_actor_cluster_field(const actor *) { return 0; }

void get_actor_camera_view(const actor *, camera_actor_view *out)
{
    if (out != nullptr)
        *out = camera_actor_view{};
}
void display_actors(int, int) {}

void cal_get_actor_bone_local_position(actor *, int, const float *, float *out)
{
    if (out != nullptr)
        out[0] = out[1] = out[2] = 0.0f;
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
