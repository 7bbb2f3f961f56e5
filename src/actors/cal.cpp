/*
 * Drives an actor's cal3d model: it chooses and starts animations, steps them in time, draws the
 * skinned meshes and reads bone positions. A chosen animation goes through cal_actor_set_anim,
 * which ends the old one, starts the new one in the mixer and records it in cur_anim with
 * anim_time at zero. Idle groups and emote steps run in the same mixer but keep records of their
 * own, so each can be cleared without the others. animate_actors moves anim_time forward under the
 * actors list's lock, and move_to_next_frame later compares it with the duration to end actions,
 * clear busy and fall back to idle. Mixer calls go through small helpers that ignore an index the
 * model cannot play.
 */
#include "actors/cal.h"

#include "actors/actors.h"
#include "actors/cal3d_wrapper.h"
#include "actors/emotes.h"
#include "actors/missiles_range.h"
#include "actors/new_actors.h"
#include "core/hash.h"
#include "core/loop_state.h"
#include "core/qdrand.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "render/actor_textures.h"
#include "render/load_gl_extensions.h"
#include "render/shadows.h"
#include "sound/sound.h"

#include <GL/gl.h>
#include <cal3d/cal3d.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// Blend time in seconds for a frame whose own duration is zero or less.
constexpr float default_blend = 0.65f;
// Seconds given to the idle that stands in for a frame of index -1; idle groups it replaces fade
// over the same time.
constexpr float missing_anim_duration = 0.5f;
// One frame's time as the speed factor scales it; far beyond any real frame, and inside an int.
constexpr double longest_step_ms = 1e6;

bool has_model(const actor *a) { return a != nullptr && a->calmodel != nullptr; }

// The type indexes the table unchecked, so it must be a valid one before any function here sees
// the actor.
actor_def &def_of(const actor *a) { return actors_defs[a->actor_type]; }

bool is_attachment(const actor *a) { return a->actor_id >= ATTACHMENT_ID_OFFSET && a->attached_actor >= 0; }

// Whether the model can play that animation: cal3d indexes its tables with the id unchecked.
bool playable(const actor *a, int anim_index)
{
    if (!has_model(a) || anim_index < 0)
        return false;
    CalCoreModel *core = a->calmodel->getCoreModel();
    return core != nullptr && anim_index < core->getCoreAnimationCount();
}

CalMixer *mixer_of(actor *a) { return a->calmodel->getMixer(); }

// An index of -1 or a missing model makes this do nothing, so callers may pass a recorded index
// without testing it first.
void clear_cycle(actor *a, int anim_index, float delay)
{
    if (playable(a, anim_index))
        mixer_of(a)->clearCycle(anim_index, delay);
}

void remove_action(actor *a, int anim_index)
{
    if (playable(a, anim_index))
        mixer_of(a)->removeAction(anim_index);
}

void blend_cycle(actor *a, int anim_index, float weight, float delay)
{
    if (playable(a, anim_index))
        mixer_of(a)->blendCycle(anim_index, weight, delay);
}

void execute_action(actor *a, int anim_index, float delay_in, float delay_out)
{
    if (playable(a, anim_index))
        CalMixer_ExecuteAction_Stop(mixer_of(a), anim_index, delay_in, delay_out);
}

// The model is updated first because the box and the bone turns work from the new pose, and the
// buffers go last so that they hold the turned bones. After a change of animation callers pass
// 0.0001 seconds, which shows the new pose at once with almost no time gone; anim_time is not
// moved here.
void refresh_pose(actor *a, float seconds)
{
    a->calmodel->update(seconds);
    build_actor_bounding_box(a);
    missiles_rotate_actor_bones(a);
    if (use_animation_program)
        set_transformation_buffers(a);
}

// The result points into the type's table and is null when the type has no table or the table
// lacks the id. Callers copy the frame instead of keeping the pointer.
const cal_anim *emote_frame(const actor *a, int frame_id)
{
    hash_table *frames = def_of(a).emote_frames;
    hash_node *node = frames != nullptr ? hash_get(frames, hash_key(frame_id)) : nullptr;
    return node != nullptr ? static_cast<const cal_anim *>(node->item) : nullptr;
}

// The first frame of a pose emote's list for the actor, or null.
const cal_anim *pose_emote_frame(const actor *a, const emote_data *emote, int held)
{
    if (emote == nullptr)
        return nullptr;
    // Pose emotes are read from the EMOTE_SITTING row whatever the pose, standing and walking
    // included; held picks the second column.
    const emote_frame_step *step = emote->anims[actor_emote_type(a->actor_type)][EMOTE_SITTING][held ? 1 : 0];
    if (step == nullptr || step->nframes < 1)
        return nullptr;
    return emote_frame(a, step->ids[0]);
}

