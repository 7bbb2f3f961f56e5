// The creators of effects that stand at a place. Short-lived kinds are not made at all when the place is
// farther from the camera focus than their gate, so crowded scenes far away cost nothing.
#include <cmath>

#include "eye_candy/effect_bag.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_fireflies.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_mine.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_targetmagic.h"
#include "eye_candy/effect_teleporter.h"
#include "eye_candy/effect_wind.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "eye_candy/eye_candy_wrapper_state.h"

namespace {

// Turns places in game axes into reference records in engine axes and gives each one an effect.
// The public creators mostly just choose a type and forward to a helper in the unnamed namespace.
// A helper first tests its gate, if it has one, then makes the record, fills in its points and
// bounds, and builds the effect last, because the effect is handed the addresses of those fields.
// A null result means that the place was gated out, that the mine kind has no detonation, or that
// the engine had no room, so callers must expect it.
constexpr float bag_gate = 324.0f;          // 18 units
constexpr float breath_gate = 441.0f;       // 21: breath, harvesting, impacts, mines
constexpr float self_magic_gate = 400.0f;   // 20
constexpr float target_magic_gate = 484.0f; // 22
// The summons but the rabbit compare with this in double precision, which lets every real place through.
constexpr double summon_gate = 8.507059173052976e25;
// The summon creators at the end cast ec_summon_ values straight to SummonType, so both lists must
// number the creatures alike. The giant and the tiger are the two compared here.
static_assert(int(ec_summon_giant) == int(ec::SummonEffect::GIANT) && int(ec_summon_tiger) == int(ec::SummonEffect::TIGER),
              "the creators' list of creatures follows the summoning types");

// The limits are squared distances, which spares a square root: a bag 17 units away gives 289 and
// passes, while one at exactly 18 gives 324 and is out. Writing the test as a negated "less than"
// also puts a NaN distance out, since every ordered comparison with NaN is false.
bool out_of(float limit, float x, float y, float z)
{
    return !(ec_focus_distance_squared(x, y, z) < limit);
}

// A record at `at` (engine axes) with its effect, built on the record's dead flag and position.
template <typename E, typename... A> ec_reference_record *make_at(const ec::Vec3 &at, A &&...args)
{
    // ec_build_effect puts the engine, the dead flag and the position in front of args, so args
    // begin with the effect's fourth constructor argument. It may also release the record and
    // return null when the engine is full, so r must not be touched after that call.
    ec_reference_record *r = ec_create_generic();
    r->position = at;
    return ec_build_effect<E>(r, std::forward<A>(args)...);
}

ec::Vec3 at_point(float x, float y, float z)
{
    // Game z becomes the second engine coordinate and game y, negated, the third: (10, 20, 3)
    // turns into (10, 3, -20).
    return {x, z, -y};
}

ec_reference_record *bag(float x, float y, float z, bool pickup, uint16_t lod)
{
    if (out_of(bag_gate, x, y, z))
        return nullptr;
    return make_at<ec::BagEffect>(at_point(x, y, z), pickup, lod);
}

ec_reference_record *breath(float x, float y, float z, float tx, float ty, float tz, uint16_t lod, float scale,
                            ec::BreathEffect::BreathType type)
{
    if (out_of(breath_gate, x, y, z))
        return nullptr;
    // Built by hand because the effect also needs the address of target_position, which make_at
    // does not fill. Going straight to ec_push_effect means that ec_room_for_effects is not asked
    // here before the effect is built.
    ec_reference_record *r = ec_create_generic();
    // Both ends are moved a quarter unit along game y, so y = 20 is stored as -20.25. The gate
    // above was measured at the unmoved place.
    r->position = {x, z, -(y + 0.25f)};
    r->target_position = {tx, tz, -(ty + 0.25f)};
    return ec_push_effect(r, std::make_unique<ec::BreathEffect>(&ec_engine(), &r->dead, &r->position, &r->target_position,
                                                                &ec_interface.general_obstructions_list, type, lod, scale));
}

ec_reference_record *harvesting(float x, float y, float z, uint16_t lod, ec::HarvestingEffect::HarvestingType type)
{
    if (out_of(breath_gate, x, y, z))
        return nullptr;
    return make_at<ec::HarvestingEffect>(at_point(x, y, z), type, lod);
}

// The place is moved back by the whole of (dx, dy, dz), while the direction handed to the effect
// is the same vector scaled to a length of 0.4. The gate looks at the place before the move.
ec_reference_record *impact(float x, float y, float z, float dx, float dy, float dz, uint16_t lod, float strength,
                            ec::ImpactEffect::ImpactType type)
{
    if (out_of(breath_gate, x, y, z))
        return nullptr;
    // The floor keeps a zero direction from dividing by zero: q = 0.0001 gives r = 100 and s = 40,
    // and the zero components stay zero. A direction shorter than 0.01 therefore comes out shorter
    // than 0.4; a length of 0.005 gives 0.2.
    const float q = std::max(dx * dx + dy * dy + dz * dz, 0.0001f);
    float r = 1.0f / std::sqrt(q);
    // One Newton step that sharpens the inverse square root. For (3, 0, 4), q is 25 and r is 0.2,
    // which the step leaves as it is; s is then 0.08 and the direction (0.24, 0.32, 0), whose
    // length is 0.4.
    r = r * (3.0f - q * r * r) * 0.5f;
    const float s = 0.4f * r;
    return make_at<ec::ImpactEffect>(ec::Vec3(x - dx, z - dz, -(y - dy)), ec::Vec3(dx * s, dz * s, -dy * s), type, lod,
                                     strength);
}

// There is no gate, so distance never stops this kind. The code goes through to the effect
// unchanged as its last argument.
ec_reference_record *ongoing(float x, float y, float z, float hue, float saturation, uint16_t lod, float strength,
                             ec::OngoingEffect::OngoingType type, unsigned code)
{
    return make_at<ec::OngoingEffect>(at_point(x, y, z), hue, saturation, type, lod, strength, code);
}

// The engine point and the game place come separately so that a shifted effect is still gated by
// the place the caller named.
ec_reference_record *self_magic(const ec::Vec3 &at, float x, float y, float z, uint16_t lod,
                                ec::SelfMagicEffect::SelfMagicType type)
{
    if (out_of(self_magic_gate, x, y, z))
        return nullptr;
    return make_at<ec::SelfMagicEffect>(at, type, lod);
}

ec_reference_record *self_magic_beside(float x, float y, float z, uint16_t lod, ec::SelfMagicEffect::SelfMagicType type)
{
    // Shifts a quarter unit along both game x and game y: (10, 20, 3) becomes (10.25, 3, -20.25).
    return self_magic(ec::Vec3(x + 0.25f, z, -(y + 0.25f)), x, y, z, lod, type);
}

// Only the first place is gated; the target may lie farther from the focus than 22 units and the
// effect is still made.
ec_reference_record *target_magic(float x, float y, float z, float tx, float ty, float tz, uint16_t lod,
                                  ec::TargetMagicEffect::TargetMagicType type)
{
    if (out_of(target_magic_gate, x, y, z))
        return nullptr;
    ec_reference_record *r = ec_create_generic();
    r->position = at_point(x, y, z);
    r->target_position = at_point(tx, ty, tz);
    return ec_push_effect(r, std::make_unique<ec::TargetMagicEffect>(&ec_engine(), &r->dead, &r->position,
                                                                     &r->target_position, type,
                                                                     &ec_interface.general_obstructions_list, lod));
}

ec_reference_record *wind(float x, float y, float z, float hue, float saturation, float scale, float density,
                          ec_bounds *bounds, float px, float py, float pz, ec::WindEffect::WindType type)
{
    ec_reference_record *r = ec_create_generic();
    r->position = at_point(x, y, z);
    // The p point gets the quarter unit along game y that the position does not. It is passed to
    // the effect as the vector itself, unlike the position and the bounds, which go as addresses.
    r->target_position = {px, pz, -(py + 0.25f)};
    ec_copy_bounds(*r, bounds);
    return ec_push_effect(r, std::make_unique<ec::WindEffect>(&ec_engine(), &r->dead, &r->position,
                                                              &ec_interface.general_obstructions_list, hue, saturation,
                                                              scale, density, &r->bounds, type, r->target_position));
}

ec_reference_record *summon(float x, float y, float z, uint16_t lod, ec::SummonEffect::SummonType type)
{
    const float d2 = ec_focus_distance_squared(x, y, z);
    // The rabbit shares the 20 unit gate of self magic, so changing that constant moves both. An
    // infinite or NaN distance fails either comparison and no creature is made.
    const bool near = type == ec::SummonEffect::RABBIT ? d2 < self_magic_gate : double(d2) < summon_gate;
    if (!near)
        return nullptr;
    return make_at<ec::SummonEffect>(at_point(x, y, z), type, lod);
}

} // namespace

