/*
 * Turns the codes the server sends for an actor into queued commands, then runs them as
 * animations, moves and turns, and books damage and healing. A code enters through
 * add_command_to_actor, which queues it for the actor and its attached partner and advances the
 * server_* fields to where the queue will end. next_actor_command takes the head once the actor is
 * no longer busy, starts it and sets busy; move_and_rotate_actor clears busy when a step's time
 * has run out. The two queues of a pair are kept slot for slot alike, so what is inserted in one
 * or removed from it must also happen to the other. Functions that take actor pointers expect the
 * actors list to be held, and a resync destroys the actors behind those pointers.
 */
#include "actors/actor_scripts.h"

#include "actors/actors.h"
#include "actors/emotes.h"
#include "actors/missiles_range.h"
#include "actors/new_actors.h"
#include "chat/pm_log.h"   // you_sit
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdrand.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "sound/sound.h"
#include "world/map.h"
#include "world/pathfinder.h"

#include <cal3d/cal3d.h>

#include <cmath>
#include <cstring>
#include <vector>

// Emitted when the code arrives and is booked, which can be well before the queue reaches the
// command and the animation starts.
quenvar_dovri::event_signal<> own_actor_enters_combat;
quenvar_dovri::event_signal<int> own_actor_damaged;
quenvar_dovri::event_signal<int> own_actor_healed;
// Emitted with the actors list held; the token is passed along so that a listener can work on the
// list without locking it again.
quenvar_dovri::event_signal<actor *, locked_list_token *> actor_died;

