/*
 * Keeps one record per effect in ec_interface.references and feeds the particle engine from the
 * game's camera, actors, missiles and options. ec_idle is the per-tick path: it moves the records'
 * positions after the things they follow, then lets the engine step, while ec_draw draws the
 * result. A record is owned by the list and its effect by the engine; the effect is given the
 * addresses of the record's fields, so a record must outlive its effect and is freed only once its
 * dead flag is set or the engine has given the effect up. Game points (x, y, z) become engine
 * points (x, z, -y) on the way in.
 */
#include "eye_candy/eye_candy_wrapper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/eye_candy_wrapper_state.h"
#include "options/qdconfig.h"
#include "render/camera.h"
#include "render/cluster.h"
#include "render/height_map.h"
#include "render/lights.h"

ec_interface_state ec_interface;
ec_hook_table ec_hooks = {};
// Does not own its record: it points into ec_interface.references, and ec_free_reference clears it
// when that record goes.
ec_reference_record *harvesting_effect_reference = nullptr;

int max_idle_cycles_per_second = 40;
int light_columns_threshold = 5;
// Option variables; registration sets them to their defaults again.
int use_eye_candy = 1;
float max_ec_framerate = 45.0f;
float min_ec_framerate = 15.0f;
int enable_blood = 0;
int use_harvesting_eye_candy = 0;
int use_lamp_halo = 0;
int use_fancy_smoke = 0;

