// The Manufacture window and its recipe list, made in the toolkit's test screen: clicks move ingredients
// between the cells and the pipeline by the step, the pipeline is kept as the recipe, looks go to the
// server, the controls beside the pipeline save it and open the list; the list's wheel, double click,
// typed search and menu lines.
#include "items/manufacture.h"

#include "items/items.h"
#include "options/character_options.h"
#include "session/login.h"
#include "support/recorded_messages.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using bytes = std::vector<uint8_t>;

// Drops bytes 1 and 2 of each frame, which leaves the message type and its payload to compare. A
// frame needs at least three bytes.
std::vector<bytes> manufacture_window_sent()
{
    std::vector<bytes> out;
    for (const auto &frame : recorded_client_messages_but_keep_alives()) {
        bytes b = {frame[0]};
        b.insert(b.end(), frame.begin() + 3, frame.end());
        out.push_back(b);
    }
    return out;
}

// The code under test works on globals (pack, recipe, store, flags), so SetUp puts them in a known
// state and TearDown clears what a test may leave behind. A test calls open() itself, after any
// further put(), because opening builds the cells from the pack.
class ManufactureWindow : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        window_width = 1024;
        window_height = 768;
        // The recipe files are named after the user, so the process id keeps test processes
        // running side by side off each other's files in nearly all cases.
        user_ = "Manu" + std::to_string(getpid() % 100000);
        set_username(user_.c_str());
        // The flag is saved after this call and restored in TearDown. While it is 0 the recipes
        // are saved to the .dat file whose size one test checks.
        get_use_json_user_files();
        saved_json_ = use_json_user_files;
        use_json_user_files = 0;
        // The store in memory goes as well as this user's files, so load_recipes() in open() finds
        // nothing from an earlier test.
        cleanup_manufacture();
        remove_files();
        for (inventory_item &item : item_list)
            item = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
        for (recipe_item &item : manu_recipe)
            item = {unset_item_uid, 0, 0};
        // These three become cells 0, 1 and 2 in slot order. The tests count on their quantities
        // 7, 3 and 12.
        put(3, 41, 7);
        put(5, 42, 3);
        put(9, 43, 12);
        put(38, 44, 1);   // worn: never an ingredient
        clear_recorded_client_messages();
    }
    void TearDown() override
    {
        // The windows go first, while the store and the items they work on are still there.
        window_test::destroy_test_windows();
        cleanup_manufacture();
        remove_files();
        use_json_user_files = saved_json_;
        for (inventory_item &item : item_list)
            item.quantity = 0;
        for (recipe_item &item : manu_recipe)
            item = {unset_item_uid, 0, 0};
        for (recipe_item &item : last_mix)
            item = {unset_item_uid, 0, 0};
        recipes_shown = 0;
        // One test sets this to 1; left so, the window would ignore typed keys in the tests after
        // it.
        disable_manuwin_keypress = 0;
        Screen::TearDown();
    }
    static void put(int slot, int image, int quantity)
    {
        item_list[slot] = inventory_item{unset_item_uid, image, slot, quantity, 0, 1, 0, 1, -1, 0, 0, 1};
    }
    std::string lower_user() const
    {
        std::string lower = user_;
        // The recipe file names hold the user name in lower case. The cast is needed because
        // std::tolower is undefined for negative char values.
        for (char &c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    }
    void remove_files()
    {
        // Removing a file that does not exist is no error for std::filesystem::remove, so this
        // works before the first save too.
        std::filesystem::remove(std::string(get_path_config()) + "recipes_" + lower_user() + ".dat");
        std::filesystem::remove(std::string(get_path_config()) + "recipes_" + lower_user() + ".names");
    }
    // Logged in: the store is there (ten empty rows) before the window opens.
    void open(bool logged_in = true)
    {
        // The wanted count has to be set before load_recipes(), which makes the store that many
        // rows long. With logged_in false the store is left unloaded and num_recipe_entries stays
        // 0.
        wanted_num_recipe_entries = 10;
        if (logged_in)
            load_recipes();
        display_manufacture_menu();
        win_ = window_from_id(get_id_MW(MW_MANU));
        // ASSERT_NE returns from the function it stands in, so this helper has to be void, and a
        // failure here ends open() but not the calling test.
        ASSERT_NE(win_, nullptr);
        list_ = window_from_id(recipe_win_id());
        ASSERT_NE(list_, nullptr);
    }
    // Goes straight to the window's handler with coordinates relative to the window. The button
    // tests use click_in_windows instead, which takes screen coordinates.
    int click(int x, int y, uint32_t flags) { return click_manufacture_handler(win_, x, y, flags); }
    void click_cell(int cell, uint32_t flags)
    {
        // Twelve cells make a row, and the click lands in the middle of one: cell 14 is column 2,
        // row 1, so x is 2 * s + s / 2 and y is s + s / 2.
        const int s = manu_layout.slot_size;
        click((cell % 12) * s + s / 2, (cell / 12) * s + s / 2, flags);
    }
    // The pipeline's row is measured up from the bottom of the window, so it follows the window's
    // height.
    int pipe_y() const { return manu_layout.height - manu_layout.recipe_y_offset + manu_layout.slot_size / 2; }
    void click_pipe(int slot, uint32_t flags)
    {
        click(manu_layout.pipeline_x + slot * manu_layout.slot_size + manu_layout.slot_size / 2, pipe_y(), flags);
    }
    // The two controls share one column directly right of the sixth slot. The y alone tells them
    // apart: two pixels below the row's top is the upper one, the last pixel of the slot's height
    // the lower.
    int control_mid_x() const { return manu_layout.pipeline_x + 6 * manu_layout.slot_size + manu_layout.pipe_control_width / 2; }
    void click_lower_control(uint32_t flags)
    {
        click(control_mid_x(), manu_layout.height - manu_layout.recipe_y_offset + manu_layout.slot_size - 1, flags);
    }
    void click_upper_control() { click(control_mid_x(), manu_layout.height - manu_layout.recipe_y_offset + 2, CLICK_LEFT); }
    static int pipe(int slot) { return manufacture_list[MANU_PIPELINE_START + slot].quantity; }
    // The store's names are malloc memory that the row owns, hence free and strdup. A null name
    // makes the row unnamed. Only items[0] is written, and index must lie within the loaded rows.
    static void named(int index, const char *name, int image, int quantity)
    {
        recipe_entry &r = recipes_store[index];
        std::free(r.name);
        r.name = name != nullptr ? strdup(name) : nullptr;
        r.items[0] = {unset_item_uid, image, quantity};
    }
    // Looked up by open() and null until then. The toolkit owns both windows, and TearDown
    // destroys them.
    window_info *win_ = nullptr;
    window_info *list_ = nullptr;
    std::string user_;
    int saved_json_ = 0;
    qd_test::RecordedClientMessages recorded_;
};

