#include "eye_candy/effect_sword.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

struct sword_kind {
    float r, g, b;
    TextureEnum texture;
    float size_factor;
};

constexpr sword_kind sword_kinds[SwordEffect::kind_count] = {
    {0.6f, 0.8f, 0.3f, TEXTURE_6, 1.1f},    // SWORD_KIND_0
    {1.0f, 1.0f, 1.0f, TEXTURE_2, 2.0f},    // CUTLASS
    {0.3f, 1.0f, 0.3f, TEXTURE_0, 0.75f},   // EMERALD_CLAYMORE
    {1.0f, 0.8f, 0.3f, TEXTURE_6, 1.1f},    // SUNBREAKER
    {1.0f, 0.1f, 0.1f, TEXTURE_7, 1.3f},    // ORC_SLAYER
    {0.7f, 1.0f, 1.0f, TEXTURE_2, 2.25f},   // EAGLE_WING
    {1.0f, 0.3f, 1.0f, TEXTURE_5, 2.25f},   // JAGGED_SABER
    {1.0f, 0.6f, 0.3f, TEXTURE_1, 1.2f},    // SWORD_OF_FIRE
    {0.4f, 0.5f, 1.0f, TEXTURE_0, 1.25f},   // SWORD_OF_ICE
    {0.7f, 0.6f, 0.4f, TEXTURE_3, 1.4f},    // SWORD_OF_MAGIC
};

const sword_kind &kind_of(SwordEffect::SwordType type)
{
    return sword_kinds[int(type) >= 0 && int(type) < SwordEffect::kind_count ? int(type) : 0];
}

// The three elemental swords glow harder: a higher speed clamp and a fixed spawn threshold.
bool elemental(SwordEffect::SwordType type)
{
    return type == SwordEffect::SWORD_OF_FIRE || type == SwordEffect::SWORD_OF_ICE ||
           type == SwordEffect::SWORD_OF_MAGIC;
}

// rand() below 1638.35: a sparkle one time in twenty.
bool sparkle_draw()
{
    return float(rand15()) < 1638.35f;
}

} // namespace

float jittered_weapon_colour(float c)
{
    const float v = c + 0.25f * randfloat();
    if (v >= 1.125f)
        return 1.0f;
    if (v > 0.125f)
        return v - 0.125f;
    return 0.0f;
}

SwordEffect::SwordEffect(EyeCandy *base_engine, bool *dead_, Vec3 *base_, Vec3 *tip_, SwordType type_,
                         uint16_t LOD_)
    : Effect(base_engine, dead_, base_), base_pos(base_), tip(tip_), old_tip(*tip_), type(type_)
{
    mover = std::make_unique<ParticleMover>(this);
    const sword_kind &k = kind_of(type);
    colour[0] = k.r;
    colour[1] = k.g;
    colour[2] = k.b;
    texture = k.texture;
    desired_LOD = LOD_;
    LOD = 100;   // so that the request below always applies
    request_LOD(float(base->LOD));
}

void SwordEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    LOD = requested_LOD(new_LOD, desired_LOD);
    particle_size = float(40.0 / (double(LOD) + 17.0) * double(kind_of(type).size_factor));
}

float SwordEffect::blade_speed(uint64_t usec) const
{
    const double d = (*tip - old_tip).magnitude();
    const auto v = float(std::pow(d * 1000000.0 / double(usec), 2.0) * 0.666667);
    if (elemental(type))
        return std::clamp(v, 0.25f, 3.0f);
    return std::clamp(v, 0.05f, 2.0f);
}

bool SwordEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    if (usec == 0)
        return true;   // no time, no speed and no particle
    const float v = blade_speed(usec);
    const float threshold = elemental(type) ? 0.5f : 0.33f * randfloat();
    const float e = float(usec) * 8.3e-5f * v;
    const Vec3 along = scaled_to(*tip - *base_pos, 1.0f);
    while (threshold > std::max(std::pow(randfloat(), e), 0.0001f)) {
        const float t = std::pow(randfloat(), 2.0f);
        const Vec3 at = *base_pos * t + *tip * (1.0f - t) + random_direction() * 0.0025f;
        const float u1 = randfloat();
        const float u2 = randfloat();
        const Vec3 velocity = along * (0.05f + 0.0625f * u1 * u2) + random_direction() * 0.005f;
        const float alpha = 0.25f + t * randfloat();
        const float size = particle_size - 0.25f + 0.25f * randfloat();
        if (!base->add_particle<SwordParticle>(this, mover.get(), at, velocity, size, alpha,
                                                                      colour[0], colour[1], colour[2], texture, LOD))
            break;
        if (sparkle_draw())
            base->add_particle<SwordParticle>(this, mover.get(), at, velocity, 1.5f, 1.0f,
                                                                     2.0f, 2.0f, 2.0f, TEXTURE_5, LOD);
    }
    old_tip = *tip;
    return true;
}

SwordParticle::SwordParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                             float size_, float alpha_, float r, float g, float b, TextureEnum texture_,
                             uint16_t LOD_)
    : Particle(effect_, mover_, pos_, velocity_, std::min((randfloat() + 0.2f) * size_, 1.0f)), texture(texture_),
      LOD(LOD_)
{
    color[0] = jittered_weapon_colour(r);
    color[1] = jittered_weapon_colour(g);
    color[2] = jittered_weapon_colour(b);
    alpha = alpha_;
    flare_max = 1.6f;
    flare_exp = 0.2f;
    flare_frequency = 2.0f;
    velocity /= size;
}

bool SwordParticle::idle(uint64_t usec)
{
    if (effect->recall || alpha < 0.01f)
        return false;
    alpha *= std::exp2(-float(usec) / 600000.0f);
    return true;
}

unsigned SwordParticle::get_texture()
{
    return base->get_texture(texture);
}

} // namespace ec