void ec_copy_bounds(ec_reference_record &r, const ec_bounds *bounds)
{
    // With null the record keeps the bounds it was made with.
    if (bounds != nullptr)
        r.bounds.elements = bounds->elements;
}

bool ec_mine_type(int kind, int &type)
{
    // Indexed by mine kind. Kind 6 has no detonation, so the kinds after it sit one lower: 7 gives
    // 6 and 10 gives 9. The range tests must stay in front of the lookup, as they keep the index
    // inside the table. On false, type is left as it was.
    static constexpr int types[] = {0, 1, 2, 3, 4, 5, -1, 6, 7, 8, 9};
    if (kind < 0 || kind > 10 || types[kind] < 0)
        return false;
    type = types[kind];
    return true;
}

ec_reference_record *ec_create_bag_pickup(float x, float y, float z, unsigned short LOD)
{
    return bag(x, y, z, true, LOD);
}

ec_reference_record *ec_create_bag_drop(float x, float y, float z, unsigned short LOD)
{
    return bag(x, y, z, false, LOD);
}

// The first argument is pasted into the creator's name and the second names the enumerator, so
// (fire, FIRE) defines ec_create_breath_fire with BreathEffect::FIRE.
#define QD_EC_BREATH(kind, type)                                                                                 \
    ec_reference_record *ec_create_breath_##kind(float x, float y, float z, float tx, float ty, float tz,         \
                                                 unsigned short LOD, float scale)                                 \
    {                                                                                                            \
        return breath(x, y, z, tx, ty, tz, LOD, scale, ec::BreathEffect::type);                                   \
    }
