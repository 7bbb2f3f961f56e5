/*
 * Builds a mine's whole burst in the constructor and then lets it run down. The kind picks one of
 * three builders, which set up a mover, place the particles in numbers proportional to LOD and
 * stop at the first refusal, keeping what was already made. From then on the effect's idle moves
 * the centre, while each particle's own idle handles fading, slowing and ending. The mover must
 * exist before the first particle and must not be replaced afterwards, because particles are
 * handed a plain pointer to it.
 */
#include "eye_candy/effect_mine.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/orbits.h"

namespace ec {

namespace {

using MineType = MineEffect::MineType;

constexpr float rise_per_usec = 0.00000033333333f;

} // namespace

MineEffect::MineEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, MineType type_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), effect_center(*pos_), type(type_)
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    // For the three explosions smoke_speed is m / 4 and smoke_spread is 3 * m. An unknown kind
    // also lands in make_particles, gets no particles, and so the effect ends at its first idle.
    switch (type) {
    case MINE_KIND_0: make_explosion(0.75f, 0.1875f, 2.25f); break;
    case MINE_KIND_1: make_explosion(1.25f, 0.3125f, 3.75f); break;
    case MINE_KIND_2: make_explosion(2.0f, 0.5f, 6.0f); break;
    case MINE_KIND_3: make_orbiting_ring(); break;
    default: make_particles(); break;
    }
}

// Lays fire first, then smoke, both in proportion to m: kind 0 at LOD 10 asks for 750 fire and 240
// smoke particles.
void MineEffect::make_explosion(float m, float smoke_speed, float smoke_spread)
{
    spawner = std::make_unique<FilledSphereSpawner>(0.1f);
    mover = std::make_unique<ParticleMover>(this);
    // One random horizontal drift is drawn for the whole burst, so all its smoke leans the same
    // way.
    const Vec3 d = random_direction();
    const Vec3 drift(0.25f * d.x, 0.0f, 0.25f * d.z);
    const float root_m = std::sqrt(m);
    const float L = float(LOD);
    for (int i = 0; float(i) < 100.0f * L * m; ++i) {
        const Vec3 c = spawner->get_new_coords();
        const Vec3 at = effect_center + c - Vec3(0.0f, 0.1f, 0.0f);
        // The speed grows with the offset from the centre, so particles spread outwards, the
        // outermost fastest. fabs sends even those from the lower half upwards, and the factor 30
        // against 10 makes the blast taller than wide.
        const Vec3 velocity(10.0f * root_m * c.x, 30.0f * root_m * std::fabs(c.y), 10.0f * root_m * c.z);
        const float green = 0.75f * randfloat();
        if (!base->add_particle<MineParticleFire>(this, mover.get(), at, velocity, 0.5f, 1.0f, 1.0f, green, 0.0f,
                                                  TEXTURE_1, LOD))
            break;   // the smoke still comes
    }
    // Replacing the spawner here is harmless to the fire, whose particles were given the mover but
    // not the spawner.
    spawner = std::make_unique<FilledSphereSpawner>(0.5f * root_m);
    for (int i = 0; float(i) < 32.0f * L * m; ++i) {
        const Vec3 at = effect_center + spawner->get_new_coords();
        const float grey = 0.5f * randfloat();
        const Vec3 s = random_direction() * smoke_speed;
        const Vec3 velocity(s.x + drift.x, 6.0f * std::fabs(s.y), s.z + drift.z);
        const float size = 3.0f + smoke_spread * randfloat();
        if (!base->add_particle<MineParticleSmoke>(this, mover.get(), at, velocity, size, 0.0f, grey, grey, grey,
                                                   TEXTURE_4, LOD))
            return;
    }
}

