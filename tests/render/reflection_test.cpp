// The reflection frustum and its portals from the GL matrices, and the water as near plane.
#include <gtest/gtest.h>

#include <algorithm>

#include "gl_test_window.h"
#include "render/bbox_tree.h"
#include "render/frame_view.h"
#include "render/frustum.h"

namespace {

// Collects the ids in the half-open range from start[kind] up to stop[kind]; equal bounds give an
// empty vector. Sorting lets the checks compare whole vectors whatever order the tree listed the
// items in.
std::vector<uint32_t> listed_ids(const bbox_intersect_list &list, int kind)
{
    std::vector<uint32_t> ids;
    for (uint32_t i = list.start[kind]; i < list.stop[kind]; ++i)
        ids.push_back(list.items[i].id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(ReflectionFrustum, PortalsKeepWhatTheWaterMirrors)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    init_opengl_extensions();
    frame_view view;
    view.map_tiles_x = view.map_tiles_y = 10;
    view.far_reflection_plane = 100.0f;
    set_frame_view(view);
    main_bbox_tree = build_bbox_tree();
    bbox_items *items = create_bbox_items(8);
    add_water_to_list(items, 3u << 12 | 3, {{9, 9, 0}, {12, 12, 0}}, 0, 1);    // tile (3, 3)
    add_3dobject_to_list(items, 1u << 12, {{10, 10, 0}, {11, 11, 2}}, 0, 0, 0, 1, 0);   // over the tile
    add_3dobject_to_list(items, 2u << 12, {{10, 10, -3}, {11, 11, -1}}, 0, 0, 0, 1, 0); // under the water
    add_3dobject_to_list(items, 3u << 12, {{14.5f, 10, 0}, {15.5f, 11, 2}}, 0, 0, 0, 1, 0);   // far from the tile
    init_bbox_tree(main_bbox_tree, items);
    free_bbox_items(items);
    init_reflection_portals(1);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The half width of 0.8 at near distance 1 grows to 6.4 at distance 8, where the view is
    // centred on the tile. The far box starts only 4 units from that centre, so the view's sides
    // alone would not drop it.
    glFrustum(-0.8, 0.8, -0.6, 0.6, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -8);
    glRotatef(-50, 1, 0, 0);
    glTranslatef(-10.5f, -10.5f, 0);
    CalculateFrustum();
    EXPECT_EQ(listed_ids(main_bbox_tree->intersect[FRUSTUM_MAIN], BBOX_ITEM_REFLECTIVE_WATER).size(), 1u);
    glPushMatrix();
    // The scale is multiplied in after the camera transform, so it acts on world coordinates
    // first: the box from height 0 to 2 is seen from 0 down to -2.
    glScalef(1, 1, -1);   // mirrored at the water height 0
    calculate_reflection_frustum(0.0f);
    const auto seen = listed_ids(main_bbox_tree->intersect[FRUSTUM_REFLECTION], 16);
    EXPECT_EQ(seen, std::vector<uint32_t>{1u << 12});
    // The far object is inside the mirrored view; only the tile's portal leaves it out.
    set_current_frustum(FRUSTUM_REFLECTION);
    EXPECT_EQ(aabb_in_frustum(14.5f, 10, 0, 15.5f, 11, 2), 1);
    EXPECT_EQ(aabb_in_frustum(10, 10, -3, 11, 11, -1), 0) << "under the water";
    set_current_frustum(FRUSTUM_MAIN);
    EXPECT_EQ(main_bbox_tree->cur_intersect_type, static_cast<uint32_t>(FRUSTUM_MAIN));
    EXPECT_DOUBLE_EQ(reflection_clip_planes[2], 1.0);

    GLint depth = 0;
    enable_reflection_clip_planes();
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    // A fresh projection stack has depth 1, so 2 means one matrix was pushed. Modelview must be
    // current again afterwards, or the caller's next matrix calls would change the projection.
    EXPECT_EQ(depth, 2);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    disable_reflection_clip_planes();
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glPopMatrix();
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);

    // The checks above are all EXPECT, which go on after a failure, so this cleanup still runs and
    // the globals do not leak into later tests.
    free_bbox_tree(main_bbox_tree);
    main_bbox_tree = nullptr;
    init_reflection_portals(0);
    set_frame_view({});
    qd_gl_test::close_window();
}
