// The obstruction lists that effects are handed, the records they are built from, the bounds lists, and the
// bookkeeping that actors and missiles call when they go.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "eye_candy/eye_candy_wrapper.h"
#include "eye_candy/eye_candy_wrapper_state.h"
#include "render/height_map.h"

namespace {

// Compared with "greater than", so something exactly 16 units away is still listed.
constexpr float listed_distance_squared = 256.0f;   // 16 units around the camera focus

// The lists hold bare pointers and own nothing. An obstruction that is not listed, for instance
// because it was too far off at the last rebuild, is simply not found and nothing happens.
void remove_first(ec::Obstructions &list, const ec::Obstruction *o)
{
    const auto at = std::find(list.begin(), list.end(), o);
    if (at != list.end())
        list.erase(at);
}

void set_rotation(ec_object_obstruction &r)
{
    const float rad = ec::PI / 180.0f;
    const float x = r.angles[0] * rad, y = r.angles[1] * rad, z = r.angles[2] * rad;
    // The first six values are sine and cosine for x, z and negated y, the last six the same for
    // the opposite angles; a cosine does not change with the sign. Angles 0, 0, 90 put 1 in the
    // third place and -1 in the ninth. The order must match the pointers passed in
    // ec_add_object_obstruction.
    const float values[12] = {std::sin(x),  std::cos(x), std::sin(z),  std::cos(z), std::sin(-y), std::cos(y),
                              std::sin(-x), std::cos(x), std::sin(-z), std::cos(z), std::sin(y),  std::cos(y)};
    std::copy(std::begin(values), std::end(values), r.rotation);
}

// Name starts with `prefix` at `pos`, looking only inside the name.
bool has_at(const char *name, size_t length, size_t pos, const char *prefix)
{
    // The length test keeps name + pos from pointing beyond the terminator. strncmp then stops at
    // the terminator, so a short name just fails to match.
    return pos <= length && std::strncmp(name + pos, prefix, std::strlen(prefix)) == 0;
}

template <typename F> void remove_first_object_record(F matches)
{
    auto &records = ec_interface.object_obstructions;
    const auto at = std::find_if(records.begin(), records.end(), [&](const auto &r) { return matches(*r); });
    if (at == records.end())
        return;
    // The record owns the obstruction, so its pointer has to leave both lists before the erase
    // frees it. At most one record goes per call.
    remove_first(ec_interface.general_obstructions_list, (*at)->obstruction.get());
    remove_first(ec_interface.fire_obstructions_list, (*at)->obstruction.get());
    records.erase(at);
}

// Frees the dead records and hands every live one to `f`.
template <typename F> void walk_live_references(F f)
{
    ec_interface.force_idle = true;
    auto &refs = ec_interface.references;
    for (size_t i = 0; i < refs.size();) {
        if (refs[i]->dead) {
            // The index is not advanced after a free, because the slot then holds another record
            // that still has to be looked at.
            ec_free_reference(i);
            continue;
        }
        // Records not yet given an effect, such as one waiting for its launch, are passed over, so
        // `f` may use ref.effect without a test.
        if (refs[i]->effect != nullptr)
            f(*refs[i]);
        ++i;
    }
}

float squared_distance(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

void list_objects(const float focus[3])
{
    for (auto &record : ec_interface.object_obstructions) {
        const float *at = record->position;
        // The box reads its centre through a pointer to this field. It is refreshed before the
        // distance test, so far objects are kept up to date as well.
        record->centre = {at[0], at[2], -at[1]};
        if (squared_distance(at, focus) > listed_distance_squared)
            continue;
        set_rotation(*record);
        ec_interface.general_obstructions_list.push_back(record->obstruction.get());
        // A fire place is put in both lists; campfires are handed the fire list, other effects the
        // general one.
        if (record->fire)
            ec_interface.fire_obstructions_list.push_back(record->obstruction.get());
    }
}

void list_actors(const float focus[3], locked_list_token *token)
{
    for (auto &record : ec_interface.actor_obstructions) {
        ec_actor_view a;
        // An actor that cannot be viewed is left out of this rebuild, but its record stays and is
        // tried again next time.
        if (!ec_view_actor(ec_get_actor(token, record->actor_id), a))
            continue;
        const float ground = get_tile_height(float(a.x_tile_pos), float(a.y_tile_pos));
        // Set anew on each rebuild, so the shift added below does not pile up from one rebuild to
        // the next.
        record->centre = {a.x_pos, ground, -a.y_pos};
        const float at[3] = {a.x_pos, a.y_pos, ground};
        if (squared_distance(at, focus) > listed_distance_squared)
            continue;
        record->centre += ec::Vec3(0.25f, 0.25f, -0.25f);
        ec_interface.general_obstructions_list.push_back(record->obstruction.get());
    }
}

} // namespace

bool ec_is_fire_place(const char *name)
{
    if (name == nullptr)
        return false;
    const size_t n = std::strlen(name);
    // The positions count a two-character start and the folder: in "./misc_objects/cauldron" the
    // folder begins at 2 and the file name at 15, so "cauld" matches. For "./structures/" the file
    // name begins at 13.
    if (has_at(name, n, 2, "misc_ob"))
        return has_at(name, n, 15, "cook") || has_at(name, n, 15, "pot_") || has_at(name, n, 15, "cauld");
    if (has_at(name, n, 2, "struc"))
        return has_at(name, n, 13, "chimn") || has_at(name, n, 13, "forge");
    return has_at(name, n, 2, "trees/fire");
}

void ec_add_object_obstruction(object3d *object, q3d_object *model, float force)
{
    if (object == nullptr || model == nullptr || ec_hooks.view_object == nullptr)
        return;
    ec_object_view o;
    ec_hooks.view_object(object, model, &o);
    // A model with no extent along one of its axes gets no record at all.
    if (o.min[0] == o.max[0] || o.min[1] == o.max[1] || o.min[2] == o.max[2])
        return;
    // The record lives on the heap because the obstruction keeps pointers to its centre and
    // rotation. Moving the owning pointer into the vector leaves those addresses unchanged.
    auto record = std::make_unique<ec_object_obstruction>();
    record->object = object;
    record->q3d = model;
    std::copy(std::begin(o.position), std::end(o.position), record->position);
    std::copy(std::begin(o.rotation), std::end(o.rotation), record->angles);
    set_rotation(*record);
    record->fire = ec_is_fire_place(o.file_name);
    float *r = record->rotation;
    // Negating y swaps its ends, so the low corner uses max[1]: a model from y 2 to 5 spans z -5
    // to -2. The box enters the effect lists at the next ec_rebuild_obstructions.
    record->obstruction = std::make_unique<ec::BoxObstruction>(
        ec::Vec3(o.min[0], o.min[2], -o.max[1]), ec::Vec3(o.max[0], o.max[2], -o.min[1]),
        &record->centre, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &r[9], &r[10], &r[11], 1.0f,
        force);
    ec_interface.object_obstructions.push_back(std::move(record));
}

void ec_remove_obstruction_by_object3d(object3d *object)
{
    remove_first_object_record([&](const ec_object_obstruction &r) { return r.object == object; });
}

void ec_remove_obstruction_by_q3d_object(q3d_object *model)
{
    remove_first_object_record([&](const ec_object_obstruction &r) { return r.q3d == model; });
}

void ec_add_actor_obstruction(actor *a, float force)
{
    ec_actor_view v;
    if (!ec_view_actor(a, v))
        return;
    auto record = std::make_unique<ec_actor_obstruction>();
    record->actor_id = v.actor_id;
    record->centre = {v.x_pos + 0.25f, get_tile_height(float(v.x_tile_pos), float(v.y_tile_pos)),
                      -(v.y_pos + 0.25f)};
    // The cylinder stands from the ground to 0.9 above it: on ground 1 it covers heights 1 to 1.9.
    record->obstruction = std::make_unique<ec::CappedSimpleCylinderObstruction>(
        &record->centre, 0.55f, force, record->centre.y, record->centre.y + 0.9f);
    ec_interface.actor_obstructions.push_back(std::move(record));
}

void ec_actor_delete(actor *a)
{
    // Must be called while the actor can still be viewed, since its id and effect slots are read
    // from the view.
    ec_actor_view v;
    if (!ec_view_actor(a, v))
        return;
    const int id = v.actor_id;
    // The actor's own slots go with it: its records, dead or not, must not empty them later.
    for (const auto &ref : ec_interface.references)
        for (int slot = 0; slot < v.effect_slot_count; ++slot)
            if (ref->holder == v.effect_slots + slot)
                ref->holder = nullptr;
    walk_live_references([&](ec_reference_record &ref) {
        if (ref.caster_id == id || ref.target_id == id) {
            ref.effect->recall = true;
            // Both ids are cleared, so the recalled effect is no longer tied to the actor that is
            // going.
            ref.caster_id = ref.target_id = -1;
            return;
        }
        // An effect with many targets goes on for the rest. The lost id becomes -1 in place, so
        // the other entries keep their indexes.
        std::replace(ref.target_ids.begin(), ref.target_ids.end(), id, -1);
    });
    auto &records = ec_interface.actor_obstructions;
    const auto at = std::find_if(records.begin(), records.end(), [&](const auto &r) { return r->actor_id == id; });
    if (at == records.end())
        return;
    // Only the general list is searched, as list_actors puts actors in no other. It has to happen
    // before the erase frees the obstruction.
    remove_first(ec_interface.general_obstructions_list, (*at)->obstruction.get());
    records.erase(at);
}

void ec_remove_weapon(actor *a)
{
    ec_actor_view v;
    if (!ec_view_actor(a, v))
        return;
    walk_live_references([&](ec_reference_record &ref) {
        const ec::EffectKind kind = ref.effect->get_type();
        // Other effects of the same actor, such as auras, are left running.
        if (ref.caster_id != v.actor_id || (kind != ec::EFFECT_SWORD && kind != ec::EFFECT_STAFF))
            return;
        ref.effect->recall = true;
        ref.caster_id = ref.target_id = -1;
    });
}

void ec_remove_missile(int row)
{
    walk_live_references([&](ec_reference_record &ref) {
        if (ref.effect->get_type() != ec::EFFECT_MISSILE || ref.missile_row != row)
            return;
        ec_missile_view m;
        // The trail is sent to where the missile would have ended, which needs the row to be still
        // viewable. From 1, 2, 3 in direction 0, 1, 0 with 4 left, the end is 1, 6, 3 on the map
        // and {1, 3, -6} for the effect.
        if (ec_view_missile(row, m)) {
            const float end[3] = {m.position[0] + m.direction[0] * m.remaining_distance,
                                  m.position[1] + m.direction[1] * m.remaining_distance,
                                  m.position[2] + m.direction[2] * m.remaining_distance};
            ref.position = {end[0], end[2], -end[1]};
        }
        // Cleared even when the view failed, so a later missile that gets the same row does not
        // take over this trail.
        ref.missile_row = -1;
    });
}

void ec_rename_missile(int old_row, int new_row)
{
    // Needed when a missile moves to another row, or its trail would go by the wrong one. A trail
    // already on the new row should be detached with ec_remove_missile first, otherwise both
    // records name that row.
    for (auto &ref : ec_interface.references)
        if (!ref->dead && ref->effect != nullptr && ref->effect->get_type() == ec::EFFECT_MISSILE &&
            ref->missile_row == old_row)
            ref->missile_row = new_row;
}

ec_bounds *ec_create_bounds_list()
{
    // The C side holds the list by its pointer until ec_free_bounds_list.
    return std::make_unique<ec::SmoothPolygonBoundingRange>().release();
}

void ec_add_smooth_polygon_bound(ec_bounds *bounds, float angle, float radius)
{
    if (bounds != nullptr)
        bounds->elements.push_back({angle, radius});
}

void ec_free_bounds_list(ec_bounds *bounds)
{
    // The list is freed when the local owner goes out of scope; null is accepted.
    std::unique_ptr<ec::SmoothPolygonBoundingRange> owned(bounds);
}

void ec_rebuild_obstructions()
{
    // Emptied in place, so effects holding the address of a list see its new contents.
    ec_interface.general_obstructions_list.clear();
    ec_interface.fire_obstructions_list.clear();
    float focus[3];
    ec_camera_focus(focus);
    list_objects(focus);
    // The lock covers the lookup of actors by id in list_actors and is held until the end of the
    // rebuild.
    locked_list_token *token = ec_lock_actors();
    list_actors(focus, token);
    ec_actor_obstruction &self = ec_interface.self_actor;
    self.centre = {focus[0], focus[2], -focus[1]};
    // The own obstruction is optional and is listed without a distance test, since its centre is
    // the focus itself.
    if (self.obstruction)
        ec_interface.general_obstructions_list.push_back(self.obstruction.get());
    ec_release_actors(token);
}