// Lights at ten phases of one elliptic orbit, one orbit a second, each starting at its own height and sinking
// towards 0.4.
void MineEffect::make_orbiting_ring()
{
    auto orbital = std::make_unique<OrbitalMover>(this, effect_center);
    // Ownership moves to the member, which is typed as the base ParticleMover; this plain pointer
    // keeps setParticleData within reach.
    OrbitalMover *orbit = orbital.get();
    mover = std::move(orbital);
    for (int i = 0; i < 100 * LOD; ++i) {
        const Vec3 at(effect_center.x, 0.05f * float(i) - 0.3f, effect_center.z);
        const Vec3 d = random_direction();
        const Vec3 velocity = d * (8.0f * randfloat());
        auto p = base->make_particle<MineParticle>(this, mover.get(), at, velocity, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                   TEXTURE_6, LOD, type);
        // Taken before the move, which leaves p empty. The orbit data is set after the push, so a
        // refused light leaves no entry in the mover.
        Particle *kept = p.get();
        if (!base->push_back_particle(std::move(p)))
            return;
        orbit->setParticleData(kept, {float(i), 10.0f, 0.45f, 10.0f});
    }
}

bool MineEffect::add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green,
                     float blue, TextureEnum texture, uint16_t state)
{
    auto p = base->make_particle<MineParticle>(this, mover.get(), at, velocity, size, alpha, red, green, blue, texture,
                                               LOD, type);
    // The constructor takes no state, so it is set here, before the move empties p.
    p->state = state;
    return base->push_back_particle(std::move(p));
}

void MineEffect::make_particles()
{
    const int L = LOD;
    // Kinds 6 to 9 count what the effect holds, so a refusal ends the loop at once.
    const auto fill_to = [this](int n, auto make_one) {
        while (particles.size() < size_t(n))
            if (!make_one())
                return;
    };
    switch (type) {
    case MINE_KIND_4:
    case MINE_KIND_5: {
        effect_center.y += 0.05f;
        spawner = std::make_unique<HollowSphereSpawner>(0.1f);
        mover = std::make_unique<SimpleGravityMover>(this);
        // Kinds 4 and 5 differ in nothing but this green component.
        const float green = type == MINE_KIND_4 ? 0.3f : 0.5f;
        for (int i = 0; i < 10 * L; ++i)
            if (!add(effect_center + spawner->get_new_coords(), Vec3(0.0f, 5.0f, 0.0f), 0.75f, 0.6f, 0.4f, green,
                     0.3f, TEXTURE_5, 1))
                return;
        return;
    }
    case MINE_KIND_6:
        effect_center.y += 1.6f;
        spawner = std::make_unique<HollowDiscSpawner>(0.3f);
        mover = std::make_unique<SimpleGravityMover>(this);
        fill_to(50 * L, [this] {
            const Vec3 at = effect_center + spawner->get_new_coords();
            return add(at, random_direction() * 0.2f, 0.3f, 1.0f, 0.8f, 0.35f, 0.7f, TEXTURE_4);
        });
        return;
    case MINE_KIND_7:
        effect_center.y += 1.0f;
        spawner = std::make_unique<FilledSphereSpawner>(0.5f);
        // The mover gets the address of effect_center, not a copy, so the member has to stay at
        // that address while the mover is in use. idle goes on changing it.
        mover = std::make_unique<GravityMover>(this, &effect_center, 8e9f);
        fill_to(100 * L, [this] {
            const Vec3 at = effect_center + spawner->get_new_coords();
            return add(at, random_direction() * 0.9f, 0.5f, 0.5f, 0.8f, 0.35f, 0.7f, TEXTURE_5);
        });
        return;
    case MINE_KIND_8:
        spawner = std::make_unique<HollowDiscSpawner>(0.3f);
        mover = std::make_unique<ParticleMover>(this);
        fill_to(200 * L, [this] {
            const Vec3 c = spawner->get_new_coords();
            const Vec3 velocity = random_direction() * 0.2f;
            // The column stands between heights 0 and 1.8 wherever the centre is.
            const Vec3 at(effect_center.x + c.x, 1.8f * randfloat(), effect_center.z + c.z);
            return add(at, velocity, 1.2f, 1.0f, 3.0f, 3.0f, 3.0f, TEXTURE_4);
        });
        return;
    case MINE_KIND_9:
        spawner = std::make_unique<FilledSphereSpawner>(0.1f);
        mover = std::make_unique<ParticleMover>(this);
        fill_to(150 * L, [this] {
            const Vec3 at = effect_center + spawner->get_new_coords();
            const float a1 = randangle();
            const float a2 = randangle();
            // The two angles keep the sideways speed at 0.5 or less, while every spark starts with
            // the same upward 0.2.
            const Vec3 velocity(0.5f * std::sin(a1) * std::cos(a2), 0.2f, 0.5f * std::cos(a1));
            return add(at, velocity, 0.2f, 1.0f, 3.0f, 3.0f, 3.0f, TEXTURE_4);
        });
        return;
    default:
        return;   // a kind past the table makes nothing
    }
}

