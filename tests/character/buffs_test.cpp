// The buff bits of actors: the double-speed step shared with a mount, and the auras kept while a bit is set.
#include <gtest/gtest.h>

#include <vector>

#include "actors/actors.h"
#include "actors/actors_list.h"
#include "character/buffs.h"
#include "core/loop_state.h"
#include "eye_candy/cpu_backend.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "eye_candy/eye_candy_wrapper_state.h"
#include "options/qdconfig.h"
#include "render/camera.h"
#include "support/eye_candy_harness.h"

namespace {

int bone_id(actor *, int slot) { return slot; }
bool bone_point(actor *a, int bone, const float shift[3], float world[3])
{
    world[0] = float(a->x_pos) + shift[0];
    world[1] = float(a->y_pos) + shift[1];
    world[2] = 0.1f * float(bone) + shift[2];
    return true;
}
void skeleton_points(actor *, std::vector<float> &points) { points.assign(60, 0.0f); }
const ec_bone_source bones = {bone_id, bone_point, skeleton_points};

ec::CpuBackend &backend()
{
    static ec::CpuBackend b;
    return b;
}

constexpr int SHIELD = 6, PROTECTION = 2;   // the effect slots of bits 0x40 and 0x4

class ActorBuffs : public ::testing::Test {
protected:
    qd_ec_test::ScriptedClock clock{7000000000ull};
    void SetUp() override
    {
        destroy_all_actors();
        ec_reset_interface(&backend());
        ec_set_bone_source(&bones);
        camera_x = camera_y = camera_z = 0.0f;
        use_eye_candy = 1;
        poor_man = 0;
        actors_defs[1].step_duration = 10;
        rider = add(1);
        mount = add(2);
    }
    void TearDown() override
    {
        destroy_all_actors();
        ec_reset_interface(nullptr);
        ec_set_bone_source(nullptr);
    }
    static actor *add(int id)
    {
        actor *a = create_actor(id, "", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        a->actor_type = 1;
        add_actor_to_list(a, nullptr);
        return a;
    }
    void apply(actor *a, actor *attached, uint32_t buffs)
    {
        locked_list_token *token = get_locked_actors_list();
        update_actor_buffs_locked(a, attached, buffs);
        release_locked_actors_list(token);
    }
    actor *rider = nullptr, *mount = nullptr;
};

TEST_F(ActorBuffs, ShieldAndProtectionAurasComeAndGoWithTheirBits)
{
    apply(rider, nullptr, 0x44);
    ASSERT_NE(rider->buff_effects[SHIELD], nullptr);
    ASSERT_NE(rider->buff_effects[PROTECTION], nullptr);
    ec_reference_record *protection = rider->buff_effects[PROTECTION];
    // The bit again keeps the same aura.
    apply(rider, nullptr, 0x44);
    EXPECT_EQ(rider->buff_effects[PROTECTION], protection);
    apply(rider, nullptr, 0x04);
    EXPECT_EQ(rider->buff_effects[SHIELD], nullptr);
    EXPECT_EQ(rider->buff_effects[PROTECTION], protection);
    apply(rider, nullptr, 0);
    EXPECT_EQ(rider->buff_effects[PROTECTION], nullptr);
}

// What the engine frees on its own (every effect recalled with the map, the actor gone) never leaves a slot or a
// record pointing at freed memory: the sanitizer build reads both afterwards.
TEST_F(ActorBuffs, AnAuraThatEndsByItselfEmptiesItsSlot)
{
    // Frames of the engine until at most `left` records remain.
    const auto run_engine = [&](size_t left) {
        for (int frame = 0; frame < 200 && ec_interface.references.size() > left; ++frame) {
            clock.advance(100000);
            ec_interface.force_idle = true;
            ec_idle();
            ec_update_fireflies();
        }
    };
    apply(rider, nullptr, 0x44);
    ASSERT_NE(rider->buff_effects[SHIELD], nullptr);
    ec_delete_all_effects();
    run_engine(0);
    ASSERT_TRUE(ec_interface.references.empty()) << "the recalled auras ended";
    EXPECT_EQ(rider->buff_effects[SHIELD], nullptr);
    EXPECT_EQ(rider->buff_effects[PROTECTION], nullptr);
    // The bit going recalls nothing; the bit still set makes the aura again.
    apply(rider, nullptr, 0x04);
    EXPECT_EQ(rider->buff_effects[SHIELD], nullptr);
    ASSERT_NE(rider->buff_effects[PROTECTION], nullptr);

    // An aura recalled by its bit and then a new one in the same slot: the old record ending later leaves
    // the new one in place.
    apply(rider, nullptr, 0);
    apply(rider, nullptr, 0x04);
    ec_reference_record *again = rider->buff_effects[PROTECTION];
    ASSERT_NE(again, nullptr);
    run_engine(1);
    ASSERT_EQ(ec_interface.references.size(), 1u) << "the recalled aura ended";
    EXPECT_EQ(rider->buff_effects[PROTECTION], again);

    // The actor goes while its aura lasts: the record, freed later, leaves the actor's memory alone.
    remove_and_destroy_actor_from_list(1);
    rider = nullptr;
    ec_destroy_all_effects();
    EXPECT_TRUE(ec_interface.references.empty());
}

TEST_F(ActorBuffs, BitsWithoutAurasMakeNone)
{
    apply(rider, nullptr, 0x181);
    for (ec_reference_record *r : rider->buff_effects)
        EXPECT_EQ(r, nullptr);
    EXPECT_EQ(rider->buffs, 0x181u);
}

TEST_F(ActorBuffs, DoubleSpeedHalvesTheStepOfRiderAndMount)
{
    apply(rider, mount, 0x400 | 0x40);
    EXPECT_EQ(rider->step_duration, 5);
    EXPECT_EQ(mount->step_duration, 5);
    EXPECT_EQ(mount->buffs, 0x400u);
    EXPECT_EQ(mount->buff_effects[SHIELD], nullptr);
    apply(rider, mount, 0);
    EXPECT_EQ(rider->step_duration, 10);
    EXPECT_EQ(mount->step_duration, 10);

    // Our own rider's pace reaches the path walker's timer at once.
    yourself = 1;
    set_self();
    apply(rider, mount, 0x400);
    EXPECT_EQ(own_step_duration.load(), 5);
    apply(rider, mount, 0);
    EXPECT_EQ(own_step_duration.load(), 10);
    yourself = -1;
}

// The icons over a banner: the shown bits in their fixed order, the row centred on the banner, raised
// further when names are drawn.
TEST(BuffIcons, OrderCentreAndHeight)
{
    struct {
        const char *name;
        uint32_t buffs;
        bool names;
        std::vector<int> cells, lefts;
        int lower;
    } cases[] = {
        {"shield and bit 0x2", 0x42, false, {32, 35}, {68, 100}, 218},
        {"no icon bits", 0x181, false, {}, {}, 0},
        {"one icon centred", 0x8, false, {55}, {84}, 218},
        {"all six in order", 0x7E, false, {32, 33, 55, 56, 57, 35}, {4, 36, 68, 100, 132, 164}, 218},
        {"names shown lift the row", 0x10, true, {56}, {84}, 238},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        buff_icon_place icons[6];
        const int n = place_buff_icons(c.buffs, 100, 200, 32, 1.0f, c.names, icons);
        std::vector<int> cells, lefts;
        for (int i = 0; i < n; ++i) {
            cells.push_back(icons[i].cell);
            lefts.push_back(icons[i].x0);
            EXPECT_EQ(icons[i].x1 - icons[i].x0, 32);
            EXPECT_EQ(icons[i].y0, c.lower);
            EXPECT_EQ(icons[i].y1, c.lower + 32);
        }
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(lefts, c.lefts);
    }
}

} // namespace
