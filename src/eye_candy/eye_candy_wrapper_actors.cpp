// The creators of effects on actors (breaths, harvesting bursts, glows, auras, self magic, summons, weapon
// glows, spells from a caster to its targets, mine detonations) and of missile trails. They run with the
// actors list locked by their caller; a record names the actors and bones that ec_idle then keeps the
// effect on.
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_mine.h"
#include "eye_candy/effect_missile.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_staff.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_sword.h"
#include "eye_candy/effect_targetmagic.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "eye_candy/eye_candy_wrapper_state.h"
#include "render/height_map.h"

namespace {

// These limits are squares because they are compared with a squared distance and no root is taken:
// 21 * 21 = 441 and 23.5 * 23.5 = 552.25. The comparison in near is strict, so an actor exactly 21
// units off is refused under the first gate. To change a radius, square the new one.
constexpr float harvest_gate = 441.0f;   // 21 units: breath, harvesting, mines
constexpr float glow_gate = 552.25f;     // 23.5
constexpr float self_gate = 400.0f;      // 20: self magic, summons
constexpr float spell_gate = 484.0f;     // 22

float ground_of(const ec_actor_view &v)
{
    // The height is asked for by tile position, not by x_pos and y_pos, so the points made from
    // one view share a single ground height.
    return get_tile_height(float(v.x_tile_pos), float(v.y_tile_pos));
}

// The gate looks at the actor's place on the ground, not at its bones.
bool near(const ec_actor_view &v, float limit)
{
    // The arguments go in map order: x, y, then height. Points handed to the effects use other
    // axes, see tile_centre.
    return ec_focus_distance_squared(v.x_pos, v.y_pos, ground_of(v)) < limit;
}

// An actor the effects can see that is near enough for an effect gated at `limit`.
bool seen_near(actor *a, ec_actor_view &v, float limit)
{
    // The order matters: near reads v, which ec_view_actor fills, so the distance is tested after
    // the view has succeeded. On success v stays filled, and the caller takes ids and positions
    // from it.
    return ec_view_actor(a, v) && near(v, limit);
}

// Converts from map axes to effect axes: height becomes the second component and map y becomes the
// negated third. The 0.25 shift is applied before the sign changes. An actor at x 10, y 20 on
// ground 1.5 gives {10.25, 1.5, -20.25}.
ec::Vec3 tile_centre(const ec_actor_view &v)
{
    return {v.x_pos + 0.25f, ground_of(v), -(v.y_pos + 0.25f)};
}

// The same change of axes without the 0.25 shift: x 10, y 20 on ground 1.5 gives {10, 1.5, -20}.
ec::Vec3 ground_point(const ec_actor_view &v)
{
    return {v.x_pos, ground_of(v), -v.y_pos};
}

// A bone the skeleton lacks starts the effect at the actor's feet; the next idle moves it to the default bone.
ec::Vec3 bone_point(actor *a, const ec_actor_view &v, int bone)
{
    ec::Vec3 at = tile_centre(v);
    ec_place_at_bone(at, a, bone);
    return at;
}

// Slots such as HEAD_BONE are not bone ids. The id is looked up for the given actor, so caster and
// target need a lookup of their own even for the same slot, and an id must not be carried from one
// actor to another.
int bone_of(actor *a, int slot)
{
    return ec_bones().bone_id(a, slot);
}

// Arguments after the record are forwarded as they are given. Several callers pass
// &r->target_position, a pointer into the record itself, so the record has to stay at its address
// and outlive the effect built on it.
template <typename E, typename... A> ec_reference_record *make(ec_reference_record *r, A &&...args)
{
    return ec_build_effect<E>(r, std::forward<A>(args)...);
}

// A record that follows the caster's bone `slot` from the bone's point.
ec_reference_record *on_bone(actor *a, const ec_actor_view &v, int slot)
{
    ec_reference_record *r = ec_create_generic();
    // The record keeps the actor's id and no pointer to the actor. ec_actor_delete searches by
    // this id to recall the effect when the actor goes.
    r->caster_id = v.actor_id;
    // The bone id has to be stored first, because the next line reads it back to find the starting
    // point.
    r->caster_bone = bone_of(a, slot);
    r->position = bone_point(a, v, r->caster_bone);
    return r;
}

// A record that stays at the actor's tile centre.
ec_reference_record *at_tile(const ec_actor_view &v)
{
    // No caster id is set here, so the record is not tied to the actor it was made for: the effect
    // keeps its place when the actor walks on. A creator that wants it to follow sets the id
    // itself, as ec_create_alert2 does.
    ec_reference_record *r = ec_create_generic();
    r->position = tile_centre(v);
    return r;
}

ec_reference_record *breath(actor *caster, actor *target, uint16_t lod, float scale, ec::BreathEffect::BreathType type)
{
    ec_actor_view c, t;
    // Distance is asked of the caster alone; a near caster may breathe at a target beyond the
    // gate, as long as that target can be viewed. Both tests come before ec_create_generic, so a
    // refusal leaves no record behind.
    if (!seen_near(caster, c, harvest_gate) || !ec_view_actor(target, t))
        return nullptr;
    const bool lightning = type == ec::BreathEffect::LIGHTNING;
    ec_reference_record *r = ec_create_generic();
    r->caster_id = c.actor_id;
    r->target_id = t.actor_id;
    // Lightning runs from the caster's right hand to the target's head, the other breath types
    // from the caster's head to the target's lower body.
    r->caster_bone = bone_of(caster, lightning ? HAND_RIGHT_BONE : HEAD_BONE);
    r->target_bone = bone_of(target, lightning ? HEAD_BONE : LOWER_BODY_BONE);
    r->position = bone_point(caster, c, r->caster_bone);
    r->target_position = bone_point(target, t, r->target_bone);
    // The target point goes in by address, so a position later written into the record is the one
    // the effect sees through that pointer. The breath is also given the general obstruction list,
    // which ec_rebuild_obstructions refills in place.
    return make<ec::BreathEffect>(r, &r->target_position, &ec_interface.general_obstructions_list, type, lod, scale);
}

ec_reference_record *harvesting(actor *a, uint16_t lod, ec::HarvestingEffect::HarvestingType type, int slot)
{
    ec_actor_view v;
    if (!seen_near(a, v, harvest_gate))
        return nullptr;
    // A negative slot means "no bone" and picks a record that stays on the tile. The test is < 0,
    // so slot 0 still counts as a bone slot.
    return make<ec::HarvestingEffect>(slot < 0 ? at_tile(v) : on_bone(a, v, slot), type, lod);
}

ec_reference_record *glow(actor *a, uint16_t lod, ec::GlowEffect::GlowType type, int slot)
{
    ec_actor_view v;
    if (!seen_near(a, v, glow_gate))
        return nullptr;
    ec_reference_record *r = on_bone(a, v, slot);
    // For this type just the starting point is replaced. The caster id and bone set by on_bone
    // remain, so the record still names the actor and can be found by ec_actor_delete.
    if (type == ec::GlowEffect::LEVEL_UP_HAR)
        r->position = tile_centre(v);
    return make<ec::GlowEffect>(r, type, lod);
}

// Unlike glows and self magic, these have no distance gate: an actor far from the focus gets its
// aura too, provided it can be viewed. The code is passed on unchanged, and the map effects use
// the same number for the same type, 4 for magic protection and 64 for shield, so a change here
// belongs in make_ongoing's callers as well.
ec_reference_record *ongoing(actor *a, float hue, float saturation, uint16_t lod, float strength,
                             ec::OngoingEffect::OngoingType type, int slot, unsigned code)
{
    ec_actor_view v;
    if (!ec_view_actor(a, v))
        return nullptr;
    return make<ec::OngoingEffect>(on_bone(a, v, slot), hue, saturation, type, lod, strength, code);
}

ec_reference_record *self_magic(actor *a, uint16_t lod, ec::SelfMagicEffect::SelfMagicType type, int slot)
{
    ec_actor_view v;
    if (!seen_near(a, v, self_gate))
        return nullptr;
    // Teleporting to the portals room passes -1 and so gets a record without a caster: the effect
    // remains where the actor stood and does not travel with it.
    return make<ec::SelfMagicEffect>(slot < 0 ? at_tile(v) : on_bone(a, v, slot), type, lod);
}

ec_reference_record *summon(actor *a, uint16_t lod, ec::SummonEffect::SummonType type)
{
    ec_actor_view v;
    if (!seen_near(a, v, self_gate))
        return nullptr;
    // A summon is placed once at the summoner's tile centre and names no actor, so it neither
    // follows the summoner nor is recalled by ec_actor_delete.
    return make<ec::SummonEffect>(at_tile(v), type, lod);
}

ec_reference_record *sword(actor *a, uint16_t lod, ec::SwordEffect::SwordType type)
{
    ec_actor_view v;
    if (!ec_view_actor(a, v))
        return nullptr;
    ec_reference_record *r = ec_create_generic();
    // ec_remove_weapon finds the glow by this id together with the effect's kind; without it the
    // glow could not be recalled when the weapon goes.
    r->caster_id = v.actor_id;
    // Both ends of the blade are written into the record before the effect is built, since the
    // effect receives their addresses. No bone is stored: the two points come from the weapon, not
    // from one bone slot.
    get_sword_positions(a, r->position, r->target_position);
    return ec_push_effect(r, std::make_unique<ec::SwordEffect>(&ec_engine(), &r->dead, &r->position, &r->target_position,
                                                               type, lod));
}

ec_reference_record *staff(actor *a, uint16_t lod, ec::StaffEffect::StaffType type)
{
    ec_actor_view v;
    if (!ec_view_actor(a, v))
        return nullptr;
    ec_reference_record *r = ec_create_generic();
    r->caster_id = v.actor_id;
    // The tile centre is the fallback. The next line replaces it with the right-hand staff bone,
    // offset by 0.45, if the skeleton has that bone.
    r->position = tile_centre(v);
    ec_place_at_bone(r->position, a, bone_of(a, STAFF_RIGHT_BONE), {0.0f, 0.45f, 0.0f});
    return make<ec::StaffEffect>(r, type, lod);
}

// Tells target_magic where the two points lie when the effect is built. It must agree with the
// slots in the same table row: `bones` reads both bone ids, `placed_to_ground` reads the caster's
// alone, and `tile_centres` reads neither.
enum class first_points { bones, placed_to_ground, tile_centres };

ec_reference_record *target_magic(actor *caster, actor *target, uint16_t lod,
                                  ec::TargetMagicEffect::TargetMagicType type, first_points how, int caster_slot,
                                  int target_slot)
{
    ec_actor_view c, t;
    // As with breaths, only the caster is held to the gate. The target must be viewable but may be
    // further off than 22 units.
    if (!seen_near(caster, c, spell_gate) || !ec_view_actor(target, t))
        return nullptr;
    ec_reference_record *r = ec_create_generic();
    r->caster_id = c.actor_id;
    r->target_id = t.actor_id;
    // A negative slot leaves the bone as ec_create_generic set it. The actor's id is stored either
    // way, so the end still belongs to that actor even where no bone was chosen.
    if (caster_slot >= 0)
        r->caster_bone = bone_of(caster, caster_slot);
    if (target_slot >= 0)
        r->target_bone = bone_of(target, target_slot);
    switch (how) {
    case first_points::bones:
        r->position = bone_point(caster, c, r->caster_bone);
        r->target_position = bone_point(target, t, r->target_bone);
        break;
    case first_points::placed_to_ground:
        set_vec3_actor_bone(r->position, caster, r->caster_bone, {});
        // The target end starts at the actor's bare position on the ground, without the 0.25 shift
        // that the tile centre has.
        r->target_position = ground_point(t);
        break;
    case first_points::tile_centres:
        r->position = tile_centre(c);
        r->target_position = tile_centre(t);
        break;
    }
    return make<ec::TargetMagicEffect>(r, &r->target_position, type, &ec_interface.general_obstructions_list, lod);
}

// Takes over a record that the caller has already made and filled with target positions; x, y and
// z are in map order with z as the height. The record is either launched here or released, so
// after the call the caller must not release it again.
void launch_on_summoned(ec_reference_record *ref, float x, float y, float z, uint16_t lod,
                        ec::TargetMagicEffect::TargetMagicType type)
{
    if (ref == nullptr)
        return;
    // Written as a negated "less than" so that it refuses what near would refuse: a squared
    // distance of exactly 484, and also one that is not a number, since every ordered comparison
    // with NaN is false.
    if (!(ec_focus_distance_squared(x, y, z) < spell_gate)) {
        // The other creators test before they make a record and can just return null. Here the
        // record exists already, so a refusal has to give it back.
        ec_release_reference(ref);
        return;
    }
    ref->position = {x, z, -y};
    // The effect gets the addresses of the elements of target_positions. The vector must not grow
    // or shrink while the effect uses them, because a reallocation would leave those pointers
    // dangling. With no targets the list is empty and the effect is still built.
    std::vector<ec::Vec3 *> targets;
    for (ec::Vec3 &t : ref->target_positions)
        targets.push_back(&t);
    ec_push_effect(ref, std::make_unique<ec::TargetMagicEffect>(&ec_engine(), &ref->dead, &ref->position, targets, type,
                                                                &ec_interface.general_obstructions_list, lod));
}

} // namespace

