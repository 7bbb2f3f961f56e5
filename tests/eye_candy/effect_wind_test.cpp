// The wind: the population by density, kind and level, the gust's clamp and vertical decay, the local wind
// (the same for the same particle and time, without the engine's generator), a particle's floor, its
// switches to leaving and its rise, and the pass-off between two adjacent areas.
#include "eye_candy/effect_wind.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eye_candy/obstructions.h"
#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using ec::WindEffect;

constexpr float two_pi = 6.2831853f;

ec::SmoothPolygonBoundingRange effect_wind_circle(float radius)
{
    ec::SmoothPolygonBoundingRange r;
    r.elements.push_back({0.0f, radius});
    return r;
}

WindEffect *add_wind(Harness &h, ec::BoundingRange *bounds, WindEffect::WindType type, float density = 0.1f,
                     const ec::Vec3 &at = ec::Vec3(), const ec::Vec3 &prevailing = ec::Vec3(1, 0, 0))
{
    return h.add<WindEffect>(at, nullptr, 0.1f, 0.8f, 1.0f, density, bounds, type, prevailing);
}

// particles_per_LOD = trunc(2 * density * 576 pi) / 25: 14 at density 0.1, 144 at 1.0; at level 10 the kinds
// keep 1, 3 and 8 times ten of those. The first idle makes one more than the bound (n + 1 attempts, none
// rejected in an outline far wider than the spawner's reach), the next makes none.
TEST(EyeCandyWind, ThePopulationFollowsDensityKindAndLevel)
{
    const struct {
        WindEffect::WindType type;
        float density;
        int per_lod;
        int at_ten;
    } cases[] = {{WindEffect::LEAVES, 0.1f, 14, 140},
                 {WindEffect::FLOWER_PETALS, 0.1f, 14, 420},
                 {WindEffect::SMALL_FLAKES, 0.1f, 14, 1120},
                 {WindEffect::LEAVES, 1.0f, 144, 1440}};
    for (const auto &c : cases) {
        Harness h;
        h.engine.framerate = 1e9f;
        auto bounds = effect_wind_circle(100.0f);
        auto *wind = add_wind(h, &bounds, c.type, c.density);
        EXPECT_EQ(wind->get_type(), ec::EFFECT_WIND);
        EXPECT_EQ(wind->particles_per_LOD, c.per_lod);
        EXPECT_EQ(wind->max_particles, c.at_ten);
        EXPECT_EQ(h.count(wind), 0u);   // nothing before the first idle
        h.step();
        EXPECT_EQ(h.count(wind), size_t(c.at_ten) + 1);
        h.step();
        EXPECT_EQ(h.count(wind), size_t(c.at_ten) + 1);
        // A lower level takes effect at once without the kind's factor, which the next idle restores.
        wind->request_LOD(5.0f);
        EXPECT_EQ(wind->LOD, 5);
        EXPECT_EQ(wind->max_particles, 5 * c.per_lod);
        wind->idle(20000);
        EXPECT_EQ(wind->max_particles, c.at_ten / 2);
    }
}

// Draws of 0 turn the gust straight along z; a height part above 0.15 halves in 0.3 s, one below stays; a gust
// longer than 3.5 * max_adjust (0.5 * |(1, 0, 0)| + 0.2 = 0.7) is cut to that length.
TEST(EyeCandyWind, TheGustIsClampedAndItsHeightDecays)
{
    Harness h;
    auto bounds = effect_wind_circle(10.0f);
    auto *wind = add_wind(h, &bounds, WindEffect::LEAVES);
    EXPECT_FLOAT_EQ(wind->max_adjust, 0.7f);
    EXPECT_EQ(wind->overall_wind, ec::Vec3(1, 0, 0));
    h.random.always(0);
    const float push = 1.6e-4f * std::sqrt(300000.0f);
    wind->wind_adjust = ec::Vec3(0, 0.3f, 0);
    wind->idle(300000);
    EXPECT_NEAR(wind->wind_adjust.y, 0.15f, 1e-5f);
    EXPECT_NEAR(wind->wind_adjust.z, push, 1e-5f);
    EXPECT_EQ(wind->overall_wind, ec::Vec3(1, 0, 0) + wind->wind_adjust);
    wind->wind_adjust = ec::Vec3(0, 0.1f, 0);
    wind->idle(300000);
    EXPECT_FLOAT_EQ(wind->wind_adjust.y, 0.1f);
    wind->wind_adjust = ec::Vec3(10, 0, 0);
    wind->idle(300000);
    EXPECT_NEAR(wind->wind_adjust.magnitude(), 2.45f, 1e-4f);
}

