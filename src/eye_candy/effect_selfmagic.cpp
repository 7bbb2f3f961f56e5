/*
 * Builds a short burst of particles around a centre and carries it along with a moving position.
 * The constructor places the centre, then makes the spawners and movers, then the particles, which
 * need both. Each effect idle stores the horizontal step in `shift`, and each particle adds that
 * step to its own position after its fading step. The movers hold the address of effect_center, so
 * they also follow the centre as it rises. Most kinds wait in state 0 and fade in state 1.
 */
#include "eye_candy/effect_selfmagic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ec {

namespace {

using SelfMagicType = SelfMagicEffect::SelfMagicType;

// Compared with <=, so a tick at an age of exactly 750000 adds nothing more.
constexpr uint64_t bones_spawning_usec = 749999;
constexpr uint64_t columns_steady_usec = 500000;
// Two thirds of a unit a second: a 20000 microsecond tick lifts the centre by about 0.0133.
constexpr double rise_per_usec = 6.666666666666667e-07;

// The random factor runs from 0.5 to 1.5. At level 10 the rest is 13 / 13, so a size of 2 becomes
// 1 to 3; at level 1 it is 13 / 4, so fewer particles are each 3.25 times larger. The added 3
// keeps the divisor above 0 at level 0.
double self_magic_size(float size, uint16_t LOD)
{
    return (double(randfloat()) + 0.5) * 13.0 * double(size) / (double(LOD) + 3.0);
}

// A random direction with its components scaled apart: (k d.x, ky d.y + y0, k d.z).
Vec3 spread_direction(float k, float ky, float y0)
{
    const Vec3 d = random_direction();
    return {k * d.x, ky * d.y + y0, k * d.z};
}

std::unique_ptr<ParticleSpawner> sierpinski(float scale, const Vec3 (&centres)[4])
{
    auto spawner = std::make_unique<SierpinskiIFSParticleSpawner>();
    for (const Vec3 &c : centres)
        spawner->ifs_elements.push_back(std::make_unique<IFSLinearElement>(c, scale, 1.0f - scale));
    return spawner;
}

// The two-group shields: the first group's limit, velocity and look; the second group shares the velocity.
struct shield_groups {
    int first_per_level;
    float k, ky, y0;
    float first_size, first_alpha;
    float r, g, b;
    // The second group takes red and blue from the first; green differs only for SHIELD_VARIANT_3,
    // 1.0 against 0.8.
    float second_g;
};

bool shield_groups_of(SelfMagicType type, shield_groups &out)
{
    switch (type) {
    case SelfMagicEffect::SHIELD_VARIANT_1: out = {48, 0.39f, 0.585f, 0.7f, 5.0f, 0.9f, 1.0f, 0.55f, 0.05f, 0.55f}; return true;
    case SelfMagicEffect::SHIELD_VARIANT_2: out = {36, 0.36f, 0.9f, -0.7f, 8.0f, 0.5f, 0.05f, 0.5f, 0.95f, 0.5f}; return true;
    case SelfMagicEffect::SHIELD_VARIANT_3: out = {32, 0.33f, 1.4025f, 0.3f, 4.0f, 0.9f, 0.05f, 1.0f, 0.25f, 0.8f}; return true;
    default: return false;
    }
}

} // namespace

SelfMagicEffect::SelfMagicEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, SelfMagicType type_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), effect_center(*pos_), type(type_)
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    if (type == ALERT)
        effect_center.y += 0.5f;
    // Has to come after the centre is raised and before any particle is made: particles are placed
    // around effect_center and take their mover's pointer when they are built.
    make_movers();
    // The interval comes from the level asked for, not the engine's: level 5 gives 20000
    // microseconds, about 50 particles a second. Even the largest level, 65535, gives 1 and not 0,
    // which the loop in idle needs in order to end.
    if (type == BONES_TO_GOLD) {
        // A level of 0 would divide by zero; the lowest level stands for it.
        spawn_interval = 100000 / std::max<int64_t>(LOD_, 1);
        add_bones_to_gold();   // made whether or not the engine takes it
    } else if (type == TELEPORT_TO_THE_PORTALS_ROOM) {
        make_teleport();
    } else {
        make_particles();
    }
}