QD_EC_BREATH(fire, FIRE)
QD_EC_BREATH(ice, ICE)
QD_EC_BREATH(poison, POISON)
QD_EC_BREATH(magic, MAGIC)
QD_EC_BREATH(lightning, LIGHTNING)
QD_EC_BREATH(wind, WIND)
#undef QD_EC_BREATH

ec_reference_record *ec_create_campfire(float x, float y, float z, float hue, float saturation, unsigned short LOD,
                                        float scale)
{
    // Campfires take the fire list where the breaths, fireflies, target magic and wind take the
    // general one. Scale goes before LOD here, the reverse of the creator's own order, and both
    // are numbers, so a swap could compile unnoticed.
    return make_at<ec::CampfireEffect>(at_point(x, y, z), &ec_interface.fire_obstructions_list, hue, saturation, scale,
                                       LOD);
}

ec_reference_record *ec_create_cloud(float x, float y, float z, float hue, float saturation, float density,
                                     ec_bounds *bounds, unsigned short LOD)
{
    // The bounds have to be in the record before the effect is built on their address, and make_at
    // has no step for that.
    ec_reference_record *r = ec_create_generic();
    r->position = at_point(x, y, z);
    ec_copy_bounds(*r, bounds);
    return ec_push_effect(
        r, std::make_unique<ec::CloudEffect>(&ec_engine(), &r->dead, &r->position, hue, saturation, density, &r->bounds, LOD));
}

// Density comes before scale here and in the effect's constructor, whereas the wind creators take
// scale first. All are floats, so the compiler will not catch a mix-up.
ec_reference_record *ec_create_fireflies(float x, float y, float z, float hue, float saturation, float density,
                                         float scale, ec_bounds *bounds)
{
    ec_reference_record *r = ec_create_generic();
    r->position = at_point(x, y, z);
    ec_copy_bounds(*r, bounds);
    return ec_push_effect(r, std::make_unique<ec::FireflyEffect>(&ec_engine(), &r->dead, &r->position,
                                                                 &ec_interface.general_obstructions_list, hue,
                                                                 saturation, density, scale, &r->bounds));
}

