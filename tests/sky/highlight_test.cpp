// The ground markers: ten at most, one per tile, restarted by a second click, ended by their 500 ms.
#include <gtest/gtest.h>

#include <vector>

#include "sky/highlight.h"

namespace {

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
        for (highlight_marker &m : markers)
            m = {};
        drawn().clear();
    }
    void TearDown() override { SetUp(); }
    static void frame(uint32_t elapsed)
    {
        drawn().clear();
        age_highlight_markers(elapsed, note);
    }
};

TEST_F(Highlights, TheEleventhTileIsNotShown)
{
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
    add_highlight(4, 5, HIGHLIGHT_ACTOR);
    frame(300);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].timeleft, 200);
    EXPECT_EQ(drawn()[0].type, HIGHLIGHT_ACTOR);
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

} // namespace
