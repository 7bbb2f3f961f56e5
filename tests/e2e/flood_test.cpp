// The client logged in to the local server while it floods the connection far faster than the client can
// handle it (held back only by TCP's flow control), one kind of flood per case: chat lines, new minutes
// and texts over heads; server books with ever new ids; one server book a page longer with each message;
// spell effects between the world's actors and summonings on the tiles around them; changes of 40 of the
// player's stats in each message, to any value; actors with ever new ids.
// The client answers each of the server's pings within a bound, so its frames keep coming, its memory
// stays within the case's bound of where it was, and SIGTERM still ends it at once. A flood of quest-log
// entries and chat lines keeps both logs under their cap.
#include "e2e_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;

// The echo times the server logged, in order.
std::vector<int> ping_echoes(const std::string &server_log)
{
    static const std::regex echoed("PING_REQUEST [0-9]+ echoed after ([0-9]+) ms");
    std::vector<int> times;
    for (auto it = std::sregex_iterator(server_log.begin(), server_log.end(), echoed); it != std::sregex_iterator();
         ++it)
        times.push_back(std::stoi((*it)[1]));
    return times;
}

// The last lines of a long log, enough to say what the server saw last.
std::string log_tail(const std::string &text)
{
    const size_t keep = 6000;
    return text.size() <= keep ? text : text.substr(text.size() - keep);
}

struct flood {
    const char *stream;   // the local server's --random-stream
    const char *rate;     // messages a second
    long growth_kb;       // what the resident memory may gain over the measured stretch
};

// Text lines are small and cost the client little each: a million a second. A book page is 2 kB, laid out
// by the client: 100,000 a second is far more than it can read. The books it keeps are capped (16 books of
// 256 kB at most, the stream's pages of 2 kB each), so past the first seconds they add nothing; without the
// caps they took 15-25 MB in the measured stretch. Spell effects are capped in number (200 live), and
// SIGTERM frees them without running them down. Actors with ever new ids fill the actors list to its cap
// of 1,000 within the first second.
const flood floods[] = {
    {"text", "1000000", 32 * 1024},
    {"books", "100000", 8 * 1024},
    {"book-pages", "100000", 8 * 1024},
    {"effects", "100000", 16 * 1024},
    {"stats", "100000", 8 * 1024},
    {"actors", "100000", 16 * 1024},
};

class Flood : public testing::TestWithParam<flood> {};

std::string stream_name(const testing::TestParamInfo<flood> &info)
{
    std::string name = info.param.stream;
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Streams, Flood, testing::ValuesIn(floods), stream_name);

TEST_P(Flood, ThePingsAreAnsweredInTimeAndSigtermEndsTheClient)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const flood &kind = GetParam();
    logged_in_client client;
    client.user_files = [](const std::string &, const std::string &) {};
    ASSERT_EQ(client.start({}, {"--random", "1", "--random-stream", kind.stream, "--random-rate", kind.rate,
                                "--ping-ms", "1000"}),
              "");
    const client_process &run = client.run;
    const std::string &main_log = client.main_log;
    // The login window holds the account of the command line; Return logs in, as a player would. Return is
    // pressed again only while the server has not seen the log-in: a slow client may take its time to show
    // the answer, and a second LOG_IN would only be refused.
    std::string why;
    bool logged_in = false;
    const std::string &server_log = client.server_log;
    for (int attempt = 0; attempt < 3 && !logged_in; ++attempt) {
        if (qd_test::read_file(server_log).find("tester logged in") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), logged_in_client::login_title, {"Return"}, why)) << why;
        }
        for (int i = 0; i < 200 && !logged_in; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            logged_in = qd_test::read_file(main_log).find("LOG_IN_OK") != std::string::npos;
        }
    }
    ASSERT_TRUE(logged_in) << qd_test::read_file(server_log);
    // The map, the actors' models and their textures load after the log-in and hold the client up
    // meanwhile; the flood is measured from the first ping echoed within a second on.
    size_t measured_from = std::string::npos;
    for (int i = 0; i < 900 && measured_from == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string text = qd_test::read_file(server_log);
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
        // A sanitizer slows the frame that the messages wait for to seconds on a busy machine: there the run
        // looks for races and memory faults under the flood and for a clean end, not for the answer times.
        static const std::regex quick("echoed after [0-9]+ ms\n");
#else
        static const std::regex quick("echoed after [0-9]{1,3} ms\n");
#endif
        std::smatch found;
        if (std::regex_search(text, found, quick))
            measured_from = size_t(found.position(0) + found.length(0));
    }
    ASSERT_NE(measured_from, std::string::npos) << "no ping was answered within a second; the server's log ends:\n"
                                                 << log_tail(qd_test::read_file(server_log));
    // Twelve seconds of the flood, a ping each second. The memory is measured from three seconds later:
    // a client that answers quickly from the start is still filling its bounded stores (effects, chat
    // lines, floating messages) then.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long memory_before = resident_kb(run.pid);
    std::this_thread::sleep_for(std::chrono::seconds(12));
    const long memory_after = resident_kb(run.pid);
    const std::string log = qd_test::read_file(server_log).substr(measured_from);
    const std::vector<int> echoes = ping_echoes(log);
    std::chrono::steady_clock::duration ended{};
    int status = 0;
    ASSERT_TRUE(client.end_with_sigterm(ended, status));
    std::string seen;
    for (int ms : echoes)
        seen += std::to_string(ms) + " ";
    RecordProperty("ping_echoes_ms", seen);
    RecordProperty("resident_kb", std::to_string(memory_before) + " " + std::to_string(memory_after));
    RecordProperty("sigterm_ms",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(ended).count()));
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    EXPECT_GE(echoes.size(), 1u) << "echoes: " << seen << "\n" << log.substr(0, 4000);
    const auto sigterm_bound = std::chrono::seconds(15);
