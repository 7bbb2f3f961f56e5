/*
 * Spawns and animates the particles of a lasting aura whose look depends on its kind. The
 * constructor picks a spawner and a mover for the kind; idle then copies the current position into
 * effect_center, makes a random number of spawning draws and turns them into particles through
 * add_particles and add. The particles use the effect's own mover, so the effect has to outlive
 * them, and a recalled effect keeps answering true until none is left. Each particle fades in its
 * own idle, by random draws scaled with the tick length.
 */
#include "eye_candy/effect_ongoing.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

using OngoingType = OngoingEffect::OngoingType;

// The spawning rule of a kind: go on while u^(L * s * rate * strength) < threshold.
struct spawning {
    // The exponent gained per second at level 1 and strength 1. A larger exponent pushes u^p
    // nearer to 0, so more draws pass the threshold.
    float rate;
    // Has to stay below 1: with a zero-length tick or zero strength the exponent is 0, u^0 is 1,
    // and the loop must then spawn nothing.
    float threshold;
};

// Writes `out` only for a known kind. On false the caller's struct is still uninitialised, so idle
// returns before reading it.
bool spawning_of(OngoingType type, spawning &out)
{
    switch (type) {
    case OngoingEffect::MAGIC_PROTECTION: out = {6.0f, 0.5f}; return true;
    case OngoingEffect::SHIELD: out = {12.0f, 0.75f}; return true;
    case OngoingEffect::MAGIC_IMMUNITY: out = {6.0f, 0.5f}; return true;
    case OngoingEffect::POISON: out = {4.0f, 0.5f}; return true;
    case OngoingEffect::HARVESTING: out = {2.0f, 0.6f}; return true;
    }
    return false;
}

} // namespace

// A kind outside the switch leaves both the spawner and the mover null. That holds because idle
// returns early for such a kind and so does not reach add_particles, which dereferences the
// spawner.
OngoingEffect::OngoingEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, float hue_, float saturation_,
                             OngoingType type_, uint16_t LOD_, float strength_, unsigned int code_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_), effect_center(*pos_), type(type_),
      strength(strength_), code(code_)
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    switch (type) {
    case MAGIC_PROTECTION:
        spawner = std::make_unique<HollowDiscSpawner>(0.25f);
        mover = std::make_unique<ParticleMover>(this);
        break;
    case SHIELD:
        spawner = std::make_unique<HollowDiscSpawner>(0.5f);
        mover = std::make_unique<ParticleMover>(this);
        break;
    case MAGIC_IMMUNITY:
        spawner = std::make_unique<FilledSphereSpawner>(0.25f);
        mover = std::make_unique<ParticleMover>(this);
        break;
    case POISON:
        spawner = std::make_unique<HollowDiscSpawner>(0.25f);
        // The mover gets the address of effect_center, a member that idle rewrites, so the swirl
        // follows the aura without the mover being rebuilt.
        mover = std::make_unique<SpiralMover>(this, &effect_center, -0.9f, 0.8f);
        break;
    case HARVESTING:
        spawner = std::make_unique<FilledSphereSpawner>(0.05f);
        mover = std::make_unique<ParticleMover>(this);
        break;
    }
}

bool OngoingEffect::add(const Vec3 &at, const Vec3 &velocity, float hue_offset, float saturation_factor, float value,
                        float size, float alpha, TextureEnum texture, uint16_t state, float angle)
{
    auto p = base->make_particle<OngoingParticle>(this, mover.get(), at, velocity, hue, saturation, size, alpha,
                                                  hue_offset, saturation_factor, value, texture, LOD, type, angle);
    // The particle's constructor sets state to 0, so the wanted state is written after it and
    // before the particle is handed over.
    p->state = state;
    return base->push_back_particle(std::move(p));
}

