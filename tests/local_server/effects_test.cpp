// Special effects on request: "#sfx CODE [ACTOR]" and "#sfx all" parsed, each code written with the layout
// a client reads for it (one actor, caster and target, or caster and cell), and answered over a real
// connection to everyone.
#include "server_fixture.h"
#include "test_client.h"

#include "local_server/effects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace ls_test;
using namespace local_server;

// A table of lines is run through the parser. A failed ASSERT leaves the whole test, so the rows
// after it go unchecked.
TEST(EffectRequests, LinesAreParsedOrRefusedWithAReason)
{
    // In each row -1 as the actor means that none was named, and refused means that the request
    // comes back with an error text.
    const struct {
        const char *line;
        bool is_effect, all;
        int code, actor;
        bool refused;
    } cases[] = {
        {"#sfx 12", true, false, 12, -1, false},
        {"#sfx 0 5", true, false, 0, 5, false},
        {"#sfx 70", true, false, 70, -1, false},
        {"#sfx all", true, true, 0, -1, false},
        {"#sfx 71", true, false, 0, -1, true},
        {"#sfx -1", true, false, 0, -1, true},
        {"#sfx 3x", true, false, 0, -1, true},
        {"#sfx", true, false, 0, -1, true},
        {"#sfx 2 guard", true, false, 2, -1, true},
        {"#sfx 2 40000", true, false, 2, 40000, true},
        {"#sfxx 2", false, false, 0, -1, false},
        {"#storage", false, false, 0, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const auto request = parse_effect_request(c.line);
        // A line that is not this command gives no request at all, as "#sfxx 2" does, while a bad
        // argument still gives one that carries its error.
        ASSERT_EQ(request.has_value(), c.is_effect);
        if (!request)
            continue;
        EXPECT_EQ(!request->error.empty(), c.refused) << request->error;
        // The code and actor of a refused row are not compared, so the 40000 in the table is only
        // a filler.
        if (c.refused)
            continue;
        EXPECT_EQ(request->all, c.all);
        EXPECT_EQ(request->code, c.code);
        EXPECT_EQ(request->actor, c.actor);
    }
}

// The client drops a two-actor code shorter than 5 data bytes and a summoning shorter than 7.
TEST(EffectRequests, EachCodeHasItsLayout)
{
    const struct {
        uint8_t code;
        bytes data;
    } cases[] = {
        {0, {0, 100, 0, 5, 0}},   {1, {1, 100, 0, 5, 0}},   {2, {2, 100, 0, 5, 0}},     {8, {8, 100, 0, 5, 0}},
        {10, {10, 100, 0, 5, 0}}, {11, {11, 100, 0, 5, 0}}, {3, {3, 5, 0}},             {12, {12, 5, 0}},
        {24, {24, 5, 0}},         {25, {25, 5, 0, 22, 0, 26, 0}}, {60, {60, 5, 0, 22, 0, 26, 0}},
        {61, {61, 5, 0}},         {70, {70, 5, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.code));
        bytes out;
        // The same arguments go in for each code, and the output shows which of them it uses: code
        // 0 writes 100 and 5, code 3 only 5, code 25 writes 5 and the cell 22, 26.
        requested_effect(out, c.code, 100, 5, 22, 26);
        // The 3 extra bytes are the frame's type and its two-byte length. This must hold before
        // out[0] and begin() + 3 are used below.
        ASSERT_EQ(out.size(), c.data.size() + 3);
        EXPECT_EQ(out[0], 79);
        EXPECT_EQ(bytes(out.begin() + 3, out.end()), c.data);
    }
}

TEST(EffectRequests, TheTourHandsOutEveryCodeOnceInOrder)
{
    // The tour is handed each time as an argument, so the test steps through it without sleeping.
    const auto start = std::chrono::steady_clock::now();
    const auto gap = std::chrono::milliseconds(2000);
    effect_tour tour(start, gap);
    EXPECT_EQ(tour.due(start), std::optional<uint8_t>(0));
    EXPECT_EQ(tour.due(start + gap / 2), std::nullopt);
    int expected = 1;
    for (auto t = start + gap; !tour.done(); t += gap) {
        // A tour that stalls before it is done returns nothing here, which ends the test instead
        // of looping forever.
        ASSERT_EQ(tour.due(t), std::optional<uint8_t>(uint8_t(expected))) << "at code " << expected;
        ++expected;
    }
    // Codes 0 to 70 were handed out, so the counter stops one past the last.
    EXPECT_EQ(expected, 71);
    EXPECT_EQ(tour.due(start + 1000 * gap), std::nullopt);
}

// GoogleTest builds a new fixture for each test, so each one talks to its own freshly started
// server.
class EffectsOverAConnection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void log_in(client &c) { log_in_as_tester(c); }
    running_server server;
};

TEST_F(EffectsOverAConnection, EveryPlayerSeesTheEffectAndAnUnknownActorIsRefused)
{
    client a(server.port()), b(server.port());
    log_in(a);
    log_in(b);
    // The terminating zero is added by hand because a std::string made from a literal leaves it
    // out.
    ASSERT_TRUE(a.send(0, text_bytes(std::string("#sfx 2") + '\0')));
    for (client *c : {&a, &b})
        EXPECT_EQ(c->next_of(79).data, (bytes{2, 100, 0, 5, 0})) << "our harm at the Storekeeper";
    ASSERT_TRUE(a.send(0, text_bytes(std::string("#sfx 30") + '\0')));
    EXPECT_EQ(a.next_of(79).data, (bytes{30, 100, 0, 24, 0, 24, 0})) << "a deer at our cell";
    ASSERT_TRUE(a.send(0, text_bytes(std::string("#sfx 13 1") + '\0')));
    EXPECT_EQ(a.next_of(79).data, (bytes{13, 1, 0})) << "the rare stone at the guard";
    // 999 parses as an actor number; the refusal comes as a text message, searched because other
    // bytes precede the words.
    ASSERT_TRUE(a.send(0, text_bytes(std::string("#sfx 13 999") + '\0')));
    const msg refusal = a.next_of(0);
    EXPECT_NE(std::string(refusal.data.begin(), refusal.data.end()).find("No actor 999 here."), std::string::npos);
}

TEST_F(EffectsOverAConnection, TheTourStartsWithTheFirstCode)
{
    client c(server.port());
    log_in(c);
    ASSERT_TRUE(c.send(0, text_bytes(std::string("#sfx all") + '\0')));
    EXPECT_EQ(c.next_of(79).data, (bytes{0, 100, 0, 5, 0}));
    // The second code follows only after the tour's gap, so this read gets its own limit.
    EXPECT_EQ(c.next_of(79, 5000).data, (bytes{1, 100, 0, 5, 0}));
}

} // namespace
