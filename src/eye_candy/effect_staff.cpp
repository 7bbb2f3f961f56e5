/*
 * Turns the tip's movement since the last spawning step into a speed, and the speed into a random
 * number of falling particles, remembering the tip only after they are spawned.
 */
#include "eye_candy/effect_staff.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

constexpr WeaponKind staff_kinds[StaffEffect::kind_count] = {
    {1.0f, 0.0f, 0.6f, TEXTURE_1, 1.2f},    // STAFF_OF_THE_MAGE
    {0.0f, 0.0f, 1.0f, TEXTURE_5, 1.25f},   // STAFF_OF_PROTECTION
};

const WeaponKind &kind_of(StaffEffect::StaffType type)
{
    return staff_kinds[int(type) >= 0 && int(type) < StaffEffect::kind_count ? int(type) : 0];
}

} // namespace

StaffEffect::StaffEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, StaffType type_, uint16_t LOD_)
    : WeaponGlowEffect(base_, dead_, pos_, kind_of(type_), LOD_), old_position(*pos_), type(type_)
{
}

float StaffEffect::tip_speed(uint64_t usec) const
{
    return speed(*pos, old_position, usec, 0.25f, 3.0f);
}

bool StaffEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    if (usec == 0)
        return true;   // no time, no speed and no particle
    const float e = tip_speed(usec) * float(usec) * 1.5e-5f;
    // Each round is a fresh draw, so the count is random and its mean grows with e. For even
    // draws, speed 1 over 20 ms gives e = 0.3 and a chance of about 0.10 per round; speed 3 gives
    // 0.9 and about 0.46.
    while (std::max(std::pow(randfloat(), e), 0.0001f) < 0.5f) {
        const Vec3 velocity(0.0f, -0.25f * randfloat(), 0.0f);
        const float alpha = (1.0f + randfloat()) / 2.0f;
        const float size = particle_size - 0.125f + 0.25f * randfloat();
        if (!add_glow<StaffParticle>(*pos, velocity, size, alpha))
            break;
        maybe_sparkle<StaffParticle>(*pos, velocity, TEXTURE_0);
    }
    old_position = *pos;
    return true;
}

} // namespace ec