// Kinds with one group of particles leave spawner2 and mover2 null, so only the shield variants
// and RESTORATION may use them.
void SelfMagicEffect::make_movers()
{
    Vec3 *C = &effect_center;
    switch (type) {
    case HEAL: {
        const Vec3 centres[4] = {{0.0f, 1.5f, 0.0f}, {1.5f, -1.5f, -1.5f}, {-1.7325f, -1.5f, -1.7325f},
                                 {0.0f, -1.5f, 1.5f}};
        spawner = sierpinski(0.75f, centres);
        mover = std::make_unique<GravityMover>(this, C, 1e10f);
        break;
    }
    case MAGIC_PROTECTION:
        spawner = std::make_unique<HollowSphereSpawner>(0.9f);
        mover = std::make_unique<GravityMover>(this, C, 3e10f);
        break;
    case SHIELD:
        spawner = std::make_unique<HollowDiscSpawner>(0.65f);
        mover = std::make_unique<SpiralMover>(this, C, 15.0f, 14.0f);
        break;
    case SHIELD_VARIANT_1:
    case SHIELD_VARIANT_2:
    case SHIELD_VARIANT_3:
        if (type == SHIELD_VARIANT_1) {
            const Vec3 centres[4] = {{0.0f, 1.0f, 0.0f}, {1.0f, -1.0f, -1.0f}, {-1.155f, -1.0f, -1.155f},
                                     {0.0f, -1.0f, 1.0f}};
            spawner = sierpinski(0.5f, centres);
            mover = std::make_unique<SpiralMover>(this, C, 10.0f, 120.0f);
        } else if (type == SHIELD_VARIANT_2) {
            spawner = std::make_unique<FilledEllipsoidSpawner>(Vec3(2.0f, 1.0f, 0.1f));
            mover = std::make_unique<SpiralMover>(this, C, 5.0f, 50.0f);
        } else {
            spawner = std::make_unique<HollowEllipsoidSpawner>(Vec3(0.5f, 0.9f, 0.5f));
            mover = std::make_unique<SpiralMover>(this, C, 12.0f, 36.0f);
        }
        // The three variants share this second pair, which has the same settings as the plain
        // SHIELD.
        spawner2 = std::make_unique<HollowDiscSpawner>(0.65f);
        mover2 = std::make_unique<SpiralMover>(this, C, 15.0f, 14.0f);
        break;
    case RESTORATION:
        spawner = std::make_unique<FilledSphereSpawner>(0.8f);
        mover = std::make_unique<GravityMover>(this, C, 3e7f);
        spawner2 = std::make_unique<HollowDiscSpawner>(0.45f);
        mover2 = std::make_unique<SpiralMover>(this, C, 10.0f, 11.0f);
        break;
    case BONES_TO_GOLD:
        spawner = std::make_unique<FilledDiscSpawner>(0.45f);
        mover = std::make_unique<SpiralMover>(this, C, 13.0f, 12.0f);
        break;
    case TELEPORT_TO_THE_PORTALS_ROOM:
        spawner = std::make_unique<FilledDiscSpawner>(0.2f);
        mover = std::make_unique<ParticleMover>(this);
        break;
    case MAGIC_IMMUNITY:
        spawner = std::make_unique<FilledSphereSpawner>(1.0f);
        mover = std::make_unique<GravityMover>(this, C, 4e10f);
        break;
    case ALERT:
        spawner = std::make_unique<HollowEllipsoidSpawner>(Vec3(0.2f, 0.5f, 0.2f));
        mover = std::make_unique<ParticleMover>(this);
        break;
    }
}

bool SelfMagicEffect::add(ParticleMover *m, const Vec3 &at, const Vec3 &velocity, float size, float alpha,
                          float red, float green, float blue, TextureEnum texture, uint16_t state)
{
    auto p = base->make_particle<SelfMagicParticle>(this, m, at, velocity, size, alpha, red, green, blue, texture, LOD,
                                                    type);
    p->state = state;
    return base->push_back_particle(std::move(p));
}

// The limit counts all particles the effect holds, not those of this call. At level 10
// SHIELD_VARIANT_1 makes 480 in its first group, and the second, with a limit of 960, adds another
// 480. If the first group was cut short, the second may make up the difference. The loop ends only
// because an accepted particle joins `particles`.
template <typename MakeOne> bool SelfMagicEffect::fill_to(size_t n, MakeOne make_one)
{
    while (particles.size() < n)
        if (!make_one())
            return false;
    return true;
}

