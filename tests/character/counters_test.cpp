// The counters: the store and its matching, the server's texts that feed it, deaths seen in the world, the
// product and spell counts, both files, the sort order and the printed categories.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "actors/actors_list.h"
#include "character/active_spells.h"
#include "character/counters.h"
#include "chat/text.h"
#include "core/print_sink.h"
#include "net/protocol.h"
#include "options/character_options.h"
#include "session/login.h"
#include "support/data_folder.h"
#include "support/files_env.h"
#include "support/log_capture.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"
#include "support/test_support.h"
#include "core/qdpathwrapper.h"

namespace {

// A comparable copy of one counter, so a whole category can be checked against a literal list. The
// braces in the tests fill name, session, total, extra in that order: {"Rat", 0, 4, 1} has no
// count this session, 4 in all and extra 1.
struct row {
    std::string name;
    uint32_t session, total, extra;
    bool operator==(const row &o) const
    {
        return name == o.name && session == o.session && total == o.total && extra == o.extra;
    }
};
// GoogleTest finds this operator through the type's own namespace and uses it to print the rows of
// a failed comparison, for example {Rat 3 3 0}.
std::ostream &operator<<(std::ostream &out, const row &r)
{
    return out << "{" << r.name << " " << r.session << " " << r.total << " " << r.extra << "}";
}

// Category ids start at 1 and the arrays at 0, hence id - 1 throughout. Rows come out in stored
// order, so a comparison with the result checks the order as well as the counts. A null name is
// read as "", since a std::string can't be built from a null pointer.
std::vector<row> category(int id)
{
    std::vector<row> rows;
    for (int k = 0; k < entries[id - 1]; ++k) {
        const Counter &c = counters[id - 1][k];
        rows.push_back({c.name != nullptr ? c.name : "", c.n_session, c.n_total, c.extra});
    }
    return rows;
}

// The counters' files live in a folder of this test process's own, never below the real home, where
// tests running side by side would read each other's files.
class Counters : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        qd_test::UserFolderTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so it has to be looked for here
        // before going on.
        if (IsSkipped())
            return;
        // The name goes into the file names in lower case (counters_tester.dat and
        // counters_tester.json below), so it is set before fresh() loads anything.
        set_username("Tester");
        get_use_json_user_files();   // the first query's automatic choice is made now
        // Taken after the query above, so that it holds the settled choice; tests that pick a
        // format overwrite the global.
        saved_json_ = use_json_user_files;
        fresh();
    }
    void TearDown() override
    {
        qd_test::UserFolderTest::TearDown();
        cleanup_counters();
        counters_state = {};
        for (int &s : sort_by)
            s = 0;
        use_json_user_files = saved_json_;
        destroy_all_actors();
        yourself = -1;
    }
    // Puts the counters where a new start of the client would have them: memory emptied, the
    // flags, spell name and sort orders reset, then the file loaded. Table tests call it between
    // cases so that counts don't add up, and file tests call it after a flush so that what they
    // see can only have come from the file.
    static void fresh()
    {
        cleanup_counters();
        counters_state = {};
        last_spell_name[0] = '\0';
        for (int &s : sort_by)
            s = 0;
        // Needed even where nothing was saved, since the server's texts count nothing until a load
        // has taken place.
        load_counters();
    }

private:
    int saved_json_ = 0;
};

TEST_F(Counters, EntriesMatchByNameWithoutCaseAndByExtra)
{
    // The first three calls make two entries. "Rat" and "rat" share extra 0, so 1 + 2 = 3 under
    // the spelling that came first, while extra 1 opens an entry of its own.
    increment_counter(KILLS, "Rat", 1, 0);
    increment_counter(KILLS, "rat", 2, 0);
    increment_counter(KILLS, "Rat", 1, 1);
    // An empty name and one of 101 characters are both dropped; 100 characters is the longest name
    // that is counted.
    increment_counter(KILLS, "", 1, 0);
    increment_counter(KILLS, std::string(101, 'x').c_str(), 1, 0);
    increment_counter(KILLS, std::string(100, 'y').c_str(), 1, 0);
    EXPECT_EQ(category(KILLS), (std::vector<row>{{"Rat", 3, 3, 0}, {"Rat", 1, 1, 1}, {std::string(100, 'y'), 1, 1, 0}}));
    // A decrement matches without case too and lowers the session and the total together: 3 - 2 =
    // 1 in both.
    decrement_counter(KILLS, "RAT", 2, 0);
    EXPECT_EQ(category(KILLS)[0], (row{"Rat", 1, 1, 0}));
}

