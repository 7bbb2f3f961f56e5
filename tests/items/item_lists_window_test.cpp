// The "Item lists" window beside the inventory: its geometry and placement, the grid rows that follow the
// active list, the mouse-over's plus sign, and the actions: selecting and picking entries with the
// quantity handed to the inventory, ctrl clicks that add a carried item or open the item menu, the wheel,
// typing to find a list, the menus and the quantity popup.
#include "items/item_lists.h"

#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "items/items.h"
#include "items/storage.h"
#include "session/login.h"
#include "ui/window_fixtures.h"
#include "support/file_fixtures.h"
#include "support/printed_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace quenvar_dovri::ItemLists;

// Gives each test an inventory window at a fixed place and a fresh item lists window to open
// beside it. The lists, the window record, the quantity slots and the dragged item are global
// state, so SetUp puts each of them into a known condition. A test usually calls open() with the
// text of a list file and then drives the window's handlers directly.
class ItemListsWindow : public window_test::Screen {
protected:
    void SetUp() override
    {
        // The base screen has to be set up first; the window size chosen below would otherwise be
        // at the mercy of its own set-up.
        Screen::SetUp();
        window_width = 1600;   // room on either side of the inventory
        window_height = 1000;
        profile_ = "item_lists_window_test_" + std::to_string(getpid());
        set_path_server_profile(profile_.c_str(), "lists");
        std::filesystem::remove_all(get_path_config());
        std::filesystem::create_directories(get_path_config());
        set_username("Lister");
        forget_window();
        Vars::lists() = List_Container{};
        Vars::cat_maps() = Category_Maps{};
        for (inventory_item &item : item_list)
            item = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
        // -1 stands for no item carried or in use.
        item_dragged = storage_item_dragged = use_item = -1;
        items_list_on_left = items_list_disable_find_list = 0;
        show_help_text = 1;
        for (int box = 0; box < 6; ++box)
            reset_quantity(box);
        // Slot 2 is the choice that a deselect or a hidden window must bring back. The tests
        // recognise it by its number and its default quantity of 10.
        quantities.selected = 2;
        item_quantity = quantities.quantity[2].val;
        display_items_menu();
        inventory_ = get_id_MW(MW_INVENT);
        ASSERT_NE(window_from_id(inventory_), nullptr);
        // Leaves enough room on the left as well as on the right, since the window can be placed
        // on either side.
        move_window(inventory_, -1, 0, 500, 40);
    }
    void TearDown() override
    {
        // The popups are closed while the base screen still exists, and the folder is removed
        // while the profile still points at it.
        forget_window();
        Vars::lists() = List_Container{};
        Vars::cat_maps() = Category_Maps{};
        items_list_on_left = items_list_disable_find_list = 0;
        std::filesystem::remove_all(get_path_config());
        set_path_server_profile("", "");
        Screen::TearDown();
    }
    // The window's record starts afresh; the menus live in the registry for the whole process.
    static void forget_window()
    {
        List_Window &w = Vars::win();
        // The popups are closed before the records that hold them are overwritten, because
        // afterwards nothing would lead to their windows. The two menu ids are carried over for
        // the same kind of reason: the menus outlive the record.
        close_ipu(&w.name_popup);
        close_ipu(&Vars::quantity_input().popup);
        const size_t item_menu = w.item_menu, names_menu = w.names_menu;
        w = List_Window{};
        w.item_menu = item_menu;
        w.names_menu = names_menu;
        Vars::quantity_input() = Quantity_Input{};
    }
    void open(const std::string &file)
    {
        // The file must be there before the toggle, since the first opening of the window loads
        // the lists.
        qd_fixtures::write_bytes(std::string(get_path_config()) + "item_lists.txt", file);
        toggle_items_list_window(inventory_);
        win_ = window_from_id(item_lists_win_id());
        ASSERT_NE(win_, nullptr);
    }
    // The centre of grid cell i.
    int cell_x(int i) const { return (i % 6) * Vars::win().cell_size + Vars::win().cell_size / 2; }
    // The grid is six cells wide. Cell 10 lies in column 4 of row 1, so with cells of 33 pixels
    // its centre is at x = 4 * 33 + 16 = 148 and y = 33 + 16 = 49.
    int cell_y(int i) const { return (i / 6) * Vars::win().cell_size + Vars::win().cell_size / 2; }
    int click(int i, uint32_t flags) { return click_itemlist_handler(win_, cell_x(i), cell_y(i), flags); }
    // Follows the pointer to the active list without a check, so the active index must name an
    // existing list.
    static List &active() { return *Vars::lists().active_list(); }
    // Sets the slot's own position too, besides image, quantity and id.
    static void put(int slot, int image_id, int quantity, uint16_t id = unset_item_uid)
    {
        item_list[slot].image_id = image_id;
        item_list[slot].quantity = quantity;
        item_list[slot].id = id;
        item_list[slot].pos = slot;
    }

