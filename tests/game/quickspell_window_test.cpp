// The "Quickspell" window: which slot a point hits, the clicks that cast, reorder and remove spells (each
// change saved at once), its context menu, the shown slots and the base the misc window starts from.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "character/quickspells.h"
#include "character/spells.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "game/hud_quickspells_window.h"
#include "options/character_options.h"
#include "render/gl_init.h"
#include "session/login.h"
#include "support/recorded_messages.h"
#include "ui/qdwindows.h"

namespace {

using bytes = std::vector<unsigned char>;

// Five known spells in a vertical strip, with a record file of the test's own. The table-driven
// tests call SetUp again between cases, so it has to put back everything a case can change in the
// slots, the layout and the file.
class QuickSpellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        get_use_json_user_files();   // the run's first query, which may choose by the files, is behind us
        saved_json = use_json_user_files;
        saved_slots = num_quickspell_slots;
        // Saves have to go to the binary record file, since saved_count() works out the number of
        // records from its size.
        use_json_user_files = 0;
        num_quickspell_slots = 6;
        // The test's name serves as the user name, which keeps the files of different tests apart.
        set_username(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(get_path_config());
        // With the old file gone, finding one later proves that the action under test saved.
        std::filesystem::remove(dat_path());
        quickspells_loaded = 1;
        quickspells_dir = 1;
        quickspell_y_space = 30;
        for (auto &slot : mqb_data)
            slot.reset();
        // Slots 1 to 5: spells 1 to 5, each cast with the sigils (id, id + 10); slot 4 knows no sigils.
        for (int i = 1; i <= 5; ++i)
            fill(i, i == 4 ? bytes{} : bytes{39, 2, static_cast<unsigned char>(i), static_cast<unsigned char>(i + 10)});
        // One fewer than the six slots in use, so slot 5 is the last one shown and slot 6 lies
        // beyond the strip.
        shown_quickspell_slots = 5;
        spells.last_spell_len = 0;
    }
    void TearDown() override
    {
        std::filesystem::remove(dat_path());
        for (auto &slot : mqb_data)
            slot.reset();
        quickspells_loaded = 0;
        use_json_user_files = saved_json;
        num_quickspell_slots = saved_slots;
    }
    // The slot number becomes the spell's id, so after a move ids() tells which spell went where.
    // The entry also gets a name, which makes it count when the strip looks for its last spell.
    static void fill(int slot, const bytes &cast)
    {
        auto e = std::make_unique<mqb_entry>();
        e->spell_id = static_cast<int8_t>(slot);
        e->spell_image = static_cast<int8_t>(32 + slot);
        std::string name = "Spell " + std::to_string(slot);
        std::strcpy(e->spell_name, name.c_str());
        std::copy(cast.begin(), cast.end(), e->spell_str);
        mqb_data[size_t(slot)] = std::move(e);
    }
    // The spell ids of slots 1 to 12, 0 for an empty slot.
    static std::vector<int> ids()
    {
        std::vector<int> out;
        for (int i = 1; i <= MAX_QUICKSPELL_SLOTS; ++i)
            out.push_back(mqb_data[size_t(i)] ? mqb_data[size_t(i)]->spell_id : 0);
        return out;
    }
    static std::string dat_path()
    {
        // Has to give the same path the saving code uses, including the lower-case user name;
        // otherwise every case would look unsaved.
        return std::string(get_path_config()) + "spells_" + get_lowercase_username() + ".dat";
    }
    // The records of the character's record file, -1 when none was written.
    static int saved_count()
    {
        std::ifstream in(dat_path(), std::ios::binary);
        const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file holds one byte besides its records, so five records take 5 * sizeof(mqb_entry)
        // + 1 bytes and the division gives 5. An empty file counts as not written.
        return b.empty() ? -1 : int((b.size() - 1) / sizeof(mqb_entry));
    }
    // Slots count from 1 here, so slot 3 is clicked at y = 2 * 30 + 15 = 75. The fixed x works for
    // the vertical strip.
    static int click(int slot, uint32_t flags) { return click_quickspell_handler(nullptr, 13, (slot - 1) * 30 + 15, flags); }
    int saved_json = 0, saved_slots = 6;
    qd_test::RecordedClientMessages sent;
};

