// Files far larger than the game ever writes, one per case, in the folders the client reads whole files
// from: a user menu of 32 MiB of lines, the data folder's tools menu with one line of 20 MB, the same menu
// with a line of 200 kB (within the menus' cap), a quest list of one 32 MiB line and a quest log of 32 MiB
// of entries. The client logged in to the local server refuses each file past its cap with one logged line
// naming the file and the cap, or cuts the long line; then the player opens what the file would fill (the
// menu from the bar, the quest windows with ctrl+g), and the frames keep coming, the resident memory stays
// within its bound and SIGTERM ends the client within 2 s. Before the caps, the open 32 MiB menu drew at 2
// frames a second and took 7.5 s to end, the quest windows over the 32 MiB title 9 s, and the quest log
// took 115 MB.
#include "e2e_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;

constexpr size_t mib = size_t(1) << 20;

enum class folder { per_user, data };

struct large_file {
    const char *name;
    folder where;
    const char *file;              // below the folder
    std::string (*contents)();
    const char *told;              // what the main log says of it, once
    // What the player does then: a click at the point of the game window (the user menus' bar stands at
    // (100, 100), its names in a row from its left, "Tools" first), or the keys.
    int click_x, click_y;
    const char *keys;
};

// Lines of `line` again and again to `size` bytes, after the first line `head`.
std::string repeated(const std::string &head, const std::string &line, size_t size)
{
    std::string text = head;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    return text;
}

std::string many_menu_lines() { return repeated("Big menu\n", "Who is on, once more||#who\n", 32 * mib); }
std::string menu_line_of_20_mb() { return "Tools\n" + std::string(20'000'000, 'a') + "||#date\n"; }
std::string menu_line_of_200_kb() { return "Tools\n" + std::string(200'000, 'a') + "||#date\nDate||#date\n"; }
std::string quest_title_of_32_mib() { return "1 0 " + std::string(32 * mib, 't') + "\n"; }
std::string many_quest_entries()
{
    return repeated("", "The keeper of the lantern asked you to bring oil from the merchant by the shore, and to "
                        "come back before the sun goes down.\n",
                    32 * mib);
}

const large_file cases[] = {
    {"menu_of_32_mib", folder::per_user, "big.menu", many_menu_lines, "big.menu' holds more than 262144 bytes",
     335, 111, nullptr},
    {"menu_line_of_20_mb", folder::data, "tools.menu", menu_line_of_20_mb, "tools.menu' holds more than 262144 bytes",
     125, 111, nullptr},
    {"menu_line_of_200_kb", folder::data, "tools.menu", menu_line_of_200_kb,
     "tools.menu' holds 200007 bytes, more than 4096: cut there.", 125, 111, nullptr},
    {"quest_list_line_of_32_mib", folder::per_user, "quest_tester.list", quest_title_of_32_mib,
     "quest_tester.list' holds more than 16777216 bytes", 0, 0, "Control_L+g"},
    {"quest_log_of_32_mib", folder::per_user, "quest_tester.log", many_quest_entries,
     "quest_tester.log' holds more than 16777216 bytes", 0, 0, "Control_L+g"},
};

// The logged-in client of the sample data under the software renderer holds 150-160 MB; a file refused
// adds nothing to that.
constexpr long resident_bound_kb = 220 * 1024;

// Whether two frames of the game window differ in the world's part (the actors walk, the clock moves).
bool frames_differ(const rgb_picture &a, const rgb_picture &b)
{
    if (a.width != b.width || a.height != b.height)
        return true;
    return a.rgb != b.rgb;
}

class LargeFile : public testing::TestWithParam<large_file> {};

INSTANTIATE_TEST_SUITE_P(Cases, LargeFile, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<large_file> &info) { return std::string(info.param.name); });

} // namespace

TEST_P(LargeFile, IsRefusedOrCutAndTheClientPlaysOnAndEndsAtSigterm)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const large_file &kind = GetParam();
    logged_in_client client;
    client.user_files = [&kind](const std::string &documents, const std::string &data) {
        write_client_state(documents);
        const std::string folder =
            kind.where == folder::per_user ? documents + "/Quenvar Dovri/local/" : data + "/";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + kind.file, std::ios::binary | std::ios::trunc) << kind.contents();
    };
    ASSERT_EQ(client.start({"--enable_user_menus=1"}), "");
    const auto return_pressed = std::chrono::steady_clock::now();
    ASSERT_EQ(client.log_in(), "");
    const auto logged_in = std::chrono::steady_clock::now() - return_pressed;
    RecordProperty("log_in_ms",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(logged_in).count()));
    EXPECT_LT(logged_in, std::chrono::seconds(20)) << "from Return to the world drawn";

    const std::string title = logged_in_client::game_title;
    std::string why;
    if (kind.keys != nullptr)
        ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {kind.keys}, why)) << why;
    else
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, kind.click_x, kind.click_y, why)) << why;
    // What was opened is drawn over the world, and the frames after it keep changing.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    rgb_picture first, second;
    ASSERT_TRUE(wait_for_frame(title, first, 10, logged_in_client::world_drawn));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(wait_for_frame(title, second, 10, logged_in_client::world_drawn));
    keep(second, std::string("e2e_large_file_") + kind.name + ".png");
    EXPECT_TRUE(frames_differ(first, second)) << "no new frame in a second";
    const long memory = resident_kb(client.run.pid);
    RecordProperty("resident_kb", std::to_string(memory));
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // (A sanitizer's shadow memory and the freed blocks it keeps aside make the figure say nothing there.)
    EXPECT_LT(memory, resident_bound_kb);
#endif

    const std::string log = qd_test::read_file(client.main_log);
    size_t told = 0;
    for (size_t at = log.find(kind.told); at != std::string::npos; at = log.find(kind.told, at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << log.substr(0, 20000);

    std::chrono::steady_clock::duration ended{};
    int status = 0;
    ASSERT_TRUE(client.end_with_sigterm(ended, status));
    RecordProperty("sigterm_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(ended).count()));
    EXPECT_LT(ended, std::chrono::seconds(2)) << "SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(client.run.stderr_file);
}
