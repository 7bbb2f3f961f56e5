// The server list's profiles name folders below the per-user folder; the command line's last word names
// the profile, unless it is a password.
#include "net/servers.h"

#include "app/qdconfig_handlers.h"
#include "core/command_line.h"
#include "core/logging.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"
#include "options/qdconfig.h"
#include "support/files_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads a servers.lst from a data folder of its own and chooses the profile for a command line; returns
// what the main log holds afterwards.
class ServerProfiles : public qd_test::UserFolderTest {
protected:
    // A skip raised in the base SetUp returns only from that function, so the flag is tested
    // before anything here is changed. The option table is then freed and built again, so values
    // set by an earlier test do not reach this one.
    void SetUp() override
    {
        UserFolderTest::SetUp();
        if (IsSkipped())
            return;
        // Taken before choose() moves the process into data_. It stays empty when SetUp stops
        // early, and TearDown reads that as nothing to restore.
        saved_cwd_ = fs::current_path();
        fs::remove(base_ + "servers.lst");
        free_vars();
        init_vars();
    }
    // Runs before the members are destroyed, so the process has left data_ by the time that folder
    // object goes. The release calls also follow tests that have already freed the list or the
    // command line, so they must bear being called twice.
    void TearDown() override
    {
        // Setting an empty path as the working directory would throw, which is what a skipped test
        // would otherwise do here.
        if (!saved_cwd_.empty())
            fs::current_path(saved_cwd_);
        free_command_line();
        free_servers();
        free_vars();
        UserFolderTest::TearDown();
    }

    // Runs the start-up steps in their order: the words are split before set_server_details()
    // looks for a profile among them, and the list is loaded before one can be chosen. The list
    // and the split words stay in place for the caller to examine. Callers that loop free the list
    // before the next round.
    std::string choose(const std::string &servers_lst, const std::string &command_line)
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before load_server_list() opens the file. Opening it also drops what an earlier call
        // wrote.
        std::ofstream(data_.file("servers.lst")) << servers_lst;
        // The list is loaded by its bare name, so the working directory must be data_ first.
        fs::current_path(data_.path());
        quenvar_dovri::init_logging(logs_.file("log"));
        split_command_line(command_line.c_str());
        load_server_list("servers.lst");
        set_server_details();
        read_command_line();   // as start-up does next
        // Logging is ended before the files are read back, so that late lines are not missed.
        quenvar_dovri::exit_logging();
        std::string log;
        // Directory order is unspecified, so with several files their order in the result is too.
        // Callers search for single lines and do not compare positions.
        for (const auto &entry : fs::directory_iterator(logs_.file("log")))
            log += qd_test::read_file(entry.path().string());
        return log;
    }

    // gtest builds a new fixture object for each test, so both folders start anew with it, unlike
    // base_, whose files the tests remove by hand.
    qd_test::TempDir data_, logs_;
    fs::path saved_cwd_;
};

TEST_F(ServerProfiles, FoldersThatLeaveThePerUserFolderAreRefused)
{
    // Both kinds of slash, a colon, a leading dot and a double dot are covered. "x..y" holds no
    // separator and is still refused, so two dots inside a name are enough.
    const char *const refused[] = {"../../../../../x", "a/b", "a\\b", "c:x", ".hidden", "..", "x..y"};
    std::string list;
    for (size_t i = 0; i < std::size(refused); ++i)
        list += "evil" + std::to_string(i) + " " + refused[i] + " 127.0.0.1 2000\n";
    // The folder "plain" is acceptable, so this refusal rests on the slash in the id, and the
    // message quotes the id instead of the folder. The main line must be present because a list
    // without it ends the program.
    list += "badid/x plain 127.0.0.1 2000\nmain main 127.0.0.1 2000\n";
    const std::string log = choose(list, "qd evil0");
    EXPECT_STREQ(get_server_dir(), "main") << "the asked-for profile was refused, so main is used";
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_NE(log.find("Server profile [evil" + std::to_string(i) + "] in servers.lst refused: \"" +
                           refused[i] + "\" is not a plain folder name"),
                  std::string::npos)
            << log;
    EXPECT_NE(log.find("Server profile [badid/x] in servers.lst refused: \"badid/x\""), std::string::npos) << log;
    // The per-user path follows the fallback profile, so nothing of the refused "../" name reaches
    // it.
    EXPECT_EQ(std::string(get_path_config()), base_ + "main/");
}

