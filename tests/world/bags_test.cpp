// Bags on the ground and the Bag window (items/bag_window) that shows what one holds: the look of a bag from
// the MD5 of its place (against values worked out from the rule by hand), the server's bag messages and
// their list edge cases, the ground-items messages, the Bag window's layout rules and clicks, and the
// client's bag requests, byte by byte.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "../ui/font_fixtures.h"
#include "actors/actors.h"
#include "core/loop_state.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "net/connection.h"
#include "support/recorded_messages.h"
#include "support/log_capture.h"
#include "support/scoped_override.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "items/bag_window.h"
#include "items/items.h"
#include "world/bags.h"
#include "world/objects.h"
#include "world_env.h"

namespace {

using namespace world_test;

// The clock the UI reads in these tests. SetUp() resets it and installs a tick source that returns
// `ticks`, so a test moves time by adding to it and no real time passes.
struct clock_state {
    uint32_t ticks = 100000;
} state;

std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// The client messages sent, each as its type followed by its data.
std::vector<std::vector<uint8_t>> sent()
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto &frame : get_recorded_client_messages()) {
        // Keeps byte 0, the type, and the data from byte 3 on; bytes 1 and 2 are left out. The
        // expected lists can then be written as {25, 33} for a message of type 25 with one data
        // byte. A frame must have at least three bytes.
        std::vector<uint8_t> m{frame[0]};
        m.insert(m.end(), frame.begin() + 3, frame.end());
        out.push_back(m);
    }
    return out;
}

