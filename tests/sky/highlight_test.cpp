// The ground markers: ten at most, one per tile, restarted by a second click, ended by their 500 ms, and
// the arrowheads they draw closing in, sinking and fading with the time left.
#include <gtest/gtest.h>

#include <vector>

#include "sky/highlight.h"

namespace {

// The list is static because note is a plain function with no state of its own in which to keep
// what it was handed.
std::vector<highlight_marker> &drawn()
{
    static std::vector<highlight_marker> list;
    return list;
}

void note(const highlight_marker &m) { drawn().push_back(m); }

class Highlights : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The markers are global and would carry over, so they are blanked before each test and,
        // through TearDown, after it.
        for (highlight_marker &m : markers)
            m = {};
        drawn().clear();
    }
    void TearDown() override { SetUp(); }
    static void frame(uint32_t elapsed)
    {
        // Clearing first leaves only the markers drawn in this one frame, so one that ended shows
        // as missing.
        drawn().clear();
        age_highlight_markers(elapsed, note);
    }
};

TEST_F(Highlights, TheEleventhTileIsNotShown)
{
    // x runs from 0 to 10, so the tile with x 10 is the one that finds all ten slots taken.
    for (short i = 0; i < 11; ++i)
        add_highlight(i, 7, HIGHLIGHT_WALK);
    frame(16);
    ASSERT_EQ(drawn().size(), 10u);
    for (const highlight_marker &m : drawn())
        EXPECT_NE(m.x, 10);
    add_highlight(3, 7, HIGHLIGHT_ATTACK);
    frame(16);
    EXPECT_EQ(drawn().size(), 10u) << "a shown tile is still refreshed when all ten are taken";
}

TEST_F(Highlights, ASecondClickRestartsTheMarkerOfItsTile)
{
    add_highlight(4, 5, HIGHLIGHT_WALK);
    frame(300);
    // 200 ms are left here; the click sets 500 again, and the next 300 ms leave 200. Without the
    // restart the marker would be gone by then.
    add_highlight(4, 5, HIGHLIGHT_ACTOR);
    frame(300);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].timeleft, 200);
    EXPECT_EQ(drawn()[0].type, HIGHLIGHT_ACTOR);
    // One ms is left after this frame, so the marker is still drawn; the next frame brings it to
    // exactly 0, which already ends it.
    frame(199);
    EXPECT_EQ(drawn().size(), 1u);
    frame(1);
    EXPECT_TRUE(drawn().empty()) << "ended when its time is out";
    EXPECT_EQ(markers[0].active, 0);
}

TEST_F(Highlights, AFrameGapOf600MsEndsEveryMarkerUndrawn)
{
    add_highlight(1, 1, HIGHLIGHT_SELF);
    add_highlight(2, 2, HIGHLIGHT_MOVE_TO_TARGET);
    frame(600);
    EXPECT_TRUE(drawn().empty());
    for (const highlight_marker &m : markers)
        EXPECT_EQ(m.active, 0);
    add_highlight(9, 9, HIGHLIGHT_WALK);
    EXPECT_EQ(markers[0].x, 9) << "the freed slots are taken again from the lowest";
}

// Alpha 0.002 a ms left; the arrowheads' points g = 0.25 alpha^2 from the centre of the tile's quarter
// (x / 2 + 1/4, y / 2 + 1/4), their backs 1/6 and 1/12 beyond, all at h + 0.3 alpha.
TEST(HighlightShape, ArrowheadsCloseInSinkAndFadeWithTheTimeLeft)
{
    struct row {
        int32_t timeleft;
        float alpha, g, z;
    };
    const float h = 1.5f;
    // At 250 ms alpha is 250 * 0.002 = 0.5, g is 0.25 * 0.25 = 0.0625 and the rise is 0.3 * 0.5 =
    // 0.15.
    const row rows[] = {{500, 1.0f, 0.25f, h + 0.3f}, {250, 0.5f, 0.0625f, h + 0.15f}, {100, 0.2f, 0.01f, h + 0.06f}};
    const float directions[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float cx = 4 * 0.5f + 0.25f, cy = 6 * 0.5f + 0.25f;
    const float far = 1.0f / 6.0f, near = 1.0f / 12.0f;
    for (const row &r : rows) {
        const highlight_marker m = {4, 6, r.timeleft, HIGHLIGHT_WALK, 1};
        const highlight_marker_shape shape = highlight_marker_shape_of(m, h);
        SCOPED_TRACE(r.timeleft);
        EXPECT_FLOAT_EQ(shape.alpha, r.alpha);
        EXPECT_FLOAT_EQ(shape.z, r.z);
        for (int i = 0; i < 4; ++i) {
            const float sx = directions[i][0], sy = directions[i][1];
            // The fifth point repeats the first and closes the outline. With 500 ms left and
            // direction 1, 1 the tip is at 2.5, 3.5 and the outer corner near 2.667, 3.667.
            const float expected[5][2] = {{cx + sx * (r.g + far), cy + sy * (r.g + far)},
                                          {cx + sx * (r.g + near), cy + sy * (r.g + far)},
                                          {cx + sx * r.g, cy + sy * r.g},
                                          {cx + sx * (r.g + far), cy + sy * (r.g + near)},
                                          {cx + sx * (r.g + far), cy + sy * (r.g + far)}};
            for (int k = 0; k < 5; ++k) {
                EXPECT_NEAR(shape.arrowheads[i][k][0], expected[k][0], 1e-6f) << "arrowhead " << i << " corner " << k;
                EXPECT_NEAR(shape.arrowheads[i][k][1], expected[k][1], 1e-6f) << "arrowhead " << i << " corner " << k;
            }
        }
    }
}

} // namespace
