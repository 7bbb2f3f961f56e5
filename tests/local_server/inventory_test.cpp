// The sample account's inventory over a real connection: sent after the welcome, and the answers to the
// item messages (move, use, look, drop into a bag, pick up from a bag into the pack, mix).
#include "server_fixture.h"
#include "test_client.h"

#include "local_server/inventory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ls_test;

const bytes tester_login = text_bytes(std::string("tester password") + '\0');

class LocalInventory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        connection = std::make_unique<client>(server.port());
        ASSERT_TRUE(c().ok());
        ASSERT_TRUE(c().send(140, tester_login));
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

} // namespace