// The function names are pasted together: the row with `fire` defines ec_create_breath_fire2. A
// text search for the full name does not lead here, so look for the kind and this macro.
#define QD_EC_BREATH2(kind, type)                                                                                \
    ec_reference_record *ec_create_breath_##kind##2(actor *caster, actor *target, unsigned short LOD, float scale) \
    {                                                                                                            \
        return breath(caster, target, LOD, scale, ec::BreathEffect::type);                                        \
    }
QD_EC_BREATH2(fire, FIRE)
QD_EC_BREATH2(ice, ICE)
QD_EC_BREATH2(poison, POISON)
QD_EC_BREATH2(magic, MAGIC)
QD_EC_BREATH2(lightning, LIGHTNING)
QD_EC_BREATH2(wind, WIND)
#undef QD_EC_BREATH2

#define QD_EC_HARVESTING2(name, type, slot)                                                                      \
    ec_reference_record *ec_create_harvesting_##name(actor *a, unsigned short LOD)                               \
    {                                                                                                            \
        return harvesting(a, LOD, ec::HarvestingEffect::type, slot);                                              \
    }
QD_EC_HARVESTING2(radon_pouch2, RADON_POUCH, -1)
QD_EC_HARVESTING2(cavern_wall2, CAVERN_WALL, -1)
QD_EC_HARVESTING2(mother_nature2, MOTHER_NATURE, -1)
QD_EC_HARVESTING2(queen_of_nature2, QUEEN_OF_NATURE, -1)
QD_EC_HARVESTING2(bees2, BEES, HEAD_BONE)
QD_EC_HARVESTING2(bag_of_gold2, BAG_OF_GOLD, HAND_RIGHT_BONE)
QD_EC_HARVESTING2(rare_stone2, RARE_STONE, HAND_RIGHT_BONE)
#undef QD_EC_HARVESTING2