namespace {

constexpr uint64_t first_tick_usec = 100000;
constexpr uint64_t longest_tick_usec = 400000;
constexpr uint64_t usec_per_second = 1000000;

uint16_t game_lod()
{
    return poor_man ? 6 : 10;
}

int no_bone_id(actor *, int) { return -1; }
bool no_bone_world_point(actor *, int, const float *, float *) { return false; }
void no_skeleton_points(actor *, std::vector<float> &points) { points.clear(); }
const ec_bone_source no_bones = {no_bone_id, no_bone_world_point, no_skeleton_points};

const ec_bone_source *bone_override = nullptr;

// The game's z is up and the engine's y is up: game (10, 20, 1.5) becomes engine (10, 1.5, -20).
// ec_draw turns the view by the opposite mapping, so a change here must be matched there and in
// the setters that write {x, z, -y} themselves.
ec::Vec3 engine_point(const float game[3])
{
    return {game[0], game[2], -game[1]};
}

// The engine only collects its lines; they are cleared here after being passed on, so that each is
// logged once.
void drain_engine_log()
{
    ec::LoggerBuf &log = ec::logger.buffer();
    for (const std::string &line : log.lines)
        log_error(__FILE__, __LINE__, "%s", line.c_str());
    log.lines.clear();
}

// The camera variables hold the negated focus, hence the signs. The eye lies at distance d from
// the focus: with rx = 0 it is straight above, at engine y = -camera_z + d; with rx = -90 and rz =
// 0 it is level with the focus and d further along engine z.
void update_camera(ec::EyeCandy &engine)
{
    const float d = camera_distance * zoom_level;
    const float rad = ec::PI / 180.0f;
    const float sx = std::sin(rx * rad), cx = std::cos(rx * rad), sz = std::sin(rz * rad), cz = std::cos(rz * rad);
    engine.center = {-camera_x, -camera_z, camera_y};
    engine.camera = {-camera_x + d * sz * sx, -camera_z + d * cx, camera_y - d * sx * cz};
}

// Switching at one threshold would flicker around it; the band between the two keeps the last state.
void update_light_columns(ec::EyeCandy &engine)
{
    // With the default threshold of 5 the columns come on at 8.25 frames a second and go off below
    // about 1.85. The rate is the one the previous ec_idle stored.
    const float t = float(light_columns_threshold);
    const float rate = ec_interface.average_framerate;
    if (rate >= 1.15f * t + 2.5f)
        engine.draw_shapes = true;
    else if (rate < 0.8695652173913044f * t - 2.5f)
        engine.draw_shapes = false;
}

// The caster's position by the effect's kind; nothing moves for an actor that is not there.
void follow_caster(ec_reference_record &ref, actor *caster)
{
    const ec_bone_source &bones = ec_bones();
    // A bone named in the record wins over the kind's usual one. Swords and staffs do not ask this
    // and stay tied to the weapon's own bones.
    const auto bone_or = [&](int slot) { return ref.caster_bone >= 0 ? ref.caster_bone : bones.bone_id(caster, slot); };
    switch (ref.effect->get_type()) {
    case ec::EFFECT_SWORD:
        get_sword_positions(caster, ref.position, ref.target_position);
        break;
    case ec::EFFECT_STAFF:
        ec_place_at_bone(ref.position, caster, bones.bone_id(caster, STAFF_RIGHT_BONE), {0.0f, 0.45f, 0.0f});
        break;
    case ec::EFFECT_TARGETMAGIC:
        ec_place_at_bone(ref.position, caster, bone_or(HEAD_BONE));
        break;
    case ec::EFFECT_GLOW:
        ec_place_at_bone(ref.position, caster, bone_or(HAND_RIGHT_BONE));
        break;
    default:
        ec_place_at_bone(ref.position, caster, bone_or(LOWER_BODY_BONE));
        break;
    }
}

// A negative id means that no actor is followed. Positions are overwritten only when the actor is
// found, so an effect whose actor has left keeps the last place. The token must come from
// ec_lock_actors and still be held, as the actor pointers are used here.
void follow_actors(ec_reference_record &ref, locked_list_token *token)
{
    const ec_bone_source &bones = ec_bones();
    if (ref.caster_id >= 0)
        if (actor *caster = ec_get_actor(token, ref.caster_id))
            follow_caster(ref, caster);
    if (ref.target_id >= 0)
        if (actor *target = ec_get_actor(token, ref.target_id)) {
            const int bone = ref.target_bone >= 0 ? ref.target_bone : bones.bone_id(target, LOWER_BODY_BONE);
            ec_place_at_bone(ref.target_position, target, bone);
        }
    // Ids and positions are paired by index up to the shorter list; positions past the ids, such
    // as those added by ec_add_target alone, stay fixed.
    for (size_t j = 0; j < ref.target_ids.size() && j < ref.target_positions.size(); ++j) {
        actor *target = ref.target_ids[j] >= 0 ? ec_get_actor(token, ref.target_ids[j]) : nullptr;
        if (target != nullptr)
            ec_place_at_bone(ref.target_positions[j], target, bones.bone_id(target, LOWER_BODY_BONE));
    }
}

// A lamp is built with or without its halo, so a change of the option makes a new lamp in its place.
void rebuild_lamp(ec_reference_record &ref)
{
    auto *lamp = static_cast<ec::LampEffect *>(ref.effect);
    // The recall test matters: an old lamp can live on for some passes while it ends, and without
    // it each pass would add another replacement.
    if (lamp->recall || lamp->halo == (use_lamp_halo != 0))
        return;
    // This appends to the list being walked by follow_references. The caller's record stays valid
    // because the list holds pointers, and the new lamp, met later in the same pass, already
    // matches the option.
    ec_reference_record *fresh = ec_create_generic();
    fresh->position = ref.position;
    // With the engine full the old lamp stays rather than leave the place dark.
    if (ec_push_effect(fresh, std::make_unique<ec::LampEffect>(&ec_engine(), &fresh->dead, &fresh->position, 0.0f,
                                                               1.0f, lamp->scale, use_lamp_halo != 0, lamp->LOD)) ==
        nullptr)
        return;
    lamp->recall = true;
    ec_interface.force_idle = true;
}

void follow_by_kind(ec_reference_record &ref)
{
    switch (ref.effect->get_type()) {
    case ec::EFFECT_LAMP:
        rebuild_lamp(ref);
        break;
    case ec::EFFECT_FOUNTAIN:
    case ec::EFFECT_SMOKE:
        ref.effect->LOD = game_lod();
        break;
    case ec::EFFECT_MISSILE: {
        ec_missile_view m;
        // A missile that is gone or has a negative distance left no longer moves its effect, which
        // remains at the last position.
        if (ec_view_missile(ref.missile_row, m) && !(m.remaining_distance < 0.0f))
            ref.position = engine_point(m.position);
        break;
    }
    default:
        break;
    }
}

// Turns the engine position back into map tiles, two to a unit: engine x = 10.5, z = -20 gives
// tile (21, 40). Cluster 0 counts as shared, so effects there are not held back; nor are effects
// without a position.
bool in_other_cluster(const ec::Effect &effect, uint16_t own_cluster)
{
    if (effect.pos == nullptr)
        return false;
    const uint16_t cluster = get_cluster(int(2.0f * effect.pos->x), int(-2.0f * effect.pos->z));
    return cluster != 0 && cluster != own_cluster;
}

void follow_references(uint16_t own_cluster)
{
    auto &refs = ec_interface.references;
    for (size_t i = 0; i < refs.size();) {
        ec_reference_record &ref = *refs[i];
        // Freeing shifts the next record into slot i, so the index advances only for a record that
        // is kept. The dead test also comes before the option test, so that dead records are
        // cleared even with the effects turned off.
        if (ref.dead) {
            ec_free_reference(i);
            continue;
        }
        ++i;
        if (!use_eye_candy || ref.effect == nullptr)
            continue;
        if (in_other_cluster(*ref.effect, own_cluster)) {
            ref.effect->active = false;
            continue;
        }
        locked_list_token *token = ec_lock_actors();
        follow_actors(ref, token);
        follow_by_kind(ref);
        ec_release_actors(token);
    }
}

// At most max_idle_cycles_per_second engine steps a second, spread evenly over it.
void run_capped_idle(ec::EyeCandy &engine)
{
    const int64_t cap = std::max(max_idle_cycles_per_second, 1);
    const int64_t within_second = int64_t(ec::get_time() % usec_per_second);
    if (within_second >= int64_t(ec_interface.idle_cycles_this_second) * int64_t(usec_per_second) / cap) {
        engine.idle();
        ++ec_interface.idle_cycles_this_second;
    }
}

// Recalls every live effect and frees the records of the dead ones.
void recall_all()
{
    auto &refs = ec_interface.references;
    for (size_t i = 0; i < refs.size();) {
        if (refs[i]->dead) {
            ec_free_reference(i);
            continue;
        }
        if (refs[i]->effect != nullptr)
            refs[i]->effect->recall = true;
        ++i;
    }
}

// Frees the dead records and recalls the live ones that `matches`.
template <typename F> void recall_matching(F matches)
{
    ec_interface.force_idle = true;
    auto &refs = ec_interface.references;
    for (size_t i = 0; i < refs.size();) {
        if (refs[i]->dead) {
            ec_free_reference(i);
            continue;
        }
        if (refs[i]->effect != nullptr && matches(*refs[i]))
            refs[i]->effect->recall = true;
        ++i;
    }
}

void make_viewer_obstruction()
{
    ec_actor_obstruction &self = ec_interface.self_actor;
    self.centre = {};
    self.obstruction = std::make_unique<ec::CappedSimpleCylinderObstruction>(&self.centre, 0.45f, 3.0f,
                                                                             self.centre.y, self.centre.y + 0.9f);
}

} // namespace

