// eye_candy/effect_impact.h: the short spray where a spell or a blow strikes, in five kinds: magic protection,
// shield and magic immunity sparks, poison droplets and blood. All its particles are made at once, fly away
// from the hit's direction and fade within about a second. Neither a recall nor its 5 s expiry cuts it short:
// its particles play out and the effect ends with the last of them.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"

namespace ec {

class ImpactEffect : public Effect {
public:
    enum ImpactType : int { MAGIC_PROTECTION = 0, SHIELD = 1, MAGIC_IMMUNITY = 2, POISON = 3, BLOOD = 4 };

    // The position is read once; `angle` is the hit's direction.
    ImpactEffect(EyeCandy *base, bool *dead, Vec3 *pos, Vec3 angle, ImpactType type, uint16_t LOD, float strength);
    EffectKind get_type() override { return EFFECT_IMPACT; }
    bool idle(uint64_t) override { return !particles.empty(); }
    uint64_t get_expire_time() override { return born + 5000000; }

    std::unique_ptr<ParticleMover> mover;   // falling for blood, straight for the rest
    Vec3 effect_center;
    Vec3 angle;   // rescaled by the constructor
    ImpactType type;
    float strength;
};

class ImpactParticle : public Particle {
public:
    ImpactParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                   float alpha, float red, float green, float blue, TextureEnum texture, uint16_t LOD,
                   ImpactEffect::ImpactType type);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override { return base->get_texture(texture); }
    float estimate_light_level() const override;
    float get_burn() const override { return state == 1 ? 0.0f : 1.0f; }

    TextureEnum texture;
    uint16_t LOD;
    ImpactEffect::ImpactType type;
};

} // namespace ec
