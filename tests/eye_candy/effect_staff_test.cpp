// The staff glow: the two kinds' colours and sizes by level, the tip-speed clamp, the spawn rule's draw
// against its exponent, falling particles with their sparkles, and the end after a recall.
#include "eye_candy/effect_staff.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using T = ec::StaffEffect;

TEST(EyeCandyStaff, KindsTakeTheirColourAndSizeByLevel)
{
    const struct {
        T::StaffType type;
        float r, g, b;
        ec::TextureEnum texture;
        float size_factor;
    } kinds[] = {{T::STAFF_OF_THE_MAGE, 1.0f, 0.0f, 0.6f, ec::TEXTURE_1, 1.2f},
                 {T::STAFF_OF_PROTECTION, 0.0f, 0.0f, 1.0f, ec::TEXTURE_5, 1.25f}};
    for (const auto &k : kinds)
        for (uint16_t L : {uint16_t(1), uint16_t(10)}) {
            Harness h;
            h.engine.LOD = L;
            auto *s = h.add<T>(ec::Vec3(0, 1, 0), k.type, uint16_t(10));
            EXPECT_EQ(s->get_type(), ec::EFFECT_STAFF);
            EXPECT_NEAR(s->particle_size, 40.0 / (L + 17.0) * double(k.size_factor), 1e-6);
            EXPECT_EQ(s->colour[0], k.r);
            EXPECT_EQ(s->colour[1], k.g);
            EXPECT_EQ(s->colour[2], k.b);
            EXPECT_EQ(s->texture, k.texture);
            EXPECT_EQ(s->tip_speed(20000), 0.25f);   // still
            h.slot_of(s).position.x += 0.02f;        // 1 unit a second
            EXPECT_NEAR(s->tip_speed(20000), 0.666667f, 1e-4f);
            h.slot_of(s).position.x += 1.0f;
            EXPECT_EQ(s->tip_speed(20000), 3.0f);
        }
}

// A still tip: e = 0.25 * usec * 1.5e-5, and a draw makes a particle when u < 0.5^(1 / e): 0.5^16 at
// 16,667 us (e = 0.0625), 0.8312 at one second (e = 3.75). Each particle is made until the engine refuses.
TEST(EyeCandyStaff, TheSpawnDrawFollowsTheExponent)
{
    const struct {
        uint64_t usec;
        int draw;
        bool makes;
    } cases[] = {{16667, 1, false}, {16667, 0, true}, {1000000, int(0.825f * 32767), true},
                 {1000000, int(0.84f * 32767), false}};
    for (const auto &c : cases) {
        Harness h(6);
        auto *s = h.add<T>(ec::Vec3(0, 1, 0), T::STAFF_OF_THE_MAGE, uint16_t(10));
        h.random.always(c.draw);
        EXPECT_TRUE(s->idle(c.usec));
        EXPECT_EQ(h.count(s) > 0, c.makes) << c.usec << " us, draw " << c.draw;
        if (c.makes) {
            EXPECT_EQ(h.count(s), 6u);
        }
    }
}

// A particle falls at its speed over its final size; at both ends of the draws the protection staff's particle
// stays blue within the jitter, and every sparkle (texture kind 0) is white.
TEST(EyeCandyStaff, ParticlesFallAndTakeTheirJitteredColour)
{
    Harness h;
    auto *s = h.add<T>(ec::Vec3(0, 1, 0), T::STAFF_OF_PROTECTION, uint16_t(10));
    for (int draw : {0, 32767}) {
        h.random.always(draw);
        ec::StaffParticle p(s, s->mover.get(), ec::Vec3(), ec::Vec3(0, -0.25f, 0), 0.8f, 0.5f, 0.0f, 0.0f, 1.0f,
                            ec::TEXTURE_5, 10);
        const float u = float(draw) / 32767.0f;
        EXPECT_FLOAT_EQ(p.size, std::min((u + 0.2f) * 0.8f, 1.0f));
        EXPECT_LE(p.color[0], 0.125f);
        EXPECT_LE(p.color[1], 0.125f);
        EXPECT_GE(p.color[2], 0.875f);
        EXPECT_LE(p.color[2], 1.0f);
        EXPECT_FLOAT_EQ(p.velocity.y, -0.25f / p.size);
        EXPECT_EQ(p.flare_max, 2.5f);
        EXPECT_EQ(p.flare_exp, 0.5f);
        EXPECT_EQ(p.flare_frequency, 0.05f);
    }
    // A sparkle on every particle at draw 0, white.
    Harness sparkling(10);
    auto *staff = sparkling.add<T>(ec::Vec3(0, 1, 0), T::STAFF_OF_PROTECTION, uint16_t(10));
    sparkling.random.always(0);
    staff->idle(20000);
    size_t sparkles = 0;
    for (const auto *p : sparkling.particles_of<ec::StaffParticle>(staff))
        if (p->texture == ec::TEXTURE_0) {
            ++sparkles;
            EXPECT_EQ(p->color[0], 1.0f);
            EXPECT_EQ(p->color[1], 1.0f);
            EXPECT_EQ(p->color[2], 1.0f);
        }
    EXPECT_EQ(sparkles, 5u);
}

TEST(EyeCandyStaff, ARecallEndsTheEffectWithItsLastParticle)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *s = h.add<T>(ec::Vec3(0, 1, 0), T::STAFF_OF_THE_MAGE, uint16_t(10));
    for (int i = 0; i < 30; ++i) {
        h.slot_of(s).position.x = (i % 2 == 0) ? 0.5f : -0.5f;
        h.step();
    }
    ASSERT_GT(h.count(s), 0u);
    for (const auto *p : h.particles_of<ec::StaffParticle>(s))
        EXPECT_LE(p->velocity.y, 0.0f);
    s->recall = true;
    h.step();
    EXPECT_EQ(h.count(s), 0u);
    h.step();
    EXPECT_TRUE(h.dead(s));
}

} // namespace
