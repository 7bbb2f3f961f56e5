/*
 * Drives the item quickbar through its public functions: hit-testing, mouse clicks, the mode
 * setter and the item keys. Each test starts from a vertical bar of six slots with items in slots
 * 0, 2 and 3, sets the globals the handlers read, and then compares what the handlers left in
 * those globals and what they sent to the server. Sent messages pile up in a recorder until they
 * are cleared, so a test that checks in two stages clears them in between.
 */
#include "game/hud_quickbar_window.h"

#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "items/items.h"
#include "options/keys.h"
#include "support/recorded_messages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

std::vector<bytes> sent()
{
    std::vector<bytes> out;
    for (const auto &frame : recorded_client_messages_but_keep_alives()) {
        bytes b = {frame[0]};
        // Bytes 1 and 2 are left out, so {20, x, y, 3, 1} compares as {20, 3, 1}. The iterator
        // arithmetic needs at least three bytes in a frame.
        b.insert(b.end(), frame.begin() + 3, frame.end());
        out.push_back(b);
    }
    return out;
}

class Quickbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        quickbar_dir = 1;
        item_quickbar_slot_size = 30;
        shown_quickbar_slots = 6;
        quickbar_relocatable = 0;
        independant_quickbar_action_modes = 0;
        // In both globals -1 stands for no slot; 0 would name the first item.
        item_dragged = use_item = -1;
        swap_complete = {-1, -1, -1, 0, 0};
        for (inventory_item &item : item_list)
            item = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
        for (uint32_t &stamp : item_list_extra)
            stamp = 0;
        // Slot 0 is usable, slots 2 and 3 are not, and slot 1 stays empty as a place to drop on.
        put(0, 5, 3, true);
        put(2, 6, 1, false);
        put(3, 7, 1, false);
    }
    static void put(int slot, int image, int quantity, bool usable)
    {
        item_list[slot] = inventory_item{unset_item_uid, image, slot, quantity, 0, 0, usable, 0, -1, 0, 0, 1};
    }
    // Aims at the middle of a slot, so slot 2 is y = 75. This holds only for the vertical bar with
    // 30-pixel slots that SetUp makes.
    static int click(int slot, uint32_t flags) { return click_quickbar_handler(nullptr, 15, slot * 30 + 15, flags); }
    qd_test::RecordedClientMessages recorded;
};

TEST_F(Quickbar, SlotsAndTheirBorders)
{
    // Border pixels belong to no slot: y = 30 lies between slots 0 and 1. Six slots end at 180, so
    // 185 misses, and direction 2 counts along x, where 45 / 30 gives slot 1.
    struct row { int x, y, dir, slot; } rows[] = {
        {15, 15, 1, 0}, {15, 45, 1, 1}, {15, 30, 1, -1}, {0, 15, 1, -1}, {15, 185, 1, -1},
        {45, 15, 2, 1}, {15, 45, 2, -1},
    };
    for (const row &r : rows) {
        quickbar_dir = r.dir;
        EXPECT_EQ(quickbar_slot_at(r.x, r.y), r.slot) << r.x << "," << r.y << " dir " << r.dir;
    }
}

TEST_F(Quickbar, RightClicksStepTheMode)
{
    // A right click first gives up a drag or a chosen first item and keeps the mode; only with
    // neither does it step on. Mode 6 is outside the cycle and goes back to walking, dropping the
    // first item as well.
    struct row { int mode, dragged, first, mode_after, dragged_after, first_after; } rows[] = {
        {ACTION_MODE_WALK, -1, -1, ACTION_MODE_LOOK, -1, -1},
        {ACTION_MODE_WALK, 3, -1, ACTION_MODE_WALK, -1, -1},
        {ACTION_MODE_LOOK, -1, -1, ACTION_MODE_USE, -1, -1},
        {ACTION_MODE_USE, -1, -1, ACTION_MODE_USE_WITEM, -1, -1},
        {ACTION_MODE_USE_WITEM, -1, 2, ACTION_MODE_USE_WITEM, -1, -1},
        {ACTION_MODE_USE_WITEM, -1, -1, ACTION_MODE_WALK, -1, -1},
        {6, -1, 2, ACTION_MODE_WALK, -1, -1},
    };
    for (const row &r : rows) {
        qb_action_mode = r.mode;
        item_dragged = r.dragged;
        use_item = r.first;
        EXPECT_EQ(click(0, CLICK_RIGHT), 1);
        EXPECT_EQ(qb_action_mode, r.mode_after) << "from " << r.mode;
        EXPECT_EQ(item_dragged, r.dragged_after) << "from " << r.mode;
        EXPECT_EQ(use_item, r.first_after) << "from " << r.mode;
    }
    set_quickbar_action_mode(ACTION_MODE_LOOK);
    EXPECT_EQ(qb_action_mode, ACTION_MODE_LOOK);
    // A mode the quickbar does not take leaves the old one, and so does any call once the modes
    // are independent.
    set_quickbar_action_mode(5);
    EXPECT_EQ(qb_action_mode, ACTION_MODE_LOOK);
    independant_quickbar_action_modes = 1;
    set_quickbar_action_mode(ACTION_MODE_USE);
    EXPECT_EQ(qb_action_mode, ACTION_MODE_LOOK);
}