// Each test starts with a small flat map, an empty bag list, no recorded messages and no own
// actor. Server messages go in through list() and items(), clicks go straight to the window's
// handlers, and sent() shows what the client answered.
class Bags : public WorldTest {
protected:
    qd_test::RecordedClientMessages recorded_;
    void SetUp() override
    {
        qd_test::temp_base_folder();   // before the options below name the per-user folder
        WorldTest::SetUp();
        write("3dobjects/bag1.q3d", sw::write_q3d(sw::cube(0.3f, "bag.dds", 1, 1, 16)));
        write_objects();
        font_test::register_options();
        for (unsigned int n = 1; n < 7; ++n)
            write(font_test::sheet_files[n], font_test::block_sheet(quenvar_dovri::Font(quenvar_dovri::FontOption(n))));
        write(font_test::sheet_files[0], "placeholder");
        ASSERT_TRUE(font_test::start_fonts(false));
        // The map size is in tiles of 6 x 6 cells, so 4 x 4 tiles need 16 tile entries and 24 * 24
        // heights. The three have to agree, or a cell's lookup would run past the end of a vector.
        tile_map_size_x = tile_map_size_y = 4;   // 24 x 24 cells
        height_map.assign(24 * 24, sw::ground_height);
        tile_map.assign(16, sw::grass_tile);
        state = clock_state{};
        set_ui_tick_source([] { return state.ticks; });
        action_mode = ACTION_MODE_WALK;
        item_dragged = -1;
        items_auto_get_all = item_window_on_drop = show_item_desc_text = 0;
        // Clears the quantity choices and then sets the first to 1, so a plain click takes a known
        // amount until a test changes it.
        quantities = {};
        quantities.quantity[0].val = 1;
        use_eye_candy = 0;
        window_width = 800;
        window_height = 600;
        windows_list.display_level = 1;
        clear_recorded_client_messages();
        remove_all_bags();
        server_close_bag();
        // Zero means that no "empty the next bag" request is waiting. A tick count left by an
        // earlier test could otherwise make the next item list be picked up.
        ground_items_empty_next_bag = 0;
        yourself = -1;
        destroy_all_actors();
    }
    void TearDown() override
    {
        // The window ids are globals that outlive the test. Each is set back to -1 once its window
        // is destroyed, so the next test creates its own window instead of using a dead id.
        if (ground_items_win >= 0)
            destroy_window(ground_items_win);
        ground_items_win = -1;
        set_id_MW(2, -1);
        if (get_id_MW(MW_INVENT) >= 0)
            destroy_window(get_id_MW(MW_INVENT));
        set_id_MW(MW_INVENT, -1);
        set_ui_tick_source(nullptr);
        ground_items_visible_grid_cols = ground_items_visible_grid_rows = 0;
        clear_recorded_client_messages();
        remove_all_bags();
        destroy_all_actors();
        font_test::stop_fonts();
        WorldTest::TearDown();
    }
    static void list(const std::vector<uint8_t> &m) { add_bags_from_list(m.data(), static_cast<int>(m.size())); }
    static void items(const std::vector<uint8_t> &m) { get_bags_items_list(m.data(), static_cast<int>(m.size())); }
    // An obj_3d_id of -1 marks a free slot; each comparison adds 0 or 1.
    static int bags_in_use()
    {
        int n = 0;
        for (const bag &b : bag_list)
            n += b.obj_3d_id != -1;
        return n;
    }
    static window_info *win() { return window_from_id(ground_items_win); }
    // A HERE_YOUR_GROUND_ITEMS entry.
    static void item(std::vector<uint8_t> &m, int image, uint32_t quantity, int pos)
    {
        // Seven bytes, little-endian: image as u16, quantity as u32, slot as u8. A quantity of
        // 70000 (0x00011170) is written as 70 11 01 00. The count byte at the front of the message
        // is the caller's to write.
        m.insert(m.end(), {uint8_t(image & 0xFF), uint8_t(image >> 8), uint8_t(quantity & 0xFF),
                           uint8_t((quantity >> 8) & 0xFF), uint8_t((quantity >> 16) & 0xFF), uint8_t(quantity >> 24),
                           uint8_t(pos)});
    }
    // A click at the middle of slot `pos` (window coordinates, the grid not scrolled).
    static int click_slot(int pos, uint32_t flags)
    {
        // Slots run row by row. With five columns slot 7 is column 2 of row 1, and with cells of
        // 33 and a margin of 2 its middle is at x = 2 + 66 + 16 = 84. The column count is read at
        // the time of the click, so this follows a resized grid.
        const int x = grid_sep_x + (pos % ground_items_grid_cols) * GRIDSIZE + GRIDSIZE / 2;
        const int y = grid_sep_y + (pos / ground_items_grid_cols) * GRIDSIZE + GRIDSIZE / 2;
        return win()->click_handler(win(), x, y, flags);
    }

    // These members are built before SetUp() changes the globals and destroyed after TearDown(),
    // so they hold the values from before the test.
    qd_test::scoped_override<int> saved_action_mode_{action_mode};
    qd_test::scoped_override<int> saved_dragged_{item_dragged}, saved_auto_get_all_{items_auto_get_all},
        saved_on_drop_{item_window_on_drop}, saved_desc_text_{show_item_desc_text}, saved_eye_candy_{use_eye_candy};
    qd_test::scoped_override<quantities_def> saved_quantities_{quantities};
};

} // namespace

TEST_F(Bags, TheLookOfABagComesFromTheDigestOfItsPlace)
{
    // MD5 of "10.00000020.0000003.00000016.00000016.0" (the 39 characters kept of "%f" five times), its
    // bytes 2 to 6 as radians: 36 · the sum of their sines; bytes 3 to 7: 6 · the sum of their cosines.
    struct row {
        int id, w, h, x, y;
        float rotation, tilt;
    };
    // The text that is hashed takes the values in the order x, y, id, width, height, unlike the
    // arguments. The first two rows differ by one in height alone and still give quite different
    // angles, since that changes the whole digest. The last row uses 199, the highest id.
    const row rows[] = {
        {3, 16, 16, 10, 20, 6.8285096f, -6.7661570f},
        {3, 16, 17, 10, 20, 37.555328f, -9.4995453f},
        {0, 1, 1, 0, 0, -36.436896f, -6.0690544f},
        {199, 16, 16, 95, 95, 78.858413f, 1.2690797f},
    };
    for (const row &r : rows) {
        // The rotation is scaled by 36 and the tilt by 6, so a float error weighs more in the
        // rotation, which gets the wider tolerance.
        EXPECT_NEAR(get_bag_rotation(r.id, r.w, r.h, r.x, r.y), r.rotation, 1e-3) << r.id << " " << r.h;
        EXPECT_NEAR(get_bag_tilt(r.id, r.w, r.h, r.x, r.y), r.tilt, 1e-4) << r.id << " " << r.h;
    }
    EXPECT_EQ(get_bag_rotation(3, 16, 16, 10, 20), get_bag_rotation(3, 16, 16, 10, 20)) << "the same bag looks the same";
}

