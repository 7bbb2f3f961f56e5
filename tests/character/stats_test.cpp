// The player's record from the stats messages: HERE_YOUR_STATS bodies of 225, 226 and 230 bytes written by
// hand from the message's layout, the cross attributes, SEND_PARTIAL_STAT records with their floating
// texts, the refused stat numbers, and the floating texts' scheduling, fade and movement.
#include "character/stats.h"

#include "character/spells.h"

#include "actors/actors_list.h"
#include "chat/calc.h"
#include "core/loop_state.h"
#include "options/translate.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// The low byte goes first, and the masks make negative values work: -5 becomes FB FF. Unlike put32
// there is no bounds check, so the caller must keep at + 1 inside the body. The last unconditional
// use in full_stats ends at byte 217, which fits even the 225-byte body.
void put16(bytes &b, size_t at, int v)
{
    b[at] = static_cast<unsigned char>(v & 0xFF);
    b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
// A field that runs past a cut-short body keeps only the bytes inside it.
void put32(bytes &b, size_t at, uint32_t v)
{
    // In a 225-byte body the field at 222 gets bytes 222 to 224 and the loop stops before 225, so
    // the short body can be built without writing past its end.
    for (size_t i = 0; i < 4 && at + i < b.size(); ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A HERE_YOUR_STATS body of `size` bytes, every field its own value, from the message's table.
bytes full_stats(size_t size)
{
    // Bytes that no line below writes stay 0, so the skills left out of the table read as 0.
    bytes b(size, 0);
    put16(b, 0, 12), put16(b, 2, 10);         // phy cur, base
    put16(b, 4, 21), put16(b, 6, 20);         // coo
    put16(b, 8, 31), put16(b, 10, 30);        // rea
    put16(b, 12, 41), put16(b, 14, 40);       // wil
    put16(b, 16, 51), put16(b, 18, 50);       // ins
    put16(b, 20, 61), put16(b, 22, 60);       // vit
    put16(b, 24, 3), put16(b, 26, 4);         // human nexus cur, base
    put16(b, 44, 5), put16(b, 46, 6);         // magic nexus
    put16(b, 48, 7), put16(b, 50, 8);         // manufacturing skill
    put16(b, 60, 37), put16(b, 62, 40);       // overall skill
    put16(b, 64, 9), put16(b, 66, 11);        // attack skill
    put16(b, 76, 13), put16(b, 78, 14);       // potion skill
    put16(b, 80, 150), put16(b, 82, 300);     // carry capacity
    put16(b, 84, 55), put16(b, 86, 70);       // material points
    // A negative value in a cur field: a reader that took the word as unsigned would give 65531
    // instead of -5.
    put16(b, 88, -5), put16(b, 90, 45);       // ethereal points
    // The two bytes are FF 01. Reading the low byte as signed gives -1, while reading the whole
    // word would give 511.
    put16(b, 92, 0x01FF);                     // food: the low byte, signed
    put16(b, 94, -2);                         // research completed
    put32(b, 98, 1000), put32(b, 102, 2000);  // manufacturing exp, next
    // All bits set shows that experience is kept as an unsigned 32-bit number and is neither
    // clipped nor turned negative.
    put32(b, 154, 0xFFFFFFFFu);               // potion exp
    put32(b, 158, 7);                         // potion next
    // This word has to come out as 65535, not -1, although the research completed word above is
    // read with its sign.
    put16(b, 162, 65535);                     // researching: none
    put16(b, 164, 500);                       // research total
    put16(b, 166, 15), put16(b, 168, 16);     // summoning skill
    put32(b, 170, 1700), put32(b, 174, 1800); // summoning exp
    put16(b, 178, 17), put16(b, 180, 18);     // crafting skill
    put16(b, 190, 19), put16(b, 192, 20);     // engineering skill
    put16(b, 202, 21), put16(b, 204, 22);     // tailoring skill
    put16(b, 214, 23), put16(b, 216, 24);     // ranging skill
    put32(b, 218, 2300), put32(b, 222, 2400); // ranging exp, next
    // put16 does not check bounds, so bytes 226 to 229 may be written only when the body has room
    // for them.
    if (size >= 230)
        put16(b, 226, 33), put16(b, 228, 34); // action points cur, base
    return b;
}

// These tests work on process-wide globals: your_info, floating, calc_xp, cur_time and yourself.
// SetUp gives them known values and TearDown clears the record, the texts and the calculator's
// copy, so that one test's levels or texts do not leak into the next one's expectations.
class Stats : public testing::Test {
protected:
    void SetUp() override
    {
        // The comma expression runs init_translatables() once for the whole process, when the
        // first test of this fixture starts; later tests reuse the result.
        static const bool texts = (init_translatables(), true);
        (void)texts;
        init_attribf();
        // The entries point into your_info rather than holding copies, so one call before the data
        // arrives is enough: a later *statsinfo[...].next_exp reads the current value.
        init_statsinfo_array();
        init_floating_messages();
        // A fixed clock lets the tests state start times exactly, as offsets from cur_time.
        cur_time = 100000;
        saved_self_ = yourself;
        // The texts of a stat change are attached to our own actor, so this id is what the tests
        // look for in actor_id.
        yourself = 7;
    }
    void TearDown() override
    {
        // Assigning {} also wipes the getter pointers kept in the record, such as might.cur, which
        // is why init_attribf() has to follow it.
        your_info = {};
        init_attribf();
        init_floating_messages();
        calc_xp = {};
        yourself = saved_self_;
    }
    // Collects the active texts in slot order. After init_floating_messages() the slots fill from
    // the front, so this is also the order in which the texts were added, and the tests compare it
    // as such.
    static std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const floating_message &m : floating.floating_messages)
            if (m.active)
                out.push_back(m.message);
        return out;
    }
    int saved_self_ = -1;
};

// Cur and base differ in each pair of full_stats, so a reader that swapped the two, or was off by
// one field, would fail here.
TEST_F(Stats, FullStatsOf226BytesFillEveryFieldCurrentBeforeBase)
{
    const bytes body = full_stats(226);
    get_the_stats(body.data(), int(body.size()));
    const player_attribs &y = your_info;
    // The flag tells the rest of the client that a stats message has arrived; the test of the
    // 225-byte body shows that even a refused one sets it.
    EXPECT_EQ(have_stats, 1);
    EXPECT_EQ(y.phy.cur, 12);
    EXPECT_EQ(y.phy.base, 10);
    EXPECT_EQ(y.vit.cur, 61);
    EXPECT_EQ(y.vit.base, 60);
    EXPECT_EQ(y.human_nex.cur, 3);
    EXPECT_EQ(y.magic_nex.base, 6);
    EXPECT_EQ(y.manufacturing_skill.base, 8);
    EXPECT_EQ(y.attack_skill.cur, 9);
    EXPECT_EQ(y.potion_skill.base, 14);
    EXPECT_EQ(y.carry_capacity.base, 300);
    EXPECT_EQ(y.material_points.cur, 55);
    EXPECT_EQ(y.ethereal_points.cur, -5);
    EXPECT_EQ(y.food_level, -1) << "word 0x01FF: its low byte as a signed byte";
    EXPECT_EQ(y.research_completed, -2) << "sign-extended";
    EXPECT_EQ(y.manufacturing_exp.exp, 1000u);
    EXPECT_EQ(y.manufacturing_exp.next_exp, 2000u);
    EXPECT_EQ(y.potion_exp.exp, 0xFFFFFFFFu);
    EXPECT_EQ(y.potion_exp.next_exp, 7u);
    // Kept as the unsigned 65535, in contrast to research_completed, where the same kind of word
    // is sign-extended.
    EXPECT_EQ(y.researching, 65535);
    EXPECT_EQ(y.research_total, 500);
    EXPECT_EQ(y.summoning_skill.cur, 15);
    EXPECT_EQ(y.summoning_exp.next_exp, 1800u);
    EXPECT_EQ(y.crafting_skill.base, 18);
    EXPECT_EQ(y.engineering_skill.cur, 19);
    EXPECT_EQ(y.tailoring_skill.base, 22);
    EXPECT_EQ(y.ranging_skill.cur, 23);
    EXPECT_EQ(y.ranging_exp.exp, 2300u);
    EXPECT_EQ(y.ranging_exp.next_exp, 2400u);
    EXPECT_EQ(y.action_points.cur, 0) << "only a 230-byte body carries action points";
    EXPECT_EQ(y.action_points.base, 0);
    // Physique 12 and coordination 21 add up to 33, and the integer division gives 16.
    EXPECT_EQ(get_cur_might(), (12 + 21) / 2);
    // The calculator reads the same experience, in statsinfo order.
    EXPECT_EQ(calc_xp.skill_exp[SI_MANUFACTURING], 1000u);
    // Nobody fills calc_xp in this test, so the value shows that get_the_stats() copies the
    // experience there itself.
    EXPECT_EQ(calc_xp.skill_next_exp[SI_RANGING], 2400u);
    // Read through the pointers set in SetUp, before the message came, so it proves that they lead
    // to the live record.
    EXPECT_EQ(*statsinfo[SI_SUMMONING].next_exp, 1800u);
    EXPECT_EQ(statsinfo[SI_OVERALL].skillattr->base, 40);
}

TEST_F(Stats, FullStatsOf230BytesCarryActionPoints)
{
    const bytes body = full_stats(230);
    get_the_stats(body.data(), int(body.size()));
    EXPECT_EQ(your_info.action_points.cur, 33);
    EXPECT_EQ(your_info.action_points.base, 34);
    EXPECT_EQ(your_info.ranging_exp.next_exp, 2400u);
}

// 225 is one byte less than the shortest body the reader accepts.
TEST_F(Stats, FullStatsOf225BytesAreLoggedAndLeaveTheRecordCleared)
{
    // A non-zero start value tells a cleared record from one that was merely left alone: without
    // it the 0 expected below would prove nothing.
    your_info.phy.cur = 99;
    const bytes body = full_stats(225);
    qd_test::LogCapture log;
    get_the_stats(body.data(), int(body.size()));
    EXPECT_TRUE(log.contains("Got incomplete stats data from the server"));
    EXPECT_EQ(have_stats, 1);
    EXPECT_EQ(your_info.phy.cur, 0);
    EXPECT_EQ(your_info.phy.base, 0);
    // This has to be an ASSERT, since the next check calls through the pointer. It also shows that
    // clearing the record on a short body is followed by setting the getters again.
    ASSERT_NE(your_info.might.cur, nullptr) << "the getters are there again";
    EXPECT_EQ(your_info.might.cur(), 0);
}

// Seven of the nine sums are odd, so the rounding is really exercised: phy 11 and coo 12 give 23 /
// 2 = 11, and ins 5 and vit 2 give 7 / 2 = 3.
TEST_F(Stats, CrossAttributesAreHalfSumsTruncated)
{
    // The struct lists base first, the opposite of the message's order. With each cur at 0, a base
    // getter that read the current levels would return 0 and fail.
    your_info.phy = {11, 0};   // base, cur
    your_info.coo = {12, 0};
    your_info.rea = {7, 0};
    your_info.wil = {8, 0};
    your_info.ins = {5, 0};
    your_info.vit = {2, 0};
    struct row {
        const char *name;
        int (*getter)();
        int expected;
    };
    const row rows[] = {
        {"might: phy and coo", get_base_might, 11},  {"matter: phy and wil", get_base_matter, 9},
        {"tough: phy and vit", get_base_tough, 6},   {"charm: ins and vit", get_base_charm, 3},
        {"react: coo and ins", get_base_react, 8},   {"perc: rea and ins", get_base_perc, 6},
        {"rat: rea and wil", get_base_rat, 7},       {"dext: coo and rea", get_base_dext, 9},
        {"eth: wil and vit", get_base_eth, 5},
    };
    for (const row &r : rows)
        EXPECT_EQ(r.getter(), r.expected) << r.name;
    // The sum is -3 and integer division gives -1. A right shift, or rounding down, would give -2.
    your_info.phy.cur = -3;
    your_info.coo.cur = 0;
    EXPECT_EQ(your_info.might.cur(), -1) << "truncated toward zero";
}

// Each row sends one record and reads back the one field it should land in. The expected values
// are all non-zero, so a record that was dropped or stored elsewhere shows up against the cleared
// record.
TEST_F(Stats, PartialStatsStoreEachKindOfField)
{
    struct row {
        int stat, value;
        // A lambda without captures converts to this plain function pointer, which lets each row
        // carry its own reader; int() levels out the fields' different widths.
        int (*read)();
    };
    // Two rows check narrowing. Food 0x1FF keeps only its low byte, read as signed, which is -1;
    // researching 0x10005 keeps only its low 16 bits, which is 5.
    const row rows[] = {
        {0, 14, [] { return int(your_info.phy.cur); }},
        {11, 9, [] { return int(your_info.vit.base); }},
        {23, 4, [] { return int(your_info.magic_nex.base); }},
        {32, 6, [] { return int(your_info.defense_skill.cur); }},
        {34, 5, [] { return int(your_info.attack_skill.cur); }},
        {41, 400, [] { return int(your_info.carry_capacity.base); }},
        {46, 0x1FF, [] { return int(your_info.food_level); }},
        {47, 0x10005, [] { return int(your_info.researching); }},
        {58, 3000, [] { return int(your_info.defense_exp.next_exp); }},
        {60, 3100, [] { return int(your_info.attack_exp.next_exp); }},
        {66, 77, [] { return int(your_info.research_total); }},
        {69, 12, [] { return int(your_info.summoning_skill.cur); }},
        {76, 900, [] { return int(your_info.engineering_exp.next_exp); }},
        {80, 901, [] { return int(your_info.ranging_exp.next_exp); }},
        {84, 902, [] { return int(your_info.tailoring_exp.next_exp); }},
        {85, 13, [] { return int(your_info.tailoring_skill.cur); }},
        {88, 20, [] { return int(your_info.action_points.base); }},
    };
    // Matched to rows by index, so a row added above needs its value at the same place here.
    const int expected[] = {14, 9, 4, 6, 5, 400, -1, 5, 3000, 3100, 77, 12, 900, 901, 902, 13, 20};
    for (size_t i = 0; i < std::size(rows); ++i) {
        get_partial_stat(static_cast<unsigned char>(rows[i].stat), rows[i].value);
        EXPECT_EQ(rows[i].read(), expected[i]) << "stat " << rows[i].stat;
    }
}

// The result is base minus cur and is not clamped: 12 of 10 gives -2, a negative number that
// callers have to expect.
TEST_F(Stats, PickpointsAreTheOverallBaseLessItsCurrentLevel)
{
    struct row { int16_t cur, base; int points; } rows[] = {{3, 10, 7}, {10, 10, 0}, {12, 10, -2}};
    for (const row &r : rows) {
        player_attribs y{};
        // Base comes first in the braces, although the row lists cur first.
        y.overall_skill = {r.base, r.cur};
        y.attack_skill = {50, 40};   // another skill's levels count for nothing
        EXPECT_EQ(stats_pickpoints(y), r.points) << r.cur << " of " << r.base;
    }
}

TEST_F(Stats, AnExpThenLevelSequenceShowsItsTextsInOrder)
{
    // Exp and next_exp, in that order. The gain shown below is the new value less this stored
    // 1000, so 1250 gives +250.
    your_info.manufacturing_exp = {1000, 2000};
    // The records 49, 50, 25 of one message: the gain, the next level's exp, the new level.
    get_partial_stat(49, 1250);
    // The next level's experience is stored without a text, which is why only two texts are
    // expected from three records.
    get_partial_stat(50, 2800);
    get_partial_stat(25, 9);
    EXPECT_EQ(texts(), (std::vector<std::string>{"man: +250", "9 Manufacturing"}));
    // The slots were empty at the start of the test, so slot 0 holds the first text, the gain, and
    // slot 1 the level.
    const floating_message &gain = floating.floating_messages[0];
    EXPECT_EQ(gain.actor_id, 7);
    EXPECT_EQ(gain.direction, 1);
    EXPECT_EQ(gain.time_duration, 1500u);
    EXPECT_FLOAT_EQ(gain.color[1], 1.0f) << "green";
    const floating_message &level = floating.floating_messages[1];
    EXPECT_EQ(level.direction, 1);
    EXPECT_EQ(level.time_duration, 2000u);
    EXPECT_FLOAT_EQ(level.color[2], 1.0f) << "blue";
    // Both texts belong to actor 7 and direction 1, so the second is queued behind the first
    // instead of being drawn over it, although cur_time did not move between them.
    EXPECT_EQ(level.time_start, gain.time_start + 550) << "one actor, one direction: 550 ms apart";
    EXPECT_EQ(your_info.manufacturing_exp.exp, 1250u);
    EXPECT_EQ(your_info.manufacturing_exp.next_exp, 2800u);
    EXPECT_EQ(your_info.manufacturing_skill.base, 9);
    // A single record updates the calculator's copy too, not just the full message.
    EXPECT_EQ(calc_xp.skill_exp[SI_MANUFACTURING], 1250u);
}

// Every level stat of the server's numbering raises its own skill and names it over our actor.
TEST_F(Stats, EachLevelStatRaisesAndNamesItsOwnSkill)
{
    struct row {
        int stat;
        const char *text;
        // Points into your_info. The pointer survives the reset in the loop, since assigning {}
        // overwrites the record in place.
        const attrib_pair *skill;
    };
    const player_attribs &y = your_info;
    // Crafting, stat 74, is missing on purpose: a new crafting level shows no text and is checked
    // in PointsAndLevelTexts.
    const row rows[] = {
        {25, "13 Manufacturing", &y.manufacturing_skill}, {27, "13 Harvest", &y.harvesting_skill},
        {29, "13 Alchemy", &y.alchemy_skill},             {31, "13 Overall", &y.overall_skill},
        {33, "13 Defense", &y.defense_skill},             {35, "13 Attack", &y.attack_skill},
        {37, "13 Magic", &y.magic_skill},                 {39, "13 Potion", &y.potion_skill},
        {70, "13 Summoning", &y.summoning_skill},         {78, "13 Engineering", &y.engineering_skill},
        {82, "13 Ranging", &y.ranging_skill},             {86, "13 Tailoring", &y.tailoring_skill},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.stat);
        // Without this the texts of earlier rows would still be active, and the comparison with
        // exactly one text would fail from the second row on.
        init_floating_messages();
        your_info = {};
        init_attribf();
        get_partial_stat(static_cast<unsigned char>(r.stat), 13);
        EXPECT_EQ(texts(), std::vector<std::string>{r.text});
        EXPECT_EQ(r.skill->base, 13);
        // A base level record leaves the current level alone; that one has a stat number of its
        // own.
        EXPECT_EQ(r.skill->cur, 0);
    }
}