// The same particle at the same time meets the same wind, and asking draws nothing from the engine's
// generator; the horizontal part falls with the height above the centre as 1 / (height + 1), the vertical
// part stays within 2 * max_adjust of the overall wind.
TEST(EyeCandyWind, TheLocalWindIsTheParticlesOwnAndLeavesTheGeneratorAlone)
{
    Harness h;
    auto bounds = effect_wind_circle(10.0f);
    auto *wind = add_wind(h, &bounds, WindEffect::LEAVES);
    ec::WindParticle p(wind, wind->mover.get(), ec::Vec3(1.3f, 0.0f, -2.1f), ec::Vec3(), 0.1f, 0.8f, 1.0f, 0.05f, 4.0f,
                       WindEffect::LEAVES);
    h.random.seed(9);
    const size_t draws = qd_ec_test::ScriptedRandom::draws();
    const ec::Vec3 first = p.get_wind_vec();
    const ec::Vec3 second = p.get_wind_vec();
    EXPECT_EQ(first, second);
    EXPECT_EQ(qd_ec_test::ScriptedRandom::draws(), draws);
    const int after_one = ec::rand15();
    h.random.seed(9);
    p.get_wind_vec();
    EXPECT_EQ(ec::rand15(), after_one) << "the generator's sequence goes on as if the wind had not been asked";

    const ec::Vec3 ground = first - wind->overall_wind;
    EXPECT_LE(std::fabs(ground.y), 2.0f * 0.7f + 1e-6f);
    p.pos.y = 2.0f;   // E = 3
    const ec::Vec3 high = p.get_wind_vec() - wind->overall_wind;
    EXPECT_NEAR(high.x, ground.x / 3.0f, 1e-5f);
    EXPECT_NEAR(high.z, ground.z / 3.0f, 1e-5f);
    EXPECT_NEAR(high.y, ground.y, 1e-5f);
    // Time moves the field: a hundredth of a second later it has changed.
    h.clock.advance(10000 * 37);
    EXPECT_NE(p.get_wind_vec(), high + wind->overall_wind);
}

// Below the floor a particle is put on it and its velocity divided by (depth + 1) * 8; when rand() % 3 is 0 its
// vertical velocity is also turned up by -1.5.
TEST(EyeCandyWind, AParticleBelowItsFloorIsLiftedAndSometimesBounces)
{
    for (int draw : {1, 0}) {
        Harness h;
        auto bounds = effect_wind_circle(10.0f);
        auto *wind = add_wind(h, &bounds, WindEffect::FLOWER_PETALS);
        h.random.always(draw);
        ec::WindParticle p(wind, wind->mover.get(), ec::Vec3(0, -1.0f, 0), ec::Vec3(0, -2.0f, 0), 0.1f, 0.8f, 1.0f,
                           0.5f, 4.0f, WindEffect::FLOWER_PETALS);
        const ec::Vec3 w = p.get_wind_vec();
        const float c = std::exp2(-20000.0f / 200000.0f);
        ec::Vec3 expected = (ec::Vec3(0, -2.0f, 0) * c + w * (1.0f - c)) / (2.5f * 8.0f);
        if (draw == 0)
            expected.y *= -1.5f;
        EXPECT_TRUE(p.idle(20000));
        EXPECT_EQ(p.pos.y, 0.5f);
        EXPECT_NEAR(p.velocity.x, expected.x, 1e-5f) << "draw " << draw;
        EXPECT_NEAR(p.velocity.y, expected.y, 1e-5f) << "draw " << draw;
        EXPECT_NEAR(p.velocity.z, expected.z, 1e-5f) << "draw " << draw;
        // Above the floor it sinks 0.4 a second, but not below the floor.
        p.pos.y = 0.6f;
        p.idle(100000);
        EXPECT_NEAR(p.pos.y, 0.56f, 1e-5f);
        p.idle(1000000);
        EXPECT_EQ(p.pos.y, 0.5f);
    }
}

