/*
 * Spawns glow along a blade, its amount driven by how far the tip has moved since the last
 * spawning step. The blade's two ends are read through the caller's pointers at each step, so both
 * must stay valid while the effect runs. The remembered tip is updated last, because the speed is
 * measured against it.
 */
#include "eye_candy/effect_sword.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

constexpr WeaponKind sword_kinds[SwordEffect::kind_count] = {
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

const WeaponKind &kind_of(SwordEffect::SwordType type)
{
    return sword_kinds[int(type) >= 0 && int(type) < SwordEffect::kind_count ? int(type) : 0];
}

// The three elemental swords glow harder: a higher speed clamp and a fixed spawn threshold.
bool elemental(SwordEffect::SwordType type)
{
    return type == SwordEffect::SWORD_OF_FIRE || type == SwordEffect::SWORD_OF_ICE ||
           type == SwordEffect::SWORD_OF_MAGIC;
}

} // namespace

SwordEffect::SwordEffect(EyeCandy *base_engine, bool *dead_, Vec3 *base_, Vec3 *tip_, SwordType type_, uint16_t LOD_)
    : WeaponGlowEffect(base_engine, dead_, base_, kind_of(type_), LOD_), base_pos(base_), tip(tip_), old_tip(*tip_),
      type(type_)
{
}

float SwordEffect::blade_speed(uint64_t usec) const
{
    if (elemental(type))
        return speed(*tip, old_tip, usec, 0.25f, 3.0f);
    return speed(*tip, old_tip, usec, 0.05f, 2.0f);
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
    // Each round draws again, so the count is random. For an elemental sword at speed 1 over 20
    // ms, e is 1.66 and an even draw passes with a chance of about 0.66, or some 1.9 particles a
    // step. The floor of 0.0001 means a threshold at or below it spawns nothing.
    while (threshold > std::max(std::pow(randfloat(), e), 0.0001f)) {
        // Squaring pulls t towards 0, the tip's end: a draw of 0.5 gives 0.25, a point three
        // quarters of the way from base to tip. The opacity below has t as a factor, so it can
        // reach higher near the base.
        const float t = std::pow(randfloat(), 2.0f);
        const Vec3 at = *base_pos * t + *tip * (1.0f - t) + random_direction() * 0.0025f;
        const float u1 = randfloat();
        const float u2 = randfloat();
        const Vec3 velocity = along * (0.05f + 0.0625f * u1 * u2) + random_direction() * 0.005f;
        const float alpha = 0.25f + t * randfloat();
        const float size = particle_size - 0.25f + 0.25f * randfloat();
        if (!add_glow<SwordParticle>(at, velocity, size, alpha))
            break;
        maybe_sparkle<SwordParticle>(at, velocity, TEXTURE_5);
    }
    old_tip = *tip;
    return true;
}

} // namespace ec