TEST_F(Counters, AnIdOutsideTheCategoriesIsLoggedAndCountsNothing)
{
    qd_test::LogCapture log;
    // Valid ids run from 1 to 15, so 0 and 16 are the nearest values outside on either side.
    increment_counter(0, "x", 1, 0);
    increment_counter(16, "x", 1, 0);
    EXPECT_TRUE(log.contains("Counter ID 16 out of bounds. NUM_COUNTERS 15"));
    for (int id = 1; id <= NUM_COUNTERS; ++id)
        EXPECT_EQ(entries[id - 1], 0);
}

// A kill text is recognised only with a single word for a name, whereas the killer in a death text
// may have several. Entries made from these texts carry extra 1, which keeps them apart from the
// deaths seen in the world, stored with extra 0.
TEST_F(Counters, TheKillAndDeathTextsCountTheNamedWithExtraOne)
{
    struct text_case {
        const char *text;
        int recognised, id;
        std::vector<row> rows;
    } cases[] = {
        {"You killed Bob", 1, KILLS, {{"Bob", 1, 1, 1}}},
        {"You killed Bob Smith", 0, KILLS, {}},
        {"You were killed by Big Troll", 1, DEATHS, {{"Big Troll", 1, 1, 1}}},
        {"You kill nothing", 0, KILLS, {}},
    };
    for (const text_case &c : cases) {
        fresh();
        EXPECT_EQ(is_death_message(c.text), c.recognised) << c.text;
        EXPECT_EQ(category(c.id), c.rows) << c.text;
    }
    // The last case of the table started from fresh() and named no killer, so the flag is still 0
    // here. A death text sets it, and that keeps the same death from being counted again when the
    // actor is seen to die.
    EXPECT_EQ(counters_state.killed_by_player, 0);
    is_death_message("You were killed by Big Troll");
    EXPECT_EQ(counters_state.killed_by_player, 1);
}

// A text with an amount feeds two entries, the sum and the number of times: 12 coins from a bag
// give "Total gold coin from bags" 12 and "Bag of gold" 1. Texts about a player count only when
// they start with our own name, in any case, so the bee that stings "Someone else" leaves no row.
TEST_F(Counters, TheServerTextsCountBreakagesGoldAndEvents)
{
    struct text_case {
        const char *text;
        int id;
        std::vector<row> rows;
    } cases[] = {
        {"Your sword has been destroyed", BREAKAGES, {{"sword", 1, 1, 0}}},
        {"Your pick axe broke, sorry!", BREAKAGES, {{"pick axe", 1, 1, 0}}},
        {"Your has been destroyed", BREAKAGES, {}},
        {"Your found a Rose", MISC_EVENTS, {}},   // "Your " ends the handling
        {"Tester found a bag of gold, getting 12 coins", MISC_EVENTS,
         {{"Total gold coin from bags", 12, 12, 0}, {"Bag of gold", 1, 1, 0}}},
        {"tester found an Ancient Coin", MISC_EVENTS, {{"Ancient Coin", 1, 1, 0}}},
        {"Tester found a Sapphire. What a pity you could not carry it", MISC_EVENTS, {{"Sapphire (lost)", 1, 1, 0}}},
        {"Tester found a rock, then dropped it", MISC_EVENTS, {}},
        {"You found 25 coins.", MISC_EVENTS, {{"Total loose gold coin", 25, 25, 0}, {"Loose gold coin", 1, 1, 0}}},
        {"You gained 40 extra harvesting exp.", MISC_EVENTS,
         {{"Total extra harvesting exp", 40, 40, 0}, {"Extra harvesting exp", 1, 1, 0}}},
        {"You hurt yourself, and lost 3 HPs.", MISC_EVENTS, {{"You hurt yourself", 1, 1, 0}}},
        {"Tester was blessed by the Queen of Nature with 500 exp", MISC_EVENTS,
         {{"Blessed by the Queen of Nature", 1, 1, 0}, {"Exp from Queen of Nature blessing", 500, 500, 0}}},
        {"Tester was stung by a bee, losing 5 HP", MISC_EVENTS, {{"Stung by a bee", 1, 1, 0}}},
        {"Tester found 1 Pear.", MISC_EVENTS, {{"Found a Pear", 1, 1, 0}}},
        {"You just got food poisoned!", MISC_EVENTS, {{"Food poisoned", 1, 1, 0}}},
        {"Someone else was stung by a bee, losing 5 HP", MISC_EVENTS, {}},
    };
    for (const text_case &c : cases) {
        fresh();
        catch_counters_text(c.text);
        EXPECT_EQ(category(c.id), c.rows) << c.text;
    }
}