    std::string profile_;
    int inventory_ = -1;
    window_info *win_ = nullptr;
    qd_test::PrintedLines printed_;
};

// Two lists: Ores with three entries (one of them with a unique id), Tools with one.
const std::string two_lists = "2\n\nOres\n31 32 33 \n40 12 7 \n65535 412 65535 \n\nTools\n50 \n1 \n65535 \n\n";

// Builds one block of the list file with images counting up from 100, one of each and no unique
// ids. The caller puts the revision line in front.
std::string list_of(const std::string &name, int entries)
{
    std::string ids, counts, uids;
    for (int i = 0; i < entries; ++i) {
        ids += std::to_string(100 + i) + " ";
        counts += "1 ";
        uids += "65535 ";
    }
    return name + "\n" + ids + "\n" + counts + "\n" + uids + "\n\n";
}

TEST_F(ItemListsWindow, TheWindowStandsBesideTheInventoryAtItsComputedSize)
{
    open(two_lists);
    const window_info *inventory = window_from_id(inventory_);
    EXPECT_EQ(win_->pos_id, inventory_) << "a child of the inventory";
    EXPECT_EQ(win_->pos_x, inventory->pos_x + inventory->len_x + 5);
    EXPECT_EQ(win_->pos_y, inventory->pos_y);
    EXPECT_EQ(std::string(win_->window_name), "Item lists");

    // Scale 1, box size 20, a small-font line of 14, 3 grid rows and 6 names.
    win_->current_scale = 1.0f;
    // The metrics are set by hand and the scale handler is called directly, so the sizes below do
    // not depend on the fonts loaded. Three rows of 33 give the 99 pixels of the grid part.
    win_->box_size = 20;
    win_->small_font_len_y = 14;
    Vars::win().names_shown = 6;
    win_->ui_scale_handler(win_);
    const List_Window &w = Vars::win();
    EXPECT_EQ(w.cell_size, 33);
    EXPECT_EQ(win_->len_x, 221);
    EXPECT_EQ(win_->len_y, 99 + 105);
    EXPECT_EQ(w.plus_x, 211);
    EXPECT_EQ(w.plus_y, 49);

    mouseover_itemlist_handler(win_, 211, 49);
    EXPECT_TRUE(w.pointer_on_plus);
    EXPECT_EQ(w.help_lines.back(), std::string("Create new list"));
    display_itemlist_handler(win_);
    EXPECT_FALSE(w.pointer_on_plus) << "what lies under the pointer lasts one frame";

    // Changing the option moves nothing by itself; the window takes its new place when it is next
    // drawn. The offset is 20 + 198 + 8 = 226, the window's width of 221 and the same gap of 5 as
    // on the right.
    items_list_on_left = 1;
    display_itemlist_handler(win_);
    EXPECT_EQ(win_->pos_x, inventory->pos_x - (20 + 6 * 33 + 8)) << "the next frame moves it to the left";
    EXPECT_EQ(win_->pos_y, inventory->pos_y);

    toggle_items_list_window(inventory_);
    EXPECT_FALSE(get_show_window(win_->window_id)) << "the button hides it again";
    toggle_items_list_window(inventory_);
    EXPECT_TRUE(get_show_window(win_->window_id));
}

