// The commands of riders on their mounts and of archers in range mode: how a pair turns together when the
// rider fights or aims, the rider's held frames, and the codes 52 (enter range mode and aim), 53 (leave)
// and 55 (fire). Runs inside next_actor_command with the actors list held.
#include "actors/actor_scripts.h"

#include "actors/actors.h"
#include "actors/cal.h"
#include "actors/missiles_range.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "world/map.h"

#include <cmath>

namespace {

// These angles and times work in pairs: the mounted turn aside for range mode is 45 degrees in 180
// ms, which turn_pair stores as 0.25 degrees per ms.
constexpr int pair_turn_ms = 180;
constexpr int aim_turn_ms = 360;
// A blend restarted at 0 reaches 1 after 360 ms, as long as an aiming turn takes, so body turn and
// bend end together.
constexpr float aim_blend_per_ms = 1.0f / 360.0f;
constexpr int combat_offset = 60;
constexpr int aim_offset = 45;

bool is_attachment(const actor *a) { return a->actor_id >= ATTACHMENT_ID_OFFSET && a->attached_actor >= 0; }

// Both turn by `degrees` in `ms`.
void turn_pair(actor *a, actor *mount, float degrees, int ms)
{
    // The mount may be null, so an archer on foot uses the same call. Whatever turn was still
    // running is overwritten, so callers either check rotating first or add the remaining degrees
    // themselves.
    for (actor *turning : {a, mount}) {
        if (turning == nullptr)
            continue;
        turning->rotate_z_speed = degrees / float(ms);
        turning->rotate_time_left = ms;
        turning->rotating = 1;
        turning->stop_animation = 1;
    }
}

// No weapon row and a row whose turn_horse is 0 both give 0, so callers treat them alike.
int turn_horse_of(const actor *rider)
{
    const weapon_part_def *weapon = weapon_row(rider);
    return weapon != nullptr ? weapon->turn_horse : 0;
}

cal_anim range_frame(const actor *a, const actor *mount, int plain, int held)
{
    return weapon_frame(a, mount != nullptr ? held : plain);
}

void restart_blend(actor *a)
{
    a->aim_blend = 0.0f;
    a->aim_blend_speed = aim_blend_per_ms;
    a->aim_last_update = cur_time;
    a->aim_wait_blend = 1;
}

// The bend of the moment becomes the start of a new one.
void blend_in_previous(actor *a)
{
    // Mixes start and target by the progress reached: start 0, target 40 and blend 0.25 give a new
    // start of 10. It must run before aim_yaw and aim_pitch receive new targets, or the bend would
    // jump.
    a->aim_yaw_start = a->aim_yaw_start * (1.0f - a->aim_blend) + a->aim_yaw * a->aim_blend;
    a->aim_pitch_start = a->aim_pitch_start * (1.0f - a->aim_blend) + a->aim_pitch * a->aim_blend;
    restart_blend(a);
}

void blend_toward_rest(actor *a)
{
    // The current bend has to be saved as the start before the targets become zero.
    blend_in_previous(a);
    a->aim_yaw = a->aim_pitch = 0.0f;
    restart_blend(a);
}

void untwist_pair(actor *a, actor *mount)
{
    // The flag guards against turning back twice; the 45 degrees added here undo the -45 of
    // enter_range_mode.
    if (!a->horse_rotated)
        return;
    if (!a->rotating)
        turn_pair(a, mount, float(aim_offset), pair_turn_ms);
    a->horse_rotated = 0;
}

void upper_body_of(actor *target, float out[3])
{
    cal_get_actor_bone_absolute_position(target, get_actor_bone_id(target, UPPER_BODY_BONE), nullptr, out);
}

// First pass of code 52. Returning stays keeps the code at the head of the queue, and because
// in_aim_mode is now 1, the second pass goes to aim.
command_start enter_range_mode(actor *a, actor *partner, actor *mount)
{
    missiles_clean_range_actions_queue(a);
    if (mount == nullptr) {
        set_frame(a, partner, weapon_frame(a, cal_weapon_range_in_frame));
    } else {
        if (!a->horse_rotated && !a->rotating)
            turn_pair(a, mount, -float(aim_offset), pair_turn_ms);
        a->horse_rotated = 1;
        mount->in_aim_mode = 1;
        // Comes after turn_pair, which set the mount's stop_animation to 1. A living mount keeps
        // moving, with its idle started only when no emote cycle is set.
        if (!mount->dead) {
            mount->stop_animation = 0;
            if (mount->cur_emote_cycle.anim_index < 0)
                set_on_idle(mount, a);
        }
        set_frame(a, partner, weapon_frame(a, cal_weapon_range_in_held_frame));
    }
    a->aim_yaw_start = a->aim_pitch_start = 0.0f;
    // One queued action is expected at this point; any other count, 0 included, is logged and
    // entering goes on.
    if (a->range_actions_count != 1)
        log_error(__FILE__, __LINE__, "%s (%d): entering in range mode with an non empty range action queue!",
                  a->actor_name, a->actor_id);
    a->busy = 1;
    a->in_aim_mode = 1;
    a->last_command = MISSILE_MISS;
    return command_start::stays;
}

command_start aim(actor *a, actor *partner, actor *mount, locked_list_token *token)
{
    missiles_clean_range_actions_queue(a);
    set_frame(a, partner, range_frame(a, mount, cal_weapon_range_idle_frame, cal_weapon_range_idle_held_frame));
    // Saves the present bend before missiles_compute_actor_rotation writes new targets, so aiming
    // again starts from the current pose.
    blend_in_previous(a);
    float turn = 0.0f;
    if (a->range_actions_count > 0) {
        range_action &shot = a->range_actions[0];
        // An actor target is looked up again for its present position; if it is not found, the
        // stored aim point stays in use.
        if (shot.aim_actor >= 0)
            if (actor *target = get_actor_from_id(token, shot.aim_actor))
                upper_body_of(target, shot.aim);
        // A pair already stands turned aside.
        if (mount != nullptr)
            a->z_rot += float(aim_offset);
        // The mounted archer's z_rot is raised by 45 only for this call: a pair turned from 100 to
        // 55 is computed as facing 100. The result is the turn still needed by the whole body.
        turn = missiles_compute_actor_rotation(&a->aim_yaw, &a->aim_pitch, a, shot.aim);
        if (mount != nullptr)
            a->z_rot -= float(aim_offset);
    }
    restart_blend(a);
    a->stop_animation = 1;
    // Only a queued shot moves on to aimed, so a later state is not set back.
    if (a->range_actions_count > 0 && a->range_actions[0].state == RANGE_ACTION_QUEUED)
        a->range_actions[0].state = RANGE_ACTION_AIMED;
    // turn_pair replaces a running turn, so its remainder is added first: 90 ms left at -0.25 is
    // -22.5, and a new turn of 30 becomes 7.5. A zero turn leaves the running one alone.
    if (turn != 0.0f) {
        if (a->rotating)
            turn += float(a->rotate_time_left) * a->rotate_z_speed;
        turn_pair(a, mount, turn, aim_turn_ms);
    }
    return command_start::normally;
}

command_start leave_range_mode(actor *a, actor *partner, actor *mount)
{
    set_frame(a, partner, range_frame(a, mount, cal_weapon_range_out_frame, cal_weapon_range_out_held_frame));
    untwist_pair(a, mount);
    blend_toward_rest(a);
    // With 2 instead of 1, run_range_command no longer counts the actor as in range mode.
    a->in_aim_mode = 2;
    a->stop_animation = 1;
    return command_start::normally;
}

command_start leave_outside_range_mode(actor *a, actor *partner, actor *mount)
{
    // The exact comparison with zero works because blend_toward_rest assigns 0 to both targets. If
    // either target is non-zero, the full leaving sequence runs to straighten the body.
    if (a->aim_blend < 0.0f || (a->aim_yaw == 0.0f && a->aim_pitch == 0.0f)) {
        log_error(__FILE__, __LINE__, "next_command: trying to leave range mode while we are not in it => aborting safely...");
        untwist_pair(a, mount);
        if (mount != nullptr)
            a->in_aim_mode = 3;
        // Set here because a removed code does not make the actor busy.
        a->last_command = LEAVE_AIM_MODE;
        return command_start::removed;
    }
    log_error(__FILE__, __LINE__,
              "next_command: trying to leave range mode while we are not in it => continuing because of a wrong actor bones rotation!");
    return leave_range_mode(a, partner, mount);
}

void fire_first_shot(actor *a, locked_list_token *token)
{
    range_action &shot = a->range_actions[0];
    float *point = shot.fire;
    // A missed shot with height 0 takes the ground height; coordinates are doubled and truncated
    // to a tile, so 10.7 gives tile 21. Otherwise a target actor, if found, replaces the point
    // with its upper body position.
    if (shot.shot_type == MISSED && point[2] == 0.0f) {
        point[2] = get_tile_height(std::trunc(point[0] * 2.0f), std::trunc(point[1] * 2.0f));
    } else if (shot.fire_actor >= 0) {
        if (actor *target = get_actor_from_id(token, shot.fire_actor))
            upper_body_of(target, point);
    }
    missiles_fire_arrow(a, point, shot.shot_type);
}

command_start fire(actor *a, actor *partner, actor *mount, locked_list_token *token)
{
    const bool queued = a->range_actions_count > 0;
    if (queued)
        a->range_actions[0].state = RANGE_ACTION_FIRED;
    // A shot with reload keeps the actor in range mode; without it, or with an empty queue, the
    // firing frame also leads out of the mode.
    if (queued && a->range_actions[0].reload) {
        set_frame(a, partner, range_frame(a, mount, cal_weapon_range_fire_frame, cal_weapon_range_fire_held_frame));
        a->in_aim_mode = 1;
    } else {
        set_frame(a, partner,
                  range_frame(a, mount, cal_weapon_range_fire_out_frame, cal_weapon_range_fire_out_held_frame));
        a->in_aim_mode = 2;
    }
    blend_toward_rest(a);
    a->stop_animation = 1;
    // Without a queued shot there is nothing to launch.
    if (queued)
        fire_first_shot(a, token);
    // Comes last, since fire_first_shot still reads entry 0.
    missiles_clean_range_actions_queue(a);
    return command_start::normally;
}

command_start fire_outside_range_mode(actor *a, actor *mount)
{
    // The shot is marked fired and the queue cleaned although no arrow is launched.
    if (a->range_actions_count > 0)
        a->range_actions[0].state = RANGE_ACTION_FIRED;
    log_error(__FILE__, __LINE__, "next_command: trying to fire an arrow out of range mode => aborting!");
    missiles_clean_range_actions_queue(a);
    if (mount != nullptr)
        a->in_aim_mode = 3;
    a->last_command = AIM_MODE_FIRE;
    return command_start::removed;
}

} // namespace