// The order inside get_partial_stat() matters: the value must be in the record before castability
// is worked out, otherwise each step would show the flags of the step before.
TEST_F(Stats, CastabilityIsCheckedAfterEachRecordIsStored)
{
    const bytes body = full_stats(226);
    get_the_stats(body.data(), int(body.size()));
    // Mana 5 is below the spell's 10 and magic level 0 is below its 4, so the spell starts with
    // both obstacles.
    your_info.ethereal_points.cur = 5;
    your_info.magic_skill = {0, 0};
    // The whole table is copied because the test overwrites entry 0 and the count; the copy is put
    // back at the end.
    const spells_state saved = spells;
    spells.num_spells = 1;
    spell_info &heal = spells.spells_list[0];
    heal = {};
    heal.id = 3;
    // With -1 in each sigil and reagent slot the spell asks for neither, so only mana and level
    // can show up in the flags.
    std::fill(std::begin(heal.sigils), std::end(heal.sigils), -1);
    std::fill(std::begin(heal.reagents_id), std::end(heal.reagents_id), -1);
    heal.mana = 10;
    // The spell holds a pointer to the skill rather than its value, so a record stored in
    // your_info is what the next check reads.
    heal.lvls_attr[0] = &your_info.magic_skill;
    heal.lvls[0] = 4;
    check_castability();
    // The starting point has to hold before the steps mean anything, hence ASSERT: each step is
    // judged by which flag it takes away or brings back.
    ASSERT_EQ(heal.uncastable, SPELL_NO_MANA | SPELL_LEVEL_TOO_LOW);
    // One message's records: mana up (its text), the magic skill's current level, then its base level.
    struct step {
        int stat, value;
        std::vector<std::string> texts;
        int uncastable;
    };
    // Mana goes from 5 to 20, shown as 15, and clears its flag. Current level 4 clears the other
    // while the base is still 0, so the current level is the one that counts. Mana 9 is 11 less
    // than 20 and again below 10. The texts add up because nothing resets them between steps.
    const step steps[] = {
        {44, 20, {"15"}, SPELL_LEVEL_TOO_LOW},
        {36, 4, {"15"}, 0},
        {37, 4, {"15", "4 Magic"}, 0},
        {44, 9, {"15", "4 Magic", "-11"}, SPELL_NO_MANA},
    };
    for (const step &st : steps) {
        get_partial_stat(static_cast<unsigned char>(st.stat), st.value);
        EXPECT_EQ(texts(), st.texts) << "stat " << st.stat;
        EXPECT_EQ(heal.uncastable, st.uncastable) << "stat " << st.stat << ": from the value just stored";
    }
    spells = saved;
}