TEST_F(ItemListsWindow, TheGridGrowsARowForTheNineteenthEntry)
{
    open("2\n\n" + list_of("Eighteen", 18) + list_of("Nineteen", 19));
    win_->current_scale = 1.0f;
    win_->box_size = 20;
    win_->small_font_len_y = 14;
    Vars::win().names_shown = 6;
    win_->ui_scale_handler(win_);
    // 18 entries fill three rows of six exactly, and the nineteenth needs a fourth. The number of
    // rows follows the active list when the window is drawn, so each switch is followed by a draw,
    // and the window grows by one cell: 204 + 33 = 237.
    Vars::lists().active = 0;
    display_itemlist_handler(win_);
    EXPECT_EQ(Vars::win().grid_rows, 3);
    EXPECT_EQ(win_->len_y, 204);
    Vars::lists().active = 1;
    display_itemlist_handler(win_);
    EXPECT_EQ(Vars::win().grid_rows, 4);
    EXPECT_EQ(win_->len_y, 204 + 33);
    EXPECT_GE(Vars::win().names_shown, 6);
    EXPECT_EQ(grid_rows_for(36), 6);
    EXPECT_EQ(grid_rows_for(37), 7);
}

TEST_F(ItemListsWindow, ClickingAnEntrySelectsItsQuantityAndAsksStorageForIt)
{
    open(two_lists);
    // Set explicitly, so that cell 1 is the second entry of Ores: image 32, quantity 12, unique id
    // 412.
    Vars::lists().active = 0;
    const List_Window &w = Vars::win();
    const uint32_t flags_left = CLICK_LEFT;

    // Left: the entry's quantity goes to the inventory's list slot; the category was never learnt.
    EXPECT_EQ(click(1, flags_left), 1);
    EXPECT_EQ(w.selected_item, 1);
    EXPECT_EQ(quantities.selected, ITEM_EDIT_QUANT);
    EXPECT_EQ(quantities.quantity[ITEM_EDIT_QUANT].val, 12);
    EXPECT_EQ(item_quantity, 12);
    // The failure time drives the red flash of the cell. It is stamped here because without a
    // learnt category there is nothing to ask storage for.
    EXPECT_EQ(w.pick_failure_time, window_test::recorded.ticks);
    EXPECT_TRUE(qd_test::PrintedLines::contains("storage categories need to be learnt"));

    // Again: deselected, the quantity slot chosen before comes back.
    EXPECT_EQ(click(1, flags_left), 1);
    EXPECT_EQ(w.selected_item, -1);
    EXPECT_EQ(quantities.selected, 2);
    EXPECT_EQ(item_quantity, 10);

    // Right: the quantity only, storage is not asked.
    qd_test::PrintedLines::clear();
    // The clock moves on so that a new failure would carry another stamp than the one from the
    // first click.
    window_test::recorded.ticks += 1000;
    EXPECT_EQ(click(0, CLICK_RIGHT), 1);
    EXPECT_EQ(w.selected_item, 0);
    EXPECT_EQ(item_quantity, 40);
    EXPECT_NE(w.pick_failure_time, window_test::recorded.ticks);

    // A learnt category with no storage window open: storage refuses and the cell flashes red.
    update_category_maps(33, unset_item_uid, 1);
    EXPECT_EQ(click(2, flags_left), 1);
    EXPECT_EQ(w.selected_item, 2);
    EXPECT_EQ(item_quantity, 7);
    EXPECT_EQ(w.pick_failure_time, window_test::recorded.ticks);
    EXPECT_TRUE(qd_test::PrintedLines::lines().empty()) << "the hint is printed once a run";

    // A click past the entries deselects; the title bar is not the window's.
    EXPECT_EQ(click(10, flags_left), 1);
    EXPECT_EQ(w.selected_item, -1);
    EXPECT_EQ(quantities.selected, 2);
    EXPECT_EQ(click_itemlist_handler(win_, 5, -3, flags_left), 0);
}