ec_reference_record *ec_create_fountain(float x, float y, float z, float hue, float saturation, float height,
                                        int base, float scale, unsigned short LOD)
{
    // The constructor wants the base flag ahead of the height, unlike the parameter list above;
    // any nonzero base counts as true.
    return make_at<ec::FountainEffect>(at_point(x, y, z), hue, saturation, base != 0, height, scale, LOD);
}

// These share the 21 unit gate through harvesting(), so a creator returns null for a place farther
// off.
#define QD_EC_HARVESTING(kind, type)                                                                             \
    ec_reference_record *ec_create_harvesting_##kind(float x, float y, float z, unsigned short LOD)              \
    {                                                                                                            \
        return harvesting(x, y, z, LOD, ec::HarvestingEffect::type);                                              \
    }
QD_EC_HARVESTING(radon_pouch, RADON_POUCH)
QD_EC_HARVESTING(cavern_wall, CAVERN_WALL)
QD_EC_HARVESTING(mother_nature, MOTHER_NATURE)
QD_EC_HARVESTING(queen_of_nature, QUEEN_OF_NATURE)
QD_EC_HARVESTING(bees, BEES)
QD_EC_HARVESTING(bag_of_gold, BAG_OF_GOLD)
QD_EC_HARVESTING(rare_stone, RARE_STONE)
#undef QD_EC_HARVESTING

#define QD_EC_IMPACT(kind, type)                                                                                 \
    ec_reference_record *ec_create_impact_##kind(float x, float y, float z, float dx, float dy, float dz,         \
                                                 unsigned short LOD, float strength)                              \
    {                                                                                                            \
        return impact(x, y, z, dx, dy, dz, LOD, strength, ec::ImpactEffect::type);                                \
    }
QD_EC_IMPACT(magic_protection, MAGIC_PROTECTION)
QD_EC_IMPACT(shield, SHIELD)
QD_EC_IMPACT(magic_immunity, MAGIC_IMMUNITY)
QD_EC_IMPACT(poison, POISON)
QD_EC_IMPACT(blood, BLOOD)
#undef QD_EC_IMPACT

ec_reference_record *ec_create_lamp(float x, float y, float z, float hue, float saturation, float scale,
                                    unsigned short LOD)
{
    // The halo setting is read at this moment and passed as a plain bool, so switching it later
    // does not reach existing lamps through this argument.
    return make_at<ec::LampEffect>(at_point(x, y, z), hue, saturation, scale, use_lamp_halo != 0, LOD);
}

ec_reference_record *ec_create_candle(float x, float y, float z, float hue, float saturation, float scale,
                                      unsigned short LOD)
{
    return make_at<ec::CandleEffect>(at_point(x, y, z), hue, saturation, scale, LOD);
}

#define QD_EC_ONGOING(kind, type, code)                                                                          \
    ec_reference_record *ec_create_ongoing_##kind(float x, float y, float z, float hue, float saturation,         \
                                                  unsigned short LOD, float strength)                             \
    {                                                                                                            \
        return ongoing(x, y, z, hue, saturation, LOD, strength, ec::OngoingEffect::type, code);                   \
    }
// The number is written out for each kind rather than derived from the type, so a new kind needs
// its own.
QD_EC_ONGOING(magic_protection, MAGIC_PROTECTION, 4)
QD_EC_ONGOING(shield, SHIELD, 64)
QD_EC_ONGOING(magic_immunity, MAGIC_IMMUNITY, 2)
QD_EC_ONGOING(poison, POISON, 0)
#undef QD_EC_ONGOING

ec_reference_record *ec_create_selfmagic_teleport_to_the_portals_room(float x, float y, float z, unsigned short LOD)
{
    // The one self magic kind here that stands exactly at the place, without the quarter unit
    // shift.
    return self_magic(at_point(x, y, z), x, y, z, LOD, ec::SelfMagicEffect::TELEPORT_TO_THE_PORTALS_ROOM);
}