namespace {

constexpr int queue_capacity = MAX_CMD_QUEUE - 1;   // the last slot always stays empty
constexpr int move_turn_ms = 360;
constexpr int step_turn_ms = 540;
constexpr int damage_show_ms = 2000;

bool is_move(int code) { return code >= MOVE_N && code <= MOVE_NW; }
bool is_second_move(int code) { return code >= 30 && code <= 37; }
bool is_turn_to(int code) { return code >= TURN_N && code <= TURN_NW; }
bool is_emote(int code) { return code >= 100 && code <= 255; }
bool is_sit_or_stand(int code) { return code == SIT || code == STAND; }
bool is_purged_by_combat(int code) { return code == PAIN1 || code == PAIN2 || (code >= ATTACK_UP_1 && code <= ATTACK_DOWN_2); }
bool is_attack(int code) { return (code >= ATTACK_UP_1 && code <= ATTACK_DOWN_2) || (code >= ATTACK_DOWN_3 && code <= ATTACK_UP_10); }

// Closes the gap by shifting the later entries down. The queue has no holes: the first 0 marks its
// end, so an entry must be removed this way and not just zeroed.
void remove_slot(int *queue, int slot)
{
    for (int k = slot; k < MAX_CMD_QUEUE - 1; ++k)
        queue[k] = queue[k + 1];
    queue[MAX_CMD_QUEUE - 1] = 0;
}

// Gives MAX_CMD_QUEUE when no slot is 0, which callers must tell apart from a usable index.
int first_empty_slot(const int *queue)
{
    int i = 0;
    while (i < MAX_CMD_QUEUE && queue[i] != 0)
        ++i;
    return i;
}

// Compacts the queue in place and keeps the order of what stays: PAIN1, MOVE_N, ATTACK_UP_1
// becomes MOVE_N, 0, 0. The tail has to be zeroed, or old entries past the new end would run a
// second time.
void purge_combat_interrupted(actor *a)
{
    if (a == nullptr)
        return;
    int kept = 0;
    for (int k = 0; k < MAX_CMD_QUEUE; ++k)
        if (!is_purged_by_combat(a->command_queue[k]))
            a->command_queue[kept++] = a->command_queue[k];
    for (; kept < MAX_CMD_QUEUE; ++kept)
        a->command_queue[kept] = 0;
}

// Looking back from the slot before `from`, over turns to a direction, whether the first other entry is
// `wanted`; its slot or -1.
int previous_non_turn(const int *queue, int from, int wanted)
{
    for (int k = from - 1; k >= 0; --k) {
        if (is_turn_to(queue[k]))
            continue;
        return queue[k] == wanted ? k : -1;
    }
    return -1;
}

// An 18 right behind a 19 (turns aside) undoes it: both go, in the rider's queue and the mount's.
void collapse_leave_enter(actor *a, int slot, actor *partner, int partner_slot)
{
    // A slot at or past queue_capacity means the push stored nothing, so there is no fresh entry
    // to cancel. The later slot is removed first, because taking out the earlier one would shift
    // it.
    if (slot < queue_capacity) {
        const int leave = previous_non_turn(a->command_queue, slot, LEAVE_COMBAT);
        if (leave >= 0) {
            remove_slot(a->command_queue, slot);
            remove_slot(a->command_queue, leave);
        }
    }
    if (partner != nullptr && partner_slot < queue_capacity) {
        // The partner was given wait_cmd for both the leave and the enter, so here the pair to
        // cancel is two waits.
        const int wait = previous_non_turn(partner->command_queue, partner_slot, wait_cmd);
        if (wait >= 0) {
            remove_slot(partner->command_queue, partner_slot);
            remove_slot(partner->command_queue, wait);
        }
    }
}

void advance_model(actor *a, float seconds)
{
    if (a->calmodel == nullptr)
        return;
    // The bounding box, the bone rotation and the buffers are derived from the pose, so they
    // follow the update.
    a->calmodel->update(seconds);
    build_actor_bounding_box(a);
    missiles_rotate_actor_bones(a);
    if (use_animation_program)
        set_transformation_buffers(a);
}

// Where the actor will be once its queue has run.
void book_keep(actor *a, int code)
{
    // Works on the server_* fields alone; x_tile_pos and fighting change later, when the command
    // runs. With MOVE_N + 2 the booked heading becomes 90 and server_x_tile grows by 1, though the
    // actor may still have several steps to walk.
    if (code == ENTER_COMBAT) {
        a->server_in_combat = 1;
        if (a->actor_id == yourself)
            own_actor_enters_combat.emit();
    } else if (code == LEAVE_COMBAT) {
        a->server_in_combat = 0;
    } else if (is_move(code) || is_second_move(code)) {
        int dx = 0, dy = 0;
        get_motion_vector(code, &dx, &dy);
        a->server_z_rot = ((code - MOVE_N) % 10) * 45;
        a->server_x_tile += dx;
        a->server_y_tile += dy;
        if (a->actor_id == yourself && pf_follow_path && checkvisitedlist(a->server_x_tile, a->server_y_tile))
            pf_destroy_path();
    } else if (is_turn_to(code)) {
        a->server_z_rot = (code - TURN_N) * 45;
    }
}

// Judged by the frame cap: a max_fps that differs from limit_fps counts as minimised. It decides
// whether a full queue is reported.
bool window_not_minimised() { return max_fps == limit_fps; }

void resync_after_full_queue(actor *a)
{
    if (window_not_minimised()) {
        log_error(__FILE__, __LINE__, "Too much commands in the queue for actor %d (%s) => resync!\n", a->actor_id,
                  a->actor_name);
        log_error(__FILE__, __LINE__, "animation_scale: %f\n", double(a->move_speed_factor));
        for (int k = 0; k < MAX_CMD_QUEUE; ++k)
            log_error(__FILE__, __LINE__, "%dth command in the queue: %d\n", k, a->command_queue[k]);
        print_to_player(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(resync_server), -1);
    }
    // The 0 suppresses the message there, since it was printed above. Every actor is destroyed by
    // this call, so `a` must not be used after it.
    update_all_actors(0);
}

// These three codes take no queue slot. They amend the newest range action, which must therefore
// have been added before them; with none there, the code is logged and dropped.
void edit_last_range_action(actor *a, int code)
{
    static const char *const refused[] = {"%s (%d): unable to add a reload action, the queue is empty!",
                                          "%s (%d): unable to add a missed shot action, the queue is empty!",
                                          "%s (%d): unable to add a critical shot action, the queue is empty!"};
    const int which = code == AIM_MODE_RELOAD ? 0 : code == MISSILE_MISS ? 1 : 2;
    if (a->range_actions_count < 1 || a->range_actions_count > MAX_RANGE_ACTION_QUEUE) {
        log_error(__FILE__, __LINE__, refused[which], a->actor_name, a->actor_id);
        return;
    }
    range_action &last = a->range_actions[a->range_actions_count - 1];
    if (code == AIM_MODE_RELOAD)
        last.reload = 1;
    else
        last.shot_type = code == MISSILE_MISS ? 0 : 2;
}

} // namespace

// ---- arriving codes ----

int push_command_in_actor_queue(int code, actor *a)
{
    // Returns the slot of the new entry, or a value of queue_capacity or more when the code was
    // not stored. The caller compares the result with the partner's and retries on a full queue.
    int *queue = a->command_queue;
    const int i = first_empty_slot(queue);
    if (i == MAX_CMD_QUEUE)
        return MAX_CMD_QUEUE;
    if (i == queue_capacity)
        return queue_capacity;
    if (i > 23) {
        // In a long queue two sit or stand commands at the head are redundant, as the second
        // decides the final posture. The first is shifted out and the new code lands one slot
        // earlier, at i - 1. Reading queue[k + 1] up to k = i stays inside the array because i is
        // below queue_capacity here.
        if (is_sit_or_stand(queue[0]) && is_sit_or_stand(queue[1])) {
            for (int k = 0; k <= i; ++k)
                queue[k] = queue[k + 1];
            queue[i + 1] = 0;
            queue[i - 1] = code;
            return i - 1;
        }
        // Likewise at the tail: a new sit or stand overwrites the one waiting there, so repeated
        // toggling does not fill the queue.
        if (is_sit_or_stand(code) && is_sit_or_stand(queue[i - 1])) {
            queue[i - 1] = code;
            return i;
        }
    }
    queue[i] = code;
    return i;
}

