/*
 * Keeps a lamp burning by topping up flames and glow on each tick until the recall. The
 * constructor builds the movers and the spawner, then lays the first glow and the optional halo;
 * idle refills both populations through refill_particles, with targets that grow with LOD.
 * Particles are handed plain pointers to the effect's movers, so a mover must stay in place while
 * they use it. Particle sizes follow new_scale, distances its square root.
 */
#include "eye_candy/effect_lamp.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

constexpr float flame_rate = 0.00005f;
constexpr float glow_rate = 0.00011111111f;   // 1 / 9000
constexpr float halo_less_growth = 1.25f;

// A hue shifted past 1 comes round to the start of the circle.
float wrapped_hue(float hue)
{
    return hue > 1.0f ? hue - 1.0f : hue;
}

float flame_size(uint16_t LOD)
{
    // The product of two draws favours small flames: at LOD 10 sizes run from 0.05 to about 0.82
    // and average near 0.24.
    const float u1 = randfloat();
    const float u2 = randfloat();
    return (u1 * u2 * 2.3f + 0.15f) * 4.0f / (float(LOD) + 2.0f);
}

} // namespace

// new_scale is initialised before the member halo, so it has to read the parameter halo_. Scale 1
// without a halo gives new_scale 1.25 and sqrt_scale about 1.118.
LampEffect::LampEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, float hue_, float saturation_, float scale_,
                       bool halo_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_), scale(scale_),
      new_scale(halo_ ? scale_ : scale_ * halo_less_growth), sqrt_scale(std::sqrt(new_scale)), halo(halo_)
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    mover = std::make_unique<SmokeMover>(this, 1.0f);
    big_mover = std::make_unique<SmokeMover>(this, 1.2f);
    flare_mover = std::make_unique<ParticleMover>(this);
    spawner = std::make_unique<FilledSphereSpawner>(0.065f * sqrt_scale);

    for (int i = 0; float(LOD) * 0.5f > float(i); ++i)
        if (!add_glow({0.5f, 1.0f, 0.5f}))
            break;
    if (halo)
        base->add_particle<LampFlareParticle>(this, flare_mover.get(), *pos + Vec3(0.0f, 0.15f * sqrt_scale, 0.0f),
                                              Vec3(), 0.65f * sqrt_scale);
}

bool LampEffect::add_glow(const Vec3 &spread)
{
    const Vec3 c = spawner->get_new_coords();
    const Vec3 at = *pos + Vec3(spread.x * c.x, spread.y * c.y + 0.1f * sqrt_scale, spread.z * c.z);
    if (!base->add_particle<LampBigParticle>(this, big_mover.get(), at, Vec3(), hue, saturation, new_scale, LOD))
        return false;
    // Counted after acceptance, so a refused particle does not use up the glow's allowance.
    ++big_particles;
    return true;
}

bool LampEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    const float L = float(LOD);
    // The count includes glow and halo, which take up room in the flames' 15 * L. At LOD 10 with
    // 150 missing and a 20000 us tick, p is 1.5, so another flame comes when u is below about
    // 0.63. LOD 0 makes the target 0, and the division by L * L is not reached.
    refill_particles(float(particles.size()), 15.0f * L, 0.0f, flame_rate, usec, L, [this] {
        const Vec3 at = *pos + spawner->get_new_coords() + Vec3(0.0f, 0.11f * sqrt_scale, 0.0f);
        const Vec3 velocity = random_direction() * (0.01f * sqrt_scale);
        return base->add_particle<LampParticle>(this, mover.get(), at, velocity, hue, saturation, new_scale, LOD);
    });
    // At LOD 10 the constructor leaves 5 glow particles; the floor lifts them to 40 at the first
    // idle unless one is refused.
    refill_particles(float(big_particles), 7.0f * L, 4.0f * L, glow_rate, usec, L,
                     [this] { return add_glow({1.0f, 1.6f, 1.0f}); });
    return true;
}

