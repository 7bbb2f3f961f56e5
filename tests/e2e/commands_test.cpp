// The user menus and the invasion tool in a real run: the client logs in to the local server with the user
// menus on, a click on the bar that sits on top of the HUD's bottom strip and one on the menu's entry run the
// entry's three commands through the command queue (the server logs them in order, each at least the
// queue's gap after the one before; the prompt's answer, typed with the pointer away from it, goes into the
// command and never out as chat); then the server puts the player on the moderator channel, the invasion
// window opens with the sample lists, a double click on a command runs it live against the server, and the
// play button plays the list from that command on.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

const char *const commands_logged_in_title = "(tester on local) Quenvar Dovri";

// The server's milliseconds at which it took each of the menu's "#" commands, in order.
std::vector<std::pair<std::string, long long>> commands_taken(const std::string &server_log)
{
    std::vector<std::pair<std::string, long long>> taken;
    static const std::regex line("COMMAND (#menu[^\\n]*) at ([0-9]+) ms");
    const std::string text = qd_test::read_file(server_log);
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        taken.emplace_back((*it)[1].str(), std::stoll((*it)[2].str()));
    return taken;
}

void write_user_files(const std::string &documents, const std::string &data)
{
    const std::string base = documents + "/Quenvar Dovri";
    const std::string folder = base + "/local";
    std::filesystem::create_directories(folder);
    // The bar locked in the bottom-left standard place, without the data folder's menus; the invasion tool
    // live and without map questions, one second between commands.
    std::ofstream(folder + "/client_state.json") << R"({"login": {"rules_accepted": true, "have_language": true},
        "user_menus_window": {"window_used": true, "title_on": false, "border_on": true, "use_small_font": false,
                              "include_datadir": false, "background_off": false, "standard_window_position": 4,
                              "pos_x": 0, "pos_y": 0},
        "invasion_window": {"safe_mode": 0, "map_confirmation": 0, "delay_seconds": 1, "pos_x": 20, "pos_y": 80}})";
    std::ofstream(folder + "/e2e.menu") << "Queue\nThree commands||#menu_one||#menu_two <answer>||#menu_three\n";
    std::filesystem::create_directories(base + "/invasion_lists");
    for (const char *name : {"Goblin raid.txt", "maps.list", "monsters.list"})
        std::filesystem::copy_file(data + "/invasion_lists/" + name, base + "/invasion_lists/" + name);
}

bool keys(const std::vector<std::string> &names, std::string &why)
{
    return type_into_window(std::getenv("DISPLAY"), commands_logged_in_title, names, why);
}

} // namespace