// The last word is normally tried as a profile name and logged when it is missing, which would put
// a password in the log. Both the choice of main and the absence of the word from the log are
// checked.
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
    // After a mistyped switch, or glued to one, a password is named by its place on the command line.
    const struct {
        const char *line;
        // Words are counted from 0 for the program name, so in "qd --pasword hunter2secret" the
        // switch is word 1 and the password word 2. The type is 0 after one dash and 1 after two.
        // With "=" the name before it may be shown, as in 'pasword'. In "-phunter2secret -fps 30"
        // the last word is the value of -fps, so no missing profile is expected.
        std::vector<std::string> logged;
    } mistyped[] = {
        {"qd --pasword=hunter2secret",
         {"Server profile ID of command-line word 1 not found", "Can't find var 'pasword', type 1"}},
        {"qd -phunter2secret", {"Server profile ID of command-line word 1 not found",
                                "Can't find var of command-line word 1, type 0"}},
        {"qd -phunter2secret -fps 30", {"Can't find var of command-line word 1, type 0"}},
        {"qd --pasword hunter2secret", {"Server profile ID of command-line word 2 not found",
                                        "Can't find var of command-line word 1, type 1"}},
        {"qd --passwordhunter2secret", {"Can't find var of command-line word 1, type 1"}},
    };
    for (const auto &row : mistyped) {
        SCOPED_TRACE(row.line);
        const std::string log = choose(list, row.line);
        EXPECT_EQ(log.find("hunter2secret"), std::string::npos) << log;
        // These lines must be present as well, so a log that merely stayed silent about the
        // mistake would not pass.
        for (const std::string &line : row.logged)
            EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
        EXPECT_STREQ(get_server_dir(), "main");
        free_servers();
        free_command_line();
    }
    // Any other last word is still the profile's name, looked up and reported when missing.
    const std::string log = choose(list, "qd -fps 1 mian");
    EXPECT_NE(log.find("Server profile ID [mian] not found in servers.lst"), std::string::npos) << log;
}

// Uses no fixture, so it builds the option table itself: telling a password switch from another
// one depends on the known options.
TEST(CommandLineSecrets, PasswordValuesAreRecognisedWhereverTheyStand)
{
    free_vars();
    init_vars();
    // A bare switch holds no value but is no profile either; the word after one is its value.
    split_command_line("qd -p one -p=two --password=three -pw four -fps 5 six --password seven");
    // One entry for each word, "qd" included. "-pw" and "four" are 0 although "-pw" begins like
    // "-p", so the switch must match whole. "six" is 0 because "5" already took the place of the
    // value of -fps.
    const int expected[] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    // The bound is the number of split words, not the array's size, so a word added to the line
    // needs an entry in the table.
    for (int i = 0; i < gargc; ++i)
        EXPECT_EQ(command_line_word_is_secret(i), expected[i]) << gargv[i];
    free_command_line();
    // Words that may hold one all the same: switches naming no option, and the word after one without "=".
    split_command_line("qd -pone --pasword two -ll=d three --typo=four five -fps 6 -xseven");
    // "two" is 1 because it follows the unknown "--pasword". "five" is 0 because "--typo=four"
    // already carries its value after the "=", and "6" is 0 because -fps names an option.
    const int maybe[] = {0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < gargc; ++i)
        EXPECT_EQ(command_line_word_may_be_secret(i), maybe[i]) << gargv[i];
    free_command_line();
    free_vars();
}

// One line of servers.lst and the fields it must give. When kept is false the line gives no
// profile and the remaining members are not read.
struct line_case {
    const char *line;
    bool kept;
    const char *id, *dir, *address;
    // Wider than 16 bits, since the row with 70000 expects the number to be kept as written.
    unsigned port;
    const char *description;
    int encrypted;
};