TEST_F(Bags, ABagOnTheGroundIsItsModelAtTheCellTurnedByItsPlace)
{
    put_bag_on_ground(5, 7, 12);
    ASSERT_NE(bag_list[12].obj_3d_id, -1);
    const object3d *o = objects_list[bag_list[12].obj_3d_id];
    ASSERT_NE(o, nullptr);
    // A cell is half a unit wide and the model stands at its middle: cell 5 gives 5 * 0.5 + 0.25 =
    // 2.75, cell 7 gives 3.75.
    EXPECT_FLOAT_EQ(o->x_pos, 2.75f);
    EXPECT_FLOAT_EQ(o->y_pos, 3.75f);
    EXPECT_FLOAT_EQ(o->z_pos, sw::ground_height * 0.2f - 2.2f);
    // The width and height that go into the look are the map's size in tiles, 4 and 4, not its 24
    // cells.
    EXPECT_FLOAT_EQ(o->z_rot, get_bag_rotation(12, 4, 4, 5, 7));
    EXPECT_FLOAT_EQ(o->x_rot, get_bag_tilt(12, 4, 4, 5, 7));
    EXPECT_FLOAT_EQ(o->y_rot, 0.0f);
    EXPECT_EQ(o->self_lit, 1);
    EXPECT_EQ(bag_list[12].x, 5);
    EXPECT_EQ(bag_list[12].y, 7);

    // The same id again replaces the bag: one model, at the new place.
    const int old_model = bag_list[12].obj_3d_id;
    put_bag_on_ground(6, 7, 12);
    // The new model may take over the index that the old one freed, so either an empty entry or
    // the same index shows that the old model is gone.
    EXPECT_EQ(objects_list[old_model] == nullptr || bag_list[12].obj_3d_id == old_model, true);
    EXPECT_EQ(bags_in_use(), 1);
    EXPECT_EQ(bag_list[12].x, 6);

    qd_test::LogCapture log;
    // One past the end in each way: cells run from 0 to 23 and bag ids from 0 to 199. Neither call
    // adds a bag, and the bad id does not log the message about the map.
    put_bag_on_ground(24, 0, 13);
    put_bag_on_ground(1, 1, 200);
    EXPECT_EQ(bags_in_use(), 1);
    EXPECT_EQ(log.count("A bag was placed OUTSIDE the map!"), 1u);
}