// What storage taught before the window was first opened is kept beside the file's categories: a pick
// of the taught item finds its category.
TEST_F(ItemListsWindow, CategoriesTaughtBeforeTheFirstOpeningAreKept)
{
    qd_fixtures::write_bytes(std::string(get_path_config()) + Category_Maps::filename, "3\n1 50\n0\n");
    // The first report reads the file before it learns, so the maps hold image 50 from the file
    // and image 31 from here by the time the window opens. Opening must not replace them with the
    // file's contents alone.
    update_category_maps(31, unset_item_uid, 2);
    open(two_lists);
    EXPECT_EQ(Vars::cat_maps().get_cat(31, unset_item_uid), 2) << "the taught category was thrown away";
    EXPECT_EQ(Vars::cat_maps().get_cat(50, unset_item_uid), 3) << "the file's category";
    Vars::lists().active = 0;
    // Cell 0 is image 31, the one taught above.
    click(0, CLICK_LEFT);
    EXPECT_FALSE(qd_test::PrintedLines::contains("storage categories need to be learnt"));
}

TEST_F(ItemListsWindow, CtrlAndLeftAddsTheCarriedItemAndCtrlAndRightOpensTheItemMenu)
{
    open(two_lists);
    Vars::lists().active = 0;
    put(4, 77, 3);
    // A carried item is named by its slot in item_list, so this is the item of image 77. The
    // quantity added comes from item_quantity, 6, and not from the 3 in the slot.
    item_dragged = 4;
    item_quantity = 6;
    EXPECT_EQ(click(5, CLICK_LEFT | KMOD_LCTRL), 1);
    ASSERT_EQ(active().get_num_items(), 4u);
    EXPECT_EQ(active().get_image_id(3), 77) << "past the entries: appended";
    EXPECT_EQ(active().get_quantity(3), 6) << "with the chosen quantity";
    EXPECT_EQ(Vars::lists().modification_time, window_test::recorded.ticks);
    EXPECT_EQ(item_dragged, 4) << "the carry goes on";

    put(5, 78, 1);
    item_dragged = 5;
    EXPECT_EQ(click(1, CLICK_LEFT | KMOD_RCTRL), 1);
    EXPECT_EQ(active().get_image_id(1), 78) << "on an entry: inserted before it";
    EXPECT_EQ(active().get_image_id(2), 32);

    // Image 77 moved from index 3 to index 4 when 78 was inserted at 1. Adding it again on cell 0
    // does not insert there but raises the entry to 6 + 6 = 12.
    item_dragged = 4;
    EXPECT_EQ(click(0, CLICK_LEFT | KMOD_LCTRL), 1);
    EXPECT_EQ(active().get_num_items(), 5u) << "an item the list holds merges";
    EXPECT_EQ(active().get_quantity(4), 12);

    EXPECT_EQ(click(0, CLICK_RIGHT | KMOD_LCTRL), 1);
    EXPECT_EQ(cm_window_shown(), Vars::win().item_menu);
    EXPECT_EQ(item_dragged, -1);
    // Closes the open menu, so that the check further down can tell that the click on an empty
    // cell opened none.
    cm_post_show_check(1);

    // On an empty cell ctrl and right is a plain right click.
    EXPECT_EQ(click(0, CLICK_RIGHT), 1);
    EXPECT_EQ(click(20, CLICK_RIGHT | KMOD_LCTRL), 1);
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
    EXPECT_EQ(Vars::win().selected_item, -1);
}