// Made between the two hands; afterwards only the first point follows the actor.
ec_reference_record *ec_create_harvesting_tool_break(actor *a, unsigned short LOD)
{
    ec_actor_view v;
    if (!seen_near(a, v, harvest_gate))
        return nullptr;
    ec_reference_record *r = ec_create_generic();
    // The record is filled by hand and not through on_bone, because caster_bone is to stay as
    // ec_create_generic set it while the starting point is taken from the right hand.
    r->caster_id = v.actor_id;
    r->position = bone_point(a, v, bone_of(a, HAND_RIGHT_BONE));
    r->target_position = bone_point(a, v, bone_of(a, HAND_LEFT_BONE));
    // Breaking a tool uses a constructor with a second point, which the helper harvesting does not
    // pass, hence the separate creator.
    return make<ec::HarvestingEffect>(r, &r->target_position, ec::HarvestingEffect::TOOL_BREAK, LOD);
}

#define QD_EC_GLOW(name, type, slot)                                                                             \
    ec_reference_record *ec_create_glow_##name(actor *a, unsigned short LOD)                                     \
    {                                                                                                            \
        return glow(a, LOD, ec::GlowEffect::type, slot);                                                          \
    }
// Rows ending in _left and _right each make one glow on one hand, so lighting both hands takes two
// calls and gives two records. The slot for level_up_har supplies the bone id, while glow replaces
// its starting point.
QD_EC_GLOW(remote_heal, REMOTE_HEAL, HAND_RIGHT_BONE)
QD_EC_GLOW(harm, HARM, HAND_RIGHT_BONE)
QD_EC_GLOW(poison, POISON, HAND_RIGHT_BONE)
QD_EC_GLOW(level_up_default, LEVEL_UP_DEFAULT, LOWER_BODY_BONE)
QD_EC_GLOW(level_up_oa, LEVEL_UP_OA, LOWER_BODY_BONE)
QD_EC_GLOW(level_up_att, LEVEL_UP_ATT, LOWER_BODY_BONE)
QD_EC_GLOW(level_up_def, LEVEL_UP_DEF, LOWER_BODY_BONE)
QD_EC_GLOW(level_up_har, LEVEL_UP_HAR, LOWER_BODY_BONE)
QD_EC_GLOW(level_up_alc_left, LEVEL_UP_ALC_LEFT, HAND_LEFT_BONE)
QD_EC_GLOW(level_up_alc_right, LEVEL_UP_ALC_RIGHT, HAND_RIGHT_BONE)
QD_EC_GLOW(level_up_mag, LEVEL_UP_MAG, LOWER_BODY_BONE)
QD_EC_GLOW(level_up_pot_left, LEVEL_UP_POT_LEFT, HAND_LEFT_BONE)
QD_EC_GLOW(level_up_pot_right, LEVEL_UP_POT_RIGHT, HAND_RIGHT_BONE)
QD_EC_GLOW(level_up_sum, LEVEL_UP_SUM, HEAD_BONE)
QD_EC_GLOW(level_up_man_left, LEVEL_UP_MAN_LEFT, HAND_LEFT_BONE)
QD_EC_GLOW(level_up_man_right, LEVEL_UP_MAN_RIGHT, HAND_RIGHT_BONE)
QD_EC_GLOW(level_up_cra_left, LEVEL_UP_CRA_LEFT, HAND_LEFT_BONE)
QD_EC_GLOW(level_up_cra_right, LEVEL_UP_CRA_RIGHT, HAND_RIGHT_BONE)
QD_EC_GLOW(level_up_eng_left, LEVEL_UP_ENG_LEFT, HAND_LEFT_BONE)
QD_EC_GLOW(level_up_eng_right, LEVEL_UP_ENG_RIGHT, HAND_RIGHT_BONE)
QD_EC_GLOW(level_up_tai_left, LEVEL_UP_TAI_LEFT, HAND_LEFT_BONE)
QD_EC_GLOW(level_up_tai_right, LEVEL_UP_TAI_RIGHT, HAND_RIGHT_BONE)
QD_EC_GLOW(level_up_ran, LEVEL_UP_RAN, HEAD_BONE)
#undef QD_EC_GLOW