int pair_turn_offset(actor *a, actor *partner)
{
    if (partner == nullptr || a->attached_actor < 0)
        return 0;
    // Any non-zero mode of either partner counts, and the 45 takes precedence over the combat
    // offset of 60.
    if (a->in_aim_mode != 0 || partner->in_aim_mode != 0) {
        a->in_idle = 1;
        return aim_offset;
    }
    // Either half of the pair may be passed in, but the weapon that decides belongs to the rider.
    const actor *rider = is_attachment(a) ? partner : a;
    if (a->fighting && turn_horse_of(rider) != 0)
        return combat_offset;
    return 0;
}

// Needs a non-null mount; any code but ENTER_COMBAT is handled as leaving.
void run_rider_combat(actor *a, actor *mount, int code)
{
    const bool enter = code == ENTER_COMBAT;
    if (turn_horse_of(a) == 0) {
        set_frame(a, mount, actor_frame(a, enter ? cal_actor_in_combat_held_unarmed_frame
                                                 : cal_actor_out_combat_held_unarmed_frame));
    } else {
        set_frame(a, mount, actor_frame(a, enter ? cal_actor_in_combat_held_frame : cal_actor_out_combat_held_frame));
        // Entering turns the pair by -60 degrees; leaving turns it by +60 only if it stands
        // turned.
        if (enter || a->horse_rotated)
            rotate_actor_and_horse_locked(a, mount, enter ? -1 : 1);
    }
    set_frame(mount, a, actor_frame(mount, enter ? cal_actor_in_combat_frame : cal_actor_out_combat_frame));
    mount->stop_animation = 1;
    mount->fighting = enter ? 1 : 0;
    a->stop_animation = 1;
    a->fighting = enter ? 1 : 0;
}