// Queues one code for the actor and its partner and makes room when the queue is full. Each turn
// of the loop tries to push; on failure the last emote is dropped and the push repeated. When no
// emote is left to drop, everything is resynchronised. The list must be held, and after the call
// the caller may not assume that the actors still exist.
void add_command_to_actor_locked(actor *a, actor *partner, uint8_t code)
{
    if (a == nullptr)
        return;
    if (code == MISSILE_MISS || code == MISSILE_CRITICAL || code == AIM_MODE_RELOAD) {
        edit_last_range_action(a, code);
        return;
    }
    // Booking adds to the server tile, so it must happen once per code; without this flag a
    // retried MOVE_N would count as two steps.
    bool booked = false;
    for (;;) {
        if (code == DIE1 || code == DIE2 || code == ENTER_COMBAT || code == LEAVE_COMBAT) {
            // Queued pain and attacks lose their meaning once the actor dies or changes its combat
            // state, so they are cleared from both queues before the code is added.
            purge_combat_interrupted(a);
            purge_combat_interrupted(partner);
            if (a->last_command == nothing)
                advance_model(a, 5.0f);
        }
        const int slot = push_command_in_actor_queue(code, a);
        int partner_slot = slot;
        if (partner != nullptr) {
            // The partner does not perform these codes itself. It gets wait_cmd in the same slot,
            // which holds its queue until release_mount takes it off.
            const bool waits = code == ENTER_COMBAT || code == LEAVE_COMBAT || code == ENTER_AIM_MODE ||
                               code == LEAVE_AIM_MODE || code == AIM_MODE_FIRE;
            partner_slot = push_command_in_actor_queue(waits ? int(wait_cmd) : code, partner);
        }
        if (code == ENTER_COMBAT)
            collapse_leave_enter(a, slot, partner, partner_slot);
        if (!booked) {
            book_keep(a, code);
            booked = true;
        }
        // Unequal slots mean the queues no longer run in step. Returning here also prevents the
        // emote removal below from cutting different commands out of the two.
        if (partner != nullptr && slot != partner_slot) {
            log_error(__FILE__, __LINE__, "Inconsistency between queues of attached actors %s (%d) and %s (%d)!",
                      a->actor_name, a->actor_id, partner->actor_name, partner->actor_id);
            return;
        }
        if (slot < queue_capacity)
            return;
        if (window_not_minimised())
            log_error(__FILE__, __LINE__, "Too much commands in the queue for actor %d (%s) => skip emotes!",
                      a->actor_id, a->actor_name);
        // Searches from the back, so the emote that would have played last is the one given up.
        int emote_slot = MAX_CMD_QUEUE - 1;
        while (emote_slot >= 0 && !is_emote(a->command_queue[emote_slot]))
            --emote_slot;
        if (emote_slot < 0) {
            // Every actor goes, `a` and `partner` with them.
            resync_after_full_queue(a);
            return;
        }
        // The same index goes from both queues, which is valid because their slots were found
        // equal above.
        remove_slot(a->command_queue, emote_slot);
        if (partner != nullptr)
            remove_slot(partner->command_queue, emote_slot);
    }
}

void add_command_to_actor(int actor_id, uint8_t code)
{
    actor *a = nullptr, *partner = nullptr;
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(actor_id, &a, &partner);
    if (token == nullptr) {
        log_error(__FILE__, __LINE__, "%s %d - %d\n", cant_add_command, code, actor_id);
        return;
    }
    add_command_to_actor_locked(a, partner, code);
    // Needed even after a resync: the actors are gone then, but the lock is still held. Neither
    // `a` nor `partner` is read after the call above.
    release_locked_actors_list(token);
}

// Gives the tile step of either move range and returns 1, or returns 0 with a step of 0, 0 for
// other codes. Both output pointers may be null. Index 0 is +y and each further index turns 45
// degrees towards +x, so index 2 is the step 1, 0 at heading 90.
int get_motion_vector(int code, int *dx, int *dy)
{
    static const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    int index = -1;
    if (is_move(code))
        index = code - MOVE_N;
    else if (is_second_move(code))
        index = code - 30;
    const int x = index >= 0 ? steps[index][0] : 0, y = index >= 0 ? steps[index][1] : 0;
    if (dx != nullptr)
        *dx = x;
    if (dy != nullptr)
        *dy = y;
    return index >= 0 ? 1 : 0;
}

// ---- partners ----

actor *mount_of(actor *a, actor *partner)
{
    (void)a;
    // Null for a partner that is not attached or whose id lies below the offset, so callers then
    // take the path without a mount.
    return partner != nullptr && partner->attached_actor != -1 && partner->actor_id >= ATTACHMENT_ID_OFFSET
               ? partner
               : nullptr;
}

