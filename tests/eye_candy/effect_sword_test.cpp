// The sword glow: the kinds' colours, textures and particle sizes by level, the blade-speed clamps, the
// sparkles and the refusal that ends an idle's spawning, more particles for a faster tip, and the end after
// a recall.
#include "eye_candy/effect_sword.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using W = ec::SwordEffect;

struct sword_row {
    W::SwordType type;
    float r, g, b;
    ec::TextureEnum texture;
    float size_factor;
    float low, high;   // the speed clamp
};

const sword_row swords[] = {
    {W::SWORD_KIND_0, 0.6f, 0.8f, 0.3f, ec::TEXTURE_6, 1.1f, 0.05f, 2.0f},
    {W::CUTLASS, 1.0f, 1.0f, 1.0f, ec::TEXTURE_2, 2.0f, 0.05f, 2.0f},
    {W::EMERALD_CLAYMORE, 0.3f, 1.0f, 0.3f, ec::TEXTURE_0, 0.75f, 0.05f, 2.0f},
    {W::SUNBREAKER, 1.0f, 0.8f, 0.3f, ec::TEXTURE_6, 1.1f, 0.05f, 2.0f},
    {W::ORC_SLAYER, 1.0f, 0.1f, 0.1f, ec::TEXTURE_7, 1.3f, 0.05f, 2.0f},
    {W::EAGLE_WING, 0.7f, 1.0f, 1.0f, ec::TEXTURE_2, 2.25f, 0.05f, 2.0f},
    {W::JAGGED_SABER, 1.0f, 0.3f, 1.0f, ec::TEXTURE_5, 2.25f, 0.05f, 2.0f},
    {W::SWORD_OF_FIRE, 1.0f, 0.6f, 0.3f, ec::TEXTURE_1, 1.2f, 0.25f, 3.0f},
    {W::SWORD_OF_ICE, 0.4f, 0.5f, 1.0f, ec::TEXTURE_0, 1.25f, 0.25f, 3.0f},
    {W::SWORD_OF_MAGIC, 0.7f, 0.6f, 0.4f, ec::TEXTURE_3, 1.4f, 0.25f, 3.0f},
};

// The particle size is 40 / (L + 17) times the factor; a still tip counts as the lower clamp, a tip moving 1
// unit a second as (1)^2 * 0.666667, and a fast one as the upper clamp.
TEST(EyeCandySword, KindsTakeTheirSizesAndSpeedClamps)
{
    for (const sword_row &k : swords) {
        for (uint16_t L : {uint16_t(1), uint16_t(10)}) {
            Harness h;
            h.engine.LOD = L;
            ec::Vec3 tip(0, 1, 0);
            auto *s = h.add<W>(ec::Vec3(), &tip, k.type, uint16_t(10));
            SCOPED_TRACE(testing::Message() << "kind " << int(k.type) << ", level " << L);
            EXPECT_EQ(s->get_type(), ec::EFFECT_SWORD);
            EXPECT_EQ(s->LOD, L);
            EXPECT_NEAR(s->particle_size, 40.0 / (L + 17.0) * double(k.size_factor), 1e-6);
            EXPECT_EQ(s->colour[0], k.r);
            EXPECT_EQ(s->colour[1], k.g);
            EXPECT_EQ(s->colour[2], k.b);
            EXPECT_EQ(s->texture, k.texture);
            EXPECT_EQ(s->blade_speed(20000), k.low);
            tip.x = 0.01f;   // 0.01 in 10 ms
            EXPECT_NEAR(s->blade_speed(10000), 0.666667f, 1e-4f);
            tip.x = 1.0f;    // 50 units a second
            EXPECT_EQ(s->blade_speed(20000), k.high);
        }
    }
}