TEST_F(ManufactureWindow, OpensWithThePacksIngredientsAndHidesTheRecipeList)
{
    open();
    EXPECT_TRUE(get_show_window(win_->window_id));
    EXPECT_FALSE(get_show_window(list_->window_id));
    EXPECT_EQ(list_->pos_id, win_->window_id) << "the list hangs from the manufacture window";
    EXPECT_EQ(list_->cur_x, win_->cur_x + manu_layout.pipeline_x);
    EXPECT_EQ(manufacture_list[0].pos, 3);
    EXPECT_EQ(manufacture_list[1].pos, 5);
    EXPECT_EQ(manufacture_list[2].pos, 9);
    EXPECT_EQ(manufacture_list[3].quantity, 0) << "the worn item is no ingredient";
    EXPECT_GE(win_->len_x, manu_layout.pipeline_x + 6 * manu_layout.slot_size + manu_layout.pipe_control_width);
}

TEST_F(ManufactureWindow, ClicksMoveTheStepBetweenCellAndPipelineAndThePipelineIsKept)
{
    open();
    // Button and modifier keys travel in the same flags word. The step of ten is cut to what is
    // there: min(10, 7) moves 7.
    const uint32_t alt = CLICK_LEFT | KMOD_LALT;
    click_cell(0, alt);
    EXPECT_EQ(pipe(0), 7) << "alt moves ten, at most what the cell holds";
    EXPECT_EQ(manufacture_list[0].quantity, 0);
    // Each move is written through to manu_recipe at once, so the recipe matches the pipeline
    // without a separate save.
    EXPECT_EQ(manu_recipe[0].image_id, 41);
    EXPECT_EQ(manu_recipe[0].quantity, 7);
    click_cell(0, alt);
    EXPECT_EQ(pipe(0), 7) << "an empty cell moves nothing";
    click_pipe(0, CLICK_WHEEL_UP);
    EXPECT_EQ(pipe(0), 6);
    EXPECT_EQ(manufacture_list[0].quantity, 1) << "back into its own cell";
    click_pipe(0, alt);
    EXPECT_EQ(pipe(0), 0);
    EXPECT_EQ(manufacture_list[0].quantity, 7);
    EXPECT_EQ(manu_recipe[0].quantity, 0);

    // Slot 0 was emptied above, so cell 1 takes it: one by the click and one by the wheel gives 2,
    // and the wheel up takes one back.
    click_cell(1, CLICK_LEFT);
    click_cell(1, CLICK_WHEEL_DOWN);
    EXPECT_EQ(pipe(0), 2) << "the cell's slot takes more, whichever slot it is";
    click_cell(1, CLICK_WHEEL_UP);
    EXPECT_EQ(pipe(0), 1);
    click_cell(2, CLICK_WHEEL_UP);
    EXPECT_EQ(pipe(1), 0) << "the wheel up on a cell not in the pipeline does nothing";

    // With step 10 a wheel down on the slot takes what the cell has left.
    click_cell(2, CLICK_LEFT);
    // Five single clicks in all leave cell 2 with 7 of its 12.
    for (int i = 0; i < 4; ++i)
        click_cell(2, CLICK_LEFT);
    ASSERT_EQ(pipe(1), 5);
    // Set by hand so that less is left than the step: the slot gets 5 + 3 = 8 and the cell ends at
    // 0 rather than below it.
    manufacture_list[2].quantity = 3;
    click_pipe(1, CLICK_WHEEL_DOWN | KMOD_LSHIFT);
    EXPECT_EQ(pipe(1), 8);
    EXPECT_EQ(manufacture_list[2].quantity, 0);
}

