/*
 * Keeps a population of wind-blown particles over an area and steers them towards a local wind. A
 * step of the effect copies its position, lets the gust wander, sets the overall wind and the
 * particle cap, and tops up the population; the particles' own steps then blend their velocity
 * towards that wind plus a wave pattern at their place. A particle outside the outline looks up
 * its direction in pass_off and joins the neighbour recorded there, or else turns to state 1 and
 * rises until it ends.
 */
#include "eye_candy/effect_wind.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr float pass_off_step = 0.01f;
// Horizontal squared distance from the view centre beyond which a particle leaves the scene.
constexpr float leave_distance_squared = 1152.0f;
constexpr uint64_t longest_drift = 50000000;

// Velocity time constants by kind, microseconds: lighter things follow the wind more slowly.
float time_constant(WindEffect::WindType type)
{
    switch (type) {
    case WindEffect::LEAVES: return 100000.0f;
    case WindEffect::FLOWER_PETALS: return 200000.0f;
    case WindEffect::SMALL_FLAKES: return 300000.0f;
    }
    return 100000.0f;
}

// A fixed phase in 0 to 1 per particle, mixed from its address (a 64-bit finaliser) so that neighbouring
// particles do not move in step.
float address_phase(const void *p)
{
    uint64_t x = reinterpret_cast<uintptr_t>(p);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return float(x & 0x7fff) / 32767.0f;
}

Vec3 flat_direction()
{
    // The vertical part is halved, so the result is not a unit vector: its length lies between 0.5
    // and 1.
    const float a = randangle();
    const float b = randangle();
    return {std::sin(a) * std::cos(b), 0.5f * std::sin(a) * std::sin(b), std::cos(a)};
}

} // namespace

WindEffect::WindEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, std::vector<Obstruction *> *obstructions_,
                       float hue_, float saturation_, float scale_, float density, BoundingRange *bounds_,
                       WindType type_, Vec3 prevailing_wind_)
    : Effect(base_, dead_, pos_), type(type_), center(*pos_), hue(hue_), saturation(saturation_), scale(scale_),
      prevailing_wind(prevailing_wind_), max_adjust(float(0.5 * double(prevailing_wind_.magnitude()) + 0.2)),
      overall_wind(prevailing_wind_)
{
    obstructions = obstructions_ != nullptr ? obstructions_ : &null_obstructions;
    bounds = bounds_;
    // 1809.5574 is 576 pi in single precision; the bound keeps a wild density from overflowing the counts.
    const double per_area = std::clamp(std::trunc(2.0 * double(density) * 1809.5574), 0.0, double(1 << 25));
    // The division drops the remainder: a density of 1 gives 3619 / 25 = 144 per level, so at
    // level 10 there are 1440 leaves or, with the factor 8, 11520 flakes.
    particles_per_LOD = int(per_area) / 25;
    mover = std::make_unique<GradientMover>(this);
    spawner = std::make_unique<FilledBoundingSpawner>(bounds, pos, &base->center, 1.0f);
    LOD = base->LOD;
    max_particles = int(LOD) * particles_per_LOD * kind_factor();
}

// The per-level count is that of leaves; petals and flakes are drawn smaller and get more
// particles.
int WindEffect::kind_factor() const
{
    switch (type) {
    case FLOWER_PETALS: return 3;
    case SMALL_FLAKES: return 8;
    case LEAVES: break;
    }
    return 1;
}

void WindEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    LOD = requested_LOD(new_LOD, desired_LOD);
    max_particles = int(LOD) * particles_per_LOD;   // the kind's factor comes back at the next idle
}