void SelfMagicEffect::make_particles()
{
    const size_t L = LOD;
    const Vec3 &C = effect_center;
    shield_groups shield;
    switch (type) {
    // The velocity points against the offset, so particles start half way out and head for the
    // centre. It is three times the offset, as in the first group of RESTORATION, and the
    // particle's constructor then divides it by the size.
    case HEAL:
        fill_to(96 * L, [&] {
            const Vec3 c = spawner->get_new_coords();
            return add(mover.get(), C + c * 0.5f, c * -1.5f, 0.7f, 0.5f, 0.4f, 0.7f, 0.2f, TEXTURE_1);
        });
        return;
    case MAGIC_PROTECTION:
        fill_to(96 * L, [&] {
            const Vec3 c = spawner->get_new_coords();
            return add(mover.get(), C + c, random_direction() * 0.4f, 1.1f, 1.0f, 0.7f, 0.2f, 0.4f, TEXTURE_6);
        });
        return;
    case SHIELD:
        fill_to(96 * L, [&] {
            const Vec3 c = spawner->get_new_coords();
            return add(mover.get(), C + c, spread_direction(0.3f, 1.5f, 0.7f), 2.0f, 1.0f, 0.5f, 0.5f, 0.6f,
                       TEXTURE_3);
        });
        return;
    case SHIELD_VARIANT_1:
    case SHIELD_VARIANT_2:
    case SHIELD_VARIANT_3: {
        shield_groups_of(type, shield);
        const shield_groups &s = shield;
        // The second group is tried even when the engine refused one of the first.
        fill_to(size_t(s.first_per_level) * L, [&] {
            const Vec3 c = spawner->get_new_coords();
            return add(mover.get(), C + c, spread_direction(s.k, s.ky, s.y0), s.first_size, s.first_alpha, s.r, s.g,
                       s.b, TEXTURE_3);
        });
        fill_to(96 * L, [&] {
            const Vec3 c = spawner2->get_new_coords();
            return add(mover2.get(), C + c, spread_direction(s.k, s.ky, s.y0), 2.0f, 1.0f, s.r, s.second_g, s.b,
                       TEXTURE_3);
        });
        return;
    }
    case RESTORATION:
        fill_to(48 * L, [&] {
            const Vec3 c = spawner->get_new_coords();
            // Each random number has its own statement, which fixes the order of the draws; inside
            // one argument list C++ leaves that order open.
            const float g = 0.7f + 0.2f * randfloat();
            const float r = 0.25f + 0.3f * randfloat();
            const float alpha = 0.85f + 0.15f * randfloat();
            const float size = 1.9f + 1.5f * randfloat();
            return add(mover.get(), C + c * 3.5f, c * -10.5f, size, alpha, r, g, 0.3f, TEXTURE_1);
        });
        fill_to(96 * L, [&] {
            const Vec3 c = spawner2->get_new_coords();
            const Vec3 velocity = spread_direction(0.3f, 1.5f, -0.7f);
            const float g = 0.35f + 0.45f * randfloat();
            const float r = 0.6f + 0.3f * randfloat();
            const float alpha = 0.75f + 0.25f * randfloat();
            const float size = 1.0f + 1.5f * randfloat();
            return add(mover2.get(), C + c, velocity, size, alpha, r, g, 0.3f, TEXTURE_3);
        });
        return;
    case MAGIC_IMMUNITY:
        fill_to(32 * L, [&] {
            const Vec3 c = spawner->get_new_coords();
            const Vec3 velocity = random_direction() * 2.0f;
            const float b = randfloat(), g = randfloat(), r = randfloat();
            return add(mover.get(), C + c, velocity, 0.3f + 7.0f * randfloat(), 1.0f, r, g, b, TEXTURE_6);
        });
        return;
    // Velocity runs along the offset, so these particles fly outwards. Starting at alpha 0.12 and
    // losing 0.2 a second, they pass 0.01 after about 0.55 s.
    case ALERT:
        fill_to(32 * L, [&] {
            const Vec3 c = spawner->get_new_coords();
            return add(mover.get(), C + c, c * 16.0f, 7.0f, 0.12f, 1.0f, 1.0f, 1.0f, TEXTURE_6);
        });
        return;
    default:
        // With no particles and no columns, such an effect ends at its first idle.
        return;   // a kind past the table makes nothing
    }
}

bool SelfMagicEffect::add_bones_to_gold()
{
    const Vec3 c = spawner->get_new_coords();
    return add(mover.get(), effect_center + c, spread_direction(0.4f, 0.4f, 2.8f), 2.0f, 1.0f, 0.6f, 0.5f, 0.5f,
               TEXTURE_2);
}

