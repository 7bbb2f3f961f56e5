/*
 * Throws drops of water upwards and turns them into splashes when they come down.
 * FountainEffect::idle collects elapsed time and spends it on drops through add_drop, which passes
 * each one the sizes worked out for the level. A FountainParticle starts in the jet state, moves
 * to splash once when it falls below base_height, and ends when the splash has faded.
 */
#include "eye_candy/effect_fountain.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

constexpr int interval_per_level = 15000;
constexpr uint16_t jet = 0;
constexpr uint16_t splash = 1;

float drop_size(float size_factor)
{
    return (5.0f * randfloat() + 0.5f) * size_factor;
}

} // namespace

FountainEffect::FountainEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, float hue_, float saturation_,
                               bool base_flag_, float height, float scale_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_), base_height(height + 0.1f),
      base_flag(base_flag_), scale(scale_), sqrt_scale(std::sqrt(scale_))
{
    // A level of 0 would divide the interval by zero; the lowest level stands for it.
    const uint16_t l = std::max<uint16_t>(LOD_, 1);
    desired_LOD = l;
    LOD = base_->LOD;
    // At level 10 and scale 1 this gives a largest size of 13.5, a factor of 0.3 and an interval
    // of 1500, so drops start between 0.15 and 1.65 in size.
    max_size = 270.0f * scale / (float(l) + 10.0f);
    size_factor = 4.5f * sqrt_scale / (float(l) + 5.0f);
    spawn_interval = interval_per_level / l;
    mover = std::make_unique<SimpleGravityMover>(this);
    spawner = std::make_unique<FilledSphereSpawner>(0.05f * sqrt_scale);
}

void FountainEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    Effect::request_LOD(new_LOD);
    max_size = 270.0f * scale / (new_LOD + 10.0f);
    size_factor = 6.0f * sqrt_scale / (new_LOD + 5.0f);
    // Read from LOD after the base class has handled the request, so a level changed there is used
    // here; the floor of 1 prevents a division by zero.
    spawn_interval = interval_per_level / std::max<int>(LOD, 1);
}

bool FountainEffect::add_drop()
{
    const Vec3 at = *pos + spawner->get_new_coords() + Vec3(0.0f, 0.1f * sqrt_scale, 0.0f);
    const float a1 = randangle();
    const float a2 = randangle();
    const float hx = std::cos(a2) * std::sin(a1) * 0.2f * sqrt_scale;
    const float hz = std::cos(a1) * 0.2f * sqrt_scale;
    // The floor avoids dividing by zero when the direction is almost vertical.
    const float length = std::max(std::sqrt(hx * hx + hz * hz), 0.01f);
    const float speed = (0.1f * randfloat() + 0.15f) * sqrt_scale;
    // Sideways speed grows with the square root of the scale but upward speed with the scale
    // itself: scale 4 gives up to 0.5 sideways and 4.8 upwards.
    const Vec3 velocity(hx / length * speed, 1.2f * scale, hz / length * speed);
    return base->add_particle<FountainParticle>(this, mover.get(), at, velocity, hue, saturation, base_height,
                                                base_flag, sqrt_scale, max_size, size_factor);
}

bool FountainEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    pending_time += float(usec);
    // The two forms meet at level 7, where both give a factor of 3. At level 10 a drop costs 4500,
    // so a step of 20000 from an empty account pays for five and leaves -2500, a debt the next
    // steps work off.
    const int cost = LOD >= 7 ? spawn_interval * 3 : spawn_interval * (10 - LOD);
    while (pending_time > 0.0f) {
        // A refusal empties the account, so the fountain does not catch up later.
        if (!add_drop()) {
            pending_time = 0.0f;
            break;
        }
        pending_time -= float(cost);
    }
    return true;
}

FountainParticle::FountainParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                   float hue_, float saturation_, float base_height_, bool base_flag_,
                                   float splash_speed_, float max_size_, float size_factor)
    : Particle(effect_, mover_, pos_, velocity_, drop_size(size_factor)), base_height(base_height_),
      base_flag(base_flag_), splash_speed(splash_speed_), max_size(max_size_)
{
    state = jet;
    const float h = hue_ > 0.39999998f ? hue_ - 0.39999998f : hue_ + 0.6f;
    const float s = saturation_ < 3.3333333f ? 0.3f * saturation_ : 1.0f;
    hsv_to_rgb(h, s, 0.85f, color[0], color[1], color[2]);
    for (float &c : color)
        c *= 2.0f;
    // Larger drops start fainter: speed 1 and size 7 give 0.5. The division by nine comes before
    // the cap at 1, so small burning drops lose less than their full ninefold.
    float brightness = splash_speed * 3.5f / size;
    if (base_flag)
        brightness /= 9.0f;
    alpha = std::min(brightness, 1.0f);
    flare_max = 1.5f;
    flare_exp = 0.3f;
    flare_frequency = 5.0f;
}

bool FountainParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    if (state == splash) {
        if (alpha < 0.02f)
            return false;
        // Alpha halves every 0.2 seconds. Over such a halving in one step the size grows by a
        // quarter, up to max_size.
        const float m = std::exp2(-float(usec) * 0.000005f);
        alpha *= m;
        size = std::min(0.25f * size / m + 0.75f * size, max_size);
        return true;
    }
    // In the air the same formulas run far slower, with a halving every 2.5 seconds, and low alpha
    // does not end the drop.
    const float m = std::exp2(-float(usec) * 0.0000004f);
    alpha *= m;
    size = std::min(0.25f * size / m + 0.75f * size, max_size);
    // base_height is compared with the position directly, so the height given to the effect is a
    // world height, not one relative to the fountain.
    if (base_height > pos.y) {
        state = splash;
        pos.y = base_height;
        const float a1 = randangle();
        const float a2 = randangle();
        const float s = splash_speed;
        velocity = {s * std::sin(a1) * std::cos(a2), -0.1f * s * std::sin(a1) * std::sin(a2), s * std::cos(a1)};
    }
    return true;
}

unsigned FountainParticle::get_texture()
{
    return base->get_texture(state == splash ? TEXTURE_7 : TEXTURE_1);
}

} // namespace ec
