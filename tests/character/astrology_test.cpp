// Astrology: the reports read from the server's texts (predictors and indicators, what a text leaves as it
// was, the texts refused), the bars' lengths by kind with the level-20 scales and the clamp, and the window
// a report opens with its details printed on demand.
#include "character/astrology.h"

#include "character/stats.h"
#include "support/printed_lines.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A reading filled with values the test texts do not produce, 77 and "old label", so that a field
// the parser left alone can be recognised. Kind 2 plays the same part for a text whose kind is
// unknown.
astrology_reading previous()
{
    astrology_reading r;
    r.display_type = 0;
    r.type = 2;
    safe_strncpy(r.stone_name, "old", sizeof r.stone_name);
    r.value[0] = r.value[1] = r.value[2] = 77;
    for (char *label : r.text_item)
        safe_strncpy(label, "old label", ASTRO_TEXT_SIZE);
    return r;
}

bool same(const astrology_reading &a, const astrology_reading &b)
{
    // Texts are compared up to their terminator, so leftover bytes behind a shorter string do not
    // count as a difference.
    bool equal = a.display_type == b.display_type && a.type == b.type && std::strcmp(a.stone_name, b.stone_name) == 0;
    for (int k = 0; k < 3; ++k)
        equal = equal && a.value[k] == b.value[k] && std::strcmp(a.text_item[k], b.text_item[k]) == 0;
    return equal;
}

TEST(AstrologyText, ReportsAreReadByTheirMarkers)
{
    struct row {
        const char *name;
        const char *text;
        int display_type, type;
        const char *stone;
        int values[3];
        const char *labels[3];
    };
    // A predictor (display type 1) takes its name from the text before the comma and fills three
    // bars. An indicator (0) has a fixed name and fills two, so its third bar keeps 77. In the
    // second row the escape \x83 ends at the M; a name starting with A to F would be read as part
    // of it. The lowest int is written as a subtraction because 2147483648 does not fit an int.
    const row rows[] = {
        {"a predictor of the attack bonus", "Stone of Attack bonus, 20 Minutes: 3, 40 Minutes: -2, 60 Minutes: 0", 1,
         5, "Stone of Attack bonus predictor", {3, -2, 0}, {"20 Minutes: 3", "40 Minutes: -2", "60 Minutes: 0"}},
        {"the colour code before the name is left out", "\x83Make rare stone, 20 Minutes: 400, 40 Minutes: 1, "
                                                        "60 Minutes: 2",
         1, 13, "Make rare stone predictor", {400, 1, 2}, {"20 Minutes: 400", "40 Minutes: 1", "60 Minutes: 2"}},
        {"a predictor of no known kind keeps the kind", "Odd stone, 20 Minutes: 1, 40 Minutes: 2, 60 Minutes: 3", 1,
         2, "Odd stone predictor", {1, 2, 3}, {"20 Minutes: 1", "40 Minutes: 2", "60 Minutes: 3"}},
        {"an attack and defense indicator", "Your stone says Att: 5, Def: -1", 0, 0, "Att/Def indicator", {5, -1, 77},
         {"Attack: 5", "Defense: -1", "old label"}},
        {"criticals", "To hit: 2 To damage: 3", 0, 1, "Criticals indicator", {2, 3, 77},
         {"To hit: 2", "To damage: 3", "old label"}},
        {"harvest events", "Harvest Events Increase: 40, Degrade: 300", 0, 3, "Harvest events inc./degrade indicator",
         {40, 300, 77}, {"Harvest events increase: 40", "Degrade: 300", "old label"}},
        {"without the second marker the second bar stays", "Make rare: 400", 0, 4, "Make rare/failure indicator",
         {400, 77, 77}, {"Make rare: 400", "old label", "old label"}},
        {"a second marker before the first does not count", "Def: 9 then Att: 1", 0, 0, "Att/Def indicator",
         {1, 77, 77}, {"Attack: 1", "old label", "old label"}},
        {"a number past the int range stops at its end", "Acc: 99999999999, Magic: -99999999999", 0, 2,
         "Acc/magic indicator", {2147483647, -2147483647 - 1, 77},
         {"Accuracy: 2147483647", "Magic: -2147483648", "old label"}},
    };
    for (const row &r : rows) {
        // Each row starts from the same old reading, so values kept from it cannot come from the
        // row before.
        astrology_reading reading = previous();
        ASSERT_TRUE(parse_astrology_text(r.text, reading)) << r.name;
        EXPECT_EQ(reading.display_type, r.display_type) << r.name;
        EXPECT_EQ(reading.type, r.type) << r.name;
        EXPECT_STREQ(reading.stone_name, r.stone) << r.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(reading.value[k], r.values[k]) << r.name << ", bar " << k;
            EXPECT_STREQ(reading.text_item[k], r.labels[k]) << r.name << ", bar " << k;
        }
    }
}

