// The game clock between the server's minutes, the cached game date and its request, the version text and
// the hint lines.
#include "session/game_clock.h"

#include "app/main_loop.h"
#include "core/loop_state.h"
#include "net/connection.h"
#include "options/translate.h"
#include "render/lights.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

namespace {

class GameTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool english_texts = (init_translatables(), true);
        (void)english_texts;
        real_game_minute = real_game_second = 0;
        real_game_second_valid = 0;
        last_real_game_minute = -1;
        need_new_date = requested_date = 0;
        set_date("<unset>");
        told().clear();
    }
    static std::vector<std::string> &told()
    {
        static std::vector<std::string> dates;
        return dates;
    }
    static void tell_first(const char *date) { told().push_back(std::string("first ") + date); }
    static void tell_second(const char *date) { told().push_back(std::string("second ") + date); }
};

TEST_F(GameTime, TheFirstMinuteIsNoNewDayAndAFallingOneIs)
{
    new_minute_from_server(200);
    EXPECT_EQ(need_new_date, 0) << "the first minute after start";
    new_minute_from_server(359);
    EXPECT_EQ(need_new_date, 0);
    new_minute_from_server(0);
    EXPECT_EQ(need_new_date, 1);
    EXPECT_EQ(game_minute, 0) << "the lights heard of the minute";
}

// Only a minute below the one before starts a new day: the next date asked for then sends one GET_DATE (230,
// no data); the same minute again, or a later one, keeps the cached date.
TEST_F(GameTime, OnlyAFallingMinuteAsksTheServerForTheDate)
{
    struct row {
        std::vector<int> minutes;
        bool new_day;
    };
    const row rows[] = {
        {{200, 200}, false}, {{200, 201}, false}, {{0, 0}, false}, {{359, 359}, false},
        {{200, 199}, true},  {{359, 0}, true},    {{10, 10, 9}, true},
    };
    qd_test::RecordedClientMessages sent;
    for (const row &r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.minutes));
        last_real_game_minute = -1;
        need_new_date = requested_date = 0;
        set_date("Day 1");
        sent.clear();
        for (int minute : r.minutes)
            new_minute_from_server(minute);
        EXPECT_EQ(need_new_date, r.new_day ? 1 : 0);
        const char *date = get_date(nullptr);
        if (r.new_day) {
            EXPECT_EQ(date, nullptr);
            EXPECT_EQ(sent.get(), (std::vector<std::vector<unsigned char>>{{230, 1, 0}}));
        } else {
            EXPECT_STREQ(date, "Day 1");
            EXPECT_TRUE(sent.get().empty());
        }
    }
}

// The date is asked for once per day change, whoever asks meanwhile; the last caller is told.
TEST_F(GameTime, ADayChangeFetchesTheDateOnce)
{
    EXPECT_STREQ(get_date(tell_first), "<unset>");
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told()[0], "first <unset>");
    new_minute_from_server(359);
    new_minute_from_server(0);
    EXPECT_EQ(get_date(tell_first), nullptr);
    EXPECT_EQ(requested_date, 1);
    EXPECT_EQ(get_date(tell_second), nullptr);
    EXPECT_EQ(told().size(), 1u) << "nobody is told before the date comes";
    EXPECT_EQ(set_date("Day 22 of month 3 of year 5"), 1);
    ASSERT_EQ(told().size(), 2u);
    EXPECT_EQ(told()[1], "second Day 22 of month 3 o") << "the date keeps 19 characters";
    EXPECT_EQ(need_new_date, 0);
    EXPECT_EQ(requested_date, 0);
    EXPECT_EQ(set_date("Day 3"), 0) << "not awaited";
    EXPECT_STREQ(get_date(nullptr), "Day 3");
}

TEST_F(GameTime, SecondsOfTheDayAcrossMidnight)
{
    real_game_minute = 0;
    real_game_second = 10;
    EXPECT_EQ(get_game_time_sec(), 10);
    EXPECT_EQ(diff_game_time_sec(21590), 20u);
    EXPECT_EQ(diff_game_time_sec(5), 5u);
    real_game_minute = 359;
    real_game_second = 59;
    EXPECT_EQ(get_game_time_sec(), 21599);
    EXPECT_EQ(diff_game_time_sec(0), 21599u);
    EXPECT_EQ(is_real_game_second_valid(), 0);
    set_real_game_second_valid();
    EXPECT_EQ(is_real_game_second_valid(), 1);
}

// The main loop counts the seconds after a minute and stops at 59 until the next one.
TEST_F(GameTime, SecondsStopAt59WithoutANewMinute)
{
    cur_time = 10000;
    new_minute_from_server(30);
    EXPECT_EQ(next_second_time, 11000u);
    catch_up_game_seconds(75000, real_game_second, next_second_time, nullptr);
    EXPECT_EQ(real_game_second, 59);
    catch_up_game_seconds(90000, real_game_second, next_second_time, nullptr);
    EXPECT_EQ(real_game_second, 59);
    EXPECT_EQ(real_game_minute, 30);
}

TEST_F(GameTime, VersionText)
{
    char text[128];
    get_version_string(text, sizeof text);
    // The date is the one the clock module was compiled on, which can differ from this file's (a build across
    // midnight, or an object reused from the compiler cache), so only its form is checked.
    const std::string version(text);
    const std::string prefix = "Quenvar Dovri Version 1.9.7 (";
    ASSERT_EQ(version.size(), prefix.size() + 12);
    EXPECT_EQ(version.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(std::regex_match(version.substr(prefix.size()),
                                 std::regex("[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}\\)")))
        << version;
    char cut[10];
    get_version_string(cut, sizeof cut);
    EXPECT_EQ(std::string(cut), prefix.substr(0, 9));
}

TEST_F(GameTime, HintLinesInOrder)
{
    qd_test::PrintedLines printed;
    error_messages_to_console(7, 1, 1, 1);
    error_messages_to_console(3, 0, 0, 1);
    const auto lines = printed.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Press Ctrl-o for options window");
    EXPECT_EQ(lines[1].text, "Press Alt-x to close the game");
    EXPECT_EQ(lines[2].text, "Press any key to try again.");
    EXPECT_EQ(lines[2].colour, 7);
    EXPECT_EQ(lines[2].channel, 3);
    EXPECT_EQ(lines[3].text, "Press any key to try again.");
    EXPECT_EQ(lines[3].colour, 3);
}

} // namespace