ec_reference_record *ec_create_selfmagic_magic_immunity(float x, float y, float z, unsigned short LOD)
{
    return self_magic_beside(x, y, z, LOD, ec::SelfMagicEffect::MAGIC_IMMUNITY);
}

ec_reference_record *ec_create_selfmagic_magic_protection(float x, float y, float z, unsigned short LOD)
{
    return self_magic_beside(x, y, z, LOD, ec::SelfMagicEffect::MAGIC_PROTECTION);
}

ec_reference_record *ec_create_selfmagic_shield(float x, float y, float z, unsigned short LOD)
{
    return self_magic_beside(x, y, z, LOD, ec::SelfMagicEffect::SHIELD);
}

ec_reference_record *ec_create_selfmagic_bones_to_gold(float x, float y, float z, unsigned short LOD)
{
    return self_magic_beside(x, y, z, LOD, ec::SelfMagicEffect::BONES_TO_GOLD);
}

ec_reference_record *ec_create_smoke(float x, float y, float z, float hue, float saturation, float scale,
                                     unsigned short LOD)
{
    return make_at<ec::SmokeEffect>(at_point(x, y, z), hue, saturation, scale, LOD);
}

ec_reference_record *ec_create_targetmagic_teleport_to_range(float x, float y, float z, float tx, float ty, float tz,
                                                             unsigned short LOD)
{
    return target_magic(x, y, z, tx, ty, tz, LOD, ec::TargetMagicEffect::TELEPORT_TO_RANGE);
}

ec_reference_record *ec_create_targetmagic_life_drain(float x, float y, float z, float tx, float ty, float tz,
                                                      unsigned short LOD)
{
    return target_magic(x, y, z, tx, ty, tz, LOD, ec::TargetMagicEffect::LIFE_DRAIN);
}

ec_reference_record *ec_create_teleporter(float x, float y, float z, float hue, float saturation, float scale,
                                          unsigned short LOD)
{
    return make_at<ec::TeleporterEffect>(at_point(x, y, z), hue, saturation, scale, LOD);
}

ec_reference_record *ec_create_wind_leaves(float x, float y, float z, float hue, float saturation, float scale,
                                           float density, ec_bounds *bounds, float px, float py, float pz)
{
    // Leaves and petals differ only in the type; both go through wind() and are made at any
    // distance.
    return wind(x, y, z, hue, saturation, scale, density, bounds, px, py, pz, ec::WindEffect::LEAVES);
}

ec_reference_record *ec_create_wind_petals(float x, float y, float z, float hue, float saturation, float scale,
                                           float density, ec_bounds *bounds, float px, float py, float pz)
{
    return wind(x, y, z, hue, saturation, scale, density, bounds, px, py, pz, ec::WindEffect::FLOWER_PETALS);
}

ec_reference_record *ec_create_mine_detonate(float x, float y, float z, int mine_kind, unsigned short LOD)
{
    int type = 0;
    // ec_mine_type writes type only when it succeeds, so the initial 0 never reaches the effect.
    // Kind 8 detonates as type 7, while kind 6 gives null even beside the focus.
    if (out_of(breath_gate, x, y, z) || !ec_mine_type(mine_kind, type))
        return nullptr;
    return make_at<ec::MineEffect>(at_point(x, y, z), ec::MineEffect::MineType(type), LOD);
}

// Expanded over QD_EC_SUMMONS, the same list that makes the ec_summon_index enum, so a creature
// added there gains its index and its creator together. Its place in the list must match
// SummonType, because the cast goes by number.
#define QD_EC_SUMMON_AT(kind)                                                                                    \
    ec_reference_record *ec_create_summon_##kind(float x, float y, float z, unsigned short LOD)                   \
    {                                                                                                            \
        return summon(x, y, z, LOD, ec::SummonEffect::SummonType(ec_summon_##kind));                                                       \
    }
QD_EC_SUMMONS(QD_EC_SUMMON_AT)
#undef QD_EC_SUMMON_AT
