// The sample account's inventory over a real connection: sent after the welcome, and the answers to the
// item messages (move, use, look, drop into a bag, pick up from a bag into the pack, mix).
#include "server_fixture.h"
#include "test_client.h"

#include "items/item_info.h"
#include "local_server/ground.h"
#include "local_server/harvest.h"
#include "local_server/inventory.h"
#include "local_server/storage.h"
#include "support/data_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ls_test;

const bytes inventory_tester_login = text_bytes(std::string("tester password") + '\0');

class LocalInventory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        connection = std::make_unique<client>(server.port());
        ASSERT_TRUE(c().ok());
        ASSERT_TRUE(c().send(140, inventory_tester_login));
        ASSERT_EQ(c().next().type, 250);
    }
    client &c() { return *connection; }
    running_server server;
    std::unique_ptr<client> connection;
};

TEST_F(LocalInventory, TheInventoryAndItsCooldownFollowTheWelcome)
{
    const msg inventory = c().next_of(19);
    ASSERT_FALSE(inventory.data.empty());
    const size_t count = inventory.data[0];
    EXPECT_EQ(count, 14u);
    EXPECT_EQ(inventory.data.size(), 1 + 8 * count) << "8-byte records: no unique ids";
    // The second record: the healing potions in slot 1, usable and stackable.
    EXPECT_EQ(bytes(inventory.data.begin() + 9, inventory.data.begin() + 17), (bytes{9, 0, 5, 0, 0, 0, 1, 0x0C}));
    bool worn = false;
    for (size_t i = 0; i < count; ++i)
        worn = worn || inventory.data[1 + 8 * i + 6] >= 36;
    EXPECT_TRUE(worn);
    EXPECT_EQ(c().next_of(77).data, (bytes{1, 30, 0, 10, 0}));   // GET_ITEMS_COOLDOWN: slot 1, 30 s of which 10 left
}

TEST_F(LocalInventory, MovesUsesLooksAndDrops)
{
    c().next_of(77);
    ASSERT_TRUE(c().send(20, {4, 10}));   // MOVE_INVENTORY_ITEM: the rope to the empty slot 10
    EXPECT_EQ(c().next_of(22).data, bytes{4});
    EXPECT_EQ(c().next_of(21).data, (bytes{8, 0, 3, 0, 0, 0, 10, 0x04}));
    ASSERT_TRUE(c().send(20, {10, 2}));   // onto the bread: refused, no answer
    ASSERT_TRUE(c().send(19, {2}));       // LOOK_AT_INVENTORY_ITEM
    const msg text = c().next_of(20);
    EXPECT_EQ(std::string(text.data.begin() + 1, text.data.end()), "Bread.");

    ASSERT_TRUE(c().send(31, {2}));       // USE_INVENTORY_ITEM: a bread eaten, a text and one fewer
    const msg used = c().next_of(0);
    EXPECT_EQ(std::string(used.data.begin() + 2, used.data.end()), "You used a Bread.");
    EXPECT_EQ(c().next_of(21).data, (bytes{2, 0, 11, 0, 0, 0, 2, 0x0C}));

    ASSERT_TRUE(c().send(22, {5, 50, 0, 0, 0}));   // DROP_ITEM: 50 of the 250 coins
    EXPECT_EQ(c().next_of(21).data, (bytes{1, 0, 200, 0, 0, 0, 5, 0x04}));
    const msg bag = c().next_of(27);              // GET_NEW_BAG under the player
    ASSERT_EQ(bag.data.size(), 5u);
    const uint8_t bag_id = bag.data[4];
    ASSERT_TRUE(c().send(25, {bag_id}));          // INSPECT_BAG
    EXPECT_EQ(c().next_of(23).data, (bytes{1, 1, 0, 50, 0, 0, 0, 0}));
    ASSERT_TRUE(c().send(23, {0, 50, 0, 0, 0}));  // PICK_UP_ITEM: back onto their stack
    EXPECT_EQ(c().next_of(21).data, (bytes{1, 0, 250, 0, 0, 0, 5, 0x04}));
}

// Two clay and one sand make a brick: ">>" makes as many as the pack allows, into the first free slot.
TEST_F(LocalInventory, AMixOfTheRecipesIngredientsMakesItsProduct)
{
    c().next_of(77);
    ASSERT_TRUE(c().send(30, {2, 20, 1, 0, 21, 1, 0, 1}));   // one clay short
    const msg refused = c().next_of(20);
    EXPECT_EQ(std::string(refused.data.begin() + 1, refused.data.end()), "Nothing can be made of that.");
    ASSERT_TRUE(c().send(30, {2, 20, 2, 0, 21, 1, 0}));   // no count: malformed, no answer
    ASSERT_TRUE(c().send(30, {2, 20, 2, 0, 21, 1, 0, 1}));
    EXPECT_EQ(c().next_of(21).data, (bytes{36, 0, 4, 0, 0, 0, 20, 0x06}));
    EXPECT_EQ(c().next_of(21).data, (bytes{37, 0, 2, 0, 0, 0, 21, 0x06}));
    EXPECT_EQ(c().next_of(21).data, (bytes{38, 0, 1, 0, 0, 0, 6, 0x04})) << "the brick in the first free slot";
    const msg made = c().next_of(20);
    EXPECT_EQ(std::string(made.data.begin() + 1, made.data.end()), "You successfully created 1 Brick");

    ASSERT_TRUE(c().send(30, {2, 21, 1, 0, 20, 2, 0, 255}));   // as often as it goes: the four clay make two
    EXPECT_EQ(c().next_of(22).data, bytes{21});
    EXPECT_EQ(c().next_of(22).data, bytes{20});
    EXPECT_EQ(c().next_of(21).data, (bytes{38, 0, 3, 0, 0, 0, 6, 0x04})) << "onto the stack of the first";
    const msg more = c().next_of(20);
    EXPECT_EQ(std::string(more.data.begin() + 1, more.data.end()), "You successfully created 2 Brick");
}

// The windows show an item's description from the item information file on hover (storage, inventory,
// bags, trade): the sample data's file names every item the local server hands out, once for its image, as
// the server names it.
TEST(LocalItems, EveryItemTheServerHandsOutIsNamedInTheSampleItemInformation)
{
    qd_test::TempDir data;
    ASSERT_TRUE(qd_test::write_sample_data(data.path()));
    quenvar_dovri::Item_Info::List info({data.path() + "/"});
    info.load();
    std::vector<std::pair<int, std::string>> handed_out;
    const local_server::inventory pack;
    for (int pos = 0; pos < local_server::inventory_slots; ++pos)
        if (pack.at(pos).quantity > 0)
            handed_out.emplace_back(pack.at(pos).image_id, pack.at(pos).name);
    const local_server::storage_room storage;
    for (const local_server::stored_item &item : storage.items())
        handed_out.emplace_back(item.image_id, item.name);
    const local_server::ground world_ground;
    for (const local_server::bag_info &bag : world_ground.bags())
        for (const local_server::ground_item_info &item : bag.items)
            handed_out.emplace_back(item.image_id, item.name);
    handed_out.emplace_back(local_server::flowers_image, "Red Flowers");   // the harvest
    handed_out.emplace_back(local_server::brick_image, "Brick");           // the recipe's product
    for (const auto &[image, name] : handed_out) {
        SCOPED_TRACE(name);
        EXPECT_EQ(info.get_count(0xFFFF, image), 1);
        EXPECT_STREQ(info.get_description(0xFFFF, image, true), name.c_str());
    }
}

} // namespace