// Only the pointer is kept, so the source must stay alive until another or null is set. All its
// functions must be filled in, since ec_bones checks only the hooked table. ec_reset_interface
// does not clear it.
void ec_set_bone_source(const ec_bone_source *source)
{
    bone_override = source;
}

const ec_bone_source &ec_bones()
{
    if (bone_override != nullptr)
        return *bone_override;
    const ec_bone_source &hooked = ec_hooks.bones;
    // A table with any function unset is passed over whole, so callers can use the result without
    // null checks.
    const bool filled = hooked.bone_id != nullptr && hooked.bone_world_point != nullptr &&
                        hooked.skeleton_points != nullptr;
    return filled ? hooked : no_bones;
}

locked_list_token *ec_lock_actors()
{
    return ec_hooks.lock_actors != nullptr ? ec_hooks.lock_actors() : nullptr;
}

void ec_release_actors(locked_list_token *token)
{
    if (ec_hooks.release_actors != nullptr)
        ec_hooks.release_actors(token);
}

actor *ec_get_actor(locked_list_token *token, int actor_id)
{
    return ec_hooks.get_actor != nullptr ? ec_hooks.get_actor(token, actor_id) : nullptr;
}

// On false the output is untouched; on true it was cleared before the hook filled it, so fields
// the hook skips hold their defaults. ec_view_missile differs: it clears its output even when it
// fails.
bool ec_view_actor(const actor *a, ec_actor_view &out)
{
    if (a == nullptr || ec_hooks.view_actor == nullptr)
        return false;
    out = {};
    ec_hooks.view_actor(a, &out);
    return true;
}