// Every draw 0: the elemental swords' threshold 0.5 exceeds max(0^e, 0.0001), so the loop runs until the
// engine refuses, each particle followed by a sparkle (rand() 0 < 1638.35). Colours jitter by 0.25 u = 0 and
// lose 0.125; sparkles become white at size (0 + 0.2) * 1.5.
TEST(EyeCandySword, SparklesAreWhiteAndARefusalEndsTheIdle)
{
    Harness h(20);
    ec::Vec3 tip(0, 1, 0);
    auto *s = h.add<W>(ec::Vec3(), &tip, W::SWORD_OF_FIRE, uint16_t(10));
    h.random.always(0);
    EXPECT_TRUE(s->idle(20000));
    size_t sparkles = 0, blade = 0;
    for (const auto *p : h.particles_of<ec::SwordParticle>(s)) {
        if (p->texture == ec::TEXTURE_5) {
            ++sparkles;
            EXPECT_EQ(p->color[0], 1.0f);
            EXPECT_EQ(p->color[1], 1.0f);
            EXPECT_EQ(p->color[2], 1.0f);
            EXPECT_FLOAT_EQ(p->size, 0.3f);
            EXPECT_EQ(p->alpha, 1.0f);
        } else {
            ++blade;
            EXPECT_EQ(p->texture, ec::TEXTURE_1);
            EXPECT_FLOAT_EQ(p->color[0], 0.875f);
            EXPECT_FLOAT_EQ(p->color[1], 0.475f);
            EXPECT_FLOAT_EQ(p->color[2], 0.175f);
            EXPECT_FLOAT_EQ(p->alpha, 0.25f);   // 0.25 + t u with t = 0
            EXPECT_EQ(p->pos, tip + ec::Vec3(0, 0, 0.0025f));   // t = 0: at the tip, offset along z
        }
    }
    EXPECT_EQ(blade, 10u);
    EXPECT_EQ(sparkles, 10u);
    EXPECT_EQ(s->old_tip, tip);

    // The other kinds draw their threshold as 0.33 u = 0 and make nothing.
    Harness other;
    other.random.always(0);
    auto *cutlass = other.add<W>(ec::Vec3(), &tip, W::CUTLASS, uint16_t(10));
    EXPECT_TRUE(cutlass->idle(20000));
    EXPECT_EQ(other.count(cutlass), 0u);
    // A step of no time makes nothing either.
    Harness still(20);
    still.random.always(0);
    auto *fire = still.add<W>(ec::Vec3(), &tip, W::SWORD_OF_FIRE, uint16_t(10));
    EXPECT_TRUE(fire->idle(0));
    EXPECT_EQ(still.count(fire), 0u);
}

// At 20 ms steps a still cutlass (v = 0.05, e = 0.083) makes a particle only when u < 0.33^12; a swung one
// (v = 2, e = 3.32) almost at every step.
TEST(EyeCandySword, AFasterTipShedsMore)
{
    const auto shed = [](bool swing) {
        Harness h;
        h.engine.framerate = 1e9f;
        ec::Vec3 tip(0, 1, 0);
        auto *s = h.add<W>(ec::Vec3(), &tip, W::CUTLASS, uint16_t(10));
        size_t made = 0;
        for (int i = 0; i < 50; ++i) {
            if (swing)
                tip.x = (i % 2 == 0) ? 0.5f : -0.5f;
            const size_t before = h.count(s);
            s->idle(20000);
            made += h.count(s) - before;
        }
        return made;
    };
    EXPECT_EQ(shed(false), 0u);
    EXPECT_GT(shed(true), 25u);
}

TEST(EyeCandySword, ParticlesFadeAndARecallEndsTheEffect)
{
    Harness h;
    h.engine.framerate = 1e9f;
    ec::Vec3 tip(0, 1, 0);
    auto *s = h.add<W>(ec::Vec3(), &tip, W::SWORD_OF_ICE, uint16_t(10));
    {   // the effect's mover outlives this particle
        h.random.always(32767);
        ec::SwordParticle p(s, s->mover.get(), ec::Vec3(), ec::Vec3(1, 0, 0), 2.0f, 0.5f, 0.4f, 0.5f, 1.0f,
                            ec::TEXTURE_0, 10);
        EXPECT_EQ(p.size, 1.0f);   // min(1.2 * 2, 1)
        EXPECT_FLOAT_EQ(p.color[0], 0.525f);
        EXPECT_FLOAT_EQ(p.color[1], 0.625f);
        EXPECT_EQ(p.color[2], 1.0f);   // 1.25 >= 1.125
        EXPECT_EQ(p.velocity.x, 1.0f);
        EXPECT_TRUE(p.idle(600000));
        EXPECT_FLOAT_EQ(p.alpha, 0.25f);   // halves every 0.6 s
        p.alpha = 0.0099f;
        EXPECT_FALSE(p.idle(1));
        EXPECT_EQ(p.get_light_level(), 0.0f);
        EXPECT_EQ(p.estimate_light_level(), 0.0f);
    }
    h.random.seed(5);
    for (int i = 0; i < 20; ++i) {
        tip.x = (i % 2 == 0) ? 0.5f : -0.5f;
        h.step();
    }
    ASSERT_GT(h.count(s), 0u);
    s->recall = true;
    h.step();   // spawns nothing; its particles end
    EXPECT_EQ(h.count(s), 0u);
    EXPECT_FALSE(h.dead(s));
    h.step();
    EXPECT_TRUE(h.dead(s));
}

} // namespace