TEST_F(ManufactureWindow, APipelineOfSixBusySlotsTakesNoMore)
{
    // Put before open() so that they are in the list when it is built. Behind the three from SetUp
    // they become cells 3 to 9, with images 50 to 56.
    for (int i = 0; i < 7; ++i)
        put(10 + i, 50 + i, 1);
    open();
    for (int cell = 3; cell < 10; ++cell)
        click_cell(cell, CLICK_LEFT);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(manufacture_list[MANU_PIPELINE_START + slot].image_id, 50 + slot);
    EXPECT_EQ(manufacture_list[9].quantity, 1) << "the seventh stays in its cell";
}

TEST_F(ManufactureWindow, RightClicksLookAtTheItemInsteadOfMovingIt)
{
    open();
    click_cell(1, CLICK_RIGHT);
    // Puts one of image 41 into slot 0, so that the right click on the pipeline has an item to
    // look at. The clear below drops the look already sent for cell 1.
    click_cell(0, CLICK_LEFT);
    clear_recorded_client_messages();
    click_pipe(0, CLICK_RIGHT);
    click_cell(2, CLICK_RIGHT);
    // Type 19 carries the inventory position, not the cell or the slot: slot 0 came from position
    // 3, and cell 2 is position 9.
    EXPECT_EQ(manufacture_window_sent(), (std::vector<bytes>{{19, 3}, {19, 9}}));
    EXPECT_EQ(pipe(0), 1);
}

TEST_F(ManufactureWindow, AnEmptyPipelineSlotTogglesTheListUnlessItWasJustEmptied)
{
    open();
    click_pipe(3, CLICK_LEFT);
    EXPECT_TRUE(recipes_shown);
    EXPECT_TRUE(get_show_window(list_->window_id));
    click_lower_control(CLICK_LEFT);
    EXPECT_FALSE(recipes_shown) << "the lower control toggles it too";

    // The first click on slot 0 takes the item back and the second finds it empty. That second
    // click must not open the list, or a quick double click on the last item would. Slot 1 was not
    // just emptied, so it still toggles.
    click_cell(1, CLICK_LEFT);
    click_pipe(0, CLICK_LEFT);
    ASSERT_EQ(pipe(0), 0);
    click_pipe(0, CLICK_LEFT);
    EXPECT_FALSE(recipes_shown) << "the click that emptied the slot is not taken for a toggle";
    click_pipe(1, CLICK_LEFT);
    EXPECT_TRUE(recipes_shown);
}

