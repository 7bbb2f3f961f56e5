// The start-up's fixed settings: the 3D-object cache and the loading window's stages.
#include "app/frame.h"
#include "app/init.h"
#include "books/rules.h"
#include "game/rules_root.h"
#include "../ui/font_fixtures.h"
#include "ui/qdwindows.h"
#include "core/cache.h"
#include "game/langsel.h"
#include "game/opening.h"
#include "options/translate.h"
#include "session/login.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUp, ObjectCacheHasItsNameCapacityCompactionAndTimeLimit)
{
    cache_system_init(32);
    cache *c = init_q3d_cache();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "Q3d cache");
    EXPECT_EQ(c->capacity, 1500u);
    EXPECT_EQ(c->time_limit, 300000u);
    EXPECT_NE(c->compact_item, nullptr) << "idle 3D objects are compacted";
    EXPECT_EQ(c->free_item, nullptr) << "objects are freed entirely only at shutdown";
    cache_delete(cache_system);
    cache_system = nullptr;
}

TEST(StartUp, LoadingStagesFillTheBarToExactlyOneHundred)
{
    init_translatables();   // the stage texts are translatable texts with English defaults
    float total = 0;
    for (int s = 0; s < LOADING_STAGE_COUNT; ++s) {
        loading_stage_info stage = get_loading_stage(static_cast<loading_stage>(s));
        SCOPED_TRACE(s);
        ASSERT_NE(stage.text, nullptr);
        EXPECT_STRNE(stage.text, "");
        EXPECT_GT(stage.increment, 0.0f);
        total += stage.increment;
    }
    EXPECT_EQ(total, 100.0f);
    EXPECT_EQ(get_loading_stage(LOADING_STAGE_COUNT).increment, 0.0f) << "no stage beyond the last";
}

// Every combination of a language chosen in the client state, a language named in qd.ini or on the command
// line, and the rules accepted; the rules window starts its countdown of 15 seconds (30 half-seconds).
TEST(StartUp, FirstScreenIsLanguageThenOpeningOrRules)
{
    const struct {
        int saved_langsel, no_lang, accepted;
        first_screen expected;
    } cases[] = {
        {0, 0, 0, FIRST_SCREEN_LANGUAGE}, {0, 0, 1, FIRST_SCREEN_LANGUAGE}, {0, 1, 0, FIRST_SCREEN_LANGUAGE},
        {0, 1, 1, FIRST_SCREEN_LANGUAGE}, {1, 1, 0, FIRST_SCREEN_LANGUAGE}, {1, 1, 1, FIRST_SCREEN_LANGUAGE},
        {1, 0, 1, FIRST_SCREEN_OPENING},  {1, 0, 0, FIRST_SCREEN_RULES},
    };
    // The rules window measures its texts in the fonts.
    font_test::FontFolder fonts;
    ASSERT_TRUE(font_test::start_fonts(false));
    rules.rules = {rule_entry{"A rule.", "", true, false, RULE_RULE}};
    for (const auto &c : cases) {
        have_saved_langsel = c.saved_langsel;
        no_lang_in_config = c.no_lang;
        has_accepted = c.accepted;
        EXPECT_EQ(choose_first_screen(), c.expected) << c.saved_langsel << c.no_lang << c.accepted;
        countdown = 0;
        show_first_screen();
        EXPECT_EQ(countdown.load(), c.expected == FIRST_SCREEN_RULES ? 30 : 0);
        EXPECT_EQ(langsel.langsel_win >= 0, c.expected == FIRST_SCREEN_LANGUAGE);
        destroy_window(langsel.langsel_win);
        destroy_window(langsel.langsel_rootwin);
        langsel = langsel_state{};
    }
    have_saved_langsel = no_lang_in_config = has_accepted = 0;
    rules.rules.clear();
    destroy_window(rules_root_win);
    rules_root_win = -1;
    destroy_window(opening_root_win);
    opening_root_win = -1;
    font_test::stop_fonts();
}

// The half-second tasks: the first frame only notes the time, then a frame more than 500 ms after the last
// run runs them, whatever came between.
TEST(Frame, HalfSecondTasksRunMoreThan500MsAfterTheirLastRun)
{
    half_second_clock clock;
    const struct {
        uint32_t now;
        bool due;
    } frames[] = {{1000, false}, {1400, false}, {1500, false}, {1501, true},
                  {1600, false}, {2001, false}, {2002, true},  {2003, false}};
    for (const auto &f : frames)
        EXPECT_EQ(clock.due(f.now), f.due) << "at " << f.now;
    // The tick counter wraps after 49 days; the distance still counts.
    half_second_clock wrapping;
    EXPECT_FALSE(wrapping.due(0xFFFFFF00u));
    EXPECT_TRUE(wrapping.due(0x00000200u));
}

} // namespace
