// The ray march over the height map that finds the walkable tile under the mouse, on synthetic maps.
#include "game/gamewin.h"

#include "render/click_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A map of 4 x 4 terrain tiles (24 x 24 cells), flat at height 0 with a raised square.
float raised_height = 1.2f;
int raised_x0 = 10, raised_y0 = 10, raised_x1 = 12, raised_y1 = 12;   // cells [x0, x1) x [y0, y1)
float heights(int x, int y)
{
    return x >= raised_x0 && x < raised_x1 && y >= raised_y0 && y < raised_y1 ? raised_height : 0.0f;
}
float flat(int, int) { return 0.0f; }
float block_heights(int x, int y) { return (x + y) % 2 == 0 ? 0.4f : 0.9f; }

click_line_t ray(float ox, float oy, float oz, float dx, float dy, float dz, float length = 40.0f)
{
    const float n = std::sqrt(dx * dx + dy * dy + dz * dz);
    return {ox, oy, oz, dx / n, dy / n, dz / n, length};
}

TEST(RayMarch, TilesUnderTheRay)
{
    struct march_case {
        const char *what;
        click_line_t line;
        float (*height)(int, int);
        short x, y;
    };
    const march_case cases[] = {
        {"a vertical ray on flat ground", ray(3.3f, 4.6f, 10.0f, 0.0f, 0.0f, -1.0f), flat, 6, 9},
        {"a vertical ray over a raised tile", ray(5.2f, 5.2f, 10.0f, 0.0f, 0.0f, -1.0f), heights, 10, 10},
        {"a slanted ray from high above", ray(1.0f, 1.0f, 10.0f, 1.0f, 1.0f, -2.0f), flat, 12, 12},
        {"a slanted ray the other way", ray(11.0f, 11.0f, 3.0f, -1.0f, -1.0f, -1.0f), flat, 16, 16},
        {"a ray along y only", ray(2.25f, 1.0f, 3.0f, 0.0f, 1.0f, -1.0f), flat, 4, 8},
        {"a ray that misses the map crosses height 0", ray(20.0f, 20.0f, 3.0f, 1.0f, 0.0f, -1.0f), flat, 46, 40},
    };
    for (const march_case &c : cases) {
        SCOPED_TRACE(c.what);
        short x = -1, y = -1;
        march_click_ray(c.line, 4, 4, c.height, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(RayMarch, ARaisedTileStopsASlantedRayBeforeTheGroundBehindIt)
{
    // From the south-west, aimed at the ground just behind the raised square: the square's top is met first.
    const click_line_t line = ray(4.0f, 4.0f, 2.4f, 1.0f, 1.0f, -1.0f);
    short x = 0, y = 0;
    march_click_ray(line, 4, 4, heights, &x, &y);
    short fx = 0, fy = 0;
    march_click_ray(line, 4, 4, flat, &fx, &fy);
    EXPECT_LT(x, fx) << "the raised tile is nearer than the flat ground behind it";
    EXPECT_EQ(x, static_cast<short>(static_cast<int>((4.0 + (1.2 - 2.4) / -1.0) * 2.0)));
}

TEST(RayMarch, ABlockOfLowHeightsHasAFlatBox)
{
    // Heights 0.4 to 0.9 make every block's box run from 0 to 0, so a ray that skims over them at about
    // half a unit meets no block until it is below their tiles, and ends where it crosses height 0.
    short x = 0, y = 0;
    march_click_ray(ray(0.2f, 1.25f, 0.6f, 1.0f, 0.0f, -0.1f, 10.0f), 4, 4, block_heights, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 2);
}

} // namespace