TEST_F(ManufactureWindow, BeforeTheStoreIsLoadedTheRecipeClicksDoNothing)
{
    // No rows exist here, so a toggle would show an empty list and a save would have no row to
    // write to.
    open(false);
    click_pipe(2, CLICK_LEFT);
    click_lower_control(CLICK_LEFT);
    click_upper_control();
    EXPECT_FALSE(recipes_shown);
    EXPECT_EQ(num_recipe_entries, 0);
}

TEST_F(ManufactureWindow, TheUpperControlSavesThePipelineIntoTheSelectedRecipe)
{
    open();
    cur_recipe = 2;
    // A stale name and item, so that the test can tell a row that was overwritten from one that
    // was empty before.
    named(2, "Old Name", 99, 1);
    click_cell(0, CLICK_LEFT);
    click_cell(2, CLICK_LEFT);
    click_cell(2, CLICK_LEFT);
    click_upper_control();
    const recipe_entry &r = recipes_store[2];
    EXPECT_EQ(r.items[0].image_id, 41);
    EXPECT_EQ(r.items[0].quantity, 1);
    EXPECT_EQ(r.items[1].image_id, 43);
    EXPECT_EQ(r.items[1].quantity, 2);
    EXPECT_EQ(r.name, nullptr) << "the old name no longer says what it makes";
    // Eleven records of 288 bytes, 3168 in all: the ten rows and one more for the pipeline.
    EXPECT_EQ(std::filesystem::file_size(std::string(get_path_config()) + "recipes_" + lower_user() + ".dat"), 11u * 288u)
        << "saved: ten recipes and the pipeline";

    // The wheel on the lower control steps through the recipes and loads each.
    click_lower_control(CLICK_WHEEL_DOWN);
    // Row 3 is empty and is loaded on the way, so the quantity found after stepping back comes
    // from the stored recipe and not from the earlier clicks.
    EXPECT_EQ(cur_recipe, 3);
    click_lower_control(CLICK_WHEEL_UP);
    EXPECT_EQ(cur_recipe, 2);
    EXPECT_EQ(pipe(1), 2) << "the saved recipe is loaded into the pipeline again";
}

TEST_F(ManufactureWindow, TheMixButtonsSendThePipeline)
{
    open();
    click_cell(1, CLICK_LEFT);
    click_cell(1, CLICK_LEFT);
    click_cell(2, CLICK_LEFT);
    clear_recorded_client_messages();
    // The buttons lie on the pipeline's row: ">" first, ">>" at the right edge.
    const int y = win_->cur_y + pipe_y();
    // Both buttons are measured from the right edge: ">>" begins one gap and one button width in,
    // ">" two of each. The extra 4 pixels put the click inside the button.
    const int mixone_x = win_->cur_x + manu_layout.width - 2 * (manu_layout.gap + manu_layout.mix_button_width) + 4;
    const int mixall_x = win_->cur_x + manu_layout.width - manu_layout.gap - manu_layout.mix_button_width + 4;
    EXPECT_EQ(click_in_windows(mixone_x, y, CLICK_LEFT), win_->window_id);
    EXPECT_EQ(click_in_windows(mixall_x, y, CLICK_LEFT), win_->window_id);
    // Both send the same two entries, position 5 with quantity 2 and position 9 with quantity 1.
    // Only the last byte, the mix count, differs: 1 for ">" and 255 for ">>".
    EXPECT_EQ(manufacture_window_sent(), (std::vector<bytes>{{30, 2, 5, 2, 0, 9, 1, 0, 1}, {30, 2, 5, 2, 0, 9, 1, 0, 255}}));

    clear_recorded_client_messages();
    // The clear button starts one gap from the left edge. It empties the kept recipe as well as
    // the pipeline, so the mix click after it has nothing to send and sets the text instead.
    const int clear_x = win_->cur_x + manu_layout.gap + 4;
    EXPECT_EQ(click_in_windows(clear_x, y, CLICK_LEFT), win_->window_id);
    EXPECT_EQ(pipe(0), 0);
    EXPECT_EQ(manu_recipe[0].quantity, 0);
    EXPECT_EQ(click_in_windows(mixone_x, y, CLICK_LEFT), win_->window_id);
    EXPECT_TRUE(manufacture_window_sent().empty());
    EXPECT_STREQ(inventory_item_string + 1, mix_empty_str);
}