TEST_F(ServerProfiles, ServersLstLinesGiveTheirFieldsAndTheEncryptionWord)
{
    // The word after the port counts as an encryption word only on a full match, in either case:
    // "CRYPT" gives 1, "clear" gives 0, and both are dropped from the description, while "crypted"
    // stays in it. The 21-letter id is cut after 19, so "tu" becomes the folder, "h" the address,
    // 2000 the port and "3000" the description.
    const line_case cases[] = {
        {"main main game.example 2000 encrypted Main server", true, "main", "main", "game.example", 2000,
         "Main server", 1},
        {"main main game.example 2000 plain Main server", true, "main", "main", "game.example", 2000, "Main server",
         0},
        {"main main game.example 2000 Main server", true, "main", "main", "game.example", 2000, "Main server", 0},
        {"main main game.example 2000 CRYPT", true, "main", "main", "game.example", 2000, "", 1},
        {"main main game.example 2000 Encrypt  two  blanks", true, "main", "main", "game.example", 2000,
         "two  blanks", 1},
        {"main main game.example 2000 clear", true, "main", "main", "game.example", 2000, "", 0},
        {"test test 127.0.0.1 2001", true, "test", "test", "127.0.0.1", 2001, "", 0},
        {"\tx\ty  h  70000 crypted words", true, "x", "y", "h", 70000, "crypted words", 0},
        {"test test 127.0.0.1", false, "", "", "", 0, "", 0},
        {"test test 127.0.0.1 port", false, "", "", "", 0, "", 0},
        {"abcdefghijklmnopqrstu h 2000 3000", true, "abcdefghijklmnopqrs", "tu", "h", 2000, "3000", 0},
        {"main main h 2000 # encrypted comment", true, "main", "main", "h", 2000, "", 0},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(c.line);
        // The CR LF end shows that neither character is left in the last field.
        std::ofstream(data_.file("servers.lst")) << c.line << "\r\n";
        fs::current_path(data_.path());
        // The list is not freed between rows, so the counts of 0 and 1 hold only because loading
        // replaces the earlier list. Rows without main pass too: that profile is not demanded at
        // loading.
        load_server_list("servers.lst");
        if (!c.kept) {
            EXPECT_EQ(get_num_servers(), 0);
            continue;
        }
        // Stops the test here when the line was lost, before the record is read through the
        // pointer.
        ASSERT_EQ(get_num_servers(), 1);
        const server_def *s = get_server(0);
        EXPECT_EQ(s->id, c.id);
        EXPECT_EQ(s->dir, c.dir);
        EXPECT_EQ(s->address, c.address);
        EXPECT_EQ(s->port, c.port);
        EXPECT_EQ(s->description, c.description);
        EXPECT_EQ(s->encrypted, c.encrypted);
    }
}

TEST_F(ServerProfiles, LinesEndInAnyRunOfCrAndLfAndTheLongIdIsCut)
{
    // A lone CR separates the long line from "second", LF CR follows a trailing blank, and the
    // last line has no end at all. Comment, empty and blank lines give no profile.
    std::ofstream(data_.file("servers.lst"))
        << "# comment only\r\r\n\n  \nabcdefghijklmnopqrstuvwxyz main h 2000\rsecond second h 2 \n\rthird third h 3";
    fs::current_path(data_.path());
    load_server_list("servers.lst");
    // An id longer than 19 characters is cut there and the scan goes on with the rest: "abcdefghijklmnopqrs",
    // "tuvwxyz", "main", then "h" where the port must be, so no profile.
    ASSERT_EQ(get_num_servers(), 2);
    ASSERT_NE(get_server(0), nullptr);
    ASSERT_NE(get_server(1), nullptr);
    EXPECT_EQ(get_server(0)->id, "second");
    EXPECT_EQ(get_server(1)->id, "third");
    EXPECT_EQ(get_server(1)->port, 3u);
    // An index one past the end gives null, so callers can test the pointer.
    EXPECT_EQ(get_server(2), nullptr);
}

// One start: the raw text of the default file, the command line, and the profile folder and log
// lines that must follow.
struct choice_case {
    const char *default_file;   // null: no file
    const char *command_line;
    const char *dir;
    int not_found_lines;        // "Server profile ID [...] not found" lines logged
};

TEST_F(ServerProfiles, TheProfileComesFromTheCommandLineThenTheDefaultFileThenMain)
{
    // Folder names differ from the ids, so a match on the folder proves which record was chosen.
    const std::string list = "main main_dir 127.0.0.1 2000\ntest test_dir 127.0.0.2 2001 crypt Test\n"
                             "other other_dir h 2002\n";
    // A failed lookup logs one line and passes on to the next source: "nosuch" in the file and
    // "nosuch2" on the command line give 2 lines and then main. Case and trailing white space do
    // not count, an empty file acts like none, and the quoted word gives main without a line.
    const choice_case cases[] = {
        {nullptr, "qd", "main_dir", 0},
        {nullptr, "qd MAIN", "main_dir", 0},
        {nullptr, "qd Test", "test_dir", 0},
        {"other", "qd", "other_dir", 0},
        {"OTHER \t\r\n", "qd", "other_dir", 0},
        {"other", "qd test", "test_dir", 0},
        {"other", "qd nosuch", "other_dir", 1},
        {"nosuch", "qd", "main_dir", 1},
        {"nosuch", "qd nosuch2", "main_dir", 2},
        {"", "qd", "main_dir", 0},
        {nullptr, "qd \"quoted\"", "main_dir", 0},
    };
    for (const choice_case &c : cases) {
        SCOPED_TRACE(std::string(c.command_line) + " / " + (c.default_file ? c.default_file : "(none)"));
        // Removed first, so a row with a null default does not inherit the file of the row before.
        fs::remove(base_ + "default_server_id.txt");
        if (c.default_file != nullptr)
            std::ofstream(base_ + "default_server_id.txt") << c.default_file;
        const std::string log = choose(list, c.command_line);
        EXPECT_STREQ(get_server_dir(), c.dir);
        int lines = 0;
        for (size_t at = log.find("not found in servers.lst"); at != std::string::npos;
             at = log.find("not found in servers.lst", at + 1))
            ++lines;
        // The rows share one log folder, and rows expecting 0 follow rows that logged, so the
        // exact count relies on init_logging() starting afresh.
        EXPECT_EQ(lines, c.not_found_lines) << log;
        free_command_line();
        free_servers();
    }
    fs::remove(base_ + "default_server_id.txt");
}