TEST(AstrologyText, OtherTextsChangeNothing)
{
    // The third text has a comma and two good markers. It shows that the parser must know all
    // three are there before it writes anything, or the first two bars would already have changed.
    const char *const texts[] = {
        "You see a stone",                                        // no marker
        "Stone of Failure 20 Minutes: 1 40 Minutes: 2 60 Minutes: 3",   // no comma
        "Stone of Failure, 20 Minutes: 1, 40 Minutes: 2",          // no 60 minutes
        "",
    };
    for (const char *text : texts) {
        astrology_reading reading = previous();
        EXPECT_FALSE(parse_astrology_text(text, reading)) << text;
        EXPECT_TRUE(same(reading, previous())) << text;
    }
    astrology_reading reading = previous();
    // A null text is refused like an empty one and is not read.
    EXPECT_FALSE(parse_astrology_text(nullptr, reading));
}

TEST(AstrologyText, ALongStoneNameIsCutToTheHeading)
{
    // Longer than the heading can hold, so the cut falls inside the name itself and the "
    // predictor" ending has no room either.
    const std::string name(80, 'x');
    const std::string text = name + ", 20 Minutes: 1, 40 Minutes: 2, 60 Minutes: 3";
    astrology_reading reading = previous();
    ASSERT_TRUE(parse_astrology_text(text.c_str(), reading));
    EXPECT_EQ(std::strlen(reading.stone_name), size_t(ASTRO_TEXT_SIZE - 1));
    EXPECT_EQ(std::string(reading.stone_name), std::string(ASTRO_TEXT_SIZE - 1, 'x'));
    // The numbers come from the full text, so cutting the name does not lose them.
    EXPECT_EQ(reading.value[2], 3);
}

TEST(AstrologyBars, LengthsFollowTheKindsScale)
{
    struct row {
        const char *name;
        int display_type, type, bar, value;
        int attack, defense;   // base levels
        float length;
        bool clamped;
    };
    // Length is value / scale, kept within -1 and 1. For the level kinds the scale is level / 20
    // in whole numbers, at least 1: attack 60 gives 3, so -2 draws -2/3; defense 80 gives 4, so -1
    // draws -0.25; 19 gives 0 and counts as 1. Other kinds have fixed scales, such as 800 for make
    // rare, and inverted kinds change the sign. A value that just reaches its scale is not
    // reported as clamped.
    const row rows[] = {
        {"attack bonus, attack 60: 3 of 3", 1, 5, 0, 3, 60, 0, 1.0f, false},
        {"attack bonus, attack 60: -2 of 3", 1, 5, 1, -2, 60, 0, -2.0f / 3.0f, false},
        {"no value, no bar", 1, 5, 2, 0, 60, 0, 0.0f, false},
        {"attack 40 scales by 2: 5 is clamped", 0, 0, 0, 5, 40, 0, 1.0f, true},
        {"defense by the defense level", 0, 0, 1, -1, 0, 80, -0.25f, false},
        {"below level 20 the scale counts as 1", 1, 6, 0, 1, 0, 19, 1.0f, false},
        {"below level 20 a larger value is clamped", 1, 9, 0, -3, 10, 0, -1.0f, true},
        {"make rare is inverted: 400 of 800 to the left", 1, 13, 0, 400, 0, 0, -0.5f, false},
        {"failure indicator inverted", 0, 4, 1, -9, 0, 0, 1.0f, false},
        {"harvest events predictor", 1, 11, 2, 45, 0, 0, 0.5f, false},
        {"items degrade", 1, 12, 1, -900, 0, 0, -1.0f, false},
        {"an indicator has no third bar", 0, 1, 2, 8, 0, 0, 0.0f, false},
        {"an indicator kind as a predictor draws nothing", 1, 2, 0, 5, 60, 0, 0.0f, false},
        {"a predictor kind as an indicator draws nothing", 0, 7, 0, 5, 0, 0, 0.0f, false},
    };
    for (const row &r : rows) {
        astrology_reading reading;
        reading.display_type = r.display_type;
        reading.type = r.type;
        // Only the bar under test gets a value, and the stats start at zero, so a length can come
        // from nothing but the row's own numbers.
        reading.value[r.bar] = r.value;
        player_attribs stats{};
        stats.attack_skill.base = static_cast<int16_t>(r.attack);
        stats.defense_skill.base = static_cast<int16_t>(r.defense);
        // Starts as the opposite of the expected answer, so the check fails unless the function
        // writes the flag, also in the rows that draw nothing.
        bool clamped = !r.clamped;
        EXPECT_FLOAT_EQ(astrology_bar_length(reading, r.bar, stats, &clamped), r.length) << r.name;
        EXPECT_EQ(clamped, r.clamped) << r.name;
    }
}