TEST_F(ManufactureWindow, KeysGoToTheListsSearchUnlessDisabled)
{
    open();
    named(6, "Iron Bar", 41, 1);
    // A return of 1 means the key was used. The lower case i finds "Iron Bar" in row 6 because the
    // search ignores case.
    EXPECT_EQ(keypress_manufacture_handler(win_, 0, 0, SDLK_i, 'i', 0), 1);
    EXPECT_TRUE(recipes_shown) << "a search shows the list";
    EXPECT_EQ(cur_recipe, 6);
    // The list is hidden again first, otherwise recipes_shown could not tell whether the disabled
    // key opened it.
    show_recipe_list(false);
    disable_manuwin_keypress = 1;
    EXPECT_EQ(keypress_manufacture_handler(win_, 0, 0, SDLK_r, 'r', 0), 0);
    EXPECT_FALSE(recipes_shown);
}

// Starts with the list open on ten rows, of which four are shown, so the highest scroll position
// is 10 - 4 = 6. The scroll checks below rest on these numbers.
class RecipeList : public ManufactureWindow {
protected:
    void SetUp() override
    {
        ManufactureWindow::SetUp();
        open();
        show_recipe_list(true);
        ASSERT_EQ(num_displayed_recipes, 4);
    }
    int list_click(int row, uint32_t flags = CLICK_LEFT)
    {
        // A row is slot_size + 1 high, and the click lands two pixels below its top. The row
        // counts from the first one shown, so what it selects depends on the scroll position.
        return recipe_dropdown_click_handler(list_, 5, row * (manu_layout.slot_size + 1) + 2, flags);
    }
    int key(uint32_t code, uint32_t unicode, uint16_t mod = 0) { return keypress_recipe_handler(list_, 0, 0, code, unicode, mod); }
    static int first_row() { return vscrollbar_get_pos(recipe_win_id(), 1); }
};

TEST_F(RecipeList, TheWheelWrapsAndScrollsTheChosenRecipeIntoView)
{
    // The wheel steps from cur_recipe, not from the row under the pointer: down goes from 9 to 0,
    // up goes back to 9. Row 8 lies within the shown rows 6 to 9, so the last step leaves the
    // scroll alone.
    cur_recipe = 9;
    vscrollbar_set_pos(list_->window_id, 1, 6);
    list_click(0, CLICK_WHEEL_DOWN);
    EXPECT_EQ(cur_recipe, 0);
    EXPECT_EQ(first_row(), 0);
    list_click(0, CLICK_WHEEL_UP);
    EXPECT_EQ(cur_recipe, 9);
    EXPECT_EQ(first_row(), 6) << "as far as the list scrolls: recipe 9 is shown";
    list_click(0, CLICK_WHEEL_UP);
    EXPECT_EQ(cur_recipe, 8);
    EXPECT_EQ(first_row(), 6) << "a shown recipe does not scroll";
}

TEST_F(RecipeList, TwoQuickClicksOnARowLoadItsRecipe)
{
    named(1, "Bar", 42, 2);
    // One gap on each side of the double click limit, which lies between 300 and 500 ms.
    struct {
        uint32_t gap_ms;
        bool loads;
    } cases[] = {{300, true}, {500, false}};
    for (const auto &c : cases) {
        show_recipe_list(true);
        manu_recipe[0] = {unset_item_uid, 0, 0};
        // Ten seconds pass before the first click, so it cannot pair with the last click of the
        // case before.
        window_test::recorded.ticks += 10000;
        list_click(1);
        EXPECT_EQ(cur_recipe, 1);
        window_test::recorded.ticks += c.gap_ms;
        list_click(1);
        EXPECT_EQ(manu_recipe[0].quantity == 2, c.loads) << c.gap_ms << " ms apart";
        EXPECT_EQ(recipes_shown == 0, c.loads) << "a loaded recipe hides the list";
        if (c.loads) {
            EXPECT_EQ(pipe(0), 2) << "the pipeline is filled from the inventory";
        }
    }
    // There are ten rows, so this click lands below the last of them and must leave the selection
    // as it is.
    list_click(12);
    EXPECT_EQ(cur_recipe, 1) << "below the last recipe nothing is chosen";
}

