// Placed 3D objects: how ids are given out and taken back, the model matrix and cloud planes, flags,
// tree kinds, the shared models of the cache with their sizes, and the bad-object fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sky/skybox.h"
#include "support/log_capture.h"
#include "world/model_matrix.h"
#include "world/objects.h"
#include "world/tiles.h"
#include "world_env.h"

namespace {

using namespace world_test;

class Objects : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        write_objects();
    }
    static int place(float x, float y = 1.0f, const char *name = "./3dobjects/cube.q3d")
    {
        return add_q3d(name, x, y, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
    }
};

} // namespace

TEST_F(Objects, IdsFollowTheHighestGivenOut)
{
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(place(1.0f + i), i);
    // With next_obj_3d at the end of the list, the first free slot is taken and next_obj_3d stays.
    next_obj_3d = MAX_OBJ_3D;
    EXPECT_EQ(place(9), 7);
    EXPECT_EQ(next_obj_3d, MAX_OBJ_3D);
    destroy_all_3d_objects();
    EXPECT_EQ(next_obj_3d, 0);

    // Destroying the highest id lowers next_obj_3d to one past the highest left.
    for (int id : {3, 5, 9})
        ASSERT_EQ(add_q3d_at_id(id, "./3dobjects/cube.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1), id);
    EXPECT_EQ(next_obj_3d, 10);
    destroy_3d_object(5);
    EXPECT_EQ(next_obj_3d, 10) << "not the highest";
    destroy_3d_object(9);
    EXPECT_EQ(next_obj_3d, 4);
    inc_objects_list_placeholders();
    EXPECT_EQ(next_obj_3d, 5);
    EXPECT_EQ(place(2), 5);
    // The empty placeholder below the highest is passed over; when the last object goes, nothing is left.
    destroy_3d_object(5);
    EXPECT_EQ(next_obj_3d, 4);
    destroy_3d_object(3);
    EXPECT_EQ(next_obj_3d, 0) << "no object left";
    ASSERT_EQ(place(4), 0);
    ASSERT_EQ(place(5), 1);
    destroy_3d_object(1);
    EXPECT_EQ(next_obj_3d, 1) << "only id 0 left";
    destroy_3d_object(0);
    EXPECT_EQ(next_obj_3d, 0);
}

TEST_F(Objects, BadIdsAreRefused)
{
    qd_test::LogCapture log;
    EXPECT_EQ(add_q3d_at_id(MAX_OBJ_3D, "./3dobjects/cube.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1), -1);
    EXPECT_EQ(add_q3d_at_id(-1, "./3dobjects/cube.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1), -1);
    ASSERT_EQ(add_q3d_at_id(4, "./3dobjects/cube.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1), 4);
    EXPECT_EQ(add_q3d_at_id(4, "./3dobjects/cube.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1), -1);
    const std::string text = log.text();
    EXPECT_NE(text.find("Invalid object id 15000"), std::string::npos);
    EXPECT_NE(text.find("There's already an object with ID 4"), std::string::npos);
    destroy_3d_object(MAX_OBJ_3D);
    destroy_3d_object(-3);
    destroy_3d_object(2);
    EXPECT_NE(objects_list[4], nullptr);
}

TEST_F(Objects, ModelMatrixTurnsAboutZThenXThenY)
{
    const int id = add_q3d("./3dobjects/cube.q3d", 1, 2, 3, 90, 0, 90, 0, 0, 1, 1, 1, 1);
    ASSERT_GE(id, 0);
    const object3d &o = *objects_list[id];
    // translate · rotate z · rotate x: (0, 1, 0) turns to (0, 0, 1) about x, which z leaves alone.
    const float in[3] = {0, 1, 0};
    float out[3];
    world_matrix::transform_point(o.matrix, in, out);
    EXPECT_NEAR(out[0], 1.0f, 1e-6);
    EXPECT_NEAR(out[1], 2.0f, 1e-6);
    EXPECT_NEAR(out[2], 4.0f, 1e-6);
    const float x_axis[3] = {1, 0, 0};
    world_matrix::transform_point(o.matrix, x_axis, out);
    EXPECT_NEAR(out[0], 1.0f, 1e-6) << "x turns to y about z";
    EXPECT_NEAR(out[1], 3.0f, 1e-6);
    EXPECT_NEAR(out[2], 3.0f, 1e-6);
    // The cloud planes: a = -(z rotation), s = (cos a, sin a, 1, x) / 12, t = (-sin a, cos a, 1, y) / 12.
    EXPECT_NEAR(o.clouds_planes[0][0], 0.0f, 1e-6);
    EXPECT_NEAR(o.clouds_planes[0][1], -1.0f / 12, 1e-6);
    EXPECT_NEAR(o.clouds_planes[0][3], 1.0f / 12, 1e-6);
    EXPECT_NEAR(o.clouds_planes[1][0], 1.0f / 12, 1e-6);
    EXPECT_NEAR(o.clouds_planes[1][3], 2.0f / 12, 1e-6);
    EXPECT_EQ(texture_scale, 12.0f);
}

TEST_F(Objects, FlagsComeFromTheBaseName)
{
    write("3dobjects/bag1.q3d", sw::write_q3d(sw::cube(0.4f, "bag.dds", 1, 1, 16)));
    write("misc/Branch1.Q3D", sw::write_q3d(sw::cube(0.4f, "branch.dds", 1, 1, 16)));
    const int bag = place(1, 1, "./3dobjects/bag1.q3d");
    const int branch = place(2, 1, "./MISC/Branch1.Q3D");
    ASSERT_GE(bag, 0);
    EXPECT_EQ(objects_list[bag]->flags, OBJ_3D_BAG);
    ASSERT_GE(branch, 0);
    EXPECT_STREQ(objects_list[branch]->file_name, "./3dobjects/badobject.q3d")
        << "names are cleaned to lower case, which this file is not stored under";
    write("misc/branch1.q3d", sw::write_q3d(sw::cube(0.4f, "branch.dds", 1, 1, 16)));
    const int found = place(3, 1, "./MISC/Branch1.Q3D");
    EXPECT_EQ(objects_list[found]->flags, OBJ_3D_BRANCH);
    EXPECT_EQ(objects_list[place(4)]->flags, 0);
}

TEST_F(Objects, KindsByBlendGroundAlphaAndLight)
{
    const struct {
        int blended, ground, alpha, self_lit, kind;
    } cases[] = {
        {0, 1, 0, 0, 13}, {1, 1, 1, 1, 2}, {0, 0, 0, 0, 17}, {0, 0, 0, 1, 16},
        {0, 0, 1, 0, 15}, {0, 1, 1, 0, 11}, {1, 0, 0, 0, 9},  {1, 0, 1, 1, 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(q3d_item_kind(c.blended, c.ground, c.alpha, c.self_lit), c.kind)
            << c.blended << c.ground << c.alpha << c.self_lit;

    // Registered during a load: a model without normals is ground, its material's options 0 not alpha.
    sw::map_description m = sw::flat_map(2, 2, sw::grass_tile, sw::ground_height);
    m.objects3d = {{"./3dobjects/flat.q3d", {1, 1, 0}, {0, 0, 0}},
                   {"./3dobjects/cube.q3d", {2, 2, 0}, {0, 0, 0}, 1, 1}};
    ASSERT_EQ(load("maps/k.qdm", m), 1);
    int seen = 0;
    for (const bbox_item &item : main_bbox_tree->items) {
        if (item.type == BBOX_ITEM_TERRAIN)
            continue;
        ++seen;
        EXPECT_EQ(item.type, item.id == 0 ? 13 : 8) << item.id << ": the second is self-lit and blended";
        EXPECT_EQ(item.id, (item.id >> 12) * 4096) << "material 0";
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(Objects, ModelsAreSharedAndCountedByTheCache)
{
    const int a = place(1), b = place(2);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    q3d_object *model = objects_list[a]->q3d_data;
    EXPECT_EQ(objects_list[b]->q3d_data, model);
    ASSERT_NE(model->cache_ptr, nullptr);
    // 200 for the record, 24 vertices of 32 bytes (normals, no colours), one material of 52.
    EXPECT_EQ(model->cache_ptr->size, 200u + 24u * 32u + 52u);
    EXPECT_EQ(free_q3d_va(model), 24u * 32u + 52u);
    EXPECT_FALSE(model->arrays_loaded);
    EXPECT_TRUE(model->vertex_data.empty());
    EXPECT_EQ(model->materials.size(), 1u) << "the materials stay";
    EXPECT_EQ(load_q3d_cache("./3dobjects/cube.q3d"), model);
}

TEST_F(Objects, UnreadableModelsFallBackToTheBadObject)
{
    qd_test::LogCapture log;
    const int id = place(1, 1, "./3dobjects/missing.q3d");
    ASSERT_GE(id, 0);
    EXPECT_STREQ(objects_list[id]->file_name, "./3dobjects/badobject.q3d");
    // The translatable text holds only its first 49 characters, so the name is in the line before.
    const std::string text = log.text();
    EXPECT_NE(text.find("Can't load file \"./3dobjects/missing.q3d\"!"), std::string::npos) << text;
    EXPECT_NE(text.find("Something nasty happened while trying to process:"), std::string::npos) << text;
    std::remove((data_.path() + "/3dobjects/badobject.q3d").c_str());
    destroy_all_3d_objects();
    cache_q3d->free_item = free_model;
    cache_delete(cache_q3d);
    cache_q3d = cache_init("Q3d cache", 1500, nullptr);
    EXPECT_EQ(place(1, 1, "./3dobjects/missing.q3d"), -1);
}

TEST_F(Objects, AFullCacheLeavesEachObjectItsOwnModel)
{
    cache_q3d->free_item = free_model;
    cache_delete(cache_q3d);
    cache_q3d = cache_init("Q3d cache", 0, nullptr);   // takes nothing
    const int a = place(1), b = place(2);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(objects_list[a]->q3d_data->cache_ptr, nullptr);
    EXPECT_NE(objects_list[a]->q3d_data, objects_list[b]->q3d_data);
    destroy_3d_object(a);   // frees its own model; the sanitizers watch for leaks and double frees
    destroy_all_3d_objects();
}

TEST_F(Objects, LocationLookupIsStrictlyWithinHalfAUnit)
{
    place(3.0f, 3.0f);
    EXPECT_STREQ(get_3dobject_at_location(3.4f, 2.6f), "./3dobjects/cube.q3d");
    EXPECT_STREQ(get_3dobject_at_location(3.5f, 3.0f), "");
    set_3d_object(0, nullptr, 0);
    EXPECT_STREQ(get_3dobject_at_location(3.0f, 3.0f), "") << "hidden";
}

TEST_F(Objects, ALongNameDoesNotMakeACachedModelAnObjectsOwn)
{
    // Names from the server run to 127 characters, an object keeps 79 of them: whether a model belongs to
    // the object alone is told by the cache, not by looking the cut name up in it.
    const std::string name = "./3dobjects/" + std::string(100, 'l') + ".q3d";
    write(name.substr(2), sw::write_q3d(sw::cube(1.0f, "l.dds", 1, 1, 16)));
    const int id = place(1, 1, name.c_str());
    ASSERT_GE(id, 0);
    EXPECT_EQ(std::strlen(objects_list[id]->file_name), 79u);
    q3d_object *model = objects_list[id]->q3d_data;
    ASSERT_NE(model->cache_ptr, nullptr);
    destroy_all_3d_objects();
    EXPECT_EQ(load_q3d_cache(name.c_str()), model) << "still cached";
    EXPECT_EQ(model->materials.size(), 1u);
    EXPECT_TRUE(model->arrays_loaded);
}
