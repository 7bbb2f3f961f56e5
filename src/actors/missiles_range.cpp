// Range mode: the shots queued in each archer, the server's aim and fire messages, the turn toward a
// target, the bend of the skeleton toward it, launching the archer's missile and the server's missile at
// an actor, and our own shooting statistics.
#include "actors/missiles_range.h"

#include "actors/actors.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "world/map.h"

#include <cal3d/cal3d.h>

#include <algorithm>
#include <cmath>

int range_total_shots = 0;
int range_success_hits = 0;
int range_critical_hits = 0;
uint32_t range_exp_at_shot = 0;
// Emitted after the counters have changed, so a listener reads totals that include this shot.
quenvar_dovri::event_signal<int> own_shot_counted;

namespace {

// Actors of this type are given a PAIN1 command when a shot at them is ordered.
constexpr int pain_target_type = 97;
constexpr double pi = 3.14159265358979323846;

double radians(double degrees) { return degrees * pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / pi; }
// Rounding can carry a ratio of lengths a little past 1, where asin has no value.
double safe_asin(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

// Only reports: the callers go on with the point as it is. A map 64 tiles wide reaches to 192; the
// height is not checked.
void check_in_map(const char *function, const float point[3])
{
    if (point[0] < 0.0f || point[0] > float(tile_map_size_x) * 3.0f || point[1] < 0.0f ||
        point[1] > float(tile_map_size_y) * 3.0f)
        log_error(__FILE__, __LINE__, "%s: target (%f,%f,%f) is out of the map!", function, double(point[0]),
                  double(point[1]), double(point[2]));
}

void upper_body_position(actor *a, float out[3])
{
    cal_get_actor_bone_absolute_position(a, get_actor_bone_id(a, UPPER_BODY_BONE), nullptr, out);
}

// An unknown type counts as scale 1, so the shoulder height can still be computed.
float type_scale(const actor *a)
{
    return a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS ? actors_defs[a->actor_type].actor_scale : 1.0f;
}

// Appends a shot aimed at `point` (at actor `aim_actor`, -1 for a point) and has the archer aim; the list
// is held by `token`.
void queue_aim(actor *a, actor *partner, const float point[3], int aim_actor)
{
    // Frees the places of finished shots first, so the queue counts as full only when shots still
    // waiting fill it.
    if (a->range_actions_count > 0)
        missiles_clean_range_actions_queue(a);
    // The shot is dropped without its ENTER_AIM_MODE command, so no aim is played for a shot that
    // is not in the queue.
    if (a->range_actions_count >= MAX_RANGE_ACTION_QUEUE) {
        log_error(__FILE__, __LINE__, "%s (%d): unable to add a new aim action, the queue is full!", a->actor_name,
                  a->actor_id);
        return;
    }
    // The slot may hold an older shot, so each field needed before the fire message is set anew;
    // the fire point and target follow in order_fire.
    range_action &action = a->range_actions[a->range_actions_count++];
    std::copy(point, point + 3, action.aim);
    action.aim_actor = aim_actor;
    action.fire_actor = -1;
    action.shot_type = HIT;
    action.reload = 0;
    action.state = RANGE_ACTION_QUEUED;
    // Comes last because queueing can lead to the actors being freed; neither the archer nor the
    // action is touched after it.
    add_command_to_actor_locked(a, partner, ENTER_AIM_MODE);
}

// The last queued shot gets its fire point; false (logged) when nothing is queued.
bool order_fire(actor *a, const float point[3], int fire_actor)
{
    // Checks both ends, since the count is used as an index: with three shots queued the fire
    // point goes to entry 2.
    if (a->range_actions_count < 1 || a->range_actions_count > MAX_RANGE_ACTION_QUEUE) {
        log_error(__FILE__, __LINE__, "%s (%d): unable to add a fire action, the queue is empty!", a->actor_name,
                  a->actor_id);
        return false;
    }
    range_action &action = a->range_actions[a->range_actions_count - 1];
    std::copy(point, point + 3, action.fire);
    action.fire_actor = fire_actor;
    action.state = RANGE_ACTION_FIRE_ORDERED;
    return true;
}

// The turn to a multiple of 45 degrees, truncating toward zero as whole numbers do.
int round_turn(double l, double f)
{
    // l is the sideways angle, -90 to 90 degrees, and f is negative for a target behind, where the
    // angle is mirrored to the far side. In front, l = 30 gives 52.5 and a turn of 45; behind, l =
    // 10 gives 192.5 and a turn of 180.
    double v;
    if (f >= 0.0)
        v = l >= 0.0 ? l + 22.5 : l - 22.5;
    else
        v = l >= 0.0 ? 180.0 - l + 22.5 : -180.0 - l - 22.5;
    return int(std::trunc(v)) / 45 * 45;
}

CalBone *bone_of(CalSkeleton *skeleton, int id)
{
    if (id < 0 || size_t(id) >= skeleton->getVectorBone().size())
        return nullptr;
    return skeleton->getBone(id);
}

// The axis v turned into the frame of a bone whose absolute rotation is `frame`.
CalVector axis_in(const CalQuaternion &frame, CalVector v)
{
    // turn_bone multiplies into a bone's own rotation, so an axis given in model space must first
    // be expressed in the local frame.
    CalQuaternion inverse = frame;
    inverse.invert();
    v *= inverse;
    return v;
}

void turn_bone(CalBone *bone, const CalVector &axis, float angle)
{
    // A quaternion takes half the angle. The angle is in radians and the axis must have length 1,
    // or the result is not a pure rotation.
    const float s = std::sin(angle / 2.0f);
    CalQuaternion rotation = bone->getRotation();
    rotation *= CalQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
    bone->setRotation(rotation);
    // Updates the absolute state of the bone and its children, which bend_bones reads when it
    // turns the next bone.
    bone->calculateState();
}

// The bend of the moment: yaw and pitch between their start and target; ends the bend once both are 0.
void blended_angles(actor *a, float &yaw, float &pitch)
{
    if (a->aim_blend < 1.0f) {
        a->aim_blend += float(cur_time - a->aim_last_update) * a->aim_blend_speed;
        const float t = a->aim_blend;
        // With the blend at 0.5, a start of 0 and a target of 0.4, the yaw is 0.2.
        yaw = a->aim_yaw * t + a->aim_yaw_start * (1.0f - t);
        pitch = a->aim_pitch * t + a->aim_pitch_start * (1.0f - t);
        return;
    }
    yaw = a->aim_yaw;
    pitch = a->aim_pitch;
    // At rest the blend becomes -1, which makes missiles_rotate_actor_bones return early. Any
    // other target keeps it at 1, and the bend is applied on each call.
    if (std::fabs(yaw) < 0.0001f && std::fabs(pitch) < 0.0001f) {
        a->aim_yaw_start = a->aim_pitch_start = 0.0f;
        a->aim_blend = -1.0f;
    } else {
        a->aim_blend = 1.0f;
    }
    // The actor was kept busy until the bend ended. It is released here only if its animation has
    // run out too; the wait ends in both cases.
    if (a->aim_wait_blend) {
        a->aim_wait_blend = 0;
        if (a->anim_time >= a->cur_anim.duration)
            a->busy = 0;
    }
}

void bend_bones(actor *a, float yaw, float pitch)
{
    CalSkeleton *skeleton = a->calmodel != nullptr ? a->calmodel->getSkeleton() : nullptr;
    CalBone *root = skeleton != nullptr ? bone_of(skeleton, 0) : nullptr;
    if (root == nullptr)
        return;
    const CalQuaternion root_rotation = root->getRotationAbsolute();
    if (CalBone *lower = bone_of(skeleton, get_actor_bone_id(a, LOWER_BODY_BONE))) {
        // Yaw goes first, around the vertical axis. The pitch axis is the horizontal one already
        // turned by that yaw, so the body leans toward the target and not sideways.
        turn_bone(lower, axis_in(root_rotation, CalVector(0.0f, 0.0f, 1.0f)), yaw);
        turn_bone(lower, axis_in(root_rotation, CalVector(std::cos(yaw), -std::sin(yaw), 0.0f)), pitch);
    }
    CalBone *cape1 = bone_of(skeleton, get_actor_bone_id(a, CAPE1_BONE));
    // Turns the cape back by the amount the body turned, for negative yaw only.
    if (yaw < 0.0f && cape1 != nullptr)
        turn_bone(cape1, CalVector(0.0f, 1.0f, 0.0f), -yaw);
    // A positive pitch turns the first cape bone in the upper body's frame, any other the second
    // in the first one's frame. The frame is read after the turns above, so it includes them; a
    // skeleton without these bones skips the step.
    CalBone *frame = bone_of(skeleton, get_actor_bone_id(a, pitch > 0.0f ? UPPER_BODY_BONE : CAPE1_BONE));
    CalBone *cape = bone_of(skeleton, get_actor_bone_id(a, pitch > 0.0f ? CAPE1_BONE : CAPE2_BONE));
    if (frame != nullptr && cape != nullptr)
        turn_bone(cape, axis_in(frame->getRotationAbsolute(), CalVector(std::cos(yaw), std::sin(-yaw), 0.0f)), -pitch);
}

// The missile type comes from the item in the shield slot. Without a valid one it is logged and 0
// is returned, so the result can always index missiles_defs.
int missile_type_of(const actor *a)
{
    const actor_def &def = actors_defs[a->actor_type];
    int type = -1;
    if (def.shield && a->cur_shield >= 0 && a->cur_shield < actor_part_sizes[ACTOR_SHIELD_SIZE])
        type = def.shield[a->cur_shield].missile_type;
    if (type < 0 || type >= MAX_MISSILES_DEFS) {
        log_error(__FILE__, __LINE__, "%d is not a valid missile type for shield %d of actor type %d\n", type,
                  a->cur_shield, a->actor_type);
        type = 0;
    }
    return type;
}

// A critical hit counts as a hit as well: one HIT, one CRITICAL and one miss make 3 shots, 2 hits
// and 1 critical.
void count_our_shot(int shot_type)
{
    ++range_total_shots;
    switch (shot_type) {
    case HIT:
        ++range_success_hits;
        break;
    case CRITICAL:
        ++range_critical_hits;
        ++range_success_hits;
        break;
    default:
        break;
    }
    own_shot_counted.emit(shot_type);
}

} // namespace

void missiles_fire_xyz_to_b(const float start[3], int target_id)
{
    actor *target = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(target_id, &target);
    if (token == nullptr) {
        log_error(__FILE__, __LINE__, "the actor %d does not exists!", target_id);
        return;
    }
    float point[3];
    upper_body_position(target, point);
    check_in_map("missiles_fire_xyz_to_b", point);
    // The shot comes from a point, so there is no attacker to remember.
    target->last_range_attacker_id = -1;
    // The target may not be used after the release; the missile needs just the copied point.
    release_locked_actors_list(token);
    missiles_add(0, start, point, 0.0f, MISSED);
}

// ---- the server's messages ----

void missiles_aim_at_b(int shooter_id, int target_id)
{
    actor *a = nullptr, *partner = nullptr;
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(shooter_id, &a, &partner);
    if (token == nullptr) {
        log_error(__FILE__, __LINE__, "the actor %d does not exists!", shooter_id);
        return;
    }
    // Looked up under the token already held, so shooter and target stay valid together. Each way
    // out of the function has to release that token.
    actor *target = get_actor_from_id(token, target_id);
    if (target == nullptr) {
        log_error(__FILE__, __LINE__, "the actor %d does not exists!", target_id);
        release_locked_actors_list(token);
        return;
    }
    float point[3];
    upper_body_position(target, point);
    check_in_map("missiles_aim_at_b", point);
    queue_aim(a, partner, point, target_id);
    release_locked_actors_list(token);
}

void missiles_aim_at_xyz(int shooter_id, const float point[3])
{
    actor *a = nullptr, *partner = nullptr;
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(shooter_id, &a, &partner);
    if (token == nullptr) {
        log_error(__FILE__, __LINE__, "the actor %d does not exists!", shooter_id);
        return;
    }
    check_in_map("missiles_aim_at_xyz", point);
    queue_aim(a, partner, point, -1);
    release_locked_actors_list(token);
}

void missiles_fire_a_to_b(int shooter_id, int target_id)
{
    actor *a = nullptr, *partner = nullptr;
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(shooter_id, &a, &partner);
    if (token == nullptr) {
        log_error(__FILE__, __LINE__, "missiles_fire_a_to_b: the actor %d does not exists!", shooter_id);
        return;
    }
    actor *target_mount = nullptr;
    actor *target = get_actor_and_attached_from_id(token, target_id, &target_mount);
    if (target == nullptr) {
        log_error(__FILE__, __LINE__, "missiles_fire_a_to_b: the actor %d does not exists!", target_id);
        release_locked_actors_list(token);
        return;
    }
    float point[3];
    upper_body_position(target, point);
    check_in_map("missiles_fire_a_to_b", point);
    // A fire message without a queued aim stops here: no attacker is noted, and neither the fire
    // nor the pain command is queued.
    if (!order_fire(a, point, target_id)) {
        release_locked_actors_list(token);
        return;
    }
    target->last_range_attacker_id = shooter_id;
    // Queueing may overflow the archer's queue, and the resynchronisation that follows frees every actor:
    // the target is looked up again afterwards.
    const bool target_feels_pain = target->actor_type == pain_target_type;
    add_command_to_actor_locked(a, partner, AIM_MODE_FIRE);
    if (target_feels_pain) {
        target = get_actor_and_attached_from_id(token, target_id, &target_mount);
        if (target != nullptr)
            add_command_to_actor_locked(target, target_mount, PAIN1);
    }
    release_locked_actors_list(token);
}

void missiles_fire_a_to_xyz(int shooter_id, const float point[3])
{
    actor *a = nullptr, *partner = nullptr;
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(shooter_id, &a, &partner);
    if (token == nullptr) {
        log_error(__FILE__, __LINE__, "missiles_fire_a_to_xyz: the actor %d does not exists!", shooter_id);
        return;
    }
    check_in_map("missiles_fire_a_to_xyz", point);
    if (order_fire(a, point, -1))
        add_command_to_actor_locked(a, partner, AIM_MODE_FIRE);
    release_locked_actors_list(token);
}

// ---- with the list held ----

void missiles_clean_range_actions_queue(actor *a)
{
    const int count = std::clamp(a->range_actions_count, 0, MAX_RANGE_ACTION_QUEUE);
    int done = 0;
    // Removes only the finished run at the front: AIMED, FIRED, QUEUED, AIMED becomes QUEUED,
    // AIMED, so the waiting shots keep their order.
    while (done < count && (a->range_actions[done].state == RANGE_ACTION_AIMED ||
                            a->range_actions[done].state == RANGE_ACTION_FIRED))
        ++done;
    std::copy(a->range_actions + done, a->range_actions + count, a->range_actions);
    a->range_actions_count = count - done;
}

// Splits the way to the target into a whole-body turn, returned in degrees as a multiple of 45,
// and the yaw and pitch in radians that the skeleton's bend has to add.
float missiles_compute_actor_rotation(float *yaw, float *pitch, actor *a, const float target[3])
{
    double r = a->z_rot;
    // Starts from where a running turn will end: at 90 degrees with 100 left at a speed of 0.45,
    // it counts from 135.
    if (a->rotating)
        r += double(a->rotate_time_left) * double(a->rotate_z_speed);
    r = radians(r);
    const double C = double(target[0]) - 0.25 - a->x_pos, B = double(target[1]) - 0.25 - a->y_pos;
    const double horizontal = std::sqrt(B * B + C * C);
    int turn = 0;
    double yaw_left = 0.0;
    // A target right above the archer, or one the server placed nowhere, asks for no turn.
    if (horizontal > 0.0 && std::isfinite(horizontal)) {
        const double cx = C / horizontal, cy = B / horizontal;
        const double l = degrees(safe_asin(std::cos(r) * cx - std::sin(r) * cy));
        const double f = std::sin(r) * cx + std::cos(r) * cy;
        turn = round_turn(l, f);
        const double b = r + radians(turn);
        // What the rounded turn leaves over. With r = 0 and a target 60 degrees to the side, the
        // turn is 45 and the yaw is 15 degrees, or 0.262.
        yaw_left = safe_asin((C * std::cos(b) - B * std::sin(b)) / horizontal);
    }
    const float shoulder = get_tile_height(float(a->x_tile_pos), float(a->y_tile_pos)) +
                           1.4f * a->scale * type_scale(a);
    const double K = double(target[2]) - double(shoulder);
    const double length = std::sqrt(B * B + C * C + K * K);
    double pitch_left = 0.0;
    if (length > 0.0 && std::isfinite(length)) {
        // The angle above or below the shoulder: 3 up over a distance of 4 makes asin(3 / 5),
        // about 0.644; a lower target gets the negative value.
        pitch_left = safe_asin(std::fabs(K) / length);
        if (K < 0.0)
            pitch_left = -pitch_left;
    }
    *yaw = float(yaw_left);
    *pitch = float(pitch_left);
    return float(turn);
}

int missiles_fire_arrow(actor *a, const float target[3], int shot_type)
{
    const int type = missile_type_of(a);
    // Moves the start away from the arrow bone by the length of the missile's mesh.
    const float shift[3] = {0.0f, missiles_defs[type].mesh_length, 0.0f};
    float start[3];
    cal_get_actor_bone_absolute_position(a, get_actor_bone_id(a, ARROW_BONE), shift, start);
    const int index = missiles_add(type, start, target, 0.0f, shot_type);
    if (a->actor_id == yourself)
        count_our_shot(shot_type);
    return index;
}

void missiles_rotate_actor_bones(actor *a)
{
    // A negative blend means that no bend is active.
    if (a == nullptr || a->aim_blend < 0.0f)
        return;
    float yaw = 0.0f, pitch = 0.0f;
    // Runs even without a model, so the blend still advances and a waiting actor is released.
    blended_angles(a, yaw, pitch);
    // The bend multiplies onto the bones' present rotations, so each call needs a freshly posed
    // skeleton; otherwise the bends add up.
    if (a->calmodel != nullptr)
        bend_bones(a, yaw, pitch);
    // Stored after the blend has used the old value, since the difference is the time its next
    // step covers.
    a->aim_last_update = cur_time;
}