#define QD_EC_ONGOING2(kind, type, slot, code)                                                                   \
    ec_reference_record *ec_create_ongoing_##kind##2(actor *a, float hue, float saturation, unsigned short LOD,   \
                                                     float strength)                                              \
    {                                                                                                            \
        return ongoing(a, hue, saturation, LOD, strength, ec::OngoingEffect::type, slot, code);                   \
    }
QD_EC_ONGOING2(magic_protection, MAGIC_PROTECTION, HEAD_BONE, 4)
QD_EC_ONGOING2(shield, SHIELD, HEAD_BONE, 64)
QD_EC_ONGOING2(magic_immunity, MAGIC_IMMUNITY, HEAD_BONE, 2)
QD_EC_ONGOING2(poison, POISON, LOWER_BODY_BONE, 0)
QD_EC_ONGOING2(harvesting, HARVESTING, HAND_RIGHT_BONE, 0)
#undef QD_EC_ONGOING2

#define QD_EC_SELFMAGIC2(name, type, slot)                                                                       \
    ec_reference_record *ec_create_##name(actor *a, unsigned short LOD)                                          \
    {                                                                                                            \
        return self_magic(a, LOD, ec::SelfMagicEffect::type, slot);                                               \
    }
QD_EC_SELFMAGIC2(selfmagic_heal2, HEAL, UPPER_BODY_BONE)
QD_EC_SELFMAGIC2(selfmagic_magic_protection2, MAGIC_PROTECTION, UPPER_BODY_BONE)
QD_EC_SELFMAGIC2(selfmagic_restoration2, RESTORATION, LOWER_BODY_BONE)
QD_EC_SELFMAGIC2(selfmagic_bones_to_gold2, BONES_TO_GOLD, LOWER_BODY_BONE)
QD_EC_SELFMAGIC2(selfmagic_teleport_to_the_portals_room2, TELEPORT_TO_THE_PORTALS_ROOM, -1)
QD_EC_SELFMAGIC2(selfmagic_magic_immunity2, MAGIC_IMMUNITY, UPPER_BODY_BONE)
#undef QD_EC_SELFMAGIC2

