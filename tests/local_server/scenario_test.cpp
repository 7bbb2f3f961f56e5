// Scenario mode: the script's steps and their errors, and runs that pass and fail against a client.
#include "local_server/scenario.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using namespace ls_test;
using local_server::scenario_step;
using kind = scenario_step::kind;

TEST(ScenarioFile, ReadsEveryKindOfStep)
{
    std::vector<scenario_step> steps;
    std::string error;
    ASSERT_TRUE(local_server::parse_scenario("# a comment\n"
                                             "expect 10 0a00 1F 00   # version 10.31\n"
                                             "\n"
                                             "send 250\n"
                                             "send 0 03 48 69\n"
                                             "raw 00 05\n"
                                             "sleep 25\n"
                                             "close\n",
                                             steps, error))
        << error;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].what, kind::expect);
    EXPECT_EQ(steps[0].type, 10);
    // Data bytes may be run together or spaced, in either case of hex digit, and a trailing #
    // comment is cut off: "0a00 1F 00" gives 0a 00 1f 00.
    EXPECT_EQ(steps[0].data, (bytes{0x0a, 0x00, 0x1f, 0x00}));
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].what, kind::send);
    EXPECT_EQ(steps[1].type, 250);
    EXPECT_TRUE(steps[1].data.empty());
    EXPECT_EQ(steps[2].data, (bytes{3, 'H', 'i'}));
    EXPECT_EQ(steps[3].what, kind::raw);
    EXPECT_EQ(steps[3].data, (bytes{0, 5}));
    EXPECT_EQ(steps[4].what, kind::sleep);
    EXPECT_EQ(steps[4].milliseconds, 25);
    EXPECT_EQ(steps[5].what, kind::close);
    EXPECT_EQ(steps[5].line, 8);
}

TEST(ScenarioFile, NamesTheLineOfAWrongStep)
{
    // Each entry breaks one rule: a missing or out-of-range argument, a bad or odd hex digit,
    // trailing words, an unknown step, or a step after close.
    const char *const wrong[] = {
        "send\n",          "send 256\n",        "send -1 00\n",     "expect x1\n",       "send 1 0\n",
        "send 1 zz\n",     "raw\n",             "raw 123\n",        "sleep\n",           "sleep 600001\n",
        "sleep 5 5\n",     "close now\n",       "wait 5\n",         "close\nsleep 1\n",
    };
    for (const char *text : wrong) {
        std::vector<scenario_step> steps;
        std::string error;
        EXPECT_FALSE(local_server::parse_scenario(std::string("sleep 0\n") + text, steps, error)) << text;
        bool second = error.rfind("line 2", 0) == 0, third = error.rfind("line 3", 0) == 0;
        EXPECT_TRUE(second || third) << text << ": " << error;
        // A failed parse leaves no steps behind, not even the "sleep 0" that was read correctly
        // before the error.
        EXPECT_TRUE(steps.empty());
    }
    std::vector<scenario_step> steps;
    std::string error;
    // Two hex digits make a byte, so this asks for 65535 data bytes. The length field counts the
    // type byte too, which makes 65536, one more than its 16 bits can hold.
    std::string huge = "send 1 " + std::string(2 * 65535, 'a') + "\n";
    EXPECT_FALSE(local_server::parse_scenario(huge, steps, error));
}

// Runs the scenario on a listener of its own while `client_side` talks to it.
local_server::scenario_result run(const std::string &script, const std::function<void(client &)> &client_side,
                                  int expect_ms = 5000)
{
    // The checks in this function are EXPECT and not ASSERT, because ASSERT returns without a
    // value and can't be used in a function that returns a result.
    std::vector<scenario_step> steps;
    std::string error;
    EXPECT_TRUE(local_server::parse_scenario(script, steps, error)) << error;
    local_server::listener on;
    EXPECT_TRUE(on.open(0, error)) << error;
    local_server::scenario_settings settings;
    settings.expect_timeout = std::chrono::milliseconds(expect_ms);
    settings.accept_timeout = std::chrono::milliseconds(5000);
    // The scenario needs a thread of its own, as both ends wait for each other. Without
    // launch::async the call could be deferred until get(), and the client would talk to nobody.
    // The lambda holds references to this function's locals, so they must outlive the run.
    auto result = std::async(std::launch::async, [&] { return local_server::run_scenario(on, steps, settings); });
    {
        // The inner block ends the client before the result is collected, so a scenario still
        // waiting for data sees the connection end instead of running into its timeout.
        client c(on.port());
        EXPECT_TRUE(c.ok());
        client_side(c);
    }
    return result.get();
}