// A walking actor's sound is left to handle_walking_sound and cur_anim_sound stays as it was.
// Otherwise a looping old sound is stopped, while one that does not loop plays to its end and only
// its handle is forgotten. A dead actor starts no new sound, but its old loop is still stopped.
void play_anim_sound(actor *a, int sound, float sound_scale)
{
    if (a->moving && !a->fighting) {
        handle_walking_sound(sound_view_of(a), sound);
        return;
    }
    if (a->cur_anim_sound != 0 && check_sound_loops(a->cur_anim_sound))
        stop_sound(a->cur_anim_sound);
    a->cur_anim_sound = 0;
    // The place is given in half units: an x_pos of 10.5 is passed as 21.
    if (sound >= 0 && !a->dead)
        a->cur_anim_sound = add_sound_object_gain(sound, int(2 * a->x_pos), int(2 * a->y_pos),
                                                  a->actor_id == yourself, sound_scale);
}

// Plays one animation from each idle group together at half weight, in place of a single
// animation. While idle_cycles_playing is set, cur_anim holds index -1, so the old single
// animation needs ending only when the groups were not already playing.
void choose_idle_groups(actor *a)
{
    actor_def &def = def_of(a);
    qd_srand(unsigned(std::time(nullptr)));
    if (!a->idle_cycles_playing && a->cur_anim.anim_index >= 0) {
        if (a->cur_anim.kind == cycle)
            clear_cycle(a, a->cur_anim.anim_index, 0.05f);
        else
            remove_action(a, a->cur_anim.anim_index);
    }
    const int groups = std::min(def.group_count, MAX_IDLE_CYCLES);
    for (int k = 0; k < groups; ++k) {
        const idle_group &group = def.idle_group_data[k];
        const int count = std::clamp(group.count, 0, MAX_IDLE_GROUP_ANIMS);
        // r can reach count itself, which means that the group rests this time: with 3 animations
        // r runs from 0 to 3, and 3 picks the empty one. An empty group gives r = 0 and rests as
        // well.
        const int r = qd_rand() % (count + 1);
        const cal_anim wanted = r < count ? group.anim[r] : empty_cal_anim();
        // A repeated pick is left running, since clearing and blending it again would disturb a
        // loop that should simply go on.
        if (a->idle_cycles_playing && wanted.anim_index == a->idle_cycles[k].anim_index)
            continue;
        // The old loop fades over two seconds while the new one comes in almost at once, so the
        // two overlap.
        clear_cycle(a, a->idle_cycles[k].anim_index, 2.0f);
        blend_cycle(a, wanted.anim_index, 0.5f, 0.05f);
        a->idle_cycles[k] = wanted;
    }
    refresh_pose(a, 0.0001f);
    a->idle_cycles_playing = 1;
    // With index -1 and duration 0 the idle test in move_actor_to_next_frame passes on the next
    // tick already, so the groups are drawn anew from tick to tick while the actor idles.
    a->cur_anim.anim_index = -1;
    a->cur_anim.duration = 0.0f;
    a->last_anim_update = cur_time;
    a->anim_time = 0.0f;
    if (a->cur_anim_sound != 0 && check_sound_loops(a->cur_anim_sound)) {
        stop_sound(a->cur_anim_sound);
        a->cur_anim_sound = 0;
    }
    a->in_idle = 1;
}

// The states are tried in order of rank: fighting, then aiming, then sitting, then standing. A
// fighting actor that also has its sitting flag set therefore gets the combat idle.
void choose_idle(actor *a, actor *partner)
{
    actor_def &def = def_of(a);
    // False while idle groups play, because cur_anim is then -1. That lets the standing case below
    // run again and redraw the groups although in_idle is set.
    const bool animation_plays = a->cur_anim.anim_index >= 0;
    if (a->fighting) {
        int frame = cal_actor_combat_idle_frame;
        // Only the main actor of a pair takes a held pose; the attachment and an actor without a
        // partner keep the plain combat idle.
        if (partner != nullptr && !is_attachment(a)) {
            const weapon_part_def *weapon = weapon_row(a);
            frame = weapon != nullptr && weapon->turn_horse && a->horse_rotated ? cal_actor_combat_idle_held_frame
                                                                                 : cal_actor_combat_idle_held_unarmed_frame;
        }
        cal_actor_set_anim(a, partner, def.cal_frames[frame]);
        return;
    }
    if (a->in_aim_mode == 1) {
        if (is_attachment(a)) {
            const int playing = a->cur_anim.anim_index;
            // get_pose_frame picks between the two idles at random, so without this test repeated
            // calls would make the attachment switch between them.
            if (playing >= 0 && (playing == def.cal_frames[cal_actor_idle1_frame].anim_index ||
                                 playing == def.cal_frames[cal_actor_idle2_frame].anim_index))
                return;
            cal_actor_set_anim(a, partner, get_pose_frame(a->actor_type, a, nullptr, 3, 0));
        } else {
            cal_actor_set_anim(a, partner, weapon_frame(a, partner != nullptr ? cal_weapon_range_idle_held_frame
                                                                               : cal_weapon_range_idle_frame));
        }
        return;
    }
    if (a->sitting) {
        // The flag alone may be left from an earlier pose, so it counts only while an animation is
        // recorded as playing.
        if (a->in_pose_idle && animation_plays)
            return;
        cal_actor_set_anim(a, partner, get_pose_frame(a->actor_type, a, partner, 0, 0));
        a->in_pose_idle = 1;
        return;
    }
    if (a->in_idle && animation_plays)
        return;
    // A type without idle groups gets one standing pose; the others mix loops from their groups,
    // which needs a model.
    if (def.group_count <= 0) {
        const int held = partner != nullptr && is_held_by(a, partner) ? 1 : 0;
        cal_actor_set_anim(a, partner, get_pose_frame(a->actor_type, a, partner, 3, held));
        a->in_idle = 1;
    } else if (has_model(a)) {
        choose_idle_groups(a);
    }
}