TEST_F(Bags, BagListsAndTheirEdgeCases)
{
    list(bytes({0}));
    EXPECT_EQ(bags_in_use(), 0) << "a count of 0";
    // A count byte, then five bytes for each bag: x and y as u16, then the id. All 201 entries are
    // really there and lie inside the map, so the count alone is the reason to refuse the message.
    std::vector<uint8_t> many{201};
    for (int i = 0; i < 201; ++i)
        many.insert(many.end(), {1, 0, 1, 0, uint8_t(i % 200)});
    list(many);
    EXPECT_EQ(bags_in_use(), 0) << "a count of 201";

    qd_test::LogCapture log;
    // Four bags: the third names bag 1 again, which ends the list; an entry outside is skipped.
    list(bytes({5, 2, 0, 3, 0, 1, 30, 0, 3, 0, 9, 4, 0, 4, 0, 2, 5, 0, 5, 0, 1, 6, 0, 6, 0, 3}));
    // In order: id 1 at (2, 3) is placed, id 9 at (30, 3) is off the map and skipped, id 2 at (4,
    // 4) is placed, id 1 at (5, 5) is a duplicate and ends the list before id 3 is read. Bag 1
    // keeps its first place, whereas put_bag_on_ground() with a used id replaces the bag.
    EXPECT_EQ(bags_in_use(), 2);
    EXPECT_EQ(bag_list[1].x, 2);
    EXPECT_EQ(bag_list[2].y, 4);
    EXPECT_EQ(bag_list[9].obj_3d_id, -1);
    EXPECT_EQ(bag_list[3].obj_3d_id, -1) << "after the duplicate nothing more";
    const std::string text = log.text();
    EXPECT_NE(text.find("A bag was located OUTSIDE the map!"), std::string::npos);
    EXPECT_NE(text.find("Oops, trying to add an existing bag! id=1"), std::string::npos);

    remove_all_bags();
    // The count promises two entries but only two of the second one's five bytes follow. The
    // complete first entry isn't placed either.
    list(bytes({2, 2, 0, 3, 0, 1, 4, 0}));   // the second entry is cut short
    EXPECT_EQ(bags_in_use(), 0);
}

TEST_F(Bags, RemovingBags)
{
    put_bag_on_ground(3, 3, 4);
    // Kept in a local because remove_bag() sets the bag's own index to -1, and the model's entry
    // is checked afterwards.
    const int model = bag_list[4].obj_3d_id;
    remove_bag(4);
    EXPECT_EQ(bag_list[4].obj_3d_id, -1);
    EXPECT_EQ(objects_list[model], nullptr);
    qd_test::LogCapture log;
    // Removing a free slot logs the double removal; an id past the end does nothing that logs it,
    // hence a count of one.
    remove_bag(4);
    remove_bag(200);
    EXPECT_EQ(log.count("Oops, double-removal of bag!"), 1u);
}

TEST_F(Bags, GroundItemsFillTheirSlotsAndOpenTheWindow)
{
    std::vector<uint8_t> m{3};
    item(m, 25 * 2 + 7, 500, 4);
    // Slot 49 is the last, and 70000 doesn't fit in 16 bits, so the upper quantity bytes have to
    // be read too.
    item(m, 1, 70000, 49);
    item(m, 2, 9, 50);   // beyond the last slot
    item_window_on_drop = 1;
    items(m);
    EXPECT_EQ(view_ground_items, 1);
    EXPECT_EQ(ground_item_list[4].quantity, 500);
    EXPECT_EQ(ground_item_list[4].image_id, 57);
    EXPECT_EQ(ground_item_list[4].pos, 4);
    // Entries of this form carry no item id, so the slot gets the value for "not set".
    EXPECT_EQ(ground_item_list[4].id, unset_item_uid);
    EXPECT_EQ(ground_item_list[49].quantity, 70000);
    EXPECT_TRUE(get_show_window(ground_items_win));
    EXPECT_TRUE(get_show_window(get_id_MW(MW_INVENT))) << "item_window_on_drop opens the inventory beside it";

    // A single item has the same seven bytes as a list entry, without a count in front. Below,
    // slot 50 and a length of 6, one byte short of an entry, go in as bad input.
    const uint8_t one_more[] = {3, 0, 10, 0, 0, 0, 7};
    get_bag_item(one_more, sizeof one_more);
    EXPECT_EQ(ground_item_list[7].quantity, 10);
    const uint8_t beyond[] = {3, 0, 10, 0, 0, 0, 50};
    get_bag_item(beyond, sizeof beyond);
    get_bag_item(one_more, 6);
    remove_item_from_ground(4);
    remove_item_from_ground(50);
    EXPECT_EQ(ground_item_list[4].quantity, 0);

    // 51 entries: the slots are emptied and nothing more happens.
    hide_window(ground_items_win);
    // The positions stay within 0 to 49, so only the count, one more than there are slots, is
    // wrong. The window was hidden just before, so its staying hidden shows that this message
    // didn't open it.
    std::vector<uint8_t> too_many{51};
    for (int i = 0; i < 51; ++i)
        item(too_many, 1, 1, i % 50);
    items(too_many);
    for (const ground_item &g : ground_item_list)
        EXPECT_EQ(g.quantity, 0);
    EXPECT_FALSE(get_show_window(ground_items_win));

    // Messages were last cleared in SetUp(), so this also shows that filling the slots and opening
    // the window sent nothing. A close by the player does send LEAVE_BAG, as the click test
    // checks.
    server_close_bag();
    EXPECT_TRUE(sent().empty()) << "the server closed it: nothing to tell";
}