// The alert follows the actor from its tile centre with the default bone.
ec_reference_record *ec_create_alert2(actor *a, unsigned short LOD)
{
    ec_actor_view v;
    if (!seen_near(a, v, self_gate))
        return nullptr;
    ec_reference_record *r = at_tile(v);
    // Added by hand because at_tile sets no caster. With the id the alert belongs to the actor,
    // and ec_actor_delete can recall it.
    r->caster_id = v.actor_id;
    return make<ec::SelfMagicEffect>(r, ec::SelfMagicEffect::ALERT, LOD);
}

ec_reference_record *ec_create_selfmagic_shield_generic(actor *a, unsigned short LOD, int code)
{
    using S = ec::SelfMagicEffect;
    // Left without a value on purpose of the switch: each listed case assigns it and the default
    // returns, so no path reads it unset. A new case must assign it too.
    S::SelfMagicType type;
    switch (code) {
    case 3: type = S::SHIELD; break;
    case 72: type = S::SHIELD_VARIANT_1; break;
    case 73: type = S::SHIELD_VARIANT_2; break;
    case 74: type = S::SHIELD_VARIANT_3; break;
    // An unknown code gives null, the same answer as for an actor that is unseen or beyond the
    // gate, so the caller cannot tell these apart.
    default: return nullptr;
    }
    return self_magic(a, LOD, type, LOWER_BODY_BONE);
}