// The particle or two of one spawning draw; `age` is the effect's, in seconds.
bool OngoingEffect::add_particles(float age)
{
    const Vec3 c = spawner->get_new_coords();
    const Vec3 &C = effect_center;
    switch (type) {
    // The breathing repeats about every 2.5 s (2 pi / 2.5) and the bobbing about every 4.2 s (2 pi
    // / 1.5), so the two drift in and out of step.
    case MAGIC_PROTECTION: {
        // A ring breathing in and out and bobbing.
        const Vec3 at = C + c + scaled_to(c, 0.125f * std::sin(2.5f * age)) + Vec3(0.0f, 0.125f * std::sin(1.5f * age), 0.0f);
        return add(at, Vec3(), 0.93f, 0.72f, 0.7f, 0.75f, 1.0f, TEXTURE_3);
    }
    case SHIELD: {
        // The sine carries the halo between 0.455 below and 0.205 above the centre, before the
        // spawner's own offset.
        const Vec3 at(C.x + c.x, C.y + c.y - 0.125f + 0.33f * std::sin(2.5f * age), C.z + c.z);
        return add(at, Vec3(), 0.55f, 0.05f, 0.9f, 0.5f, 1.0f, TEXTURE_3);
    }
    case MAGIC_IMMUNITY:
        return add(C + c, Vec3(), 0.93f, 0.72f, 0.7f, 1.5f, 1.0f, TEXTURE_3);
    case POISON: {
        const Vec3 velocity = random_direction() * 0.13f + Vec3(0.0f, 0.08f, 0.0f);
        // The bubbles rise from between 0.3 and 1.1 whatever the centre's height.
        const Vec3 at(C.x + c.x, 0.3f + 0.8f * randfloat(), C.z + c.z);
        // The brighter bubbles carry state 1, for which get_burn answers 0; the darker rest keep
        // state 0 and answer 1.
        if (randfloat() < 0.4f) {
            const float value = 0.5f + 0.3f * randfloat();
            const float saturation_factor = 0.6f + 0.15f * randfloat();
            const float hue_offset = 0.27f + 0.06f * randfloat();
            return add(at, velocity, hue_offset, saturation_factor, value, 1.45f, 0.5f, TEXTURE_6, 1);
        }
        const float value = 0.2f + 0.1f * randfloat();
        const float saturation_factor = 0.33f + 0.67f * randfloat();
        const float hue_offset = 0.5f * randfloat();
        return add(at, velocity, hue_offset, saturation_factor, value, 0.85f, 1.0f, TEXTURE_7);
    }
    case HARVESTING: {
        const Vec3 at = C + c;
        // Both sparks start at the same point and part by their random angles. If the first is
        // refused the second is not tried, and false also ends idle's loop.
        for (int spark = 0; spark < 2; ++spark) {
            const bool coin = float(rand15()) < 16383.5f;
            const float angle = randangle();
            const float value = 0.1f * randfloat();
            const float saturation_factor = 0.5f + 0.1f * randfloat();
            const float hue_offset = 0.75f + 0.25f * randfloat();
            float size;
            TextureEnum texture;
            if (spark == 0) {
                size = coin ? 0.5f + 0.75f * randfloat() : 0.75f + 0.5f * randfloat();
                texture = coin ? TEXTURE_1 : TEXTURE_3;
            } else {
                size = coin ? 0.25f + randfloat() : 0.5f + 0.5f * randfloat();
                texture = coin ? TEXTURE_6 : TEXTURE_5;
            }
            if (!add(at, Vec3(), hue_offset, saturation_factor, value, size, 1.0f, texture, 0, angle))
                return false;
        }
        return true;
    }
    }
    return false;
}

bool OngoingEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    effect_center = *pos;
    spawning rule;
    if (!spawning_of(type, rule))
        return true;   // a kind past the table lives without particles until it is recalled
    // Level 10, a 20 ms tick, rate 6 and strength 1 give p = 1.2. For a uniform u, u^1.2 < 0.5 has
    // a chance of 0.5^(1/1.2), about 0.56, which makes about 1.3 draws a tick on average.
    const float p = float(LOD) * usec_to_seconds(usec) * rule.rate * strength;
    const float age = usec_to_seconds(get_time() - born);
    while (fade_draw(p) < rule.threshold)
        if (!add_particles(age))
            break;
    return true;
}

