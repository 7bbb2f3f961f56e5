// actors/actor_scripts.h: the server's commands for actors: each actor's queue of command codes, what a
// code does when it arrives and when it runs, the one-cell moves and the turns it starts, the server's
// health messages, walking one cell forward on a key, and asking the server for all actors again.
// Everything here runs on the main thread with the actors list locked.
#pragma once
#include "core/signal.h"

#include <cstdint>

#include "actors/actor_defs.h"

struct actor;
struct locked_list_token;

enum actor_command {
    nothing = 0,
    DIE1 = 3,
    DIE2 = 4,
    PAIN1 = 5,
    PICK = 6,
    DROP = 7,
    HARVESTING = 9,
    ATTACK_CAST = 10,
    ATTACK_RANGED = 11,
    SIT = 13,
    STAND = 14,
    TURN_LEFT_STEP = 15,
    TURN_RIGHT_STEP = 16,
    PAIN2 = 17,
    ENTER_COMBAT = 18,
    LEAVE_COMBAT = 19,
    MOVE_N = 20, MOVE_NE, MOVE_E, MOVE_SE, MOVE_S, MOVE_SW, MOVE_W, MOVE_NW,
    TURN_N = 38, TURN_NE, TURN_E, TURN_SE, TURN_S, TURN_SW, TURN_W, TURN_NW,
    ATTACK_UP_1 = 46, ATTACK_UP_2, ATTACK_UP_3, ATTACK_UP_4,
    ATTACK_DOWN_1 = 50, ATTACK_DOWN_2,
    ENTER_AIM_MODE = 52,
    LEAVE_AIM_MODE = 53,
    AIM_MODE_RELOAD = 54,
    AIM_MODE_FIRE = 55,
    MISSILE_MISS = 56,
    MISSILE_CRITICAL = 59,
    ATTACK_DOWN_3 = 60, ATTACK_DOWN_4, ATTACK_DOWN_5, ATTACK_DOWN_6, ATTACK_DOWN_7, ATTACK_DOWN_8, ATTACK_DOWN_9,
    ATTACK_DOWN_10,
    ATTACK_UP_5 = 68, ATTACK_UP_6, ATTACK_UP_7, ATTACK_UP_8, ATTACK_UP_9, ATTACK_UP_10,
    wait_cmd = 256,   // in a mount's queue: waits for its rider's command
};


// ADD_ACTOR_COMMAND, and the preview actor's turns.
void add_command_to_actor(int actor_id, uint8_t code);
void add_command_to_actor_locked(actor *a, actor *partner, uint8_t code);   // partner may be null
// The slot the code went to; 30 or 31 when the queue was full and nothing was stored.
int push_command_in_actor_queue(int code, actor *a);

void next_command(locked_list_token *token);   // starts every free actor's next command
void next_actor_command(actor *a, actor *partner, void *data, locked_list_token *token);
int get_motion_vector(int code, int *dx, int *dy);   // 1 and the cell step for a move code, else 0

// The moves and turns of one drawn frame, `elapsed` ms already scaled by the actor's speed factor.
void move_and_rotate_actor(actor *a, int elapsed, locked_list_token *token);

// Throws all actors away and asks the server for them again; a non-zero argument prints the notice.
void update_all_actors(int notify);
void move_self_forward();

// The blood a hit makes on an actor: where it starts, where it flies and how much; false when the options,
// the actor or its health make none.
struct blood_splash {
    float position[3];
    float direction[3];
    float amount;
};
bool blood_from_damage(actor *a, int damage, blood_splash *out);

// What the actors' combat and health tell the game and the character: our actor entered combat, our
// actor lost or gained health by an amount, and an actor's health reached 0 (told with the actors list
// held, its token given).
extern quenvar_dovri::event_signal<> own_actor_enters_combat;
extern quenvar_dovri::event_signal<int> own_actor_damaged;
extern quenvar_dovri::event_signal<int> own_actor_healed;
struct locked_list_token;
extern quenvar_dovri::event_signal<actor *, locked_list_token *> actor_died;

void get_actor_damage(int actor_id, int damage);
void get_actor_heal(int actor_id, int amount);
void get_actor_health(int actor_id, int value);

// A rider and its mount turn together by direction x 60 degrees in 180 ms.
void rotate_actor_and_horse_locked(actor *a, actor *mount, int direction);

// The mount of `a`: the partner when that is an attachment linked to it, else null.
actor *mount_of(actor *a, actor *partner);
// Whether the partner carries `a`.
bool is_held_by(const actor *a, const actor *partner);
// Removes the head of the queue: the other slots move up and the last one is cleared.
void remove_queue_head(actor *a);
// A mount waiting for its rider (its head is the placeholder) goes on.
void release_mount(actor *mount, actor *rider);

// ---- shared by the command files ----

// Starts a turn to face `heading` within `ms`, the shorter way (a half turn lowers z_rot).
void turn_to(actor *a, float heading, int ms);
const cal_anim &actor_frame(const actor *a, int frame);
// The worn weapon row of the actor's type, or null when the type has no such row.
const weapon_part_def *weapon_row(const actor *a);
cal_anim weapon_frame(const actor *a, int frame);   // the empty frame without a weapon row
cal_anim held_frame(const actor *a, const actor *partner, int frame);
void set_frame(actor *a, actor *partner, const cal_anim &frame);

// What differs for a rider with its mount, and the range-mode commands. `mount` is mount_of(a, partner).
// The offset (degrees) a turn to a direction keeps in a rider-and-mount pair.
int pair_turn_offset(actor *a, actor *partner);
void run_rider_combat(actor *a, actor *mount, int code);
void turn_rider_after_attack(actor *a, actor *mount);
// How a range-mode code leaves the queue: started as any command, left at the head for a second pass, or
// removed without making the actor busy.
enum class command_start { normally, stays, removed };
command_start run_range_command(actor *a, actor *partner, int code, locked_list_token *token);
