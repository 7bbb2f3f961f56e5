#include "eye_candy/effect_missile.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

using MissileType = MissileEffect::MissileType;

struct trail_look {
    float red, green, blue;
    TextureEnum texture;
};

constexpr trail_look trail_looks[] = {
    {1.0f, 1.0f, 0.125f, TEXTURE_3},
    {1.0f, 0.125f, 0.125f, TEXTURE_1},
    {0.125f, 0.125f, 1.0f, TEXTURE_0},
    {0.75f, 0.75f, 0.75f, TEXTURE_2},
};
constexpr int trail_kinds = int(sizeof(trail_looks) / sizeof(trail_looks[0]));

// A kind the table does not know (it comes from the missile definitions) trails like the grey one.
MissileType known_kind(MissileType type)
{
    return int(type) >= 0 && int(type) < trail_kinds ? type : MissileEffect::GREY_TRAIL;
}

constexpr float trail_step = 0.15f;   // the distance between particles of a missed shot

} // namespace

MissileEffect::MissileEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, MissileType type_, uint16_t LOD_,
                             int hitting_)
    : Effect(base_, dead_, pos_), old_pos(*pos_), type(known_kind(type_)),
      // The spacing divides by hitting + 1: a value past the three kinds of hit could make it zero or negative
      // and the trail loop endless.
      hitting(std::clamp(hitting_, 0, 2))
{
    desired_LOD = LOD_;
    mover = std::make_unique<ParticleMover>(this);
    const trail_look &look = trail_looks[type];
    red = look.red;
    green = look.green;
    blue = look.blue;
    texture = look.texture;
    LOD = 100;   // so that the request below always takes
    request_LOD(float(base_->LOD));
    add(old_pos, random_direction() * 0.25f, size, alpha, red, green, blue);
}

void MissileEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    Effect::request_LOD(new_LOD);
    const float a = type == GREY_TRAIL ? float(hitting - 2) / 6.0f + 0.75f : float(hitting - 2) * 0.25f + 1.0f;
    const float f = 1.25f;
    size = 40.0f / (float(LOD) + 17.0f) * f;
    alpha = a * (float(LOD) + 3.0f) * 0.07692307692307693f;
}

void MissileEffect::add(const Vec3 &at, const Vec3 &velocity, float size_, float alpha_, float red_, float green_,
                        float blue_)
{
    // The trail does not look at refusals: it goes on laying the rest of the stretch.
    base->add_particle<MissileParticle>(this, mover.get(), at, velocity, size_, alpha_, red_, green_, blue_, texture,
                                        LOD, type);
}

bool MissileEffect::idle(uint64_t)
{
    if (particles.empty())
        return false;
    if (recall)
        return true;
    const Vec3 p = *pos;
    const Vec3 delta = old_pos - p;
    const float D = delta.magnitude();
    // Not moved; and a position that is not a number or infinite would lay particles without end.
    if (D < 0.0001f || !std::isfinite(D))
        return true;
    const Vec3 back = scaled_to(delta, 0.75f);
    const float h = float(hitting);
    const float step = trail_step / (h + 1.0f);
    const float r1 = (0.5f * h + 1.0f) * 0.025f;
    const float r2 = (0.5f * h + 1.0f) * 0.0625f;
    // The first particle sits at the new position, the last less than a step short of the old one.
    for (int i = 0; float(i) * step < D; ++i) {
        const float f = float(i) * step / D;
        const Vec3 at = p + (old_pos - p) * f + random_direction() * r1;
        const Vec3 velocity = random_direction() * r2 - back;
        if (type == YELLOW_TRAIL && float(rand15()) < 8191.75f) {
            const float b = randfloat(), g = randfloat(), r = randfloat();
            add(at, velocity, (1.0f + randfloat()) * 0.5f * size, 1.0f, r, g, b);
        }
        const float trail_alpha = (1.0f + randfloat()) * 0.5f * alpha;
        add(at, velocity, (1.0f + randfloat()) * 0.5f * size, trail_alpha, red, green, blue);
    }
    old_pos = p;
    return true;
}

MissileParticle::MissileParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                 float size_, float alpha_, float red, float green, float blue, TextureEnum texture_,
                                 uint16_t LOD_, MissileType type_)
    : Particle(effect_, mover_, pos_, velocity_, std::max((0.25f + 1.25f * randfloat()) * size_, 1.0f)),
      texture(texture_), LOD(LOD_), type(type_)
{
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    alpha = std::max(alpha_, 0.25f);
    flare_max = 1.6f;
    flare_exp = 0.2f;
    flare_frequency = 2.0f;
    state = 0;
    velocity /= size;
}

bool MissileParticle::idle(uint64_t usec)
{
    if (effect->recall || alpha < 0.03f)
        return false;
    const float t = float(usec);
    alpha *= fade_draw(t * 0.0000005f);
    const float g = 1.0f / (0.000002f * t + 1.0f);
    velocity.x *= g;
    velocity.z *= g;
    velocity.y = velocity.y * g - t * t * 0.000000000016f;
    return true;
}

} // namespace ec
