// Data and player files that are there but do not parse, in a real run: the client says what the parser
// found wrong with each, naming the file, instead of saying that the file is missing ("The rules.xml file
// was not found. You will have to redownload your game.", "Can't open knowledge book index", "Couldn't
// open the book", "Can't open file").
#include "e2e_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>

namespace {

using namespace qd_e2e;

void write(const std::string &path, const std::string &text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The processes whose parent is `parent` (the fatal-error box may run in a child of the client's).
std::vector<pid_t> damaged_files_children_of(pid_t parent)
{
    std::vector<pid_t> found;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::istringstream stat(qd_test::read_file(entry.path().string() + "/stat"));
        std::string pid, comm, state;
        pid_t ppid = 0;
        // The command name is in parentheses and holds no blank in our processes.
        if (stat >> pid >> comm >> state >> ppid && ppid == parent)
            found.push_back(pid_t(std::stol(pid)));
    }
    return found;
}

} // namespace

// Start-up cannot go on without the rules, but a rules file that is there is not one to download again:
// the message says what is wrong with it and where.
TEST(DamagedFiles, ARulesFileThatDoesNotParseIsToldWithTheParsersReason)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    ASSERT_EQ(write_sample_data(data), "");
    write(data + "/languages/en/rules.xml", "<?xml version=\"1.0\"?>\n<rules>\n<title><short>Rules</short>\n</rules>\n");
    const std::string documents = home.path() + "/Documents";
    write_client_state(documents);
    client_process run = start_client_on(data, home, {}, std::getenv("DISPLAY"), documents);
    ASSERT_GT(run.pid, 0);
    const std::string wanted = "languages/en/rules.xml could not be read: line ";
    bool told = false;
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !told && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        told = qd_test::read_file(run.stderr_file).find(wanted) != std::string::npos;
        ended = waitpid(run.pid, &status, WNOHANG) == run.pid;
    }
    // The fatal-error box waits for the player: it and the client are ended here.
    if (!ended) {
        for (pid_t child : damaged_files_children_of(run.pid))
            kill(child, SIGKILL);
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &status, 0);
    }
    const std::string said = qd_test::read_file(run.stderr_file);
    EXPECT_TRUE(told) << said;
    EXPECT_EQ(said.find("redownload"), std::string::npos) << said;
    EXPECT_NE(qd_test::read_file(find_thread_log(documents, "main")).find(wanted), std::string::npos);
}

// The knowledge index, a race book and the counters and recipes files of the player: the reason of each
// is logged with the file's name, and the player files kept as they are say so at the save, not "Can't
// open file".
TEST(DamagedFiles, TheKnowledgeIndexARaceBookAndPlayerFilesSayWhyTheyCouldNotBeRead)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    const std::string counters_text = "{\"categories\": [", recipes_text = "{\"recipes\": [{\"name\": }";
    std::string config;
    client.user_files = [&](const std::string &documents, const std::string &data) {
        write_client_state(documents);
        write(data + "/knowledge.xml", "<?xml version=\"1.0\"?>\n<Knowledge_Books>\n<Knowledge ID=\"1\">x</Know\n");
        write(data + "/languages/en/books/races/elf.xml", "<book title=\"Elves\"><page><text>cut</page></book>");
        config = documents + "/Quenvar Dovri/local/";
        write(config + "counters_tester.json", counters_text);
        write(config + "recipes_tester.json", recipes_text);
    };
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}), "");
    ASSERT_EQ(client.log_in(), "");
    EXPECT_EQ(client.stop(), "");
    const std::string log = qd_test::read_file(client.main_log);
    EXPECT_NE(log.find("knowledge.xml could not be read: line 4: "), std::string::npos) << log.substr(0, 20000);
    EXPECT_EQ(log.find("Can't open knowledge book index"), std::string::npos);
    EXPECT_NE(log.find("languages/en/books/races/elf.xml could not be read: line 1: "), std::string::npos);
    EXPECT_EQ(log.find("Couldn't open the book"), std::string::npos);
    for (const char *file : {"counters_tester.json", "recipes_tester.json"}) {
        SCOPED_TRACE(file);
        EXPECT_NE(log.find("Not saving [" + config + file + "], which could not be read"), std::string::npos);
        EXPECT_EQ(log.find("Can't open file \"" + config + file), std::string::npos);
    }
    EXPECT_EQ(qd_test::read_file(config + "counters_tester.json"), counters_text);
    EXPECT_EQ(qd_test::read_file(config + "recipes_tester.json"), recipes_text);
}
