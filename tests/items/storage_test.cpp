// The storage: the server's category list and items through the dispatcher, with their bounds; the
// window opened view-only for a quest storage; the scroll length; single updates; sorting and the
// filter; the grid's deposit, carry and look clicks and the inventory's withdraw; printing.
#include "items/storage.h"

#include "app/multiplayer.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/items_window.h"
#include "ui/window_fixtures.h"
#include "support/data_folder.h"
#include "support/log_lines.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Frames the data as the server does and runs it through the real dispatcher. The 16-bit length,
// low byte first, counts the type byte and the data but not itself: two data bytes give a length
// of 3 and a frame of five bytes.
void storage_dispatch(uint8_t type, const bytes &data)
{
    bytes frame = {type, uint8_t((data.size() + 1) & 0xFF), uint8_t((data.size() + 1) >> 8)};
    frame.insert(frame.end(), data.begin(), data.end());
    process_message_from_server(frame.data(), int(frame.size()));
}

// The count is passed apart from the records so that a test can make the two disagree. It travels
// as one signed byte, so -3 is sent as 253. Each record is an id byte and a name ended by a zero
// byte.
bytes category_list(int count, const std::vector<std::pair<int, std::string>> &cats)
{
    bytes b = {uint8_t(int8_t(count))};
    for (const auto &[id, name] : cats) {
        b.push_back(uint8_t(id));
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(0);
    }
    return b;
}

struct wire_item {
    int image_id;
    uint32_t quantity;
    int pos;
};

// Eight bytes for each item, low byte first: image id in two, quantity in four, position in two.
// Position 300 goes out as 44, 1.
void append_item(bytes &b, const wire_item &w)
{
    b.insert(b.end(), {uint8_t(w.image_id), uint8_t(w.image_id >> 8), uint8_t(w.quantity), uint8_t(w.quantity >> 8),
                       uint8_t(w.quantity >> 16), uint8_t(w.quantity >> 24), uint8_t(w.pos), uint8_t(w.pos >> 8)});
}

// The leading 0 marks a whole category, where a single update has 255. It is no item count: the
// tests put hundreds of items behind it, and the number follows from the length of the data.
bytes category_items(int cat_id, const std::vector<wire_item> &items)
{
    bytes b = {0, uint8_t(cat_id)};
    for (const wire_item &w : items)
        append_item(b, w);
    return b;
}

// Item i has quantity i + 1 and position i, so the last one kept shows where the list was cut:
// after 300 kept items its quantity is 300.
bytes numbered_items(int cat_id, int count)
{
    std::vector<wire_item> items;
    for (int i = 0; i < count; ++i)
        items.push_back({i % 75, uint32_t(i + 1), i});
    return category_items(cat_id, items);
}

// Same item layout as in a whole category, but 255 in the first byte tells the handler to change
// one entry instead of replacing the list.
bytes single_update(const wire_item &w)
{
    bytes b = {255, 0};
    append_item(b, w);
    return b;
}

// Drops the two length bytes of each recorded frame, leaving the type followed by the data, so
// that expected messages can be written without a length. Keep-alives are left out because they
// are not the result of a click.
std::vector<bytes> storage_sent()
{
    std::vector<bytes> out;
    for (const auto &frame : recorded_client_messages_but_keep_alives()) {
        bytes b = {frame[0]};
        b.insert(b.end(), frame.begin() + 3, frame.end());
        out.push_back(b);
    }
    return out;
}

