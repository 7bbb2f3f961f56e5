// eye_candy/effect_candle.h: the small flame of a candle: one kind of particle rising from a tiny sphere,
// fading within about a second at full detail and replaced continuously (the lamp's refill rule). It stays
// until it is recalled; after a recall the flame vanishes at the next particle pass.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

class CandleEffect : public Effect {
public:
    CandleEffect(EyeCandy *base, bool *dead, Vec3 *pos, float hue, float saturation, float scale, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_CANDLE; }
    bool idle(uint64_t usec) override;

    std::unique_ptr<ParticleMover> mover;   // smoke whose strength is sqrt_scale: a larger candle rises faster
    std::unique_ptr<ParticleSpawner> spawner;
    float hue;
    float saturation;
    float scale;
    float sqrt_scale;
};

class CandleParticle : public FlameParticle {
public:
    CandleParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                   float saturation, float scale, uint16_t LOD);
};

} // namespace ec
