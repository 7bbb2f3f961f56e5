/*
 * Runs a smoke column on a time budget: each step adds its microseconds to an accumulator, and
 * every particle spawned takes its price out again. The effect works out start size, size limit
 * and opacity from a level and hands them to each particle at birth, so a later level change shows
 * in new smoke alone. On recall the particles end themselves, and the effect reports itself
 * finished once none is left.
 */
#include "eye_candy/effect_smoke.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

// Integer microseconds per particle at a level; a level of 0, which no creator passes, spawns as level 1
// rather than dividing by zero.
uint32_t interval_at(uint16_t LOD)
{
    return 500000u / std::max<uint32_t>(LOD, 1u);
}

} // namespace

SmokeEffect::SmokeEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, float hue_, float saturation_, float scale_,
                         uint16_t LOD_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_), scale(scale_), sqrt_scale(std::sqrt(scale_))
{
    const double L = LOD_;
    max_size = float(270.0 * double(scale) / (L + 10.0));
    size = float(75.0 * double(sqrt_scale) / (L + 5.0));
    alpha_scale = float(5.5 / (std::sqrt(L) + 1.0));
    spawn_interval = interval_at(LOD_);
    desired_LOD = LOD_;
    LOD = base->LOD;
    mover = std::make_unique<GradientMover>(this);
    spawner = std::make_unique<FilledDiscSpawner>(float(0.2 * std::sqrt(double(scale))));
}

void SmokeEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    LOD = requested_LOD(new_LOD, desired_LOD);
    spawn_interval = interval_at(LOD);
    const double x = new_LOD;
    max_size = float(270.0 * double(scale) / (10.0 + x));
    size = float(75.0 * double(sqrt_scale) / (5.0 + x));
    alpha_scale = float(6.5 / (std::sqrt(x) + 1.0));
}

bool SmokeEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    spawn_accumulator += float(usec);
    while (spawn_accumulator > 0.0f) {
        const Vec3 at = *pos + spawner->get_new_coords();
        const float a = randangle();
        const float b = randangle();
        const Vec3 velocity(0.015f * std::sin(a) * std::cos(b), 0.015f * std::sin(a) * std::sin(b) + 0.3f,
                            0.015f * std::cos(a));
        if (!base->add_particle<SmokeParticle>(this, mover.get(), at, velocity, hue, saturation, sqrt_scale, max_size,
                                               size, alpha_scale)) {
            // A refused particle clears the debt, so unspent time does not pile up into a burst
            // once there is room again.
            spawn_accumulator = 0.0f;
            return true;
        }
        // Low levels thin the smoke twice, through the interval and through the steps: level 10
        // pays 50,000 * 3 = 150,000 microseconds a particle, level 5 pays 100,000 * 5 = 500,000.
        // The balance may end below zero, which delays the next spawn.
        const uint32_t steps = LOD < 7 ? 10u - LOD : 3u;
        spawn_accumulator -= float(spawn_interval) * float(steps);
    }
    return true;
}

SmokeParticle::SmokeParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                             float hue_, float saturation_, float sqrt_scale_, float max_size_, float size_,
                             float alpha_)
    : Particle(effect_, mover_, pos_, velocity_, (randfloat() + 0.5f) * size_), sqrt_scale(sqrt_scale_),
      max_size(max_size_)
{
    // The same w feeds saturation and brightness, so brighter puffs are also more strongly
    // coloured; a draw of 0.5 gives w = 0.3 * 0.3 = 0.09.
    const float w = std::pow(0.6f * randfloat(), 2.0f);
    const float h = wrap_hue(hue_ + randfloat());
    const float s = std::min(w * saturation_, 1.0f);
    const float v = std::pow(0.15f * randfloat(), 2.0f) + w + 0.15f;
    hsv_to_rgb(h, s, v, color[0], color[1], color[2]);
    alpha = std::min((0.1f * randfloat() + 0.05f) * alpha_, 1.0f);
    state = 0;
    flare_max = 1.0f;
    flare_exp = 1.0f;
    flare_frequency = 1.0f;
}

bool SmokeParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    alpha -= 1.0f - std::exp2(-float(usec) * 1.6666666e-8f / sqrt_scale);
    if (alpha < 0.006f)
        return false;
    size = std::min(size * (0.75f + 0.25f * std::exp2(float(usec) * 6.6666666e-7f / sqrt_scale)), max_size);
    const float a = randangle();
    const float b = randangle();
    const Vec3 kick(std::sin(a) * std::cos(b), std::sin(a) * std::sin(b) / 3.0f, std::cos(a));
    // Independent random kicks add up by their squares, so the square root keeps the wandering
    // alike at any frame rate: four steps of 10 ms spread a particle as far as one of 40 ms.
    velocity += scaled_to(kick, 2e-5f * std::sqrt(float(usec)));
    return true;
}

unsigned SmokeParticle::get_texture()
{
    return base->get_texture(TEXTURE_4);
}

} // namespace ec
