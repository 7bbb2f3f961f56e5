// The ranging window: made once as managed window 12 and shown again later, its size from the measures of
// its labels, and the statistics it prints into the chat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/window_fixtures.h"
#include "chat/text.h"
#include "actors/missiles_range.h"
#include "core/print_sink.h"

namespace {

struct printed_line {
    int colour;
    int channel;
    std::string text;
};
// A function-local static lets the print sink below, which captures nothing, reach the same list
// as the tests. It outlives each test, so whoever reads it clears it first.
std::vector<printed_line> &range_printed()
{
    static std::vector<printed_line> lines;
    return lines;
}

class RangingWindow : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure())
            return;
        range_printed().clear();
        set_print_sink([](uint8_t colour, uint8_t channel, const unsigned char *text, int) {
            range_printed().push_back({colour, channel, reinterpret_cast<const char *>(text)});
            return 1;
        });
        // The counters are globals that the window reads when it prints, so they start from zero
        // and a test sees only the shots it sets itself.
        range_total_shots = range_success_hits = range_critical_hits = 0;
        range_exp_at_shot = 0;
        print_to_console = 0;
    }
    void TearDown() override
    {
        set_print_sink(put_colored_text_in_buffer);   // the chat's, as the client installs it
        Screen::TearDown();
    }
    // Asks for the statistics by raising print_to_console and running the window's display handler
    // once. The handler lowers the flag again, which is checked here, and the list is cleared
    // first, so the result holds the lines of this call alone.
    static std::vector<std::string> statistics(window_info &w)
    {
        range_printed().clear();
        print_to_console = 1;
        w.display_handler(&w);
        EXPECT_EQ(print_to_console, 0) << "printed once";
        std::vector<std::string> lines;
        for (const printed_line &line : range_printed())
            lines.push_back(line.text);
        return lines;
    }
};

// Measures text in the window's own font category and small scale, so the expected sizes follow
// the font instead of being fixed pixel counts.
int width(const window_info &w, const std::string &text)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text.c_str()), text.size(), w.font_category,
                              w.current_scale_small);
}

} // namespace

TEST_F(RangingWindow, MadeOnceAndSizedToItsLabels)
{
    display_range_win();
    const int id = get_id_MW(12);
    ASSERT_GE(id, 0);
    window_info &w = win(id);
    EXPECT_STREQ(w.window_name, "Ranging");
    EXPECT_TRUE(w.flags & WINDOW_TITLE_BAR);
    EXPECT_TRUE(w.flags & WINDOW_SWITCHABLE_OPAQUE);
    EXPECT_EQ(get_show_window(id), 1);
    const int m = int(5 * w.current_scale), c = width(w, "M");
    int labels = 0;
    // The label column is as wide as the widest label, whichever that is in the current font.
    for (const char *label : {"Total shots", "Successful hits", "Missed hits", "Success rate", "Critical rate",
                              "Exp/arrows"})
        labels = std::max(labels, width(w, label));
    EXPECT_EQ(result_x, m + labels + 2 * c);
    EXPECT_EQ(w.len_x, 2 * c + labels + width(w, "100.00 exp") + 2 * m + w.box_size);
    EXPECT_EQ(w.len_y, 2 * m + 8 * get_line_height(w.font_category, w.current_scale_small));

    hide_window(id);
    display_range_win();
    EXPECT_EQ(get_id_MW(12), id) << "the same window again";
    EXPECT_EQ(get_show_window(id), 1);
}

TEST_F(RangingWindow, WithoutShotsEveryFigureIsZero)
{
    display_range_win();
    window_info &w = win(get_id_MW(12));
    const std::vector<std::string> lines = statistics(w);
    // Values start in column 16: "Successful hits" has 15 letters and one space, the shorter
    // labels are padded to match. With zero shots and zero hits the rates must still print as
    // 0.00.
    const std::vector<std::string> want = {"Ranging",
                                           "Total shots     0",
                                           "Successful hits 0",
                                           "Missed hits     0",
                                           "Success rate    0.00 %",
                                           "Critical rate   0.00 %",
                                           "Exp/arrows      0.00 exp"};
    EXPECT_EQ(lines, want);
    ASSERT_FALSE(range_printed().empty());
    EXPECT_EQ(range_printed()[0].colour, c_green2);
    EXPECT_EQ(range_printed()[1].colour, c_green1);
    EXPECT_EQ(range_printed()[1].channel, CHAT_SERVER);
    EXPECT_TRUE(statistics(w).size() == 7u);
    range_printed().clear();
    w.display_handler(&w);
    EXPECT_TRUE(range_printed().empty()) << "only when asked";
}

TEST_F(RangingWindow, RatesOfOurShots)
{
    // 8 shots with 6 hits leave 2 missed and a success rate of 6/8 = 75 %. The critical rate is
    // taken over the hits, 2/6 = 33.33 %, not over the shots, which would give 25 %. Experience is
    // spread over all shots: 300/8 = 37.50.
    range_total_shots = 8;
    range_success_hits = 6;
    range_critical_hits = 2;
    range_exp_at_shot = 300;
    display_range_win();
    const std::vector<std::string> lines = statistics(win(get_id_MW(12)));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "Total shots     8");
    EXPECT_EQ(lines[2], "Successful hits 6");
    EXPECT_EQ(lines[3], "Missed hits     2");
    EXPECT_EQ(lines[4], "Success rate    75.00 %");
    EXPECT_EQ(lines[5], "Critical rate   33.33 %");
    EXPECT_EQ(lines[6], "Exp/arrows      37.50 exp");
}
