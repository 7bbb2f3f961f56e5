// eye_candy/effect_smoke.h: a lasting column of smoke over a point (chimneys, fires, the maps' smoke
// points). Particles are spawned steadily on a small disc at the base; each rises, wanders, grows and fades.
// The column stands until it is recalled.
#pragma once
#include <cstdint>
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

class SmokeEffect : public Effect {
public:
    // `LOD` (1 to 10) is the desired level; the column starts at the engine's level whatever it is, with the
    // sizes of the desired one, until the engine next changes its level.
    SmokeEffect(EyeCandy *base, bool *dead, Vec3 *pos, float hue, float saturation, float scale, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_SMOKE; }
    bool idle(uint64_t usec) override;
    // The spawn interval follows the level reached; the sizes follow the request itself.
    void request_LOD(float new_LOD) override;

    std::unique_ptr<GradientMover> mover;
    std::unique_ptr<FilledDiscSpawner> spawner;
    float hue;
    float saturation;
    float spawn_accumulator = 0.0f;   // microseconds owed to spawning
    float scale;
    float sqrt_scale;
    float max_size;
    float size;
    float alpha_scale;
    uint32_t spawn_interval;          // microseconds: 500,000 / level
};

class SmokeParticle : public Particle {
public:
    SmokeParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                  float saturation, float sqrt_scale, float max_size, float size, float alpha);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    float get_burn() const override { return 0.0f; }

    float sqrt_scale;
    float max_size;
};

} // namespace ec
