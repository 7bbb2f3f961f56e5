// eye_candy/effect_campfire.h: an open fire on the ground: a bed of twenty still glow particles laid once, and
// above it a stream of flames, inner glow and a little smoke, rising around the fire's obstructions. It stays
// until it is recalled; after a recall every particle ends at its next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

class CampfireEffect : public Effect {
public:
    CampfireEffect(EyeCandy *base, bool *dead, Vec3 *pos, Obstructions *obstructions, float hue, float saturation,
                   float scale, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_CAMPFIRE; }
    bool idle(uint64_t usec) override;

    std::unique_ptr<ParticleMover> mover;              // smoke of strength 1.0: flames, inner glow, smoke
    std::unique_ptr<ParticleMover> stationary_mover;   // the glow bed does not move
    std::unique_ptr<ParticleSpawner> spawner;
    float hue;
    float saturation;
    int big_particles = 0;   // glow-bed particles the constructor made; the bed is never refilled
    float scale;             // 0.7 times the scale asked for
    float sqrt_scale;

private:
    bool add_rising_particle();
};

// The kinds of rising particle, kept in the particle's `state`.
enum CampfireKind : uint16_t { CAMPFIRE_FLAME = 0, CAMPFIRE_INNER_GLOW = 1, CAMPFIRE_SMOKE = 2 };

class CampfireParticle : public Particle {
public:
    CampfireParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                     float saturation, float scale, float sqrt_scale, int kind, uint16_t LOD);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override { return base->get_texture(state == CAMPFIRE_FLAME ? TEXTURE_1 : TEXTURE_4); }
    float estimate_light_level() const override { return 0.003f; }
    float get_burn() const override { return state == CAMPFIRE_FLAME ? 1.0f : 0.0f; }

    float max_size;
    uint16_t LOD;
};

class CampfireBigParticle : public Particle {
public:
    CampfireBigParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                        float saturation, float size_factor, uint16_t LOD);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override { return base->get_texture(TEXTURE_1); }
    float estimate_light_level() const override { return 0.003f; }
    bool deletable() override { return false; }
};

} // namespace ec
