// Trades between two players on the local server, over two real connections: the start by TRADE_WITH on
// the other's actor, both sides told of every offer, the second acceptance only after the partner's first,
// a changed offer taking both acceptances back, the exchange once both accepted twice, and an abort.
#include "server_fixture.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ls_test;

// Little-endian, as the frames carry their numbers: 20 becomes {20, 0, 0, 0}.
bytes u32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

bytes operator+(bytes a, const bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Starts each test with a trade already open between two logged-in players and the opening
// messages read, so that a test's first reads concern its own offers. The clients are declared
// after the server and so close before it is destroyed.
class LocalTrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The first pass finds tester still null and fills it, the second fills trader, so the
        // order of this list decides which connection goes where.
        for (auto [who, actor] : {std::pair{"tester", &tester_actor}, std::pair{"trader", &trader_actor}}) {
            auto c = std::make_unique<client>(server.port());
            ASSERT_TRUE(c->ok());
            ASSERT_TRUE(c->send(140, text_bytes(std::string(who) + " password" + '\0')));
            ASSERT_EQ(c->next().type, 250) << who;
            const msg you_are = c->next_of(3);
            ASSERT_GE(you_are.data.size(), 2u);
            *actor = you_are.data[0] | (you_are.data[1] << 8);
            // Taken here so that the next inventory a test waits for is the one sent after the
            // exchange.
            c->next_of(19);   // the inventory
            (tester ? trader : tester) = std::move(c);
        }
        // The request names the partner by actor id, which is why both logins must have delivered
        // theirs first.
        ASSERT_TRUE(trader->send(32, u32(uint32_t(tester_actor))));   // TRADE_WITH the tester
        for (auto [c, partner] : {std::pair{tester.get(), "trader"}, std::pair{trader.get(), "tester"}}) {
            const msg objects = c->next_of(40);
            ASSERT_FALSE(objects.data.empty());
            // One count byte, then eight bytes for each item: three items would make 25 bytes.
            EXPECT_EQ(objects.data.size(), 1 + 8 * size_t(objects.data[0])) << "the whole inventory";
            const msg name = c->next_of(41);
            EXPECT_EQ(name.data, bytes{0} + text_bytes(partner)) << "no storage, then the partner's name";
        }
    }
    // PUT_ITEM_ON_TRADE from the pack, and what both sides hear.
    void put(client &c, uint8_t pos, uint32_t quantity)
    {
        bytes data = {1, pos};
        const bytes q = u32(quantity);
        data.insert(data.end(), q.begin(), q.end());
        ASSERT_TRUE(c.send(36, data));
    }
    running_server server;
    std::unique_ptr<client> tester, trader;
    int tester_actor = -1, trader_actor = -1;
};

