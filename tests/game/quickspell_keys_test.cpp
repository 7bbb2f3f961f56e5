// The quick-spell keys: K_SPELLn casts slot n's spell while n is within the slots in use.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "character/quickspells.h"
#include "character/spells.h"
#include "game/hud_quickspells_window.h"
#include "options/keys.h"
#include "support/recorded_messages.h"

namespace {

using bytes = std::vector<unsigned char>;

// Keeps the two key bindings and the slot count the tests change, and puts them back afterwards,
// because they are globals shared with other tests. The spell slots are emptied on both sides of a
// test.
class QuickSpellKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_slots = num_quickspell_slots;
        saved_keys = {K_SPELL1, K_SPELL5};
        K_SPELL1.key_code = SDLK_1;
        K_SPELL1.key_mod = KMOD_LCTRL;
        K_SPELL5.key_code = SDLK_5;
        K_SPELL5.key_mod = KMOD_LCTRL;
        for (auto &slot : mqb_data)
            slot.reset();
        // Starts from 0 so that a length found later must come from a cast in the test.
        spells.last_spell_len = 0;
    }
    void TearDown() override
    {
        num_quickspell_slots = saved_slots;
        K_SPELL1 = saved_keys[0];
        K_SPELL5 = saved_keys[1];
        for (auto &slot : mqb_data)
            slot.reset();
    }
    // Stores the cast as the slot keeps it, without the two bytes that are added on sending. Index
    // 1 belongs to K_SPELL1, and the bytes must fit spell_str, as the copy has no bound.
    static void fill(int slot, bytes cast)
    {
        mqb_data[size_t(slot)] = std::make_unique<mqb_entry>();
        std::copy(cast.begin(), cast.end(), mqb_data[size_t(slot)]->spell_str);
    }
    int saved_slots = 6;
    std::vector<key_def> saved_keys;
    qd_test::RecordedClientMessages sent;
};

TEST_F(QuickSpellKeys, TheKeysCastTheirSlotsWithinTheSlotsInUse)
{
    fill(1, {39, 2, 21, 12});
    fill(5, {39, 2, 1, 23});
    struct {
        const char *name;
        int slots;
        uint32_t key;
        uint32_t mod;
        int taken;
        // The stored {39, 2, 21, 12} goes out as {39, 4, 0, 2, 21, 12}, with two bytes put in
        // after the first.
        std::vector<bytes> sent;
    } cases[] = {
        {"slot 1", 6, SDLK_1, KMOD_LCTRL, 1, {{39, 4, 0, 2, 21, 12}}},
        {"slot 1 with num lock on too", 6, SDLK_1, KMOD_LCTRL | KMOD_NUM, 1, {{39, 4, 0, 2, 21, 12}}},
        {"another modifier", 6, SDLK_1, KMOD_LALT, 0, {}},
        {"slot 5 of 4 in use is not taken", 4, SDLK_5, KMOD_LCTRL, 0, {}},
        {"slot 5", 5, SDLK_5, KMOD_LCTRL, 1, {{39, 4, 0, 2, 1, 23}}},
        {"no slots in use", 0, SDLK_1, KMOD_LCTRL, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_recorded_client_messages();
        num_quickspell_slots = c.slots;
        EXPECT_EQ(action_spell_keys(c.key, c.mod), c.taken);
        EXPECT_EQ(get_recorded_client_messages(), c.sent);
    }
    // Four is the length of the stored {39, 2, 1, 23}, and the refused key in the last case has
    // not cleared it.
    EXPECT_EQ(spells.last_spell_len, 4);   // the key's spell is the one the repeat key sends
}

TEST_F(QuickSpellKeys, AnEmptySlotOrCastMessageTakesTheKeyAndSendsNothing)
{
    // Slot 1 has no entry at all, while slot 5 has one whose cast starts with 0. Both keys still
    // count as handled.
    fill(5, {0});
    for (uint32_t key : {uint32_t(SDLK_1), uint32_t(SDLK_5)}) {
        EXPECT_EQ(action_spell_keys(key, KMOD_LCTRL), 1);
        EXPECT_TRUE(get_recorded_client_messages().empty());
    }
}

} // namespace