OngoingParticle::OngoingParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                 float hue_adjust, float saturation_adjust, float size_, float alpha_, float hue_,
                                 float saturation_, float value, TextureEnum texture_, uint16_t LOD_, OngoingType type_)
    : OngoingParticle(effect_, mover_, pos_, velocity_, hue_adjust, saturation_adjust, size_, alpha_, hue_,
                      saturation_, value, texture_, LOD_, type_, 0.0f)
{
}

OngoingParticle::OngoingParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                 float hue_adjust, float saturation_adjust, float size_, float alpha_, float hue_,
                                 float saturation_, float value, TextureEnum texture_, uint16_t LOD_, OngoingType type_,
                                 float angle_)
    : Particle(effect_, mover_, pos_, velocity_, size_), texture(texture_), LOD(LOD_), type(type_), angle(angle_),
      center(pos_)
{
    const float h = wrap_hue(hue_ + hue_adjust);
    // A saturation factor above 1 could push the product past the valid range: 0.72 * 1.5 = 1.08
    // becomes 1.
    const float s = std::min(saturation_ * saturation_adjust, 1.0f);
    if (type == OngoingEffect::HARVESTING) {
        // The harvesting sparks take the three numbers as their colour as they stand.
        color[0] = h;
        color[1] = s;
        color[2] = value;
    } else {
        hsv_to_rgb(h, s, value, color[0], color[1], color[2]);
    }
    alpha = alpha_;
    flare_max = 1.0f;
    flare_exp = 0.1f;
    flare_frequency = 50.0f;
    state = 0;
    // Larger particles start slower: a poison bubble of size 1.45 keeps about 0.69 of the speed it
    // was given. The size must not be 0.
    velocity /= size;
}

bool OngoingParticle::idle(uint64_t usec)
{
    const float ds = usec_to_seconds(usec);
    switch (type) {
    case OngoingEffect::MAGIC_PROTECTION:
    case OngoingEffect::SHIELD: {
        // The particle sinks as it fades.
        const float e = (1.0f - fade_draw(ds)) * (type == OngoingEffect::SHIELD ? 0.5f : 0.25f);
        // Alpha and vertical velocity lose the same amount, so a particle fading from 1 to 0.01
        // has also been given about 0.99 of downward speed.
        alpha -= e;
        velocity.y -= e;
        return alpha >= 0.01f;
    }
    case OngoingEffect::MAGIC_IMMUNITY: {
        const float e = (1.0f - fade_draw(0.75f * ds)) * 0.25f;
        alpha -= e;
        velocity.y -= 0.25f * e;
        return alpha >= 0.01f;
    }
    case OngoingEffect::POISON:
        // For a uniform u the loss averages about 0.5 a second, so a particle of alpha 0.5 lasts
        // about one second and one of alpha 1 about two.
        alpha = alpha - 1.0f + fade_draw(0.5f * ds);
        return alpha >= 0.02f;
    case OngoingEffect::HARVESTING: {
        // Out to about 0.23 at a quarter of a second, then on a circle of 0.0625, half a turn a second, rising.
        const uint64_t age = get_time() - born;
        const float t = usec_to_seconds(age);
        // The floor comes in while the curve still gives about 0.093, above 0.0625, so the radius
        // does not jump. Before that a floor of 0 lets the spark start exactly at its centre.
        const float floor = age >= 750000 ? 0.0625f : 0.0f;
        const float R = std::max(2.5f * t * std::exp(-4.0f * t), floor);
        pos.x = center.x + std::cos(angle + PI * t) * R;
        pos.z = center.z + std::sin(angle + PI * t) * R;
        // Starts 0.0625 low, is back at the birth height after 0.5 s and 0.1875 above it after 1
        // s. All three coordinates are set from the fixed centre, so earlier displacement does not
        // add up.
        pos.y = center.y - 0.0625f + 0.25f * t * t;
        const float w = 1.0f - fade_draw(0.5f * ds);
        alpha -= 0.5f * w;
        if (alpha < 0.01f)
            return false;
        // Size loses an eighth of what alpha loses, less than 0.125 over a whole life, so even the
        // smallest spark of 0.25 keeps a positive size.
        size -= 0.0625f * w;
        return true;
    }
    }
    return true;
}

} // namespace ec
