// actors/cal.h: which animation each actor plays and how a change is blended, the per-frame animation clock,
// the frame step that ends actions and returns actors to their idle, emote animation steps, the sounds of
// animations, software skinning, and where an actor's bones are. All with the actors list locked.
#pragma once
#include <cstdint>
#include <vector>

#include "actors/actor_defs.h"

struct actor;
struct emote_frame_step;
struct locked_list_token;

void animate_actors();       // once per drawn frame; locks the list itself
uint32_t actor_frame_time();  // the ms the last animate_actors moved the actors on by: the last frame's time
void move_to_next_frame();   // after each command tick; locks the list itself
void animate_actor(actor *a, actor *partner, uint32_t *elapsed, locked_list_token *token);
void move_actor_to_next_frame(actor *a, actor *partner, void *data, locked_list_token *token);

void set_on_idle(actor *a, actor *partner);
void cal_actor_set_anim(actor *a, actor *partner, cal_anim frame);
// The walking (kind 1), running (2), standing (3) or sitting (any other) frame of the actor, its pose emote's
// when it has one; `held` when the partner carries it.
cal_anim get_pose_frame(int actor_type, actor *a, actor *partner, int kind, int held);

void cal_actor_set_emote_anim(actor *a, emote_frame_step *step);
void handle_cur_emote(actor *a);
void cal_reset_emote_anims(actor *a, int with_cycle);

void cal_render_actor(actor *a, int lighting, int textures, int glow);

// A bone's position in the actor's model frame plus `shift` (may be null) turned with the bone; a bone
// outside the skeleton leaves `out` as it was.
void cal_get_actor_bone_local_position(actor *a, int bone, const float *shift, float *out);
// The same point in the world; a bone outside the skeleton gives the model's origin.
void cal_get_actor_bone_absolute_position(actor *a, int bone, const float *shift, float *out);
// The same for the effects: false, `world` untouched, for a bone outside the skeleton.
bool cal_get_actor_bone_world_point(actor *a, int bone, const float shift[3], float world[3]);
// The points of every bone of the current pose relative to the actor, three floats a bone.
void cal_get_actor_skeleton_points(actor *a, std::vector<float> &points);

void free_actor_data(actor *a);