// Tells whether the partner's type is the one that carries this actor. The types are checked
// before they index the tables, so held_frame should be used only after this has returned true.
bool is_held_by(const actor *a, const actor *partner)
{
    if (a == nullptr || partner == nullptr || a->actor_type < 0 || a->actor_type >= MAX_ACTOR_DEFS ||
        partner->actor_type < 0 || partner->actor_type >= MAX_ACTOR_DEFS)
        return false;
    return attached_actors_defs[partner->actor_type].actor_defs[a->actor_type].is_holder != 0;
}

void remove_queue_head(actor *a) { remove_slot(a->command_queue, 0); }

// Ends the wait that add_command_to_actor_locked queued for the mount. It does nothing unless
// wait_cmd is at the head, so a mount already busy with another command is left alone. A dead
// mount is freed but not put back to idle, which would replace its death pose.
void release_mount(actor *mount, actor *rider)
{
    if (mount == nullptr || mount->command_queue[0] != wait_cmd)
        return;
    remove_queue_head(mount);
    mount->busy = 0;
    if (!mount->dead) {
        mount->stop_animation = 0;
        if (mount->cur_emote_cycle.anim_index < 0)
            set_on_idle(mount, rider);
    }
}

void rotate_actor_and_horse_locked(actor *a, actor *mount, int direction)
{
    // A turn in progress swallows further requests, so they do not add up.
    if (a == nullptr || a->rotating)
        return;
    for (actor *turning : {a, mount}) {
        if (turning == nullptr)
            continue;
        // A third of a degree per ms over 180 ms makes 60 degrees per unit of direction, with the
        // sign choosing the side. Actor and mount get the same values and so stay aligned.
        turning->rotate_z_speed = float(direction) / 3.0f;
        turning->rotate_time_left = 180;
        turning->rotating = 1;
        turning->stop_animation = 1;
    }
    a->horse_rotated = direction < 0 ? 1 : 0;
}

// ---- running a command ----

void turn_to(actor *a, float heading, int ms)
{
    auto wrap = [](float v) {
        v -= 360.0f * std::trunc(v / 360.0f);
        return v < 0.0f ? v + 360.0f : v;
    };
    const float d1 = wrap(a->z_rot - heading), d2 = wrap(heading - a->z_rot);
    const float turn = d1 <= d2 ? -d1 : d2;
    a->rotate_z_speed = turn / float(ms);
    a->rotate_time_left = ms;
    a->rotating = 1;
}

// Indexes the type table unchecked, so the actor's type must be a valid one.
const cal_anim &actor_frame(const actor *a, int frame)
{
    return actors_defs[a->actor_type].cal_frames[frame];
}

// Null for a type without a weapon table or an actor whose cur_weapon is outside it; callers must
// handle that.
const weapon_part_def *weapon_row(const actor *a)
{
    const actor_def &def = actors_defs[a->actor_type];
    if (!def.weapon || a->cur_weapon < 0 || a->cur_weapon >= actor_part_sizes[ACTOR_WEAPON_SIZE])
        return nullptr;
    return &def.weapon[a->cur_weapon];
}

cal_anim weapon_frame(const actor *a, int frame)
{
    const weapon_part_def *weapon = weapon_row(a);
    return weapon != nullptr ? weapon->cal_frames[frame] : empty_cal_anim();
}

cal_anim held_frame(const actor *a, const actor *partner, int frame)
{
    return attached_actors_defs[a->actor_type].actor_defs[partner->actor_type].cal_frames[frame];
}

void set_frame(actor *a, actor *partner, const cal_anim &frame) { cal_actor_set_anim(a, partner, frame); }

