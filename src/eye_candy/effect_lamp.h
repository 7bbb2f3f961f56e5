// eye_candy/effect_lamp.h: the small steady flame of a lamp: short-lived rising flames around a point, a few
// large soft glow particles and, with the halo option, one flaring halo at the centre. It stays until it is
// recalled; after a recall every particle ends at its next idle.
#pragma once
#include <cmath>
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

// The refill rule of the lamp and the candle: while `count` is below `target`, p = (target - count) * usec *
// rate / L^2 and r = u^p; the step ends when max(r, 0.0001) >= 0.5 and count has reached `floor`, or when
// make_one (which pushes one particle) is refused. Longer ticks and larger shortfalls make more at once;
// below the floor particles are made without the draw deciding. Returns the count reached.
template <typename MakeOne>
float refill_particles(float count, float target, float floor, float rate, uint64_t usec, float L, MakeOne make_one)
{
    while (count < target) {
        const float p = (target - count) * float(usec) * rate / (L * L);
        const float r = std::pow(randfloat(), p);
        if (std::max(r, 0.0001f) >= 0.5f && count >= floor)
            break;
        if (!make_one())
            break;
        count += 1.0f;
    }
    return count;
}

class LampEffect : public Effect {
public:
    LampEffect(EyeCandy *base, bool *dead, Vec3 *pos, float hue, float saturation, float scale, bool halo,
               uint16_t LOD);
    EffectKind get_type() override { return EFFECT_LAMP; }
    bool idle(uint64_t usec) override;

    std::unique_ptr<ParticleMover> mover;        // flames: smoke of strength 1.0
    std::unique_ptr<ParticleMover> big_mover;    // glow: smoke of strength 1.2
    std::unique_ptr<ParticleMover> flare_mover;  // the halo does not move
    std::unique_ptr<ParticleSpawner> spawner;
    float hue;
    float saturation;
    int big_particles = 0;   // glow particles made in the lamp's life; at most 7 * L
    float scale;
    float new_scale;         // scale * 1.25 without a halo
    float sqrt_scale;
    bool halo;

private:
    bool add_glow(const Vec3 &offset_factor);
};

class LampParticle : public Particle {
public:
    LampParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                 float saturation, float scale, uint16_t LOD);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
};

// The constants of a small flame's particle (the lamp's glow, the candle's flame).
struct FlameRule {
    float hue_spread, hue_base;   // hue: base + spread * u (+ the effect's hue where it follows one), wrapped
    float saturation_factor;      // saturation: factor * the one asked, 1 from `saturation_limit` on
    float saturation_limit;
    float value;
    float size_unit;    // the unscaled size (u + 2) * unit / (L + 2)
    float alpha_unit;   // alpha: unit / (unscaled size * (L + 2)), at most 1
    float fade_usec;    // alpha falls by 1 - 2^(-L * usec / fade_usec) a step...
    float faint;        // ...and the particle ends below this
};

// A flame particle: its colour, size and alpha by its rule and level; one in three glows (additive, state 1),
// the others burn; it ends when recalled or faint.
class FlameParticle : public Particle {
public:
    FlameParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                  float saturation, float scale, uint16_t LOD, const FlameRule &rule);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    float get_burn() const override { return state != 0 ? 0.0f : 1.0f; }

    uint16_t LOD;

private:
    const FlameRule *rule_;
};

// Takes no hue: the lamp's glow is always a flame's orange.
class LampBigParticle : public FlameParticle {
public:
    LampBigParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                    float saturation, float scale, uint16_t LOD);
};

class LampFlareParticle : public Particle {
public:
    LampFlareParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size_factor);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    bool deletable() override { return false; }
};

} // namespace ec
