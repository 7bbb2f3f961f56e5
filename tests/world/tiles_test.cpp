// The questions asked of the walkable grid: tile under a cell, inside the map, walkable and the ground
// height with its neighbour rule, on a grid set by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "world/map_io.h"
#include "world/tiles.h"

namespace {

class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        tile_map_size_x = 2;
        tile_map_size_y = 1;
        tile_map = {7, 255};
        height_map.assign(2 * 36, 0);
    }
    void TearDown() override
    {
        tile_map.clear();
        height_map.clear();
        tile_map_size_x = tile_map_size_y = 0;
    }
    static void set(int x, int y, uint8_t byte) { height_map[static_cast<size_t>(y) * 12 + static_cast<size_t>(x)] = byte; }
};

} // namespace

TEST_F(Grid, HeightOfACellWithItsOwnByte)
{
    set(5, 2, 11);
    set(6, 2, 64);
    EXPECT_NEAR(get_tile_height(5, 2), 0.0f, 1e-6) << "11 · 0.2 - 2.2";
    EXPECT_NEAR(get_tile_height(5.9f, 2.2f), 0.0f, 1e-6) << "the cell (5, 2)";
    EXPECT_NEAR(get_tile_height(6, 2), 10.6f, 1e-5) << "64 · 0.2 - 2.2, though not walkable";
    EXPECT_EQ(get_tile_walkable(6, 2), 0) << "the low six bits of 64 are all zero";
    EXPECT_EQ(get_tile_walkable(5, 2), 1);
}

TEST_F(Grid, AZeroByteTakesTheMeanOfItsWalkableNeighbours)
{
    // Eight neighbours, four of 10 and four of 12: the mean 11.
    set(4, 2, 10);
    set(2, 4, 12);
    set(2, 2, 12);
    set(4, 4, 10);
    set(3, 2, 10);
    set(3, 4, 12);
    set(2, 3, 10);
    set(4, 3, 12);
    EXPECT_NEAR(get_tile_height(3, 3), 11 * 0.2f - 2.2f, 1e-5);

    // Two walkable neighbours of 10 and 11 (and one of 64, which is not walkable): 10.5, not rounded.
    set(9, 0, 10);
    set(8, 1, 11);
    set(10, 1, 64);
    EXPECT_NEAR(get_tile_height(9, 1), 10.5f * 0.2f - 2.2f, 1e-5);

    // One walkable neighbour gives its own height, none gives -2.2.
    set(6, 4, 20);
    EXPECT_NEAR(get_tile_height(7, 5), 20 * 0.2f - 2.2f, 1e-5);
    EXPECT_NEAR(get_tile_height(10, 4), -2.2f, 1e-6);
}

TEST_F(Grid, ACornerHasThreeNeighbours)
{
    set(1, 0, 20);
    set(0, 1, 30);
    set(1, 1, 40);
    EXPECT_NEAR(get_tile_height(0, 0), 30 * 0.2f - 2.2f, 1e-5);
    set(11, 4, 16);
    set(10, 5, 18);
    EXPECT_NEAR(get_tile_height(11, 5), 17 * 0.2f - 2.2f, 1e-5) << "the far corner";
}

TEST_F(Grid, TruncationGoesTowardZeroBeforeTheRangeTest)
{
    set(0, 0, 16);
    EXPECT_NEAR(get_tile_height(-0.5f, 0), 16 * 0.2f - 2.2f, 1e-5) << "-0.5 truncates to cell 0";
    EXPECT_EQ(get_tile_height(-1.0f, 0), 0.0f) << "outside";
    EXPECT_EQ(get_tile_height(12.0f, 0), 0.0f);
    EXPECT_EQ(get_tile_height(0, 6.0f), 0.0f);
    EXPECT_EQ(get_tile_height(NAN, 0), 0.0f);
    EXPECT_EQ(get_tile_height(1e30f, 0), 0.0f);
}

TEST_F(Grid, TileAndValidityOfCells)
{
    const struct {
        int x, y, type, valid;
    } cases[] = {
        {0, 0, 7, 1}, {5, 5, 7, 1}, {6, 0, 255, 1}, {11, 5, 255, 1},
        {12, 0, -1, 0}, {0, 6, -1, 0}, {-1, 0, -1, 0}, {0, -1, -1, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(get_tile_type(c.x, c.y), c.type) << c.x << "," << c.y;
        EXPECT_EQ(get_tile_valid(c.x, c.y), c.valid) << c.x << "," << c.y;
        if (!c.valid) {
            EXPECT_EQ(get_tile_walkable(c.x, c.y), 0);
        }
    }
}