// Storage and inventory state is global and outlives a test, so SetUp puts every value the tests
// depend on back to a known start, and TearDown clears the ones that would disturb tests of other
// fixtures.
class Storage : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        item_uid_enabled = 0;
        sort_storage_items = sort_storage_categories = disable_storage_filter = 0;
        filter_item_text[0] = '\0';
        filter_item_text_size = 0;
        item_dragged = storage_item_dragged = use_item = -1;
        item_action_mode = ITEM_ACTION_PICK;
        for (inventory_item &item : item_list)
            item = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
        // The one thing in the pack: eight of image 12 in slot 3, enough to deposit a part and
        // keep the rest.
        item_list[3] = inventory_item{unset_item_uid, 12, 3, 8, 0, 0, 0, 1, -1, 0, 0, 1};
        data_.emplace();   // after the fonts, which come from the fixture's own folder
        data_->write("item_info.txt", "65535|1|1|Sword\n65535|2|1|Axe\n65535|3|1|Swan Feather\n"
                                     "65535|4|1|Bread\n65535|4|1|Bread of Life\n");
        // Drops descriptions read earlier, so the next lookup takes them from the file just
        // written.
        forget_item_info();
        clear_recorded_client_messages();
    }
    void TearDown() override
    {
        sort_storage_items = 0;
        filter_item_text[0] = '\0';
        filter_item_text_size = 0;
        item_dragged = storage_item_dragged = -1;
        Screen::TearDown();
        data_.reset();
        // Comes after the folder is gone, so that no later test finds this fixture's descriptions
        // still loaded.
        forget_item_info();
    }
    static void open_storage(std::vector<std::pair<int, std::string>> cats = {{1, "Ores"}, {2, "Food"}, {3, "Tools"}})
    {
        storage_dispatch(67, category_list(int(cats.size()), cats));
    }
    // The first byte of a stored name is its colour, which changes with the selection; the text
    // starts after it.
    static std::string name(int cat) { return storage_categories[cat].name + 1; }
    // The centre of a grid cell.
    static int cell_x(int cell) { return storage_layout.item_grid_left + (cell % 6) * storage_layout.item_box + 5; }
    // The grid has six columns, so cell 10 is column 4 of row 1. Five pixels inside the cell's
    // corner is enough to hit it.
    static int cell_y(int cell) { return storage_layout.border + (cell / 6) * storage_layout.item_box + 5; }
    static int click_cell(int cell, uint32_t flags) { return click_storage_handler(nullptr, cell_x(cell), cell_y(cell), flags); }

    std::optional<qd_test::DataFolder> data_;
    qd_test::RecordedClientMessages recorded_;
};

