// eye_candy/effect_staff.h: light dripping from the tip of a magic staff. While the staff is held, particles
// fall from its tip, more of them the faster the tip moves (the one-point twin of the sword's glow). The
// effect lasts until it is recalled, then ends with its last particle.
#pragma once
#include <cstdint>

#include "eye_candy/effect_weapon.h"

namespace ec {

class StaffEffect : public WeaponGlowEffect {
public:
    enum StaffType {
        STAFF_OF_THE_MAGE,
        STAFF_OF_PROTECTION,
    };
    static constexpr int kind_count = STAFF_OF_PROTECTION + 1;

    // `pos` is the staff's tip, kept up to date by the caller.
    StaffEffect(EyeCandy *base, bool *dead, Vec3 *pos, StaffType type, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_STAFF; }
    bool idle(uint64_t usec) override;

    // The tip speed v of an idle step, clamped to 0.25..3: a tip that has not moved counts as 0.25.
    float tip_speed(uint64_t usec) const;

    Vec3 old_position;
    StaffType type;
};

class StaffParticle : public WeaponParticle {
public:
    StaffParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size, float alpha,
                  float r, float g, float b, TextureEnum texture, uint16_t LOD)
        : WeaponParticle(effect, mover, pos, velocity, size, alpha, r, g, b, texture, LOD, {2.5f, 0.5f, 0.05f})
    {
    }
};

} // namespace ec
