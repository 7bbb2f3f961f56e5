// save_local_data through recording steps: the fixed order, the two conditional steps, and the exit save
// with the real notepad over a damaged notes file, which stays byte for byte as it was.
#include "app/local_save.h"
#include "chat/console.h"
#include "chat/notepad.h"
#include "options/character_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/login.h"
#include "support/file_fixtures.h"
#include "support/files_env.h"

namespace {

// The fake steps log their names here in call order. The lambdas capture nothing, so they reach
// the log through this function, and the reference lets a test clear and compare that same vector.
std::vector<std::string> &steps()
{
    static std::vector<std::string> s;
    return s;
}

#define QD_STEP(name) [] { steps().push_back(name); }

// Every step only logs its name, so a save through this table writes no file. The two steps that
// return a value are written out and answer 1, because QD_STEP makes lambdas without a result.
local_save_step_table recording_steps()
{
    return {
        .save_bin_cfg = QD_STEP("save_bin_cfg"),
        .save_quickspells = QD_STEP("save_quickspells"),
        .save_recipes = QD_STEP("save_recipes"),
        .write_qd_ini = [] { steps().push_back("write_qd_ini"); return 1; },
        .notepad_save_file = [] { steps().push_back("notepad_save_file"); return 1; },
        .flush_counters = QD_STEP("flush_counters"),
        .unload_questlog = QD_STEP("unload_questlog"),
        .save_item_lists = QD_STEP("save_item_lists"),
        .save_channel_colors = QD_STEP("save_channel_colors"),
        .save_character_options = QD_STEP("save_character_options"),
        .check_using_json_files = QD_STEP("check_using_json_files"),
    };
}

class LocalSave : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        // A skip in the base SetUp does not end this function by itself. Returning here leaves the
        // globals untouched, and TearDown makes the same check so that it never restores values
        // that were not saved.
        if (IsSkipped())
            return;
        saved_ = local_save_steps;
        saved_ini_ = write_ini_on_exit;
        saved_loaded_ = notepad_loaded;
        local_save_steps = recording_steps();
        steps().clear();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            local_save_steps = saved_;
            write_ini_on_exit = saved_ini_;
            notepad_loaded = saved_loaded_;
            notepad_free_notes();
        }
        UserFolderTest::TearDown();
    }
    local_save_step_table saved_{};
    int saved_ini_ = 1, saved_loaded_ = 0;
};

TEST_F(LocalSave, StepsRunInTheirOrder)
{
    const std::vector<std::string> all = {"save_bin_cfg",    "save_quickspells", "save_recipes",
                                          "write_qd_ini",    "notepad_save_file", "flush_counters",
                                          "unload_questlog", "save_item_lists", "save_channel_colors",
                                          "save_character_options", "check_using_json_files"};
    struct {
        int ini, notes;
        std::vector<std::string> expected;
    } cases[] = {
        {1, 1, all},
        {0, 1, {}},
        {1, 0, {}},
    };
    for (auto &c : cases) {
        c.expected = all;
        // Position 3 is write_qd_ini, which holds only while the list is still complete. The
        // notepad step is looked up by name because this erase moves it from 4 to 3.
        if (!c.ini)
            c.expected.erase(c.expected.begin() + 3);
        if (!c.notes)
            c.expected.erase(std::find(c.expected.begin(), c.expected.end(), "notepad_save_file"));
        write_ini_on_exit = c.ini;
        notepad_loaded = c.notes;
        steps().clear();
        save_local_data();   // through the options layer's signal, as the console and shutdown call it
        EXPECT_EQ(steps(), c.expected) << "ini " << c.ini << ", notes " << c.notes;
    }
}

TEST_F(LocalSave, ExitSaveLeavesADamagedNotesFileAsItWas)
{
    set_username("Alice");
    const std::string path = std::string(get_path_config()) + "notes.xml";
    // The first note is well formed; the second holds the byte 0xff, which is never valid in
    // UTF-8, and a closing tag that does not match.
    const std::string damaged = "<PAD><NOTE NAME=\"keep\">all of it</NOTE><NOTE NAME=\"x\">\xff</NOT></PAD>";
    qd_fixtures::write_bytes(path, damaged);
    EXPECT_EQ(notepad_load_file(), 0);
    // Set by hand after the failed load, since save_local_data leaves out the notepad step while
    // this is 0 and the real save would not be exercised.
    notepad_loaded = 1;
    local_save_steps.notepad_save_file = notepad_save_file;
    save_local_data();
    EXPECT_EQ(qd_test::read_file(path), damaged);
    std::filesystem::remove(path);
}

} // namespace