#else
    EXPECT_GE(echoes.size(), 6u) << "echoes: " << seen << "\n" << log.substr(0, 4000);
    for (int ms : echoes)
        EXPECT_LT(ms, 5000) << "echoes: " << seen;
    EXPECT_EQ(log.find("no answer to PING_REQUEST"), std::string::npos) << "echoes: " << seen;
    const auto sigterm_bound = std::chrono::seconds(2);
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // (A sanitizer keeps freed memory aside for a while, which makes the figure say nothing there.)
    EXPECT_LT(memory_after - memory_before, kind.growth_kb)
        << "kB resident, before and after: " << memory_before << " " << memory_after;
#endif
    EXPECT_LT(ended, sigterm_bound) << "SIGTERM under the flood";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "exit code " + std::to_string(WEXITSTATUS(status)))
        << "\n" << qd_test::read_file(run.stderr_file);
}

// The chat log and the quest log filled up to 100 kB below their cap before the start, then a flood of
// quest-log entries and chat lines: each log starts a new file past the cap and keeps one older copy, and
// no file passes the cap; SIGTERM still ends the client at once.
TEST(Flood, TheChatAndQuestLogsStayUnderTheirCaps)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    constexpr int64_t cap = 10'000'000;   // the logs' cap (log_file_cap)
    std::string folder;
    logged_in_client client;
    client.user_files = [&](const std::string &documents, const std::string &) {
        write_client_state(documents);
        folder = documents + "/Quenvar Dovri/local/";
        std::ofstream(folder + "chat_log.txt", std::ios::binary) << std::string(size_t(cap) - 100000, 'c') << "\n";
        // Quest-log entries of an NPC, 4,000 bytes each.
        const std::string entry = "\x8a" "Filler: \x85" + std::string(3989, 'q') + "\n";
        std::string log;
        while (int64_t(log.size() + entry.size()) < cap - 100000)
            log += entry;
        std::ofstream(folder + "quest_tester.log", std::ios::binary) << log;
    };
    ASSERT_EQ(client.start({}, {"--random", "1", "--random-stream", "quests", "--random-rate", "20000"}), "");
    ASSERT_EQ(client.log_in(), "");
    const char *const logs[] = {"chat_log.txt", "quest_tester.log"};
    bool both_rotated = false;
    for (int i = 0; i < 600 && !both_rotated; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        both_rotated = std::filesystem::exists(folder + logs[0] + std::string(".old")) &&
                       std::filesystem::exists(folder + logs[1] + std::string(".old"));
    }
    EXPECT_TRUE(both_rotated) << "each log reached its cap under the flood";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    rgb_picture shot;
    EXPECT_TRUE(wait_for_frame(logged_in_client::game_title, shot, 20, logged_in_client::world_drawn))
        << "the world is still drawn under the flood";
    keep(shot, "e2e_log_caps.png");
    std::chrono::steady_clock::duration ended{};
    int status = 0;
    ASSERT_TRUE(client.end_with_sigterm(ended, status));
    for (const char *name : logs) {
        SCOPED_TRACE(name);
        for (const std::string &file : {folder + name, folder + name + ".old"}) {
            ASSERT_TRUE(std::filesystem::exists(file)) << file;
            EXPECT_LE(int64_t(std::filesystem::file_size(file)), cap) << file;
            RecordProperty(std::filesystem::path(file).filename().string(),
                           std::to_string(std::filesystem::file_size(file)));
        }
    }
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(ended, std::chrono::seconds(2)) << "SIGTERM under the flood";
#endif
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(client.run.stderr_file);
}

} // namespace