bool ec_view_missile(int row, ec_missile_view &out)
{
    out = {};
    return ec_hooks.view_missile != nullptr && ec_hooks.view_missile(row, &out);
}

// Built on first use with the GL back-end. To use another one, call ec_reset_interface with it,
// which puts its engine in place before this is asked.
ec::EyeCandy &ec_engine()
{
    if (!ec_interface.engine)
        ec_interface.engine = std::make_unique<ec::EyeCandy>();
    return *ec_interface.engine;
}

void ec_reset_interface(ec::Backend *backend)
{
    // The engine goes first: its effects write the dead flags of their records while being
    // destroyed, so the records must still exist.
    ec_interface.engine.reset();
    ec_interface = {};
    harvesting_effect_reference = nullptr;
    if (backend != nullptr)
        ec_interface.engine = std::make_unique<ec::EyeCandy>(ec::default_max_particles, *backend);
}

// On refusal the record is freed as well and null returned, so the caller must not touch `ref`
// after a null result.
ec_reference_record *ec_push_effect(ec_reference_record *ref, std::unique_ptr<ec::Effect> effect)
{
    ref->effect = ec_engine().push_back_effect(std::move(effect));
    if (ref->effect != nullptr)
        return ref;
    ec_release_reference(ref);
    return nullptr;
}

void ec_free_reference(size_t index)
{
    auto &refs = ec_interface.references;
    // Done before the erase, as the comparison needs the record still in the list. Later records
    // move down one index, but pointers to them stay valid.
    if (refs[index].get() == harvesting_effect_reference)
        harvesting_effect_reference = nullptr;
    refs.erase(refs.begin() + std::ptrdiff_t(index));
}

// The pointer is only compared, so one that is no longer in the list is ignored.
void ec_release_reference(ec_reference_record *ref)
{
    auto &refs = ec_interface.references;
    const auto at = std::find_if(refs.begin(), refs.end(), [&](const auto &r) { return r.get() == ref; });
    if (at != refs.end())
        ec_free_reference(size_t(at - refs.begin()));
}

void ec_camera_focus(float focus[3])
{
    focus[0] = -camera_x;
    focus[1] = -camera_y;
    focus[2] = -camera_z;
}

float ec_focus_distance_squared(float x, float y, float z)
{
    // Adding is subtracting the focus, as the camera variables are negated: with camera_x = -30 a
    // point at x = 33 is 3 away.
    const float dx = x + camera_x, dy = y + camera_y, dz = z + camera_z;
    return dx * dx + dy * dy + dz * dz;
}

bool ec_place_at_bone(ec::Vec3 &out, actor *a, int bone, const ec::Vec3 &shift)
{
    const float s[3] = {shift.x, shift.y, shift.z};
    float world[3];
    // On failure `out` keeps its old value, which callers rely on to leave an effect in place.
    if (!ec_bones().bone_world_point(a, bone, s, world))
        return false;
    out = engine_point(world);
    return true;
}

void get_sword_positions(actor *a, ec::Vec3 &base, ec::Vec3 &tip)
{
    const int bone = ec_bones().bone_id(a, WEAPON_RIGHT_BONE);
    ec_place_at_bone(base, a, bone, {0.0f, 0.1f, 0.0f});
    ec_place_at_bone(tip, a, bone, {0.0f, 0.6f, 0.0f});
}

// Works the point out from the skeleton and the actor's view rather than asking the source for a
// world point. Without a view, or with a bone outside the list, `out` is left alone.
void set_vec3_actor_bone(ec::Vec3 &out, actor *a, int bone, const ec::Vec3 &shift)
{
    ec_actor_view v;
    if (!ec_view_actor(a, v))
        return;
    std::vector<float> points;
    ec_bones().skeleton_points(a, points);
    // The points are packed as x, y, z triples, so 30 floats hold bones 0 to 9.
    if (bone < 0 || size_t(bone) >= points.size() / 3)
        return;
    const float px = points[size_t(bone) * 3] + shift.x, py = points[size_t(bone) * 3 + 1] + shift.z,
                pz = points[size_t(bone) * 3 + 2] - shift.y;
    const float rad = ec::PI / 180.0f;
    // The turns are applied in the order z, x, y, and the order matters. A z_rot of 180 gives c =
    // 0, that is no turn about z.
    const float c = (180.0f - v.z_rot) * rad, ax = v.x_rot * rad, ay = v.y_rot * rad;
    const float x1 = px * std::cos(c) - py * std::sin(c), y1 = px * std::sin(c) + py * std::cos(c);
    const float y2 = y1 * std::cos(ax) - pz * std::sin(ax), z1 = y1 * std::sin(ax) + pz * std::cos(ax);
    const float x2 = x1 * std::cos(ay) + z1 * std::sin(ay), z2 = -x1 * std::sin(ay) + z1 * std::cos(ay);
    // The height comes from the tile under the actor, with the turned point's z added to it; the
    // last line then swaps the axes as engine_point does.
    const float ground = get_tile_height(float(v.x_tile_pos), float(v.y_tile_pos));
    out = {x2 + v.x_pos + 0.25f, ground + z2, -(y2 + v.y_pos + 0.25f)};
}