TEST(ScenarioRun, PassesAnExchangeByteForByte)
{
    bool closed = false;
    local_server::scenario_result result = run(
        "expect 10 0a001f00\n"
        "send 250\n"
        "raw 00 05 00 03\n"   // a RAW_TEXT cut in two
        "sleep 20\n"
        "raw 41 42 43 0e\n"   // its rest, and a frame that never ends
        "expect 14\n"
        "close\n",
        [&](client &c) {
            // The message has 14 data bytes and the script names only the first four (0a 00 1f
            // 00): an expect step accepts data that merely begins with what it names.
            ASSERT_TRUE(c.send(10, {10, 0, 31, 0, 1, 9, 7, 0, 127, 0, 0, 1, 0x07, 0xd0}));
            EXPECT_EQ(c.next().type, 250);
            // The two raw steps join into one frame: type 0, length 5 (the type byte and four data
            // bytes), then 03 41 42 43. The client must hold the first half through the pause
            // between them.
            msg text = c.next();
            EXPECT_EQ(text.type, 0);
            EXPECT_EQ(text.data, (bytes{3, 'A', 'B', 'C'}));
            // The last raw byte, 0e, is a type without a length field, so it stays in the buffer
            // and never becomes a message.
            EXPECT_EQ(c.buffered(), bytes{14});
            // The script waits for this message before it closes, so everything above is read
            // while the connection is still open.
            ASSERT_TRUE(c.send(14));
            // A failed ASSERT above leaves only the lambda, so the flag then stays false and the
            // check after the run fails as well.
            closed = c.closed_by_server();
        });
    EXPECT_TRUE(result.passed) << local_server::describe(result, 6);
    EXPECT_EQ(local_server::describe(result, 6), "passed: 6 steps");
    EXPECT_TRUE(closed);
}

TEST(ScenarioRun, ReportsTheFirstStepThatFails)
{
    struct row {
        const char *name;
        std::function<void(client &)> client_side;
        std::string report;
    } rows[] = {
        {"other data",
         [](client &c) {
             c.send(14);
             c.send(140, text_bytes(std::string("nobody x") + '\0'));
         },
         "step 3 (line 4) failed: expected type 140 [74 65 73 74], got type 140 [6e 6f 62 6f 64 79 20 78 00]"},
        {"other type",
         [](client &c) {
             c.send(14);
             c.send(9);
         },
         "step 3 (line 4) failed: expected type 140 [74 65 73 74], got type 9"},
        {"a broken frame",
         [](client &c) {
             c.send(14);
             // The length counts the type byte, so the smallest valid value is 1 and a 0 can't be
             // a frame.
             c.send_raw({140, 0, 0});
         },
         "step 3 (line 4) failed: expected type 140 [74 65 73 74], got a frame with length field 0"},
        {"silence",
         [](client &c) {
             c.send(14);
             // The pause outlasts the 300 ms expect timeout. A shorter one would end the
             // connection first and give the report of a client hanging up.
             std::this_thread::sleep_for(std::chrono::milliseconds(600));
         },
         "step 3 (line 4) failed: expected type 140 [74 65 73 74], got nothing within 300 ms"},
        // How the system words the end of the connection (end of stream or reset) is its own.
        {"hanging up", [](client &c) { c.send(14); }, "step 3 (line 4) failed: expected type 140 [74 65 73 74], but "},
    };
    for (const row &r : rows) {
        local_server::scenario_result result =
            run("expect 14\n"
                "send 0 00 41\n"
                "# the log-in of the tester\n"
                "expect 140 74657374\n"
                "send 250\n",
                r.client_side, 300);
        EXPECT_FALSE(result.passed) << r.name;
        EXPECT_EQ(result.step, 3u) << r.name;
        std::string report = local_server::describe(result, 4);
        // A report ending in a space is only the start of the text; the rest depends on the system
        // and isn't compared.
        if (r.report.back() == ' ') {
            EXPECT_EQ(report.substr(0, r.report.size()), r.report) << r.name;
        } else {
            EXPECT_EQ(report, r.report) << r.name;
        }
    }
}

TEST(ScenarioRun, AnExactStepTakesNoMoreDataThanItNames)
{
    const char *script = "exact 9\nexact 140 74657374\n";
    auto passed = run(script, [](client &c) {
        c.send(9);
        c.send(140, text_bytes("test"));
    });
    EXPECT_TRUE(passed.passed) << local_server::describe(passed, 2);
    // One byte too many and one too few: "tests" would satisfy an expect step for "test", but an
    // exact step refuses both.
    for (const bytes &data : {text_bytes("tests"), text_bytes("tes")}) {
        auto failed = run(script, [&](client &c) {
            c.send(9);
            c.send(140, data);
        });
        EXPECT_FALSE(failed.passed) << hex(data);
        EXPECT_EQ(failed.step, 2u) << hex(data);
        EXPECT_NE(local_server::describe(failed, 2).find("expected exactly type 140 [74 65 73 74]"), std::string::npos);
    }
    // An exact step without data demands an empty message, so a single zero byte makes it fail.
    auto with_data = run("exact 9\n", [](client &c) { c.send(9, {0}); });
    EXPECT_FALSE(with_data.passed);
}

TEST(ScenarioRun, ReportsAClientThatNeverCame)
{
    local_server::listener on;
    std::string error;
    ASSERT_TRUE(on.open(0, error));
    local_server::scenario_settings settings;
    settings.accept_timeout = std::chrono::milliseconds(100);
    // Even an empty script fails when nobody connects, since the wait for a client comes before
    // any step.
    local_server::scenario_result result = local_server::run_scenario(on, {}, settings);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(local_server::describe(result, 0), "failed before the first step: no client connected within 100 ms");
}

} // namespace