TEST(CommandsInARealRun, AMenuLineRunsThroughTheQueueAndTheInvasionToolPlaysAList)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    client.user_files = write_user_files;
    ASSERT_EQ(client.start({"--enable_user_menus=1"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;
    std::this_thread::sleep_for(3s);

    rgb_picture world;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), commands_logged_in_title, world, why)) << why;
    // The bar's bottom edge lies on the HUD's bottom strip (49 pixels at scale 1), beside the icon bar; its
    // first name starts 8 pixels in. Its context menu opens right below the bar, over the strip.
    const int bar_bottom = world.height - 49, bar_left = sample_icon_bar_len;
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), commands_logged_in_title, bar_left + 14, bar_bottom - 7, why)) << why;
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), commands_logged_in_title, bar_left + 30, bar_bottom + 9, why)) << why;

    // The second command asks its prompt once the gap after the first has passed; the answer is typed with
    // the pointer over the view's top left, away from the prompt in the middle: the prompt takes it.
    ASSERT_TRUE(wait_for_text(server_log, "COMMAND #menu_one", 30s)) << qd_test::read_file(server_log);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(commands_taken(server_log).size(), 1u) << "the prompt holds the queue";
    ASSERT_TRUE(type_into_window_at(std::getenv("DISPLAY"), commands_logged_in_title, 60, 60, {"y", "e", "s", "Return"}, why))
        << why;
    ASSERT_TRUE(wait_for_text(server_log, "COMMAND #menu_three", 30s)) << qd_test::read_file(server_log);
    const auto taken = commands_taken(server_log);
    ASSERT_EQ(taken.size(), 3u) << qd_test::read_file(server_log);
    EXPECT_EQ(taken[0].first, "#menu_one");
    EXPECT_EQ(taken[1].first, "#menu_two yes");
    EXPECT_EQ(taken[2].first, "#menu_three");
    // The client keeps 500 ms between two commands; the network may shift each by a little.
    EXPECT_GE(taken[1].second - taken[0].second, 1400);
    EXPECT_GE(taken[2].second - taken[1].second, 450);
    EXPECT_EQ(qd_test::read_file(server_log).find("SEND_RAW_TEXT yes"), std::string::npos)
        << "the prompt's answer went out as a chat line";

    // The server puts us on the moderator channel; from then on "#iwin" opens the invasion tool.
    ASSERT_TRUE(keys({"Shift_L+3", "m", "o", "d", "e", "r", "a", "t", "o", "r", "Return"}, why)) << why;
    ASSERT_TRUE(wait_for_text(server_log, "COMMAND #moderator", 30s));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(keys({"Shift_L+3", "i", "w", "i", "n", "Return"}, why)) << why;
    std::this_thread::sleep_for(2s);
    rgb_picture tool;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), commands_logged_in_title, tool, why)) << why;
    keep(tool, "e2e_invasion_window.png");

    // A double click on the second command of the list runs it once, live.
    const int row_x = 20 + 250, row_y = 80 + 24;
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), commands_logged_in_title, row_x, row_y, why)) << why;
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), commands_logged_in_title, row_x, row_y, why)) << why;
    EXPECT_TRUE(wait_for_text(server_log, "COMMAND #invasion 22 30 1 goblin 5", 30s)) << qd_test::read_file(server_log);

    // The play button (">" under the commands list; where the sample data's fonts put it with the window at
    // 20, 80) plays the list from the selected command on, one command a second, once.
    std::this_thread::sleep_for(700ms);   // past the double-click time, so the click is a plain one
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), commands_logged_in_title, 307, 300, why)) << why;
    EXPECT_TRUE(wait_for_text(server_log, "COMMAND #invasion_cap 25 32 1 goblin_chief 1 20", 30s))
        << qd_test::read_file(server_log);
    const std::string played = qd_test::read_file(server_log);
    size_t runs = 0;
    for (size_t at = played.find("COMMAND #invasion 22 30 1 goblin 5"); at != std::string::npos;
         at = played.find("COMMAND #invasion 22 30 1 goblin 5", at + 1))
        ++runs;
    EXPECT_EQ(runs, 2u) << "the double click's run and the playback's first";

    EXPECT_EQ(client.stop(), "");
}

namespace {

// Where the sample data's fonts put the invasion window's parts with the window at (20, 80).
struct tool_place {
    int x, y;
};
constexpr tool_place add_list_button{88, 300}, add_command_button{695, 300}, replace_button{748, 300};
constexpr tool_place x_field{755, 97}, y_field{755, 130}, map_field{755, 162}, name_field{712, 195},
    count_field{755, 228}, first_command{300, 90}, name_popup{415, 195}, delete_entry{410, 104},
    edit_entry{405, 130};

bool click(tool_place at, std::string &why, unsigned button = 1)
{
    return click_in_window(std::getenv("DISPLAY"), commands_logged_in_title, at.x, at.y, why, button);
}

// The text typed with the pointer over the input at `at` and Return.
bool type_at(tool_place at, const std::string &text, std::string &why)
{
    std::vector<std::string> typed = keys_typing(text);
    typed.push_back("Return");
    return type_into_window_at(std::getenv("DISPLAY"), commands_logged_in_title, at.x, at.y, typed, why);
}

// The typed text into the field at `at`, after what it holds is rubbed out.
bool fill(tool_place at, const std::string &text, std::string &why)
{
    if (!click(at, why))
        return false;
    std::this_thread::sleep_for(300ms);
    std::vector<std::string> typed(6, "BackSpace");
    const std::vector<std::string> letters = keys_typing(text);
    typed.insert(typed.end(), letters.begin(), letters.end());
    return type_into_window_at(std::getenv("DISPLAY"), commands_logged_in_title, at.x, at.y, typed, why);
}

} // namespace

