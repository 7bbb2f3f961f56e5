// The pick ray's quick test against boxes.
#include "render/click_line.h"

#include <gtest/gtest.h>

namespace {

TEST(RayBox, RejectsOnlyBoxesTheRayCannotCross)
{
    // The ray starts at the origin and runs along +x with a reach of 10, so a box starting at x =
    // 9.5 is still hit although it extends to 12.
    const click_line_t ray = {0, 0, 0, 1, 0, 0, 10};
    struct Case {
        float min[3], max[3];
        int expected;
    } cases[] = {
        {{20, -1, -1}, {21, 1, 1}, 0}, // beyond the end: 20 > 11
        {{5, -1, -1}, {6, 1, 1}, 1},
        {{5, 3, -1}, {6, 4, 1}, 0},    // beside the ray
        {{-1, -1, -1}, {1, 1, 1}, 1},  // around the origin
        {{9.5f, -0.1f, -0.1f}, {12, 0.1f, 0.1f}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line_bbox_intersection(ray, c.min[0], c.min[1], c.min[2], c.max[0], c.max[1], c.max[2]),
                  c.expected)
            << c.min[0] << "," << c.min[1] << "," << c.min[2];
    // The variant without a ray argument reads this global, so it must be set first; both boxes
    // below repeat rows of the table.
    click_line = ray;
    EXPECT_EQ(click_line_bbox_intersection(5, -1, -1, 6, 1, 1), 1);
    EXPECT_EQ(click_line_bbox_intersection(20, -1, -1, 21, 1, 1), 0);
}

} // namespace