TEST_F(ServerProfiles, TheChosenProfileGoesToTheConnectionAndTheFileLayer)
{
    choose("main main 127.0.0.1 2000\nlocal local_dir 127.0.0.9 67537 encrypted\n", "qd local");
    EXPECT_STREQ(get_server_name(), "local");
    // The index is the position in the list from 0, so "local" on the second line is 1.
    EXPECT_EQ(get_cur_server(), 1);
    EXPECT_EQ(std::string(get_path_config()), base_ + "local_dir/");
    // Freeing also forgets the choice. The getters must still answer without a list, with -1,
    // "<unset>" and an empty folder instead of stale data.
    free_servers();
    EXPECT_EQ(get_cur_server(), -1);
    EXPECT_STREQ(get_server_name(), "<unset>");
    EXPECT_STREQ(get_server_dir(), "");
    EXPECT_EQ(get_num_servers(), 0);
}

TEST_F(ServerProfiles, TheDefaultServerFileRoundTrips)
{
    fs::remove(base_ + "default_server_id.txt");
    choose("main main h 1\nSecond second h 2\nthird third h 3\n", "qd");
    EXPECT_EQ(get_def_server_index(), 0) << "no default file: main";
    // Takes a list index and stores the id found there, spelled as in the list, so reordering
    // servers.lst does not change which profile is meant.
    write_def_server_ID(1);
    EXPECT_EQ(qd_test::read_file(base_ + "default_server_id.txt"), "Second") << "no line end";
    // With three profiles the valid indexes are 0 to 2, so 3 and -1 lie just outside. The file
    // must keep its old content.
    write_def_server_ID(3);
    write_def_server_ID(-1);
    EXPECT_EQ(qd_test::read_file(base_ + "default_server_id.txt"), "Second") << "out of range writes nothing";
    free_command_line();
    free_servers();
    // The list now spells the id "second" while the file still holds "Second", so finding index 1
    // also shows that case is ignored.
    choose("main main h 1\nsecond second h 2\nthird third h 3\n", "qd");
    EXPECT_EQ(get_def_server_index(), 1);
    EXPECT_STREQ(get_server_dir(), "second");
    free_command_line();
    free_servers();
    // Without main and without a default, the index is 0 and the missing main is logged.
    fs::remove(base_ + "default_server_id.txt");
    std::ofstream(data_.file("servers.lst")) << "a a h 1\nb b h 2\n";
    // Called alone, as set_server_details() would end the program for a list without main. The
    // working directory is still data_ from the last choose().
    load_server_list("servers.lst");
    EXPECT_EQ(get_def_server_index(), 0);
    fs::remove(base_ + "default_server_id.txt");
}

TEST_F(ServerProfiles, TheDefaultServerOptionListsEveryProfile)
{
    choose("main main h 1\nsecond second h 2\n", "qd");
    // Must come after the list is loaded, since the option takes its choices from it: two
    // profiles, two choices.
    after_qd_ini_read();   // registers the option with the profiles' ids
    option_var *o = find_option_record("autoset_def_server_index", INI_FILE_VAR);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->count(), 2u);
}

