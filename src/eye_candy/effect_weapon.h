// eye_candy/effect_weapon.h: what the glows of a held weapon share (the staff's and the sword's): the kind's
// colour, atlas picture and size, the particle size by level, the speed of the moving point that sheds the
// particles, and the particle itself, which drifts and fades until it is faint or the effect is recalled.
#pragma once
#include <cstdint>
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/textured_particle.h"

namespace ec {

struct WeaponKind {
    float r, g, b;
    TextureEnum texture;
    float size_factor;
};

class WeaponGlowEffect : public Effect {
public:
    WeaponGlowEffect(EyeCandy *base, bool *dead, Vec3 *pos, const WeaponKind &kind, uint16_t LOD);
    // Any change of a whole level or more applies; the particle size follows the level.
    void request_LOD(float new_LOD) override;

    std::unique_ptr<ParticleMover> mover;
    float particle_size = 0.0f;
    float colour[3] = {0.0f, 0.0f, 0.0f};
    TextureEnum texture = TEXTURE_0;

protected:
    // The speed v of a point that went from `before` to `now` in the step, clamped to lo..hi.
    static float speed(const Vec3 &now, const Vec3 &before, uint64_t usec, float lo, float hi);
    // One glow particle of the kind's colour and picture; false when the engine refused it. `P` is the
    // weapon's particle class.
    template <typename P> bool add_glow(const Vec3 &at, const Vec3 &velocity, float size, float alpha)
    {
        return base->add_particle<P>(this, mover.get(), at, velocity, size, alpha, colour[0], colour[1], colour[2],
                                     texture, LOD);
    }
    // A white sparkle beside it, one time in twenty.
    template <typename P> void maybe_sparkle(const Vec3 &at, const Vec3 &velocity, TextureEnum picture)
    {
        if (float(rand15()) < 1638.35f)
            base->add_particle<P>(this, mover.get(), at, velocity, 1.5f, 1.0f, 2.0f, 2.0f, 2.0f, picture, LOD);
    }

private:
    float size_factor_;
};

// Its colour is jittered and its size drawn up to 1.2 times the one asked (at most 1).
class WeaponParticle : public TexturedParticle {
public:
    WeaponParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size, float alpha,
                   float r, float g, float b, TextureEnum texture, uint16_t LOD, const Flare &flare);
    bool idle(uint64_t usec) override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
};

// The colour jitter of the weapon particles: c + 0.25u, then 1.125 and more gives 1, above 0.125 loses
// 0.125, the rest gives 0.
float jittered_weapon_colour(float c);

} // namespace ec
