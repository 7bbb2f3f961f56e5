// The session statistics: the server change and the reconnect pause, the gains, the printed large gains,
// the session's length and experience per minute, and the Reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/missiles_range.h"
#include "character/counters.h"
#include "character/session.h"
#include "character/stats.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "net/connection.h"
#include "options/translate.h"
#include "support/printed_lines.h"

namespace {

// The session, the player's figures and the clock are globals. Each test starts with them cleared
// and the clock at a fixed time, and `TearDown` restores the clock and the threshold that were
// saved.
class Session : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool translated = (init_translatables(), true);
        (void)translated;
    }
    void SetUp() override
    {
        session = {};
        your_info = {};
        init_statsinfo_array();
        saved_time_ = cur_time;
        saved_threshold_ = exp_log_threshold;
        cur_time = 1000000;
        // Zero means that no disconnection is pending, so a login takes no pause off the session.
        disconnect_time = 0;
    }
    void TearDown() override
    {
        session = {};
        your_info = {};
        cur_time = saved_time_;
        exp_log_threshold = saved_threshold_;
        disconnect_time = 0;
    }
    static std::string time_shown()
    {
        char text[32];
        get_session_time_str(text, sizeof text);
        return text;
    }
    static std::vector<std::string> texts(const qd_test::PrintedLines &printed)
    {
        std::vector<std::string> lines;
        for (const auto &l : printed.lines())
            lines.push_back(l.text);
        return lines;
    }

private:
    uint32_t saved_time_ = 0;
    int saved_threshold_ = 0;
};

TEST_F(Session, TheSessionTimeShowsHoursUnwrapped)
{
    init_session_on(2001, "localhost");
    // 3725000 ms is 3725 s, that is 1 hour, 2 minutes and 5 seconds. The last row shows that hours
    // run on past 24 and may take three digits.
    struct row {
        uint32_t ms;
        const char *shown;
    } rows[] = {{0, "00:00:00"}, {3725000, "01:02:05"}, {100u * 3600u * 1000u, "100:00:00"}};
    for (const row &r : rows) {
        cur_time = session.session_start_time + r.ms;
        EXPECT_EQ(time_shown(), r.shown) << r.ms;
    }
}

TEST_F(Session, ExperiencePerMinuteCountsTheTwelveSkillsGains)
{
    init_session_on(2001, "localhost");
    your_info.attack_exp.exp += 10;
    your_info.magic_exp.exp += 20;
    // The overall figure rises by the same 30 as the two skills together. Adding it in would give
    // 60.
    your_info.overall_exp.exp += 30;   // the overall skill is not added again
    cur_time += 2 * 60000;
    EXPECT_EQ(get_session_skills_gain(), 30u);
    EXPECT_FLOAT_EQ(get_session_exp_per_minute(), 15.0f);
    // With no time elapsed the rate would divide by zero. Counting 1 ms gives 30 * 60000, or
    // 1800000 per minute.
    cur_time = session.session_start_time;   // no time yet: counted as 1 ms
    EXPECT_FLOAT_EQ(get_session_exp_per_minute(), 30.0f * 60000.0f);
}

TEST_F(Session, ALogInToTheSameServerContinuesTheSessionWithoutTheTimeOffline)
{
    // The experience at the first login is the base from which the session's gains are measured.
    your_info.attack_exp.exp = 100;
    init_session_on(2001, "localhost");
    const uint32_t started = cur_time;
    your_info.attack_exp.exp = 150;
    cur_time += 60000;
    disconnect_time = cur_time;
    cur_time += 30000;   // 30 s offline
    init_session_on(2001, "localhost");
    // The start moves forward by the 30 s spent offline. The clock is 90 s past the old start and
    // 60 s past the new one, hence the minute shown below.
    EXPECT_EQ(session.session_start_time, started + 30000);
    // Cleared once used, so that a later login does not take the same pause off again.
    EXPECT_EQ(disconnect_time, 0u);
    // The base stays at 100 rather than 150, so the 50 gained before the break still count.
    EXPECT_EQ(session.session_exp[SI_ATTACK], 100u);
    EXPECT_EQ(time_shown(), "00:01:00");
}

