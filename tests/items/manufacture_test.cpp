// The manufacture list and the mix: the pack's reagents become the ingredient cells, the kept pipeline
// is filled from them when they suffice, and MIX_ITEMS carries each pipeline slot's position and quantity
// (u16 on the wire: larger quantities go as the largest) and the mix count.
#include "items/manufacture.h"

#include "items/items.h"
#include "support/recorded_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Each recorded frame is cut down to byte 0 followed by everything from byte 3 on, so the tests
// compare the message type and its payload. Frames must hold at least three bytes for the iterator
// to stay in range.
std::vector<bytes> manufacture_sent()
{
    std::vector<bytes> out;
    for (const auto &frame : recorded_client_messages_but_keep_alives()) {
        bytes b = {frame[0]};
        b.insert(b.end(), frame.begin() + 3, frame.end());
        out.push_back(b);
    }
    return out;
}

class Manufacture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each slot gets quantity 0 first, so only the three items put below can turn into cells.
        for (inventory_item &item : item_list)
            item = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
        put(2, 40, 9, false);    // not an ingredient
        put(5, 41, 3, true);
        put(12, 42, 1, true);
        for (recipe_item &item : manu_recipe)
            item = {unset_item_uid, 0, 0};
        clear_recorded_client_messages();
    }
    void TearDown() override
    {
        for (recipe_item &item : manu_recipe)
            item = {unset_item_uid, 0, 0};
        for (inventory_item &item : item_list)
            item.quantity = 0;
    }
    static void put(int slot, int image, int quantity, bool reagent)
    {
        // The slot goes into the item as well as being the index, because the built list reports
        // it back as pos.
        item_list[slot] = inventory_item{unset_item_uid, image, slot, quantity, 0, reagent, 0, 1, -1, 0, 0, 1};
    }
    qd_test::RecordedClientMessages recorded_;
};

TEST_F(Manufacture, TheReagentsAreTheCellsAndThePipelineFillsWhenTheyAllow)
{
    // Recipe slot 1 stays empty on purpose: the pipeline keeps the gap, so image 42 lands at
    // MANU_PIPELINE_START + 2.
    manu_recipe[0] = {unset_item_uid, 41, 3};
    manu_recipe[2] = {unset_item_uid, 42, 1};
    build_manufacture_list();
    EXPECT_EQ(manufacture_list[0].pos, 5);
    EXPECT_EQ(manufacture_list[0].quantity, 0) << "all three went into the pipeline";
    EXPECT_EQ(manufacture_list[1].pos, 12);
    EXPECT_EQ(manufacture_list[2].quantity, 0) << "the bread is no ingredient";
    EXPECT_EQ(manufacture_list[MANU_PIPELINE_START].pos, 5);
    EXPECT_EQ(manufacture_list[MANU_PIPELINE_START].quantity, 3);
    EXPECT_EQ(manufacture_list[MANU_PIPELINE_START + 2].pos, 12);

    // One more than the pack's three. The fill is all or nothing: image 42 would suffice, yet its
    // slot stays empty too, and cell 0 has its three back.
    manu_recipe[0].quantity = 4;
    build_manufacture_list();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(manufacture_list[MANU_PIPELINE_START + i].quantity, 0) << "four are not there: the pipeline stays empty";
    EXPECT_EQ(manufacture_list[0].quantity, 3);
}

TEST_F(Manufacture, AMixSendsThePipelinesPositionsAndQuantities)
{
    manu_recipe[0] = {unset_item_uid, 41, 3};
    manu_recipe[2] = {unset_item_uid, 42, 1};
    mix_handler(255, "nothing");
    // Type 30, two entries, then position 5 with quantity 3 and position 12 with quantity 1, low
    // byte first, and the mix count 255. The empty slot between them is not sent.
    EXPECT_EQ(manufacture_sent(), (std::vector<bytes>{{30, 2, 5, 3, 0, 12, 1, 0, 255}}));
    EXPECT_EQ(last_mix[0].quantity, 3);
    EXPECT_EQ(last_mix[2].image_id, 42);

    // 70000 cut to its low 16 bits would be 4464; the expected bytes 255, 255 show that it is
    // clamped instead.
    put(5, 41, 70000, true);
    manu_recipe[0].quantity = 70000;
    clear_recorded_client_messages();
    mix_handler(1, "nothing");
    EXPECT_EQ(manufacture_sent(), (std::vector<bytes>{{30, 2, 5, 255, 255, 12, 1, 0, 1}})) << "a quantity past u16 goes as 65535";

    // Only the quantities are zeroed. The images stay, so it is the quantity that decides whether
    // a slot is empty.
    for (recipe_item &item : manu_recipe)
        item.quantity = 0;
    clear_recorded_client_messages();
    mix_handler(1, "Nothing to mix");
    EXPECT_TRUE(manufacture_sent().empty());
    EXPECT_STREQ(inventory_item_string + 1, "Nothing to mix");
}

} // namespace
