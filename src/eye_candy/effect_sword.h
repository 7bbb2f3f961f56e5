// eye_candy/effect_sword.h: the glow of a magic blade. While the weapon is held, small coloured particles are
// shed along the blade between a point near the hilt and one towards its end, gathering at the tip and more
// of them the faster the tip moves. The effect lasts until it is recalled, then ends with its last particle.
#pragma once
#include <cstdint>

#include "eye_candy/effect_weapon.h"

namespace ec {

class SwordEffect : public WeaponGlowEffect {
public:
    enum SwordType {
        SWORD_KIND_0,
        CUTLASS,
        EMERALD_CLAYMORE,
        SUNBREAKER,
        ORC_SLAYER,
        EAGLE_WING,
        JAGGED_SABER,
        SWORD_OF_FIRE,
        SWORD_OF_ICE,
        SWORD_OF_MAGIC,
    };
    static constexpr int kind_count = SWORD_OF_MAGIC + 1;

    // `base` (near the hilt, also the effect's position) and `tip` stay the caller's, moved with the weapon.
    SwordEffect(EyeCandy *base_engine, bool *dead, Vec3 *base, Vec3 *tip, SwordType type, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_SWORD; }
    bool idle(uint64_t usec) override;

    // The blade speed v of an idle step (clamped by kind); a tip that has not moved counts as the lower clamp.
    float blade_speed(uint64_t usec) const;

    Vec3 *base_pos;   // near the hilt (the engine's pointer keeps the name `base`)
    Vec3 *tip;
    Vec3 old_tip;
    SwordType type;
};

class SwordParticle : public WeaponParticle {
public:
    SwordParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size, float alpha,
                  float r, float g, float b, TextureEnum texture, uint16_t LOD)
        : WeaponParticle(effect, mover, pos, velocity, size, alpha, r, g, b, texture, LOD, {1.6f, 0.2f, 2.0f})
    {
    }
};

} // namespace ec
