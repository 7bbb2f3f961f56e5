// eye_candy/effect_breath.h: a breath blown from a position towards a target, of six kinds. A burst is made at
// once and more particles are blown for 1.1 s; each flies at full strength, then fades and shrinks. Fire and
// wind leave smoke behind, and lightning now and then forks into twelve sparks. The effect ends when its
// particles are gone and expires 5 s after its birth; after a recall every particle ends at its next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

class BreathEffect : public Effect {
public:
    enum BreathType : int { FIRE = 0, ICE = 1, POISON = 2, MAGIC = 3, LIGHTNING = 4, WIND = 5 };

    BreathEffect(EyeCandy *base, bool *dead, Vec3 *pos, Vec3 *target, Obstructions *obstructions, BreathType type,
                 uint16_t LOD, float scale);
    EffectKind get_type() override { return EFFECT_BREATH; }
    bool idle(uint64_t usec) override;
    void request_LOD(float new_LOD) override;
    uint64_t get_expire_time() override { return born + 5000000; }

    std::unique_ptr<ParticleSpawner> spawner;   // around the mouth, radius scale / 3
    std::unique_ptr<ParticleMover> mover;       // smoke of strength 10, around the obstructions
    Vec3 *target;                               // the caller's, followed
    float scale;
    BreathType type;
    float pending_time = 0.0f;   // microseconds of blowing not yet spent
    float spawn_interval;
    float size_scale;

private:
    void set_level_scales();
    // One particle of the kind's row (the burst's or the later stream's); false when the kind has no row or
    // the engine refused it.
    bool add_breath(const Vec3 &at, const Vec3 &velocity, bool burst);
};

class BreathParticle : public Particle {
public:
    BreathParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size_factor,
                   float alpha_factor, float red, float green, float blue, TextureEnum texture, uint16_t LOD,
                   BreathEffect::BreathType type);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override { return base->get_texture(texture); }
    float estimate_light_level() const override { return 0.002f; }

    TextureEnum texture;
    uint16_t LOD;
    BreathEffect::BreathType type;

private:
    void leave_trace();
    void fork();
};

class BreathSmokeParticle : public Particle {
public:
    BreathSmokeParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity,
                        float size_factor, float alpha, TextureEnum texture, uint16_t LOD,
                        BreathEffect::BreathType type);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override { return base->get_texture(texture); }
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    float get_burn() const override { return 0.0f; }

    TextureEnum texture;
    BreathEffect::BreathType type;
};

} // namespace ec
