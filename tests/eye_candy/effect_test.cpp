// The bases' drawing path: one camera-facing quad per particle image with its atlas corners and burn
// coordinate, the twinkle factor, the trailing copies of motion blur, area effects drawn only near the
// view, and the particle set every effect keeps.
#include "eye_candy/effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "eye_candy/obstructions.h"
#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using qd_ec_test::ProbeEffect;
using qd_ec_test::ProbeParticle;

class BurnProbe : public ProbeParticle {
public:
    using ProbeParticle::ProbeParticle;
    float get_burn() const override { return burn; }
    float burn = 1.0f;
};

// A view with right = x and up = y: corner offsets (right +- up) * billboard scale, each image size
// billboard scale * size * flare, so a particle of size 1 reaches 0.04 along each axis.
class EyeCandyQuads : public testing::Test {
protected:
    void SetUp() override
    {
        h.random.always(32767);   // the thinning picks nobody
        e = h.add<ProbeEffect>(ec::Vec3());
        h.draw();   // the corner offsets come from the last draw's view
    }
    const std::vector<ec::ParticleVertex> &frame()
    {
        h.step();
        h.draw();
        static const std::vector<ec::ParticleVertex> none;
        return h.backend.quad_draws.empty() ? none : h.backend.quad_draws[0].vertices;
    }

    Harness h;
    ProbeEffect *e = nullptr;
};

TEST_F(EyeCandyQuads, AQuadFacesTheCameraWithItsCellAndBurn)
{
    auto p = std::make_unique<BurnProbe>(e, e->mover.get(), ec::Vec3(1, 2, 3));
    p->cell = 4;
    p->burn = 0.0f;
    p->color[0] = 0.5f;
    p->color[1] = 0.25f;
    p->color[2] = 0.125f;
    p->alpha = 0.75f;
    h.engine.push_back_particle(std::move(p));
    const auto &v = frame();
    ASSERT_EQ(v.size(), 4u);
    const float d = 0.04f;
    const ec::Vec3 corners[4] = {{1 - d, 2 - d, 3}, {1 + d, 2 - d, 3}, {1 + d, 2 + d, 3}, {1 - d, 2 + d, 3}};
    const ec::AtlasCell &cell = ec::texture_coordinates[4];
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, corners[i].x, 1e-6f) << i;
        EXPECT_NEAR(v[i].y, corners[i].y, 1e-6f) << i;
        EXPECT_NEAR(v[i].z, corners[i].z, 1e-6f) << i;
        EXPECT_EQ(v[i].u, cell.u[i]);
        EXPECT_EQ(v[i].v, cell.v[i]);
        EXPECT_EQ(v[i].r, 0.5f);
        EXPECT_EQ(v[i].g, 0.25f);
        EXPECT_EQ(v[i].b, 0.125f);
        EXPECT_EQ(v[i].a, 0.75f);
        EXPECT_EQ(v[i].burn, 0.25f);   // burn 0: the additive end of the ramp
    }
}

TEST_F(EyeCandyQuads, ATurnedViewTurnsTheQuad)
{
    h.backend.view_right = ec::Vec3(0, 0, 1);
    h.backend.view_up = ec::Vec3(0, 1, 0);
    h.draw();
    e->spawn(ec::Vec3(), ec::Vec3(), 2.0f);
    const auto &v = frame();
    ASSERT_EQ(v.size(), 4u);
    // size 2: 0.08 along the right (z) and up (y) axes.
    EXPECT_NEAR(v[0].z, -0.08f, 1e-6f);
    EXPECT_NEAR(v[0].y, -0.08f, 1e-6f);
    EXPECT_NEAR(v[2].z, 0.08f, 1e-6f);
    EXPECT_NEAR(v[2].y, 0.08f, 1e-6f);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].burn, 0.75f);   // the base burn 1.0
}

TEST_F(EyeCandyQuads, TwinklingStaysWithinItsMaximum)
{
    ProbeParticle *steady = e->spawn(ec::Vec3());
    EXPECT_EQ(steady->flare(), 1.0f);
    ProbeParticle *twinkle = e->spawn(ec::Vec3(0.3f, 0.1f, 0.2f));
    twinkle->flare_max = 1.5f;
    twinkle->flare_exp = 0.5f;
    twinkle->flare_frequency = 2.0f;
    for (float x = 0.0f; x < 20.0f; x += 0.37f) {
        twinkle->pos.x = x;
        EXPECT_GE(twinkle->flare(), 0.9999f);   // 1 / (1 + 1e-5) where the sine peaks
        EXPECT_LE(twinkle->flare(), 1.5f);
    }
}

// The trailing copies are drawn before this frame's entry is stored: the first frame draws the n initial
// entries (size 1e-5, alpha 0); the next draws the first frame's image faded by rate^seconds.
TEST_F(EyeCandyQuads, MotionBlurTrailsTheImageOfEarlierFrames)
{
    e->motion_blur_points = 2;
    e->motion_blur_fade_rate = 0.25f;
    ProbeParticle *p = e->spawn(ec::Vec3(), ec::Vec3(10, 0, 0));
    auto v = frame();   // 20 ms: the particle has moved to x = 0.2
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(e->particle_buffer_capacity, 16);
    EXPECT_NEAR(v[0].x, 0.2f - 0.04f, 1e-5f);
    for (int q = 1; q < 3; ++q) {
        EXPECT_EQ(v[q * 4].a, 0.0f);
        EXPECT_NEAR(v[q * 4 + 2].x - v[q * 4].x, 2 * 0.2f * 1e-5f, 1e-7f);   // size 1e-5
    }
    v = frame();   // x = 0.4; entry 0 holds the image at 0.2, faded once
    ASSERT_EQ(v.size(), 12u);
    EXPECT_NEAR(v[0].x, 0.4f - 0.04f, 1e-5f);
    EXPECT_NEAR(v[4].x, 0.2f - 0.04f, 1e-5f);
    EXPECT_NEAR(v[4].a, std::pow(0.25f, 0.02f), 1e-5f);
    EXPECT_EQ(p->motion_blur_index, 0);   // two entries written: back to the first
}

