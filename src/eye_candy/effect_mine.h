// eye_candy/effect_mine.h: the burst of a mine going off, in ten kinds: three sizes of fire and smoke, a ring of
// lights on elliptic orbits, two bursts that fall back, sparks falling from a ring, a cloud drawn in to its
// centre, a glowing column and a plume of rising sparks. Every particle is made by the constructor. The
// engine recalls the effect 5 s after its birth; a recall ends the particles of kinds 3 to 9 at their next
// idle, while the fire and smoke of kinds 0 to 2 play out. The effect ends with its last particle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"
#include "eye_candy/textured_particle.h"

namespace ec {

class MineEffect : public Effect {
public:
    enum MineType : int {
        MINE_KIND_0 = 0,
        MINE_KIND_1 = 1,
        MINE_KIND_2 = 2,
        MINE_KIND_3 = 3,
        MINE_KIND_4 = 4,
        MINE_KIND_5 = 5,
        MINE_KIND_6 = 6,
        MINE_KIND_7 = 7,
        MINE_KIND_8 = 8,
        MINE_KIND_9 = 9,
    };

    MineEffect(EyeCandy *base, bool *dead, Vec3 *pos, MineType type, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_MINE; }
    bool idle(uint64_t usec) override;
    uint64_t get_expire_time() override { return born + 5000000; }

    std::unique_ptr<ParticleSpawner> spawner;
    std::unique_ptr<ParticleMover> mover;
    Vec3 effect_center;
    MineType type;

private:
    void make_explosion(float m, float smoke_speed, float smoke_spread);
    void make_orbiting_ring();
    bool add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green, float blue,
             TextureEnum texture, uint16_t state = 0);
    void make_particles();
};

class MineParticle : public TexturedParticle {
public:
    MineParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size, float alpha,
                 float red, float green, float blue, TextureEnum texture, uint16_t LOD, MineEffect::MineType type);
    bool idle(uint64_t usec) override;
    float estimate_light_level() const override { return 0.0015f; }
    float get_light_level() override;
    float get_burn() const override;

    MineEffect::MineType type;
};

class MineParticleFire : public TexturedParticle {
public:
    MineParticleFire(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                     float alpha, float red, float green, float blue, TextureEnum texture, uint16_t LOD);
    bool idle(uint64_t usec) override;
    float estimate_light_level() const override { return 0.0015f; }
};

class MineParticleSmoke : public TexturedParticle {
public:
    MineParticleSmoke(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                      float alpha, float red, float green, float blue, TextureEnum texture, uint16_t LOD);
    bool idle(uint64_t usec) override;
    float estimate_light_level() const override { return 0.0015f; }
    float get_burn() const override { return 0.0f; }
};

} // namespace ec