// The blend time of a new animation, after the old one was cleared or removed.
float end_current_animation(actor *a, const cal_anim &frame, bool replaced)
{
    // The frame's whole duration serves as its blend time: a frame of 1.2 seconds blends over 1.2
    // seconds unless a case below returns something shorter.
    const float own = frame.duration > 0.0f ? frame.duration : default_blend;
    if (a->idle_cycles_playing) {
        const float t = replaced ? missing_anim_duration : own;
        for (int k = 0; k < std::min(def_of(a).group_count, MAX_IDLE_CYCLES); ++k)
            clear_cycle(a, a->idle_cycles[k].anim_index, t);
        return t;
    }
    if (a->cur_anim.anim_index < 0)
        return own;
    // The old loop fades out over the same 0.15 seconds in which the new animation comes in, so
    // the two cross evenly.
    if (a->cur_anim.kind == cycle) {
        clear_cycle(a, a->cur_anim.anim_index, 0.15f);
        return 0.15f;
    }
    if (a->cur_anim.kind == action) {
        remove_action(a, a->cur_anim.anim_index);
        return own;
    }
    return 0.05f;
}

} // namespace

// Looks in three places in turn: the actor's own pose emote, the frames for being held by the
// partner, then the type's defaults. Kind 1 is walking, 2 running, 3 standing, and any other value
// sitting. A null actor skips the emotes. The held frames exist only for kinds 1 to 3 and need a
// partner, so a sitting actor falls through to its type's sitting frame.
cal_anim get_pose_frame(int actor_type, actor *a, actor *partner, int kind, int held)
{
    const actor_def &def = actors_defs[actor_type];
    if (a != nullptr) {
        const emote_data *emote = kind == 1 ? a->walk_pose_emote
                                  : kind == 2 ? a->run_pose_emote
                                  : kind == 3 ? a->stand_pose_emote
                                              : a->sit_pose_emote;
        if (const cal_anim *frame = pose_emote_frame(a, emote, held))
            return *frame;
    }
    if (held && partner != nullptr && kind >= 1 && kind <= 3) {
        const int frame = kind == 1 ? cal_attached_walk_frame : kind == 2 ? cal_attached_run_frame : cal_attached_idle_frame;
        return attached_actors_defs[actor_type].actor_defs[partner->actor_type].cal_frames[frame];
    }
    switch (kind) {
    case 1:
        return def.cal_frames[cal_actor_walk_frame];
    case 2:
        return def.cal_frames[cal_actor_run_frame];
    case 3:
        // A type with a second idle gets it in about one call of four, so two calls with the same
        // arguments may give different frames.
        if (def.cal_frames[cal_actor_idle2_frame].anim_index >= 0 && (qd_rand() & 3) == 0)
            return def.cal_frames[cal_actor_idle2_frame];
        return def.cal_frames[cal_actor_idle1_frame];
    default:
        return def.cal_frames[cal_actor_idle_sit_frame];
    }
}

// Returns the actor to a fitting idle. A dead actor is left in its last pose, and a running emote
// loop takes the place of the idle, though the end-of-action mark is cleared even then.
void set_on_idle(actor *a, actor *partner)
{
    if (a == nullptr || a->dead)
        return;
    a->stop_animation = 0;
    if (a->cur_emote_cycle.anim_index >= 0)
        return;
    choose_idle(a, partner);
}