// A back-end that takes the burn from the vertices gets the colour times the alpha and the alpha times the
// ramp at the burn, both clamped first as GL clamps a vertex colour; the quads written in place and those an
// effect with trails writes itself alike, and the draw says which it was. Without the ramp, as given.
TEST_F(EyeCandyQuads, WithABurnRampTheBurnGoesIntoTheColour)
{
    // 4 x 1: burn 0 (coordinate 0.25) between texels 0 and 0, burn 1 between 255 and 255, burn 0.5 halfway.
    const ec::BurnRamp ramp({0, 0, 255, 255}, 4, 1, false);
    struct fold {
        float burn, r, g, b, a;
        float folded[4];
    };
    const fold cases[] = {
        {0.0f, 0.5f, 0.25f, 0.125f, 0.75f, {0.375f, 0.1875f, 0.09375f, 0.0f}},   // additive
        {1.0f, 0.5f, 0.25f, 0.125f, 0.75f, {0.375f, 0.1875f, 0.09375f, 0.75f}},  // covering
        {0.5f, 0.5f, 0.25f, 0.125f, 0.75f, {0.375f, 0.1875f, 0.09375f, 0.375f}},
        {1.0f, 1.5f, -0.5f, 0.5f, 1.25f, {1.0f, 0.0f, 0.5f, 1.0f}},              // out of range: clamped
        {1.0f, 0.5f, 0.5f, 0.5f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto p = std::make_unique<BurnProbe>(e, e->mover.get(), ec::Vec3(float(i), 0, 0));
        p->burn = cases[i].burn;
        p->color[0] = cases[i].r;
        p->color[1] = cases[i].g;
        p->color[2] = cases[i].b;
        p->alpha = cases[i].a;
        h.engine.push_back_particle(std::move(p));
    }
    for (int trails : {0, 1}) {
        // 1: the effect writes its quads itself (its particles, made without trails, keep none)
        e->motion_blur_points = trails;
        h.backend.ramp = &ramp;
        const auto v = frame();
        ASSERT_EQ(v.size(), std::size(cases) * 4) << trails;
        EXPECT_TRUE(h.backend.quad_draws[0].burn_folded);
        for (size_t q = 0; q < v.size() / 4; ++q) {
            const size_t i = size_t(std::lround(v[q * 4].x + 0.04f));
            ASSERT_LT(i, std::size(cases));
            const fold &c = cases[i];
            for (int k = 0; k < 4; ++k) {
                const ec::ParticleVertex &x = v[q * 4 + size_t(k)];
                EXPECT_NEAR(x.r, c.folded[0], 1e-6f) << "case " << i << ", trails " << trails;
                EXPECT_NEAR(x.g, c.folded[1], 1e-6f) << "case " << i << ", trails " << trails;
                EXPECT_NEAR(x.b, c.folded[2], 1e-6f) << "case " << i << ", trails " << trails;
                EXPECT_NEAR(x.a, c.folded[3], 1e-6f) << "case " << i << ", trails " << trails;
                EXPECT_EQ(x.burn, ec::burn_coordinate(c.burn));   // still filled for the texture's path
            }
        }
        h.backend.ramp = nullptr;
        const auto plain = frame();
        ASSERT_FALSE(plain.empty());
        EXPECT_FALSE(h.backend.quad_draws[0].burn_folded);
        EXPECT_EQ(plain[0].r, cases[size_t(std::lround(plain[0].x + 0.04f))].r);
    }
}

// Area effects (with bounds) write only the particles within 24 units of the view centre.
TEST_F(EyeCandyQuads, AreaEffectsDrawOnlyNearTheView)
{
    ec::SmoothPolygonBoundingRange range;
    range.elements.push_back({0.0f, 100.0f});
    e->bounds = &range;
    e->spawn(ec::Vec3(23.9f, 0, 0));
    e->spawn(ec::Vec3(0, 24.0f, 0));   // the height counts for the particles
    e->spawn(ec::Vec3(0, 0, -30));
    frame();
    EXPECT_EQ(h.backend.quads_drawn(), 1);
    e->bounds = nullptr;
}

TEST(EyeCandyParticleSet, InsertAndEraseKeepTheOthers)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    std::vector<ProbeParticle *> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(e->spawn(ec::Vec3()));
    e->particles.erase(made[1]);
    e->particles.erase(made[1]);   // twice: nothing more
    EXPECT_EQ(e->particles.size(), 4u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e->particles.contains(made[i]), i != 1) << i;
    // Passing a particle to another effect: erase here, point it there, insert there.
    auto *other = h.add<ProbeEffect>(ec::Vec3());
    e->particles.erase(made[4]);
    made[4]->effect = other;
    other->particles.insert(made[4]);
    e->particles.insert(made[1]);   // back where it was, for the engine's bookkeeping
    EXPECT_TRUE(other->particles.contains(made[4]));
    EXPECT_FALSE(e->particles.contains(made[4]));
    h.random.always(32767);
    made[4]->end_now = true;
    h.step();
    EXPECT_TRUE(other->particles.empty());
    EXPECT_EQ(e->particles.size(), 4u);
}

} // namespace
