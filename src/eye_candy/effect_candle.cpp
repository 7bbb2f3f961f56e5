/*
 * Keeps a small flame burning at a position the caller owns. Until a recall, CandleEffect::idle
 * hands refill_particles a lambda that builds one CandleParticle at a time, and the particle class
 * adds nothing to FlameParticle but the candle_flame constants. Particles are given the effect's
 * mover as a raw pointer, so the effect has to outlive them.
 */
#include "eye_candy/effect_candle.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/effect_lamp.h"
#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

constexpr float candle_rate = 0.0125f;

} // namespace

CandleEffect::CandleEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, float hue_, float saturation_, float scale_,
                           uint16_t LOD_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_), scale(scale_), sqrt_scale(std::sqrt(scale_))
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    mover = std::make_unique<SmokeMover>(this, sqrt_scale);
    spawner = std::make_unique<FilledSphereSpawner>(0.015f * sqrt_scale);
}

bool CandleEffect::idle(uint64_t usec)
{
    // After a recall nothing is added, and the result turns false once the last particle has gone.
    if (recall)
        return !particles.empty();
    const float L = float(LOD);
    refill_particles(float(particles.size()), 20.0f * L, 10.0f * L, candle_rate, usec, L, [this] {
        const Vec3 at = *pos + spawner->get_new_coords() + Vec3(0.0f, 0.1f * sqrt_scale, 0.0f);
        const float v = 0.02f * sqrt_scale;
        const Vec3 d = random_direction();
        // At scale 1 the random part is 0.1 vertically against 0.02 sideways, on top of a steady
        // rise of 0.04.
        const Vec3 velocity(v * d.x, 5.0f * v * d.y + 0.04f * sqrt_scale, v * d.z);
        return base->add_particle<CandleParticle>(this, mover.get(), at, velocity, hue, saturation, scale, LOD);
    });
    return true;
}

namespace {

constexpr FlameRule candle_flame{0.08f, 0.03f, 0.78f, 1.2820513f, 0.9f, 6.0f, 2.0f, 42000000.0f, 0.02f};

} // namespace

CandleParticle::CandleParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                               float hue_, float saturation_, float scale_, uint16_t LOD_)
    : FlameParticle(effect_, mover_, pos_, velocity_, hue_, saturation_, scale_, LOD_, candle_flame)
{
}

} // namespace ec
