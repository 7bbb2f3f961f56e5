// A living-world server and one connection logged in to it as "tester", past the welcome, for the tests that
// talk to the server's characters.
#pragma once
#include "server_fixture.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ls_test {

class logged_in_connection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        connection = std::make_unique<client>(server.port());
        ASSERT_TRUE(c().ok());
        ASSERT_TRUE(c().send(140, text_bytes(std::string("tester password") + '\0')));
        ASSERT_EQ(c().next().type, 250);
        c().next_of(77);   // the inventory's cooldowns close the welcome
    }
    client &c() { return *connection; }
    running_server server;
    std::unique_ptr<client> connection;
};

} // namespace ls_test
