/*
 * Blows coloured particles from a moving position towards a moving target, first as a burst in the
 * constructor and then as a timed stream from the effect's idle. Both go through one function that
 * picks colour, texture and strength from a table by kind and phase. Each particle then runs
 * through its own states: 0 at full strength, 1 fading, 2 fading with its trace already left. The
 * trace is smoke or a fork of sparks, added to the same effect, so it also keeps the effect alive.
 * Sizes and the stream's pace hang on the level of detail and are worked out again when that
 * changes.
 */
#include "eye_candy/effect_breath.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

using BreathType = BreathEffect::BreathType;

constexpr int burst_per_level = 64;
constexpr uint64_t blowing_usec = 1100000;
constexpr float inverse_sqrt_10 = 0.31622776601683794f;

// The colour of a breath particle is (red0 + red_k u3, green0 + green_k u2, blue0 + blue_k u1).
struct breath_row {
    float red0, red_k, green0, green_k, blue0, blue_k;
    TextureEnum texture;
    float size_k;         // times size_scale
    float alpha_factor;
};

// Per kind, the burst's row, then the later stream's.
constexpr breath_row breath_rows[][2] = {
    {{0.8f, 0.2f, 0.4f, 0.4f, 0.0f, 0.4f, TEXTURE_1, 0.5f, 0.6f}, {0.8f, 0.2f, 0.4f, 0.4f, 0.0f, 0.4f, TEXTURE_1, 0.5f, 0.6f}},
    {{0.0f, 0.4f, 0.4f, 0.4f, 0.8f, 0.2f, TEXTURE_0, 0.5f, 0.6f}, {0.0f, 0.4f, 0.4f, 0.4f, 0.8f, 0.2f, TEXTURE_0, 0.5f, 0.6f}},
    {{0.0f, 0.3f, 0.8f, 0.2f, 0.0f, 0.3f, TEXTURE_7, 0.5f, 0.1f}, {0.9f, 0.1f, 0.8f, 0.2f, 0.6f, 0.2f, TEXTURE_1, 0.5f, 0.1f}},
    {{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, TEXTURE_5, 0.5f, 0.6f}, {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, TEXTURE_5, 0.5f, 0.6f}},
    {{0.9f, 0.1f, 0.85f, 0.15f, 0.8f, 0.2f, TEXTURE_1, 0.25f, 0.6f}, {0.9f, 0.1f, 0.85f, 0.15f, 0.8f, 0.2f, TEXTURE_1, 0.25f, 0.6f}},
    {{0.8f, 0.2f, 0.8f, 0.2f, 0.8f, 0.2f, TEXTURE_1, 0.5f, 0.6f}, {0.8f, 0.2f, 0.8f, 0.2f, 0.8f, 0.2f, TEXTURE_1, 0.5f, 0.1f}},
};
// Counted from the table, whose rows stand in the order of the BreathType values; a new kind needs
// its pair of rows at the matching place.
constexpr int breath_kinds = int(sizeof(breath_rows) / sizeof(breath_rows[0]));

// How long a particle blows at full strength at most, and its leave rate.
struct blowing_rule {
    // In microseconds: 0.1 s for poison and 0.4 s for the other kinds. The leave rate can end the
    // full-strength phase sooner, by a draw at each idle.
    uint64_t age_limit;
    float leave_rate;
};

blowing_rule blowing_of(BreathType type)
{
    switch (type) {
    case BreathEffect::POISON: return {100000, 5.0f};
    case BreathEffect::LIGHTNING: return {400000, 10.0f};
    case BreathEffect::WIND: return {400000, 70.0f};
    default: return {400000, 5.0f};
    }
}

float breath_size(float size_factor, uint16_t LOD)
{
    return (randfloat() + 0.2f) * 15.0f * size_factor / float(LOD);
}

// The shrink of a fading particle: about 0.63 per short step, never beyond `limit`.
float shrunk(float size, uint64_t usec, float limit)
{
    return std::min(size * (0.5f + 0.125f * std::exp2(float(usec) / 1500000.0f)), limit);
}

// The loss grows with the speed itself, so fast particles are braked harder and none is ever
// turned back. At rate 0.5 over half a second, a speed of 4 is halved, while a speed of 2 keeps
// about 0.71 of itself.
void drag(Vec3 &velocity, float s, float rate)
{
    velocity *= std::exp2(-rate * s * velocity.magnitude());
}

} // namespace