// Starts a frame and makes it the current animation. Asking for the index already recorded does
// nothing, so repeated requests do not restart a loop; it also means that a request for -1 leaves
// playing idle groups alone. The frame comes by value because a missing one is rewritten below.
void cal_actor_set_anim(actor *a, actor *partner, cal_anim frame)
{
    if (!has_model(a) || frame.anim_index == a->cur_anim.anim_index)
        return;
    bool replaced = false;
    // A missing animation turns into half a second of the standing idle, as a loop, and a sitting
    // actor counts as standing from here on. Only index, scale, kind and duration are replaced, so
    // the sound that was asked for still plays.
    if (frame.anim_index == -1) {
        if (a->sitting)
            a->sitting = 0;
        a->stop_animation = 0;
        const cal_anim idle = partner != nullptr && is_held_by(a, partner)
                                  ? attached_actors_defs[a->actor_type].actor_defs[partner->actor_type].cal_frames[cal_attached_idle_frame]
                                  : def_of(a).cal_frames[cal_actor_idle1_frame];
        frame.anim_index = idle.anim_index;
        frame.duration_scale = idle.duration_scale;
        frame.kind = cycle;
        frame.duration = missing_anim_duration;
        replaced = true;
    }
    const float t = end_current_animation(a, frame, replaced);
    if (frame.kind == action) {
        execute_action(a, frame.anim_index, t, 0.0f);
    } else {
        blend_cycle(a, frame.anim_index, 1.0f, t);
        // Loops follow the mixer's shared clock, so it is set back for the new one to start at its
        // beginning.
        CalMixer_SetAnimationTime(mixer_of(a), 0.0f);
    }
    // A new animation ends a running emote loop at once. The emote's one-time actions are not
    // touched and go on until their step is over.
    if (a->cur_emote_cycle.anim_index >= 0) {
        clear_cycle(a, a->cur_emote_cycle.anim_index, 0.0f);
        a->cur_emote_cycle.anim_index = -1;
    }
    a->cur_anim = frame;
    // Marks an animation that has an end. move_actor_to_next_frame waits for anim_time to reach
    // the duration only when this is set, so loops run on.
    a->stop_animation = uint8_t(frame.kind == action ? 1 : 0);
    a->last_anim_update = cur_time;
    a->anim_time = 0.0f;
    refresh_pose(a, 0.0001f);
    // The type may lack the standing idle too. Then nothing plays whose end could clear busy, so
    // it is cleared here.
    if (frame.anim_index == -1)
        a->busy = 0;
    // Cleared only now, because end_current_animation reads the flag to know that the groups must
    // be faded.
    a->idle_cycles_playing = 0;
    play_anim_sound(a, frame.sound, frame.sound_scale);
}

// ---- emote steps ----

void cal_actor_set_emote_anim(actor *a, emote_frame_step *step)
{
    if (!has_model(a) || step == nullptr)
        return;
    a->cur_emote_active = 1;
    a->cur_emote_start = cur_time;
    a->cur_emote_frame = step;
    // The record has a fixed size; ids beyond it are not played.
    const int count = std::clamp(step->nframes, 0, MAX_CUR_EMOTE_ANIMS);
    a->cur_emote_anim_count = count;
    float longest = 0.0f;
    for (int j = 0; j < count; ++j) {
        const cal_anim *frame = emote_frame(a, step->ids[j]);
        if (frame == nullptr) {
            a->cur_emote_anims[j] = empty_cal_anim();
            continue;
        }
        a->cur_emote_anims[j] = *frame;
        // A loop is kept in cur_emote_cycle because it outlives its step, while actions are
        // removed when the step ends. It replaces both the previous emote loop and the actor's
        // current loop.
        if (frame->kind == cycle) {
            clear_cycle(a, a->cur_emote_cycle.anim_index, 0.1f);
            if (a->cur_anim.anim_index >= 0 && a->cur_anim.kind == cycle) {
                clear_cycle(a, a->cur_anim.anim_index, 0.1f);
                // Without this, a later request for the cleared loop would be taken for one that
                // is already playing and ignored.
                a->cur_anim.anim_index = -1;
            }
            blend_cycle(a, frame->anim_index, 1.0f, 0.1f);
            CalMixer_SetAnimationTime(mixer_of(a), 0.0f);
            a->cur_emote_cycle = *frame;
        } else {
            execute_action(a, frame->anim_index, 0.0f, 0.0f);
            if (frame->sound >= 0) {
                stop_sound(a->cur_emote_sound);
                a->cur_emote_sound = add_sound_object_gain(frame->sound, int(2 * a->x_pos), int(2 * a->y_pos),
                                                           a->actor_id == yourself, frame->sound_scale);
            }
            // Milliseconds of real time at the frame's speed: 2 seconds at scale 0.5 last 4000 ms.
            // A scale of zero would divide by zero, so such a frame does not count.
            if (frame->duration_scale > 0.0f)
                longest = std::max(longest, frame->duration * 1000.0f / frame->duration_scale);
        }
    }
    // Loops add nothing, so a step made only of loops has length 0 and is over as soon as cur_time
    // passes its start.
    a->cur_emote_duration = int(longest);
}

