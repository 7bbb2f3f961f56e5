/*
 * The constructor makes the whole puff at once; afterwards the effect's idle only shifts the
 * gravity point, while each particle's idle times its own fade. The two sides meet in `center`,
 * whose address the mover is given, and in `recall`, which the particles check.
 */
#include "eye_candy/effect_bag.h"

#include <cmath>

#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

constexpr uint64_t full_alpha_usec = 220000;
constexpr float centre_speed_per_usec = 0.0000005f;

} // namespace

BagEffect::BagEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, bool pickup_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), center(*pos_), pickup(pickup_)
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    if (!pickup)
        center.y += 0.2f;
    mover = std::make_unique<GravityMover>(this, &center, 4e9f);
    spawner = std::make_unique<HollowSphereSpawner>(pickup ? 0.16f : 0.14f);
    const float size = float(40 / (LOD + 10));
    const int count = (pickup ? 2 : 1) * 30 * LOD;
    for (int i = 0; i < count; ++i) {
        const Vec3 c = spawner->get_new_coords();
        if (!base->add_particle<BagParticle>(this, mover.get(), center + c, c * 1.3f, size))
            break;
    }
}

bool BagEffect::idle(uint64_t usec)
{
    // A recalled puff goes on moving its centre: its particles end by themselves at their next idle.
    if (particles.empty())
        return false;
    // Only x and z follow the position: y holds the drift summed over the idles, and copying it as
    // well would undo that drift each time.
    center.x = pos->x;
    center.z = pos->z;
    // This is 0.5 units a second, so a drop's centre, starting 0.2 up, sinks to the starting
    // height in 0.4 s.
    const float rise = float(usec) * centre_speed_per_usec;
    center.y += pickup ? rise : -rise;
    return true;
}

BagParticle::BagParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_, float size_)
    : Particle(effect_, mover_, pos_, velocity_, size_)
{
    color[0] = randfloat() * 0.3f + 0.7f;
    color[1] = randfloat() * 0.3f + 0.5f;
    color[2] = randfloat() * 0.3f + 0.3f;
    alpha = 0.75f;
    state = 0;
    flare_max = 1.0f;
    flare_exp = 1.0f;
    flare_frequency = 1.0f;
}

bool BagParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    if (get_time() - born <= full_alpha_usec)
        return true;
    // Alpha halves every third of a second, however the time is cut into steps: from 0.75 it falls
    // below 0.01 after about 2.1 s of fading.
    alpha *= std::exp2(-3.0f * float(usec) / 1000000.0f);
    return alpha >= 0.01f;
}

unsigned BagParticle::get_texture()
{
    return base->get_texture(TEXTURE_1);
}

} // namespace ec