// Fixture for the global `astrology`, which holds the window id, the last reading and the last
// message. It is reset on both sides of a test, so that no window id from one screen is looked up
// on the next.
class AstrologyWindow : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        astrology = {};
        always_show_astro_details = 0;
    }
    void TearDown() override
    {
        // The screen is taken down first, while the window id is still known, and the state is
        // cleared after it.
        Screen::TearDown();
        astrology = {};
        always_show_astro_details = 0;
    }
};

TEST_F(AstrologyWindow, AReportOpensTheWindowSizedForItsBars)
{
    // The result tells the caller whether the text was a report: 1 when it was taken, 0 when it is
    // some other text.
    ASSERT_EQ(is_astrology_message("Stone of Magic bonus, 20 Minutes: 3, 40 Minutes: -2, 60 Minutes: 0"), 1);
    const window_info *win = window_from_id(astrology.astrology_win);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(get_id_MW(MW_ASTRO), astrology.astrology_win);
    EXPECT_TRUE(get_show_window(astrology.astrology_win));
    EXPECT_STREQ(win->window_name, "Astrology");
    // Kept as a number because the same window is resized by the next report, and the old height
    // could not be read from it afterwards.
    const int predictor_height = win->len_y;
    // Bars run left for negative and right for positive lengths, so the width has room for one
    // full bar on either side and a margin at both edges.
    EXPECT_EQ(win->len_x, 2 * astrology.bar_left_x + 2 * astrology.progress_bar_width);

    // Hidden first, so the next report has to show the existing window again and not merely update
    // it.
    hide_window(astrology.astrology_win);
    ASSERT_EQ(is_astrology_message("Att: 1, Def: 2"), 1);
    EXPECT_EQ(window_from_id(astrology.astrology_win), win) << "the same window, shown again";
    EXPECT_TRUE(get_show_window(astrology.astrology_win));
    EXPECT_EQ(win->len_y, predictor_height - astrology.bar_space_y) << "two bars: one bar's room less";
    EXPECT_EQ(astrology.last_astro_message, "Att: 1, Def: 2");

    EXPECT_EQ(is_astrology_message("The weather is fine"), 0);
    // A text that is no report leaves both the stored message and the reading as they were, so the
    // window goes on showing the last real report.
    EXPECT_EQ(astrology.last_astro_message, "Att: 1, Def: 2");
    EXPECT_STREQ(astrology.reading.text_item[0], "Attack: 1");
}

TEST_F(AstrologyWindow, DetailsArePrintedWhenAskedForEveryReport)
{
    qd_test::PrintedLines printed;
    ASSERT_EQ(is_astrology_message("Att: 1, Def: 2"), 1);
    // With the setting off a report opens the window and prints nothing.
    EXPECT_TRUE(printed.lines().empty());
    always_show_astro_details = 1;
    ASSERT_EQ(is_astrology_message("To hit: 4, To damage: 5"), 1);
    // The heading comes first and then the server's text unchanged, "To hit: 4, To damage: 5", not
    // the labels made for the bars.
    const auto lines = printed.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Criticals indicator");
    EXPECT_EQ(lines[0].colour, c_green2);
    EXPECT_EQ(lines[1].text, "To hit: 4, To damage: 5");
    EXPECT_EQ(lines[1].colour, c_grey1);
    EXPECT_EQ(lines[1].channel, CHAT_SERVER);
}

} // namespace