// Leaving the area without a neighbour or being older than 50 s switches a particle to leaving; leaving, it
// rises 1.25e-6 per microsecond and ends above twice its highest height.
TEST(EyeCandyWind, ParticlesSwitchToLeavingAndRiseAway)
{
    Harness h;
    auto bounds = effect_wind_circle(5.0f);
    auto *wind = add_wind(h, &bounds, WindEffect::LEAVES);
    const auto make = [&](const ec::Vec3 &at) {
        return ec::WindParticle(wind, wind->mover.get(), at, ec::Vec3(), 0.1f, 0.8f, 1.0f, 0.0f, 1.0f,
                                WindEffect::LEAVES);
    };
    ec::WindParticle inside = make(ec::Vec3(1, 0.5f, 1));
    EXPECT_TRUE(inside.idle(20000));
    EXPECT_EQ(inside.state, 0);

    ec::WindParticle outside = make(ec::Vec3(0, 0.5f, 6));
    const float before = outside.pos.y;
    EXPECT_TRUE(outside.idle(20000));
    EXPECT_EQ(outside.state, 1);
    EXPECT_NEAR(outside.pos.y, before - 0.4f * 0.02f, 1e-6f);   // the switching idle does not rise yet
    EXPECT_TRUE(outside.idle(1000000));
    EXPECT_NEAR(outside.pos.y, before - 0.008f - 0.4f + 1.25f, 1e-4f);
    EXPECT_FALSE(outside.idle(1000000));   // 1.35 + 0.85 > 2

    ec::WindParticle old = make(ec::Vec3(1, 0.5f, 1));
    ec::WindParticle fifty = make(ec::Vec3(1, 0.5f, 1));
    h.clock.advance(50000000);
    EXPECT_TRUE(fifty.idle(20000));
    EXPECT_EQ(fifty.state, 0) << "50 s old is not more than 50 s";
    h.clock.advance(1);
    const float old_before = old.pos.y;
    EXPECT_TRUE(old.idle(20000));
    EXPECT_EQ(old.state, 1);
    EXPECT_NEAR(old.pos.y, old_before - 0.008f + 0.025f, 1e-5f);   // switched and risen in the same idle

    wind->recall = true;
    EXPECT_FALSE(inside.idle(20000));
}

// Inside an area far wider than the view, the horizontal squared distance from the view centre (not the
// effect's) decides: more than 1152 and the particle leaves; its height counts for nothing.
TEST(EyeCandyWind, AParticleFartherThanTheLeaveDistanceFromTheViewLeaves)
{
    Harness h;
    auto bounds = effect_wind_circle(200.0f);
    auto *wind = add_wind(h, &bounds, WindEffect::LEAVES);
    h.engine.center = ec::Vec3(10, 0, -5);
    struct row {
        ec::Vec3 offset;   // from the view centre
        int state;
    };
    const row rows[] = {{ec::Vec3(24, 0.5f, 24), 0}, {ec::Vec3(-24, 30.0f, 24), 0}, {ec::Vec3(24, 0.5f, 24.1f), 1},
                        {ec::Vec3(0, 0.5f, -34), 1}, {ec::Vec3(20, 0.5f, 0), 0}};
    for (const row &r : rows) {
        ec::WindParticle p(wind, wind->mover.get(), h.engine.center + r.offset, ec::Vec3(), 0.1f, 0.8f, 1.0f, 0.0f,
                           40.0f, WindEffect::LEAVES);
        EXPECT_TRUE(p.idle(1));
        EXPECT_EQ(p.state, r.state) << r.offset.x << ", " << r.offset.z;
    }
}

