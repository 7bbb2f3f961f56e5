/*
 * Keeps a swarm of wandering lights around a fixed centre. The constructor draws a target count
 * from the density and fills the swarm through add_firefly; FireflyEffect::idle uses the same
 * method, with a wider start and band, to replace those that went out. Each FireflyParticle then
 * steers itself, holding its speed and height within limits given at birth or fixed here.
 */
#include "eye_candy/effect_fireflies.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

// The density times the area of a circle of radius 12, a quarter of it, and one to two times that.
constexpr float swarm_area = 1809.557373046875f;
// A swarm larger than this could never be held by any engine; the bound keeps the count a whole number.
constexpr float max_swarm = 1e8f;
constexpr float min_speed = 0.05f;
constexpr float max_speed = 0.35f;

int swarm_size(float density)
{
    // A density of 0.1 gives between 45 and 90 fireflies, drawn once for each effect.
    const float n = (1.0f + randfloat()) * swarm_area * density / 4.0f;
    // Written as a negated comparison so that a NaN also ends here, along with zero and negative
    // densities.
    if (!(n > 0.0f))
        return 0;
    // The cap comes before the conversion because converting a float beyond the range of int is
    // undefined.
    return int(std::min(n, max_swarm));
}

// The band's push back: 0.125 times a random number in (0.0001, 1.0001).
float band_push()
{
    return 0.125f * (0.000030515457f * float(rand15()) + 0.0001f);
}

} // namespace

FireflyEffect::FireflyEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, Obstructions *obstructions_, float hue_,
                             float saturation_, float density, float scale, BoundingRange *bounds_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_), center(*pos_), size(0.35f * scale)
{
    obstructions = obstructions_;
    bounds = bounds_;
    mover = std::make_unique<BoundingMover>(this, center, bounds, 1.0f);
    spawner = std::make_unique<NoncheckingFilledBoundingSpawner>(bounds);
    count = swarm_size(density);
    for (int i = 0; i < count; ++i)
        if (!add_firefly(0.125f, 0.25f))
            break;
}

bool FireflyEffect::add_firefly(float start, float band)
{
    const float u0 = randfloat();
    const Vec3 c = spawner->get_new_coords();
    const Vec3 at(center.x + c.x, center.y + c.y - start + 2.0f * start * u0, center.z + c.z);
    const float a1 = randangle();
    const float a2 = randangle();
    // The length can reach 0.4, above max_speed; the first idle trims it to 0.35.
    const Vec3 velocity(0.4f * std::sin(a1) * std::cos(a2), 0.1f * std::sin(a1) * std::sin(a2), 0.4f * std::cos(a1));
    // One limit is drawn upwards and the other downwards from the centre, so the band contains the
    // centre's height and min_height does not exceed max_height.
    const float max_height = center.y + band * randfloat();
    const float min_height = center.y - band * randfloat();
    return base->add_particle<FireflyParticle>(this, mover.get(), at, velocity, hue, saturation, size, min_height,
                                               max_height);
}

bool FireflyEffect::idle(uint64_t)
{
    // With a target of 50 and 50 alive, one is added; at 51 nothing happens until the number falls
    // back to 50.
    const int n = int(particles.size());
    if (recall)
        return n > 0;
    // Even a full swarm gets one more.
    if (n <= count)
        for (int i = 0; i < count - n + 1; ++i)
            if (!add_firefly(0.25f, 0.75f))
                break;
    return true;
}

FireflyParticle::FireflyParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                 float hue_, float saturation_, float size_, float min_height_, float max_height_)
    : Particle(effect_, mover_, pos_, velocity_, size_), min_height(min_height_), max_height(max_height_)
{
    // Shifts the hue by 0.17 and wraps it at 1: 0.5 becomes 0.67 and 0.9 becomes 0.07.
    const float h = hue_ > 0.83f ? hue_ - 0.83f : hue_ + 0.17f;
    const float s = saturation_ < 3.3333333f ? 0.3f * saturation_ : 1.0f;
    hsv_to_rgb(h, s, 1.0f, color[0], color[1], color[2]);
    alpha = 1.0f;
    flare_max = 8.0f;
    flare_exp = 0.2f;
    flare_frequency = 0.13f;
    state = 0;
}

bool FireflyParticle::idle(uint64_t usec)
{
    // The chance of going out is taken per idle, one in 2000, whatever the step length.
    if (effect->recall || randfloat() < 0.0005f)
        return false;
    const float a1 = randangle();
    const float a2 = randangle();
    const Vec3 e(std::sin(a1) * std::cos(a2), 0.3f * std::sin(a1) * std::sin(a2), std::cos(a1));
    velocity += scaled_to(e, 1.0f) * (0.0005f * std::sqrt(float(usec)));
    const float speed2 = velocity.magnitude_squared();
    if (speed2 > max_speed * max_speed) {
        velocity = velocity.normalized(max_speed);
    } else if (speed2 < min_speed * min_speed) {
        // A firefly that almost stopped is pushed about until it moves, then sent on at full speed.
        while (velocity.magnitude_squared() < min_speed * min_speed) {
            // A velocity of zero has no direction to scale, so sideways kicks of up to 0.15 per
            // axis are added until there is one.
            const float first = randfloat();
            const float second = randfloat();
            velocity.x += 0.3f * second - 0.15f;
            velocity.z += 0.3f * first - 0.15f;
        }
        velocity = velocity.normalized(max_speed);
    }
    if (std::fabs(velocity.y) > 0.1f)
        velocity.y *= std::exp2(-float(usec) / 300000.0f);
    // This band is a hard one: the height is set to the limit and the velocity is pushed back
    // inwards. As the limits are ordered, at most one of the two branches runs in a call.
    if (pos.y < min_height) {
        velocity.y += band_push();
        pos.y = min_height;
    }
    if (pos.y > max_height) {
        velocity.y -= band_push();
        pos.y = max_height;
    }
    return true;
}

unsigned FireflyParticle::get_texture()
{
    return base->get_texture(TEXTURE_6);
}

} // namespace ec