void SelfMagicEffect::make_teleport()
{
    const float L = float(LOD);
    for (int i = 0; i < 96 * LOD; ++i) {
        const float u1 = randfloat();
        // Multiplying two draws crowds the particles towards the ground, while the reach grows
        // with the level: up to 16 at level 4.
        const float y0 = u1 * randfloat() * 8.0f * std::sqrt(L);
        const Vec3 c = spawner->get_new_coords();
        const Vec3 d = random_direction();
        // The speed is divided by the size here and again by the final size in the particle's
        // constructor, so large particles drift much more slowly than small ones.
        const float s8 = 0.5f + 1.5f * randfloat();
        const float b = randfloat(), g = randfloat(), r = randfloat();
        if (!add(mover.get(), effect_center + c + Vec3(0.0f, y0, 0.0f), d * 0.25f / s8, s8, 1.0f, r, g, b, TEXTURE_3))
            break;
    }
    // The thinnest column is the tallest and the most opaque, the widest the faintest.
    const int n = 4 * LOD;
    std::vector<CaplessCylinders::CaplessCylinderItem> items;
    for (int i = 0; i < n; ++i) {
        // Runs from 1/n to 1 and so is never 0. At level 5 there are 20 columns: the first has t =
        // 0.05, height 200 and alpha about 0.021, the last t = 1, height 10 and alpha about 0.014.
        // Dividing alpha by L + 2 keeps the sum over all columns below 0.5 at any level. Level 0
        // skips the loop.
        const float t = float(i + 1) / float(n);
        const float alpha = (0.1f + 0.05f * (1.0f - t)) / (L + 2.0f);
        items.push_back({effect_center, effect_center + Vec3(0.0f, 10.0f / t, 0.0f), 1.0f, 1.0f, 1.0f, alpha,
                         0.377628f * t, int((0.2f + t) * 25.0f)});
    }
    capless_cylinders = std::make_unique<CaplessCylinders>(base, items);
}

void SelfMagicEffect::draw(uint64_t)
{
    // Null for every kind but the teleport.
    if (capless_cylinders)
        capless_cylinders->draw(capless_cylinders_alpha);
}

bool SelfMagicEffect::idle(uint64_t usec)
{
    // The effect lives while it has particles or visible columns. Without columns it ends at the
    // first idle that finds no particles, for bones to gold even within its spawning time. A
    // recalled effect with particles left neither moves nor spawns.
    if (!particles.empty()) {
        if (recall)
            return true;   // the particles end at their next idle
    } else if (!capless_cylinders || capless_cylinders_alpha < 0.01f) {
        return false;
    }
    // Has to be taken before the centre is overwritten, or the step would be 0. Its height is 0,
    // so the particles do not share the centre's rise.
    shift = {pos->x - effect_center.x, 0.0f, pos->z - effect_center.z};
    effect_center.x = pos->x;
    effect_center.z = pos->z;
    effect_center.y = float(double(effect_center.y) + double(usec) * rise_per_usec);
    const uint64_t age = get_time() - born;
    if (type == BONES_TO_GOLD && age <= bones_spawning_usec) {
        pending_time += int64_t(usec);
        // With an interval of 20000, a 50000 microsecond tick makes three particles and leaves
        // -10000, which delays the next one; hence the signed type. A refusal drops the credit, so
        // it cannot pile up into a later burst.
        while (pending_time > 0) {
            if (!add_bones_to_gold()) {
                pending_time = 0;
                break;
            }
            pending_time -= spawn_interval;
        }
    }
    if (type == TELEPORT_TO_THE_PORTALS_ROOM && age > columns_steady_usec)
        capless_cylinders_alpha *= std::exp2(-float(usec) * 0.000005f);
    return true;
}

SelfMagicParticle::SelfMagicParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                     float size_, float alpha_, float red, float green, float blue,
                                     TextureEnum texture_, uint16_t LOD_, SelfMagicType type_)
    : TexturedParticle(effect_, mover_, pos_, velocity_, float(self_magic_size(size_, LOD_)), alpha_, red, green, blue,
                       texture_, LOD_, spark_flare),
      type(type_)
{
    // Uses the size the base class was given, already scaled by self_magic_size, not the `size_`
    // argument.
    velocity /= size;
}

