/*
 * Clicks and types at the inventory window's handlers without opening a window: the handlers get a
 * null one. The fixture fills item_list by hand, and its helpers turn a slot or box number into a
 * point by way of items_layout, so layout_items has to run before a click. The outcome is read
 * from the frames sent and from the shared globals for mode, carried item and quantities. No
 * server answers, so the slots keep what they were filled with.
 */
#include "items/items_window.h"

#include "core/loop_state.h"
#include "items/items.h"
#include "items/storage.h"
#include "render/gl_init.h"
#include "ui/widgets.h"
#include "support/recorded_messages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

std::vector<bytes> inventory_window_sent()
{
    std::vector<bytes> out;
    for (const auto &frame : recorded_client_messages_but_keep_alives()) {
        bytes b = {frame[0]};
        b.insert(b.end(), frame.begin() + 3, frame.end());
        out.push_back(b);
    }
    return out;
}

// Appends v low byte first, so {22, 0} with 10 becomes 22, 0, 10, 0, 0, 0.
bytes with_u32(std::initializer_list<uint8_t> head, uint32_t v)
{
    bytes b(head);
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

class InventoryWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_width = 800;
        window_height = 600;
        manual_size_items_window = 0;
        items_mod_click_any_cursor = 1;
        items_disable_text_block = 0;
        storage_accepts_items = 0;
        item_action_mode = ITEM_ACTION_PICK;
        item_dragged = use_item = storage_item_dragged = -1;
        // Needs the screen size set above: with no manual size, that decides between small and
        // large cells.
        layout_items(1.0f, 14, 20, 30);
        for (inventory_item &item : item_list)
            item = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
        // The filled slots cover the cases the clicks tell apart: a plain stack, a usable single
        // item, a plain one, a usable stack and, in 36, a worn item.
        put(0, 5, 10, true, false);
        put(1, 6, 1, false, true);
        put(2, 7, 1, false, false);
        put(7, 8, 4, true, true);
        put(36, 9, 1, false, false);
    }
    // Takes stackable before usable, while inventory_item stores usable first; mixing them up
    // would still compile.
    static void put(int slot, int image, int quantity, bool stackable, bool usable)
    {
        item_list[slot] = inventory_item{unset_item_uid, image, slot, quantity, 0, 0, usable, stackable, -1, 0, 0, 1};
    }
    // The centre of a pack cell and of an equipment cell.
    static int pack_x(int slot) { return items_layout.items_grid.x + (slot % 6) * items_layout.items_grid.cell_width + 10; }
    // The pack has six columns: slot 20 is column 2, row 3. The added 10 puts the point inside the
    // cell.
    static int pack_y(int slot) { return items_layout.items_grid.y + (slot / 6) * items_layout.items_grid.cell_height + 10; }
    static int box_x(int box) { return items_layout.quantity_grid.x + box * items_layout.quantity_grid.cell_width + 5; }
    static int box_y() { return items_layout.quantity_grid.y + 5; }
    static int click_pack(int slot, uint32_t flags = 0) { return click_items_handler(nullptr, pack_x(slot), pack_y(slot), CLICK_LEFT | flags); }
    static void key(uint32_t code) { keypress_items_handler(nullptr, 0, 0, code, 0, 0); }
    qd_test::RecordedClientMessages recorded;
};

TEST_F(InventoryWindow, TheSmallLayoutOnALowScreen)
{
    EXPECT_EQ(use_small_items_window, 1);
    EXPECT_EQ(items_layout.items_grid.cell_width, 33);
    EXPECT_EQ(items_layout.equip_grid.cell_width, 33);
    EXPECT_EQ(items_layout.gap, 5);
    window_width = 1024;
    window_height = 768;
    layout_items(1.0f, 14, 20, 30);
    EXPECT_EQ(items_layout.items_grid.cell_width, 50);
    EXPECT_EQ(items_layout.equip_grid.y, 50);
}

