/*
 * Fills a new particle in one go: place and size go through the Particle base, colour and twinkle
 * into its inherited fields. The picture stays an enum, looked up when get_texture is called.
 */
#include "eye_candy/textured_particle.h"

namespace ec {

TexturedParticle::TexturedParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                   float size_, float alpha_, float red, float green, float blue, TextureEnum texture_,
                                   uint16_t LOD_, const Flare &flare)
    : Particle(effect_, mover_, pos_, velocity_, size_), texture(texture_), LOD(LOD_)
{
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    alpha = alpha_;
    flare_max = flare.max;
    flare_exp = flare.exp;
    flare_frequency = flare.frequency;
    state = 0;
}

} // namespace ec