namespace {

// Folds the four code ranges into the layout shared by the frame tables: 0 to 9 upward, 10 to 19
// downward. ATTACK_UP_5 gives 4 and ATTACK_DOWN_3 gives 12. Codes must have passed is_attack,
// since whatever is left over falls into the last range.
int attack_index(int code)
{
    if (code >= ATTACK_UP_1 && code <= ATTACK_UP_4)
        return code - ATTACK_UP_1;
    if (code >= ATTACK_UP_5 && code <= ATTACK_UP_10)
        return 4 + code - ATTACK_UP_5;
    if (code == ATTACK_DOWN_1 || code == ATTACK_DOWN_2)
        return 10 + code - ATTACK_DOWN_1;
    return 12 + code - ATTACK_DOWN_3;
}

// A carried actor takes its pain frame from the attachment record, where PAIN1 and PAIN2 look
// alike. The armed frame needs a mount and a weapon row not marked unarmed.
void run_pain(actor *a, actor *partner, actor *mount, int code)
{
    if (partner != nullptr && is_held_by(a, partner)) {
        const weapon_part_def *weapon = weapon_row(a);
        const bool armed = mount != nullptr && weapon != nullptr && weapon->unarmed == 0;
        set_frame(a, partner, held_frame(a, partner, armed ? cal_attached_pain_armed_frame : cal_attached_pain_frame));
    } else {
        set_frame(a, partner, actor_frame(a, code == PAIN1 ? cal_actor_pain1_frame : cal_actor_pain2_frame));
    }
    a->stop_animation = 1;
}

void run_step_turn(actor *a, actor *partner, int code)
{
    // A twelfth of a degree per ms over 540 ms is 45 degrees, one of the eight headings.
    a->rotate_z_speed = code == TURN_LEFT_STEP ? 1.0f / 12.0f : -1.0f / 12.0f;
    a->rotate_time_left = step_turn_ms;
    // The move has no speed and serves as a timer: when it runs out, move_and_rotate_actor clears
    // busy and the next command can start.
    a->move_x_speed = a->move_y_speed = a->move_z_speed = 0.0;
    a->movement_time_left = step_turn_ms;
    a->moving = a->rotating = 1;
    if (!a->fighting) {
        const bool held = partner != nullptr && is_held_by(a, partner);
        if (held)
            set_frame(a, partner, get_pose_frame(a->actor_type, a, partner, (a->buffs & BUFF_DOUBLE_SPEED) ? 2 : 1, 1));
        else
            set_frame(a, partner, actor_frame(a, code == TURN_LEFT_STEP ? cal_actor_turn_left_frame : cal_actor_turn_right_frame));
    }
    a->stop_animation = 0;
}

void run_combat(actor *a, actor *partner, actor *mount, int code)
{
    // With a mount the whole change, including the flags set below, is left to run_rider_combat.
    if (mount != nullptr) {
        run_rider_combat(a, mount, code);
        return;
    }
    set_frame(a, partner, actor_frame(a, code == ENTER_COMBAT ? cal_actor_in_combat_frame : cal_actor_out_combat_frame));
    a->stop_animation = 1;
    a->fighting = code == ENTER_COMBAT ? 1 : 0;
}

void run_turn(actor *a, actor *partner, int code)
{
    const int offset = pair_turn_offset(a, partner);
    if (a->fighting && offset != 0)
        a->horse_rotated = 1;
    // The pair's offset is taken off the target: with an offset of 30, TURN_N + 2 aims at 60
    // instead of 90.
    turn_to(a, float((code - TURN_N) * 45 - offset), move_turn_ms);
    a->stop_animation = 1;
}

// Starts one step to the neighbouring tile: animation, turn, duration and speeds. It looks at
// last_command and at the queue behind the move, so it must run before next_actor_command updates
// either.
void run_move(actor *a, actor *partner, int code)
{
    const bool held = partner != nullptr && is_held_by(a, partner);
    const int pose = (a->buffs & BUFF_DOUBLE_SPEED) ? 2 : 1;
    const cal_anim walk = get_pose_frame(a->actor_type, a, partner, pose, held ? 1 : 0);
    a->moving = 1;
    a->fighting = 0;
    // After another move the walk cycle is left running; setting it again would restart it at each
    // tile.
    if (!is_move(a->last_command)) {
        set_frame(a, partner, walk);
        a->stop_animation = 0;
    }
    if (code != a->last_command)
        turn_to(a, float((code - MOVE_N) * 45), move_turn_ms);
    int dx = 0, dy = 0;
    get_motion_vector(code, &dx, &dy);

    // The step is stretched when few moves follow and shortened when many do, so a growing backlog
    // is caught up. With a step_duration of 250: no move behind it gives 300 ms, one gives 275,
    // two give 250 and three or more give 225. A diagonal step then takes 1.2 times as long.
    const int *queue = a->command_queue;   // slot 0 is this move
    int t = a->step_duration;
    if (!is_move(queue[1]))
        t = int(t * 1.2);
    else if (!is_move(queue[2]))
        t = int(t * 1.1);
    else if (is_move(queue[3]))
        t = int(t * 0.9);
    const bool diagonal = dx != 0 && dy != 0;
    a->movement_time_left = diagonal ? int(t * 1.2 + 0.5) : t;
    // A type without a step time would divide by zero: such a step takes one millisecond.
    const int time = a->movement_time_left > 0 ? a->movement_time_left : 1;
    const int target_x = a->x_tile_pos + dx, target_y = a->y_tile_pos + dy;
    // A tile is 0.5 units wide. The speed is taken from the actual position and not from the tile,
    // so a small deviation left by the previous step is absorbed in this one. A straight step of
    // 0.5 units in 250 ms gives 0.002 per ms.
    a->move_x_speed = (target_x * 0.5 - a->x_pos) / time;
    a->move_y_speed = (target_y * 0.5 - a->y_pos) / time;
    a->move_z_speed = (get_tile_height(float(target_x), float(target_y)) - a->z_pos) / time;

    const actor_def &def = actors_defs[a->actor_type];
    // The type's actor_scale counts unless it is exactly 1; then its scale is used.
    const float type_scale = def.actor_scale != 1.0f ? def.actor_scale : def.scale;
    const float divisor = float(time) * a->scale * type_scale;
    // Fits the walk's playback to the step: 250 ms at scale 1 keeps the walk's own duration_scale,
    // 500 ms halves it. A zero or negative scale would give no usable factor, so the frame's value
    // stays as it is.
    if (divisor > 0.0f) {
        a->cur_anim.duration_scale = 250.0f / divisor * walk.duration_scale;
        if (diagonal)
            a->cur_anim.duration_scale *= 1.4142315f;
    }
}

// Enhanced models take the attack from the row of the worn weapon, others from their type. A
// mounted attack uses the held block: index 12 becomes weapon frame 30 + 12 = 42, or actor frame
// 42 + 12 = 54. Without a weapon row the frame stays empty, but the actor still counts as
// fighting.
void run_attack(actor *a, actor *partner, actor *mount, int code)
{
    const int index = attack_index(code);
    cal_anim frame = empty_cal_anim();
    if (a->is_enhanced_model) {
        if (const weapon_part_def *weapon = weapon_row(a))
            frame = weapon->cal_frames[index + (mount != nullptr ? cal_weapon_attack_up_1_held_frame : 0)];
    } else {
        frame = actor_frame(a, (mount != nullptr ? cal_actor_attack_up_1_held_frame : cal_actor_attack_up_1_frame) + index);
    }
    set_frame(a, partner, frame);
    a->stop_animation = 1;
    a->fighting = 1;
    add_battlecry_sound(sound_view_of(a));
    if (mount != nullptr)
        turn_rider_after_attack(a, mount);
}

void run_command(actor *a, actor *partner, actor *mount, int code)
{
    switch (code) {
    case DIE1:
    case DIE2:
        set_frame(a, partner, actor_frame(a, code == DIE1 ? cal_actor_die1_frame : cal_actor_die2_frame));
        a->stop_animation = 1;
        // Keeps next_actor_command from putting the actor back to idle when its queue is empty.
        a->dead = 1;
        break;
    case PAIN1:
    case PAIN2:
        run_pain(a, partner, mount, code);
        break;
    case PICK:
    case DROP:
    case ATTACK_CAST:
    case ATTACK_RANGED: {
        const int frame = code == PICK ? cal_actor_pick_frame
                          : code == DROP ? cal_actor_drop_frame
                          : code == ATTACK_CAST ? cal_actor_attack_cast_frame
                                                : cal_actor_attack_ranged_frame;
        set_frame(a, partner, actor_frame(a, frame));
        a->stop_animation = 1;
        break;
    }
    case HARVESTING:
        set_frame(a, partner, actor_frame(a, cal_actor_harvest_frame));
        a->stop_animation = 1;
        print_to_player(c_green2, CHAT_SERVER, reinterpret_cast<const unsigned char *>("Harvesting!"), -1);
        break;
    case SIT:
    case STAND:
        set_frame(a, partner, actor_frame(a, code == SIT ? cal_actor_sit_down_frame : cal_actor_stand_up_frame));
        a->stop_animation = 1;
        a->sitting = code == SIT ? 1 : 0;
        // The client's own flag follows when the command runs, not when it arrives.
        if (a->actor_id == yourself)
            you_sit = a->sitting;
        break;
    case TURN_LEFT_STEP:
    case TURN_RIGHT_STEP:
        run_step_turn(a, partner, code);
        break;
    case ENTER_COMBAT:
    case LEAVE_COMBAT:
        run_combat(a, partner, mount, code);
        break;
    default:
        if (is_move(code)) {
            run_move(a, partner, code);
        } else if (is_turn_to(code)) {
            run_turn(a, partner, code);
        } else if (is_attack(code)) {
            run_attack(a, partner, mount, code);
        }
        break;
    }
}

// Range mode ends at once for a code it cannot take; the delayed item changes are then applied.
void leave_range_mode_for(actor *a, int code)
{
    log_error(__FILE__, __LINE__, "%s: %d: command incompatible with range mode detected: %d", "next_actor_command",
              __LINE__, code);
    a->aim_blend = 1.0f;
    a->aim_blend_speed = 0.0f;
    a->aim_last_update = cur_time;
    a->aim_wait_blend = 1;
    a->in_aim_mode = 0;
    a->aim_yaw_start = a->aim_yaw = a->aim_pitch_start = a->aim_pitch = 0.0f;
    apply_delayed_item_changes(a);
}

} // namespace

