// The console's hooks as the client's top installs them: the unmark command reaches the current map's
// marks, removes the named one, saves the marks file and reads it back; the player's popup replies tell
// the console the summons' attack mode.
#include "chat/console_commands.h"
#include "chat/console_hooks.h"
#include "ui/ui_hooks.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/marks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/asc.h"
#include "support/files_env.h"

namespace {

class ConsoleMarks : public qd_test::UserFolderTest {};

TEST_F(ConsoleMarks, UnmarkRemovesTheNamedMarkAndSavesTheRest)
{
    if (IsSkipped())
        return;
    safe_strncpy(map_file_name, "maps/unmark_test.qdm", sizeof map_file_name);
    const std::string file = std::string(get_path_config()) + "maps/unmark_test.qdm.txt";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    max_mark = 2;
    marks[0] = map_mark{3, 4, "Home", 0, -1, 0, 255, 0};
    marks[1] = map_mark{7, 8, "Mine", 0, -1, 255, 0, 0};

    char removed[64] = {};
    ASSERT_EQ(console_hooks.remove_mark("hOME", removed, sizeof removed), 1);
    EXPECT_STREQ(removed, "Home");
    ASSERT_EQ(max_mark, 1) << "read back from the saved file";
    EXPECT_STREQ(marks[0].text, "Mine");
    EXPECT_EQ(marks[0].x, 7);
    EXPECT_EQ(console_hooks.remove_mark("Home", removed, sizeof removed), 0);

    std::filesystem::remove(file);
    max_mark = 0;
    map_file_name[0] = '\0';
}

TEST(ConsolePopupReplies, TheModePopupsAnswerSetsTheSummonsAttackMode)
{
    const int saved = summon_attack_mode_state;
    summon_attack_mode_state = -1;
    const unsigned char attack_at_will[] = {50, 0, 0, 1, 5};
    ui_hooks.popup_reply_sent(attack_at_will, sizeof attack_at_will);
    EXPECT_EQ(summon_attack_is_active(), 1);
    const unsigned char no_attack[] = {50, 0, 0, 1, 1};
    ui_hooks.popup_reply_sent(no_attack, sizeof no_attack);
    EXPECT_EQ(summon_attack_mode_state, 0);
    summon_attack_mode_state = saved;
}

} // namespace