// The text shows new less old experience: 500 after 500 is +0, 400 after 500 is -100. The sign
// chooses the direction, 1 for a gain or no change and 3 for a loss.
TEST_F(Stats, ExperienceTextsBySignAndSkill)
{
    struct row {
        const char *name;
        int stat;
        uint32_t old_exp;
        int value;
        const char *text;   // nullptr: none
        int direction;
    };
    const row rows[] = {
        {"no change is a gain of 0", 49, 500, 500, "man: +0", 1},
        {"a loss sinks in red", 59, 500, 400, "att:  -100", 3},
        {"overall shows nothing", 55, 10, 90, nullptr, 0},
        {"ranging", 79, 0, 30, "ran: +30", 1},
    };
    for (const row &r : rows) {
        // Resetting before each row keeps slot 0 for this row's text, which the direction check at
        // the end relies on.
        init_floating_messages();
        your_info = {};
        init_attribf();
        // The last arm takes any stat number not named before it, so a row for a further skill
        // needs its own arm here, or its old experience would go to ranging.
        const skill_fields f = skill_in(your_info, r.stat == 49 ? SI_MANUFACTURING
                                                   : r.stat == 59 ? SI_ATTACK
                                                   : r.stat == 55 ? SI_OVERALL
                                                                  : SI_RANGING);
        // Writes through the pointer into your_info, so it has to come after the reset above,
        // which would wipe it.
        f.exp->exp = r.old_exp;
        get_partial_stat(static_cast<unsigned char>(r.stat), r.value);
        // Checked before the early continue, so the silent overall record is also proven to be
        // stored.
        EXPECT_EQ(f.exp->exp, static_cast<uint32_t>(r.value)) << r.name;
        if (r.text == nullptr) {
            EXPECT_TRUE(texts().empty()) << r.name;
            continue;
        }
        EXPECT_EQ(texts(), std::vector<std::string>{r.text}) << r.name;
        EXPECT_EQ(floating.floating_messages[0].direction, r.direction) << r.name;
    }
}