// Starts the next command of one actor if it is free to take one. The head stays in slot 0 while
// it is being started, because run_move counts the moves behind it, and is removed at the end.
void next_actor_command(actor *a, actor *partner, void *, locked_list_token *token)
{
    if (a == nullptr)
        return;
    actor *mount = mount_of(a, partner);
    // Emotes are handed on before the busy test, so they do not wait for the running command to
    // end.
    if (is_emote(a->command_queue[0])) {
        add_emote_to_actor(a->actor_id, a->command_queue[0]);
        remove_queue_head(a);
    }
    if (a->busy)
        return;
    // A playing emote holds back the next command, except between two moves, so walking on is not
    // interrupted.
    if (a->cur_emote_active && !(is_move(a->command_queue[0]) && is_move(a->last_command)))
        return;
    serve_emote_queue(a, partner);
    const int code = a->command_queue[0];
    if (code == nothing) {
        if (!a->dead) {
            a->stop_animation = 0;
            if (a->cur_emote_cycle.anim_index < 0)
                set_on_idle(a, partner);
        }
        a->last_command = nothing;
        return;
    }
    a->in_idle = a->in_pose_idle = 0;
    bool unknown = code > ATTACK_UP_10;
    // In range mode the edit codes are passed over as unknown, range codes and turns run as they
    // are, and other codes end the mode first.
    if (a->is_enhanced_model && a->in_aim_mode == 1) {
        const bool range_code = code == ENTER_AIM_MODE || code == LEAVE_AIM_MODE || code == AIM_MODE_FIRE ||
                                is_turn_to(code);
        const bool edit_code = code == AIM_MODE_RELOAD || (code >= MISSILE_MISS && code <= MISSILE_CRITICAL);
        if (edit_code)
            unknown = true;
        else if (!range_code)
            leave_range_mode_for(a, code);
    }
    // The wait is left at the head, so later calls come back here until release_mount removes it.
    if (unknown && code == wait_cmd) {
        a->in_idle = 1;
        return;
    }
    if (!unknown && (code == ENTER_AIM_MODE || code == LEAVE_AIM_MODE || code == AIM_MODE_FIRE)) {
        // `stays` keeps the head for another try, `removed` drops it without making the actor
        // busy, and `normally` goes on to the shared end below.
        switch (run_range_command(a, partner, code, token)) {
        case command_start::stays:
            return;
        case command_start::removed:
            remove_queue_head(a);
            return;
        case command_start::normally:
            break;
        }
    } else if (!unknown) {
        run_command(a, partner, mount, code);
    }
    a->busy = 1;
    // Stored after the command was started, since run_move compares the new code with the previous
    // one.
    a->last_command = uint8_t(code & 0xFF);
    remove_queue_head(a);
}

