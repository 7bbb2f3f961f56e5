// The movers' rules, each driven step by step on a particle: the straight line, the force fields of the
// gradient movers with their speed limit, the bounding pull, and the gravity mover's step cap and energy.
#include "eye_candy/movers.h"

#include <gtest/gtest.h>

#include "eye_candy/obstructions.h"
#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using qd_ec_test::ProbeEffect;
using qd_ec_test::ProbeParticle;

class EyeCandyMovers : public testing::Test {
protected:
    // A particle of the probe effect moved by `mover`, which lives as long as the engine's particles.
    ProbeParticle &particle(std::unique_ptr<ec::ParticleMover> mover, const ec::Vec3 &pos = {},
                            const ec::Vec3 &velocity = {})
    {
        auto p = std::make_unique<ProbeParticle>(e, mover.get(), pos, velocity);
        ProbeParticle *kept = p.get();
        movers_.push_back(std::move(mover));
        EXPECT_TRUE(h.engine.push_back_particle(std::move(p)));
        return *kept;
    }
    void run(ProbeParticle &p, int steps, uint64_t usec)
    {
        for (int i = 0; i < steps; ++i)
            p.mover->move(p, usec);
    }

    std::vector<std::unique_ptr<ec::ParticleMover>> movers_;   // before the harness: outlives the particles
    Harness h;
    ProbeEffect *e = h.add<ProbeEffect>(ec::Vec3());
};

TEST_F(EyeCandyMovers, APlainMoverKeepsTheVelocity)
{
    ProbeParticle &p = particle(std::make_unique<ec::ParticleMover>(e), {1, 1, 1}, {2, 0, -4});
    run(p, 4, 250000);
    EXPECT_EQ(p.pos, ec::Vec3(3, 1, -3));
    EXPECT_EQ(p.velocity, ec::Vec3(2, 0, -4));
    EXPECT_EQ(p.energy, 0.0f);
}

// From rest at 0.2 units/s^2: after one second 0.2 units/s (the rule's small epsilon adds a little at the
// slowest speeds) and about 0.1 units up.
TEST_F(EyeCandyMovers, SmokeRisesAtAFifthOfAUnitPerSecondSquared)
{
    ProbeParticle &p = particle(std::make_unique<ec::SmokeMover>(e, 1.0f));
    run(p, 50, 20000);
    EXPECT_NEAR(p.velocity.y, 0.2f, 0.01f);
    EXPECT_NEAR(p.pos.y, 0.1f, 0.01f);
    EXPECT_EQ(p.velocity.x, 0.0f);
    ProbeParticle &strong = particle(std::make_unique<ec::SmokeMover>(e, 2.5f));
    run(strong, 50, 20000);
    EXPECT_NEAR(strong.velocity.y, 0.5f, 0.02f);
}

TEST_F(EyeCandyMovers, FallingStopsGettingFasterAtAHundredUnitsASecond)
{
    ProbeParticle &p = particle(std::make_unique<ec::SimpleGravityMover>(e));
    run(p, 10, 100000);
    EXPECT_NEAR(p.velocity.y, -1.6f, 0.01f);   // 1.6 units/s^2 for a second
    run(p, 1000, 100000);
    EXPECT_NEAR(p.velocity.magnitude(), 100.0f, 0.01f);
    EXPECT_LT(p.velocity.y, 0.0f);
}

TEST_F(EyeCandyMovers, AGradientMoverWithoutObstructionsGoesStraight)
{
    ProbeParticle &p = particle(std::make_unique<ec::GradientMover>(e), {0, 0, 0}, {3, 0, 4});
    run(p, 10, 100000);
    EXPECT_NEAR(p.pos.x, 3.0f, 1e-3f);
    EXPECT_NEAR(p.pos.z, 4.0f, 1e-3f);
    EXPECT_NEAR(p.velocity.magnitude(), 5.0f, 1e-4f);
    // A particle at rest stays where it is.
    ProbeParticle &rest = particle(std::make_unique<ec::GradientMover>(e), {1, 2, 3});
    run(rest, 3, 100000);
    EXPECT_EQ(rest.pos, ec::Vec3(1, 2, 3));
}

TEST_F(EyeCandyMovers, ObstructionsTurnAParticleWithoutSpeedingItUp)
{
    ec::Vec3 center(0, 0, 0);
    ec::CappedSimpleCylinderObstruction post(&center, 1.0f, 5.0f, -1.0f, 1.0f);
    ec::Obstructions list = {&post};
    e->obstructions = &list;
    h.engine.time_diff = 20000;
    ProbeParticle &p = particle(std::make_unique<ec::GradientMover>(e), {-0.5f, 0, 0.1f}, {1, 0, 0});
    run(p, 1, 20000);
    EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-3f);
    EXPECT_GT(p.velocity.z, 0.0f);   // pushed away from the axis, towards +z where it was
    e->obstructions = &ec::null_obstructions;
}