TEST_F(ItemListsWindow, TheWheelMovesTheActiveListOverTheGridAndScrollsTheNames)
{
    open("2\n\n" + list_of("A", 1) + list_of("B", 1) + list_of("C", 1));
    List_Container &lists = Vars::lists();
    // From 0, three notches down reach 1, then 2, and the third has no effect.
    lists.active = 0;
    click(0, CLICK_WHEEL_UP);
    EXPECT_EQ(lists.active, 0u) << "the first stays";
    click(0, CLICK_WHEEL_DOWN);
    click(0, CLICK_WHEEL_DOWN);
    click(0, CLICK_WHEEL_DOWN);
    EXPECT_EQ(lists.active, 2u) << "the last stays";

    // Three lists exist, so index 7 names none. The wheel is tried over the grid and then, just
    // below the three rows, over the names, and it must not pull the index into range.
    lists.active = 7;   // none
    click(0, CLICK_WHEEL_UP);
    click_itemlist_handler(win_, 5, 3 * Vars::win().cell_size + 10, CLICK_WHEEL_DOWN);
    EXPECT_EQ(lists.active, 7u) << "with no list active the wheel does nothing";
}

TEST_F(ItemListsWindow, TypingFindsTheNextListHoldingTheText)
{
    open("2\n\n" + list_of("Anvil", 1) + list_of("Boots", 1) + list_of("Ore run", 1) + list_of("Torch", 1) +
         list_of("more ore", 1));
    List_Container &lists = Vars::lists();
    lists.active = 0;
    // The lists sort as Anvil, Boots, more ore, Ore run, Torch. A typed character is added to the
    // text and the search starts behind the active list: "o" finds Boots, "or" more ore, "ore" Ore
    // run. The answer is 1 when the window used the key and 0 when the key is left to others; the
    // rows build on each other, so their order matters.
    struct row {
        uint32_t code;
        uint32_t character;
        uint16_t mods;
        int answer;
        const char *active;
    } rows[] = {
        {'o', 'o', 0, 1, "Boots"},
        {'r', 'r', 0, 1, "more ore"},           // "or" after Boots; the lists are sorted
        {'e', 'E', 0, 1, "Ore run"},            // in any letter case
        {SDLK_RETURN, 13, 0, 1, "more ore"},    // again with the same text, round the end
        {'x', 'x', KMOD_LCTRL, 0, "more ore"},  // a held ctrl or alt leaves the key to others
        {'x', 'x', KMOD_RALT, 0, "more ore"},
        {'`', '`', 0, 0, "more ore"},
        {SDLK_BACKSPACE, 8, 0, 1, "Ore run"},   // "or" again
        {SDLK_F5, 0, 0, 0, "Ore run"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.active);
        EXPECT_EQ(keypress_itemlist_handler(win_, 0, 0, r.code, r.character, r.mods), r.answer);
        EXPECT_EQ(lists.get_active_name(), r.active);
    }
    EXPECT_EQ(Vars::win().find_text, "or");
    EXPECT_EQ(keypress_itemlist_handler(win_, 0, 0, SDLK_ESCAPE, 27, 0), 1);
    EXPECT_EQ(Vars::win().find_text, "");

    keypress_itemlist_handler(win_, 0, 0, 'b', 'b', 0);
    EXPECT_EQ(Vars::win().find_text, "b");
    // The text is dropped while drawing, not by a timer, hence the draw after the clock has passed
    // the limit by 1 ms.
    window_test::recorded.ticks += 5001;
    display_itemlist_handler(win_);
    EXPECT_EQ(Vars::win().find_text, "") << "the find text goes 5000 ms after the last key";

    items_list_disable_find_list = 1;
    EXPECT_EQ(keypress_itemlist_handler(win_, 0, 0, 'o', 'o', 0), 0);
}

