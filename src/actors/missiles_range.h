// actors/missiles_range.h: range mode, in which the server makes archers aim and shoot: the queue of
// shots kept in each actor, the turn toward a target, the bend of the skeleton toward it, the server's aim
// and fire messages, the missiles launched at actors and the statistics of our own shots with the ranging
// window. The missiles themselves fly in world/missiles.h. Main thread only.
#pragma once
#include <cstdint>

#include "core/signal.h"

#include "world/missiles.h"

struct actor;

// A queued shot's state (range_action.state, actors/actors.h).
enum range_action_state : uint8_t { RANGE_ACTION_QUEUED = 0, RANGE_ACTION_AIMED, RANGE_ACTION_FIRE_ORDERED,
                                    RANGE_ACTION_FIRED };

// MISSILE_FIRE_FROM_POINT: a missed shot of type 0 from the point to the actor's upper body.
void missiles_fire_xyz_to_b(const float start[3], int target_id);

// MISSILE_AIM_AT_ACTOR, MISSILE_AIM_AT_POINT, MISSILE_FIRE_AT_ACTOR, MISSILE_FIRE_AT_POINT. Each takes the
// actors list's lock itself.
void missiles_aim_at_b(int shooter_id, int target_id);
void missiles_aim_at_xyz(int shooter_id, const float point[3]);
void missiles_fire_a_to_b(int shooter_id, int target_id);
void missiles_fire_a_to_xyz(int shooter_id, const float point[3]);

// These expect the actors list held.
void missiles_clean_range_actions_queue(actor *a);   // drops the leading aimed or fired shots
// The turn (degrees, a multiple of 45) the actor must make to face the target, and in *yaw and *pitch
// (radians) the bend left for its bones after that turn.
float missiles_compute_actor_rotation(float *yaw, float *pitch, actor *a, const float target[3]);
int missiles_fire_arrow(actor *a, const float target[3], int shot_type);   // missiles_add's answer
// Bends an actor's skeleton toward its aim; nothing while its aim_blend is below 0.
void missiles_rotate_actor_bones(actor *a);

// Our own shots this session; the session reset sets the three counts to 0.
extern int range_total_shots;
extern int range_success_hits;
extern int range_critical_hits;
extern uint32_t range_exp_at_shot;   // the session's ranging experience at our last shot
// One of our shots was counted (MISSED, HIT or CRITICAL): the session keeps its ranging experience at the
// shot in range_exp_at_shot, and a miss floats over our actor.
extern quenvar_dovri::event_signal<int> own_shot_counted;

// The ranging window (managed window MW_RANGE): opened, or shown and brought to the front. While
// print_to_console is 1 its next drawing prints the statistics into the chat; result_x is the x of its
// value column.
void display_range_win();
extern int print_to_console;
extern int result_x;
