// Kepler orbits and the orbital mover: the circle of eccentricity 0, the signs of the true anomaly, and a
// mover that places particles by their age alone.
#include "eye_candy/orbits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using qd_ec_test::ProbeEffect;
using qd_ec_test::ProbeParticle;

TEST(EyeCandyKepler, TheFormulasOfTheOrbit)
{
    const ec::KeplerOrbit orbit;
    EXPECT_FLOAT_EQ(orbit.getMeanAnomaly(2.5f, 10.0f), ec::PI / 2);
    // M + e sin M + e^2 / 2 sin 2M at M = pi / 2: the last term vanishes.
    EXPECT_NEAR(orbit.computeEccentricAnomaly(2.5f, 0.5f, 10.0f), ec::PI / 2 + 0.5f, 1e-5f);
    // a (1 - e^2) / (1 + e cos v)
    EXPECT_FLOAT_EQ(orbit.computeDistance(0.0f, 30.0f, 0.5f), 30.0f * 0.75f / 1.5f);
    // E in the first half-turn: positive; in the second: negative.
    const float e = 0.5f;
    const float early = orbit.computeTrueAnomaly(1.0f, e, 10.0f);
    const float big_e = orbit.computeEccentricAnomaly(1.0f, e, 10.0f);
    EXPECT_NEAR(early, std::acos((e + std::cos(big_e)) / (1 + e * std::cos(big_e))), 1e-5f);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(orbit.computeTrueAnomaly(6.0f, e, 10.0f), 0.0f);
    // The eccentric anomaly of a far time is not too large for the half-turn count.
    EXPECT_TRUE(std::isfinite(orbit.computeTrueAnomaly(1e30f, e, 10.0f)));
}

// Eccentricity 0, period 10 and semi-major axis 30: the orbit time runs at 10 a second, so once round a
// second, at 30 / 30 = 1 unit from the centre.
TEST(EyeCandyKepler, AParticleCirclesOncePerSecond)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    const ec::Vec3 center(1, 0, 2);
    e->mover = std::make_unique<ec::OrbitalMover>(e, center);
    auto &orbital = static_cast<ec::OrbitalMover &>(*e->mover);
    ProbeParticle *p = e->spawn(ec::Vec3(0, 7, 0));
    orbital.setParticleData(p, {0.0f, 10.0f, 0.0f, 30.0f});
    const struct {
        uint64_t at_usec;
        float x, z;
    } cases[] = {{0, 2, 2}, {250000, 1, 3}, {500000, 0, 2}, {750000, 1, 1}, {1000000, 2, 2}};
    const uint64_t born = h.clock.now();
    for (const auto &c : cases) {
        h.clock.set(born + c.at_usec);
        orbital.move(*p, 20000);
        EXPECT_NEAR(p->pos.x, c.x, 1e-4f) << c.at_usec;
        EXPECT_NEAR(p->pos.z, c.z, 1e-4f) << c.at_usec;
        EXPECT_EQ(p->pos.y, 7.0f);   // the height is left alone
    }
    // Twice at the same moment: the same place, whatever the step.
    h.clock.set(born + 123456);
    orbital.move(*p, 10);
    const ec::Vec3 once = p->pos;
    orbital.move(*p, 400000);
    EXPECT_EQ(p->pos, once);
}

TEST(EyeCandyKepler, ParticlesWithoutAnOrbitStayAndLeaveNoEntry)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    e->mover = std::make_unique<ec::OrbitalMover>(e, ec::Vec3());
    auto &orbital = static_cast<ec::OrbitalMover &>(*e->mover);
    ProbeParticle *plain = e->spawn(ec::Vec3(5, 5, 5), ec::Vec3(1, 1, 1));
    EXPECT_TRUE(orbital.particle_data.empty());   // attaching gives no orbit
    h.clock.advance(300000);
    orbital.move(*plain, 300000);
    EXPECT_EQ(plain->pos, ec::Vec3(5, 5, 5));
    // A particle's entry leaves with it.
    ProbeParticle *orbiting = e->spawn(ec::Vec3());
    orbital.setParticleData(orbiting, {0.5f, 10.0f, 0.2f, 30.0f});
    ASSERT_EQ(orbital.particle_data.size(), 1u);
    orbiting->end_now = true;
    h.random.always(32767);
    h.step();
    EXPECT_TRUE(orbital.particle_data.empty());
}

} // namespace