void ec_init()
{
    ec_engine().load_textures();
    // Zero marks that no tick has been taken yet, so the next ec_idle uses the fixed first step
    // instead of the whole clock value.
    ec_interface.ec_cur_time = 0;
    make_viewer_obstruction();
}

void ec_add_light(GLenum light)
{
    ec_engine().add_light(light);
}

void ec_idle()
{
    ec_interface_state &s = ec_interface;
    // The semaphore turns away a call made from within this one. With the option off a pass still
    // runs when force_idle is set, so that recalled effects can end.
    if (s.idle_semaphore || (!use_eye_candy && !s.force_idle))
        return;
    s.idle_semaphore = true;
    s.force_idle = false;
    ec::EyeCandy &engine = ec_engine();
    drain_engine_log();
    // Set on each pass, so changed options take effect at once and the limit given to the engine's
    // constructor holds only until the first one.
    engine.set_thresholds(poor_man ? 3500 : 15000, min_ec_framerate, max_ec_framerate);
    update_camera(engine);
    update_light_columns(engine);
    const uint64_t now = ec::get_time();
    // Before the engine's step, so that the effects move from this tick's positions.
    follow_references(get_actor_cluster());
    engine.lights_on = is_day == 0;
    // After a stall of two seconds the step is still 400,000 microseconds. Should the clock run
    // backwards, the unsigned difference wraps to a huge value and is cut to the same limit.
    engine.time_diff = s.ec_cur_time == 0 ? first_tick_usec : std::min(now - s.ec_cur_time, longest_tick_usec);
    s.average_framerate = fps_average;
    engine.framerate = fps_average;
    const uint64_t previous = s.ec_cur_time;
    s.ec_cur_time = now;
    // A part of the second that has not grown means a new second began: from 3,990,000 to
    // 4,010,000 it falls from 990,000 to 10,000. The step count then starts again for
    // run_capped_idle, and the obstructions are rebuilt at this slower pace.
    if (use_eye_candy && previous % usec_per_second >= now % usec_per_second) {
        s.idle_cycles_this_second = 0;
        ec_rebuild_obstructions();
    }
    run_capped_idle(engine);
    s.idle_semaphore = false;
}

namespace {
float frame_weather_density = 0.0f;   // the last frame's, handed down by ec_draw
} // namespace

void ec_update_fireflies()
{
    const uint16_t own_cluster = get_actor_cluster();
    const bool night_outside = is_day == 0 && !dungeon && frame_weather_density <= 0.01f;
    auto &refs = ec_interface.references;
    for (size_t i = 0; i < refs.size();) {
        ec_reference_record &ref = *refs[i];
        if (ref.dead) {
            ec_free_reference(i);
            continue;
        }
        ++i;
        // Fireflies in another cluster are skipped so that the inactive state follow_references
        // gave them is not undone here.
        if (ref.effect == nullptr || ref.effect->get_type() != ec::EFFECT_FIREFLY || in_other_cluster(*ref.effect, own_cluster))
            continue;
        ref.effect->active = night_outside;
    }
}

void ec_draw(bool fog_on, float weather_density)
{
    if (!use_eye_candy)
        return;
    ec_engine().fog_on = fog_on;
    // Stored before the fireflies are updated, so they go by this frame's weather.
    frame_weather_density = weather_density;
    ec_update_fireflies();
    glPushMatrix();
    // Takes engine (x, y, z) to game (x, -z, y), the inverse of engine_point: (10, 1.5, -20)
    // returns to (10, 20, 1.5).
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    ec_engine().draw();
    glPopMatrix();
}

