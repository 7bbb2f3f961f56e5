// The console's commands as their owners bind them and the hooks as the client's top installs them: each
// owner's init binds its commands; the unmark command reaches the current map's
// marks, removes the named one, saves the marks file and reads it back; the player's popup replies tell
// the console the summons' attack mode; the window-size commands resize the client's window and keep or
// bring back its video mode.
#include "../render/gl_test_window.h"
#include "app/events.h"
#include "app/qdconfig_handlers.h"
#include "chat/console.h"
#include "chat/console_commands.h"
#include "chat/text.h"
#include "options/qdconfig.h"
#include "ui/popup.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/marks.h"
#include "character/counters.h"
#include "character/knowledge.h"
#include "character/spells.h"
#include "character/stats.h"
#include "commands/invasion.h"
#include "commands/user_menus.h"
#include "game/hud.h"
#include "items/items.h"
#include "options/translate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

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
    ASSERT_EQ(remove_mark_by_text("hOME", removed, sizeof removed), 1);
    EXPECT_STREQ(removed, "Home");
    ASSERT_EQ(max_mark, 1) << "read back from the saved file";
    EXPECT_STREQ(marks[0].text, "Mine");
    EXPECT_EQ(marks[0].x, 7);
    EXPECT_EQ(remove_mark_by_text("Home", removed, sizeof removed), 0);

    std::filesystem::remove(file);
    max_mark = 0;
    map_file_name[0] = '\0';
}

// Every owner binds its commands at its init, under the names of the console's list; a command whose
// work is still to come answers as before: handled, or (0) sent to the server as typed.
TEST(ConsoleOwners, EachOwnerBindsItsCommandsAtItsInit)
{
    static const bool texts = (init_translatables(), true);
    (void)texts;
    command_cleanup();
    // "#help" would open the help window, which needs the fonts this test does not load; the window's own
    // tests open it.
    const uint8_t saved_auto_open = auto_open_encyclopedia;
    auto_open_encyclopedia = 0;
    const struct {
        void (*init)();
        const char *name;
        console_handler handler;
        const char *line;
        int handled;
    } rows[] = {
        {init_marks, cmd_markpos, command_markpos, "#markpos", 1},
        {init_marks, cmd_unmark, command_unmark, "#unmark nothing", 1},
        {init_map, "ckdata", command_ckdata, nullptr, 1},
        {init_counters, cmd_session_counters, command_session_counters, "#session_counters Kills", 1},
        {init_invasion, "iwin", command_invasion_window, "#iwin", 0},
        {init_invasion, "istop", stop_invasion_sequence, "#istop", 0},
        {init_user_menus, cmd_user_menu_wait_time_ms, command_set_user_menu_wait_time_ms,
         "#user_menu_wait_time_ms 250", 1},
        {init_hud, help_cmd_str, command_help, "#help", 1},
        {init_hud, cmd_reload_icons, command_reload_icons, "#reload_icons", 1},
        {init_hud, "exp", show_exp, "#exp", 1},
        {init_spells, cmd_show_spell, command_show_spell, "#show_spell", 1},
        {init_spells, cmd_cast_spell, command_cast_spell, "#cast_spell nothing", 1},
        {init_knowledge, cmd_knowledge, knowledge_command, "#knowledge -total", 1},
        {init_knowledge, cmd_knowledge_short, knowledge_command, nullptr, 1},
        {init_item_quantity, "q", command_quantity, nullptr, 1},
        {init_item_quantity, "quantity", command_quantity, nullptr, 1},
    };
    for (const auto &row : rows)
        row.init();
    init_commands(nullptr);
    for (const auto &row : rows) {
        const console_command *command = find_command(row.name);
        ASSERT_NE(command, nullptr) << row.name;
        EXPECT_EQ(command->handler, row.handler) << row.name;
        if (row.line != nullptr) {
            std::string line = row.line;
            EXPECT_EQ(test_for_console_command(line.data(), static_cast<int>(line.size())), row.handled) << row.line;
        }
    }
    auto_open_encyclopedia = saved_auto_open;
    command_cleanup();
}

TEST(ConsolePopupReplies, TheModePopupsAnswerSetsTheSummonsAttackMode)
{
    const int saved = summon_attack_mode_state;
    summon_attack_mode_state = -1;
    const unsigned char attack_at_will[] = {50, 0, 0, 1, 5};
    popup_reply_sent.emit(attack_at_will, sizeof attack_at_will);
    EXPECT_EQ(summon_attack_is_active(), 1);
    const unsigned char no_attack[] = {50, 0, 0, 1, 1};
    popup_reply_sent.emit(no_attack, sizeof no_attack);
    EXPECT_EQ(summon_attack_mode_state, 0);
    summon_attack_mode_state = saved;
}

int option_value(const char *name)
{
    const option_var *o = find_option_record(name, INI_FILE_VAR);
    return o != nullptr ? *static_cast<const int *>(o->var) : -1;
}

// Types a console line as the player does.
void type_command(std::string line)
{
    test_for_console_command(line.data(), static_cast<int>(line.size()));
}

// Lets the X server resize the window and the client take the new size from its events; true once the
// drawable is width x height.
bool window_becomes(int width, int height)
{
    for (int i = 0; i < 200; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            HandleEvent(&event);
        if (window_width == width && window_height == height)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ConsoleWindowSize, SetSaveAndResetResChangeTheWindowAndItsVideoMode)
{
    free_vars();
    init_vars();   // the start's video mode: 4 (800 x 600), user-defined 640 x 480, windowed
    init_commands(nullptr);
    if (!qd_gl_test::open_window(4))
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(window_becomes(800, 600));

    type_command("#set_res 700 500");
    EXPECT_TRUE(window_becomes(700, 500)) << window_width << " x " << window_height;
    EXPECT_EQ(option_value("video_mode"), 4) << "set_res only resizes";

    type_command("#save_res");
    EXPECT_EQ(option_value("video_mode"), 0) << "the user-defined mode";
    EXPECT_EQ(option_value("video_width"), 700);
    EXPECT_EQ(option_value("video_height"), 500);
    std::string ini;
    ASSERT_EQ(rewrite_qd_ini_text("", ini), 1);
    EXPECT_NE(ini.find("#video_mode= 0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("#video_width= 700\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("#video_height= 500\n"), std::string::npos) << ini;

    type_command("#reset_res");
    EXPECT_EQ(option_value("video_mode"), 4);
    EXPECT_EQ(option_value("video_width"), 640);
    EXPECT_EQ(option_value("video_height"), 480);
    EXPECT_TRUE(window_becomes(800, 600)) << "back to the starting mode's size, not " << window_width << " x "
                                          << window_height;
    qd_gl_test::close_window();
    free_vars();
}

} // namespace