// The rows run one after another in the same window, so each list must also replace everything the
// one before left behind. View-only depends on a category named exactly "Quest"; "Quests" does not
// count.
TEST_F(Storage, TheCategoryListStoresTheRecordsPresentAndOpensTheWindow)
{
    struct row {
        const char *what;
        bytes data;
        std::vector<std::string> names;
        bool view_only;
    };
    std::vector<std::pair<int, std::string>> sixty;
    for (int i = 0; i < 60; ++i)
        sixty.push_back({i, "c" + std::to_string(i)});
    // The count says two, but the second name runs up to the end of the data with no zero byte
    // after it.
    bytes unterminated = category_list(2, {{1, "Ores"}});
    unterminated.insert(unterminated.end(), {2, 'F', 'o', 'o', 'd'});
    const row rows[] = {
        {"three categories", category_list(3, {{1, "Ores"}, {2, "Quest"}, {7, "Tools"}}), {"Ores", "Quest", "Tools"}, true},
        {"no quest storage", category_list(2, {{1, "Ores"}, {2, "Quests"}}), {"Ores", "Quests"}, false},
        {"a negative count stores nothing", category_list(-3, {{1, "Ores"}}), {}, false},
        {"a count above the records present", category_list(5, {{1, "Ores"}, {2, "Food"}}), {"Ores", "Food"}, false},
        {"a last name without its end stops at the data's end", unterminated, {"Ores", "Food"}, false},
        {"a long name is cut", category_list(1, {{1, "A name far longer than twenty-three"}}), {"A name far longer than "},
         false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        storage_dispatch(67, r.data);
        ASSERT_EQ(no_storage_categories, int(r.names.size()));
        for (size_t i = 0; i < r.names.size(); ++i) {
            EXPECT_EQ(name(int(i)), r.names[i]);
            EXPECT_EQ(uint8_t(storage_categories[i].name[0]), STORAGE_CAT_NORMAL);
        }
        // The entry behind the last category has id -1 as an end mark, also when the list is
        // empty.
        EXPECT_EQ(storage_categories[r.names.size()].id, -1);
        EXPECT_EQ(view_only_storage, r.view_only ? 1 : 0);
        EXPECT_EQ(storage_accepts_items, r.view_only ? 0 : 1);
        ASSERT_GE(storage_win_id(), 0);
        EXPECT_TRUE(get_window_showable(storage_win_id()));
        EXPECT_EQ(std::string(window_from_id(storage_win_id())->window_name),
                  r.view_only ? "Storage (view only)" : "Storage");
        EXPECT_EQ(get_id_MW(MW_INVENT) >= 0 && get_window_showable(get_id_MW(MW_INVENT)), !r.view_only)
            << "the inventory opens beside a storage that takes items";
        // Closes the inventory again, otherwise the next row could find it open from this one.
        if (get_id_MW(MW_INVENT) >= 0)
            hide_window(get_id_MW(MW_INVENT));
    }
    // Sixty still fits the signed count byte, so it is the size of the table that limits the list
    // here.
    storage_dispatch(67, category_list(60, sixty));
    EXPECT_EQ(no_storage_categories, STORAGE_CATEGORIES_SIZE) << "never more than the table holds";
    EXPECT_EQ(name(49), "c49");
}

// Clicking a category only sends a request; the selection, the colour and the title change when
// the items come in. Message 44 carries the category id, 2, while selected_category is the index
// in the list, 1.
TEST_F(Storage, AWholeCategoryFillsTheGridAndSetsTheScrollLength)
{
    open_storage();
    clear_recorded_client_messages();
    click_storage_handler(nullptr, 2 * storage_layout.border + 2, 2 * storage_layout.border + storage_layout.cat_separation + 2,
                          CLICK_LEFT);
    EXPECT_EQ(storage_sent(), (std::vector<bytes>{{44, 2}})) << "the second row asks for its category";
    EXPECT_EQ(selected_category, -1) << "chosen only when the items arrive";

    // The expected scroll lengths fit count / 6 - 5, never below zero. 73 items give 12 - 5 = 7,
    // and 300 give 50 - 5 = 45. Exactly 36 give 1, so a full page can already scroll by one row.
    // 320 items are cut to 300 first.
    struct row {
        int count, kept, scroll;
    } rows[] = {{73, 73, 7}, {30, 30, 0}, {36, 36, 1}, {0, 0, 0}, {320, 300, 45}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.count);
        storage_dispatch(68, numbered_items(2, r.count));
        EXPECT_EQ(no_storage, r.kept);
        EXPECT_EQ(storage_item_scroll_len(), r.scroll);
        EXPECT_EQ(selected_category, 1);
        EXPECT_EQ(uint8_t(storage_categories[1].name[0]), STORAGE_CAT_SELECTED);
        EXPECT_EQ(std::string(window_from_id(storage_win_id())->window_name), "Storage - Food");
        if (r.kept > 0) {
            EXPECT_EQ(storage_items[r.kept - 1].quantity, r.kept);
        }
        // With a full table there is no entry behind the last one to look at.
        if (r.kept < STORAGE_ITEMS_SIZE) {
            EXPECT_EQ(storage_items[r.kept].quantity, 0);
        }
    }
}

