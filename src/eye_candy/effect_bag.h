// eye_candy/effect_bag.h: the yellowish puff of a bag dropped on the ground or picked up. Every particle is
// made at once on a small hollow sphere and flies outwards, pulled back by a gravity point that sinks (drop)
// or rises (pickup); the particles keep their alpha for 0.22 s and then fade. The effect ends with its last
// particle and expires two seconds after its birth; after a recall every particle ends at its next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

class BagEffect : public Effect {
public:
    BagEffect(EyeCandy *base, bool *dead, Vec3 *pos, bool pickup, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_BAG; }
    bool idle(uint64_t usec) override;
    uint64_t get_expire_time() override { return born + 2000000; }

    std::unique_ptr<ParticleMover> mover;   // gravity towards `center`, mass 4e9
    std::unique_ptr<ParticleSpawner> spawner;
    Vec3 center;   // the gravity point: the position (0.2 higher for a drop), moving up or down each idle
    bool pickup;
};

class BagParticle : public Particle {
public:
    BagParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    float get_burn() const override { return 0.0f; }
};

} // namespace ec