TEST_F(Stats, PointsAndLevelTexts)
{
    struct row {
        const char *name;
        int stat, value;
        const char *text;   // nullptr: none
        int direction;
        uint32_t duration;
    };
    // The start values for the differences: 25 - 30 gives -5 and 14 - 10 gives 4. Unlike
    // experience, a gain in points carries no plus sign.
    your_info.ethereal_points.cur = 30;
    your_info.action_points.cur = 10;
    const row rows[] = {
        {"ethereal points: the change", 44, 25, "-5", 5, 1500},
        {"action points", 87, 14, "4", 5, 2500},
        {"a new crafting level: its glow only", 74, 5, nullptr, 0, 0},
        {"a new overall level", 31, 12, "12 Overall", 1, 2000},
        {"ethereal maximum: nothing", 45, 50, nullptr, 0, 0},
    };
    for (const row &r : rows) {
        // Only the texts are reset between rows, not the record, so the values stored by the rows
        // can still be read after the loop.
        init_floating_messages();
        get_partial_stat(static_cast<unsigned char>(r.stat), r.value);
        if (r.text == nullptr) {
            EXPECT_TRUE(texts().empty()) << r.name;
            continue;
        }
        EXPECT_EQ(texts(), std::vector<std::string>{r.text}) << r.name;
        EXPECT_EQ(floating.floating_messages[0].direction, r.direction) << r.name;
        EXPECT_EQ(floating.floating_messages[0].time_duration, r.duration) << r.name;
    }
    // Showing no text does not mean being ignored: the crafting level was stored.
    EXPECT_EQ(your_info.crafting_skill.base, 5);
    EXPECT_EQ(your_info.ethereal_points.cur, 25);
}

