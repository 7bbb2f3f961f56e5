// The server list's profiles name folders below the per-user folder; the command line's last word names
// the profile, unless it is a password.
#include "net/servers.h"

#include "app/qdconfig_handlers.h"
#include "core/command_line.h"
#include "core/logging.h"
#include "core/qdpathwrapper.h"
#include "options/qdconfig.h"
#include "support/files_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Reads a servers.lst from a data folder of its own and chooses the profile for a command line; returns
// what the main log holds afterwards.
class ServerProfiles : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        if (IsSkipped())
            return;
        saved_cwd_ = fs::current_path();
        fs::remove(base_ + "servers.lst");
        free_vars();
        init_vars();
    }
    void TearDown() override
    {
        if (!saved_cwd_.empty())
            fs::current_path(saved_cwd_);
        free_command_line();
        free_servers();
        free_vars();
        UserFolderTest::TearDown();
    }

    std::string choose(const std::string &servers_lst, const std::string &command_line)
    {
        std::ofstream(data_.file("servers.lst")) << servers_lst;
        fs::current_path(data_.path());
        quenvar_dovri::init_logging(logs_.file("log"));
        split_command_line(command_line.c_str());
        load_server_list("servers.lst");
        set_server_details();
        quenvar_dovri::exit_logging();
        std::string log;
        for (const auto &entry : fs::directory_iterator(logs_.file("log")))
            log += qd_test::read_file(entry.path().string());
        return log;
    }

    qd_test::TempDir data_, logs_;
    fs::path saved_cwd_;
};

TEST_F(ServerProfiles, FoldersThatLeaveThePerUserFolderAreRefused)
{
    const char *const refused[] = {"../../../../../x", "a/b", "a\\b", "c:x", ".hidden", "..", "x..y"};
    std::string list;
    for (size_t i = 0; i < std::size(refused); ++i)
        list += "evil" + std::to_string(i) + " " + refused[i] + " 127.0.0.1 2000\n";
    list += "badid/x plain 127.0.0.1 2000\nmain main 127.0.0.1 2000\n";
    const std::string log = choose(list, "qd evil0");
    EXPECT_STREQ(get_server_dir(), "main") << "the asked-for profile was refused, so main is used";
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_NE(log.find("Server profile [evil" + std::to_string(i) + "] in servers.lst refused: \"" +
                           refused[i] + "\" is not a plain folder name"),
                  std::string::npos)
            << log;
    EXPECT_NE(log.find("Server profile [badid/x] in servers.lst refused: \"badid/x\""), std::string::npos) << log;
    EXPECT_EQ(std::string(get_path_config()), base_ + "main/");
}

TEST_F(ServerProfiles, APasswordGivenLastIsNoProfileAndNeverLogged)
{
    const std::string list = "main main 127.0.0.1 2000\n";
    for (const char *line : {"qd -p hunter2secret", "qd -p=hunter2secret", "qd --password=hunter2secret",
                             "qd --password hunter2secret"}) {
        SCOPED_TRACE(line);
        const std::string log = choose(list, line);
        EXPECT_EQ(log.find("hunter2secret"), std::string::npos) << log;
        EXPECT_STREQ(get_server_dir(), "main");
        free_servers();
    }
    // Any other last word is still the profile's name, looked up and reported when missing.
    const std::string log = choose(list, "qd -fps 1 mian");
    EXPECT_NE(log.find("Server profile ID [mian] not found in servers.lst"), std::string::npos) << log;
}

TEST(CommandLineSecrets, PasswordValuesAreRecognisedWhereverTheyStand)
{
    free_vars();
    init_vars();
    // A bare switch holds no value but is no profile either; the word after one is its value.
    split_command_line("qd -p one -p=two --password=three -pw four -fps 5 six --password seven");
    const int expected[] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < gargc; ++i)
        EXPECT_EQ(command_line_word_is_secret(i), expected[i]) << gargv[i];
    free_command_line();
    free_vars();
}

} // namespace
