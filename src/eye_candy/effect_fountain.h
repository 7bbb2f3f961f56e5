// eye_candy/effect_fountain.h: a jet of water: drops leave a small sphere upwards with a random sideways speed,
// fall under gravity and, reaching the splash height, turn into splashes that slide outwards and fade. Drops
// are paid from a time account at a rate set by the level of detail. It stays until it is recalled; after a
// recall every particle ends at its next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

class FountainEffect : public Effect {
public:
    FountainEffect(EyeCandy *base, bool *dead, Vec3 *pos, float hue, float saturation, bool base_flag, float height,
                   float scale, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_FOUNTAIN; }
    bool idle(uint64_t usec) override;
    void request_LOD(float new_LOD) override;

    std::unique_ptr<ParticleMover> mover;   // gravity
    std::unique_ptr<ParticleSpawner> spawner;
    float hue;
    float saturation;
    float pending_time = 0.0f;   // microseconds of spawning not yet spent
    float base_height;           // where falling drops turn into splashes
    bool base_flag;              // the drops burn and start nine times fainter
    float scale;
    float sqrt_scale;
    float max_size;
    float size_factor;
    int spawn_interval;          // microseconds a drop, before the level's factor

private:
    bool add_drop();
};

class FountainParticle : public Particle {
public:
    FountainParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                     float saturation, float base_height, bool base_flag, float splash_speed, float max_size,
                     float size_factor);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    float get_burn() const override { return base_flag ? 1.0f : 0.0f; }

    float base_height;
    bool base_flag;
    float splash_speed;
    float max_size;
};

} // namespace ec