TEST_F(InventoryWindow, PackClicks)
{
    // In these rows ctrl and alt win over the mode. Ctrl drops a stack by its own quantity, 10,
    // while alt asks for the largest signed 32-bit number instead.
    struct row {
        const char *what;
        int mode, slot;
        uint32_t flags;
        bool storage;
        std::vector<bytes> sends;
    } rows[] = {
        {"ctrl drops a stack whole", ITEM_ACTION_USE, 0, KMOD_LCTRL, false, {with_u32({22, 0}, 10)}},
        {"ctrl drops 36 of a single item", ITEM_ACTION_PICK, 2, KMOD_LCTRL, false, {with_u32({22, 2}, 36)}},
        {"alt stores everything", ITEM_ACTION_PICK, 0, KMOD_LALT, true, {with_u32({45, 0}, 2147483647u)}},
        {"alt with no storage open sends nothing", ITEM_ACTION_PICK, 0, KMOD_LALT, false, {}},
        {"look", ITEM_ACTION_LOOK, 2, 0, false, {{19, 2}}},
        {"use of a usable item", ITEM_ACTION_USE, 1, 0, false, {{31, 1}}},
        {"use of an item that is not usable", ITEM_ACTION_USE, 2, 0, false, {}},
        {"an empty slot", ITEM_ACTION_LOOK, 20, 0, false, {}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        item_action_mode = r.mode;
        storage_accepts_items = r.storage;
        clear_recorded_client_messages();
        // The click is taken, and 1 returned, even where nothing is sent.
        EXPECT_EQ(click_pack(r.slot, r.flags), 1);
        EXPECT_EQ(inventory_window_sent(), r.sends);
    }
    EXPECT_EQ(item_list[1].sound_action, ITEM_SOUND_USE);
}

TEST_F(InventoryWindow, DraggingFromPackToPackAndOntoItself)
{
    click_pack(2);
    EXPECT_EQ(item_dragged, 2);
    click_pack(20);
    EXPECT_EQ(inventory_window_sent(), (std::vector<bytes>{{20, 2, 20}}));
    EXPECT_EQ(item_dragged, -1);
    clear_recorded_client_messages();
    click_pack(2);
    // Slot 0 is full, so the carry ends here without a frame.
    click_pack(0);
    EXPECT_TRUE(inventory_window_sent().empty()) << "an occupied slot takes nothing";
    EXPECT_EQ(item_dragged, -1);
    click_pack(2);
    click_pack(2);
    // Slot 36 is already worn, so the first free equipment slot is 37.
    EXPECT_EQ(inventory_window_sent(), (std::vector<bytes>{{20, 2, 37}})) << "dropped on itself it is equipped";
}

TEST_F(InventoryWindow, UseWithKeepsTheFirstItemWithShift)
{
    item_action_mode = ITEM_ACTION_USE_WITH;
    click_pack(0);
    EXPECT_EQ(use_item, 0);
    // Shift keeps item 0 as the first item after this use, so the next click uses it again; that
    // one comes without shift and clears it.
    click_pack(7, KMOD_LSHIFT);
    click_pack(2);
    EXPECT_EQ(inventory_window_sent(), (std::vector<bytes>{{42, 0, 7}, {42, 0, 2}}));
    EXPECT_EQ(use_item, -1);
    EXPECT_EQ(item_list[2].sound_action, ITEM_SOUND_USE_WITH);
}

TEST_F(InventoryWindow, RightClicksCycleTheMode)
{
    const int x = pack_x(14), y = pack_y(14);
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        click_items_handler(nullptr, x, y, CLICK_RIGHT);
        modes.push_back(item_action_mode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0}));
    const int ex = items_layout.equip_grid.x + 10, ey = items_layout.equip_grid.y + 10;
    // Over the equipment the cycle differs: pick goes to look, and use goes back to pick.
    click_items_handler(nullptr, ex, ey, CLICK_RIGHT);
    EXPECT_EQ(item_action_mode, ITEM_ACTION_LOOK);
    item_action_mode = ITEM_ACTION_USE;
    click_items_handler(nullptr, ex, ey, CLICK_RIGHT);
    EXPECT_EQ(item_action_mode, ITEM_ACTION_PICK);
    item_action_mode = ITEM_ACTION_USE;
    item_dragged = 3;
    click_items_handler(nullptr, x, y, CLICK_RIGHT);
    EXPECT_EQ(item_dragged, -1) << "a carry is cancelled first";
    EXPECT_EQ(item_action_mode, ITEM_ACTION_PICK);
}