TEST_F(Counters, TextsCountNothingBeforeTheCountersAreLoaded)
{
    // Undoes the load made in SetUp, leaving the store as it is before a login.
    cleanup_counters();
    catch_counters_text("Your sword has been destroyed");
    EXPECT_EQ(entries[BREAKAGES - 1], 0);
}

TEST_F(Counters, AProductIsCountedOnceInTheCategoryOfTheSkillThatGainedExperience)
{
    // The name and quantity of a product wait here until a skill's gain says which category they
    // belong to. Counting empties the name, so the second alchemy increment finds nothing to add
    // and the total stays 3 rather than 6.
    counters_set_product_info("Fire Essence", 3);
    increment_alchemy_counter();
    increment_alchemy_counter();   // the name was used up
    counters_set_product_info("Silver Ring", 1);
    increment_crafting_counter();
    EXPECT_EQ(category(ALCHEMY), (std::vector<row>{{"Fire Essence", 3, 3, 0}}));
    EXPECT_EQ(category(CRAFTING), (std::vector<row>{{"Silver Ring", 1, 1, 0}}));
    EXPECT_STREQ(counters_state.product_name, "");
}

// The name of a spell is learnt from the server. A cast whose name isn't known yet sends a request
// and is held back; the answer then counts it, with the spell's id as the extra.
TEST_F(Counters, ASpellCastBeforeItsNameIsKnownAsksOnceAndTheAnswerCountsIt)
{
    qd_test::RecordedClientMessages sent;
    increment_spell_counter(200);   // ids arrive as bytes: above 126 too
    ASSERT_EQ(sent.get().size(), 1u);
    // The message byte, its length in two bytes with the low one first, and the spell id as the
    // single byte of data.
    EXPECT_EQ(sent.get()[0], (std::vector<unsigned char>{client_msg::REQUEST_SPELL_TEXT, 2, 0, 200}));
    EXPECT_TRUE(category(SPELLS).empty());
    // The last argument is the length of the name, 9 for "Heal Self". This answer both fills the
    // cache and counts the cast that was waiting.
    counters_set_spell_name(200, "Heal Self", 9);
    EXPECT_EQ(category(SPELLS), (std::vector<row>{{"Heal Self", 1, 1, 200}}));
    EXPECT_STREQ(last_spell_name, "Heal Self");
    increment_spell_counter(200);   // known now: no second request
    EXPECT_EQ(sent.get().size(), 1u);
    EXPECT_EQ(category(SPELLS)[0].session, 2u);
    counters_set_spell_name(200, "Other", 5);   // the cached name stays
    EXPECT_EQ(category(SPELLS)[0].name, "Heal Self");
}

TEST_F(Counters, AnUnaskedSpellNameCountsNothing)
{
    // No cast waits for this name, so it neither makes an entry nor becomes the last spell's name.
    counters_set_spell_name(7, "Shield", 6);
    EXPECT_TRUE(category(SPELLS).empty());
    EXPECT_STREQ(last_spell_name, "");
}

TEST_F(Counters, HarvestsCountUnderTheHarvestedName)
{
    // The name has to be set first, because the increments that follow carry only a quantity: 5 -
    // 2 = 3 under "Red Rose".
    set_harvest_name("Red Rose");
    increment_harvest_counter(5);
    decrement_harvest_counter(2);
    EXPECT_EQ(category(HARVESTS), (std::vector<row>{{"Red Rose", 3, 3, 0}}));
}