BreathEffect::BreathEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, Vec3 *target_, Obstructions *obstructions_,
                           BreathType type_, uint16_t LOD_, float scale_)
    : Effect(base_, dead_, pos_), target(target_), scale(scale_), type(type_)
{
    obstructions = obstructions_;
    desired_LOD = LOD_;
    LOD = base_->LOD;
    // Must come before the burst, as add_breath reads size_scale; the spawner and the mover have
    // to exist by then too.
    set_level_scales();
    spawner = std::make_unique<FilledSphereSpawner>(scale / 3.0f);
    mover = std::make_unique<SmokeMover>(this, 10.0f);
    // At LOD 10 this asks for 640 particles. A refusal ends the burst early, and the missing ones
    // are not made up for later.
    while (particles.size() < size_t(burst_per_level * LOD)) {
        const Vec3 at = *pos + spawner->get_new_coords();
        const Vec3 velocity = (*target - *pos) * 2.0f + random_direction() * 0.5f;
        if (!add_breath(at, velocity, true))
            break;
    }
}

void BreathEffect::set_level_scales()
{
    const int L = std::max<int>(LOD, 1);
    spawn_interval = float(3000 / L);
    // Equals scale times the root of L / 10, so it is just scale at LOD 10. As breath_size divides
    // by the level again, sizes go with one over its root: a quarter of the burst's particles come
    // out twice as large, and count times size squared stays the same.
    size_scale = inverse_sqrt_10 * std::sqrt(float(L)) * scale;
}

void BreathEffect::request_LOD(float new_LOD)
{
    // A change of less than one whole level is dropped: at LOD 10 a request for 9.5 does nothing,
    // while 9 goes through. The scales are derived after the base call because that call may
    // change LOD.
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    Effect::request_LOD(new_LOD);
    set_level_scales();
}

bool BreathEffect::add_breath(const Vec3 &at, const Vec3 &velocity, bool burst)
{
    // A kind outside the table makes no particle at all, so its burst stays empty and the effect
    // ends at its first idle.
    if (int(type) < 0 || int(type) >= breath_kinds)
        return false;
    // The two rows differ only for poison, whose stream has another red, blue and texture than its
    // burst, and for wind, whose stream has a lower alpha factor.
    const breath_row &row = breath_rows[type][burst ? 0 : 1];
    // Drawn in statements of their own because C++ leaves the order in which arguments are
    // evaluated open; inside the call, the draws could go to different colours.
    const float u1 = randfloat();
    const float u2 = randfloat();
    const float u3 = randfloat();
    return base->add_particle<BreathParticle>(
        this, mover.get(), at, velocity, row.size_k * size_scale, row.alpha_factor, row.red0 + row.red_k * u3,
        row.green0 + row.green_k * u2, row.blue0 + row.blue_k * u1, row.texture, LOD, type);
}

bool BreathEffect::idle(uint64_t usec)
{
    if (particles.empty())
        return false;
    // Blowing is over, but the effect must stay until its last particle has gone, which the test
    // above finds.
    if (recall || get_time() - born > blowing_usec)
        return true;
    pending_time += float(usec);
    while (pending_time > 0.0f) {
        // The balance may go below zero, and that debt is carried into the next idle, which keeps
        // the average pace right for any step. At LOD 10 a particle costs 4 * 300 = 1200
        // microseconds, so a first step of 16000 makes 14 and leaves -800.
        pending_time -= float(14 - LOD) * spawn_interval;
        const Vec3 c = spawner->get_new_coords();
        const Vec3 d = random_direction();
        bool made;
        if (type == WIND)
            made = add_breath(*pos + c * 2.0f, (*target - *pos) * 10.0f + d * scale, false);
        else
            made = add_breath(*pos + c, (*target - *pos) * 2.0f + d * (0.5f * scale), false);
        if (!made)
            return true;
    }
    return true;
}

BreathParticle::BreathParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                               float size_factor, float alpha_factor, float red, float green, float blue,
                               TextureEnum texture_, uint16_t LOD_, BreathType type_)
    : Particle(effect_, mover_, pos_, velocity_, breath_size(size_factor, LOD_)), texture(texture_), LOD(LOD_),
      type(type_)
{
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    // Small particles are the stronger ones. Fire at LOD 10 and scale 1 with a size draw of 0.8
    // gets size 0.75 and alpha 1.6, so the fade may start above 1.
    alpha = 2.0f * alpha_factor / size;
    flare_max = 8.0f;
    flare_exp = 0.5f;
    flare_frequency = 3.0f;
    state = 0;
}

