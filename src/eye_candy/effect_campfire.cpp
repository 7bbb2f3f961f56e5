/*
 * Lays a still bed of glow in the constructor and then tops up a rising stream from the effect's
 * idle, a random number of particles at a time. The kind drawn for a rising particle sets its
 * start, colour and size, and stays in its `state`, where its idle and its texture look it up.
 * Rising particles fade and grow until they are too faint, while the bed keeps its look. Recall
 * ends both: the effect stops feeding the fire and waits until its particles are gone.
 */
#include "eye_candy/effect_campfire.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

constexpr int glow_bed_particles = 20;
constexpr float rising_rate = 0.0000125f;

// A rising particle's fades for a step hang on the step and its level only: worked out once for the run of
// particles that share them, rather than twice a particle.
struct StepFades {
    uint64_t usec = 0;
    uint16_t LOD = 0;
    float m = 1.0f;       // the glow's and the drift's
    float flame = 1.0f;   // the flame's faster one
};

// The reference points at this thread's one stored entry, which the next call with another step or
// level overwrites, so it should not be kept. At LOD 10 a step of 0.1 s gives m = 0.87 and flame =
// 0.76.
const StepFades &step_fades(uint64_t usec, uint16_t LOD)
{
    thread_local StepFades f;   // its first values are those of a step of 0
    if (f.usec != usec || f.LOD != LOD) {
        const float g = float(usec) / (3000000.0f - 200000.0f * float(LOD));
        f = {usec, LOD, std::exp2(-2.0f * g), std::exp2(-4.0f * g)};
    }
    return f;
}

} // namespace

// sqrt_scale is taken from the member scale, already cut by 0.7, so scale has to stay declared
// before it in the class.
CampfireEffect::CampfireEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, Obstructions *obstructions_, float hue_,
                               float saturation_, float scale_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_), scale(0.7f * scale_),
      sqrt_scale(std::sqrt(scale))
{
    obstructions = obstructions_;
    desired_LOD = LOD_;
    LOD = base_->LOD;
    mover = std::make_unique<SmokeMover>(this, 1.0f);
    stationary_mover = std::make_unique<ParticleMover>(this);
    spawner = std::make_unique<FilledSphereSpawner>(0.15f * sqrt_scale);
    // The bed does not follow the level of detail, and a refused particle is never made up for.
    for (int i = 0; i < glow_bed_particles; ++i) {
        const Vec3 at = *pos + spawner->get_new_coords() * 1.3f + Vec3(0.0f, 0.15f, 0.0f);
        if (!base->add_particle<CampfireBigParticle>(this, stationary_mover.get(), at, Vec3(), hue, saturation,
                                                     sqrt_scale, LOD))
            break;
        ++big_particles;
    }
}

bool CampfireEffect::add_rising_particle()
{
    int kind = CAMPFIRE_FLAME;
    // With even draws, half of the particles are inner glow, 42.5% flames and 7.5% smoke, as the
    // smoke draw is made only for the half that is not glow.
    if (rand15() % 2 == 1)
        kind = CAMPFIRE_INNER_GLOW;
    else if (randfloat() < 0.15f)
        kind = CAMPFIRE_SMOKE;
    Vec3 at;
    if (kind == CAMPFIRE_FLAME) {
        at = *pos + spawner->get_new_coords() + Vec3(0.0f, 0.07f, 0.0f);
    } else if (kind == CAMPFIRE_INNER_GLOW) {
        at = *pos + spawner->get_new_coords() * 0.3f + Vec3(0.0f, 0.12f, 0.0f);
    } else {
        const float rise = 0.2f + 0.5f * randfloat();
        at = *pos + spawner->get_new_coords() + Vec3(0.0f, rise, 0.0f);
    }
    const float v = 0.3f * sqrt_scale;
    const Vec3 d = random_direction();
    Vec3 velocity(v * d.x, 0.5f * v * d.y + 0.2f * scale, v * d.z);
    if (kind == CAMPFIRE_SMOKE)
        velocity *= 1.5f;
    return base->add_particle<CampfireParticle>(this, mover.get(), at, velocity, hue, saturation, scale, sqrt_scale,
                                                kind, LOD);
}

bool CampfireEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    const float L = float(LOD);
    // The limit counts the glow bed too, as it lies in the same list, and it follows LOD as that
    // changes.
    while (particles.size() < size_t(100 * LOD)) {
        // Drawn anew for every particle, so one idle may add none or several. The argument grows
        // with level and step: LOD 10 and 16000 microseconds give 2.
        if (fade_draw(L * float(usec) * rising_rate) >= 0.5f)
            break;
        if (!add_rising_particle())
            break;
    }
    return true;
}