TEST_F(InventoryWindow, EditingAQuantity)
{
    // The boxes are global and may have been changed before; box 3 starts from its default, 20.
    for (int box = 0; box < 6; ++box)
        reset_quantity(box);
    click_items_handler(nullptr, box_x(3), box_y(), CLICK_RIGHT);
    EXPECT_EQ(items_layout.edit_quantity, 3);
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    // Two backspaces removed the 20. Six digits are typed but the box takes five, so the 6 is
    // lost. The loop relies on SDL's digit keys having consecutive codes.
    for (uint32_t digit = SDLK_1; digit <= SDLK_6; ++digit)
        key(digit);
    EXPECT_STREQ(quantities.quantity[3].str, "12345");
    key(SDLK_RETURN);
    EXPECT_EQ(quantities.selected, 3);
    EXPECT_EQ(item_quantity, 12345);
    EXPECT_EQ(items_layout.edit_quantity, -1);

    // Emptied and confirmed, a box gets its default back.
    click_items_handler(nullptr, box_x(3), box_y(), CLICK_RIGHT);
    for (int i = 0; i < 5; ++i)
        key(SDLK_BACKSPACE);
    key(SDLK_KP_ENTER);
    EXPECT_STREQ(quantities.quantity[3].str, "20");
    EXPECT_EQ(item_quantity, 20);

    // Escape restores the default without selecting; a left click on a box selects it.
    click_items_handler(nullptr, box_x(4), box_y(), CLICK_RIGHT);
    key(SDLK_9);
    key(SDLK_ESCAPE);
    EXPECT_STREQ(quantities.quantity[4].str, "50");
    EXPECT_EQ(quantities.selected, 3);
    click_items_handler(nullptr, box_x(1), box_y(), CLICK_LEFT);
    EXPECT_EQ(item_quantity, 5);
    EXPECT_EQ(keypress_items_handler(nullptr, 0, 0, SDLK_5, 0, 0), 0) << "keys go elsewhere when nothing is edited";
}

TEST_F(InventoryWindow, DropAllKeepsTheChosenRows)
{
    const int bx = items_layout.buttons_grid.x + 5;
    const int by = items_layout.buttons_grid.y + 2 * items_layout.buttons_grid.cell_height + 5;
    // Slot 33 is in the last row, 30 to 35, and slots 0 to 2 are in the first, so each option has
    // something to keep. The worn item in 36 is not dropped in either case.
    put(33, 11, 2, true, false);
    items_dropall_nofirstrow = 1;
    items_dropall_nolastrow = 0;
    disable_double_click = 1;
    click_items_handler(nullptr, bx, by, CLICK_LEFT);
    EXPECT_EQ(inventory_window_sent(), (std::vector<bytes>{with_u32({22, 7}, 4), with_u32({22, 33}, 2)}));
    clear_recorded_client_messages();
    items_dropall_nolastrow = 1;
    // Sending a drop does not empty the slot on the client, so slot 7 still holds 4 and is sent
    // again.
    click_items_handler(nullptr, bx, by, CLICK_LEFT);
    EXPECT_EQ(inventory_window_sent(), (std::vector<bytes>{with_u32({22, 7}, 4)}));
    // SetUp doesn't touch these settings, so they are put back here for later tests.
    items_dropall_nofirstrow = items_dropall_nolastrow = 0;
    disable_double_click = 0;
}

} // namespace
