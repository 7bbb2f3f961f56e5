// eye_candy/effect_missile.h: the glowing trail behind a flying missile. Each tick lays particles along the
// stretch the missile covered since the last one, so the trail has no gaps at any frame rate; a better hit
// leaves a denser, brighter and wider trail, and the level of detail sets its size and brightness. When the
// missile stops, no more particles are laid and the trail fades out; after a recall every particle ends at
// its next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"

namespace ec {

class MissileEffect : public Effect {
public:
    // A fixed type: the kinds come from the missile definitions, and any value may be asked.
    enum MissileType : int { YELLOW_TRAIL = 0, RED_TRAIL = 1, BLUE_TRAIL = 2, GREY_TRAIL = 3 };

    // `hitting`: 0 missed, 1 hit, 2 critical.
    MissileEffect(EyeCandy *base, bool *dead, Vec3 *pos, MissileType type, uint16_t LOD, int hitting);
    EffectKind get_type() override { return EFFECT_MISSILE; }
    bool idle(uint64_t usec) override;
    void request_LOD(float new_LOD) override;

    std::unique_ptr<ParticleMover> mover;
    Vec3 old_pos;    // where the missile was at the end of the last tick that laid particles
    float size = 0.0f;
    float alpha = 0.0f;
    float red, green, blue;
    TextureEnum texture;
    MissileType type;
    int hitting;

private:
    void add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green, float blue);
};

class MissileParticle : public Particle {
public:
    MissileParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                    float alpha, float red, float green, float blue, TextureEnum texture, uint16_t LOD,
                    MissileEffect::MissileType type);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override { return base->get_texture(texture); }
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }

    TextureEnum texture;
    uint16_t LOD;
    MissileEffect::MissileType type;
};

} // namespace ec