void handle_cur_emote(actor *a)
{
    // The step ends only after its full time: started at 1000 with a length of 4000, it is still
    // running at 5000 and ends at 5001.
    if (a == nullptr || !a->cur_emote_active || a->cur_emote_start + uint32_t(a->cur_emote_duration) >= cur_time)
        return;
    emote_frame_step *finished = a->cur_emote_frame;
    // The zero leaves the emote loop running between steps. The reset must come before the next
    // step starts, because that overwrites the list of actions to remove.
    cal_reset_emote_anims(a, 0);
    if (finished != nullptr && finished->next != nullptr)
        cal_actor_set_emote_anim(a, finished->next);
}

void cal_reset_emote_anims(actor *a, int with_cycle)
{
    if (a == nullptr)
        return;
    // The loop's record is cleared even without a model, since set_on_idle takes an index of 0 or
    // more for a running emote and would hold back the idle.
    if (with_cycle && a->cur_emote_cycle.anim_index >= 0) {
        if (has_model(a))
            clear_cycle(a, a->cur_emote_cycle.anim_index, 0.1f);
        a->cur_emote_cycle.anim_index = -1;
    }
    if (a->cur_emote_active) {
        const int count = std::clamp(a->cur_emote_anim_count, 0, MAX_CUR_EMOTE_ANIMS);
        for (int j = 0; j < count; ++j) {
            // Only actions are removed here; a loop in the list is tracked by cur_emote_cycle and
            // is ended by the branch above.
            if (a->cur_emote_anims[j].anim_index >= 0 && a->cur_emote_anims[j].kind == action) {
                if (has_model(a))
                    remove_action(a, a->cur_emote_anims[j].anim_index);
                a->cur_emote_anims[j].anim_index = -1;
            }
        }
    }
    a->cur_emote_active = 0;
    stop_sound(a->cur_emote_sound);
    a->cur_emote_sound = 0;
}

// ---- per frame and per tick ----

void animate_actor(actor *a, actor *partner, uint32_t *elapsed, locked_list_token *token)
{
    // Advances one actor by a frame. Movement and anim_time go forward even without a model; the
    // model is then updated by the same scaled time, so the pose and the end-of-action test agree.
    const double e = elapsed != nullptr ? double(*elapsed) : 0.0;
    int queued = 0;
    for (int code : a->command_queue)
        if (code != 0 && code != wait_cmd)
            ++queued;
    // An actor with a long queue hurries to catch up: up to 3 waiting commands give speed 1, 4
    // give 2, 5 give 3. Wait commands are not counted.
    const float target = float(std::max(queued, 3) - 2);
    // The factor drifts by 0.0005 per millisecond, so going from 1 to 3 takes 4 seconds; min and
    // max below stop it exactly at the target.
    const float change = float(0.0005 * e);
    if (a->move_speed_factor < target)
        a->move_speed_factor = std::min(target, a->move_speed_factor + change);
    else if (a->move_speed_factor > target)
        a->move_speed_factor = std::max(target, a->move_speed_factor - change);
    // 20 ms at a factor of 1.5 become 30 ms for everything that follows.
    const unsigned d = unsigned(std::clamp(e * double(a->move_speed_factor), 0.0, longest_step_ms));

    move_and_rotate_actor(a, int(d), token);
    a->anim_time += float(d) * a->cur_anim.duration_scale * 0.001f;
    if (!has_model(a))
        return;
    // Comes before the model's update so that the next step's animations already show in this
    // frame.
    handle_cur_emote(a);
    a->calmodel->update(0.001f * a->cur_anim.duration_scale * float(d));
    build_actor_bounding_box(a);
    // busy is read before and after the bone turn, so the mount is let go just once, in the frame
    // where that call ends the busy state. This is why the steps of refresh_pose are written out
    // here.
    const bool was_busy = a->busy;
    missiles_rotate_actor_bones(a);
    actor *mount = mount_of(a, partner);
    if (was_busy && !a->busy && mount != nullptr)
        release_mount(mount, a);
    if (use_animation_program)
        set_transformation_buffers(a);
}

namespace {
uint32_t last_frame_time = 0;
} // namespace

uint32_t actor_frame_time() { return last_frame_time; }

void animate_actors()
{
    static uint32_t last_update = 0;
    // On the first call last_update is 0 and the difference is the whole clock; animate_actor
    // limits such a step to longest_step_ms.
    uint32_t elapsed = cur_time - last_update;
    // Set before the walk, so code that runs during it reads the time of the current frame.
    last_frame_time = elapsed;
    locked_list_token *token = get_locked_actors_list();
    // The callback is a plain function pointer and its lambda can capture nothing, so the elapsed
    // time travels through data.
    for_each_actor_and_attached(
        token, [](actor *a, actor *partner, void *data, locked_list_token *t) {
            animate_actor(a, partner, static_cast<uint32_t *>(data), t);
        },
        &elapsed);
    release_locked_actors_list(token);
    last_update = cur_time;
    publish_own_place();   // the step moves our actor from cell to cell
}