TEST_F(Counters, TheSortOrderFollowsTheHeaderClicked)
{
    increment_counter(KILLS, "b", 5, 0);
    increment_counter(KILLS, "A", 5, 0);
    increment_counter(KILLS, "c", 1, 0);
    // Entry 0 is "b", as an unsorted category keeps the order of insertion. Its total of 9 now
    // differs from its session count of 5, so sorting by totals orders 1, 5, 9, while sorting by
    // the session leaves A and b tied at 5 and falls back to the name.
    counters[KILLS - 1][0].n_total = 9;
    struct order {
        int sort;
        std::vector<std::string> names;
    } orders[] = {
        {1, {"A", "b", "c"}}, {-1, {"c", "b", "A"}}, {2, {"c", "A", "b"}}, {-2, {"b", "A", "c"}},
        {3, {"c", "A", "b"}}, {-3, {"b", "A", "c"}},
    };
    // 1 sorts by name without case, 2 by the session count and 3 by the total. A negative value
    // gives the exact reverse, ties included: 2 yields c, A, b and -2 yields b, A, c.
    for (const order &o : orders) {
        sort_by[KILLS - 1] = o.sort;
        sort_category(KILLS);
        std::vector<std::string> names;
        for (const row &r : category(KILLS))
            names.push_back(r.name);
        EXPECT_EQ(names, o.names) << o.sort;
    }
    sort_by[KILLS - 1] = 1;
    increment_counter(KILLS, "B0", 1, 0);   // a sorted category stays sorted
    std::vector<std::string> names;
    for (const row &r : category(KILLS))
        names.push_back(r.name);
    // Without case "b" is the beginning of "B0" and goes first; a comparison of bytes would put
    // the capital B ahead of it.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "B0", "c"}));
}

TEST_F(Counters, PrintingListsTotalsOrTheSessionsCounts)
{
    increment_counter(KILLS, "Rat", 2, 0);
    increment_counter(KILLS, "Bat", 1, 0);
    // Entry 1 is "Bat". With no count this session it is missing from the session listing, though
    // the totals still show it.
    counters[KILLS - 1][1].n_session = 0;
    qd_test::PrintedLines printed;
    print_category(KILLS, 0);
    // A part of the name in any case is enough to pick the category. The session listing has two
    // columns of counts, both 2 here for the rat.
    print_session_counters("ki");
    print_session_counters("Deaths");   // nothing this session: not printed
    std::vector<std::string> lines;
    for (const auto &l : printed.lines())
        lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Kills:", "          2  Rat", "          1  Bat", "Kills:",
                                               "          2           2  Rat"}));
}

TEST_F(Counters, TheBinaryFileKeepsTotalsAndExtrasButNotTheSession)
{
    qd_test::ConfigFiles files;
    files.write("counters_tester.dat", "");
    // Selects the binary file, and has to be set before both the flush and the load inside fresh()
    // so that the two use the same format.
    use_json_user_files = 0;
    increment_counter(KILLS, "Rat", 4, 1);
    increment_counter(USED_ITEMS, "Potion of Feasting", 2, 0);
    flush_counters();
    fresh();
    EXPECT_EQ(category(KILLS), (std::vector<row>{{"Rat", 0, 4, 1}}));
    EXPECT_EQ(category(USED_ITEMS), (std::vector<row>{{"Potion of Feasting", 0, 2, 0}}));
}

