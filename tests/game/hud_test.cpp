// The HUD's experience table from its rule and the console's "exp" listing.
#include "game/hud.h"

#include "character/stats.h"
#include "chat/calc.h"
#include "options/translate.h"
#include "support/printed_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExperienceTable, SpotValuesFollowTheGrowthRule)
{
    build_levels_table();
    struct row {
        int level;
        uint32_t exp;
    };
    // Levels 0-10 given; from 11 on the previous value grows by 30, 20, 14, 7 and 5 % (rounded down).
    const row rows[] = {{0, 0},          {1, 140},          {10, 2881},        {11, 3745},
                        {12, 4868},      {20, 39699},       {21, 47638},       {30, 245794},
                        {40, 911203},    {41, 974987},      {90, 26841147},    {91, 28183204},
                        {179, 2063709481u}};
    for (const row &r : rows)
        EXPECT_EQ(calc_xp.exp_level[r.level], r.exp) << "level " << r.level;
}

TEST(ExperienceTable, ExpListsEverySkillInStatsOrder)
{
    static const bool texts = (init_translatables(), true);
    (void)texts;
    init_statsinfo_array();
    your_info = {};
    your_info.attack_skill.base = 12;
    your_info.attack_exp = {5000, 5200};
    your_info.overall_exp = {10, 140};
    qd_test::PrintedLines printed;
    char line[] = "exp";
    EXPECT_EQ(show_exp(line, 3), 1);
    const auto lines = printed.lines();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].text, "Attack: level 12, 5000/5200 exp (200 to go)");
    EXPECT_EQ(lines[12].text, "Overall: level 0, 10/140 exp (130 to go)");
    EXPECT_EQ(lines[0].colour, 3);
    EXPECT_EQ(lines[0].channel, 3);
    your_info = {};
}

} // namespace