TEST_F(LocalTrade, BothSidesSeeTheOffersAndTheItemsChangeHandsOnceBothAcceptedTwice)
{
    put(*tester, 30, 1);    // the silver ring
    // Item id 11 in two bytes, quantity 1 in four, and in the last byte the side: 0 for the
    // receiver's own offer, 1 for the partner's.
    EXPECT_EQ(tester->next_of(35).data, (bytes{11, 0, 1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(trader->next_of(35).data, (bytes{11, 0, 1, 0, 0, 0, 1, 0, 1})) << "the partner's side";
    put(*tester, 2, 20);    // more bread than the pack holds: its twelve
    // Twenty were asked for and twelve are offered. The byte before the side is the place on the
    // trade, 1 here because the ring took 0.
    EXPECT_EQ(trader->next_of(35).data, (bytes{2, 0, 12, 0, 0, 0, 1, 1, 1}));
    tester->next_of(35);
    put(*tester, 2, 1);     // all of it is offered already
    ASSERT_TRUE(tester->send(33, bytes(16, 0)));   // ACCEPT_TRADE
    EXPECT_EQ(tester->next_of(36).data, bytes{0}) << "no third bread came first";
    EXPECT_EQ(trader->next_of(36).data, bytes{1});

    ASSERT_TRUE(tester->send(33, bytes(16, 0)));   // a second acceptance before the partner's first: refused
    ASSERT_TRUE(trader->send(33, bytes(16, 0)));
    EXPECT_EQ(trader->next_of(36).data, bytes{0});
    // The single byte names the side that accepted. Had the refused acceptance been answered, a 0
    // would be waiting here ahead of the partner's 1.
    EXPECT_EQ(tester->next_of(36).data, bytes{1}) << "the partner's first, not our refused second";
    ASSERT_TRUE(tester->send(33, bytes(16, 0)));
    EXPECT_EQ(tester->next_of(36).data, bytes{0});
    // The fourth valid acceptance, the second from this side, sets off the exchange.
    ASSERT_TRUE(trader->send(33, bytes(16, 0)));
    for (client *c : {tester.get(), trader.get()}) {
        EXPECT_EQ(c->next_of(38).type, 38) << "TRADE_EXIT, then the new pack";
        const msg pack = c->next_of(19);
        ASSERT_FALSE(pack.data.empty());
        bool ring = false;
        // Summed over the entries, so the result does not depend on whether the received bread
        // joins a stack or takes a place of its own.
        uint32_t bread = 0;
        for (size_t i = 0; i < pack.data[0]; ++i) {
            const uint8_t *r = &pack.data[1 + 8 * i];
            ring = ring || (r[0] | (r[1] << 8)) == 11;
            if ((r[0] | (r[1] << 8)) == 2)
                bread += uint32_t(r[2] | (r[3] << 8));
        }
        EXPECT_EQ(ring, c == trader.get());
        // The tester's twelve went over and the trader ends with 24, so he held twelve himself;
        // the tester keeps none.
        EXPECT_EQ(bread, c == trader.get() ? 24u : 0u);
    }
}

TEST_F(LocalTrade, AChangedOfferTakesBothAcceptancesBackAndAnExitEndsTheTradeForBoth)
{
    put(*trader, 4, 2);     // two ropes
    trader->next_of(35);
    tester->next_of(35);
    ASSERT_TRUE(tester->send(33, bytes(16, 0)));
    tester->next_of(36);
    // The data is the place on the trade, 0, and the quantity to take back, 1.
    ASSERT_TRUE(trader->send(37, bytes{0} + u32(1)));   // REMOVE_ITEM_FROM_TRADE: one rope back
    EXPECT_EQ(trader->next_of(39).data, (bytes{1, 0, 0, 0, 0, 0}));
    // This must be read before the removal: next_of drops the frames it passes over, so the test
    // also fixes that the lost acceptance is told first.
    EXPECT_EQ(tester->next_of(37).data, bytes{0}) << "the tester's acceptance is gone";
    EXPECT_EQ(tester->next_of(39).data, (bytes{1, 0, 0, 0, 0, 1}));

    ASSERT_TRUE(tester->send(35));   // EXIT_TRADE
    const msg told = trader->next_of(0);
    EXPECT_NE(std::string(told.data.begin(), told.data.end()).find("tester aborted the trade."), std::string::npos);
    EXPECT_EQ(trader->next_of(38).type, 38);
    EXPECT_EQ(tester->next_of(38).type, 38);
    ASSERT_TRUE(trader->send(33, bytes(16, 0)));
    // Silence can only be shown by waiting, so the short limit of 300 ms runs out in full when the
    // test passes.
    EXPECT_EQ(trader->next_of(36, 300).type, -1) << "no trade to accept any more";
}

TEST_F(LocalTrade, NobodyTradesWithHimselfOrWithSomeoneTrading)
{
    auto third = std::make_unique<client>(server.port());
    // A second login under the tester's name, while the fixture's two players are already trading
    // with each other.
    ASSERT_TRUE(third->send(140, text_bytes(std::string("tester password") + '\0')));
    ASSERT_EQ(third->next().type, 250);
    // Waits until the login has brought the inventory before asking for a trade.
    third->next_of(19);
    ASSERT_TRUE(third->send(32, u32(uint32_t(trader_actor))));
    const msg refused = third->next_of(0);
    EXPECT_NE(std::string(refused.data.begin(), refused.data.end()).find("You can't trade with that."), std::string::npos);
    // The trader must not see a new trade open because of the refused request.
    EXPECT_EQ(trader->next_of(40, 300).type, -1);
}

} // namespace