CampfireParticle::CampfireParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                   float hue_, float saturation_, float scale_, float sqrt_scale_, int kind,
                                   uint16_t LOD_)
    : Particle(effect_, mover_, pos_, velocity_, 1.0f), LOD(LOD_)
{
    state = uint16_t(kind);
    float h, s, v;
    if (kind == CAMPFIRE_SMOKE) {
        h = randfloat() * 0.2f + 0.9f + hue_;
        s = std::min(randfloat() * 0.2f * saturation_, 1.0f);
        v = randfloat() * 0.2f;
    } else {
        h = randfloat() * 0.1f + 0.03f + hue_;
        s = std::min(0.8f * saturation_, 1.0f);
        v = 1.0f;
    }
    hsv_to_rgb(wrap_hue(h), s, v, color[0], color[1], color[2]);
    const float l = float(LOD_);
    // At LOD 10 with a sqrt_scale of 1, a draw of 0.5 gives size 1.9. Lower levels have fewer
    // particles and make each one larger.
    size = (4.0f * randfloat() + 1.0f) * 9.5f * sqrt_scale_ / (l + 5.0f);
    max_size = 270.0f * scale_ / (l + 10.0f);
    alpha = 1.0f - (l + 20.0f) / 60.0f + 0.5f * randfloat();
    if (kind == CAMPFIRE_SMOKE) {
        size *= 1.9f;
        // The cap keeps smoke thin where particles are many: 0.3 at LOD 10 against 0.93 at LOD 1.
        alpha = std::min(2.0f * alpha, 1.0f - 0.07f * l);
    }
    // Too bright a particle is made larger and fainter instead.
    while (alpha > 1.0f) {
        // Alpha times size is kept: an alpha of 1.1 becomes 0.77 and the size grows by 1.43.
        alpha *= 0.7f;
        size *= 1.0f / 0.7f;
    }
    flare_max = 1.5f;
    flare_exp = 0.3f;
    flare_frequency = 5.0f;
    // Large particles move more slowly. This has to follow the enlarging above and precede the cut
    // below, which shrinks glow and smoke without speeding them up.
    velocity /= size;
    if (kind != CAMPFIRE_FLAME)
        size *= 0.7f;
}

bool CampfireParticle::idle(uint64_t usec)
{
    // Lower levels give up on a particle sooner: below 0.11 at LOD 1, but only below 0.02 at LOD
    // 10.
    if (effect->recall || alpha < 0.12f - 0.01f * float(LOD))
        return false;
    const StepFades &fades = step_fades(usec, LOD);
    const float m = fades.m;
    switch (state) {
    case CAMPFIRE_FLAME:
        // Only 0.6 of the alpha takes the faster fade: with flame = 0.76, a flame keeps about 0.86
        // of its alpha.
        alpha = 0.4f * alpha + 0.6f * alpha * fades.flame;
        velocity.x *= m;
        velocity.z *= m;
        break;
    case CAMPFIRE_INNER_GLOW:
        alpha *= m;
        velocity.x *= m;
        velocity.z *= m;
        break;
    default:
        alpha = 0.55f * alpha + 0.45f * alpha * m;
        break;
    }
    // As m is below 1 for any real step, the particle swells while it fades: m = 0.87 makes it
    // about 4% larger, up to max_size.
    size = std::min(0.3f * size / m + 0.7f * size, max_size);
    return true;
}

// The velocity passed in is ignored, and the particle starts with none.
CampfireBigParticle::CampfireBigParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &,
                                         float hue_, float saturation_, float size_factor, uint16_t LOD_)
    : Particle(effect_, mover_, pos_, Vec3(), 1.0f)
{
    const float h = wrap_hue(randfloat() * 0.1f + 0.03f + hue_);
    const float s = saturation_ < 1.25f ? 0.8f * saturation_ : 1.0f;
    hsv_to_rgb(h, s, 1.0f, color[0], color[1], color[2]);
    flare_max = 1.0f;
    flare_exp = 0.0f;
    flare_frequency = 2.0f;
    const float unscaled = (randfloat() + 2.0f) * 3.0f;
    size = unscaled * size_factor;
    // Uses the size before scaling, so a larger fire does not get a fainter bed. At LOD 10 an
    // unscaled size of 7.5 gives 7 / 45, about 0.16.
    alpha = std::min(7.0f / ((0.1f * float(LOD_) + 5.0f) * unscaled), 1.0f);
}

bool CampfireBigParticle::idle(uint64_t)
{
    return !effect->recall;
}

} // namespace ec
