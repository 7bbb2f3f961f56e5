// Options kept per character, and the automatic choice of the JSON user files.
#include "options/character_options.h"

#include "core/qdpathwrapper.h"
#include "options/json_io.h"
#include "options/qdconfig.h"
#include "support/files_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <string>

namespace {

void set_mtime(const std::string &path, time_t when)
{
    struct utimbuf times {when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

} // namespace

TEST(JsonUserFilesChoice, FixedLayoutFilesStayOnlyWhileTheirCountersAreNewer)
{
    qd_test::TempDir dir;
    const std::string folder = dir.path() + "/";
    EXPECT_EQ(prefer_json_user_files(folder.c_str(), "anna"), 1);   // nothing yet: a new character

    const std::string dat = dir.write("counters_anna.dat", "x");
    EXPECT_EQ(prefer_json_user_files(folder.c_str(), "anna"), 0);   // only the older file

    const std::string json = dir.write("counters_anna.json", "{}");
    struct time_case { time_t json_time, dat_time; int expected; };
    for (const auto &c : {time_case{2000, 1000, 1}, time_case{1000, 1000, 1}, time_case{1000, 2000, 0}}) {
        SCOPED_TRACE(c.json_time);
        set_mtime(json, c.json_time);
        set_mtime(dat, c.dat_time);
        EXPECT_EQ(prefer_json_user_files(folder.c_str(), "anna"), c.expected);
    }
    EXPECT_EQ(prefer_json_user_files(folder.c_str(), "bob"), 1);
}

namespace {

int co_show = 0;
float co_gamma = 1.0f;
int co_int = 5;
int co_multi = 0;
int co_unmarked = 0;
int co_slots = 6;
float co_scale = 1.0f;
char co_text[16] = "abc";

void register_test_options()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    add_var(OPT_BOOL, "co_test_show", "cots", &co_show, change_var, 0, "", "", 0);
    add_var(OPT_FLOAT, "co_test_gamma", "cotg", &co_gamma, change_float, 1.0f, "", "", 0, 0.0, 10.0, 0.1);
    add_var(OPT_INT, "co_test_int", "coti", &co_int, change_int, 5, "", "", 0, 0, 100);
    add_var(OPT_MULTI, "co_test_multi", "cotm", &co_multi, change_int, 0, "", "", 0, {"a", "b", "c"});
    add_var(OPT_BOOL, "co_test_unmarked", "cotu", &co_unmarked, change_var, 0, "", "", 0);
    add_var(OPT_STRING, "co_test_text", "cotx", co_text, change_string, 0, "", "", 0);
    add_var(OPT_INT, "co_test_slots", "cotsl", &co_slots, change_int, 6, "", "", 0, 1, 12);
    add_var(OPT_FLOAT, "co_test_scale", "cotsc", &co_scale, change_float, 1.0f, "", "", 0, 0.25, 3.0, 0.01);
}

// The whole life of the per-character file in one run: read at the log-in, saved by the marks, not read again.
void walk_a_run_of_the_character_options()
{
    register_test_options();
    const std::string path = std::string(get_path_config()) + "character_options_.json";
    {
        FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::string text =
            "{\"ini_options\":[{\"name\":\"co_test_show\",\"value\":true},{\"name\":\"co_test_gamma\",\"value\":2.5},"
            "{\"name\":\"co_test_int\",\"value\":42},{\"name\":\"co_test_multi\",\"value\":7},"
            "{\"name\":\"co_test_text\",\"value\":\"zzz\"},{\"name\":\"no_such_option\",\"value\":1},"
            "{\"name\":\"co_test_slots\",\"value\":1000000},{\"name\":\"co_test_scale\",\"value\":-50.0}]}";
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    use_json_user_files = 1;
    load_character_options();   // not ready yet: nothing happens
    EXPECT_EQ(co_show, 0);

    set_ready_for_user_files();
    for (auto &option : our_vars.list)
        option->saved = 1;
    load_character_options();
    EXPECT_EQ(co_show, 1);
    EXPECT_EQ(co_gamma, 2.5f);
    EXPECT_EQ(co_int, 42);
    EXPECT_EQ(co_multi, 0);   // 7 is no choice of three
    EXPECT_STREQ(co_text, "abc");
    // A hand-edited file cannot take a number beyond the option's limits.
    EXPECT_EQ(co_slots, 12);
    EXPECT_EQ(co_scale, 0.25f);
    for (const char *name : {"co_test_show", "co_test_gamma", "co_test_int", "co_test_multi", "co_test_text"}) {
        SCOPED_TRACE(name);
        const option_var *option = find_option_record(name, INI_FILE_VAR);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->character_override, 1);
        EXPECT_EQ(option->saved, 1);   // qd.ini keeps its general values
    }

    // Unmark the float, mark the other bool, change the int: the file follows at the next save.
    option_var *gamma = find_option_record("co_test_gamma", INI_FILE_VAR);
    option_var *unmarked = find_option_record("co_test_unmarked", INI_FILE_VAR);
    ASSERT_NE(gamma, nullptr);
    ASSERT_NE(unmarked, nullptr);
    gamma->character_override = 0;
    unmarked->character_override = 1;
    co_int = 43;
    save_character_options();
    EXPECT_EQ(qd_test::read_file(path),
              "{\"ini_options\":[{\"name\":\"co_test_show\",\"value\":true},{\"name\":\"co_test_int\",\"value\":43},"
              "{\"name\":\"co_test_multi\",\"value\":0},{\"name\":\"co_test_text\",\"value\":\"zzz\"},"
              "{\"name\":\"no_such_option\",\"value\":1},{\"name\":\"co_test_slots\",\"value\":12},"
              "{\"name\":\"co_test_scale\",\"value\":0.25},{\"name\":\"co_test_unmarked\",\"value\":false}]}\n");

    // A second log-in in the same run reads nothing again.
    co_int = 1;
    load_character_options();
    EXPECT_EQ(co_int, 1);
}

} // namespace

// The per-character file is read once per run, and an earlier test may have read it already: the run is
// walked in a process of its own.
TEST(CharacterOptions, StoredValuesReplaceTheGeneralOnesAndSavesFollowTheMarks)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            walk_a_run_of_the_character_options();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "the failures are printed above";
}

TEST(CharacterOptions, TheFirstSaveAfterTheLogInForcesTheJsonFiles)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    const std::string state = std::string(get_path_config()) + "client_state.json";
    std::remove(state.c_str());
    use_json_user_files = 0;
    ready_for_user_files = 0;
    check_using_json_files();   // not before the log-in
    EXPECT_EQ(use_json_user_files, 0);

    set_ready_for_user_files();
    check_using_json_files();
    EXPECT_EQ(use_json_user_files, 1);
    // Everything was saved again in the JSON form, the client state first of all.
    EXPECT_FALSE(qd_test::read_file(state).empty());
}
