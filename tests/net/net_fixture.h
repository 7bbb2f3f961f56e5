// What the connection tests share: the lines printed for the player, the log read back, a scenario of the
// local game server on a thread of its own, and the network thread with the main loop's handling of the
// message queue (popping, dispatching, flushing), driven by the test.
#pragma once
#include "app/main_loop.h"
#include "chat/text.h"
#include "core/logging.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdpathwrapper.h"
#include "core/queue.h"
#include "local_server/scenario.h"
#include "local_server/transport.h"
#include "net/connection.h"
#include "session/login.h"
#include "options/translate.h"
#include "support/files_env.h"
#include "support/log_lines.h"
#include "support/printed_lines.h"
#include "support/test_support.h"
#include "support/scoped_override.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net_test {

using bytes = std::vector<uint8_t>;

using qd_test::LogLines;
using qd_test::printed_line;

inline std::vector<printed_line> printed() { return qd_test::PrintedLines::lines(); }
inline bool was_printed(const std::string &needle) { return qd_test::PrintedLines::contains(needle); }
inline void clear_printed() { qd_test::PrintedLines::clear(); }

inline std::string hex_of(const bytes &data)
{
    std::string text;
    char two[3];
    for (uint8_t b : data) {
        std::snprintf(two, sizeof two, "%02x", b);
        text += two;
    }
    return text;
}

// SEND_VERSION's data for a connection to 127.0.0.1 on `port`: protocol 10.31, client 1.9.7.0, the
// address, the port in network order.
inline bytes version_data(uint16_t port)
{
    return {10, 0, 31, 0, 1, 9, 7, 0, 127, 0, 0, 1, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port & 0xFF)};
}

// The first batch of a connection that has not logged in, as scenario steps.
inline std::string first_batch_steps(uint16_t port)
{
    return "exact 10 " + hex_of(version_data(port)) + "\nexact 228 00\nexact 9\nexact 14\n";
}

// One scenario run of the local game server on a listener of its own.
class scenario_server {
public:
    scenario_server()
    {
        std::string error;
        opened_ = listener_.open(0, error);
        EXPECT_TRUE(opened_) << error;
    }
    ~scenario_server()
    {
        if (running_.valid())
            running_.wait();
    }
    uint16_t port() const { return listener_.port(); }

    // Starts the script; `tls` is the certificate and key for a LETS_ENCRYPT 1 step.
    void run(const std::string &script, const std::string &certificate = "", const std::string &key = "",
             int expect_ms = 5000)
    {
        std::string error;
        ASSERT_TRUE(local_server::parse_scenario(script, steps_, error)) << error;
        if (!certificate.empty()) {
            tls_ = local_server::make_server_context(certificate, key, error);
            ASSERT_TRUE(tls_) << error;
        }
        settings_.expect_timeout = std::chrono::milliseconds(expect_ms);
        settings_.accept_timeout = std::chrono::milliseconds(10000);
        settings_.tls = tls_.get();
        running_ = std::async(std::launch::async, [this] { return local_server::run_scenario(listener_, steps_, settings_); });
    }
    bool done() const { return running_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    local_server::scenario_result result()
    {
        if (!result_) {
            result_ = true;
            value_ = running_.get();
        }
        return value_;
    }
    std::string report() { return local_server::describe(result(), steps_.size()); }

private:
    local_server::listener listener_;
    bool opened_ = false;
    std::vector<local_server::scenario_step> steps_;
    local_server::scenario_settings settings_;
    local_server::ssl_ctx_ptr tls_;
    std::future<local_server::scenario_result> running_;
    bool result_ = false;
    local_server::scenario_result value_;
};

// The network thread on a queue of its own, and the main loop's handling of the queue.
class network_pump {
public:
    ~network_pump() { stop(); }
    void start()
    {
        ASSERT_EQ(queue_initialise(&queue_), 1);
        done_ = 0;
        data_ = {queue_, &done_};
        thread_ = SDL_CreateThread(get_message_from_server, "NetworkThread", &data_);
        ASSERT_NE(thread_, nullptr);
    }
    void stop()
    {
        if (thread_ != nullptr) {
            __atomic_store_n(&done_, 1, __ATOMIC_RELEASE);
            SDL_WaitThread(thread_, nullptr);
            thread_ = nullptr;
        }
        if (queue_ != nullptr) {
            destroy_server_message_queue(queue_);
            queue_ = nullptr;
        }
    }
    // One pass of the main loop's network part.
    void pass()
    {
        cur_time = SDL_GetTicks();
        handle_server_messages(queue_);
        continue_tls_handshake();
        my_tcp_flush();
    }
    bool pass_until(const std::function<bool()> &done, int milliseconds = 5000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < until) {
            pass();
            if (done())
                return true;
            SDL_Delay(1);
        }
        return false;
    }
    void pass_for(int milliseconds)
    {
        pass_until([] { return false; }, milliseconds);
    }
    queue_t *queue() const { return queue_; }

private:
    queue_t *queue_ = nullptr;
    int done_ = 0;
    message_thread_data data_{};
    SDL_Thread *thread_ = nullptr;
};

// A fresh connection for each test, its lines caught and its per-user folders in the temporary folder.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qd_test::temp_base_folder();
        static const bool english_texts = (init_translatables(), true);   // the lines the connection prints
        (void)english_texts;
        saved_datadir_ = datadir;
        printed_lines_ = std::make_unique<qd_test::PrintedLines>();
        connection_hooks.draw_scene = [] {};
        quenvar_dovri::Connection::get_instance();   // made on the main thread, as in the client
        reset();
    }
    void TearDown() override
    {
        cleanup_tcp();
        pump.stop();
        reset();
        std::snprintf(datadir, sizeof datadir, "%s", saved_datadir_.c_str());
        printed_lines_.reset();
    }
    static void reset()
    {
        cleanup_tcp();
        set_logged_in(0);
        quenvar_dovri::Connection::get_instance().set_clocks(nullptr, nullptr);
        active_username_str[0] = active_password_str[0] = '\0';
        set_username("");
        set_password("");
    }
    void use_certificates_of(const std::string &folder)
    {
        std::snprintf(datadir, sizeof datadir, "%s/", folder.c_str());
    }

    network_pump pump;
    std::string saved_datadir_;
    qd_test::scoped_override<connection_hook_table> saved_hooks_{connection_hooks};
    std::unique_ptr<qd_test::PrintedLines> printed_lines_;
};

} // namespace net_test
