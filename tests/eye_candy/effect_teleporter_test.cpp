// The teleporter: the columns' colour from the hue and saturation, the column bundle by level and its wider
// dead band, the sparks' refill bound and looks, the actor fade, and the end after a recall.
#include "eye_candy/effect_teleporter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using ec::TeleporterEffect;

// The bundle of 4 L columns: column i (f = (i + 1) / 4 L) has (0.2 + f) * 25 sides, drawn as
// (sides - 1) / 2 + 1 segments of two triangles and two vertices each.
int bundle_facets(int L)
{
    const int n = 4 * L;
    int facets = 0;
    for (int i = 0; i < n; ++i) {
        const float f = float(i + 1) / float(n);
        const int sides = int((0.2f + f) * 25.0f);
        facets += 2 * ((sides - 1) / 2 + 1);
    }
    return facets;
}

TEST(EyeCandyTeleporter, TheColumnsTakeTheHueTurnedAndTheirSaturation)
{
    const struct {
        float hue, saturation;
        float column_hue, column_saturation;
    } cases[] = {{0.2f, 25.0f, 0.87f, 1.0f}, {0.5f, 25.0f, 0.17f, 1.0f}, {0.5f, 10.0f, 0.17f, 0.5f},
                 {0.33f, 4.0f, 1.0f, 0.2f}};
    for (const auto &c : cases) {
        Harness h;
        auto *t = h.add<TeleporterEffect>(ec::Vec3(), c.hue, c.saturation, 1.0f, uint16_t(10));
        float r, g, b;
        ec::hsv_to_rgb(c.column_hue, c.column_saturation, 1.0f, r, g, b);
        EXPECT_NEAR(t->colour[0], r, 1e-5f) << c.hue << " " << c.saturation;
        EXPECT_NEAR(t->colour[1], g, 1e-5f);
        EXPECT_NEAR(t->colour[2], b, 1e-5f);
        EXPECT_EQ(t->get_type(), ec::EFFECT_TELEPORTER);
    }
}

// The level's dead band is 1.5: from 10, 8.6 changes nothing and 8.4 rebuilds 32 columns at level 8; 0.4
// leaves level 0 without columns and without new sparks, while the sparks made before fade on.
TEST(EyeCandyTeleporter, TheDeadBandAndTheRebuiltColumns)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *t = h.add<TeleporterEffect>(ec::Vec3(1, 0, 1), 0.2f, 25.0f, 2.0f, uint16_t(10));
    ASSERT_NE(t->column_mesh, nullptr);
    EXPECT_EQ(t->column_mesh->facet_count, bundle_facets(10));
    EXPECT_EQ(t->column_mesh->vertex_count, bundle_facets(10));
    EXPECT_FLOAT_EQ(t->radius, 0.377628f * 2.0f);
    EXPECT_EQ(t->particle_size, 1.0f);
    const ec::CaplessCylinders *before = t->column_mesh.get();
    t->request_LOD(8.6f);
    EXPECT_EQ(t->LOD, 10);
    EXPECT_EQ(t->column_mesh.get(), before);
    t->request_LOD(8.4f);
    EXPECT_EQ(t->LOD, 8);
    EXPECT_FLOAT_EQ(t->sqrt_LOD, std::sqrt(8.0f));
    ASSERT_NE(t->column_mesh, nullptr);
    EXPECT_EQ(t->column_mesh->facet_count, bundle_facets(8));
    h.draw();
    ASSERT_EQ(h.backend.shape_draws.size(), 1u);
    EXPECT_TRUE(h.backend.shape_draws[0].group);
    EXPECT_EQ(h.backend.shape_draws[0].facet_count, bundle_facets(8));

    h.random.always(0);   // every spark draw says "one more"
    t->idle(20000);
    const size_t sparks = h.count(t);
    EXPECT_EQ(sparks, 400u);   // up to the bound 50 L
    t->request_LOD(0.4f);
    EXPECT_EQ(t->LOD, 0);
    EXPECT_EQ(t->column_mesh, nullptr);
    EXPECT_EQ(t->particle_size, 3.0f);
    t->idle(20000);
    EXPECT_EQ(h.count(t), sparks);
    h.draw();
    EXPECT_TRUE(h.backend.shape_draws.empty());
    h.random.seed(3);
    h.step();   // the engine asks 10 again: 10 - 0 is outside the band, so the columns come back
    EXPECT_EQ(t->LOD, 10);
    EXPECT_NE(t->column_mesh, nullptr);
}