TEST_F(QuickSpellWindow, PointsHitFilledShownSlots)
{
    // There is no gap between slots: y = 29 is still slot 1 and y = 30 is already slot 2, while
    // 150 is just past the fifth. In direction 2 the slot comes from x, so 95 / 30 = 3 gives slot
    // 4. A negative coordinate misses on either axis.
    struct { int x, y, dir, slot; } cases[] = {
        {13, 0, 1, 1}, {13, 29, 1, 1}, {13, 30, 1, 2}, {13, 149, 1, 5}, {13, 150, 1, -1}, {13, -1, 1, -1},
        {95, 13, 2, 4}, {13, 95, 2, 1}, {95, -3, 2, -1},
    };
    for (const auto &c : cases) {
        quickspells_dir = c.dir;
        EXPECT_EQ(quickspell_slot_at(c.x, c.y), c.slot) << c.x << "," << c.y << " dir " << c.dir;
    }
    // The point at y = 45 lies in slot 2, which is inside the strip but no longer holds a spell.
    mqb_data[2].reset();
    quickspells_dir = 1;
    EXPECT_EQ(quickspell_slot_at(13, 45), -1);
}

TEST_F(QuickSpellWindow, ClicksCastReorderAndRemove)
{
    // A taken value of 0 leaves the click to others, such as the context menu. Moves that would
    // leave the shown range are taken but change and save nothing. Removing a spell closes the
    // gap, so 1 2 3 4 5 without 3 becomes 1 2 4 5 and four records are written. With both buttons
    // down, the left one finds nothing to cast in slot 4 and the ctrl right click then removes it.
    struct {
        const char *name;
        int slot;
        uint32_t flags;
        int taken;
        std::vector<int> ids_after;
        std::vector<bytes> sent;
        int saved;   // records written, -1 nothing saved
    } cases[] = {
        {"left casts", 2, CLICK_LEFT, 1, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {{39, 4, 0, 2, 2, 12}}, -1},
        {"left on a spell without sigils", 4, CLICK_LEFT, 0, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {}, -1},
        {"plain right leaves it to the menu", 2, CLICK_RIGHT, 0, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {}, -1},
        {"shift left on slot 1 stays", 1, CLICK_LEFT | KMOD_LSHIFT, 1, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {}, -1},
        {"shift left moves up", 3, CLICK_LEFT | KMOD_LSHIFT, 1, {1, 3, 2, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {}, 5},
        {"shift right on the last shown stays", 5, CLICK_RIGHT | KMOD_RSHIFT, 1, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {}, -1},
        {"shift right moves down", 2, CLICK_RIGHT | KMOD_RSHIFT, 1, {1, 3, 2, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {}, 5},
        {"ctrl right removes", 3, CLICK_RIGHT | KMOD_LCTRL, 1, {1, 2, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 4},
        {"ctrl left casts", 1, CLICK_LEFT | KMOD_LCTRL, 1, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {{39, 4, 0, 2, 1, 11}}, -1},
        {"both buttons on a spell without sigils go on", 4, CLICK_LEFT | CLICK_RIGHT | KMOD_LCTRL, 1,
         {1, 2, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 4},
        {"beyond the shown slots", 6, CLICK_LEFT, 0, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}, {}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the five spells and deletes the record file, so a save in one case cannot
        // pass for one in the next.
        SetUp();
        clear_recorded_client_messages();
        EXPECT_EQ(click(c.slot, c.flags), c.taken);
        EXPECT_EQ(ids(), c.ids_after);
        EXPECT_EQ(get_recorded_client_messages(), c.sent);
        EXPECT_EQ(saved_count(), c.saved);
    }
}

TEST_F(QuickSpellWindow, MenuLinesActOnTheSlotItWasOpenedAt)
{
    struct { int option, slot; std::vector<int> ids_after; } cases[] = {
        {0, 2, {2, 1, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
        {1, 2, {1, 3, 2, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
        {2, 1, {2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, 7, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SetUp();
        // The handler gets the point where the menu was opened and finds the slot from it: slot 2
        // is y = 35.
        EXPECT_EQ(context_quickspell_handler(nullptr, 0, 13, (c.slot - 1) * 30 + 5, c.option), 1);
        EXPECT_EQ(ids(), c.ids_after) << "line " << c.option << " at slot " << c.slot;
    }
    quickspells_relocatable = 1;
    quickspells_moveable = 1;
    context_quickspell_handler(nullptr, 0, 0, 0, 5);   // the menu flipped it already: the line flips it back
    EXPECT_EQ(quickspells_moveable, 1);
    context_quickspell_handler(nullptr, 0, 0, 0, 6);
    EXPECT_EQ(quickspells_dir, 2);
    context_quickspell_handler(nullptr, 0, 0, 0, 8);
    EXPECT_EQ(quickspells_dir, 1);
    EXPECT_EQ(quickspells_relocatable, 0);
    EXPECT_EQ(quickspells_moveable, 0);
}

// The strip shows the slots up to the last named one, within the slots in use and the room below it.
TEST_F(QuickSpellWindow, ShownSlotsFollowTheLastSpellAndTheRoom)
{
    // SetUp does not touch the window height, so it is kept here and put back at the end.
    const int height = window_height;
    window_height = 600;
    quickspells_relocatable = 0;
    default_quickspells_y = 100;
    // The strip starts at y = 100 with 30 pixels a slot. A height of 191 leaves 91 pixels, which
    // hold 3 slots; 110 leaves 10, which hold none, and the result is raised to 1. With no spells
    // it stays 0 whatever the room.
    struct { const char *name; int last, slots, height; int shown; } cases[] = {
        {"up to the last spell", 5, 6, 600, 5},
        {"no spells: one pixel long", 0, 6, 600, 0},
        {"within the slots in use", 5, 3, 600, 3},
        {"within the room", 5, 6, 191, 3},
        {"at least one", 5, 6, 110, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 1; i <= MAX_QUICKSPELL_SLOTS; ++i)
            if (i > c.last)
                mqb_data[size_t(i)].reset();
        num_quickspell_slots = c.slots;
        window_height = c.height;
        // No case expects -1, so the number checked must have been set by the call.
        shown_quickspell_slots = -1;
        update_shown_quickspell_slots(nullptr);
        EXPECT_EQ(shown_quickspell_slots, c.shown);
        SetUp();
    }
    window_height = height;
}

TEST_F(QuickSpellWindow, TheFixedLayoutWordsRoundTrip)
{
    quickspells_relocatable = 1;
    // The first word is a set of flags, with bit 0 for vertical and bit 1 for moveable. The second
    // packs two coordinates, 40 in the upper 16 bits and 700 in the lower.
    set_quickspell_options(2u, 40u << 16 | 700u);
    EXPECT_EQ(quickspells_moveable, 1);
    EXPECT_NE(quickspells_dir, 1);   // bit 0 clear: horizontal
    unsigned flags = 0, position = 0;
    get_quickspell_options(&flags, &position);
    EXPECT_EQ(flags, 2u);
    EXPECT_EQ(position, 40u << 16 | 700u);
    // When the window is not relocatable the saved words are ignored: flags of 2 ask for a
    // horizontal, moveable strip, yet it comes out vertical and fixed.
    quickspells_relocatable = 0;
    set_quickspell_options(2u, 0u);
    EXPECT_EQ(quickspells_dir, 1);
    EXPECT_EQ(quickspells_moveable, 0);
}

} // namespace