// Two circles of radius 8 about (10, 0, 0) and (0, 0, 10): 14.1 apart, so each takes the other, at the angle
// between their centres seen from the origin, pi / 2, less 0.01. The widening test (R + R') / cos(delta) <= d
// never holds for outlines that reach each other, so each range is that single angle, and the walk puts a gap
// before it. A particle leaving either area in a direction no range holds goes to the first record: the gap.
TEST(EyeCandyWind, ThePassOffBetweenTwoAdjacentAreasFollowsItsRule)
{
    Harness h;
    h.engine.framerate = 1e9f;
    h.engine.center = ec::Vec3(10, 0, 0);
    auto bounds1 = effect_wind_circle(8.0f);
    auto bounds2 = effect_wind_circle(8.0f);
    auto *west = add_wind(h, &bounds1, WindEffect::LEAVES, 0.1f, ec::Vec3(10, 0, 0));
    auto *north = add_wind(h, &bounds2, WindEffect::LEAVES, 0.1f, ec::Vec3(0, 0, 10));
    auto small = effect_wind_circle(2.0f);
    auto *away = add_wind(h, &small, WindEffect::LEAVES, 0.1f, ec::Vec3(0, 0, -10));
    west->set_pass_off(std::vector<ec::Effect *>{north, away, nullptr});
    const float a = two_pi / 4.0f - 0.01f;
    ASSERT_EQ(west->pass_off.size(), 2u);
    EXPECT_EQ(west->pass_off[0].target, nullptr);
    EXPECT_NEAR(west->pass_off[0].start_angle, a, 1e-5f);
    EXPECT_NEAR(west->pass_off[0].end_angle, a, 1e-5f);
    EXPECT_EQ(west->pass_off[1].target, north);
    EXPECT_NEAR(west->pass_off[1].start_angle, a, 1e-5f);
    EXPECT_NEAR(west->pass_off[1].end_angle, a, 1e-5f);
    // The filling that follows sets the highest height 1 above the centre.
    ASSERT_GT(h.count(west), 0u);
    for (const auto *p : h.particles_of<ec::WindParticle>(west))
        EXPECT_FLOAT_EQ(p->max_height, 1.0f);

    ec::WindParticle leaving(west, west->mover.get(), ec::Vec3(10, 0.5f, 19), ec::Vec3(), 0.1f, 0.8f, 1.0f, 0.0f, 4.0f,
                             WindEffect::LEAVES);
    EXPECT_TRUE(leaving.idle(20000));
    EXPECT_EQ(leaving.state, 1);
    EXPECT_EQ(leaving.effect, west);
}

// A record that holds the particle's direction hands it over: it leaves this effect's set for the
// neighbour's, with the neighbour's mover, and lives on after its first effect has gone.
TEST(EyeCandyWind, AParticleLeavingTowardsANeighbourIsHandedOver)
{
    Harness h;
    h.engine.framerate = 1e9f;
    h.engine.center = ec::Vec3(10, 0, 5);
    auto bounds1 = effect_wind_circle(8.0f);
    auto bounds2 = effect_wind_circle(8.0f);
    auto *first = add_wind(h, &bounds1, WindEffect::LEAVES, 0.0f, ec::Vec3(10, 0, 0));
    auto *second = add_wind(h, &bounds2, WindEffect::LEAVES, 0.0f, ec::Vec3(10, 0, 12));
    first->pass_off = {{nullptr, 0.5f, 6.0f}, {second, -0.5f, 0.5f}};   // atan2(x, z) = 0 for due north
    auto particle = std::make_unique<ec::WindParticle>(first, first->mover.get(), ec::Vec3(10, 0.5f, 9), ec::Vec3(),
                                                       0.1f, 0.8f, 1.0f, 0.0f, 4.0f, WindEffect::LEAVES);
    ec::WindParticle *p = particle.get();
    ASSERT_TRUE(h.engine.push_back_particle(std::move(particle)));
    h.step();
    EXPECT_EQ(p->effect, second);
    EXPECT_EQ(p->mover, second->mover.get());
    EXPECT_EQ(p->state, 0);
    EXPECT_FALSE(first->particles.contains(p));
    EXPECT_TRUE(second->particles.contains(p));
    first->recall = true;
    h.steps(2);
    EXPECT_TRUE(h.dead(first));
    h.steps(5);   // moved by the neighbour's mover: the first effect's is gone
    EXPECT_TRUE(second->particles.contains(p));
    EXPECT_TRUE(std::isfinite(p->pos.x) && std::isfinite(p->pos.y) && std::isfinite(p->pos.z));
}

