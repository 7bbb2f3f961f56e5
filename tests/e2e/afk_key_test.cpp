// The AFK key in a real run: one press of alt+a (a key press and the character SDL sends with it) sets the
// player away, and the frames after it leave him away until his next input, which brings him back.
#include "client_env.h"
#include "e2e_helpers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace qd_e2e;
using namespace std::chrono_literals;

TEST(AfkKey, OnePressLeavesThePlayerAwayUntilTheNextKey)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::this_thread::sleep_for(2s);
    const std::string chat_log = find_file(client.run.documents, "chat_log.txt");
    ASSERT_NE(chat_log, "");

    ASSERT_TRUE(logged_in_client::keys({"Alt_L+a"}));
    ASSERT_TRUE(wait_for_text(chat_log, "Going AFK", 20s)) << qd_test::read_file(chat_log);
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(qd_test::read_file(chat_log).find("Not AFK any more"), std::string::npos)
        << "the press that set the player away brought him back: " << qd_test::read_file(chat_log);

    ASSERT_TRUE(logged_in_client::keys({"Alt_L+a"}));
    EXPECT_TRUE(wait_for_text(chat_log, "Not AFK any more", 20s)) << "the next press brings him back";
    EXPECT_EQ(client.stop(), "");
}
