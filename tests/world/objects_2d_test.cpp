// 2D-object definitions and instances: the ".2d0" keys and their defaults, the definition cache with its
// limit, the kinds' model matrices and boxes, and the server's show and state messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/log_capture.h"
#include "world/objects_2d.h"
#include "world_env.h"

namespace {

using namespace world_test;

// Parses a definition from memory, so no file, object list or cache is involved. The length is
// passed along with the text, and the texture name, which is not part of the definition, comes
// back through its own buffer and is copied out only on request.
obj_2d_def parse(const std::string &text, std::string *texture = nullptr)
{
    obj_2d_def def{};
    char name[128];
    parse_2d0_definition(text.data(), text.size(), &def, name, sizeof(name));
    if (texture != nullptr)
        *texture = name;
    return def;
}

// The tests count on an empty object list at their start: several expect exact ids, such as slot 0
// being the first free one.
class Objects2d : public WorldTest {};

} // namespace

TEST_F(Objects2d, KeysAndTheirDefaults)
{
    std::string texture;
    // Each line uses a different separator or line ending: colon, equals sign, tab, plain space,
    // both signs together, CRLF. The valueless key comes last, so it would overwrite the texture
    // name read before it if it counted.
    const obj_2d_def d = parse("file_x_len: 128\nU_END = 64\r\nu_start\t0\nfile_y_len:=\t256\nv_start 64\nv_end 192\n"
                               "x_size: 2.5\ny_size: 1.25\nalpha_test: 0.4\ntexture: grass.dds\nTexture\n",
                               &texture);
    EXPECT_EQ(d.u_start, 0.0f);
    EXPECT_EQ(d.u_end, 0.5f) << "64 / 128, key names in any case";
    // v is divided by the other length, file_y_len: 64 / 256 = 0.25 and 192 / 256 = 0.75.
    EXPECT_EQ(d.v_start, 0.25f);
    EXPECT_EQ(d.v_end, 0.75f);
    EXPECT_EQ(d.x_size, 2.5f);
    EXPECT_EQ(d.y_size, 1.25f);
    EXPECT_FLOAT_EQ(d.alpha_test, 0.4f);
    EXPECT_EQ(texture, "grass.dds") << "a key without a value is ignored";
    EXPECT_EQ(d.object_type, GROUND_2D);

    // Numbers that are not given count as -1. The sizes keep that value, while a coordinate is
    // divided by a length that is -1 as well.
    const obj_2d_def empty = parse("");
    EXPECT_EQ(empty.u_start, 1.0f) << "-1 / -1";
    EXPECT_EQ(empty.u_end, 1.0f);
    EXPECT_EQ(empty.v_end, 1.0f);
    EXPECT_EQ(empty.alpha_test, 0.0f) << "-1 becomes 0";
    EXPECT_EQ(empty.x_size, -1.0f);
    EXPECT_EQ(parse("alpha_test: -3").alpha_test, 0.0f);
}

TEST_F(Objects2d, OnlyALowerCaseTypeKeySetsTheKind)
{
    // The capitalised key is passed over, so the kind stays at its default, ground.
    EXPECT_EQ(parse("Type: plant").object_type, GROUND_2D);
    EXPECT_EQ(parse("type: Plant").object_type, PLANT_2D);
    EXPECT_EQ(parse("type: fence").object_type, FENCE_2D);
    // A shortened value is recognised: an unknown one gives INVALID_2D, as the next line shows,
    // and does not fall back to ground.
    EXPECT_EQ(parse("type = g").object_type, GROUND_2D);
    EXPECT_EQ(parse("type: tree").object_type, INVALID_2D);
}