LampParticle::LampParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                           float hue_, float saturation_, float scale_, uint16_t LOD_)
    : Particle(effect_, mover_, pos_, velocity_, flame_size(LOD_))
{
    const float h = wrapped_hue(randfloat() * 0.09f + 0.04f + hue_);
    const float s = saturation_ < 2.5f ? 0.4f * saturation_ : 1.0f;
    hsv_to_rgb(h, s, 1.0f, color[0], color[1], color[2]);
    flare_max = 1.0f;
    flare_exp = 0.0f;
    flare_frequency = 2.0f;
    const float unscaled = size;
    alpha = std::min(7.0f / unscaled, 1.0f);
    // Divided by the size before scale_ is applied: smaller flames move faster, and the lamp's
    // scale reaches the speed through sqrt_scale alone.
    velocity /= unscaled;
    size = unscaled * scale_;
}

bool LampParticle::idle(uint64_t usec)
{
    if (effect->recall || alpha < 0.02f)
        return false;
    // Alpha halves every 0.4 s, so from 1 it drops under 0.02 after about 2.3 s.
    alpha *= std::exp2(-float(usec) * 0.0000025f);
    return true;
}

unsigned LampParticle::get_texture()
{
    return base->get_texture(TEXTURE_1);
}

// Keeps the rule's address, so the rule must outlive the particle, as the constant lamp_glow does.
FlameParticle::FlameParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                             float hue_, float saturation_, float scale_, uint16_t LOD_, const FlameRule &rule)
    : Particle(effect_, mover_, pos_, velocity_, 1.0f), LOD(LOD_), rule_(&rule)
{
    float h = randfloat() * rule.hue_spread + rule.hue_base + hue_;
    if (h > 1.0f)
        h -= 1.0f;
    const float s = saturation_ < rule.saturation_limit ? rule.saturation_factor * saturation_ : 1.0f;
    hsv_to_rgb(h, s, rule.value, color[0], color[1], color[2]);
    flare_max = 1.0f;
    flare_exp = 0.0f;
    flare_frequency = 2.0f;
    const float lod_term = float(LOD_) + 2.0f;
    const float unscaled = (randfloat() + 2.0f) * rule.size_unit / lod_term;
    size = unscaled * scale_;
    // The level cancels out: the lamp's glow gets 7 / (9 * (u + 2)), about 0.39 for the smallest
    // and 0.26 for the largest.
    alpha = std::min(rule.alpha_unit / (unscaled * lod_term), 1.0f);
    state = rand15() % 3 == 0 ? 1 : 0;
}

bool FlameParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    // A subtraction, not a factor: at LOD 10 a 20000 us tick takes off about 0.0043, so the lamp's
    // glow lasts roughly 1 to 1.7 s.
    alpha -= 1.0f - std::exp2(-float(LOD) * float(usec) / rule_->fade_usec);
    return alpha >= rule_->faint;
}

unsigned FlameParticle::get_texture()
{
    return base->get_texture(TEXTURE_1);
}

namespace {

constexpr FlameRule lamp_glow{0.07f, 0.02f, 0.7f, 1.4285715f, 1.0f, 9.0f, 7.0f, 32000000.0f, 0.03f};

} // namespace

LampBigParticle::LampBigParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &, float,
                                 float saturation_, float scale_, uint16_t LOD_)
    : FlameParticle(effect_, mover_, pos_, Vec3(), 0.0f, saturation_, scale_, LOD_, lamp_glow)
{
}

LampFlareParticle::LampFlareParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &,
                                     float size_factor)
    : Particle(effect_, mover_, pos_, Vec3(), 9.5f * size_factor)
{
    color[0] = 1.0f;
    color[1] = 0.5f;
    color[2] = 0.1f;
    alpha = 1.0f;
    flare_max = 1.2f;
    flare_exp = 0.5f;
    flare_frequency = 0.01f;
}

bool LampFlareParticle::idle(uint64_t)
{
    return !effect->recall;
}

unsigned LampFlareParticle::get_texture()
{
    return base->get_texture(TEXTURE_6);
}

} // namespace ec