bool WindEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    center = *pos;
    // A random walk spreads with the square root of time, so the step length grows likewise and
    // the gust wanders alike at any frame rate: one step of 20000 microseconds moves it 0.023,
    // four of 5000 move it 0.011 each in random directions.
    wind_adjust += scaled_to(flat_direction(), 1.6e-4f * std::sqrt(float(usec)));
    const float reach = 3.5f * max_adjust;
    if (wind_adjust.magnitude() > reach)
        wind_adjust = wind_adjust.normalized(reach);
    // Keeps the gust mostly level: a vertical part beyond 0.15 either way halves every 0.3 s.
    if (std::fabs(wind_adjust.y) > 0.15f)
        wind_adjust.y *= std::exp2(-float(usec) * 3.3333333e-6f);
    overall_wind = prevailing_wind + wind_adjust;
    max_particles = int(LOD) * particles_per_LOD * kind_factor();
    fill(0.5f * max_adjust, 4.0f);
    return true;
}

void WindEffect::fill(float speed, float height_above_center)
{
    // Signed, so that an overfull set gives no attempts: with a cap of 100, 97 particles lead to 4
    // attempts and 103 to none. This happens after the level drops, as surplus particles are not
    // removed here.
    const int64_t n = int64_t(max_particles) - int64_t(particles.size());
    for (int64_t i = 0; i <= n; ++i) {
        const Vec3 c = spawner->get_new_coords();
        // A rejected place still uses up an attempt, so the loop ends even if the spawner finds no
        // place at all.
        if (c.x == rejected_coords.x)
            continue;
        const Vec3 at = c + base->center + Vec3(0.0f, 0.05f, 0.0f);
        const Vec3 velocity = flat_direction() * speed;
        if (!base->add_particle<WindParticle>(this, mover.get(), at, velocity, hue, saturation, scale, center.y + 0.05f,
                                              center.y + height_above_center, type))
            return;
    }
}

void WindEffect::set_pass_off(std::vector<Effect *> neighbours)
{
    std::vector<WindEffect *> winds;
    // The cast also turns a null entry into null, so such entries drop out here.
    for (Effect *e : neighbours)
        if (auto *w = dynamic_cast<WindEffect *>(e))
            winds.push_back(w);
    set_pass_off(std::move(winds));
}

void WindEffect::set_pass_off(std::vector<WindEffect *> neighbours)
{
    // The floor of 0.01 keeps the division below defined when a centre lies at the origin.
    const auto length = [](const Vec3 &v) { return std::sqrt(std::max(v.magnitude_squared(), 0.0001f)); };
    for (WindEffect *w : neighbours) {
        if (w == nullptr || w->bounds == nullptr)
            continue;
        const float d = (center - w->center).magnitude();
        const float cosine = center.dot(w->center) / (length(center) * length(w->center));
        // Rounding can carry the cosine just past 1, where acos would give NaN.
        const float theta = std::acos(std::clamp(cosine, -1.0f, 1.0f));
        const auto theta2 = float(std::remainder(double(theta) + double(PI), two_pi));
        const float reach = bounds->get_radius(theta) + w->bounds->get_radius(theta2);
        if (d > reach)
            continue;
        // The widening runs while the outlines' joint reach, seen at the angle delta off the line, stays
        // within d; past a right angle the cosine would turn and the test hold for ever.
        const auto widens = [&](float delta) { return delta < 0.5f * PI && reach / std::cos(delta) <= d; };
        float a = theta - pass_off_step;
        if (a < 0.0f)
            a += float(two_pi);
        for (float delta = pass_off_step; widens(delta); delta += pass_off_step) {
            a -= pass_off_step;
            if (a < 0.0f)
                a += float(two_pi);
        }
        float b = theta - pass_off_step;
        for (float delta = pass_off_step; widens(delta); delta += pass_off_step) {
            b += pass_off_step;
            if (b >= float(two_pi))
                b -= float(two_pi);
        }
        if (b >= float(two_pi))
            b -= float(two_pi);
        pass_off.push_back({w, a, b});
    }
    // Neighbouring ranges that overlap meet half-way; between those that do not, a gap.
    for (size_t i = 0; i < pass_off.size() && !pass_off.empty(); ++i) {
        // The ranges form a ring: the first one's predecessor is the last.
        PassOffRange &previous = pass_off[i == 0 ? pass_off.size() - 1 : i - 1];
        float e = previous.end_angle;
        if (e - pass_off[i].start_angle > PI)
            e -= float(two_pi);
        // With a previous end of 1.2 and a start of 1.0, both become 1.1.
        if (e > pass_off[i].start_angle) {
            float middle = (pass_off[i].start_angle + e) / 2.0f;
            if (middle < 0.0f)
                middle += float(two_pi);
            previous.end_angle = middle;
            pass_off[i].start_angle = middle;
        } else {
            // Copied before the insert, which may move the elements that previous refers to.
            const PassOffRange gap{nullptr, previous.end_angle, pass_off[i].start_angle};
            pass_off.insert(pass_off.begin() + std::ptrdiff_t(i), gap);
            // Steps over the range that now follows the gap. Visited again, it would start exactly
            // where the gap ends, count as not overlapping, and get another gap without end.
            ++i;
        }
    }
    fill(0.25f * max_adjust, 1.0f);
}