TEST_F(ItemListsWindow, TheQuantityPopupTakesOnlyAPositiveNumberForTheEntryItWasOpenedFor)
{
    open(two_lists);
    Vars::lists().active = 0;
    // Choosing option 0 over an entry opens the popup and remembers the list and the entry. The
    // number typed later is applied to those, not to whatever lies under the pointer by then.
    EXPECT_EQ(cm_selected_item_handler(win_, -1, cell_x(1), cell_y(1), 0), 1);
    Quantity_Input &qi = Vars::quantity_input();
    EXPECT_EQ(qi.list_index, 0);
    EXPECT_EQ(qi.entry_index, 1);
    EXPECT_TRUE(get_show_window(qi.popup.popup_win));
    struct row {
        const char *text;
        int quantity;
    } rows[] = {{"0", 12}, {"-5", 12}, {"many", 12}, {"250", 250}, {"  31 pieces", 31}};
    // The rows run on the same entry. Zero, a negative number and a word leave the 12 in place; in
    // the last row the number at the front is taken and the text after it ignored.
    for (const row &r : rows) {
        quantity_input_handler(r.text, &qi);
        EXPECT_EQ(active().get_quantity(1), r.quantity) << r.text;
    }
    EXPECT_EQ(Vars::lists().modification_time, window_test::recorded.ticks);

    Vars::lists().active = 1;
    quantity_input_handler("99", &qi);
    Vars::lists().active = 0;
    EXPECT_EQ(active().get_quantity(1), 31) << "another list became active: ignored";
    // Ores has entries 0 to 2, so index 3 is one past the end, as after a deletion made while the
    // popup was open.
    qi.entry_index = 3;
    quantity_input_handler("99", &qi);
    EXPECT_EQ(active().get_quantity(2), 7) << "an entry that is gone: ignored";
    EXPECT_EQ(cm_selected_item_handler(win_, -1, cell_x(4), cell_y(4), 0), 0) << "no entry under the menu";
}

TEST_F(ItemListsWindow, DeletingEntriesAndListsFromTheMenus)
{
    open("2\n\n" + list_of("A", 1) + list_of("B", 2) + list_of("C", 1));
    List_Container &lists = Vars::lists();
    lists.active = 1;
    // Option 2 removes the entry under the pointer. B has two entries, so the first call shortens
    // the list, and the second would leave it empty and therefore deletes B; C moves up to index 1
    // and becomes active.
    EXPECT_EQ(cm_selected_item_handler(win_, -1, cell_x(0), cell_y(0), 2), 1);
    EXPECT_EQ(active().get_num_items(), 1u);
    EXPECT_EQ(lists.modification_time, window_test::recorded.ticks) << "an entry's edit waits for the timed save";
    EXPECT_EQ(cm_selected_item_handler(win_, -1, cell_x(0), cell_y(0), 2), 1);
    EXPECT_EQ(lists.lists.size(), 2u) << "the only entry gone, the list goes";
    EXPECT_EQ(lists.get_active_name(), "C");

    // Option 5 deletes the active list. C was the last one, so the index falls back to A.
    EXPECT_EQ(cm_names_handler(win_, -1, 0, 0, 5), 1);
    EXPECT_EQ(lists.get_active_name(), "A") << "the last one deleted: the new last list";
    EXPECT_EQ(cm_names_handler(win_, -1, 0, 0, 2), 0) << "a separator";

    // Option 11 switches from the shared file to the character's own.
    EXPECT_EQ(cm_names_handler(win_, -1, 0, 0, 11), 1);
    EXPECT_TRUE(lists.per_character_file);
    EXPECT_EQ(lists.file_name, "item_lists_lister.txt");
}