// The list owns the record; the pointer returned stays good while others are added or freed, until
// this record itself is freed.
ec_reference_record *ec_create_generic()
{
    ec_interface.references.push_back(std::make_unique<ec_reference_record>());
    return ec_interface.references.back().get();
}

void ec_add_target(ec_reference_record *ref, float x, float y, float z)
{
    ref->target_positions.push_back({x, z, -y});
}

void ec_set_position(ec_reference_record *ref, float x, float y, float z)
{
    ref->position = {x, z, -y};
}

void ec_recall_effect(ec_reference_record *ref)
{
    ec_interface.force_idle = true;
    if (ref == nullptr)
        return;
    // Only the record's link is dropped; the variable it pointed to is not written here.
    ref->holder = nullptr;
    if (ref->effect != nullptr && !ref->dead)
        ref->effect->recall = true;
}

void ec_hold_reference(ec_reference_record *ref, ec_reference_record **holder)
{
    if (ref == nullptr)
        return;
    ref->holder = holder;
    if (holder != nullptr)
        *holder = ref;
}

void ec_delete_all_effects()
{
    ec_interface.force_idle = true;
    recall_all();
}

void ec_delete_effect_loc_type(float x, float y, int type)
{
    // The coordinates are compared exactly, so the caller must pass the same x and y the effect
    // was placed with; the height is not looked at.
    recall_matching([&](ec_reference_record &ref) {
        return ref.position.x == x && ref.position.z == -y && int(ref.effect->get_type()) == type;
    });
}

void ec_delete_effect_type(int type)
{
    recall_matching([&](ec_reference_record &ref) { return int(ref.effect->get_type()) == type; });
}

int ec_room_for_effects()
{
    // One flag for the whole run: the message is logged at the first refusal only, even if room
    // was found in between.
    static bool refusal_logged = false;
    if (!ec_engine().full())
        return 1;
    if (!refusal_logged)
        log_error(__FILE__, __LINE__, "Eye candy: %zu effects are live, the most there may be; new effects "
                  "are not shown while so many are", ec_engine().effects.size());
    refusal_logged = true;
    return 0;
}

// No effect is recalled and run down: that would build every live effect's particles again for each pass
// and keep a client full of effects from ending. The engine's effects go first, as their destructors still
// write the records' dead flags.
void ec_destroy_all_effects()
{
    auto &refs = ec_interface.references;
    ec_engine().clear();
    refs.clear();
    harvesting_effect_reference = nullptr;
    // ec_init builds it again.
    ec_interface.self_actor.obstruction.reset();
}

float ec_get_z(actor *a)
{
    ec_actor_view v;
    return ec_view_actor(a, v) ? get_tile_height(float(v.x_tile_pos), float(v.y_tile_pos)) : 0.0f;
}

float ec_get_z2(int x, int y)
{
    return get_tile_height(float(x), float(y));
}

void check_harvesting_effect(bool now_harvesting)
{
    // Runs also when the option is switched off during harvesting. The pointer is dropped at once,
    // while the record stays in the list until its effect has ended.
    if ((!now_harvesting || !use_harvesting_eye_candy) && harvesting_effect_reference != nullptr) {
        ec_interface.force_idle = true;
        if (harvesting_effect_reference->effect != nullptr && !harvesting_effect_reference->dead)
            harvesting_effect_reference->effect->recall = true;
        harvesting_effect_reference = nullptr;
        return;
    }
    // Since ec_free_reference clears the pointer, an effect that ended by itself is replaced at
    // the next call while harvesting goes on; a null result from the creation is likewise tried
    // again.
    if (now_harvesting && use_eye_candy && use_harvesting_eye_candy && harvesting_effect_reference == nullptr) {
        locked_list_token *token = ec_lock_actors();
        if (actor *self = ec_hooks.get_self != nullptr ? ec_hooks.get_self(token) : nullptr)
            harvesting_effect_reference = ec_create_ongoing_harvesting2(self, 1.0f, 1.0f, game_lod(), 1.0f);
        ec_release_actors(token);
    }
}

void init_ec_lights()
{
    effect_light_ready.subscribe([](void *, GLenum light) { ec_add_light(light); });
}
