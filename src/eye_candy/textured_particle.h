// eye_candy/textured_particle.h: the particle most effect kinds build on: made with its colour, alpha and twinkle,
// drawn with a random cell of its kind of atlas picture each frame, and keeping the level it was made at.
#pragma once
#include <cstdint>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"

namespace ec {

// A particle class's twinkle: Particle::flare_max, flare_exp and flare_frequency.
struct Flare {
    float max, exp, frequency;
};
// The bright sparks of the glows, the harvesting, the mines and the self magic.
constexpr Flare spark_flare{5.0f, 0.1f, 3.0f};

class TexturedParticle : public Particle {
public:
    TexturedParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                     float alpha, float red, float green, float blue, TextureEnum texture, uint16_t LOD,
                     const Flare &flare);
    unsigned get_texture() override { return base->get_texture(texture); }

    TextureEnum texture;
    uint16_t LOD;
};

} // namespace ec