TEST_F(ItemListsWindow, NewUpdateAndReloadFromTheNamesMenu)
{
    open(two_lists);
    List_Container &lists = Vars::lists();
    // SetUp left the pack empty, so there is nothing to make a list from and the two lists stay
    // alone.
    new_list_handler("Empty pack", nullptr);
    EXPECT_TRUE(qd_test::PrintedLines::contains("No point saving an empty list."));
    EXPECT_EQ(lists.lists.size(), 2u);

    lists.active = 0;
    qd_test::PrintedLines::clear();
    // Option 3 makes the active list again from the pack. The old entries may go only once the new
    // ones exist, otherwise an empty pack would wipe the list.
    EXPECT_EQ(cm_names_handler(win_, -1, 0, 0, 3), 1);
    EXPECT_TRUE(qd_test::PrintedLines::contains("No point saving an empty list."));
    EXPECT_EQ(lists.get_active_name(), "Ores") << "an empty pack leaves the list as it was";
    EXPECT_EQ(active().get_num_items(), 3u);

    put(0, 60, 2);
    EXPECT_EQ(cm_names_handler(win_, -1, 0, 0, 3), 1);
    EXPECT_EQ(lists.get_active_name(), "Ores");
    EXPECT_EQ(active().get_num_items(), 1u) << "made again from the pack";
    EXPECT_EQ(active().get_image_id(0), 60);

    new_list_handler("Aardvark", nullptr);
    EXPECT_EQ(lists.get_active_name(), "Aardvark");
    rename_list_handler("Zebra", nullptr);
    EXPECT_EQ(lists.get_active_name(), "Zebra");

    // Option 9 reads the file again. Sorted, it holds Ores, Tools and Zebra, so index 1 is Tools.
    // That also shows the rename was already on disk: with Aardvark still in front, index 1 would
    // be Ores.
    item_lists_set_active(1);
    EXPECT_EQ(cm_names_handler(win_, -1, 0, 0, 9), 1);
    EXPECT_EQ(lists.get_active_name(), "Tools") << "reloaded, the index from the client state";
    EXPECT_EQ(lists.lists.size(), 3u) << "what was saved";
}

TEST_F(ItemListsWindow, HidingRestoresTheQuantitySlotAndSavesAWaitingEdit)
{
    open(two_lists);
    Vars::lists().active = 0;
    click(0, CLICK_RIGHT);
    EXPECT_EQ(quantities.selected, ITEM_EDIT_QUANT);
    quantity_input_handler("5", nullptr);   // no popup: ignored
    // The popup's target is filled in by hand, which saves opening it through the menu.
    Vars::quantity_input().list_index = 0;
    Vars::quantity_input().entry_index = 0;
    quantity_input_handler("5", &Vars::quantity_input());
    // Hiding writes the waiting edit at once, without the delay of the timed save, and the stamp
    // of 0 confirms that nothing waits any more.
    toggle_items_list_window(inventory_);
    EXPECT_EQ(quantities.selected, 2);
    EXPECT_EQ(item_quantity, 10);
    EXPECT_EQ(Vars::lists().modification_time, 0u);
    EXPECT_NE(qd_test::read_file(std::string(get_path_config()) + "item_lists.txt").find("5 12 7 \n"), std::string::npos);
}

TEST_F(ItemListsWindow, ALeftClickOnANameMakesItActiveAtTheNextFrame)
{
    open(two_lists);
    Vars::lists().active = 0;
    const List_Window &w = Vars::win();
    // Three grid rows, a gap of 3 pixels and one and a half name lines lead to the middle of the
    // second line, which has index 1 as the names count from 0.
    const int y = 3 * w.cell_size + 3 + w.name_pitch() + w.name_pitch() / 2;   // the second name line
    mouseover_itemlist_handler(win_, 10, y);
    EXPECT_EQ(w.name_under_pointer, 1);
    EXPECT_EQ(click_itemlist_handler(win_, 10, y, CLICK_LEFT), 1);
    EXPECT_EQ(Vars::lists().active, 0u);
    // The click leaves the active index alone and the next draw applies it, so the list does not
    // change between the handlers of one frame.
    display_itemlist_handler(win_);
    EXPECT_EQ(Vars::lists().active, 1u);
}

} // namespace
