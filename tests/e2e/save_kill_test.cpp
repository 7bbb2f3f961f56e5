// The client killed in the middle of saving a large player file: the character's quest list of 60,000
// quests, one of them without a title, which the local server's answer fills in, so the list is saved
// again at the end of the run. SIGTERM starts the end; SIGKILL follows at the moment the save's
// temporary file appears, or after a delay. The list on disk is then the old one or the new one, whole.
#include "e2e_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;
namespace fs = std::filesystem;

constexpr int quest_count = 60000;

// The list file's lines in ascending id: quest 1 as given, every other one done and titled.
std::string quest_list(const std::string &first_title)
{
    std::string text = "1 0 " + first_title + "\n";
    for (int id = 2; id <= quest_count; ++id)
        text += std::to_string(id) + " 1 The quest of number " + std::to_string(id) + "\n";
    return text;
}

struct kill_moment {
    const char *what;
    int delay_ms;   // after SIGTERM; -1: as soon as the save's temporary file is there
};

TEST(SaveKill, AClientKilledInsideTheQuestListsSaveLeavesTheOldListOrTheNewOneWhole)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const std::string old_list = quest_list("");
    const std::string new_list = quest_list("Fish for the Merchant");
    const kill_moment moments[] = {{"at the temporary file", -1}, {"at once", 0}, {"after 300 ms", 300}};
    int caught_inside = 0;
    for (const kill_moment &moment : moments) {
        SCOPED_TRACE(moment.what);
        logged_in_client client;
        std::string list_path;
        client.user_files = [&](const std::string &documents, const std::string &) {
            write_client_state(documents);
            list_path = documents + "/Quenvar Dovri/local/quest_tester.list";
            std::ofstream(list_path, std::ios::binary) << old_list;
        };
        ASSERT_EQ(client.start(), "");
        ASSERT_EQ(client.log_in(), "");
        ASSERT_TRUE(wait_for_text(client.server_log, "GET_QUEST_TITLE 1", std::chrono::seconds(30)))
            << "the client asks for the missing title";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));   // the answer comes back

        kill(client.run.pid, SIGTERM);
        const auto term = std::chrono::steady_clock::now();
        if (moment.delay_ms < 0) {
            const std::string temp = list_path + ".tmp";
            while (!fs::exists(temp) && std::chrono::steady_clock::now() - term < std::chrono::seconds(5))
                std::this_thread::yield();
            caught_inside += fs::exists(temp) ? 1 : 0;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(moment.delay_ms));
        }
        kill(client.run.pid, SIGKILL);
        int status = 0;
        ASSERT_TRUE(wait_for_exit(client.run.pid, status));
        client.run.pid = -1;

        const std::string left = qd_test::read_file(list_path);
        EXPECT_TRUE(left == old_list || left == new_list)
            << "the list holds " << left.size() << " bytes, the old one " << old_list.size() << " and the new one "
            << new_list.size();
    }
    RecordProperty("killed_at_the_temporary_file", caught_inside);
}

} // namespace
