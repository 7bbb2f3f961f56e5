// A living-world server on a free port, run on a thread of its own for the length of a test.
#pragma once
#include "local_server/server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace ls_test {

// The accounts "tester" and "trader", both with the password "password": salt "salt", one PBKDF2-SHA256
// round, whose digest is the published test vector for those inputs.
inline const char *tester_account()
{
    return "# two accounts\n"
           "tester pbkdf2-sha256 1 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n"
           "trader pbkdf2-sha256 1 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n";
}

class running_server {
public:
    // Starts a server with the tester account and the given TLS files (none: TLS refused), and the given
    // randomising mode, book at log-in and time between two pings.
    bool start(const std::string &certificate = "", const std::string &key = "",
               const local_server::random_settings &random = {}, bool book_at_log_in = false,
               int ping_interval_ms = 30000)
    {
        local_server::server_settings settings;
        settings.random = random;
        settings.book_at_log_in = book_at_log_in;
        settings.rules_at_first_log_in = rules_at_first_log_in;
        settings.ping_interval_ms = ping_interval_ms;
        settings.game_second_ms = game_second_ms;
        settings.showers_every = showers_every;
        settings.start_minute = start_minute;
        settings.accounts_file = folder_.write("accounts.txt", tester_account());
        settings.certificate_file = certificate;
        settings.key_file = key;
        std::string error;
        if (!server_.open(settings, 0, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        thread_ = std::thread([this] { server_.run(); });
        return true;
    }
    ~running_server()
    {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    uint16_t port() const { return server_.port(); }

    int rules_at_first_log_in = 0;   // set before start
    int game_second_ms = 1000;
    int showers_every = 10;
    int start_minute = 60;

private:
    qd_test::TempDir folder_;
    local_server::game_server server_;
    std::thread thread_;
};

} // namespace ls_test