TEST_F(Session, AnotherServerStartsANewSessionWithANotice)
{
    qd_test::PrintedLines printed;
    your_info.attack_exp.exp = 100;
    init_session_on(2001, "localhost");
    your_info.attack_exp.exp = 150;
    // The same port and address continue the session, so nothing is printed.
    init_session_on(2001, "localhost");
    EXPECT_TRUE(printed.lines().empty());
    // Each pass changes one thing from the server before it, first the port and then the address.
    // Either is enough to start a new session.
    for (const auto &[port, address] : {std::pair{2002, "localhost"}, {2002, "game.example"}}) {
        // Moves the clock on, so that a new start time can be told from the old one.
        cur_time += 5000;
        init_session_on(port, address);
        EXPECT_EQ(session.session_start_time, cur_time) << port << " " << address;
        EXPECT_EQ(session.session_exp[SI_ATTACK], 150u);
    }
    EXPECT_EQ(texts(printed), (std::vector<std::string>(2, "Server changed so resetting session stats")));
    EXPECT_EQ(printed.lines()[0].colour, c_red2);
}

TEST_F(Session, GainsAreKeptPerSkillAndLargeOnesPrinted)
{
    qd_test::PrintedLines printed;
    init_session_on(2001, "localhost");
    // The threshold itself counts as large: 5000 is printed and 4999 is not.
    exp_log_threshold = 5000;
    set_last_skill_exp(SI_ATTACK, 5000);
    set_last_skill_exp(SI_ATTACK, 4999);
    set_last_skill_exp(SI_OVERALL, 9000);   // the overall skill is never printed
    set_last_skill_exp(13, 7000);           // no such skill
    // The last gain follows every call, while the largest keeps 5000 when the smaller one arrives.
    // The overall skill is recorded in the same way, although it is not printed.
    EXPECT_EQ(session.last_exp[SI_ATTACK], 4999u);
    EXPECT_EQ(session.max_exp[SI_ATTACK], 5000u);
    EXPECT_EQ(session.max_exp[SI_OVERALL], 9000u);
    // A threshold of 0 turns the printing off, so even a gain of 100000 adds no line.
    exp_log_threshold = 0;
    set_last_skill_exp(SI_MAGIC, 100000);
    const std::vector<std::string> lines = texts(printed);
    ASSERT_EQ(lines.size(), 1u);
    // `rfind` with position 0 tests only the start of the line; the skill's name after it is left
    // open.
    EXPECT_EQ(lines[0].rfind("You gained 5000 exp for ", 0), 0u) << lines[0];
    EXPECT_EQ(printed.lines()[0].colour, c_green2);
}

TEST_F(Session, ResetStartsTheSessionTheCountersAndTheRangingAfresh)
{
    init_session_on(2001, "localhost");
    your_info.attack_exp.exp = 500;
    set_last_skill_exp(SI_ATTACK, 500);
    session.distance_moved = 12;
    range_total_shots = 4;
    increment_counter(KILLS, "Rat", 3, 0);
    cur_time += 10000;
    reset_session();
    EXPECT_EQ(session.session_start_time, cur_time);
    // The base becomes the present experience, so the gain counts from zero again without touching
    // the player's own figure.
    EXPECT_EQ(session.session_exp[SI_ATTACK], 500u);
    EXPECT_EQ(session.max_exp[SI_ATTACK], 0u);
    EXPECT_EQ(session.distance_moved, 0);
    EXPECT_EQ(range_total_shots, 0);
    // Counter numbers start at 1 and the arrays at 0. The check is fatal because the entry is read
    // just below.
    ASSERT_EQ(entries[KILLS - 1], 1);
    EXPECT_EQ(counters[KILLS - 1][0].n_session, 0u);
    // Only the session's count is cleared; the three kills stay in the total.
    EXPECT_EQ(counters[KILLS - 1][0].n_total, 3u);
    // `TearDown` does not touch the counters, so the entry made here is removed by hand.
    cleanup_counters();
}

} // namespace