// An engine level above the creator's: the effect starts at the engine's until its first request outside
// the band.
TEST(EyeCandyTeleporter, ItStartsAtTheEnginesLevel)
{
    Harness h;
    h.engine.LOD = 10;
    auto *t = h.add<TeleporterEffect>(ec::Vec3(), 0.2f, 1.0f, 1.0f, uint16_t(5));
    EXPECT_EQ(t->LOD, 10);
    EXPECT_EQ(t->desired_LOD, 5);
    EXPECT_EQ(t->column_mesh->facet_count, bundle_facets(10));
    t->request_LOD(8.0f);
    EXPECT_EQ(t->LOD, 5);
    EXPECT_EQ(t->column_mesh->facet_count, bundle_facets(5));
}

// Sparks: size (1.5u + 0.5) times the level's size, hue spread by u, saturation at most 0.2 * saturation,
// value 0.9, alpha min(5 / size, 1), velocity over the size; they halve every 0.8 s and end below 0.03.
TEST(EyeCandyTeleporter, SparksArePaleAndFade)
{
    Harness h;
    auto *t = h.add<TeleporterEffect>(ec::Vec3(), 0.7f, 2.0f, 1.0f, uint16_t(10));
    h.random.always(32767);
    ec::TeleporterParticle p(t, t->mover.get(), ec::Vec3(), ec::Vec3(0, 0.2f, 0), 0.7f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(p.size, 4.0f);
    float r, g, b;
    ec::hsv_to_rgb(0.7f, 0.4f, 0.9f, r, g, b);   // hue 0.7 + 1 wrapped, saturation 0.2 * 1 * 2
    EXPECT_NEAR(p.color[0], r, 1e-5f);
    EXPECT_NEAR(p.color[1], g, 1e-5f);
    EXPECT_NEAR(p.color[2], b, 1e-5f);
    EXPECT_EQ(p.alpha, 1.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, 0.05f);
    EXPECT_EQ(p.get_burn(), 1.0f);
    EXPECT_EQ(p.get_light_level(), 0.0f);
    EXPECT_TRUE(p.idle(800000));
    EXPECT_FLOAT_EQ(p.alpha, 0.5f);
    p.alpha = 0.0299f;
    EXPECT_FALSE(p.idle(1));
}

// A registered alpha reads 1 - 2e-6 a microsecond for half a second, then 2e-6 (a - 0.5 s), and 1 once the
// second is over, when its record goes.
TEST(EyeCandyTeleporter, AnActorFadesOutAndBackIn)
{
    Harness h;
    auto *t = h.add<TeleporterEffect>(ec::Vec3(), 0.2f, 1.0f, 1.0f, uint16_t(10));
    float first = 1.0f, second = 1.0f;
    t->add_actor_alpha_pointer(&first);
    h.clock.advance(250000);
    t->add_actor_alpha_pointer(&second);
    t->idle(20000);
    EXPECT_FLOAT_EQ(first, 0.5f);
    EXPECT_FLOAT_EQ(second, 1.0f);
    h.clock.advance(500000);   // first 0.75 s, second 0.5 s
    t->idle(20000);
    EXPECT_FLOAT_EQ(first, 0.5f);
    EXPECT_NEAR(second, 0.0f, 1e-6f);
    h.clock.advance(250000);   // first 1.0 s: done
    t->idle(20000);
    EXPECT_EQ(first, 1.0f);
    EXPECT_FLOAT_EQ(second, 0.5f);
    ASSERT_EQ(t->actor_alphas.size(), 1u);
    EXPECT_EQ(t->actor_alphas[0].alpha, &second);
    first = 0.3f;
    h.clock.advance(250000);
    t->idle(20000);
    EXPECT_EQ(first, 0.3f);   // no longer written
    EXPECT_EQ(second, 1.0f);
    EXPECT_TRUE(t->actor_alphas.empty());
}

TEST(EyeCandyTeleporter, ARecallEndsItOnceTheSparksHaveFaded)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *t = h.add<TeleporterEffect>(ec::Vec3(), 0.2f, 1.0f, 1.0f, uint16_t(10));
    h.steps(50);
    EXPECT_GT(h.count(t), 0u);
    EXPECT_LE(h.count(t), 500u);
    for (const auto *p : h.particles_of<ec::TeleporterParticle>(t))
        EXPECT_LE(p->pos.y, 8.0f * std::sqrt(10.0f) + 1.0f);
    t->recall = true;
    h.step();
    EXPECT_EQ(h.count(t), 0u);
    h.step();
    EXPECT_TRUE(h.dead(t));
}

} // namespace
