// After the sound system was restarted, the sound update asks for the active spells' looping sounds again;
// the spells are the main thread's, so the ask comes as a user event that the event dispatch answers.
#include "app/events.h"
#include "character/active_spells.h"
#include "sound_fixtures.h"

#include <SDL.h>

namespace {

using namespace qd_sound_test;

class SpellSoundsRestart : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        write("sound/a.ogg", "x");
        load(sound_element("Heal", "sound/a.ogg", "<loops>0</loops>") +
             "<spell_effect id=\"3\">Heal</spell_effect>\n");
        clear_active_spells();
    }
    void TearDown() override
    {
        clear_active_spells();
        SoundWorld::TearDown();
    }
    static void dispatch(int code)
    {
        SDL_Event event = {};
        event.type = SDL_USEREVENT;
        event.user.code = code;
        HandleEvent(&event);
    }
};

TEST_F(SpellSoundsRestart, TheRestartEventStartsEachActiveSpellsSoundAgainAndLeavesEmptySlotsSilent)
{
    get_active_spell(0, 3);
    get_active_spell(4, 3);
    const unsigned first = active_spells.slots[0].sound, fifth = active_spells.slots[4].sound;
    ASSERT_NE(first, 0u) << "an active spell plays its looping sound";
    ASSERT_NE(fifth, 0u);

    dispatch(EVENT_RESTART_SPELL_SOUNDS);
    EXPECT_LT(find_sound_from_cookie(first), 0) << "the old sound stopped";
    EXPECT_LT(find_sound_from_cookie(fifth), 0);
    for (int slot : {0, 4}) {
        EXPECT_NE(active_spells.slots[slot].sound, 0u) << "slot " << slot;
        EXPECT_GE(find_sound_from_cookie(active_spells.slots[slot].sound), 0) << "slot " << slot << " plays again";
    }
    EXPECT_NE(active_spells.slots[0].sound, first);
    for (int slot : {1, 2, 3, 5, 9})
        EXPECT_EQ(active_spells.slots[slot].sound, 0u) << "slot " << slot;

}

} // namespace