TEST_F(Objects2d, BoxesFollowTheKind)
{
    write("2d/ground.2d0", sw::write_2d0("t.dds", 16, 2.0f, 6.0f, "ground", 0.0f));
    write("2d/plant.2d0", sw::write_2d0("t.dds", 16, 2.0f, 3.0f, "plant", 0.5f));
    write("2d/fence.2d0", sw::write_2d0("t.dds", 16, 4.0f, 2.0f, "fence", 0.0f));
    aabbox box;

    // A 2 x 6 decal turned by 90 about z lies 6 along x and 2 along y.
    ASSERT_EQ(add_2d_obj(0, "./2d/ground.2d0", 10, 20, 0.5f, 0, 0, 90, 1), 0);
    // The box is centred on the position, 10 ± 3 by 20 ± 1, and has no thickness: both z bounds
    // equal the object's height of 0.5.
    ASSERT_EQ(get_2d_bbox(0, &box), 1);
    EXPECT_NEAR(box.bbox_min[0], 7.0f, 1e-5);
    EXPECT_NEAR(box.bbox_max[0], 13.0f, 1e-5);
    EXPECT_NEAR(box.bbox_min[1], 19.0f, 1e-5);
    EXPECT_NEAR(box.bbox_max[1], 21.0f, 1e-5);
    EXPECT_NEAR(box.bbox_min[2], 0.5f, 1e-5);
    EXPECT_NEAR(box.bbox_max[2], 0.5f, 1e-5);

    // A plant stands up (x rotation + 90, z rotation 0) in a box √2 wider than its quad and √2 as high.
    ASSERT_EQ(add_2d_obj(1, "./2d/plant.2d0", 10, 20, 0, 0, 0, 45, 1), 1);
    ASSERT_EQ(get_2d_bbox(1, &box), 1);
    EXPECT_NEAR(box.bbox_min[0], 10 - std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(box.bbox_max[0], 10 + std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(box.bbox_min[2], 0.0f, 1e-5);
    EXPECT_NEAR(box.bbox_max[2], 3.0f * std::sqrt(2.0f), 1e-5);

    // A fence stands up from its base line.
    ASSERT_EQ(add_2d_obj(2, "./2d/fence.2d0", 10, 20, 0, 0, 0, 0, 1), 2);
    ASSERT_EQ(get_2d_bbox(2, &box), 1);
    // The width of 4 is centred on x 10, giving 8 to 12, while the height of 2 is measured up from
    // z 0.
    EXPECT_NEAR(box.bbox_min[0], 8.0f, 1e-5);
    EXPECT_NEAR(box.bbox_max[0], 12.0f, 1e-5);
    EXPECT_NEAR(box.bbox_max[2], 2.0f, 1e-5);
    // An empty slot and a negative id both return 0.
    EXPECT_EQ(get_2d_bbox(3, &box), 0);
    EXPECT_EQ(get_2d_bbox(-1, &box), 0);
}

TEST_F(Objects2d, IdsTakeTheRequestedSlotOrTheFirstFree)
{
    write("2d/d.2d0", sw::write_2d0("t.dds", 16, 1.0f, 1.0f, "ground", 0.0f));
    EXPECT_EQ(add_2d_obj(5, "./2d/d.2d0", 1, 1, 0, 0, 0, 0, 1), 5);
    // A taken slot is no error here: the object goes to the first free one, 0. An id past the end
    // of the list is treated likewise and gets 1.
    EXPECT_EQ(add_2d_obj(5, "./2d/d.2d0", 1, 1, 0, 0, 0, 0, 1), 0);
    EXPECT_EQ(add_2d_obj(MAX_OBJ_2D, "./2d/d.2d0", 1, 1, 0, 0, 0, 0, 1), 1);
    qd_test::LogCapture log;
    // The capture has to exist before this call to catch its message. A failed load returns -1 and
    // leaves the requested slot empty.
    EXPECT_EQ(add_2d_obj(7, "./2d/none.2d0", 1, 1, 0, 0, 0, 0, 1), -1);
    EXPECT_TRUE(log.contains("Error: Can't load 2d object: ./2d/none.2d0"));
    EXPECT_EQ(obj_2d_list[7], nullptr);
    destroy_2d_object(5);
    EXPECT_EQ(obj_2d_list[5], nullptr);
    // Objects 0 and 1 still stand at (1, 1) after 5 is gone. The point is 0.2 and 0.4 away from
    // them, under the half unit allowed; the next one is exactly 0.5 away in x and finds nothing.
    EXPECT_STREQ(get_2dobject_at_location(1.2f, 0.6f), "./2d/d.2d0");
    EXPECT_STREQ(get_2dobject_at_location(1.5f, 1.0f), "");
}

TEST_F(Objects2d, TheThousandAndFirstDefinitionIsReadEachTime)
{
    // Distinct names are needed, since a repeated one would be served from the cache and not fill
    // another entry.
    for (int i = 0; i < MAX_OBJ_2D_DEF; ++i) {
        const std::string name = "2d/d" + std::to_string(i) + ".2d0";
        write(name, "x_size: 1\ny_size: 1\n");
        ASSERT_GE(add_2d_obj(-1, ("./" + name).c_str(), 1, 1, 0, 0, 0, 0, 1), 0);
    }
    EXPECT_EQ(obj_2d_cache_used, MAX_OBJ_2D_DEF);
    write("2d/extra.2d0", "x_size: 1\n");
    // A full cache does not stop the object from being added; its definition is just not entered,
    // so the count stays at the limit.
    const int first = add_2d_obj(-1, "./2d/extra.2d0", 1, 1, 0, 0, 0, 0, 1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(obj_2d_cache_used, MAX_OBJ_2D_DEF);
    EXPECT_EQ(obj_2d_list[first]->obj_pointer->x_size, 1.0f);
    // Changing the file under the same name shows where the next definition comes from: 3 means
    // the file, 1 an earlier copy. The first object must keep its 1, so the two cannot share a
    // definition.
    write("2d/extra.2d0", "x_size: 3\n");
    const int second = add_2d_obj(-1, "./2d/extra.2d0", 1, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(obj_2d_list[second]->obj_pointer->x_size, 3.0f) << "not cached: the file is read again";
    EXPECT_EQ(obj_2d_list[first]->obj_pointer->x_size, 1.0f);
    // A cached one is not.
    write("2d/d0.2d0", "x_size: 9\n");
    const int third = add_2d_obj(-1, "./2d/d0.2d0", 1, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(obj_2d_list[third]->obj_pointer->x_size, 1.0f);
}

TEST_F(Objects2d, StateAndShowMessagesTakeIdsUpTo14999)
{
    write("2d/d.2d0", sw::write_2d0("t.dds", 16, 1.0f, 1.0f, "ground", 0.0f));
    ASSERT_EQ(add_2d_obj(3, "./2d/d.2d0", 1, 1, 0, 0, 0, 0, 1), 3);
    ASSERT_EQ(add_2d_obj(14999, "./2d/d.2d0", 1, 1, 0, 0, 0, 0, 1), 14999);
    std::string ids;
    // The ids outside the list stand between and after the valid ones: 14999 is reached only if
    // 20000 is skipped without ending the loop, and 15000 is the first id past the last slot.
    for (int32_t id : {3, 20000, 14999, 15000})
        sw::put_i32(ids, id);
    state_2d_object(6, reinterpret_cast<const uint8_t *>(ids.data()), static_cast<int>(ids.size()));
    EXPECT_EQ(obj_2d_list[3]->state, 6);
    EXPECT_EQ(obj_2d_list[14999]->state, 6);
    // The length is in bytes, so 4 covers a single id, 3, although the buffer holds four.
    set_2d_object(0, reinterpret_cast<const uint8_t *>(ids.data()), 4);
    EXPECT_EQ(obj_2d_list[3]->display, 0);
    EXPECT_EQ(obj_2d_list[14999]->display, 1) << "only the first of the four bytes' ids";
}