void next_command(locked_list_token *token)
{
    for_each_actor_and_attached(token, next_actor_command, nullptr);
}

// ---- moves and turns of a frame ----

void move_and_rotate_actor(actor *a, int elapsed, locked_list_token *token)
{
    if (a->moving) {
        // The step may run up to 40 ms past its end, so a late frame does not make the actor pause
        // between tiles. With 10 ms left, a frame of 30 ms moves it the full 30 and one of 100 ms
        // moves it 50.
        const int d = std::min(elapsed, a->movement_time_left + 40);
        a->movement_time_left -= elapsed;
        a->x_pos += a->move_x_speed * d;
        a->y_pos += a->move_y_speed * d;
        a->z_pos += a->move_z_speed * d;
        if (a->movement_time_left <= 0) {
            a->moving = 0;
            int dx = 0, dy = 0;
            if (get_motion_vector(a->last_command, &dx, &dy)) {
                // The finished step is credited to the tile from last_command. This and clearing
                // busy must come before the next command starts, which measures from the tile and
                // overwrites last_command.
                a->busy = 0;
                a->x_tile_pos += dx;
                a->y_tile_pos += dy;
                // If another move waits, it starts at once from the overshot position; otherwise
                // the actor is set exactly on its tile.
                if (is_move(a->command_queue[0])) {
                    for_each_actor_and_attached(token, next_actor_command, nullptr);
                } else {
                    a->x_pos = a->x_tile_pos * 0.5;
                    a->y_pos = a->y_tile_pos * 0.5;
                    a->z_pos = get_tile_height(float(a->x_tile_pos), float(a->y_tile_pos));
                }
            } else {
                a->busy = 0;
            }
        }
    }
    if (a->rotating) {
        // Unlike a move, a turn is cut off at its end, so it stops on the wanted heading.
        const int d = std::min(elapsed, a->rotate_time_left);
        a->rotate_time_left -= elapsed;
        if (a->rotate_time_left <= 0)
            a->rotating = 0;
        a->x_rot += a->rotate_x_speed * d;
        a->y_rot += a->rotate_y_speed * d;
        a->z_rot += a->rotate_z_speed * d;
        // Keeps the angle above 0 and up to 360: 365 becomes 5, and 0 becomes 360.
        if (a->z_rot >= 360.0f)
            a->z_rot -= 360.0f;
        else if (a->z_rot <= 0.0f)
            a->z_rot += 360.0f;
    }
}

// ---- resynchronisation and walking forward ----

void update_all_actors(int notify)
{
    if (notify)
        print_to_player(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(resync_server), -1);
    destroy_all_actors();
    const unsigned char message[] = {client_msg::RESEND_ALL_ACTORS};
    my_tcp_send(message, sizeof message);
}

