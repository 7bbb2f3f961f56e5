#include "eye_candy/effect_staff.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/effect_sword.h"

namespace ec {

namespace {

struct staff_kind {
    float r, g, b;
    TextureEnum texture;
    float size_factor;
};

constexpr staff_kind staff_kinds[StaffEffect::kind_count] = {
    {1.0f, 0.0f, 0.6f, TEXTURE_1, 1.2f},    // STAFF_OF_THE_MAGE
    {0.0f, 0.0f, 1.0f, TEXTURE_5, 1.25f},   // STAFF_OF_PROTECTION
};

const staff_kind &kind_of(StaffEffect::StaffType type)
{
    return staff_kinds[int(type) >= 0 && int(type) < StaffEffect::kind_count ? int(type) : 0];
}

} // namespace

StaffEffect::StaffEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, StaffType type_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), old_position(*pos_), type(type_)
{
    mover = std::make_unique<ParticleMover>(this);
    const staff_kind &k = kind_of(type);
    colour[0] = k.r;
    colour[1] = k.g;
    colour[2] = k.b;
    texture = k.texture;
    desired_LOD = LOD_;
    LOD = 100;   // so that the request below always applies
    request_LOD(float(base->LOD));
}

void StaffEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    LOD = requested_LOD(new_LOD, desired_LOD);
    particle_size = float(40.0 / (double(LOD) + 17.0) * double(kind_of(type).size_factor));
}

float StaffEffect::tip_speed(uint64_t usec) const
{
    const double d = (*pos - old_position).magnitude();
    const auto v = float(std::pow(d * 1000000.0 / double(usec), 2.0) * 0.666667);
    return std::clamp(v, 0.25f, 3.0f);
}

bool StaffEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    if (usec == 0)
        return true;   // no time, no speed and no particle
    const float e = tip_speed(usec) * float(usec) * 1.5e-5f;
    while (std::max(std::pow(randfloat(), e), 0.0001f) < 0.5f) {
        const Vec3 velocity(0.0f, -0.25f * randfloat(), 0.0f);
        const float alpha = (1.0f + randfloat()) / 2.0f;
        const float size = particle_size - 0.125f + 0.25f * randfloat();
        if (!base->add_particle<StaffParticle>(this, mover.get(), *pos, velocity, size, alpha,
                                                                      colour[0], colour[1], colour[2], texture, LOD))
            break;
        if (float(rand15()) < 1638.35f)
            base->add_particle<StaffParticle>(this, mover.get(), *pos, velocity, 1.5f, 1.0f,
                                                                     2.0f, 2.0f, 2.0f, TEXTURE_0, LOD);
    }
    old_position = *pos;
    return true;
}

StaffParticle::StaffParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                             float size_, float alpha_, float r, float g, float b, TextureEnum texture_,
                             uint16_t LOD_)
    : Particle(effect_, mover_, pos_, velocity_, std::min((randfloat() + 0.2f) * size_, 1.0f)), texture(texture_),
      LOD(LOD_)
{
    color[0] = jittered_weapon_colour(r);
    color[1] = jittered_weapon_colour(g);
    color[2] = jittered_weapon_colour(b);
    alpha = alpha_;
    flare_max = 2.5f;
    flare_exp = 0.5f;
    flare_frequency = 0.05f;
    velocity /= size;
}

bool StaffParticle::idle(uint64_t usec)
{
    if (effect->recall || alpha < 0.01f)
        return false;
    alpha *= std::exp2(-float(usec) / 600000.0f);
    return true;
}

unsigned StaffParticle::get_texture()
{
    return base->get_texture(texture);
}

} // namespace ec
