// The atlas support: which part of a cell a particle's quad keeps, from a small atlas of known texels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "eye_candy/atlas_support.h"
#include "eye_candy/cpu_backend.h"
#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "support/eye_candy_harness.h"

namespace {

constexpr int W = 32;
constexpr int H = 16;

// Two 16 x 16 cells side by side, their edges half a texel inside as the engine's are, and a third that
// reaches the image's edge.
const ec::AtlasCell cells[3] = {
    {{0.5f / W, 16.5f / W, 16.5f / W, 0.5f / W}, {0.5f / H, 0.5f / H, 15.5f / H, 15.5f / H}},
    {{16.5f / W, 31.5f / W, 31.5f / W, 16.5f / W}, {0.5f / H, 0.5f / H, 15.5f / H, 15.5f / H}},
    {{0.0f, 0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
};

struct Atlas {
    std::vector<uint8_t> alpha = std::vector<uint8_t>(size_t(W) * H, 0);
    void set(int x, int y, uint8_t a) { alpha[size_t(y) * W + size_t(x)] = a; }
    ec::AtlasSupport support() const { return ec::AtlasSupport(alpha, W, H, cells, 3); }
};

// In texels of the cell's own span (left and top edges at 0.5).
float x_of(float s, int cell = 0)
{
    const float left = cell == 0 ? 0.5f : 16.5f, right = cell == 0 ? 16.5f : 31.5f;
    return left + s * (right - left);
}

TEST(AtlasSupport, AFaintParticleKeepsTheBrightTexelsAndTheFilterReachRoundThem)
{
    Atlas a;
    a.set(8, 8, 255);   // a bright core
    a.set(5, 8, 30);    // a faint rim to its left
    const ec::AtlasSupport support = a.support();
    // Full strength: every texel counts, the rim included, one texel's reach beyond the centres.
    const ec::CellPart &strong = support.part(0, 1.0f);
    EXPECT_FLOAT_EQ(x_of(strong.s0), 4.5f);
    EXPECT_FLOAT_EQ(x_of(strong.s1), 9.5f);
    EXPECT_FLOAT_EQ(strong.t0, (7.5f - 0.5f) / 15.0f);
    EXPECT_FLOAT_EQ(strong.t1, (9.5f - 0.5f) / 15.0f);
    // At a twentieth the rim gives 30 * 0.05 = 1.5 of the 255 steps: kept.
    const ec::CellPart &faint = support.part(0, 0.05f);
    EXPECT_FLOAT_EQ(x_of(faint.s0), 4.5f);
    // At a hundredth it gives 0.3 of a step and goes; the core (2.55 steps) stays.
    const ec::CellPart &fainter = support.part(0, 0.01f);
    EXPECT_FLOAT_EQ(x_of(fainter.s0), 7.5f);
    EXPECT_FLOAT_EQ(x_of(fainter.s1), 9.5f);
    // Nothing at all shows from a particle of no strength.
    EXPECT_TRUE(support.part(0, 0.0f).empty());
}

TEST(AtlasSupport, ANeighboursEdgeTexelsThatTheFilterMixesCount)
{
    Atlas a;
    a.set(16, 4, 255);   // the first texel of the second cell; the first cell's right edge reaches it
    a.set(15, 4, 0);
    const ec::AtlasSupport support = a.support();
    const ec::CellPart &first = support.part(0, 1.0f);
    ASSERT_FALSE(first.empty());
    EXPECT_FLOAT_EQ(first.s1, 1.0f);
    EXPECT_FLOAT_EQ(x_of(first.s0), 15.5f);
    const ec::CellPart &second = support.part(1, 1.0f);
    EXPECT_FLOAT_EQ(second.s0, 0.0f);
    EXPECT_FLOAT_EQ(x_of(second.s1, 1), 17.5f);
}

TEST(AtlasSupport, EmptyCellsCellsAtTheImageEdgeAndUnknownCells)
{
    Atlas a;
    a.set(3, 3, 255);
    const ec::AtlasSupport support = a.support();
    EXPECT_TRUE(support.part(1, 1.0f).empty()) << "a cell of transparent texels draws nothing";
    EXPECT_TRUE(support.part(2, 0.01f).whole()) << "the filter may wrap round the image there";
    EXPECT_TRUE(support.part(7, 0.01f).whole());
    EXPECT_TRUE(ec::AtlasSupport().part(0, 0.01f).whole());
    EXPECT_TRUE(ec::AtlasSupport(a.alpha, W, H + 1, cells, 3).part(0, 0.01f).whole()) << "too few texels";
}

TEST(AtlasSupport, TheFaintestTexelNeededFollowsTheParticlesStrength)
{
    struct Case {
        float peak;
        int faintest;
    };
    // A texel of alpha a gives at most a * (peak * 255 + 0.5) / 255 of a step; below 0.45 it is left out.
    for (const Case c : {Case{1.0f, 1}, Case{0.5f, 1}, Case{0.05f, 9}, Case{0.01f, 38}, Case{0.0001f, 219},
                         Case{0.0f, 256}, Case{-1.0f, 256}, Case{2.0f, 1}})
        EXPECT_EQ(ec::AtlasSupport::faintest_needed(c.peak), c.faintest) << c.peak;
}

// A quad cut to a part keeps the positions and texture coordinates the whole quad had there.
TEST(AtlasSupport, ACutQuadLiesWithinTheWholeQuadWithItsTextureCoordinates)
{
    ec::ParticleVertex whole[4], cut[4];
    const ec::Vec3 c1(0.2f, 0.2f, 0.0f), c2(0.2f, -0.2f, 0.0f), at(1.0f, 2.0f, 3.0f);
    ec::write_particle_quad(whole, c1, c2, 1.5f, 4, 1.0f, 0.5f, 0.2f, 0.05f, at, 1.0f);
    const ec::CellPart part{0.25f, 0.5f, 0.1f, 0.9f};
    ec::write_particle_quad_part(cut, c1, c2, 1.5f, 4, 1.0f, 0.5f, 0.2f, 0.05f, at, 1.0f, part);
    // Bilinear over the whole quad's corners: (s, t) from its first corner.
    const auto expect_at = [&](const ec::ParticleVertex &v, float s, float t) {
        const auto mix = [&](float a0, float a1, float a3) { return a0 + (a1 - a0) * s + (a3 - a0) * t; };
        EXPECT_NEAR(v.x, mix(whole[0].x, whole[1].x, whole[3].x), 1e-5f);
        EXPECT_NEAR(v.y, mix(whole[0].y, whole[1].y, whole[3].y), 1e-5f);
        EXPECT_NEAR(v.z, mix(whole[0].z, whole[1].z, whole[3].z), 1e-5f);
        EXPECT_NEAR(v.u, mix(whole[0].u, whole[1].u, whole[3].u), 1e-6f);
        EXPECT_NEAR(v.v, mix(whole[0].v, whole[1].v, whole[3].v), 1e-6f);
        EXPECT_EQ(v.a, whole[0].a);
        EXPECT_EQ(v.burn, whole[0].burn);
    };
    expect_at(cut[0], 0.25f, 0.1f);
    expect_at(cut[1], 0.5f, 0.1f);
    expect_at(cut[2], 0.5f, 0.9f);
    expect_at(cut[3], 0.25f, 0.9f);
    ec::write_particle_quad_part(cut, c1, c2, 1.5f, 4, 1.0f, 0.5f, 0.2f, 0.05f, at, 1.0f, ec::CellPart{0, 0, 0, 0});
    for (const ec::ParticleVertex &v : cut) {
        EXPECT_EQ(v.x, at.x);
        EXPECT_EQ(v.a, 0.0f);
    }
}

// The engine cuts the quads of both its writers (the class loops and the effects with trails) once the
// back-end has a support, and writes whole quads without one.
TEST(AtlasSupport, TheEngineCutsTheQuadsItWrites)
{
    std::vector<uint8_t> alpha(size_t(1024) * 512, 0);
    for (int y = 60; y < 68; ++y)
        for (int x = 0; x < 1024; ++x)
            alpha[size_t(y) * 1024 + size_t(x)] = 200;   // a band across the middle of the first row of cells
    const ec::AtlasSupport support(alpha, 1024, 512, ec::texture_coordinates, ec::atlas_cells);
    for (int trail : {0, 2}) {
        for (bool cut : {false, true}) {
            qd_ec_test::Harness h;
            h.backend.support = cut ? &support : nullptr;
            auto *effect = h.add<qd_ec_test::ProbeEffect>(ec::Vec3());
            effect->motion_blur_points = trail;
            for (int i = 0; i < 3; ++i)
                ASSERT_NE(effect->spawn(ec::Vec3(float(i), 0.0f, 0.0f)), nullptr);
            h.draw();   // the view's corners, which the next step's quads take
            h.step();
            h.draw();
            ASSERT_EQ(h.backend.quads_drawn(), 3 * (trail + 1));
            // The quads are 0.08 high whole; the band is a sixteenth of the cell's height.
            float height = 0.0f;
            for (const auto &d : h.backend.quad_draws)
                for (size_t q = 0; q + 3 < d.vertices.size(); q += 4)
                    height = std::max(height, std::fabs(d.vertices[q + 3].y - d.vertices[q].y));
            if (cut)
                EXPECT_LT(height, 0.02f) << "trail " << trail;
            else
                EXPECT_NEAR(height, 0.08f, 1e-4f) << "trail " << trail;
        }
    }
}

} // namespace