void move_self_forward()
{
    actor *me = nullptr;
    locked_list_token *token = lock_and_get_self(&me);
    if (token == nullptr)
        return;
    // Heading and tile are copied while the list is held; after the release `me` must not be read.
    const float z_rot = me->z_rot;
    int x = me->x_tile_pos, y = me->y_tile_pos;
    release_locked_actors_list(token);

    // Rounds to the nearest of the eight headings: 100 gives 2, the step 1, 0. A heading of -90
    // gives -2, which becomes 6. The ninth row repeats the first, because a heading of 360 gives
    // 8.
    int k = int(std::nearbyint(z_rot / 45.0f));
    if (k < 0)
        k += 8;
    static const int steps[9][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    if (k >= 0 && k <= 8) {
        x += steps[k][0];
        y += steps[k][1];
    }
    short tx = short(x), ty = short(y);
    // The map size counts tiles of 6 by 6 steps, hence the factor; a target off the map is
    // dropped.
    if (tx < 0 || ty < 0 || tx >= tile_map_size_x * 6 || ty >= tile_map_size_y * 6)
        return;
    if (pf_follow_path)
        pf_destroy_path();
    move_to(&tx, &ty, 0);
}

// ---- health ----

namespace {

bool bleeds(const actor *a)
{
    return std::strcmp(a->actor_name, "Gargoyle") != 0 && std::strcmp(a->actor_name, "Skeleton") != 0 &&
           std::strcmp(a->actor_name, "Phantom Warrior") != 0;
}

} // namespace

// Fills `out` and returns true only when blood should show; on false it is left unwritten. The
// splash starts at a randomly chosen bone.
bool blood_from_damage(actor *a, int damage, blood_splash *out)
{
    // A maximum of 0 gives no measure of the hit.
    if (a == nullptr || out == nullptr || !use_eye_candy || !enable_blood || !bleeds(a) || a->max_health == 0 ||
        a->calmodel == nullptr)
        return false;
    CalSkeleton *skeleton = a->calmodel->getSkeleton();
    if (skeleton == nullptr)
        return false;
    std::vector<float> points(skeleton->getVectorBone().size() * 3 + 3);
    const int count = skeleton->getBonePoints(points.data());
    if (count <= 0)
        return false;
    // The hit is measured against the root of the maximum health, so the same damage bleeds less
    // on a stronger actor. Damage 80 with a maximum of 100 gives b = 8, whose power 0.75 is about
    // 4.76, so the amount is 4.5.
    const float b = float(damage) / std::sqrt(float(a->max_health));
    out->amount = std::trunc(std::pow(b, 0.75f)) + 0.5f;
    const float *p = &points[size_t(qd_rand() % count) * 3];
    const float scale = out->amount * 2.3475777e-6f;
    for (float &component : out->direction)
        component = float(qd_rand()) * scale;
    // Bone points are relative to the actor; 0.25 is half a tile and moves the origin from the
    // tile's corner to its middle.
    out->position[0] = float(a->x_pos) + 0.25f + p[0];
    out->position[1] = float(a->y_pos) + 0.25f + p[1];
    out->position[2] = ec_get_z(a) + p[2];
    return true;
}

void get_actor_damage(int actor_id, int damage)
{
    locked_list_token *token = get_locked_actors_list();
    // Damage is ignored while the own actor is not in the list. The list is released on both ways
    // out.
    actor *a = get_self(token) != nullptr ? get_actor_from_id(token, actor_id) : nullptr;
    if (a == nullptr) {
        release_locked_actors_list(token);
        return;
    }
    if (floatingmessages_enabled)
        a->last_health_loss = cur_time;
    // Sent before cur_health changes, so a listener still reads the health from before the hit.
    if (a->actor_id == yourself)
        own_actor_damaged.emit(damage);
    a->damage = damage;
    a->damage_ms = damage_show_ms;
    // cur_health is unsigned: 50 damage on 30 health would wrap to 65516, so such a hit sets 0 and
    // counts as the death.
    if (damage < a->cur_health) {
        a->cur_health = uint16_t(a->cur_health - damage);
    } else {
        a->cur_health = 0;
        add_death_sound(sound_view_of(a));
        actor_died.emit(a, token);
    }
    // Cleared after actor_died, so its listeners can still see who shot last.
    a->last_range_attacker_id = -1;
    blood_splash blood{};
    if (blood_from_damage(a, damage, &blood))
        ec_create_impact_blood(blood.position[0], blood.position[1], blood.position[2], blood.direction[0],
                               blood.direction[1], blood.direction[2], poor_man ? 6 : 10, blood.amount);
    release_locked_actors_list(token);
}

void get_actor_heal(int actor_id, int amount)
{
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(actor_id, &a);
    if (token == nullptr)
        return;
    if (a->actor_id == yourself)
        own_actor_healed.emit(amount);
    if (floatingmessages_enabled) {
        a->damage_ms = damage_show_ms;
        // A heal shares the damage field and is told apart by its negative sign.
        a->damage = -amount;
        a->last_health_loss = cur_time;
    }
    a->cur_health = uint16_t(a->cur_health + amount);
    release_locked_actors_list(token);
}

void get_actor_health(int actor_id, int value)
{
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(actor_id, &a);
    if (token == nullptr)
        return;
    // The value is the maximum, which blood_from_damage measures hits against; the current health
    // stays as it is.
    a->max_health = uint16_t(value);
    release_locked_actors_list(token);
}