bool MineEffect::idle(uint64_t usec)
{
    // The recall is left to the particles: kinds 3 to 9 end at their next idle, fire and smoke play out.
    if (particles.empty())
        return false;
    // Sideways the centre follows the live position, but its height does not: it keeps any offset
    // added by make_particles and climbs a third of a unit per second, about 1.7 in 5 s.
    effect_center.x = pos->x;
    effect_center.z = pos->z;
    effect_center.y += rise_per_usec * float(usec);
    return true;
}

// The size asked for is the middle of the range at LOD 10: 0.75 gives 0.375 to 1.125 there and
// twice that at LOD 5. LOD 0 would divide by zero, but the loops then make no particle.
MineParticle::MineParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_, float size_,
                           float alpha_, float red, float green, float blue, TextureEnum texture_, uint16_t LOD_,
                           MineType type_)
    : TexturedParticle(effect_, mover_, pos_, velocity_, (randfloat() + 0.5f) * (size_ * 10.0f) / float(LOD_), alpha_,
                       red, green, blue, texture_, LOD_, spark_flare),
      type(type_)
{
}

float MineParticle::get_burn() const
{
    // The range tests here and in get_light_level rely on the order of the enum's values, so a
    // kind inserted in the middle would change their result.
    if (type >= MineEffect::MINE_KIND_3 && type <= MineEffect::MINE_KIND_5)
        return 1.0f;
    if (type <= MineEffect::MINE_KIND_2)
        return state == 0 ? 1.0f : 0.0f;
    return 0.0f;
}

float MineParticle::get_light_level()
{
    if (type >= MineEffect::MINE_KIND_3 && type <= MineEffect::MINE_KIND_5)
        return Particle::get_light_level();
    if (type == MineEffect::MINE_KIND_8)
        return alpha * size * 0.001f;
    return 0.0f;
}