TEST_F(Bags, TheInventoryButtonEmptiesTheNextBagWhenItComesWithinASecond)
{
    put_bag_on_ground(8, 9, 33);
    items_auto_get_all = 1;
    // With the window not shown the button can only ask for the bag. It sends the bag's id and
    // notes the tick, which the item list that follows is compared with.
    items_get_bag(8, 9);
    ASSERT_EQ(sent(), std::vector<std::vector<uint8_t>>{bytes({25, 33})}) << "INSPECT_BAG";
    EXPECT_EQ(ground_items_empty_next_bag, state.ticks);

    clear_recorded_client_messages();
    // 999 ticks is the last moment that still counts; the second half of the test uses 1000, the
    // first that doesn't.
    state.ticks += 999;
    std::vector<uint8_t> m{2};
    item(m, 5, 3, 0);
    item(m, 6, 0x01020304, 2);
    items(m);
    EXPECT_EQ(sent(), (std::vector<std::vector<uint8_t>>{bytes({23, 0, 3, 0, 0, 0}), bytes({23, 2, 4, 3, 2, 1})}))
        << "PICK_UP_ITEM with the whole quantity, u32 little-endian";
    // The request is used up by one list, so a later list isn't emptied as well.
    EXPECT_EQ(ground_items_empty_next_bag, 0u);

    // A second later: only shown.
    hide_window(ground_items_win);
    items_get_bag(8, 9);
    clear_recorded_client_messages();
    state.ticks += 1000;
    items(m);
    EXPECT_TRUE(sent().empty());

    // With the window shown the button picks everything up at once; no bag at the cell, nothing.
    items_get_bag(8, 9);
    // The last items() call left the window shown, so this call sends a pick-up for each of the
    // two filled slots and no INSPECT_BAG.
    EXPECT_EQ(sent().size(), 2u);
    clear_recorded_client_messages();
    items_get_bag(1, 1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Bags, TheWindowsClicks)
{
    std::vector<uint8_t> m{2};
    item(m, 5, 500, 0);
    item(m, 6, 2, 1);
    items(m);
    ASSERT_NE(win(), nullptr);
    clear_recorded_client_messages();
    // Ten lies between the two slots' quantities, 500 and 2, so one click is limited by the choice
    // and the other by the slot.
    quantities.quantity[0].val = 10;

    // Each row sets the drag (-1 for none) and the look mode, clicks one slot and lists the
    // messages expected. Type 23 picks up a slot, 24 looks at it, 22 drops the dragged item;
    // quantities are u32 little-endian, so 500 is F4 01 00 00.
    struct row {
        const char *name;
        int pos;
        uint32_t flags;
        int dragged, look;
        std::vector<std::vector<uint8_t>> expected;
    };
    const row rows[] = {
        {"left: the chosen quantity", 0, CLICK_LEFT, -1, 0, {bytes({23, 0, 10, 0, 0, 0})}},
        {"left: no more than the slot holds", 1, CLICK_LEFT, -1, 0, {bytes({23, 1, 2, 0, 0, 0})}},
        {"Ctrl-left: the whole slot", 0, CLICK_LEFT | KMOD_LCTRL, -1, 0, {bytes({23, 0, 0xF4, 1, 0, 0})}},
        {"right: look at it", 0, CLICK_RIGHT, -1, 0, {bytes({24, 0})}},
        {"left in look mode: look at it", 1, CLICK_LEFT, -1, 1, {bytes({24, 1})}},
        {"right while dragging: only the drag ends", 0, CLICK_RIGHT, 5, 0, {}},
        {"right in look mode: back to walking", 0, CLICK_RIGHT, -1, 1, {}},
        {"an empty slot while dragging: drop", 7, CLICK_LEFT, 5, 0, {bytes({22, 5, 10, 0, 0, 0})}},
        {"an empty slot without a drag", 7, CLICK_LEFT, -1, 0, {}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        // Drag and mode are set anew for each row because a click may change both. The slots need
        // no refill: a pick-up is only a request here, and their contents stay until a server
        // message changes them.
        clear_recorded_client_messages();
        item_dragged = r.dragged;
        action_mode = r.look ? ACTION_MODE_LOOK : ACTION_MODE_WALK;
        // The handler returns 1 for a slot even when the click sends nothing.
        EXPECT_EQ(click_slot(r.pos, r.flags), 1);
        EXPECT_EQ(sent(), r.expected);
        if (r.dragged != -1 && (r.flags & CLICK_RIGHT)) {
            EXPECT_EQ(item_dragged, -1) << "the drag ended";
        }
    }
    action_mode = ACTION_MODE_LOOK;
    click_slot(0, CLICK_RIGHT);
    EXPECT_EQ(action_mode, ACTION_MODE_WALK) << "a right click in look mode walks again";

    // Over a slot the pointer is the eye while the game window is in look mode, else the hand.
    for (const int mode : {ACTION_MODE_LOOK, ACTION_MODE_WALK, ACTION_MODE_USE}) {
        action_mode = mode;
        // A value that is neither pointer, so a handler that set nothing would be noticed.
        qdwin_mouse = -1;
        EXPECT_EQ(win()->mouseover_handler(win(), grid_sep_x + GRIDSIZE / 2, grid_sep_y + GRIDSIZE / 2), 1);
        EXPECT_EQ(qdwin_mouse, mode == ACTION_MODE_LOOK ? CURSOR_EYE : CURSOR_PICK) << "mode " << mode;
    }

    // The "Get All" box at the right edge, below the close box.
    clear_recorded_client_messages();
    EXPECT_EQ(win()->click_handler(win(), win()->len_x - GRIDSIZE / 2, win()->box_size + GRIDSIZE / 2, CLICK_LEFT), 1);
    // "Get All" sends one message for each filled slot with its whole quantity, whatever quantity
    // is chosen.
    EXPECT_EQ(sent(), (std::vector<std::vector<uint8_t>>{bytes({23, 0, 0xF4, 1, 0, 0}), bytes({23, 1, 2, 0, 0, 0})}));
    EXPECT_EQ(win()->click_handler(win(), 5, 5, CLICK_WHEEL_UP), 0) << "not a button";

    // The close box and the client's own close: LEAVE_BAG.
    clear_recorded_client_messages();
    win()->close_handler(win());
    EXPECT_EQ(sent(), std::vector<std::vector<uint8_t>>{bytes({26})});
    EXPECT_FALSE(get_show_window(ground_items_win));
}

TEST_F(Bags, TheWindowsGridFollowsItsSize)
{
    // A list with no items still opens the window.
    items(bytes({0}));
    ASSERT_NE(win(), nullptr);
    EXPECT_EQ(GRIDSIZE, 33);
    EXPECT_EQ(grid_sep_x, 2);
    EXPECT_EQ(win()->len_x, 33 * 6 + 2) << "5 visible columns and the Get All column";
    EXPECT_EQ(win()->len_y, 33 * 10 + 4);
    struct row {
        int width;
        int cols, rows;
    };
    // The usable columns are (width - 2) / 33, less one for the Get All column, kept between 2 and
    // 13; the rows are then as many as 50 slots need. A width of 2 + 33 * 11 gives 10 columns and
    // 5 rows. A width of 2 + 33 * 21 would give 20, so it is cut to 13, and 13 * 4 = 52 holds
    // them.
    const row rows[] = {
        {2 + 33 * 2, 2, 25},    // one column wide: two of 25 rows
        {2 + 33 * 6, 5, 10},
        {2 + 33 * 11, 10, 5},
        {2 + 33 * 14, 13, 4},   // 13 columns need 4 rows
        {2 + 33 * 21, 13, 4},   // 20 would need 3: 13 columns of 4 rows instead
    };
    for (const row &r : rows) {
        win()->resize_handler(win(), r.width, 300);
        EXPECT_EQ(ground_items_grid_cols, r.cols) << r.width;
        EXPECT_EQ(ground_items_grid_rows, r.rows) << r.width;
    }
}

TEST_F(Bags, NearestBagsModelsAndTheWordStrap)
{
    put_bag_on_ground(10, 10, 1);
    put_bag_on_ground(12, 10, 2);
    put_bag_on_ground(20, 20, 3);
    // The radius is in cells. Bags 1 and 2 are each one diagonal step away, about 1.41 cells. From
    // (12, 11) below, bag 2 is 1 cell away and bag 1 about 2.24; from (19, 19) the radius covers
    // all three and the nearest, bag 3, is opened.
    EXPECT_EQ(find_and_open_closest_bag(11, 11, 0.8f), 0) << "none within 0.8";
    EXPECT_EQ(find_and_open_closest_bag(12, 11, 1.5f), 1);
    EXPECT_EQ(find_and_open_closest_bag(19, 19, 100.0f), 1);
    open_bag(bag_list[1].obj_3d_id);
    // Free slots hold -1 as their model index too, so this must not be taken as a match for one of
    // them; the expected list has no message for it.
    open_bag(-1);
    EXPECT_EQ(sent(), (std::vector<std::vector<uint8_t>>{bytes({25, 2}), bytes({25, 3}), bytes({25, 1})}));

    struct row {
        const char *in, *out;
    };
    const row rows[] = {{"Get All", "Get\nAll"}, {"Sto   rage", "Sto\nrag"}, {"Drop all items", "Dro\np a"}, {"ab", "ab\n"}};
    for (const row &r : rows) {
        // Up to three characters, a line break, up to three more and the end mark: 8 bytes at
        // most. Spaces at the break are skipped, as in "Sto   rage", but a word is cut wherever
        // the third character falls, as in "Dro" and "p a".
        char out[8];
        strap_word(r.in, out);
        EXPECT_STREQ(out, r.out) << r.in;
    }
}

TEST_F(Bags, AfterLogInTheWindowAsksForTheBagUnderUs)
{
    put_bag_on_ground(6, 6, 40);
    items(bytes({0}));
    actor *me = create_actor(3, "", 3.0f, 3.0f, 0.0f, 0.0f, 1.0f);
    // The actor's cell is what has to match the bag's place, (6, 6).
    me->x_tile_pos = me->y_tile_pos = 6;
    add_actor_to_list(me, nullptr);
    yourself = 3;
    set_self();
    clear_recorded_client_messages();
    revalidate_ground_bag_window();
    EXPECT_EQ(sent(), std::vector<std::vector<uint8_t>>{bytes({25, 40})});

    remove_bag(40);
    clear_recorded_client_messages();
    revalidate_ground_bag_window();
    // With no bag under the actor the open window has nothing to show, so the client tells the
    // server it has left and hides the window.
    EXPECT_EQ(sent(), std::vector<std::vector<uint8_t>>{bytes({26})});
    EXPECT_FALSE(get_show_window(ground_items_win));
}