// A new profile's folder is made and seeded with the main profile's qd.ini, else the base folder's; an
// existing qd.ini is never replaced.
TEST_F(ServerProfiles, ANewProfileFolderGetsTheFirstQdIniThatExists)
{
    struct seed_case {
        bool main_ini, base_ini;
        const char *expected;   // null: none copied
    };
    // With both files present the main profile's wins, and the base folder's is used only when
    // main has none. With neither, the folder is still made but stays without a qd.ini.
    const seed_case cases[] = {{true, true, "#from_main = 1\n"}, {false, true, "#from_base = 1\n"}, {false, false, nullptr}};
    for (const seed_case &c : cases) {
        // The trace number joins the two flags: 3 for both files, 1 for the base folder's alone, 0
        // for none.
        SCOPED_TRACE(c.main_ini * 2 + c.base_ini);
        // Seeding belongs to a new folder, so what the row before left must go first.
        fs::remove_all(base_ + "fresh");
        fs::remove_all(base_ + "main");
        fs::remove(base_ + "qd.ini");
        if (c.main_ini) {
            fs::create_directories(base_ + "main");
            std::ofstream(base_ + "main/qd.ini") << "#from_main = 1\n";
        }
        if (c.base_ini)
            std::ofstream(base_ + "qd.ini") << "#from_base = 1\n";
        choose("main main h 1\nfresh fresh h 2\n", "qd fresh");
        EXPECT_TRUE(fs::is_directory(base_ + "fresh"));
        if (c.expected == nullptr)
            EXPECT_FALSE(fs::exists(base_ + "fresh/qd.ini"));
        else
            EXPECT_EQ(qd_test::read_file(base_ + "fresh/qd.ini"), c.expected);
        free_command_line();
        free_servers();
    }
    // The folder exists now: its qd.ini stays as it is.
    std::ofstream(base_ + "fresh/qd.ini") << "#mine = 1\n";
    choose("main main h 1\nfresh fresh h 2\n", "qd fresh");
    EXPECT_EQ(qd_test::read_file(base_ + "fresh/qd.ini"), "#mine = 1\n");
    fs::remove_all(base_ + "fresh");
    fs::remove_all(base_ + "main");
    fs::remove(base_ + "qd.ini");
}

// On a first start without any qd.ini to seed from, the data folder's qd.ini is read and the first save
// writes the whole of it into the new folder.
TEST_F(ServerProfiles, AFirstStartLeavesAFullQdIniInTheNewFolder)
{
    fs::remove_all(base_ + "first");
    fs::remove_all(base_ + "main");
    fs::remove(base_ + "qd.ini");
    // This form differs on purpose from what the writer produces: no quotes, and a blank before
    // the "=".
    std::ofstream(data_.file("qd.ini")) << "#username = someone\n#foreign_line = 7\n";
    choose("main main h 1\nfirst first h 2\n", "qd first");
    ASSERT_TRUE(read_qd_ini());
    EXPECT_STREQ(active_username_str, "someone");
    set_var_unsaved("username", INI_FILE_VAR);
    ASSERT_TRUE(write_qd_ini());
    const std::string written = qd_test::read_file(base_ + "first/qd.ini");
    // The quotes and the missing blank show that the option was written from its value, not
    // copied. The other line comes through exactly as it was read.
    EXPECT_NE(written.find("#username= \"someone\""), std::string::npos) << written;
    EXPECT_NE(written.find("#foreign_line = 7"), std::string::npos) << written;
    fs::remove_all(base_ + "first");
}

using ServerListDeathTest = ServerProfiles;

// gtest runs suites whose names end in DeathTest before the others, hence the alias for the same
// fixture.
TEST_F(ServerListDeathTest, AnEmptyListOrOneWithoutMainIsFatal)
{
    struct fatal_case {
        const char *list, *message;
    };
    // The messages are regular expressions, so the brackets around main are escaped. An empty file
    // and a file holding only comments fail differently: the second is reported as lacking main.
    const fatal_case cases[] = {
        {"", "Fatal error: servers.lst is empty!"},
        {"# only\n# comments\n", "Fatal error: Fallback server profile ID \\[main\\] not found in servers.lst."},
        {"test test h 1\n", "Fatal error: Fallback server profile ID \\[main\\] not found in servers.lst."},
    };
    for (const fatal_case &c : cases) {
        SCOPED_TRACE(c.list);
        std::ofstream(data_.file("servers.lst")) << c.list;
        fs::current_path(data_.path());
        // The statement runs in a child process, so the fatal exit does not end the test run, and
        // the message is matched against the child's stderr. If nothing is fatal, _exit(0) gives a
        // code other than the expected 1 and the check fails.
        EXPECT_EXIT(
            {
                load_server_list("servers.lst");
                set_server_details();
                _exit(0);
            },
            testing::ExitedWithCode(1), c.message);
    }
    fs::remove(data_.file("servers.lst"));
    // A missing file is already fatal while loading, so no profile needs to be chosen here.
    EXPECT_EXIT(load_server_list("servers.lst"), testing::ExitedWithCode(1), "Fatal error: servers.lst file missing!");
}

} // namespace