TEST_F(RecipeList, TypedTextFindsTheNextNameHoldingItAndEscapeEndsTheSearch)
{
    named(1, "Bar", 41, 1);
    named(2, "Flax Rope", 41, 1);
    named(5, "Wax Candle", 41, 1);
    named(7, "MAXIMUM", 41, 1);
    // The search starts after the selected row, so "a" finds row 1. Adding x gives "ax", which
    // "Bar" lacks, and the next match is row 2.
    cur_recipe = 0;
    EXPECT_EQ(key(SDLK_a, 'a'), 1);
    EXPECT_EQ(cur_recipe, 1);
    EXPECT_EQ(key(SDLK_x, 'x'), 1);
    EXPECT_STREQ(recipe_name_filter, "ax");
    EXPECT_EQ(cur_recipe, 2);
    EXPECT_EQ(key(SDLK_RETURN, 0), 1);
    EXPECT_EQ(cur_recipe, 5);
    EXPECT_EQ(key(SDLK_RETURN, 0), 1);
    EXPECT_EQ(cur_recipe, 7) << "case does not matter; below the rows it becomes the last row shown";
    // Row 7 is below the shown rows, so the list moves just far enough to show it last: 7 - 3 = 4.
    EXPECT_EQ(first_row(), 4);
    EXPECT_EQ(key(SDLK_RETURN, 0), 1);
    EXPECT_EQ(cur_recipe, 2) << "the search wraps; above the rows it becomes the first shown";
    EXPECT_EQ(first_row(), 2);

    EXPECT_EQ(key(SDLK_ESCAPE, 0), 1);
    EXPECT_STREQ(recipe_name_filter, "");
    // The key code is the same for each letter here; the text is built from the unicode argument.
    // Once row 5 is found, each longer text searches all the way round and comes back to it.
    for (const char c : std::string("candle"))
        key(SDLK_a, uint32_t(c));
    EXPECT_EQ(cur_recipe, 5);
    key(SDLK_RETURN, 0);
    EXPECT_EQ(cur_recipe, 5) << "the only match is the selected one: it stays";

    // A return of 0 leaves the key for others to handle. None of these three changes the text, as
    // the backspace below shows by leaving "candl".
    EXPECT_EQ(key(SDLK_a, 'a', KMOD_LCTRL), 0) << "ctrl and alt keys are not the search's";
    EXPECT_EQ(key(SDLK_BACKQUOTE, '`'), 0);
    EXPECT_EQ(key(SDLK_F2, 0), 0);
    EXPECT_EQ(key(SDLK_BACKSPACE, 0), 1);
    EXPECT_STREQ(recipe_name_filter, "candl");
    // Five letters are there already, so 14 of the 30 fit and the rest are dropped. No name holds
    // this text, yet a recipe is still selected for ctrl+Return to load.
    for (int i = 0; i < 30; ++i)
        key(SDLK_z, 'z');
    EXPECT_EQ(std::strlen(recipe_name_filter), 19u) << "the text holds 19 characters";

    EXPECT_EQ(key(SDLK_RETURN, 0, KMOD_LCTRL), 1);
    EXPECT_EQ(manu_recipe[0].image_id, 41) << "ctrl+Return loads the selected recipe";
    EXPECT_FALSE(recipes_shown);
    EXPECT_STREQ(recipe_name_filter, "");
}

// The search text ends in the list's drawing five seconds after the last key; each key gives it five more.
TEST_F(RecipeList, TheSearchTextEndsFiveSecondsAfterTheLastKey)
{
    named(1, "Bar", 41, 1);
    named(3, "Barrel", 41, 1);
    cur_recipe = 0;
    // Moves the test clock and then draws the list, since it is the drawing that checks the age of
    // the search text.
    const auto draw = [this](uint32_t after_ms) {
        window_test::recorded.ticks += after_ms;
        list_->display_handler(list_);
    };
    key(SDLK_b, 'b');
    draw(4000);
    // A match on the selected row is not enough: "ba" is in "Bar" too, but the search goes on from
    // there to "Barrel" in row 3.
    key(SDLK_a, 'a');
    draw(4000);
    EXPECT_STREQ(recipe_name_filter, "ba") << "8 s after the first key, 4 s after the last";
    draw(1000);
    EXPECT_STREQ(recipe_name_filter, "ba") << "at five seconds it still holds";
    draw(1);
    EXPECT_STREQ(recipe_name_filter, "") << "past five seconds it ends";
    EXPECT_EQ(cur_recipe, 3) << "the found recipe stays chosen";

    // The text is "r" and not "bar" because the old one is gone. The search goes on from row 3 and
    // wraps to row 1.
    key(SDLK_r, 'r');
    EXPECT_STREQ(recipe_name_filter, "r") << "a key after the end starts a new search";
    EXPECT_EQ(cur_recipe, 1);
}

