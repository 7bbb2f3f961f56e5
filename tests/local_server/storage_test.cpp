// The local server's storage over a real connection: a touch of the storekeeper, the merchant's "Open
// storage" (or "#storage") open it, "#sto" opens it to look at with the "Quest" category, a category's items, a deposit and a withdrawal
// with the inventory's answers, and a look.
#include "logged_in_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ls_test;

class LocalStorage : public logged_in_connection {};

TEST_F(LocalStorage, TheStorekeeperAndTheMerchantOpenItAndTheCommandOpensItToLookAt)
{
    ASSERT_TRUE(c().send(28, {5, 0, 0, 0}));   // TOUCH_PLAYER: the storekeeper, who opens it at once
    EXPECT_EQ(c().next_of(67).data, text_bytes(std::string("\x02\x01Ores\0\x02Potions\0", 16)));
    ASSERT_TRUE(c().send(28, {2, 0, 0, 0}));   // TOUCH_PLAYER: the merchant, who answers with his dialogue
    c().next_of(31);
    ASSERT_TRUE(c().send(29, {2, 0, 1, 0}));   // RESPOND_TO_NPC: "Open storage"
    EXPECT_EQ(c().next_of(67).data, text_bytes(std::string("\x02\x01Ores\0\x02Potions\0", 16)));
    ASSERT_TRUE(c().send(0, text_bytes("#sto")));
    EXPECT_EQ(c().next_of(67).data, text_bytes(std::string("\x03\x01Ores\0\x02Potions\0\x03Quest\0", 23)));
    ASSERT_TRUE(c().send(0, text_bytes("#storage")));
    EXPECT_EQ(c().next_of(67).data, text_bytes(std::string("\x02\x01Ores\0\x02Potions\0", 16))) << "the merchant's";
}

TEST_F(LocalStorage, ACategoryDepositWithdrawAndLook)
{
    ASSERT_TRUE(c().send(44, {1}));   // GET_STORAGE_CATEGORY: the ores
    EXPECT_EQ(c().next_of(68).data, (bytes{0, 1, 31, 0, 40, 0, 0, 0, 0, 0, 32, 0, 12, 0, 0, 0, 1, 0, 33, 0, 7, 0, 0, 0, 2, 0}));

    ASSERT_TRUE(c().send(45, {1, 2, 0, 0, 0}));   // DEPOSIT_ITEM: two of the five healing potions
    EXPECT_EQ(c().next_of(21).data, (bytes{9, 0, 3, 0, 0, 0, 1, 0x0C}));
    EXPECT_EQ(c().next_of(68).data, (bytes{255, 0, 9, 0, 22, 0, 0, 0, 3, 0})) << "onto the stored potions";

    ASSERT_TRUE(c().send(46, {0, 0, 5, 0, 0, 0}));   // WITHDRAW_ITEM: five iron ore
    const msg added = c().next_of(21);
    ASSERT_EQ(added.data.size(), 8u);
    EXPECT_EQ(bytes(added.data.begin(), added.data.begin() + 6), (bytes{31, 0, 5, 0, 0, 0}));
    EXPECT_EQ(c().next_of(68).data, (bytes{255, 0, 31, 0, 35, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(c().send(47, {2, 0}));   // LOOK_AT_STORAGE_ITEM
    EXPECT_EQ(c().next_of(69).data, text_bytes("\x85Gold Ore"));
}

} // namespace
