/*
 * Fills an area with drifting mist and keeps its particle count up. The constructor fixes the
 * count, size and alpha and makes the first batch; CloudEffect::idle later replaces particles that
 * have ended, while each CloudParticle wanders by random kicks between soft height limits. New
 * particles are placed around the centre copied at construction, not around the caller's current
 * position.
 */
#include "eye_candy/effect_cloud.h"

#include <cmath>

#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

constexpr float cloud_count_per_level = 54.28672119140625f;
constexpr float max_drift_speed = 0.15f;

} // namespace

CloudEffect::CloudEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, float hue_, float saturation_, float density,
                         BoundingRange *bounds_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_), center(*pos_)
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    bounds = bounds_;
    mover = std::make_unique<BoundingMover>(this, center, bounds, 1.0f);
    spawner = std::make_unique<NoncheckingFilledBoundingSpawner>(bounds);
    // Alpha grows with density but levels off: density 1 gives 0.1725 / 1.15 = 0.15, and very
    // large densities approach 1.15.
    alpha_scale = 0.1725f / (1.0f / density + 0.15f);
    // LOD has to be set before this point. Level 10 gives a scale of about 33 and a target of
    // int(54.287 * 11) = 597, so more particles go with smaller ones.
    size_scale = 110.0f / std::sqrt(float(LOD) + 1.0f);
    count = int(cloud_count_per_level * (float(LOD) + 1.0f));
    make(count);
}

bool CloudEffect::add_particle()
{
    const Vec3 c = spawner->get_new_coords();
    const Vec3 at = center + c + Vec3(0.0f, 5.0f * randfloat(), 0.0f);
    const float a1 = randangle();
    const float a2 = randangle();
    const Vec3 velocity(0.15f * std::sin(a1) * std::cos(a2), 0.05f * std::sin(a1) * std::sin(a2),
                        0.15f * std::cos(a1));
    const float size = (randfloat() + 1.0f) * size_scale;
    return base->add_particle<CloudParticle>(this, mover.get(), at, velocity, hue, saturation, center.y,
                                             center.y + 20.0f, size, alpha_scale);
}

void CloudEffect::make(int n)
{
    // A refusal ends the batch; the next idle works out the shortfall afresh.
    for (int i = 0; i < n; ++i)
        if (!add_particle())
            return;
}

bool CloudEffect::idle(uint64_t)
{
    const int n = int(particles.size());
    if (recall)
        return n > 0;
    // Each top-up overshoots the target by one.
    if (n == 0)
        make(count + 1);
    else if (n < count)
        make(count - n + 1);
    return true;
}

CloudParticle::CloudParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                             float hue_, float saturation_, float min_height_, float max_height_, float size_,
                             float alpha_)
    : Particle(effect_, mover_, pos_, velocity_, size_), min_height(min_height_), max_height(max_height_)
{
    const float h = hue_ > 0.32999998f ? hue_ - 0.32999998f : hue_ + 0.67f;
    const float s = saturation_ < 20.0f ? 0.05f * saturation_ : 1.0f;
    hsv_to_rgb(h, s, 1.0f, color[0], color[1], color[2]);
    flare_max = 2.0f;
    flare_exp = 0.7f;
    flare_frequency = 30.0f;
    alpha = alpha_;
    state = 0;
}

bool CloudParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    // The size test spares the engine's last remaining particle from the distance cut.
    if (base->particles.size() > 1 && (pos - base->center).magnitude_squared() > active_distance_squared)
        return false;
    const float a1 = randangle();
    const float a2 = randangle();
    const Vec3 e(std::sin(a1) * std::cos(a2), std::sin(a1) * std::sin(a2) / 3.0f, std::cos(a1));
    // The square root keeps the random walk independent of the step length: two kicks of 10 ms
    // spread the velocity as much as one of 20 ms.
    velocity += scaled_to(e, 1.0f) * (0.00002f * std::sqrt(float(usec)));
    if (velocity.magnitude_squared() > max_drift_speed * max_drift_speed)
        velocity = velocity.normalized(max_drift_speed);
    if (std::fabs(velocity.y) > 0.1f)
        velocity.y *= std::exp2(-float(usec) / 300000.0f);
    // The limits push instead of clamping, and start 2.5% of the size early. In 20 ms the lower
    // one adds 0.04 and the upper one takes 0.008, after the speed cap has been applied.
    const float h = 0.025f * size;
    if (pos.y - h < min_height)
        velocity.y += 0.000002f * float(usec);
    if (pos.y + h > max_height)
        velocity.y -= 0.0000004f * float(usec);
    return true;
}

unsigned CloudParticle::get_texture()
{
    return base->get_texture(TEXTURE_4);
}

} // namespace ec
