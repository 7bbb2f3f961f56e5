// The active-spell slots, the poison count and the buff-duration requests, one at a time.
#include <gtest/gtest.h>

#include <vector>

#include "character/active_spells.h"
#include "character/spells.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "session/game_clock.h"
#include "support/log_capture.h"
#include "support/recorded_messages.h"

namespace {

using bytes = std::vector<unsigned char>;

// The bit is sent low byte first: 64 gives 64, 0 and 256 would give 0, 1.
bytes duration_request(uint16_t bit) { return {71, 3, 0, static_cast<unsigned char>(bit & 0xFF), static_cast<unsigned char>(bit >> 8)}; }

// Fixture around the global active_spells and the game clock. Tests feed it server messages
// through the get_, remove_ and here_is_ functions, then read the slots and the recorded requests.
class ActiveSpells : public ::testing::Test {
protected:
    void SetUp() override
    {
        active_spells = {{}, 0, 0, 0, 0, -1};
        // An empty slot is -1, because 0 is a real spell, the shield.
        for (active_spell &s : active_spells.slots)
            s.spell = -1;
        // Requests are held back until the game second is valid, so without this most tests would
        // record no messages. 16 * 60 + 40 gives the 1000 expected as cast time.
        real_game_second_valid = 1;
        real_game_minute = 16;   // 1000 s into the day
        real_game_second = 40;
    }
    void TearDown() override
    {
        active_spells = {};
        real_game_second_valid = 0;
    }
    static void list(std::vector<int> ids)
    {
        unsigned char data[NUM_ACTIVE_SPELLS];
        // The server's list has one byte per slot, and 255 marks an empty one, which is read back
        // as -1.
        for (int i = 0; i < NUM_ACTIVE_SPELLS; ++i)
            data[i] = i < int(ids.size()) ? static_cast<unsigned char>(ids[size_t(i)]) : 255;
        get_active_spell_list(data);
    }
    qd_test::RecordedClientMessages sent;
};

TEST_F(ActiveSpells, TwoBuffsInOneListAreAskedForLowestBitFirstAndOneAtATime)
{
    list({0, 3});   // shield: bit 64; spell 3: bit 2
    EXPECT_EQ(active_spells.slots[0].spell, 0);
    EXPECT_EQ(active_spells.slots[1].spell, 3);
    EXPECT_EQ(active_spells.slots[2].spell, -1);
    // The wanted bits are 2 and 64. The shield sits in the earlier slot, yet bit 2 goes out first,
    // so the order follows the bits and not the slots.
    EXPECT_EQ(get_recorded_client_messages(), std::vector<bytes>{duration_request(2)});

    // An answer carries only a duration. It belongs to the bit last asked for, here spell 3 in
    // slot 1, and it releases the next request.
    here_is_a_buff_duration(45);
    EXPECT_EQ(active_spells.slots[1].duration, 45u);
    EXPECT_EQ(active_spells.slots[1].cast_time, 1000u);
    EXPECT_EQ(get_recorded_client_messages(), (std::vector<bytes>{duration_request(2), duration_request(64)}));

    here_is_a_buff_duration(20);
    EXPECT_EQ(active_spells.slots[0].duration, 20u);
    EXPECT_EQ(active_spells.requested_durations, 0);
    EXPECT_EQ(get_recorded_client_messages().size(), 2u);
}

TEST_F(ActiveSpells, NothingIsAskedBeforeTheGameSecondIsKnown)
{
    real_game_second_valid = 0;
    get_active_spell(4, 11);
    EXPECT_TRUE(get_recorded_client_messages().empty());
    real_game_second_valid = 1;
    // The bit wanted while the clock was unknown was kept, so it can be sent now without the spell
    // being announced again.
    check_then_do_buff_duration_request();
    EXPECT_EQ(get_recorded_client_messages(), std::vector<bytes>{duration_request(1)});
}

TEST_F(ActiveSpells, AnUnansweredRequestBlocksForTenSecondsThenAllAreDropped)
{
    // The bits are set by hand, with no spell in a slot, so only the waiting is tested.
    active_spells.requested_durations = 2 | 64;
    buff_duration_request_step(1000);
    EXPECT_EQ(active_spells.last_requested_duration, 2);
    buff_duration_request_step(11000);   // exactly 10 s: still waiting
    EXPECT_EQ(active_spells.last_requested_duration, 2);
    EXPECT_EQ(active_spells.requested_durations, 2 | 64);
    // 10.5 s after the request the wait is over. Bit 64 is dropped along with bit 2 although it
    // was never sent, so the count of messages stays at 1.
    buff_duration_request_step(11500);
    EXPECT_EQ(active_spells.last_requested_duration, 0);
    EXPECT_EQ(active_spells.requested_durations, 0);
    EXPECT_EQ(get_recorded_client_messages().size(), 1u);
}

TEST_F(ActiveSpells, AnAnswerNoLongerAwaitedOrForNoSlotIsDropped)
{
    here_is_a_buff_duration(30);   // nothing asked
    EXPECT_TRUE(get_recorded_client_messages().empty());
    // Asked for bit 4 (spell 1), but no slot holds spell 1 any more.
    get_active_spell(0, 1);
    // The removal empties the slot while the request is still out, so the answer finds nowhere to
    // go.
    remove_active_spell(0);
    here_is_a_buff_duration(30);
    for (const active_spell &s : active_spells.slots)
        EXPECT_EQ(s.duration, 0u);
    // The answer still ends the wait, or the next request would be held up by one already
    // answered.
    EXPECT_EQ(active_spells.last_requested_duration, 0);
}

TEST_F(ActiveSpells, SlotsOutsideTheTenAreIgnored)
{
    qd_test::LogCapture log;
    get_active_spell(10, 3);
    get_active_spell(255, 3);
    remove_active_spell(10);
    // Spell 3 in a valid slot would ask for bit 2, so silence shows that the bad slots were left
    // before that step.
    EXPECT_TRUE(get_recorded_client_messages().empty());
    EXPECT_TRUE(log.contains("Active spell slot 10 is not one of the 10 slots"));
    get_active_spell(9, 3);
    EXPECT_EQ(active_spells.slots[9].spell, 3);
}

TEST_F(ActiveSpells, ANewSpellOnABusySlotAndARemovalEmptyTheSlot)
{
    get_active_spell(2, 5);
    // Stands for a buff that is already running, so that what the new spell resets can be told
    // from what it keeps.
    active_spells.slots[2].duration = 30;
    active_spells.slots[2].cast_time = 900;
    get_active_spell(2, 7);   // the duration stays until the new one arrives, the cast time does not
    EXPECT_EQ(active_spells.slots[2].spell, 7);
    EXPECT_EQ(active_spells.slots[2].cast_time, 0u);
    EXPECT_EQ(active_spells.slots[2].duration, 30u);
    remove_active_spell(2);
    EXPECT_EQ(active_spells.slots[2].spell, -1);
    EXPECT_EQ(active_spells.slots[2].duration, 0u);
}

TEST_F(ActiveSpells, PoisonIsCountedAndReset)
{
    // Spell 2 is the poison, in slot 0, and its arrival alone counts as the first incidence.
    list({2, 9});
    EXPECT_EQ(we_are_poisoned(), 1);
    EXPECT_EQ(active_spells.poison_drop_counter, 1);
    increment_poison_incidence();
    EXPECT_EQ(active_spells.poison_drop_counter, 2);
    remove_active_spell(1);   // not the poison
    EXPECT_EQ(active_spells.poison_drop_counter, 2);
    // Removing the poison sets the count from 2 straight to 0; it does not step down by one.
    remove_active_spell(0);
    EXPECT_EQ(active_spells.poison_drop_counter, 0);
    EXPECT_EQ(we_are_poisoned(), 0);
}

TEST_F(ActiveSpells, AFoodPoisoningTextCountsOnceHoweverOftenTheCountIsStarted)
{
    init_poison_count();
    init_poison_count();
    list({2});
    food_poisoned.emit();
    // One from the poison in the list and one from the text. If the second start had added another
    // listener the count would be 3.
    EXPECT_EQ(active_spells.poison_drop_counter, 2);
}

TEST_F(ActiveSpells, TheDurationBarShrinksWithTheGameTime)
{
    // The second argument below is the seconds since the cast, not the clock: the result is 1 -
    // passed / duration, so 30 of 60 gives 0.5. Below zero means overdue, and a duration of 0 must
    // also give a negative number instead of a division by zero.
    active_spell s = {0, 1000, 60, 0};
    EXPECT_FLOAT_EQ(active_spell_left(s, 0), 1.0f);
    EXPECT_FLOAT_EQ(active_spell_left(s, 30), 0.5f);
    EXPECT_FLOAT_EQ(active_spell_left(s, 60), 0.0f);
    EXPECT_LT(active_spell_left(s, 61), 0.0f);
    s.duration = 0;
    EXPECT_LT(active_spell_left(s, 0), 0.0f);
}

TEST_F(ActiveSpells, ASuccessfulCastOfAnActiveBuffAsksForItsDurationAgain)
{
    spells = {};
    spells.num_spells = 2;
    spells.spells_list[0].id = 20;   // a shield spell: its buff is spell 0
    spells.spells_list[0].buff = 0;
    spells.spells_list[1].id = 21;
    spells.spells_list[1].buff = 3;
    // Unused entries get -1 so that none of them matches a spell id.
    for (int i = 2; i < SPELLS_NO; ++i)
        spells.spells_list[i].id = -1;
    get_active_spell(0, 0);
    // Answers the request made by the line above, so that no wait is pending when the cast
    // arrives.
    here_is_a_buff_duration(10);
    clear_recorded_client_messages();
    for (int slot = 1; slot < NUM_ACTIVE_SPELLS; ++slot)
        get_active_spell(slot, 40 + slot);   // no empty slot: a spell without a buff asks nothing

    const unsigned char cast[3] = {1, 20, 32};
    // The second byte, 20, is found in the table and leads to buff 0, which is active in slot 0,
    // so bit 64 is asked for.
    process_network_spell(cast, 3);
    ASSERT_FALSE(get_recorded_client_messages().empty());
    EXPECT_EQ(get_recorded_client_messages()[0], duration_request(64));
    // Ends the wait again; otherwise the silence checked next could come from a blocked request
    // and not from the inactive buff.
    here_is_a_buff_duration(10);
    clear_recorded_client_messages();

    const unsigned char other[3] = {1, 21, 35};   // buff 3 is not active
    process_network_spell(other, 3);
    // Other messages are allowed here; just those starting with 71, the duration requests, are
    // not.
    for (const bytes &m : get_recorded_client_messages())
        EXPECT_NE(m[0], 71);
    // mqb_data and the spell table are globals that TearDown does not reset, so the test empties
    // them itself.
    for (auto &slot : mqb_data)
        slot.reset();
    spells = {};
}

} // namespace