// The cast turns an ec_summon_ constant straight into a SummonType by its number. The two
// enumerations must therefore keep equal values; the compiler will not report a mismatch.
#define QD_EC_SUMMON2(kind)                                                                                      \
    ec_reference_record *ec_create_summon_##kind##2(actor *a, unsigned short LOD)                                \
    {                                                                                                            \
        return summon(a, LOD, ec::SummonEffect::SummonType(ec_summon_##kind));                                    \
    }
// The list macro applies QD_EC_SUMMON2 to its kinds, so a kind added to that list gets its creator
// here without a further line.
QD_EC_SUMMONS(QD_EC_SUMMON2)
#undef QD_EC_SUMMON2

#define QD_EC_SWORD(name, type)                                                                                  \
    ec_reference_record *ec_create_sword_##name(actor *a, unsigned short LOD)                                    \
    {                                                                                                            \
        return sword(a, LOD, ec::SwordEffect::type);                                                              \
    }
QD_EC_SWORD(cutlass, CUTLASS)
QD_EC_SWORD(emerald_claymore, EMERALD_CLAYMORE)
QD_EC_SWORD(sunbreaker, SUNBREAKER)
QD_EC_SWORD(orc_slayer, ORC_SLAYER)
QD_EC_SWORD(eagle_wing, EAGLE_WING)
QD_EC_SWORD(jagged_saber, JAGGED_SABER)
QD_EC_SWORD(of_fire, SWORD_OF_FIRE)
QD_EC_SWORD(of_ice, SWORD_OF_ICE)
QD_EC_SWORD(of_magic, SWORD_OF_MAGIC)
#undef QD_EC_SWORD

ec_reference_record *ec_create_staff_of_the_mage(actor *a, unsigned short LOD)
{
    return staff(a, LOD, ec::StaffEffect::STAFF_OF_THE_MAGE);
}

ec_reference_record *ec_create_staff_of_protection(actor *a, unsigned short LOD)
{
    return staff(a, LOD, ec::StaffEffect::STAFF_OF_PROTECTION);
}

#define QD_EC_TARGETMAGIC2(kind, type, how, caster_slot, target_slot)                                            \
    ec_reference_record *ec_create_targetmagic_##kind##2(actor *caster, actor *target, unsigned short LOD)       \
    {                                                                                                            \
        return target_magic(caster, target, LOD, ec::TargetMagicEffect::type, first_points::how, caster_slot,     \
                            target_slot);                                                                        \
    }
// Rows that use `bones` must give two slots that are not negative, since target_magic places both
// ends by them. Harm and poison give -1 for the target because their far end starts on the ground.
QD_EC_TARGETMAGIC2(remote_heal, REMOTE_HEAL, bones, HAND_RIGHT_BONE, LOWER_BODY_BONE)
QD_EC_TARGETMAGIC2(poison, POISON, placed_to_ground, HAND_RIGHT_BONE, -1)
QD_EC_TARGETMAGIC2(teleport_to_range, TELEPORT_TO_RANGE, tile_centres, -1, -1)
QD_EC_TARGETMAGIC2(harm, HARM, placed_to_ground, HAND_RIGHT_BONE, -1)
QD_EC_TARGETMAGIC2(life_drain, LIFE_DRAIN, bones, HEAD_BONE, HEAD_BONE)
QD_EC_TARGETMAGIC2(drain_mana, DRAIN_MANA, bones, HEAD_BONE, HEAD_BONE)
#undef QD_EC_TARGETMAGIC2

void ec_launch_targetmagic_heal_summoned(ec_reference_record *ref, float x, float y, float z, unsigned short LOD)
{
    launch_on_summoned(ref, x, y, z, LOD, ec::TargetMagicEffect::HEAL_SUMMONED);
}

void ec_launch_targetmagic_smite_summoned(ec_reference_record *ref, float x, float y, float z, unsigned short LOD)
{
    launch_on_summoned(ref, x, y, z, LOD, ec::TargetMagicEffect::SMITE_SUMMONED);
}

// Starts on the ground below the head and rises to it with the first idle.
ec_reference_record *ec_create_mine_detonate2(actor *a, int mine_kind, unsigned short LOD)
{
    int type = 0;
    ec_actor_view v;
    // The kind is translated before any record is made; a mine kind that ec_mine_type does not
    // know yields null and creates nothing.
    if (!seen_near(a, v, harvest_gate) || !ec_mine_type(mine_kind, type))
        return nullptr;
    ec_reference_record *r = ec_create_generic();
    r->caster_id = v.actor_id;
    r->caster_bone = bone_of(a, HEAD_BONE);
    r->position = bone_point(a, v, r->caster_bone);
    // Only the height is replaced, x and z stay those of the head. A head at {10.2, 3.1, -20.3}
    // over ground 1.5 starts the blast at {10.2, 1.5, -20.3}.
    r->position.y = ground_of(v);
    return make<ec::MineEffect>(r, ec::MineEffect::MineType(type), LOD);
}

// A row whose missile type lies outside the definitions gets no trail.
ec_reference_record *ec_create_missile_effect(int row, unsigned short LOD, int hit_kind)
{
    ec_missile_view m;
    // m.trail is read after the view has succeeded, and both ends of the range are accepted. The
    // test comes before the cast to MissileType below. Missiles have no distance gate.
    if (!ec_view_missile(row, m) || m.trail < ec::MissileEffect::YELLOW_TRAIL ||
        m.trail > ec::MissileEffect::GREY_TRAIL)
        return nullptr;
    ec_reference_record *r = ec_create_generic();
    // The row is the record's link to its missile: ec_remove_missile and ec_rename_missile look
    // for it, so it must follow the missile when that changes rows.
    r->missile_row = row;
    r->position = {m.position[0], m.position[2], -m.position[1]};
    return make<ec::MissileEffect>(r, ec::MissileEffect::MissileType(m.trail), LOD, hit_kind);
}