// Moves to the fading state when older than `limit` or at a random moment; the tick of the change makes no
// fading step.
bool SelfMagicParticle::switched(uint64_t age, float rate, uint64_t limit, float ds)
{
    if (age > limit || fade_draw(rate * ds) < 0.5f)
        state = 1;
    return true;
}

// Five sparks in place of this particle, already fading; they never burst again.
void SelfMagicParticle::burst()
{
    for (int i = 0; i < 5; ++i) {
        const Vec3 v = velocity + random_direction() * 1.5f;
        auto spark = base->make_particle<SelfMagicParticle>(effect, mover, pos, v, 2.0f, 1.0f, 1.0f, 1.0f, 0.5f,
                                                            TEXTURE_3, LOD, type);
        spark->state = 1;
        if (!base->push_back_particle(std::move(spark)))
            return;
    }
}

bool SelfMagicParticle::step(uint64_t usec)
{
    const uint64_t age = get_time() - born;
    const float ds = usec_to_seconds(usec);
    switch (type) {
    case SelfMagicEffect::HEAL: {
        if (state == 0)
            return switched(age, 5.0f, 500000, ds);
        if (alpha < 0.04)
            return false;
        // For a uniform u the logarithm of m averages -15 * ds, so the pace of the fade does not
        // depend on the tick length: from 0.5 to 0.04 in about 0.17 s.
        const float m = fade_draw(15.0f * ds);
        energy *= m;   // a gravity mover lets a particle of less energy move slower
        // Dividing size by the same m that multiplies alpha keeps their product constant while the
        // particle grows. The test comes before the division, so the last growth may pass 10.
        if (size < 10.0f)
            size /= m;
        alpha *= m;
        return true;
    }
    case SelfMagicEffect::MAGIC_PROTECTION: {
        if (state == 0)
            return switched(age, 3.0f, 700000, ds);
        if (alpha < 0.02)
            return false;
        const float m = fade_draw(7.0f * ds);
        energy *= m;
        alpha *= m;
        return true;
    }
    case SelfMagicEffect::SHIELD:
    case SelfMagicEffect::SHIELD_VARIANT_1:
    case SelfMagicEffect::SHIELD_VARIANT_2:
    case SelfMagicEffect::SHIELD_VARIANT_3:
    case SelfMagicEffect::RESTORATION: {
        if (state == 0)
            return switched(age, 3.0f, 700000, ds);
        if (alpha < 0.02)
            return false;
        const float m = fade_draw(4.5f * ds);
        if (size < 10.0f)
            size /= m;
        // The square makes alpha fall faster than size grows: m = 0.9 takes size 2 to about 2.22
        // and alpha 1 to 0.81.
        alpha *= m * m;
        return true;
    }
    case SelfMagicEffect::BONES_TO_GOLD: {
        if (state == 0) {
            // The waiting particle bursts and ends in the same tick, so the fading below is
            // reached only by the sparks.
            if (age > 500000 || fade_draw(6.0f * ds) < 0.5f) {
                burst();
                return false;
            }
            return true;
        }
        if (alpha < 0.02)
            return false;
        const float m = fade_draw(10.0f * ds);
        energy *= m;
        if (size < 10.0f)
            size /= m;
        alpha *= m;
        return true;
    }
    case SelfMagicEffect::TELEPORT_TO_THE_PORTALS_ROOM:
        if (alpha < 0.005)
            return false;
        // Halves every 0.5 s, with no waiting state. Alpha 1 reaches 0.005 after about 3.8 s, just
        // before the recall at 4 s.
        alpha *= std::exp2(-float(usec) * 0.000002f);
        return true;
    case SelfMagicEffect::MAGIC_IMMUNITY:
        if (state == 0)
            return switched(age, 3.0f, 700000, ds);
        if (alpha < 0.02)
            return false;
        alpha *= fade_draw(7.0f * ds);
        return true;
    case SelfMagicEffect::ALERT:
        alpha -= float(usec) * 0.0000002f;
        return alpha >= 0.01;
    }
    return true;
}

bool SelfMagicParticle::idle(uint64_t usec)
{
    // The cast needs the owner to be a SelfMagicEffect. Recall is tested before step, so a
    // recalled bones to gold particle ends without bursting.
    auto *magic = static_cast<SelfMagicEffect *>(effect);
    if (magic->recall)
        return false;
    if (!step(usec))
        return false;
    pos += magic->shift;
    return true;
}

} // namespace ec