TEST_F(RecipeList, TheMenuClearsDeletesSortsAndAddsRows)
{
    for (int i = 0; i < 5; ++i)
        named(i, ("r" + std::to_string(i)).c_str(), 60 + i, 1);
    cur_recipe = 2;
    recipe_names_changed = 0;
    // Deleting row 2 moves r3 and r4 up one, with their items, and leaves row 4 empty at the end.
    EXPECT_EQ(context_recipe_handler(list_, 0, 0, 0, recipe_menu_delete), 1);
    EXPECT_EQ(num_recipe_entries, 10) << "the count stays";
    EXPECT_STREQ(recipes_store[2].name, "r3");
    EXPECT_EQ(recipes_store[3].items[0].image_id, 64);
    EXPECT_EQ(recipes_store[4].name, nullptr);
    EXPECT_EQ(recipes_store[4].items[0].quantity, 0) << "the former last one moved up";
    EXPECT_EQ(recipe_names_changed, 1);

    cur_recipe = 0;
    // Clearing empties the row where it stands: had the others moved up, row 0 would now hold r1.
    EXPECT_EQ(context_recipe_handler(list_, 0, 0, 0, recipe_menu_clear), 1);
    EXPECT_EQ(recipes_store[0].name, nullptr);
    EXPECT_EQ(recipes_store[0].items[0].quantity, 0);

    // Named ones by their bytes, then the unnamed with items, then the empty.
    for (int i = 0; i < 10; ++i) {
        named(i, nullptr, 0, 0);
    }
    // "A" sorts before "b" by byte value, so rows 0 and 2 change places around the unnamed row,
    // which goes to row 2 with its item 71.
    named(0, "b", 70, 1);
    named(1, nullptr, 71, 1);
    named(2, "A", 72, 1);
    EXPECT_EQ(context_recipe_handler(list_, 0, 0, 0, recipe_menu_sort), 1);
    EXPECT_STREQ(recipes_store[0].name, "A");
    EXPECT_STREQ(recipes_store[1].name, "b");
    EXPECT_EQ(recipes_store[2].name, nullptr);
    EXPECT_EQ(recipes_store[2].items[0].image_id, 71);
    EXPECT_EQ(recipes_store[3].items[0].quantity, 0);

    EXPECT_EQ(context_recipe_handler(list_, 0, 0, 0, recipe_menu_add_row), 1);
    EXPECT_EQ(num_recipe_entries, 11);
    EXPECT_EQ(wanted_num_recipe_entries, 11);
    EXPECT_EQ(cur_recipe, 10) << "the new row is selected";
    EXPECT_EQ(first_row(), 7) << "the list scrolls to its end";
    // The limit is tested against the wanted count, so setting it alone is enough to refuse the
    // row while only 11 exist. The menu line still counts as handled and returns 1.
    wanted_num_recipe_entries = 499;
    EXPECT_EQ(context_recipe_handler(list_, 0, 0, 0, recipe_menu_add_row), 1);
    EXPECT_EQ(num_recipe_entries, 11) << "no row past 499";
}

TEST_F(RecipeList, ANewCountScrollsTheListToItsEnd)
{
    // With four rows shown the end is the count less four: 12 gives 8 and 6 gives 2. Shrinking to
    // 6 also pulls the selection from 11 back to the last row, 5.
    change_num_recipe_entries(&wanted_num_recipe_entries, 12);
    EXPECT_EQ(num_recipe_entries, 12);
    EXPECT_EQ(first_row(), 8);
    cur_recipe = 11;
    change_num_recipe_entries(&wanted_num_recipe_entries, 6);
    EXPECT_EQ(num_recipe_entries, 6);
    EXPECT_EQ(cur_recipe, 5) << "the selection stays among the rows";
    EXPECT_EQ(first_row(), 2);
}

} // namespace