// An update is matched by its storage position, not by image or index. Position 11 goes from 3 to
// 7, so the quantity is replaced rather than added. Position 40 is unknown and takes the first
// empty entry, index 3.
TEST_F(Storage, ASingleUpdateChangesItsEntryOrFillsTheFirstEmptyOne)
{
    open_storage();
    storage_dispatch(68, category_items(1, {{1, 5, 10}, {2, 3, 11}, {3, 9, 12}}));
    storage_dispatch(68, single_update({2, 7, 11}));
    EXPECT_EQ(storage_items[1].quantity, 7);
    EXPECT_EQ(no_storage, 3);
    EXPECT_EQ(active_storage_item, 11);

    storage_dispatch(68, single_update({4, 2, 40}));
    EXPECT_EQ(no_storage, 4);
    EXPECT_EQ(storage_items[3].pos, 40);
    EXPECT_EQ(storage_items[3].quantity, 2);

    qd_test::LogLines log;
    // Three bytes follow the header where an item needs eight, so nothing may be stored.
    storage_dispatch(68, bytes{255, 0, 1, 0, 5});
    EXPECT_TRUE(log.contains("Got incomplete storage items update from the server"));
    EXPECT_EQ(no_storage, 4);

    // Fills every entry with positions 0 to 299, so position 999 neither matches one nor finds a
    // free place.
    storage_dispatch(68, numbered_items(1, 300));
    storage_dispatch(68, single_update({9, 1, 999}));
    EXPECT_TRUE(log.contains("dropped")) << "no free entry: the update is dropped with a warning";
    EXPECT_EQ(no_storage, 300);
    for (const ground_item &item : storage_items)
        EXPECT_NE(item.pos, 999);
}

// Only images 1, 2 and 3 have exactly one description to sort by, so only the first three places
// are checked; the order of 4 and 30 behind them is left open.
TEST_F(Storage, SortingPutsKnownItemsByNameFirstAndTheFilterDarkensTheRest)
{
    open_storage();
    sort_storage_items = 1;
    // 4 has two descriptions and 30 none: neither is known uniquely.
    storage_dispatch(68, category_items(1, {{4, 1, 0}, {1, 1, 1}, {30, 1, 2}, {3, 1, 3}, {2, 1, 4}}));
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        order.push_back(storage_items[i].image_id);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 3), (std::vector<int>{2, 3, 1}))
        << "Axe, Swan Feather, Sword";
    EXPECT_EQ(storage_items[5].quantity, 0);

    // The keys arrive one at a time, as typed. A return of 1 means the window used the key; the
    // Ctrl combination further down returns 0 and so stays available to others.
    for (char c : std::string("sw"))
        EXPECT_EQ(keypress_storage_handler(nullptr, 0, 0, uint32_t(c), uint32_t(c), 0), 1);
    EXPECT_STREQ(filter_item_text, "sw");
    std::vector<int> shown;
    // A nonzero filter entry means darkened. Images 4 and 30 are darkened too, as neither has a
    // single description to match.
    for (int i = 0; i < 5; ++i)
        if (!storage_items_filter[i])
            shown.push_back(storage_items[i].image_id);
    EXPECT_EQ(shown, (std::vector<int>{3, 1})) << "Swan Feather and Sword match";

    EXPECT_EQ(keypress_storage_handler(nullptr, 0, 0, uint32_t('x'), uint32_t('x'), KMOD_LCTRL), 0);
    EXPECT_EQ(keypress_storage_handler(nullptr, 0, 0, SDLK_ESCAPE, 27, 0), 1);
    EXPECT_STREQ(filter_item_text, "");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(storage_items_filter[i], 0);
}

