// The impact: the spray thrown back from the hit's direction (or centred without one), the base size and the
// speed it divides, poison's droplets and sparks, blood's sizes and fixed speed, the fade, and the kinds
// outside the table.
#include "eye_candy/effect_impact.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using Impact = ec::ImpactEffect;

constexpr float base_size_unit = 4.746835443037974f;   // 15 / 3.16

// The base size b of a particle, from its size and its kind's size argument f g.
float base_of(const ec::ImpactParticle &p, float size_argument)
{
    return p.size / size_argument;
}

// A shield spray of strength 4: f = 5.2, s = 0.88; the hit's direction is scaled to 2 s, and each velocity is
// a random direction of radius 0.3 less it, divided by the particle's base size.
TEST(EyeCandyImpact, TheSprayFliesBackFromTheHit)
{
    Harness h;
    const ec::Vec3 at(1.0f, 1.0f, 1.0f);
    auto *hit = h.add<Impact>(at, ec::Vec3(0.0f, 0.0f, 10.0f), Impact::SHIELD, uint16_t(10), 4.0f);
    EXPECT_NEAR((hit->angle - ec::Vec3(0.0f, 0.0f, 1.76f)).magnitude(), 0.0f, 1e-5f);
    ASSERT_EQ(h.count(hit), 500u);
    for (auto *p : h.particles_of<ec::ImpactParticle>(hit)) {
        const float b = base_of(*p, 5.2f * 0.3f);
        EXPECT_GE(b, 0.3f * base_size_unit / std::sqrt(10.0f) - 1e-4f);
        EXPECT_LE(b, 1.3f * base_size_unit / std::sqrt(10.0f) + 1e-4f);
        const ec::Vec3 v = p->velocity * b;
        EXPECT_NEAR((v + hit->angle).magnitude(), 0.3f, 1e-4f);
        EXPECT_LT(v.z, 0.0f);
        EXPECT_EQ(p->pos, at);
        EXPECT_EQ(p->color[0], 0.9f);
        EXPECT_EQ(p->get_burn(), 1.0f);
    }
    // Without a direction the spray is centred on the hit point.
    Harness z;
    auto *centred = z.add<Impact>(at, ec::Vec3(), Impact::MAGIC_PROTECTION, uint16_t(10), 1.0f);
    EXPECT_EQ(centred->angle, ec::Vec3());
    for (auto *p : z.particles_of<ec::ImpactParticle>(centred))
        EXPECT_NEAR((p->velocity * base_of(*p, 1.3f * 0.3f)).magnitude(), 0.3f, 1e-4f);
}

// About 40 % droplets (no burn, alpha 0.5, twice the size argument) and 60 % sparks.
TEST(EyeCandyImpact, PoisonSpraysDropletsAndSparks)
{
    Harness h;
    h.random.seed(8);
    auto *hit = h.add<Impact>(ec::Vec3(), ec::Vec3(1.0f, 0.0f, 0.0f), Impact::POISON, uint16_t(10), 1.0f);
    size_t droplets = 0;
    for (auto *p : h.particles_of<ec::ImpactParticle>(hit)) {
        const bool droplet = p->state == 1;
        droplets += droplet;
        EXPECT_EQ(p->get_burn(), droplet ? 0.0f : 1.0f);
        EXPECT_EQ(p->alpha, droplet ? 0.5f : 1.0f);
        EXPECT_EQ(p->texture, droplet ? ec::TEXTURE_1 : ec::TEXTURE_7);
        EXPECT_GE(p->color[1], droplet ? 0.5f : 0.2f);
        EXPECT_EQ(p->color[2], 0.2f);
        const float b = p->size / (1.3f * (droplet ? 0.6f : 0.3f));
        EXPECT_NEAR((p->velocity * b + hit->angle).magnitude(), 0.7f, 1e-4f);
    }
    EXPECT_NEAR(double(droplets) / 500.0, 0.4, 0.06);
    EXPECT_EQ(h.engine.light_estimate, 0.0f) << "poison gives no light";
}

// Blood: speed exactly 0.8 * 0.44 sqrt(strength) / b, size at most 0.85^4 of f b, falling.
TEST(EyeCandyImpact, BloodFliesAtOneSpeedAndFalls)
{
    Harness h;
    h.random.seed(12);
    const float strength = 2.25f;
    auto *blood = h.add<Impact>(ec::Vec3(), ec::Vec3(0.0f, 1.0f, 0.0f), Impact::BLOOD, uint16_t(10), strength);
    ASSERT_EQ(h.count(blood), 200u);
    ASSERT_NE(dynamic_cast<ec::SimpleGravityMover *>(blood->mover.get()), nullptr);
    const float speed = 0.8f * 0.44f * 1.5f;
    for (auto *p : h.particles_of<ec::ImpactParticle>(blood)) {
        const float b = speed / p->velocity.magnitude();
        EXPECT_GE(b, 0.3f * base_size_unit / std::sqrt(10.0f) - 1e-4f);
        EXPECT_LE(b, 1.3f * base_size_unit / std::sqrt(10.0f) + 1e-4f);
        EXPECT_LE(p->size / (b * 1.3f * strength), std::pow(0.85f, 4.0f) + 1e-4f);
        EXPECT_EQ(p->state, 1);
        EXPECT_GE(p->color[0], 0.3f);
    }
    const float y = h.particles_of<ec::ImpactParticle>(blood)[0]->velocity.y;
    h.engine.framerate = 1e9f;
    h.step();
    EXPECT_LT(h.particles_of<ec::ImpactParticle>(blood)[0]->velocity.y, y);
}

// alpha = alpha - 1 + u^(rate s): a particle below 0.02 after its tick is removed in that tick.
TEST(EyeCandyImpact, ParticlesFadeAtTheirKindsRate)
{
    Harness h;
    auto *hit = h.add<Impact>(ec::Vec3(), ec::Vec3(), Impact::MAGIC_IMMUNITY, uint16_t(10), 1.0f);
    h.random.always(16384);
    const float u = 16384 * 3.0518509e-5f;
    const struct {
        Impact::ImpactType type;
        float rate;
    } cases[] = {{Impact::SHIELD, 4.0f}, {Impact::MAGIC_IMMUNITY, 2.0f}, {Impact::POISON, 1.4f}, {Impact::BLOOD, 0.8f}};
    for (const auto &c : cases) {
        ec::ImpactParticle p(hit, hit->mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 1.0f, 1, 1, 1, ec::TEXTURE_3, 10,
                             c.type);
        ASSERT_TRUE(p.idle(100000));
        EXPECT_NEAR(p.alpha, std::pow(u, c.rate * 0.1f), 1e-5f) << "type " << c.type;
    }
    ec::ImpactParticle faint(hit, hit->mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 0.03f, 1, 1, 1, ec::TEXTURE_3, 10,
                             Impact::SHIELD);
    EXPECT_FALSE(faint.idle(100000));
    // A kind outside the table makes nothing and is gone at its first idle.
    Harness k;
    auto *none = k.add<Impact>(ec::Vec3(), ec::Vec3(), Impact::ImpactType(5), uint16_t(10), 1.0f);
    EXPECT_EQ(k.count(none), 0u);
    EXPECT_EQ(none->mover, nullptr);
    k.step();
    EXPECT_TRUE(k.dead(none));
}

} // namespace