void move_actor_to_next_frame(actor *a, actor *partner, void *, locked_list_token *)
{
    actor *mount = mount_of(a, partner);
    if (has_model(a) && a->stop_animation && a->anim_time >= a->cur_anim.duration) {
        // The attachment waits until its partner's animation is over too. The return skips the
        // rest of its tick, the damage countdown included.
        if (is_attachment(a) && partner != nullptr && partner->anim_time < partner->cur_anim.duration)
            return;
        // The mount is freed together with its rider if it is only looping; a mount in the middle
        // of an action is left to finish it.
        if (mount != nullptr && mount->cur_anim.kind == cycle) {
            mount->busy = 0;
            mount->in_aim_mode = 0;
            if (!mount->dead) {
                mount->stop_animation = 0;
                if (mount->cur_emote_cycle.anim_index < 0)
                    set_on_idle(mount, a);
            }
        }
        a->busy = 0;
        if (a->in_aim_mode == 2)
            a->in_aim_mode = 0;
    }
    // Textures and delayed item changes wait until aiming is over. The test follows the block
    // above so that an actor leaving aim mode 2 gets them in the same tick.
    if (a->in_aim_mode == 0) {
        if (a->is_enhanced_model && get_actor_texture_ready(unsigned(a->texture_id)))
            use_ready_actor_texture(unsigned(a->texture_id));
        apply_delayed_item_changes(a);
    }
    // Idle is chosen again 0.2 seconds before the end, which leaves time to blend. An actor held
    // by its partner is left out.
    if (a->in_idle == 1 && a->anim_time >= a->cur_anim.duration - 0.2f && !(partner != nullptr && is_held_by(a, partner))) {
        if (!a->dead) {
            a->stop_animation = 0;
            if (a->cur_emote_cycle.anim_index < 0)
                choose_idle(a, partner);
        }
    }
    if (a->cur_anim.anim_index == -1)
        a->busy = 0;
    // Each tick takes off 80 and stops at zero: 100 goes to 20, then to 0.
    if (a->damage_ms != 0)
        a->damage_ms = std::max(0, a->damage_ms - 80);
    if (mount != nullptr) {
        const int last = a->last_command;
        const bool releases = last == ENTER_COMBAT || last == LEAVE_COMBAT || (last >= ENTER_AIM_MODE && last <= AIM_MODE_FIRE);
        // After a combat or aim command the mount is let go once the rider is no longer busy. Aim
        // mode 3 below releases it without waiting for that.
        if (!a->busy && a->actor_id >= 0 && releases)
            release_mount(mount, a);
        if (a->in_aim_mode == 3) {
            a->in_aim_mode = 0;
            release_mount(mount, a);
        }
    }
}

void move_to_next_frame()
{
    locked_list_token *token = get_locked_actors_list();
    for_each_actor_and_attached(token, move_actor_to_next_frame, nullptr);
    release_locked_actors_list(token);
}

// ---- software skinning ----

namespace {

// Reused from pass to pass; grown to the largest submesh drawn so far.
struct software_buffers {
    std::vector<float> vertices, normals, texture_coordinates;
    std::vector<CalIndex> faces;
};
// One set serves all actors and has no lock, so two draws must not run at the same time.
software_buffers &buffers()
{
    static software_buffers b;
    return b;
}

// Draws the submesh last chosen with selectMeshSubmesh, so the caller must have selected one. The
// vertex array must already be enabled; the normal and texture arrays are enabled here and left on
// for cal_render_actor to turn off.
void draw_submesh(CalRenderer *renderer, int lighting, int textures)
{
    software_buffers &b = buffers();
    const size_t vertex_count = size_t(std::max(renderer->getVertexCount(), 0));
    const size_t face_count = size_t(std::max(renderer->getFaceCount(), 0));
    if (vertex_count == 0 || face_count == 0)
        return;
    b.vertices.resize(std::max(b.vertices.size(), vertex_count * 3));
    b.normals.resize(std::max(b.normals.size(), vertex_count * 3));
    b.texture_coordinates.resize(std::max(b.texture_coordinates.size(), vertex_count * 2));
    b.faces.resize(std::max(b.faces.size(), face_count * 3));
    renderer->getVertices(b.vertices.data());
    glVertexPointer(3, GL_FLOAT, 0, b.vertices.data());
    if (lighting) {
        renderer->getNormals(b.normals.data());
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, b.normals.data());
    }
    if (textures) {
        renderer->getTextureCoordinates(0, b.texture_coordinates.data());
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, b.texture_coordinates.data());
    }
    const int faces = renderer->getFaces(b.faces.data());
    // CalIndex is two or four bytes wide depending on how cal3d was built, and OpenGL must be told
    // which.
    glDrawElements(GL_TRIANGLES, faces * 3, sizeof(CalIndex) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   b.faces.data());
}