WindParticle::WindParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                           float hue_, float saturation_, float scale_, float min_height_, float max_height_,
                           WindEffect::WindType type_)
    : Particle(effect_, mover_, pos_, velocity_, 1.0f), min_height(min_height_), max_height(max_height_),
      type(type_)
{
    state = 0;
    flare_max = 1.0f;
    flare_exp = 1.0f;
    flare_frequency = 1.0f;
    // The petals keep this hue; the other kinds replace it.
    float h = hue_, s = 0.0f, v = 0.0f;
    switch (type) {
    case WindEffect::LEAVES:
        alpha = 1.0f;
        size = 0.08f * scale_;
        h = wrap_hue(hue_ + 0.08f * randfloat());
        s = std::min((0.5f + 0.4f * randfloat()) * saturation_, 1.0f);
        v = 0.35f + 0.2f * randfloat();
        subtype = uint8_t(rand15() % 3);
        break;
    case WindEffect::FLOWER_PETALS:
        alpha = 0.9f;
        s = std::min((0.41f + 0.26f * randfloat()) * saturation_, 1.0f);
        size = (0.035f + 0.025f * randfloat()) * scale_;
        v = 0.6f;
        break;
    case WindEffect::SMALL_FLAKES:
        alpha = 0.7f;
        h = wrap_hue(hue_ + 0.67f);
        s = std::min(0.05f * saturation_, 1.0f);
        v = 0.85f + 0.15f * randfloat();
        size = (0.006f + 0.004f * randfloat()) * scale_;
        break;
    }
    hsv_to_rgb(h, s, v, color[0], color[1], color[2]);
}

unsigned WindParticle::get_texture()
{
    switch (type) {
    case WindEffect::LEAVES: {
        constexpr TextureEnum shapes[3] = {TEXTURE_9, TEXTURE_10, TEXTURE_8};
        // The remainder keeps the index inside the array whatever subtype holds.
        return base->get_texture(shapes[subtype % 3]);
    }
    case WindEffect::FLOWER_PETALS: return base->get_texture(TEXTURE_11);
    case WindEffect::SMALL_FLAKES: return base->get_texture(TEXTURE_12);
    }
    return base->get_texture(TEXTURE_11);
}