// The server's value is any 32-bit number and the points kept are 16-bit: the change shown is their true
// difference at either end of the range, never an overflow.
TEST_F(Stats, PointChangesAtTheEndsOfTheRangeShowTheirTrueDifference)
{
    struct row {
        int stat;
        int16_t cur;
        int value;
        const char *text;
    };
    // Each difference lies outside the 32-bit int range, so the subtraction needs a wider type:
    // -2147483648 - 30 = -2147483678, and 2147483647 + 32768 = 2147516415.
    const row rows[] = {
        {44, 30, INT_MIN, "-2147483678"},
        {44, -32768, INT_MAX, "2147516415"},
        {87, 32767, INT_MIN, "-2147516415"},
        {87, -10, INT_MAX, "2147483657"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        init_floating_messages();
        // Set again for each row because the call stores the new value over it. Setting both
        // points lets a row use either stat number.
        your_info.ethereal_points.cur = your_info.action_points.cur = r.cur;
        get_partial_stat(static_cast<unsigned char>(r.stat), r.value);
        EXPECT_EQ(texts(), std::vector<std::string>{r.text});
    }
}

// 48 sits between the valid numbers 47 and 49, so a mere upper limit would not catch it; 89 is the
// first number after the action points' 88.
TEST_F(Stats, InvalidStatNumbersAreLoggedAndChangeNothing)
{
    // A filled record makes a stray write visible, even one that stores 0.
    const bytes body = full_stats(230);
    get_the_stats(body.data(), int(body.size()));
    for (int stat : {48, 89, 200, 255}) {
        player_attribs before = your_info;
        qd_test::LogCapture log;
        get_partial_stat(static_cast<unsigned char>(stat), 1234);
        EXPECT_TRUE(log.contains("Server sent invalid stat number")) << stat;
        // The comparison covers the whole struct, getter pointers included, so a change to a field
        // this test does not know of is caught as well.
        EXPECT_EQ(std::memcmp(&before, &your_info, sizeof before), 0) << stat;
    }
    EXPECT_TRUE(texts().empty());
}

// ---- Floating texts ----

TEST_F(Stats, ABurstOfOneActorAndDirectionIsSpaced550Apart)
{
    // The first three share actor and direction and are queued at t, t + 550 and t + 1100. The
    // next two differ in direction or actor, so each begins a queue of its own at t.
    add_floating_message(3, "a", 1, 1, 1, 1, 1000);
    add_floating_message(3, "b", 1, 1, 1, 1, 1000);
    add_floating_message(3, "c", 1, 1, 1, 1, 1000);
    add_floating_message(3, "down", 3, 1, 1, 1, 1000);
    add_floating_message(4, "other actor", 1, 1, 1, 1, 1000);
    const uint32_t t = cur_time;
    const uint32_t expected[] = {t, t + 550, t + 1100, t, t};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(floating.floating_messages[i].time_start, expected[i]) << floating.floating_messages[i].message;
    // 600 ms later the burst's last start is still ahead: the next one follows it.
    cur_time = t + 600;
    add_floating_message(3, "d", 1, 1, 1, 1, 1000);
    // The last start in this queue is t + 1100, still ahead of t + 600, so the new text goes to t
    // + 1100 + 550.
    EXPECT_EQ(floating.floating_messages[5].time_start, t + 1650);
    // Long after, a new text starts at once.
    cur_time = t + 5000;
    add_floating_message(3, "e", 1, 1, 1, 1, 1000);
    // Following the queue would give t + 2200, which has already passed, so the start is the
    // current time instead.
    EXPECT_EQ(floating.floating_messages[6].time_start, t + 5000);
}

// Each text has its own actor, so they all start at once and none is merely waiting. When all
// slots are taken the new text is lost and no older one is overwritten.
TEST_F(Stats, The26thSimultaneousTextIsDropped)
{
    for (int i = 0; i < MAX_FLOATING_MESSAGES; ++i)
        add_floating_message(i, std::to_string(i).c_str(), 1, 1, 1, 1, 1000);
    add_floating_message(99, "dropped", 1, 1, 1, 1, 1000);
    EXPECT_EQ(texts().size(), size_t(MAX_FLOATING_MESSAGES));
    for (const floating_message &m : floating.floating_messages)
        EXPECT_NE(m.message, "dropped");
}

TEST_F(Stats, FadeAndMovementFollowTheLifeLeft)
{
    // A 2000 ms text is whole for its first half and fades linearly over the second.
    EXPECT_FLOAT_EQ(floating_message_alpha(1.0f, 2000), 1.0f);
    EXPECT_FLOAT_EQ(floating_message_alpha(0.6f, 2000), 1.0f);
    // A quarter of 2000 ms is 500 ms left, half of the 1000 ms fade, so the alpha is 0.5.
    EXPECT_FLOAT_EQ(floating_message_alpha(0.25f, 2000), 0.5f);
    EXPECT_FLOAT_EQ(floating_message_alpha(0.0f, 2000), 0.0f);
    // 1500 ms: the last 37.5 %.
    EXPECT_FLOAT_EQ(floating_message_alpha(0.375f, 1500), 1.0f);
    // The fade of a 1500 ms text takes 562.5 ms, and 0.1875 of its life is 281.25 ms, half of
    // that.
    EXPECT_FLOAT_EQ(floating_message_alpha(0.1875f, 1500), 0.5f);

    struct row {
        int direction;
        float f, x, y;   // anchor (400, 300), text 40 wide, window 800 x 600
    };
    // Here f is the share of life left, so movement runs from 1 to 0. Direction 1 goes from y 300
    // to 360, while 3 starts at 360 and is at 330 halfway. The x of 380 is the anchor less half
    // the text's width, which centres it. An unknown direction such as 9 still gets a position.
    const row rows[] = {
        {1, 1.0f, 380, 300}, {1, 0.0f, 380, 360}, {2, 1.0f, 300, 360}, {3, 1.0f, 380, 360},
        {3, 0.5f, 380, 330}, {4, 0.5f, 420, 360}, {5, 1.0f, 380, 330}, {9, 0.5f, 380, 330},
    };
    for (const row &r : rows) {
        float x = 0, y = 0;
        // The last two arguments are references that receive the result.
        floating_message_position(r.direction, r.f, 400, 300, 40, 800, 600, x, y);
        EXPECT_FLOAT_EQ(x, r.x) << "direction " << r.direction << " f " << r.f;
        EXPECT_FLOAT_EQ(y, r.y) << "direction " << r.direction << " f " << r.f;
    }
}

} // namespace