// The invasion tool's form and lists in a real run: a list made from a typed name, a command built from the
// form's fields and added to it, edited from the list's context menu and put back in place, then deleted;
// each step is read back from the list's file. A name that would lead out of the lists' folder makes no
// file and is said to be invalid.
TEST(CommandsInARealRun, TheInvasionToolsFieldsFillAListThatIsEditedAndEmptied)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    client.user_files = write_user_files;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    ASSERT_TRUE(keys(keys_typing("#moderator"), why) && keys({"Return"}, why)) << why;
    ASSERT_TRUE(wait_for_text(client.server_log, "COMMAND #moderator", 30s));
    std::this_thread::sleep_for(1s * sanitizer_slowdown);
    ASSERT_TRUE(keys(keys_typing("#iwin"), why) && keys({"Return"}, why)) << why;
    std::this_thread::sleep_for(2s * sanitizer_slowdown);
    const std::string lists = client.run.documents + "/Quenvar Dovri/invasion_lists/";

    ASSERT_TRUE(click(add_list_button, why)) << why;
    std::this_thread::sleep_for(700ms * sanitizer_slowdown);
    ASSERT_TRUE(type_at(name_popup, "raid", why)) << why;
    ASSERT_TRUE(wait_for_text(lists + "raid.txt", "raid\n", 10s)) << "no new list: " << [&] {
        std::string all;
        for (const auto &e : std::filesystem::recursive_directory_iterator(client.home.path()))
            all += e.path().string() + "\n";
        return all;
    }();

    for (const auto &[field, text] : {std::pair{x_field, "21"}, {y_field, "31"}, {map_field, "1"},
                                      {name_field, "goblin"}, {count_field, "3"}})
        ASSERT_TRUE(fill(field, text, why)) << why;
    ASSERT_TRUE(click(add_command_button, why)) << why;
    ASSERT_TRUE(wait_for_text(lists + "raid.txt", "#invasion 21 31 1 goblin 3", 10s)) << qd_test::read_file(lists + "raid.txt");

    // The count changed in the form, then the list's command edited: the form holds the command again, so
    // with only its X changed it replaces the command as it was but for X.
    ASSERT_TRUE(fill(count_field, "9", why)) << why;
    ASSERT_TRUE(click(first_command, why)) << why;
    std::this_thread::sleep_for(500ms * sanitizer_slowdown);
    ASSERT_TRUE(click(first_command, why, 3)) << why;
    std::this_thread::sleep_for(700ms * sanitizer_slowdown);
    ASSERT_TRUE(click(edit_entry, why)) << why;
    std::this_thread::sleep_for(500ms * sanitizer_slowdown);
    ASSERT_TRUE(fill(x_field, "22", why)) << why;
    ASSERT_TRUE(click(replace_button, why)) << why;
    ASSERT_TRUE(wait_for_text(lists + "raid.txt", "#invasion 22 31 1 goblin 3", 10s)) << qd_test::read_file(lists + "raid.txt");
    EXPECT_EQ(qd_test::read_file(lists + "raid.txt").find("21 31"), std::string::npos);

    std::this_thread::sleep_for(700ms * sanitizer_slowdown);
    ASSERT_TRUE(click(first_command, why, 3)) << why;
    std::this_thread::sleep_for(700ms * sanitizer_slowdown);
    ASSERT_TRUE(click(delete_entry, why)) << why;
    for (int i = 0; i < 100 && qd_test::read_file(lists + "raid.txt") != "raid\n"; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(qd_test::read_file(lists + "raid.txt"), "raid\n");

    // A name that leads out of the lists' folder is refused: no file beside it.
    ASSERT_TRUE(click(add_list_button, why)) << why;
    std::this_thread::sleep_for(700ms * sanitizer_slowdown);
    ASSERT_TRUE(type_at(name_popup, "../escape", why)) << why;
    std::this_thread::sleep_for(1500ms * sanitizer_slowdown);
    EXPECT_FALSE(std::filesystem::exists(lists + "../escape.txt"));
    EXPECT_EQ(client.stop(), "");
    EXPECT_NE(qd_test::read_file(find_file(client.run.documents, "chat_log.txt")).find("Invalid list name: ../escape"),
              std::string::npos);
}