TEST_F(Quickbar, LeftClicksByMode)
{
    qb_action_mode = ACTION_MODE_USE;
    click(0, CLICK_LEFT);
    click(2, CLICK_LEFT);
    qb_action_mode = ACTION_MODE_LOOK;
    click(3, CLICK_LEFT);
    click(3, CLICK_LEFT | KMOD_LCTRL);
    qb_action_mode = ACTION_MODE_USE_WITEM;
    click(2, CLICK_LEFT);
    click(3, CLICK_LEFT | KMOD_LSHIFT);
    click(0, CLICK_LEFT);
    // Slot 2 is not usable, so its click in use mode sends nothing. In use-with mode the click on
    // slot 2 only picks the first item; the shift click keeps it for another target, and the plain
    // click on slot 0 ends the pairing.
    EXPECT_EQ(sent(), (std::vector<bytes>{{31, 0}, {19, 3}, {22, 3, 1, 0, 0, 0}, {42, 2, 3}, {42, 2, 0}}));
    EXPECT_EQ(use_item, -1);
    EXPECT_EQ(get_gamewin_action_mode(), ACTION_MODE_USE_WITEM);
}

TEST_F(Quickbar, DroppingADraggedItem)
{
    qb_action_mode = ACTION_MODE_WALK;
    click(3, CLICK_LEFT);
    EXPECT_EQ(item_dragged, 3);
    click(0, CLICK_LEFT);
    EXPECT_EQ(item_dragged, 3) << "an occupied slot leaves the drag as it was";
    EXPECT_TRUE(sent().empty());
    click(1, CLICK_LEFT);
    EXPECT_EQ(sent(), (std::vector<bytes>{{20, 3, 1}}));
    EXPECT_EQ(item_dragged, -1);
    // The move was only requested and item_list is unchanged, so slot 3 can be picked up again.
    clear_recorded_client_messages();
    click(3, CLICK_LEFT);
    click(3, CLICK_LEFT);
    EXPECT_EQ(sent(), (std::vector<bytes>{{20, 3, 36}})) << "dropped on its own slot it is equipped";
}

TEST_F(Quickbar, TheItemKeysUseOrEquipAndRefuseASecondEquipWithinHalfASecond)
{
    K_ITEM1 = key_def{SDLK_1, 0, "ITEM1"};
    K_ITEM4 = key_def{SDLK_4, 0, "ITEM4"};
    EXPECT_EQ(action_item_keys(SDLK_1, KMOD_NUM), 1) << "lock keys do not count";
    EXPECT_EQ(action_item_keys(SDLK_1, KMOD_LCTRL), 0);
    EXPECT_EQ(action_item_keys(SDLK_4, 0), 1);
    // The usable item in slot 0 is used, while the one in slot 3 goes out as the same equip move
    // that a drop on its own slot sends.
    EXPECT_EQ(sent(), (std::vector<bytes>{{31, 0}, {20, 3, 36}}));
    EXPECT_EQ(item_list_extra[3], 0u);
    clear_recorded_client_messages();
    // The largest stamp counts as recent, which brings about the refusal without waiting on the
    // clock.
    item_list_extra[3] = 0xFFFFFFFFu;
    EXPECT_EQ(action_item_keys(SDLK_4, 0), 1);
    EXPECT_TRUE(sent().empty());
    EXPECT_NE(item_list_extra[3], 0xFFFFFFFFu) << "the refused slot is stamped, so it is greyed";
}

} // namespace