TEST_F(Counters, ABinaryFileRecordOutOfBoundsOrCutShortEndsTheReading)
{
    use_json_user_files = 0;
    // One good record: category 1, a name of 3 bytes without a terminator, extra 0 and total 7.
    // The lengths are passed by hand because the bytes contain zeros, and the literals are split
    // because a \x escape takes in every hex digit after it, so "\x05Ab" would be read as one
    // escape.
    const std::string rat = std::string("\x01\x03" "Rat", 5) + std::string("\0\0\0\0\x07\0\0\0", 8);
    // A file that could not be read to its end is not saved over: the player's counters past the fault
    // would be lost. A skipped nameless record is no fault.
    struct file_case {
        std::string bytes, logged;
        std::vector<row> kills;
        bool kept;
    } cases[] = {
        {rat + std::string("\x10\x01" "X", 3) + std::string(8, '\0') + rat, "Counter ID 16 out of bounds", {{"Rat", 0, 7, 0}}, true},
        {rat + std::string("\x01\x05" "Ab", 4), "load_counters error reading counters", {{"Rat", 0, 7, 0}}, true},
        {rat + std::string("\x01\x00", 2), "load_counters error reading counters", {{"Rat", 0, 7, 0}}, true},
        {std::string("\x01\x01\0", 3) + std::string(8, '\0') + rat, "", {{"Rat", 0, 7, 0}}, false},
    };
    // Where a record with id 16 stands between two good ones, the rat stays at 7 instead of 14, as
    // reading stops at the fault. A name cut short and a name length of 0 stop it too. A name
    // holding only a zero byte is skipped, and the record after it still loads.
    for (const file_case &c : cases) {
        qd_test::ConfigFiles files;
        files.write("counters_tester.dat", c.bytes);
        qd_test::LogCapture log;
        fresh();
        EXPECT_EQ(category(KILLS), c.kills) << c.logged;
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        }
        // Started after the load, so that it holds what the saving itself logs.
        qd_test::LogCapture saving;
        flush_counters();
        // After a fault the bytes must be untouched and the refusal logged. In the last case the
        // file is written again without the nameless record, so its bytes differ.
        EXPECT_EQ(qd_test::read_file(std::string(get_path_config()) + "counters_tester.dat") == c.bytes, c.kept) << c.logged;
        EXPECT_EQ(saving.contains("Not saving the counters over"), c.kept) << c.logged;
    }
}

TEST_F(Counters, TheJsonFileKeepsTotalsAndExtras)
{
    qd_test::ConfigFiles files;
    files.write("counters_tester.json", "");
    // Selects the JSON file for the flush and for the load that follows; as with the binary one,
    // the session counts come back as 0.
    use_json_user_files = 1;
    increment_counter(DEATHS, "Harvesting event", 1, 0);
    increment_counter(DEATHS, "Troll", 3, 1);
    flush_counters();
    fresh();
    EXPECT_EQ(category(DEATHS), (std::vector<row>{{"Harvesting event", 0, 1, 0}, {"Troll", 0, 3, 1}}));
}

// Deaths in the world: the actors stand on a small grid, headings in degrees (0 north, +y).
class CountersDeaths : public Counters {
protected:
    // Puts an actor on the grid through its tile fields, which is why create_actor is given zeros
    // for the position. The attacker id of -1 equals no actor's id, so a death counts as shot by
    // us only where a test sets that field.
    static actor *place(int id, const char *name, int x, int y, float heading, int fighting, int kind = NPC)
    {
        actor *a = create_actor(id, "", 0, 0, 0, heading, 1);
        std::snprintf(a->actor_name, sizeof a->actor_name, "%s", name);
        a->x_tile_pos = x;
        a->y_tile_pos = y;
        a->fighting = static_cast<uint8_t>(fighting);
        a->kind = kind;
        a->last_range_attacker_id = -1;
        add_actor_to_list(a, nullptr);
        return a;
    }
    // increment_death_counter takes a locked actor and the list's token, so the lock is held
    // around the call and released whether or not the id was found.
    static void dies(int id)
    {
        actor *a = nullptr;
        locked_list_token *token = lock_and_get_actor_from_id(id, &a);
        if (a != nullptr)
            increment_death_counter(a, token);
        release_locked_actors_list(token);
    }
};

TEST_F(CountersDeaths, OurDeathIsCountedForTheFighterFacingUs)
{
    yourself = 1;
    place(1, "Tester", 10, 10, 0, 1);
    place(2, "\x80Orc  ", 10, 12, 180, 1);   // two tiles north, facing south
    place(3, "Rat", 11, 10, 90, 1);          // beside us, facing away
    place(4, "Goblin", 10, 9, 0, 0);         // facing us, not fighting
    dies(1);
    // The name is stored without its leading 0x80 byte and its trailing spaces. The extra is 0
    // because this killer was seen, not named by a server text.
    EXPECT_EQ(category(DEATHS), (std::vector<row>{{"Orc", 1, 1, 0}}));
}

