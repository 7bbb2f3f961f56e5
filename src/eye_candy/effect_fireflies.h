// eye_candy/effect_fireflies.h: a swarm of small twinkling lights wandering inside an area outline at about
// the effect's height. Each firefly turns at random, keeps a speed between 0.05 and 0.35 and a thin height
// band of its own, and now and then goes out; the effect keeps the swarm at its size, which comes from the
// area's density rather than the level of detail. It stays until it is recalled; after a recall every firefly
// ends at its next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/movers.h"
#include "eye_candy/obstructions.h"
#include "eye_candy/spawners.h"

namespace ec {

class FireflyEffect : public Effect {
public:
    // The position, the obstructions and the outline are the caller's and must outlive the effect.
    FireflyEffect(EyeCandy *base, bool *dead, Vec3 *pos, Obstructions *obstructions, float hue, float saturation,
                  float density, float scale, BoundingRange *bounds);
    EffectKind get_type() override { return EFFECT_FIREFLY; }
    bool idle(uint64_t usec) override;

    std::unique_ptr<ParticleMover> mover;   // keeps the fireflies inside the outline
    std::unique_ptr<ParticleSpawner> spawner;
    float hue;
    float saturation;
    Vec3 center;   // the effect's position at construction
    int count;     // the swarm's target size
    float size;    // every firefly's size

private:
    // One firefly starting within `start` of the centre's height, its band reaching up to `band` from it.
    bool add_firefly(float start, float band);
};

class FireflyParticle : public Particle {
public:
    FireflyParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                    float saturation, float size, float min_height, float max_height);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    bool deletable() override { return false; }

    float min_height;
    float max_height;
};

} // namespace ec
