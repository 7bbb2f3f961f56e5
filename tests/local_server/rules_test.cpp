// The rules window that the local server forces at each account's first log-in when asked: one
// DISPLAY_CLIENT_WINDOW of kind 2 after the welcome, with the countdown's seconds and the game window to
// follow; a later log-in of the same account, and every log-in without the option, gets none.
#include "server_fixture.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ls_test;

const bytes rules_tester_login = text_bytes(std::string("tester password") + '\0');

void log_in(client &c)
{
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.send(140, rules_tester_login));
    ASSERT_EQ(c.next().type, 250);
}

// Every frame up to the answer to a PING sent now; false when a DISPLAY_CLIENT_WINDOW comes before it.
bool no_rules_window_until_pong(client &c)
{
    if (!c.send(13, {1, 2, 3, 4}))
        return false;
    for (msg m = c.next(); m.type != 11; m = c.next()) {
        if (m.type == -1 || m.type == 63)
            return false;
    }
    return true;
}

} // namespace

TEST(RulesAtFirstLogIn, TheFirstLogInGetsTheForcedRulesWindowAndALaterOneNot)
{
    running_server server;
    server.rules_at_first_log_in = 300;
    ASSERT_TRUE(server.start());
    {
        client first(server.port());
        log_in(first);
        const msg rules = first.next_of(63);
        const bytes expected = {
            2,          // kind 2: the rules window, forced
            0x2c, 0x01, // 300 seconds, u16 little-endian
            0,          // then the game window
        };
        EXPECT_EQ(rules.data, expected);
    }
    client again(server.port());
    log_in(again);
    EXPECT_TRUE(no_rules_window_until_pong(again));
}

TEST(RulesAtFirstLogIn, OffByDefault)
{
    running_server server;
    ASSERT_TRUE(server.start());
    client c(server.port());
    log_in(c);
    EXPECT_TRUE(no_rules_window_until_pong(c));
}