Vec3 WindParticle::get_wind_vec() const
{
    // The cast relies on the effect being a WindEffect: fill makes the particles with one, and
    // pass_to_neighbour only hands them to another.
    const auto &wind = static_cast<const WindEffect &>(*effect);
    const double g = 0.5 * double(address_phase(this));
    // The counter is cut to 16 bits, which a float holds exactly. It starts again after 65536
    // ticks of 10000, and h grows by pi every 2000 ticks.
    const double h = double(float(uint16_t((get_time() / 10000) & 0xffff)) * 3.1415927f * 0.0005f);
    const double x = pos.x;
    const double z = pos.z;
    const double s1 = std::sin(0.5283 * x + 0.7111 * z + g + 0.6817 * h);
    const double s2 = std::sin(1.2019 * x + 0.5985 * z + g + 1.5927 * h);
    const double s3 = std::sin(0.4177 * x + 1.3127 * z + g + 1.1817 * h);
    const double s4 = std::sin(0.5828 * x + 0.6888 * z + g + 2.1927 * h);
    const double s5 = std::sin(1.1944 * x + 0.996 * z + g + 1.6817 * h);
    const double s6 = std::sin(0.6015 * x + 1.4809 * z + g + 1.4927 * h);
    const double M = wind.max_adjust;
    // E is at least 1 and weakens only the horizontal waves: one unit above or below the centre
    // halves them, while the vertical one keeps its full reach of 2 M.
    const double E = std::fabs(double(pos.y) - double(wind.center.y)) + 1.0;
    return Vec3(float(s1 * s2 * M / E), float(2.0 * M * s3 * s4), float(s5 * s6 * M / E)) + wind.overall_wind;
}

bool WindParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    const float dt = float(usec) * 1e-6f;
    // c is the share of the old velocity that stays, so the blend does not depend on how time is
    // cut into steps: after 100000 microseconds a leaf keeps half, a petal about 0.71.
    const float c = std::exp2(-float(usec) / time_constant(type));
    velocity = velocity * c + get_wind_vec() * (1.0f - c);

    if (pos.y < min_height) {
        const float below = min_height - pos.y;
        pos.y = min_height;
        // Landing slows the particle at least eightfold, and more the deeper it sank: 0.25 below
        // divides by 10. One time in three it also bounces, with the vertical part reversed.
        velocity /= (below + 1.0f) * 8.0f;
        if (rand15() % 3 == 0)
            velocity.y *= -1.5f;
    } else {
        // Sinks 0.4 units a second on top of the wind, but not past the floor.
        pos.y = std::max(pos.y - 0.4f * dt, min_height);
    }

    if (state == 0) {
        const float vx = pos.x - base->center.x;
        const float vz = pos.z - base->center.z;
        // Either limit starts the rise in this same step, as control falls through to the code
        // below.
        if (get_time() - born > longest_drift || vx * vx + vz * vz > leave_distance_squared) {
            state = 1;
        } else {
            if (pos.y > max_height)
                velocity.y -= float(usec) * 5e-7f;
            const auto &wind = static_cast<const WindEffect &>(*effect);
            const float dx = pos.x - wind.center.x;
            const float dz = pos.z - wind.center.z;
            const float angle = std::atan2(dx, dz);
            // The handover is tried only outside the outline. If it fails, the particle starts to
            // rise at its next step.
            if (wind.bounds != nullptr && std::sqrt(dx * dx + dz * dz) > wind.bounds->get_radius(angle) &&
                !pass_to_neighbour(angle))
                state = 1;
            return true;
        }
    }
    // Rises 1.25 units a second on top of its velocity, no longer held by the outline or the
    // height limit, until it is above twice max_height.
    pos.y += float(usec) * 1.25e-6f;
    return pos.y <= 2.0f * max_height;
}

bool WindParticle::pass_to_neighbour(float angle)
{
    auto &wind = static_cast<WindEffect &>(*effect);
    if (wind.pass_off.empty())
        return false;
    const WindEffect::PassOffRange *range = &wind.pass_off.front();
    // The start is excluded and the end included, so an angle shared by two ranges belongs to the
    // earlier one. An angle that no range holds falls to the first range.
    for (const WindEffect::PassOffRange &r : wind.pass_off)
        if (r.start_angle < angle && angle <= r.end_angle) {
            range = &r;
            break;
        }
    WindEffect *target = range->target;
    if (target == nullptr)
        return false;
    // The particle also takes the neighbour's mover, so it never outlives the mover it is moved by.
    wind.particles.erase(this);
    mover->detachParticle(this);
    mover = target->mover.get();
    mover->attachParticle(this);
    // The effect pointer and the set must change together: on release the engine erases the
    // particle from the set of the effect it points to.
    effect = target;
    target->particles.insert(this);
    return true;
}

} // namespace ec