bool MineParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    const uint64_t age = get_time() - born;
    const float ds = float(usec) * 0.000001f;
    switch (type) {
    case MineEffect::MINE_KIND_3: {
        const double a = double(age);
        // Each channel swings between 0.4 and 1.0 with its own period, about 3.3, 6.1 and 4.9 s,
        // so the tint keeps shifting.
        color[0] = float(0.7 + 0.3 * std::sin(a / 530000.0));
        color[1] = float(0.7 + 0.3 * std::sin(a / 970000.0 + 1.3));
        color[2] = float(0.7 + 0.3 * std::sin(a / 780000.0 + 1.9));
        // Covers a fifth of the remaining height per idle, whatever the tick length: a light at
        // 10.4 goes to 8.4, then 6.8. From 4.7 s on alpha halves per idle too, and seven halvings
        // take it from 1 to below 0.01.
        pos.y += (0.4f - pos.y) * 0.2f;
        if (age > 4700000)
            alpha *= 0.5f;
        return alpha >= 0.01f;
    }
    case MineEffect::MINE_KIND_4:
    case MineEffect::MINE_KIND_5:
        if (age <= 699999) {
            // Braking is per idle as well: the initial 5 upwards is down to about 1 after ten
            // calls, apart from what the mover does.
            velocity *= 0.85f;
            return true;
        }
        // Alpha halves each second after the first 0.7 s. From 0.6 it is still about 0.03 at 5 s,
        // so the recall normally ends these particles before the faintness test does.
        alpha *= std::exp2(-ds);
        return alpha >= 0.01f;
    case MineEffect::MINE_KIND_6:
        // These sparks do not fade; they end below an absolute height of -2, not one measured from
        // the centre.
        return pos.y >= -2.0f;
    case MineEffect::MINE_KIND_7:
        if (age <= 649999)
            return true;
        if (alpha < 0.03f)
            return false;
        alpha *= fade_draw(6.0f * ds);
        return true;
    case MineEffect::MINE_KIND_8:
        if (alpha < 0.01f)
            return false;
        alpha *= fade_draw(ds);
        size *= 0.95f;
        return true;
    case MineEffect::MINE_KIND_9:
        if (pos.y > 20.0f)
            return false;
        // Ten idles multiply the climb by about 4 and cut the sideways speed to about 0.14 of its
        // start, so the plume narrows as it rises. Alpha is not tested in this case: height or the
        // recall ends the spark.
        velocity.y *= 1.15f;
        velocity.x *= 0.82f;
        velocity.z *= 0.82f;
        alpha *= fade_draw(ds);
        return true;
    case MineEffect::MINE_KIND_0:
    case MineEffect::MINE_KIND_1:
    case MineEffect::MINE_KIND_2:
        if (alpha < 0.01f)
            return false;
        velocity *= 0.5f;
        if (age > 500000)
            alpha *= 0.8f;
        return true;
    }
    return true;
}

MineParticleFire::MineParticleFire(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                   float size_, float alpha_, float red, float green, float blue, TextureEnum texture_,
                                   uint16_t LOD_)
    : TexturedParticle(effect_, mover_, pos_, velocity_, size_, alpha_, red, green, blue, texture_, LOD_,
                       {5.0f, 0.5f, 0.01f})
{
}

bool MineParticleFire::idle(uint64_t usec)
{
    const float u = randfloat();
    const uint64_t age = get_time() - born;
    // A linear fade from 1 at 1.5 s to 0 at 2.5 s.
    if (age > 1500000)
        alpha = 2.5f - 0.000001f * float(age);
    if (alpha < 0.01f)
        return false;
    // A random drag that is stronger on longer ticks: at 20000 us the exponent is 0.04, so u = 0.5
    // keeps about 97% of the speed. The lower bound stops a draw of 0 from halting the particle
    // dead.
    velocity *= std::max(std::pow(u, 2.0f * float(usec) * 0.000001f), 0.0001f);
    return true;
}

MineParticleSmoke::MineParticleSmoke(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                     float size_, float alpha_, float red, float green, float blue,
                                     TextureEnum texture_, uint16_t LOD_)
    : TexturedParticle(effect_, mover_, pos_, velocity_, size_, alpha_, red, green, blue, texture_, LOD_,
                       {1.0f, 1.0f, 100.0f})
{
}

bool MineParticleSmoke::idle(uint64_t usec)
{
    const uint64_t age = get_time() - born;
    if (state == 0) {
        // Invisible at first, then a random faint grey from 250 ms on.
        alpha = 0.000000125f * float(age);
        if (age > 250000) {
            state = 1;
            // Alpha has climbed to about 0.03 by now and jumps to a value up to 0.375. State 1
            // makes this draw happen once; a result well under 0.01 ends the particle at its next
            // idle.
            alpha = 0.375f * randfloat();
        }
        return true;
    }
    // The square root weakens the fade, so smoke lingers longer than it would with the plain
    // factor.
    alpha *= std::sqrt(fade_draw(float(usec) * 0.000001f));
    return alpha >= 0.01f;
}

} // namespace ec