bool is_ghostly(const actor *a) { return a->ghost || (a->buffs & 0x1); }

// Lighting and blending are switched only for actors that are not ghostly. glow_restore_state
// makes the same test to undo it, so the two must change together.
void glow_pass_state(const actor *a, int mode)
{
    glEnable(GL_COLOR_MATERIAL);
    // The glow is added to what lies behind it, and alpha says how much of that stays: with 0.5,
    // the full glow colour plus half the background.
    glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    if (!is_ghostly(a)) {
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
    }
    if (use_shadow_mapping && QDglActiveTextureARB) {
        QDglActiveTextureARB(shadow_unit);
        glDisable(depth_texture_target);
        disable_texgen();
        QDglActiveTextureARB(GL_TEXTURE0);
    }
    (void)mode;
}

void glow_restore_state(const actor *a)
{
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_COLOR_MATERIAL);
    if (is_ghostly(a)) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (a->buffs & 0x1)
            glColor4f(1.0f, 1.0f, 1.0f, 0.25f);
    } else {
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
    }
}

// Worn items keep their own size however the skeleton was scaled: drawn scaled about their bone.
void draw_worn_item(actor *a, CalRenderer *renderer, int bone, int glow_mode, int lighting, int textures, int glow)
{
    const actor_def &def = def_of(a);
    std::vector<CalBone *> &bones = a->calmodel->getSkeleton()->getVectorBone();
    // A bone scale of zero is refused because it is divided by below; the item is then drawn with
    // the skeleton's scaling.
    const bool scaled = bone >= 0 && size_t(bone) < bones.size() && def.bone_scale != 0.0f;
    auto draw_at = [&](float extra) {
        glPushMatrix();
        if (scaled) {
            const CalVector &t = bones[size_t(bone)]->getTranslationAbsolute();
            // Undoes the skeleton's scale: at a bone scale of 0.5, the pass with 1.01 draws at
            // 2.02. Moving to the bone and back keeps the bone's own point fixed, so the item does
            // not slide out of the hand.
            const float s = extra / def.bone_scale;
            glTranslatef(t.x, t.y, t.z);
            glScalef(s, s, s);
            glTranslatef(-t.x, -t.y, -t.z);
        }
        draw_submesh(renderer, lighting, textures);
        glPopMatrix();
    };
    // Mode 0 and modes outside the colour table draw the item once, without glow.
    if (!(glow && glow_mode > 0 && glow_mode < NUM_GLOW_MODES)) {
        draw_at(1.0f);
        return;
    }
    glow_pass_state(a, glow_mode);
    // Size and alpha of three nested shells. The outer ones keep more of the background, which
    // softens the edge of the glow.
    const float passes[3][2] = {{0.99f, 0.5f}, {1.0f, 0.85f}, {1.01f, 0.99f}};
    for (const auto &pass : passes) {
        glColor4f(glow_colors[glow_mode][0], glow_colors[glow_mode][1], glow_colors[glow_mode][2], pass[1]);
        draw_at(pass[0]);
    }
    glow_restore_state(a);
}

const CalCoreMesh *core_mesh(const actor_def &def, int mesh_id)
{
    if (!def.coremodel || mesh_id < 0 || mesh_id >= def.coremodel->getCoreMeshCount())
        return nullptr;
    return def.coremodel->getCoreMesh(mesh_id);
}

} // namespace

void cal_render_actor(actor *a, int lighting, int textures, int glow)
{
    if (!has_model(a))
        return;
    const actor_def &def = def_of(a);
    glPushMatrix();
    if (def.actor_scale != 1.0f)
        glScalef(def.actor_scale, def.actor_scale, def.actor_scale);
    if (a->scale != 1.0f)
        glScalef(a->scale, a->scale, a->scale);
    CalRenderer *renderer = a->calmodel->getRenderer();
    // Nothing has been switched on yet, so only the matrix needs undoing. Past this point
    // beginRendering must be matched by endRendering.
    if (renderer == nullptr || !renderer->beginRendering()) {
        glPopMatrix();
        return;
    }
    const bool alpha_test = !a->ghost && a->has_alpha;
    if (alpha_test) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.06f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    // -1 matches no mesh, so an actor that is not an enhanced model has all its meshes drawn
    // plainly.
    int weapon_mesh = -1, shield_mesh = -1, weapon_glow = 0, shield_glow = 0;
    if (a->is_enhanced_model) {
        if (const weapon_part_def *weapon = weapon_row(a)) {
            weapon_mesh = weapon->mesh_index;
            weapon_glow = weapon->glow;
        }
        if (a->body_parts)
            shield_mesh = a->body_parts->shield_meshindex;
        if (def.shield && a->cur_shield >= 0 && a->cur_shield < actor_part_sizes[ACTOR_SHIELD_SIZE])
            shield_glow = def.shield[a->cur_shield].glow;
    }
    const int meshes = renderer->getMeshCount();
    for (int m = 0; m < meshes; ++m) {
        CalMesh *mesh = CalModel_GetAttachedMesh(a->calmodel, m);
        const CalCoreMesh *core = mesh != nullptr ? mesh->getCoreMesh() : nullptr;
        // core is tested for null first: core_mesh gives null for id -1, and two nulls would
        // otherwise count as a match.
        const bool weapon = core != nullptr && core == core_mesh(def, weapon_mesh);
        const bool shield = core != nullptr && core == core_mesh(def, shield_mesh);
        const int submeshes = renderer->getSubmeshCount(m);
        for (int s = 0; s < submeshes; ++s) {
            if (!renderer->selectMeshSubmesh(m, s))
                continue;
            if (weapon)
                draw_worn_item(a, renderer, WEAPON_BONE, weapon_glow, lighting, textures, glow);
            else if (shield)
                draw_worn_item(a, renderer, SHIELD_BONE, shield_glow, lighting, textures, glow);
            else
                draw_submesh(renderer, lighting, textures);
        }
    }
    // All three are turned off whether or not draw_submesh enabled them; disabling an array that
    // is off does no harm.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (alpha_test) {
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
    }
    renderer->endRendering();
    glColor3f(1.0f, 1.0f, 1.0f);
    glPopMatrix();
}