TEST_F(EyeCandyMovers, SpiralFieldSwirlsAndPinches)
{
    ec::Vec3 center(1, 0, 1);
    ec::SpiralMover spiral(e, &center, 2.0f, 0.5f);
    ProbeParticle &p = particle(std::make_unique<ec::ParticleMover>(e), {2, 7, 3});
    // d = (1, 2): (2 * 2 - 0.5 * 1, 0, 2 * 1 - 0.5 * 2)
    EXPECT_EQ(spiral.get_force_gradient(p), ec::Vec3(3.5f, 0.0f, 1.0f));
}

TEST_F(EyeCandyMovers, TheBoundingPullActsOnlyOutsideTheRange)
{
    ec::SmoothPolygonBoundingRange circle;
    circle.elements.push_back({0.0f, 2.0f});
    ec::BoundingMover bounding(e, ec::Vec3(0, 5, 0), &circle, 1.0f);
    ProbeParticle &inside = particle(std::make_unique<ec::ParticleMover>(e), {1, 0, 1});
    EXPECT_EQ(bounding.get_force_gradient(inside), ec::Vec3());
    // h = 4, r = 2: (centre - pos) * (4 - 2) / 4, the height included.
    ProbeParticle &outside = particle(std::make_unique<ec::ParticleMover>(e), {4, 0, 0});
    EXPECT_EQ(bounding.get_force_gradient(outside), ec::Vec3(-2.0f, 2.5f, 0.0f));
}

TEST_F(EyeCandyMovers, NonpreservingShiftCountsTheOldVectorTwice)
{
    ec::ParticleMover m(e);
    EXPECT_EQ(m.nonpreserving_vec_shift({1, 2, 3}, {3, 2, 1}, 0.5f), ec::Vec3(1.5f, 1.0f, 0.5f));
    EXPECT_EQ(m.nonpreserving_vec_shift({1, 2, 3}, {3, 2, 1}, 1.0f), ec::Vec3(2.0f, 0.0f, -2.0f));
}

// However long the engine's step, a gravity mover integrates at most max_usec_per_particle_move (0.1 s).
TEST_F(EyeCandyMovers, GravityStepsAreCapped)
{
    ec::Vec3 center(0, 0, 0);
    ProbeParticle &p = particle(std::make_unique<ec::GravityMover>(e, &center), {10, 0, 0}, {0, 0, 1});
    p.mover->move(p, 1000000);
    EXPECT_NEAR(p.pos.z, 0.1f, 1e-6f);
    EXPECT_NEAR(p.pos.x, 10.0f, 1e-6f);
    h.engine.max_usec_per_particle_move = 500000;
    ProbeParticle &q = particle(std::make_unique<ec::GravityMover>(e, &center), {10, 0, 0}, {0, 0, 1});
    q.mover->move(q, 1000000);
    EXPECT_NEAR(q.pos.z, 0.5f, 1e-6f);
}

TEST_F(EyeCandyMovers, GravityEnergyIsKineticPlusPosition)
{
    ec::Vec3 center(0, 3, 4);
    auto mover = std::make_unique<ec::GravityMover>(e, &center, 1e10f);
    EXPECT_FLOAT_EQ(mover->max_gravity, 10.0f);
    ProbeParticle &p = particle(std::move(mover), {0, 0, 0}, {2, 0, 0});
    auto &gravity = static_cast<ec::GravityMover &>(*p.mover);
    EXPECT_FLOAT_EQ(p.energy, 0.5f * 4.0f + ec::GravityMover::G * 1e10f * 5.0f);
    EXPECT_FLOAT_EQ(gravity.gravity_dist(p, center), 5.0f);
    // The default mass and its ceiling.
    ec::GravityMover standard(e, &center);
    EXPECT_FLOAT_EQ(standard.mass, 2e10f);
    EXPECT_FLOAT_EQ(standard.max_gravity, 20.0f);
}

// With no energy to spare (kinetic exactly 0) the rule gives the particle the velocity (0, 0, 1).
TEST_F(EyeCandyMovers, AGravityParticleAtTheEnergyLimitGetsAUnitVelocity)
{
    ec::Vec3 center(0, 0, 0);
    ProbeParticle &p = particle(std::make_unique<ec::GravityMover>(e, &center), {4, 0, 0}, {0, 0, 0});
    p.energy = ec::GravityMover::G * 2e10f * 4.0f;
    p.mover->move(p, 10000);
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.z, 1.0f, 1e-4f);
}

TEST_F(EyeCandyMovers, GravityKeepsAnOrbitsEnergy)
{
    ec::Vec3 center(0, 0, 0);
    // A circular orbit of radius 1: v^2 = G m / r^2 * r = 1.3346.
    const float speed = std::sqrt(ec::GravityMover::G * 2e10f);
    ProbeParticle &p = particle(std::make_unique<ec::GravityMover>(e, &center), {1, 0, 0}, {0, 0, speed});
    const float energy = p.energy;
    run(p, 200, 10000);
    EXPECT_NEAR(p.energy, energy, energy * 1e-3f);
}

} // namespace