// Each kind's particles: leaves 0.08 of the scale, opaque; petals 0.035 to 0.06, alpha 0.9; flakes 0.006 to
// 0.01, alpha 0.7; the ends of the ranges at the lowest and the highest draw.
TEST(EyeCandyWind, EachKindsParticlesTakeTheirSizeAndAlpha)
{
    const struct {
        WindEffect::WindType type;
        float smallest, largest, alpha;
    } rows[] = {{WindEffect::LEAVES, 0.08f, 0.08f, 1.0f},
                {WindEffect::FLOWER_PETALS, 0.035f, 0.06f, 0.9f},
                {WindEffect::SMALL_FLAKES, 0.006f, 0.01f, 0.7f}};
    for (const auto &r : rows) {
        Harness h;
        auto bounds = effect_wind_circle(10.0f);
        auto *wind = add_wind(h, &bounds, r.type);
        for (const auto &[draw, size] : {std::pair{0, r.smallest}, std::pair{32767, r.largest}}) {
            h.random.always(draw);
            ec::WindParticle p(wind, wind->mover.get(), ec::Vec3(), ec::Vec3(), 0.1f, 0.8f, 2.0f, 0.0f, 4.0f, r.type);
            EXPECT_NEAR(p.size, 2.0f * size, 1e-6f) << int(r.type) << " at draw " << draw;
            EXPECT_FLOAT_EQ(p.alpha, r.alpha) << int(r.type);
        }
    }
}

// Above its highest height a particle's vertical velocity loses 5e-7 a microsecond.
TEST(EyeCandyWind, AboveItsHighestHeightAParticleIsPulledDown)
{
    Harness h;
    auto bounds = effect_wind_circle(10.0f);
    auto *wind = add_wind(h, &bounds, WindEffect::LEAVES);
    const auto make = [&](float max_height) {
        return ec::WindParticle(wind, wind->mover.get(), ec::Vec3(1, 2.0f, 1), ec::Vec3(0, 0.3f, 0), 0.1f, 0.8f, 1.0f,
                                0.0f, max_height, WindEffect::LEAVES);
    };
    const float c = std::exp2(-20000.0f / 100000.0f);   // the leaves' time constant
    for (const auto &[max_height, pull] : {std::pair{1.0f, 20000 * 5e-7f}, std::pair{40.0f, 0.0f}}) {
        ec::WindParticle p = make(max_height);
        const float blended = c * 0.3f + (1.0f - c) * p.get_wind_vec().y;
        EXPECT_TRUE(p.idle(20000));
        EXPECT_NEAR(p.velocity.y, blended - pull, 1e-6f) << "highest height " << max_height;
    }
}

TEST(EyeCandyWind, ARecallEndsTheEffectWithItsLastParticle)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto bounds = effect_wind_circle(30.0f);
    auto *wind = add_wind(h, &bounds, WindEffect::SMALL_FLAKES);
    h.steps(3);
    ASSERT_GT(h.count(wind), 0u);
    for (const auto *p : h.particles_of<ec::WindParticle>(wind)) {
        EXPECT_GE(p->size, 0.006f);
        EXPECT_LE(p->size, 0.01f);
        EXPECT_EQ(p->alpha, 0.7f);
    }
    wind->recall = true;
    h.step();
    EXPECT_EQ(h.count(wind), 0u);
    h.step();
    EXPECT_TRUE(h.dead(wind));
}

} // namespace
