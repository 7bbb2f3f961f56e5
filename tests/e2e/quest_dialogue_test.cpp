// The merchant's dialogue and quest end to end: logged in to the local server with a camera that keeps
// the merchant in view, a click on him opens the Dialogue window with his portrait cell (read back from
// the X server by the sample sheet's colour), a click on the answer "Any work for me?" sends the reply
// the server logs, his second page files the quest text in the quest log, and the quest log window that
// Ctrl+G opens shows the entry, with the quest list below it clear of the HUD.
#include "client_env.h"
#include "e2e_helpers.h"
#include "npc_pick.h"
#include "x_capture.h"
#include "support/test_support.h"

#include "local_server/npc_talk.h"
#include "local_server/storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const quest_dialogue_logged_in_title = "(tester on local) Quenvar Dovri";

bool answer_yellow(rgb c) { return c.r > 230 && c.g > 230 && c.b < 40; }

// The merchant's portrait: the pixels of the cell's colour (the DXT5 sheet keeps it within a few steps)
// around the middle of them all, so that a spark of the world's effects in that colour elsewhere in the view
// does not widen the cell.
found_box portrait_cell(const rgb_picture &p)
{
    const local_server::portrait_colour_rgb want = local_server::portrait_colour(local_server::merchant_portrait);
    std::vector<int> xs, ys;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(at(p, x, y), want.r, want.g, want.b, 10)) {
                xs.push_back(x);
                ys.push_back(y);
            }
    found_box b;
    if (xs.empty())
        return b;
    std::vector<int> sx = xs, sy = ys;
    std::nth_element(sx.begin(), sx.begin() + long(sx.size() / 2), sx.end());
    std::nth_element(sy.begin(), sy.begin() + long(sy.size() / 2), sy.end());
    const int mx = sx[sx.size() / 2], my = sy[sy.size() / 2];
    for (size_t i = 0; i < xs.size(); ++i)
        if (std::abs(xs[i] - mx) <= 48 && std::abs(ys[i] - my) <= 48)
            b.take(xs[i], ys[i]);
    return b;
}

// A client logged in to the local server with the camera of the living world's run, which keeps the
// merchant's walk in view, and the names shown.
struct merchant_run {
    qd_test::TempDir home;
    std::string data = home.path() + "/data";
    std::string folder = home.path() + "/Documents/Quenvar Dovri/local";
    std::string main_log, server_log = home.file("server_err.txt");
    server_process server;
    client_process run;
};

void log_in(merchant_run &m)
{
    ASSERT_EQ(write_sample_data(m.data), "");
    ASSERT_TRUE(start_server(m.data, m.home, m.server)) << qd_test::read_file(m.server_log);
    use_port_for_local_profile(m.data, m.server.port);
    std::filesystem::create_directories(m.folder);
    std::ofstream(m.folder + "/client_state.json")
        << R"({"login": {"rules_accepted": true, "have_language": true}, "overhead": {"view_names": true},)"
           R"( "camera": {"zoom": 4, "x": -60, "z": 265}})";
    std::filesystem::copy_file(m.data + "/npc_log_list.txt", m.folder + "/npc_log_list.txt");

    m.run = start_client_on(m.data, m.home, {"-u", "tester", "-p", "sample", "local"}, std::getenv("DISPLAY"));
    ASSERT_GT(m.run.pid, 0);
    ASSERT_NE(wait_for_main_loop(m.run), "") << qd_test::read_file(m.run.stderr_file);
    m.main_log = find_thread_log(m.run.documents, "main");
    ASSERT_TRUE(wait_for_text(m.main_log, "Connected to 127.0.0.1", 60s));
    ASSERT_EQ(leave_opening_window(), "");
    std::this_thread::sleep_for(500ms);
    std::string why;
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), "Quenvar Dovri", {"Return"}, why)) << why;
    ASSERT_TRUE(wait_for_text(m.server_log, "tester logged in", 60s)) << qd_test::read_file(m.server_log);
    ASSERT_TRUE(wait_for_text(m.main_log, "LOG_IN_OK", 60s));
    std::this_thread::sleep_for(3s);   // the map, the actors and a few frames
}