void BreathParticle::leave_trace()
{
    if (type == BreathEffect::FIRE) {
        base->add_particle<BreathSmokeParticle>(effect, mover, pos, velocity + random_direction() * 0.2f, 1.25f * size,
                                                0.06f, texture, LOD, type);
    } else if (type == BreathEffect::WIND) {
        // With evenly spread bits this holds for one wind particle in eight, and the test for
        // lightning below for one in 64. Ice, poison and magic leave nothing.
        if ((rand15() & 7) == 7)
            base->add_particle<BreathSmokeParticle>(effect, mover, pos, velocity + random_direction(), 5.0f * size,
                                                    1.0f, texture, LOD, type);
    } else if (type == BreathEffect::LIGHTNING) {
        if ((rand15() & 63) == 63)
            fork();
    }
}

// Twelve sparks from here along one direction, at speeds 3.6 down to 1.4, each already fading.
void BreathParticle::fork()
{
    // Drawn once, outside the loop, so that the sparks spread along a single line by their speeds
    // alone.
    const Vec3 e = scaled_to(random_direction(), 1.0f);
    for (int i = 0; i < 12; ++i) {
        const float speed = 3.6f - 0.2f * float(i);
        auto spark = base->make_particle<BreathParticle>(effect, mover, pos, e * speed, 0.5f * size, 1.0f, color[0],
                                                         color[1], color[2], TEXTURE_3, LOD, type);
        // Set before the spark is handed over: from state 0 it would blow first and could fork
        // again, while state 2 skips the trace and takes the faster lightning fade.
        spark->state = 2;
        base->push_back_particle(std::move(spark));
    }
}

bool BreathParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    const float s = usec_to_seconds(usec);
    drag(velocity, s, 0.125f);
    if (state == 0) {
        const blowing_rule rule = blowing_of(type);
        if (get_time() - born > rule.age_limit || fade_draw(rule.leave_rate * s) < 0.5f)
            state = 1;
        return true;
    }
    if (alpha < 0.02f)
        return false;
    const bool lightning = type == BreathEffect::LIGHTNING;
    // Moving on to state 2 here lets a particle leave its trace once at most. One whose alpha
    // drops from above this limit to below 0.02 in a single step ends without a trace.
    if (state == 1 && alpha < (lightning || type == BreathEffect::WIND ? 0.04f : 0.05f)) {
        state = 2;
        leave_trace();
    }
    const float r = fade_draw((type == BreathEffect::WIND ? 20.0f : 5.0f) * s);
    alpha *= lightning && state == 2 ? r * r * r : r;
    size = shrunk(size, usec, lightning ? 2.0f : 3.0f);
    return true;
}

BreathSmokeParticle::BreathSmokeParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_,
                                         const Vec3 &velocity_, float size_factor, float alpha_, TextureEnum texture_,
                                         uint16_t LOD_, BreathType type_)
    : Particle(effect_, mover_, pos_, velocity_, 1.0f), texture(texture_), type(type_)
{
    // Only fire and wind leave smoke: dark for fire, greyer for wind.
    const float b = (type == BreathEffect::WIND ? 0.4f : 0.1f) * randfloat();
    // The shared part b gives a grey, and the small draw of each channel tints it slightly.
    color[0] = b + 0.1f * randfloat();
    color[1] = b + 0.1f * randfloat();
    color[2] = b + 0.1f * randfloat();
    flare_max = 1.0f;
    flare_exp = 1.0f;
    flare_frequency = 1.0f;
    state = 0;
    size = (randfloat() + 0.5f) * 10.0f * size_factor / float(LOD_);
    alpha = alpha_;
}

bool BreathSmokeParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    const float s = usec_to_seconds(usec);
    drag(velocity, s, 0.5f);
    if (state == 0) {
        alpha += 2.0f * s;
        // Fire's smoke starts at 0.06 and takes about 0.17 s to get here; wind's starts at 1.0 and
        // is cut to 0.4 at its first idle.
        if (alpha >= 0.4f) {
            alpha = 0.4f;
            state = 1;
        }
        return true;
    }
    // For short steps this takes off about 0.17 a second, so smoke lasts some 2.3 s from its peak.
    alpha -= 0.25f * (1.0f - std::exp2(-s));
    if (alpha < 0.005f)
        return false;
    size = shrunk(size, usec, 3.0f);
    return true;
}

} // namespace ec