// Follows one cursor through its uses in turn: deposit, look, pick up, withdraw. No server answer
// is sent in between, so the quantities held locally stay at 8, 5 and 3 throughout, and the "still
// carried" checks are made against those.
TEST_F(Storage, GridClicksDepositCarryAndLookAndThePackWithdraws)
{
    open_storage();
    storage_dispatch(68, category_items(1, {{1, 5, 300}, {2, 3, 11}}));
    item_quantity = 5;

    item_dragged = 3;
    clear_recorded_client_messages();
    // Cell 10 is empty, as only two items are stored: a deposit does not need an item under the
    // pointer. The message is the inventory slot in one byte and the quantity in four.
    EXPECT_EQ(click_cell(10, CLICK_LEFT), 1);
    EXPECT_EQ(storage_sent(), (std::vector<bytes>{{45, 3, 5, 0, 0, 0}})) << "the carried inventory item is deposited";
    EXPECT_EQ(item_dragged, 3) << "five of eight: the rest stays carried";
    item_dragged = -1;

    clear_recorded_client_messages();
    click_cell(0, CLICK_RIGHT);
    // 300 is 256 + 44, sent low byte first.
    EXPECT_EQ(storage_sent(), (std::vector<bytes>{{47, 44, 1}})) << "a look carries the storage position as u16";
    EXPECT_EQ(active_storage_item, 300);

    clear_recorded_client_messages();
    click_cell(1, CLICK_LEFT);
    EXPECT_TRUE(storage_sent().empty());
    // The cursor remembers the index of the entry, 1; its position, 11, appears only in the
    // withdraw message.
    EXPECT_EQ(storage_item_dragged, 1);

    // Dropped on the pack, the carried entry is withdrawn by its storage position.
    layout_items(1.0f, 14, 20, 30);
    item_quantity = 2;
    click_items_handler(nullptr, items_layout.items_grid.x + 5 * items_layout.items_grid.cell_width + 10,
                        items_layout.items_grid.y + 10, CLICK_LEFT);
    EXPECT_EQ(storage_sent(), (std::vector<bytes>{{46, 11, 0, 2, 0, 0, 0}}));
    EXPECT_EQ(storage_item_dragged, 1) << "three in storage, two taken: still carried";
    // The whole remaining three are asked for now, which empties the cursor.
    item_quantity = 3;
    click_items_handler(nullptr, items_layout.items_grid.x + 5 * items_layout.items_grid.cell_width + 10,
                        items_layout.items_grid.y + 10, CLICK_LEFT);
    EXPECT_EQ(storage_item_dragged, -1);
}

// One "Quest" category makes the whole storage view-only, even with an ordinary one beside it. A
// left click with something carried is refused and marks the failed drop; with an empty cursor it
// looks at the item, where a normal storage would pick it up.
TEST_F(Storage, AQuestStorageOnlyLooks)
{
    open_storage({{1, "Quest"}, {2, "Ores"}});
    storage_dispatch(68, category_items(1, {{1, 5, 20}}));
    item_dragged = 3;
    clear_recorded_client_messages();
    click_cell(0, CLICK_LEFT);
    EXPECT_TRUE(storage_sent().empty()) << "nothing is deposited into a storage to look at";
    EXPECT_NE(drop_fail_time, 0u);
    item_dragged = -1;
    click_cell(0, CLICK_LEFT);
    EXPECT_EQ(storage_sent(), (std::vector<bytes>{{47, 20, 0}}));
    EXPECT_EQ(storage_item_dragged, -1);
}

// Printing needs a description from the server for each item, so it sends one look per entry and
// prints as the answers arrive. The answers carry no position, so they are paired with the items
// by order: the first goes to position 20, the second to 21.
TEST_F(Storage, PrintingLooksAtEveryItemAndPrintsTheAnswersInOrder)
{
    qd_test::PrintedLines printed;
    open_storage();
    storage_dispatch(68, category_items(2, {{1, 5, 20}, {2, 3, 21}}));
    clear_recorded_client_messages();
    print_items();
    EXPECT_EQ(storage_sent(), (std::vector<bytes>{{47, 20, 0}, {47, 21, 0}}));
    // The first byte of an answer is a colour and is not part of the printed text.
    storage_dispatch(69, bytes{uint8_t(127 + 6), 'A', ' ', 's', 'w', 'o', 'r', 'd'});
    storage_dispatch(69, bytes{uint8_t(127 + 6), 'A', 'n', ' ', 'a', 'x', 'e'});
    // Both items have their answer by now, so this third text must go to the window instead of the
    // printout.
    storage_dispatch(69, bytes{uint8_t(127 + 6), 'L', 'a', 't', 'e', 'r'});
    std::vector<std::string> texts;
    for (const auto &line : printed.lines())
        texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Food: [Quantity Description (Id/Image ID)]", "5 A sword (65535/1)",
                                               "3 An axe (65535/2)"}));
    EXPECT_STREQ(storage_text + 1, "Later") << "once printed, texts are shown again";
}

} // namespace
