// The input line over the game view in a real run: the letters a player types are drawn as letters (not a
// bar of the text's colour) where the layout puts the field, at the bottom of the view above the HUD's
// strip, and again after the console was opened and closed, when the field is back in the game window;
// Return still sends the line.
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const title = logged_in_client::game_title;

// The field's rows: one chat line and its two 4-pixel margins, above the bottom strip (48 pixels).
constexpr int strip_y = 48, field_height = 27;
constexpr int letter_width = 16;   // the chat font's advance at zoom 1

struct ink {
    int lit = 0;    // pixels of the text's white in the field's rows
    int runs = 0;   // runs of lit columns, one per letter where letters stand apart; a bar is one
    int widest = 0; // the widest run: a letter's width at most, a bar's the whole text
};

bool white(rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// The input line's white in the field's rows, from the left edge as far as ten letters and the cursor
// reach. A column that is white in the rows above the field too belongs to the scene (an effect's light, a
// bright actor) and is left out.
ink input_line_ink(const rgb_picture &p)
{
    const int y0 = p.height - strip_y - field_height, y1 = p.height - strip_y, width = std::min(260, p.width);
    ink found;
    bool in_run = false;
    int run_width = 0;
    for (int x = 0; x < width; ++x) {
        int field = 0, above = 0;
        for (int y = y0; y < y1; ++y) {
            field += white(at(p, x, y)) ? 1 : 0;
            above += white(at(p, x, y - field_height)) ? 1 : 0;
        }
        if (above > 0) {
            in_run = false;
            continue;
        }
        found.lit += field;
        if (field > 0 && !in_run)
            ++found.runs;
        run_width = field > 0 ? run_width + 1 : 0;
        found.widest = std::max(found.widest, run_width);
        in_run = field > 0;
    }
    return found;
}

// Letters: enough white for the typed text, in as many runs of columns as letters, none wider than two
// letters of the chat font (a letter and the cursor may touch); a bar of white is one run as wide as the text.
bool letters_shown(const rgb_picture &p, int letters)
{
    const ink i = input_line_ink(p);
    return i.lit > 24 * letters && i.runs >= letters && i.widest <= 2 * letter_width;
}

// Waits until the input line shows that many letters and keeps the frame as `picture`; "" when it did, else
// what the line showed.
std::string wait_for_letters(int letters, const std::string &picture)
{
    rgb_picture shot;
    const bool shown = wait_for_frame(title, shot, 20, [letters](const rgb_picture &p) { return letters_shown(p, letters); });
    keep(shot, picture);
    if (shown)
        return "";
    const ink i = input_line_ink(shot);
    return std::to_string(i.lit) + " lit in " + std::to_string(i.runs) + " runs, the widest " + std::to_string(i.widest);
}

} // namespace

TEST(ChatInputLine, TypedLettersShowOverTheGameViewAndAfterTheConsole)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::this_thread::sleep_for(2s);

    ASSERT_TRUE(logged_in_client::keys({"h", "e", "l", "l", "o"}));
    EXPECT_EQ(wait_for_letters(5, "e2e_chat_input_typed.png"), "") << "the letters of \"hello\" in the input line";

    // The console takes the field into its window and gives it back when the game view returns.
    ASSERT_TRUE(logged_in_client::keys({"F1"}));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(logged_in_client::keys({"F1"}));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(logged_in_client::keys({"w", "o", "r", "l", "d"}));
    EXPECT_EQ(wait_for_letters(10, "e2e_chat_input_after_console.png"), "") << "the ten letters after the console";

    ASSERT_TRUE(logged_in_client::keys({"Return"}));
    EXPECT_TRUE(wait_for_text(client.server_log, "SEND_RAW_TEXT helloworld", 30s)) << qd_test::read_file(client.server_log);
    rgb_picture sent;
    EXPECT_TRUE(wait_for_frame(title, sent, 20, [](const rgb_picture &p) { return !letters_shown(p, 3); }))
        << "the sent line leaves the field empty and hidden";
    EXPECT_EQ(client.stop(), "");
}
