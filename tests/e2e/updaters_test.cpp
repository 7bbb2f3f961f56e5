// The three updaters of a real run against the project's update mirror (tools/update_mirror) serving the
// sample data's mirror folder: the data-file updater brings its file into the updates folder and restarts
// the client, the two custom-content updaters build their archives in the per-user folder through the
// archive updater (the second from a mirror of its own, which the per-user folder's list names), and a
// damaged or unreachable mirror gives the updaters' own messages and leaves the old files.
#include "e2e_helpers.h"

#include "core/ziputil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace qd_e2e;

constexpr const char *data_file = "update_sample.txt";
constexpr const char *custom_file = "custom_sample.txt";
constexpr const char *unofficial_file = "unofficial_sample.txt";

// The update mirror as a process of its own, stopped with the test.
struct mirror_process {
    pid_t pid = -1;
    uint16_t port = 0;
    ~mirror_process()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool start_mirror(const std::string &root, const qd_test::TempDir &home, mirror_process &mirror,
                  const std::string &printed_to = "mirror_out.txt")
{
    const std::string program = qd_test::binary_dir() + "/tools/update_mirror/qd_update_mirror";
    const std::string out = home.file(printed_to);
    mirror.pid = fork();
    if (mirror.pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, STDOUT_FILENO);
        dup2(o, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), "--root", root.c_str(), "--port", "0", static_cast<char *>(nullptr));
        _exit(127);
    }
    static const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    for (int i = 0; i < 500; ++i) {
        std::smatch found;
        const std::string printed = qd_test::read_file(out);
        if (std::regex_search(printed, found, listening)) {
            mirror.port = static_cast<uint16_t>(std::stoi(found[1]));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void write(const std::string &path, const std::string &text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Every log the client wrote below the documents folder, one after the other.
std::string all_logs(const std::string &documents)
{
    std::string text;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(documents, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".log")
            text += qd_test::read_file(it->path().string());
    return text;
}

// Waits up to `within` for `text` in the client's logs.
bool wait_in_logs(const std::string &documents, const std::string &text, std::chrono::milliseconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        if (all_logs(documents).find(text) != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string real_path(const std::string &path)
{
    char real[PATH_MAX];
    return realpath(path.c_str(), real) != nullptr ? real : path;
}

// The clients working in `data` (a copy the client restarted detaches itself from us).
std::vector<pid_t> clients_working_in(const std::string &data)
{
    const std::string folder = real_path(data), program = real_path(qd_test::binary_dir() + "/quenvar_dovri");
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code link_error;
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", link_error);
        const fs::path exe = fs::read_symlink(entry.path() / "exe", link_error);
        if (!link_error && cwd == folder && exe == program)
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// The entries of a zip archive with their contents; empty when it cannot be read.
std::map<std::string, std::string> archive_entries(const std::string &path)
{
    std::map<std::string, std::string> entries;
    unzFile archive = unzOpen64(path.c_str());
    if (archive == nullptr)
        return entries;
    for (int at = unzGoToFirstFile(archive); at == UNZ_OK; at = unzGoToNextFile(archive)) {
        char name[256] = "";
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string content(static_cast<size_t>(info.uncompressed_size), '\0');
        unzOpenCurrentFile(archive);
        if (!content.empty())
            unzReadCurrentFile(archive, content.data(), static_cast<unsigned>(content.size()));
        unzCloseCurrentFile(archive);
        entries[name] = content;
    }
    unzClose(archive);
    return entries;
}

// The second custom updater's mirror list: the per-user folder's, naming the mirror on `port`.
void name_unofficial_mirror(const std::string &documents, uint16_t port)
{
    write(documents + "/Quenvar Dovri/custom_mirrors.lst",
          "# the test's unofficial mirror\n127.0.0.1:" + std::to_string(port) + "\n");
}

// The sample data, a copy of its mirror folder served by a mirror of the test's own and named by the data's
// mirror lists, its unofficial folder by a second one named by the per-user folder's list, the local game
// server, and the client on them with both updaters on, as scripts/run has it.
class UpdaterRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_test::ensure_display())
            GTEST_SKIP() << "no X display can be had";
        ASSERT_EQ(write_sample_data(data_), "");
        fs::copy(data_ + "/update_mirror", mirror_root_, fs::copy_options::recursive);
        ASSERT_TRUE(start_mirror(mirror_root_, home_, mirror_)) << qd_test::read_file(home_.file("mirror_out.txt"));
        name_mirror(mirror_.port);
        ASSERT_TRUE(start_mirror(unofficial_root_, home_, unofficial_mirror_, "unofficial_out.txt"))
            << qd_test::read_file(home_.file("unofficial_out.txt"));
        name_unofficial_mirror(documents_, unofficial_mirror_.port);
        ASSERT_TRUE(start_server(data_, home_, server_)) << qd_test::read_file(home_.file("server_err.txt"));
        use_port_for_local_profile(data_, server_.port);
        write_client_state(documents_);
    }
    void TearDown() override
    {
        end_client();
        for (pid_t restarted : clients_working_in(data_))
            kill(restarted, SIGKILL);
    }

    void name_mirror(uint16_t port)
    {
        const std::string line = "# the test's update mirror\n127.0.0.1:" + std::to_string(port) + "\n";
        write(data_ + "/mirrors.lst", line);
        write(data_ + "/custom_mirrors.lst", line);
    }
    void start_client()
    {
        run_ = start_client_on(data_, home_, {"--autoupdate=1", "--customupdate=1", "local"}, std::getenv("DISPLAY"),
                               documents_);
        ASSERT_GT(run_.pid, 0);
        ASSERT_FALSE(wait_for_main_loop(run_).empty()) << qd_test::read_file(run_.stderr_file);
    }
    bool logged(const std::string &text, std::chrono::milliseconds within)
    {
        return wait_in_logs(documents_, text, within);
    }
    // SIGTERM: the exit status, -1 when it had ended already, -2 when it outlived a minute.
    int end_client()
    {
        if (run_.pid <= 0)
            return -1;
        int status = 0;
        int result = -1;
        if (waitpid(run_.pid, &status, WNOHANG) == 0) {
            kill(run_.pid, SIGTERM);
            result = wait_for_exit(run_.pid, status) && WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        }
        run_.pid = -1;
        return result;
    }
    std::string custom_archive() const { return find_file(documents_, "custom_clothes.zip"); }
    std::string unofficial_archive() const { return find_file(documents_, "unofficial_custom_clothes.zip"); }

    qd_test::TempDir home_;
    const std::string data_ = home_.path() + "/data";
    const std::string mirror_root_ = home_.path() + "/mirror";
    const std::string unofficial_root_ = mirror_root_ + "/unofficial";
    const std::string documents_ = home_.path() + "/Documents";
    mirror_process mirror_;
    mirror_process unofficial_mirror_;
    server_process server_;
    client_process run_;
};

TEST_F(UpdaterRun, TheDataUpdaterBringsTheMirrorsFileWholeAndRestartsTheClientOnce)
{
    start_client();
    ASSERT_TRUE(logged("Restart required because of update", std::chrono::seconds(60)))
        << all_logs(documents_).substr(0, 20000);
    const std::string updated = find_file(documents_, data_file);
    ASSERT_FALSE(updated.empty());
    EXPECT_NE(updated.find("/updates/1_9_7/"), std::string::npos) << updated;
    EXPECT_EQ(qd_test::read_file(updated), qd_test::read_file(mirror_root_ + "/updates197/" + data_file));
    // The notice counts down five seconds; the client then ends and starts a copy of itself, which finds
    // the file current and stays.
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run_.pid, status));
    run_.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<pid_t> restarted;
    for (int i = 0; i < 100 && restarted.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        restarted = clients_working_in(data_);
    }
    ASSERT_EQ(restarted.size(), 1u) << "the restarted client";
    std::this_thread::sleep_for(std::chrono::seconds(8));
    EXPECT_EQ(kill(restarted[0], 0), 0) << "a current file asks for no second restart";
    kill(restarted[0], SIGTERM);
    for (int i = 0; i < 200 && kill(restarted[0], 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(kill(restarted[0], 0), 0) << "the restarted client outlived SIGTERM by 10 s";
    EXPECT_TRUE(clients_working_in(data_).empty());
}

TEST_F(UpdaterRun, ADamagedDataFileIsRefusedAndTheOldCopyStaysWithoutARestart)
{
    write(data_ + "/" + data_file, "the data folder's old copy\n");
    write(mirror_root_ + "/updates197/" + data_file, "damaged on the mirror\n");
    start_client();
    const std::string url = "http://127.0.0.1:" + std::to_string(mirror_.port) + "/updates197/" + data_file;
    ASSERT_TRUE(logged("Download of " + url + " does not match the MD5 sum in the update file!",
                       std::chrono::seconds(60)))
        << all_logs(documents_).substr(0, 20000);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(qd_test::read_file(data_ + "/" + data_file), "the data folder's old copy\n");
    EXPECT_EQ(find_file(documents_ + "/Quenvar Dovri/updates", data_file), "") << "nothing kept in the updates folder";
    EXPECT_EQ(all_logs(documents_).find("Restart required because of update"), std::string::npos);
    EXPECT_EQ(end_client(), 0);
    EXPECT_TRUE(clients_working_in(data_).empty()) << "no restart";
}

// The first run builds both archives, each from its own mirror; a second run against a mirror whose new
// file is damaged keeps the first, and the second finds its own current.
TEST_F(UpdaterRun, TheCustomArchivesAreBuiltFromTheirMirrorsAndADamagedFileLeavesOne)
{
    write(mirror_root_ + "/updates197/files.lst", "");   // the data updater has nothing to bring
    start_client();
    ASSERT_TRUE(logged("QD custom updates: Update complete", std::chrono::seconds(60)))
        << all_logs(documents_).substr(0, 20000);
    ASSERT_TRUE(logged("Unofficial custom updates: Update complete", std::chrono::seconds(60)))
        << all_logs(documents_).substr(0, 20000);
    const std::string archive = custom_archive(), unofficial = unofficial_archive();
    ASSERT_FALSE(archive.empty());
    ASSERT_FALSE(unofficial.empty());
    EXPECT_EQ(fs::path(archive).parent_path().filename(), "Quenvar Dovri") << archive;
    EXPECT_EQ(fs::path(unofficial).parent_path(), fs::path(archive).parent_path()) << unofficial;
    const auto entries = archive_entries(archive), unofficial_entries = archive_entries(unofficial);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries.count(custom_file), 1u);
    EXPECT_EQ(entries.at(custom_file), qd_test::read_file(mirror_root_ + "/updates/" + custom_file));
    ASSERT_EQ(unofficial_entries.size(), 1u);
    ASSERT_EQ(unofficial_entries.count(unofficial_file), 1u);
    EXPECT_EQ(unofficial_entries.at(unofficial_file), qd_test::read_file(unofficial_root_ + "/updates/" + unofficial_file));
    ASSERT_EQ(end_client(), 0);
    const std::string built = qd_test::read_file(archive), unofficial_built = qd_test::read_file(unofficial);

    // A new version in the list, whose file on the mirror is not what the list says.
    const std::string list = "CCCF\nfile (" + std::string(custom_file) + ") 0cc175b9c0f1b6a831c399e269772661\n";
    write(mirror_root_ + "/updates/custom_files.lst", list);
    write(mirror_root_ + "/updates/custom_files.lst.md5", "ffffffffffffffffffffffffffffffff\n");
    write(mirror_root_ + "/updates/" + custom_file, "not the letter a\n");
    start_client();   // its logs start afresh
    const std::string refused = "File '" + std::string(custom_file) + "' from server '127.0.0.1:" +
                                std::to_string(mirror_.port) + "' does not match its MD5 sum, retrying it";
    ASSERT_TRUE(logged(refused, std::chrono::seconds(60))) << all_logs(documents_).substr(0, 20000);
    // The tries end the run with the archive as it was (the client's end waits for the updater and would
    // cancel what is left of it, which keeps the archive too).
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(end_client(), 0);
    const std::string logs = all_logs(documents_);
    EXPECT_EQ(qd_test::read_file(archive), built);
    EXPECT_TRUE(archive_entries(archive).count(custom_file) == 1) << "the archive still reads";
    EXPECT_EQ(logs.find("QD custom updates: Update complete"), std::string::npos);
    EXPECT_NE(logs.find("Unofficial custom updates: No update needed"), std::string::npos);
    EXPECT_EQ(qd_test::read_file(unofficial), unofficial_built);
}

TEST_F(UpdaterRun, AnUnreachableMirrorIsToldAndTheOldFilesStay)
{
    const unsigned short closed = qd_test::closed_port();
    name_mirror(closed);
    const std::string old_archive = "not rebuilt\n";
    write(documents_ + "/Quenvar Dovri/custom_clothes.zip", old_archive);
    start_client();
    const std::string server = "127.0.0.1:" + std::to_string(closed);
    ASSERT_TRUE(logged("QD custom updates: Can't get update list file 'custom_files.lst' from server '" + server +
                           "' using path 'http://" + server + "/updates/', error 2.",
                       std::chrono::seconds(60)))
        << all_logs(documents_).substr(0, 20000);
    EXPECT_EQ(qd_test::read_file(documents_ + "/Quenvar Dovri/custom_clothes.zip"), old_archive);
    // The data updater's three tries at the list fail as quietly (its lines are debug ones): nothing is
    // brought and no restart asked for.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(find_file(documents_, data_file), "");
    EXPECT_EQ(all_logs(documents_).find("Restart required because of update"), std::string::npos);
    EXPECT_EQ(end_client(), 0);
    EXPECT_TRUE(clients_working_in(data_).empty());
}

// A player logged in to the local server asks for the custom updates and their state, as the README's demo
// list says: "#update" starts them again and "#update_status" prints each updater's last line.
TEST(UpdaterCommands, UpdateAndUpdateStatusRunTheCustomUpdatesAgainAndSayHowTheyEnded)
{
    using namespace std::chrono_literals;
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    mirror_process mirror;
    mirror_process unofficial;
    client.user_files = [&](const std::string &documents, const std::string &data) {
        write_client_state(documents);
        if (!start_mirror(data + "/update_mirror", client.home, mirror) ||
            !start_mirror(data + "/update_mirror/unofficial", client.home, unofficial, "unofficial_out.txt"))
            return;
        const std::string line = "127.0.0.1:" + std::to_string(mirror.port) + "\n";
        write(data + "/custom_mirrors.lst", line);
        name_unofficial_mirror(documents, unofficial.port);
    };
    ASSERT_EQ(client.start({"--autoupdate=0", "--customupdate=1"}), "");
    ASSERT_GT(mirror.port, 0);
    ASSERT_GT(unofficial.port, 0);
    ASSERT_EQ(client.log_in(), "");
    const std::string documents = client.run.documents;
    ASSERT_TRUE(wait_in_logs(documents, "QD custom updates: Update complete", 30s))
        << all_logs(documents).substr(0, 20000);
    ASSERT_TRUE(wait_in_logs(documents, "Unofficial custom updates: Update complete", 30s))
        << all_logs(documents).substr(0, 20000);
    const std::string chat_log = find_file(documents, "chat_log.txt");
    ASSERT_NE(chat_log, "");

    ASSERT_TRUE(logged_in_client::keys(keys_typing("#update")));
    ASSERT_TRUE(logged_in_client::keys({"Return"}));
    ASSERT_TRUE(wait_for_text(chat_log, "Custom updates started. Use #update_status to check progress", 20s))
        << qd_test::read_file(chat_log);
    // The second run finds each archive built from the same list.
    ASSERT_TRUE(wait_in_logs(documents, "QD custom updates: No update needed", 30s));
    ASSERT_TRUE(wait_in_logs(documents, "Unofficial custom updates: No update needed", 30s));
    ASSERT_TRUE(logged_in_client::keys(keys_typing("#update_status")));
    ASSERT_TRUE(logged_in_client::keys({"Return"}));
    ASSERT_TRUE(wait_for_text(chat_log, "QD custom updates: No update needed", 20s)) << qd_test::read_file(chat_log);
    EXPECT_TRUE(wait_for_text(chat_log, "Unofficial custom updates: No update needed", 5s))
        << qd_test::read_file(chat_log);
    EXPECT_EQ(client.stop(), "");
}

} // namespace