TEST_F(CountersDeaths, OurDeathWithoutAKillerNamesTheCause)
{
    yourself = 1;
    place(1, "Tester", 10, 10, 0, 1);
    dies(1);
    // Empties the list so that id 1 can be placed again, this time not fighting; that difference
    // alone turns "While fighting unknown opponent" into "Unknown cause".
    destroy_all_actors();
    place(1, "Tester", 10, 10, 0, 0);
    dies(1);
    EXPECT_EQ(category(DEATHS), (std::vector<row>{{"While fighting unknown opponent", 1, 1, 0}, {"Unknown cause", 1, 1, 0}}));
}

TEST_F(CountersDeaths, ADeathTheServerNamedOrAHarvestingEventIsCountedOnce)
{
    yourself = 1;
    place(1, "Tester", 10, 10, 0, 0);
    // The text counts the troll at once with extra 1, and the death seen next adds nothing, not
    // even "Unknown cause".
    is_death_message("You were killed by Troll");
    dies(1);
    // A death while this is set goes down as a harvesting event, and counting it clears the flag
    // again.
    set_now_harvesting();
    dies(1);
    EXPECT_EQ(category(DEATHS), (std::vector<row>{{"Troll", 1, 1, 1}, {"Harvesting event", 1, 1, 0}}));
    EXPECT_EQ(now_harvesting(), 0);
}

// The deer dies two tiles ahead in the direction we face, and the bear far away at (30, 30) counts
// because its last attacker is our id. The fox stands right in front but was shot by actor 9, and
// Bob is a player, so neither is counted; a player's death is left to the kill text.
TEST_F(CountersDeaths, AKillIsCountedInFrontOfUsOrForOurArrow)
{
    yourself = 1;
    place(1, "Tester", 10, 10, 90, 1);   // facing east
    place(2, "Deer", 12, 10, 0, 1);
    place(3, "Wolf", 10, 12, 0, 1);      // north of us: not in front
    actor *shot = place(4, "Bear", 30, 30, 0, 0);
    shot->last_range_attacker_id = 1;
    actor *other = place(5, "Fox", 11, 10, 0, 1);
    other->last_range_attacker_id = 9;   // someone else's arrow
    actor *player = place(6, "Bob", 11, 10, 0, 1, HUMAN);
    player->is_enhanced_model = 1;
    for (int id : {2, 3, 4, 5, 6})
        dies(id);
    EXPECT_EQ(category(KILLS), (std::vector<row>{{"Deer", 1, 1, 0}, {"Bear", 1, 1, 0}}));
    is_death_message("You killed Deer");
    // The text opens a second "Deer" with extra 1 beside the one with extra 0, and the newest
    // entry is the last while the category is unsorted.
    EXPECT_EQ(category(KILLS).back(), (row{"Deer", 1, 1, 1}));
}

// The client binds the counters' server texts into the chat's list: what the server says reaches them
// as the chat hands its lines on.
TEST_F(CountersDeaths, TheServersKillAndHarvestTextsReachTheCountersThroughTheChat)
{
    // Hands a line over as the server's channel would: one byte of 0x82 before the text, hence the
    // length of size + 1. The buffer is widened to 256 to match the capacity passed along with it.
    auto server_says = [](const std::string &text) {
        std::string line = "\x82" + text;
        line.resize(256);
        return filter_or_ignore_text(line.data(), static_cast<int>(text.size() + 1), 256, CHAT_SERVER);
    };
    EXPECT_GT(server_says("You killed Wolf"), 0);
    EXPECT_EQ(category(KILLS), (std::vector<row>{{"Wolf", 1, 1, 1}}));

    yourself = 1;
    place(1, "Tester", 10, 10, 0, 0);
    // This one text sets the harvesting flag and the harvested name, taken without its full stop,
    // which the increment below then counts under.
    server_says("You started to harvest Red Rose.");
    EXPECT_EQ(now_harvesting(), 1);
    increment_harvest_counter(2);
    EXPECT_EQ(category(HARVESTS), (std::vector<row>{{"Red Rose", 2, 2, 0}}));
    dies(1);   // at once: the harvest start was the accident
    EXPECT_EQ(category(DEATHS), (std::vector<row>{{"Harvesting event", 1, 1, 0}}));
    EXPECT_EQ(now_harvesting(), 0);
}

} // namespace