// ---- bones ----

void cal_get_actor_bone_local_position(actor *a, int bone, const float *shift, float *out)
{
    // On a missing model or bone, out is left untouched, so the caller must fill it beforehand if
    // it needs a value.
    if (!has_model(a) || out == nullptr)
        return;
    CalSkeleton *skeleton = a->calmodel->getSkeleton();
    if (skeleton == nullptr || bone < 0 || bone >= CalSkeleton_GetBonesNumber(skeleton))
        return;
    CalBone *b = skeleton->getBone(bone);
    CalVector point = b->getTranslationAbsolute();
    if (shift != nullptr) {
        // The shift is given along the bone's own axes, so it is turned with the bone before being
        // added; it follows the hand as the hand turns.
        CalVector offset(shift[0], shift[1], shift[2]);
        offset *= b->getRotationAbsolute();
        point += offset;
    }
    out[0] = point.x;
    out[1] = point.y;
    out[2] = point.z;
}

void cal_get_actor_bone_absolute_position(actor *a, int bone, const float *shift, float *out)
{
    if (a == nullptr || out == nullptr)
        return;
    float local[3] = {0.0f, 0.0f, 0.0f};   // the model's origin when the skeleton has no such bone
    cal_get_actor_bone_local_position(a, bone, shift, local);
    float matrix[9];
    get_actor_rotation_matrix(a, matrix);
    transform_actor_local_position_to_absolute(a, local, matrix, out);
}

namespace {

CalSkeleton *skeleton_of(actor *a)
{
    return a != nullptr && a->calmodel != nullptr ? a->calmodel->getSkeleton() : nullptr;
}

} // namespace

bool cal_get_actor_bone_world_point(actor *a, int bone, const float shift[3], float world[3])
{
    // The bone is checked here because cal_get_actor_bone_absolute_position would quietly give the
    // model's origin for a missing one. On false, world is not written.
    CalSkeleton *skeleton = skeleton_of(a);
    if (skeleton == nullptr || bone < 0 || size_t(bone) >= skeleton->getVectorBone().size())
        return false;
    cal_get_actor_bone_absolute_position(a, bone, shift, world);
    return true;
}

// The room is the skeleton's own bone count: cal3d writes a point for every bone it has.
void cal_get_actor_skeleton_points(actor *a, std::vector<float> &points)
{
    // Emptied first, so a missing skeleton leaves no points of an earlier actor behind.
    points.clear();
    CalSkeleton *skeleton = skeleton_of(a);
    if (skeleton == nullptr)
        return;
    points.resize(skeleton->getVectorBone().size() * 3);
    if (points.empty())
        return;
    const int count = skeleton->getBonePoints(points.data());
    // Three floats make a point: 20 bones give room for 60 floats, and a returned count of 18
    // trims that to 54.
    points.resize(size_t(std::clamp(count, 0, int(points.size() / 3))) * 3);
}

// Releases what the record refers to but not the record itself. The model pointer is set to null
// so that later has_model tests fail; texture and body parts are released only for enhanced
// models.
void free_actor_data(actor *a)
{
    if (a == nullptr)
        return;
    model_delete(a->calmodel);
    a->calmodel = nullptr;
    if (a->is_enhanced_model) {
        free_actor_texture(unsigned(a->texture_id));
        a->body_parts.reset();
    }
    stop_sound(a->cur_anim_sound);
    a->cur_anim_sound = 0;
    ec_actor_delete(a);
}