// After a click on the merchant: the frame with his portrait cell and the yellow answers below it.
void wait_for_dialogue(rgb_picture &shot, found_box &cell, found_box &answers)
{
    ASSERT_TRUE(wait_for_frame(quest_dialogue_logged_in_title, shot, 30, [&](const rgb_picture &p) {
        cell = portrait_cell(p);
        return cell.n > 1500;   // most of a 64-pixel square
    })) << "the merchant's portrait cell never showed";
    answers = {};
    for (int y = cell.y1 + 40; y < std::min(shot.height, cell.y1 + 200); ++y)
        for (int x = cell.x0; x < std::min(shot.width, cell.x0 + 640); ++x)
            if (answer_yellow(at(shot, x, y)))
                answers.take(x, y);
    ASSERT_GT(answers.n, 50) << "no answers under the portrait";
}

} // namespace

TEST(QuestDialogueEndToEnd, TheMerchantsDialogueShowsHisPortraitAndItsAnswerGivesAQuest)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    merchant_run m;
    ASSERT_NO_FATAL_FAILURE(log_in(m));
    const std::string &folder = m.folder, &main_log = m.main_log, &server_log = m.server_log;
    client_process &run = m.run;
    std::string why;

    // The merchant's name, 100 pixels wide, where it stands over his stall in the view after the log-in. A
    // touch of the storekeeper beside him would open the storage and the inventory over him; his name is
    // 137 pixels wide and is never clicked.
    const npc_wanted merchant{local_server::storage_keeper_id, 100, 279, 296};
    ASSERT_TRUE(click_npc(quest_dialogue_logged_in_title, server_log, merchant, "e2e_quest_world.png", why))
        << why << "\n" << qd_test::read_file(server_log);
    rgb_picture shot;
    found_box cell, answers;
    ASSERT_NO_FATAL_FAILURE(wait_for_dialogue(shot, cell, answers));
    keep(shot, "e2e_quest_dialogue.png");
    EXPECT_LE(cell.x1 - cell.x0, 70) << "one cell, not the sheet";
    EXPECT_LE(cell.y1 - cell.y0, 70);

    // The answers stand in yellow below the portrait, the second to the right of the first.
    const size_t before = qd_test::read_file(server_log).size();
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), quest_dialogue_logged_in_title, answers.x1 - 4, (answers.y0 + answers.y1) / 2, why))
        << why;
    EXPECT_TRUE(wait_for_text(server_log, "RESPOND_TO_NPC 2 to actor 2", 20s)) << qd_test::read_file(server_log).substr(before);
    EXPECT_TRUE(wait_for_text(server_log, "GET_QUEST_TITLE 1", 20s)) << qd_test::read_file(server_log).substr(before);

    // The second page was filed under the quest and written to the character's log.
    const std::string log_file = folder + "/quest_tester.log";
    ASSERT_TRUE(wait_for_text(log_file, "Bring me two fish", 20s));
    EXPECT_NE(qd_test::read_file(log_file).find("<<1>>\n"), std::string::npos) << qd_test::read_file(log_file);

    // Ctrl+G opens the quest log window with the entry in white (and the quest list window below it),
    // outside the dialogue window, which stands where it was.
    std::this_thread::sleep_for(1s);
    rgb_picture before_log;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), quest_dialogue_logged_in_title, before_log, why)) << why;
    const auto in_dialogue = [&](int x, int y) {
        return x >= cell.x0 - 8 && x < cell.x0 + 660 && y >= cell.y0 - 30 && y < cell.y0 + 260;
    };
    const size_t main_log_before = qd_test::read_file(main_log).size();
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), quest_dialogue_logged_in_title, {"Control_L+g"}, why)) << why;
    EXPECT_TRUE(wait_for_frame(quest_dialogue_logged_in_title, shot, 20, [&](const rgb_picture &p) {
        int fresh_white = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (!in_dialogue(x, y) && near(at(p, x, y), 255, 255, 255, 10) &&
                    !near(at(before_log, x, y), 255, 255, 255, 10))
                    ++fresh_white;
        return fresh_white > 300;
    })) << "the quest log window never showed its entry\n" << qd_test::read_file(main_log).substr(main_log_before);
    keep(shot, "e2e_quest_log.png");
    // The quest list opens below the quest log: the two keep clear of each other and of the HUD's icon bar.
    std::vector<opened_window> opened;
    EXPECT_TRUE(wait_for_frame(quest_dialogue_logged_in_title, shot, 10, [&](const rgb_picture &p) {
        opened = opened_windows(before_log, p);
        return opened.size() == 2;
    })) << "the quest log and the quest list, " << opened.size() << " windows found";
    EXPECT_EQ(clear_of_the_hud_and_each_other(opened, shot), "");

    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(run.stderr_file);
    EXPECT_NE(qd_test::read_file(folder + "/quest_tester.list").find("1 0 " + local_server::merchant_quest_title),
              std::string::npos)
        << "the title the server sent is kept";
}