void turn_rider_after_attack(actor *a, actor *mount)
{
    const int turn_horse = turn_horse_of(a);
    // Brings the pair in line with the weapon now worn: turned aside if it needs that, turned back
    // if not. A turn already running is not replaced.
    if (!a->horse_rotated && turn_horse != 0 && !a->rotating) {
        rotate_actor_and_horse_locked(a, mount, -1);
    } else if (a->horse_rotated && turn_horse == 0) {
        if (!a->rotating)
            rotate_actor_and_horse_locked(a, mount, 1);
        a->horse_rotated = 0;
    }
}

command_start run_range_command(actor *a, actor *partner, int code, locked_list_token *token)
{
    actor *mount = mount_of(a, partner);
    // Only 1 means in range mode; the values 2 and 3 set while leaving or aborting take the
    // outside paths.
    const bool in_range_mode = a->in_aim_mode == 1;
    switch (code) {
    case ENTER_AIM_MODE:
        return in_range_mode ? aim(a, partner, mount, token) : enter_range_mode(a, partner, mount);
    case LEAVE_AIM_MODE:
        return in_range_mode ? leave_range_mode(a, partner, mount) : leave_outside_range_mode(a, partner, mount);
    // Every code other than 52 and 53 fires, so callers should pass only 55 besides those.
    default:
        return in_range_mode ? fire(a, partner, mount, token) : fire_outside_range_mode(a, mount);
    }
}
