// Trading: the server's trade messages through the dispatcher (slots add up, bounds, the partner's name,
// acceptance capped at twice), the window's clicks and the bytes they send; the trade log's text, when it
// is written, and its file.
#include "items/trade.h"

#include "app/multiplayer.h"
#include "core/qdpathwrapper.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/storage.h"
#include "session/login.h"
#include "support/data_folder.h"
#include "support/log_lines.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using bytes = std::vector<uint8_t>;

// Builds a frame from type, 16-bit length and data. The length covers the type byte as well, so
// data of nine bytes gives 10, 0 and a frame of twelve bytes.
void trade_dispatch(uint8_t type, const bytes &data)
{
    bytes frame = {type, uint8_t((data.size() + 1) & 0xFF), uint8_t((data.size() + 1) >> 8)};
    frame.insert(frame.end(), data.begin(), data.end());
    process_message_from_server(frame.data(), int(frame.size()));
}

// Nine bytes, low byte first: image id in two, quantity in four, then type, slot and side in one
// each. Side 0 is the player's own offer and 1 the partner's.
bytes trade_object(int image_id, uint32_t quantity, int type, int slot, int side)
{
    return {uint8_t(image_id), uint8_t(image_id >> 8), uint8_t(quantity), uint8_t(quantity >> 8), uint8_t(quantity >> 16),
            uint8_t(quantity >> 24), uint8_t(type), uint8_t(slot), uint8_t(side)};
}

// A removal names only quantity, slot and side, as the slot already tells which item is meant.
bytes removal(uint32_t quantity, int slot, int side)
{
    return {uint8_t(quantity), uint8_t(quantity >> 8), uint8_t(quantity >> 16), uint8_t(quantity >> 24), uint8_t(slot),
            uint8_t(side)};
}

// Leaves out the two length bytes of each frame, so the expected bytes below are the message type
// followed by its data.
std::vector<bytes> trade_sent()
{
    std::vector<bytes> out;
    for (const auto &frame : recorded_client_messages_but_keep_alives()) {
        bytes b = {frame[0]};
        b.insert(b.end(), frame.begin() + 3, frame.end());
        out.push_back(b);
    }
    return out;
}

// The trade lists, the acceptance states and the cursor are globals, so each test starts from an
// empty trade with nothing carried. The window is never opened: the layout alone is enough for the
// click handler to find slots and the button.
class Trade : public ::testing::Test {
protected:
    void SetUp() override
    {
        item_uid_enabled = 0;
        for (int i = 0; i < TRADE_SLOTS; ++i)
            your_trade_list[i] = others_trade_list[i] = trade_item{0, 0, 0, unset_item_uid};
        trade_you_accepted = trade_other_accepted = 0;
        storage_available = 0;
        other_player_trade_name[0] = '\0';
        item_dragged = storage_item_dragged = -1;
        item_quantity = 1;
        // Must run before any click, since the slot and button coordinates below are read from
        // trade_layout.
        layout_trade(1.0f, 20, 16, 12);
        clear_recorded_client_messages();
    }
    void TearDown() override { item_dragged = storage_item_dragged = -1; }
    // The centre of a slot of the player's (side 0) or the partner's grid.
    static int slot_x(int slot, int side) { return trade_layout.border + side * 5 * trade_layout.grid + (slot % 4) * trade_layout.grid + 10; }
    // Four columns to a grid, so slot 6 is column 2 of row 1. The partner's grid starts five cells
    // to the right of the player's: four columns and a gap of one.
    static int slot_y(int slot) { return trade_layout.grid_top + (slot / 4) * trade_layout.grid + 10; }
    static void click_slot(int slot, int side, uint32_t flags) { click_trade_handler(nullptr, slot_x(slot, side), slot_y(slot), flags); }
    // Aims at the middle of the accept button. The flags choose the mouse button, which decides
    // between accepting and withdrawing.
    static void click_accept(uint32_t flags)
    {
        click_trade_handler(nullptr, (trade_layout.button_left + trade_layout.button_right) / 2,
                            (trade_layout.button_top + trade_layout.button_bottom) / 2, flags);
    }
    qd_test::RecordedClientMessages recorded_;
};

// Offers are changes to a slot, not its new state: 5 and then 4 make 9, and a removal of 9 brings
// it back to 0. The type byte 2 marks an item that comes from the storage.
TEST_F(Trade, TheOffersAddUpAndEmptyAndIgnoreSlotsPastTheGrid)
{
    trade_dispatch(35, trade_object(7, 5, 1, 3, 1));
    trade_dispatch(35, trade_object(7, 4, 1, 3, 1));
    EXPECT_EQ(others_trade_list[3].quantity, 9) << "a slot accumulates";
    EXPECT_EQ(others_trade_list[3].image_id, 7);
    EXPECT_EQ(others_trade_list[3].id, unset_item_uid);
    trade_dispatch(39, removal(9, 3, 1));
    EXPECT_EQ(others_trade_list[3].quantity, 0);

    trade_dispatch(35, trade_object(8, 2, 2, 0, 0));
    EXPECT_EQ(your_trade_list[0].quantity, 2);
    EXPECT_EQ(your_trade_list[0].type, TRADE_FROM_STORAGE);

    // 16 is the first index behind the grid and 255 the largest a byte can hold. The loop after it
    // starts at 1 because slot 0 still has the two items offered above.
    for (int slot : {16, 255}) {
        trade_dispatch(35, trade_object(9, 1, 1, slot, 0));
        trade_dispatch(39, removal(1, slot, 1));
    }
    for (int i = 1; i < TRADE_SLOTS; ++i)
        EXPECT_EQ(your_trade_list[i].quantity + others_trade_list[i].quantity, 0) << i;

    // Counts past what an int holds: the sum stays at the most, a larger removal empties the slot.
    trade_dispatch(35, trade_object(7, 0xFFFFFFF0u, 1, 5, 1));
    trade_dispatch(35, trade_object(7, 0xFFFFFFF0u, 1, 5, 1));
    EXPECT_EQ(others_trade_list[5].quantity, std::numeric_limits<int>::max());
    // The first removal already empties the slot, and the second finds nothing left: the quantity
    // must stop at 0 and not turn negative. Taken as a signed number 0xFFFFFFFF would be -1, and
    // subtracting it would add an item.
    trade_dispatch(39, removal(0xFFFFFFFFu, 5, 1));
    trade_dispatch(39, removal(0xFFFFFFFFu, 5, 1));
    EXPECT_EQ(others_trade_list[5].quantity, 0);

    qd_test::LogLines log;
    // Three bytes instead of nine, too short to hold even the quantity.
    trade_dispatch(35, bytes{7, 0, 1});
    EXPECT_TRUE(log.contains("Possibly forged GET_TRADE_OBJECT"));
}

// The first byte is the storage flag and the rest the name, which has no end mark: it stops where
// the data stops. 25 characters are cut to 19. "Bob" then has to replace the long name without
// leaving its tail, and a message with the flag alone clears it.
TEST_F(Trade, ThePartnersNameAndStorageFlag)
{
    const std::string long_name = "Abcdefghijklmnopqrstuvwxy";   // 25 characters
    bytes data = {1};
    data.insert(data.end(), long_name.begin(), long_name.end());
    trade_dispatch(41, data);
    EXPECT_STREQ(other_player_trade_name, long_name.substr(0, 19).c_str());
    EXPECT_EQ(storage_available, 1);
    trade_dispatch(41, bytes{0, 'B', 'o', 'b'});
    EXPECT_STREQ(other_player_trade_name, "Bob");
    EXPECT_EQ(storage_available, 0);
    trade_dispatch(41, bytes{1});
    EXPECT_STREQ(other_player_trade_name, "");
}

// Accepting sends one destination for each of the partner's slots, behind the type byte: 1 for the
// pack, 2 for the storage, 0 for an empty slot. Slot 5 is therefore at index 6 of the message. The
// type an item was offered with gives its first destination.
TEST_F(Trade, AcceptSendsEachPartnerSlotsDestinationAndAcceptanceStopsAtTwice)
{
    storage_available = 1;
    trade_dispatch(35, trade_object(7, 5, 1, 0, 1));
    trade_dispatch(35, trade_object(8, 1, 2, 5, 1));
    click_accept(CLICK_LEFT);
    bytes expected = {33, 1, 0, 0, 0, 0, 2};
    // One type byte and sixteen slots.
    expected.resize(17, 0);
    EXPECT_EQ(trade_sent(), std::vector<bytes>{expected});

    clear_recorded_client_messages();
    // A click on a partner's item switches its destination: slot 5 goes from 2 to 1, and slot 0
    // from 1 to 2.
    click_slot(5, 1, CLICK_LEFT);
    click_slot(0, 1, CLICK_LEFT);
    EXPECT_TRUE(trade_sent().empty()) << "choosing where an item goes sends nothing";
    click_accept(CLICK_LEFT);
    expected[1] = 2;
    expected[6] = 1;
    EXPECT_EQ(trade_sent(), std::vector<bytes>{expected});

    clear_recorded_client_messages();
    // The server has confirmed no acceptance so far, and the right click sends the withdrawal all
    // the same.
    click_accept(CLICK_RIGHT);
    EXPECT_EQ(trade_sent(), std::vector<bytes>{{34}}) << "a right click always withdraws";

    // The acceptance state changes by server messages, not by the clicks above. The byte tells
    // whose acceptance it is, 0 for the player and 1 for the partner.
    for (int i = 0; i < 3; ++i)
        trade_dispatch(36, bytes{0});
    EXPECT_EQ(trade_you_accepted, TRADE_ACCEPTED_TWICE) << "a third accept from the server stays at twice";
    clear_recorded_client_messages();
    click_accept(CLICK_LEFT);
    EXPECT_EQ(trade_sent(), std::vector<bytes>{{34}}) << "accepted twice, the button withdraws";
    // Message 37 takes the player back to not accepted at once, even from twice.
    trade_dispatch(37, bytes{0});
    EXPECT_EQ(trade_you_accepted, TRADE_NOT_ACCEPTED);
    trade_dispatch(36, bytes{1});
    EXPECT_EQ(trade_other_accepted, TRADE_ACCEPTED_ONCE);
}

// The server never answers the clicks, so the offers set up here stay in place for every row: the
// player's slot 2 with three items and the partner's slot 6 with one.
TEST_F(Trade, ClicksPutTakeBackAndLook)
{
    item_list[4] = inventory_item{unset_item_uid, 12, 4, 8, 0, 0, 0, 1, -1, 0, 0, 1};
    item_quantity = 3;
    trade_dispatch(35, trade_object(12, 3, 1, 2, 0));
    trade_dispatch(35, trade_object(13, 1, 1, 6, 1));
    // The put message is 36 with a source of 1 for the pack, the pack slot and a four-byte
    // quantity. Taking back is 37 with the trade slot and the quantity, and a look is 38 with slot
    // and side.
    struct row {
        const char *what;
        int carried;
        int slot, side;
        uint32_t flags;
        bytes sends;
    } rows[] = {
        {"a carried pack item goes on the trade", 4, 0, 0, CLICK_LEFT, {36, 1, 4, 3, 0, 0, 0}},
        {"the player's own item is taken back", -1, 2, 0, CLICK_LEFT, {37, 2, 3, 0, 0, 0}},
        {"a right click looks at the player's item", -1, 2, 0, CLICK_RIGHT, {38, 2, 0}},
        {"and at the partner's", -1, 6, 1, CLICK_RIGHT, {38, 6, 1}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        item_dragged = r.carried;
        clear_recorded_client_messages();
        click_slot(r.slot, r.side, r.flags);
        EXPECT_EQ(trade_sent(), std::vector<bytes>{r.sends});
        EXPECT_EQ(item_dragged, -1) << "nothing stays on the cursor";
    }
    // A right click with something on the cursor lets go of it and does nothing else.
    clear_recorded_client_messages();
    item_dragged = 4;
    click_slot(0, 0, CLICK_RIGHT);
    EXPECT_TRUE(trade_sent().empty());
    EXPECT_EQ(item_dragged, -1) << "a right click drops the carry";
}

// The position takes one byte while it fits and two otherwise. Position 20 is sent as 20, and 300
// as 44, 1, which makes the message one byte longer. The source byte is 2 for the storage in both
// cases.
TEST_F(Trade, AStorageItemGoesOnTheTradeWithAWidePositionWhenItNeedsOne)
{
    storage_available = 1;
    item_quantity = 2;
    for (const auto &[pos, sends] : std::vector<std::pair<int, bytes>>{{20, {36, 2, 20, 2, 0, 0, 0}},
                                                                       {300, {36, 2, 44, 1, 2, 0, 0, 0}}}) {
        SCOPED_TRACE(pos);
        storage_items[0] = ground_item{pos, 5, 10, unset_item_uid};
        storage_item_dragged = 0;
        clear_recorded_client_messages();
        click_slot(0, 0, CLICK_LEFT);
        EXPECT_EQ(trade_sent(), std::vector<bytes>{sends});
        EXPECT_EQ(storage_item_dragged, -1) << "the offered item leaves the cursor";
        clear_recorded_client_messages();
        // The first click emptied the cursor, so the same click must not send the offer twice.
        click_slot(0, 0, CLICK_LEFT);
        EXPECT_TRUE(trade_sent().empty()) << "a second click offers nothing more";
    }
    storage_available = 0;
    storage_item_dragged = 0;
    clear_recorded_client_messages();
    click_slot(0, 0, CLICK_LEFT);
    EXPECT_TRUE(trade_sent().empty()) << "nothing from storage when the trade takes none";
    // storage_items is global, so the entry is cleared for the tests that run after this one.
    storage_items[0] = ground_item{0, 0, 0, unset_item_uid};
}

// The trade log, with a user Ann... and the partner Bob.
class TradeLog : public Trade {
protected:
    // The base SetUp empties both trade lists, so it has to run before the offers are dispatched.
    // What remains is one trade used by all the log tests: 20 of image 5 from the player, and 3 of
    // image 145 from the partner's storage.
    void SetUp() override
    {
        Trade::SetUp();
        // The configuration folder is shared by test processes running at once: a user of its own each.
        user_ = "Ann" + std::to_string(getpid() % 100000);
        set_username(user_.c_str());
        data_.write("item_info.txt", "65535|5|1|Iron Bar\n");
        forget_item_info();
        // remove_all rather than remove, because one test puts a folder at this path.
        std::filesystem::remove_all(log_path());
        trade_log_mode = 0;
        trade_dispatch(41, bytes{1, 'B', 'o', 'b'});
        trade_dispatch(35, trade_object(5, 20, 1, 0, 0));
        trade_dispatch(35, trade_object(145, 3, 2, 4, 1));
    }
    void TearDown() override
    {
        std::filesystem::remove_all(log_path());
        trade_log_mode = 0;
        Trade::TearDown();
        forget_item_info();
    }
    // The user is in lower case in the file name but as typed in the header line.
    std::string log_path() const { return std::string(get_path_config()) + "trade_" + lower(user_) + ".log"; }
    static std::string lower(std::string text)
    {
        for (char &c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    std::string header() const { return "Trade log (" + user_ + " <--> Bob) "; }
    std::string user_;
    // The two messages that complete a trade: 19 brings the inventory, here an empty one, and 38,
    // which has no data, ends the trade.
    static void inventory() { trade_dispatch(19, bytes{0}); }
    static void exit_trade() { trade_dispatch(38, {}); }
    qd_test::DataFolder data_;
    qd_test::PrintedLines printed_;
};

// Builds the text from the lists directly, with a fixed time so that the whole string can be
// compared. Image 5 has a description and is printed by name; 145 has none, so its ids are
// printed. The "(s)" marks the item from the storage.
TEST_F(TradeLog, TheTextNamesBothSidesAndEveryItem)
{
    click_accept(CLICK_LEFT);
    quenvar_dovri::Trade_Log::State state;
    state.accepted(other_player_trade_name, your_trade_list, others_trade_list, TRADE_SLOTS);
    EXPECT_EQ(state.text("2026-05-04 18:22:05"), header() + "2026-05-04 18:22:05\n"
                                                            "   --> 20 Iron Bar\n"
                                                            "   <-- 3 image_id=145 id=65535 (s)\n");
}

// An entry needs three things in order: the player's accept, the trade's exit, and then the
// inventory or a storage list. The mode picks the outputs: 1 the console, 2 the file, 3 both, 0
// neither.
TEST_F(TradeLog, ATradeIsLoggedOnceAfterItEndedAndTheInventoryCame)
{
    struct row {
        const char *what;
        int mode;
        std::vector<char> steps;   // a accept, x trade exit, i inventory, s storage, b aborted text
        int lines;                 // console entries
        bool file;
    } rows[] = {
        {"logging off", 0, {'a', 'x', 'i'}, 0, false},
        {"the inventory before the exit", 1, {'a', 'i', 'x', 'i'}, 0, false},
        {"accept, exit, inventory: once", 1, {'a', 'x', 'i', 'i'}, 1, false},
        {"the storage's answer completes it too", 1, {'a', 'x', 's'}, 1, false},
        {"an aborted trade", 1, {'a', 'b', 'x', 'i'}, 0, false},
        {"to the file only", 2, {'a', 'x', 'i'}, 0, true},
        {"to both", 3, {'a', 'x', 'i'}, 1, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        trade_log_mode = r.mode;
        std::filesystem::remove_all(log_path());
        printed_.clear();
        // Only the name is sent again; the offers from SetUp are still in the lists after an exit,
        // which is why every row expects the same two item lines.
        trade_dispatch(41, bytes{1, 'B', 'o', 'b'});   // the last trade's exit forgot the partner
        for (char step : r.steps) {
            if (step == 'a')
                click_accept(CLICK_LEFT);
            else if (step == 'x')
                exit_trade();
            else if (step == 'i')
                inventory();
            else if (step == 's')
                trade_dispatch(68, bytes{0, 9});
            else
                trade_aborted();
        }
        int entries = 0;
        for (const auto &line : printed_.lines())
            if (line.text.find(header()) != std::string::npos) {
                ++entries;
                EXPECT_NE(line.text.find("   --> 20 Iron Bar\n   <-- 3 image_id=145 id=65535 (s)"), std::string::npos);
                EXPECT_NE(line.text.back(), '\n') << "the console copy ends without its newline";
            }
        EXPECT_EQ(entries, r.lines);
        EXPECT_EQ(std::filesystem::exists(log_path()), r.file);
        if (r.file) {
            const std::string text = qd_test::read_file(log_path());
            // rfind from position 0 can only match at the very start, so the new file has nothing
            // in front of the header.
            EXPECT_EQ(text.rfind(header(), 0), 0u);
            const std::string last = "   <-- 3 image_id=145 id=65535 (s)\n";
            EXPECT_EQ(text.substr(text.size() - last.size()), last) << "the file keeps the newline";
        }
    }
}

// Two complete trades in a row must leave two entries, the second behind the first.
TEST_F(TradeLog, TheFileIsAppendedTo)
{
    trade_log_mode = 2;
    for (int i = 0; i < 2; ++i) {
        click_accept(CLICK_LEFT);
        exit_trade();
        inventory();
    }
    const std::string text = qd_test::read_file(log_path());
    size_t entries = 0;
    // Searches for the start of the header only: the first exit forgot the partner, and Bob is not
    // sent again, so the second header has no name in it.
    for (size_t at = text.find("Trade log ("); at != std::string::npos; at = text.find("Trade log (", at + 1))
        ++entries;
    EXPECT_EQ(entries, 2u);
}

// A folder at the log's path makes opening the file fail for certain. With both outputs on, the
// player still gets the entry on the console, followed by the error, which goes to the log as
// well.
TEST_F(TradeLog, AFileThatCannotBeOpenedIsSaidAfterTheConsoleCopy)
{
    trade_log_mode = 3;
    std::filesystem::create_directories(log_path());   // a folder where the file should be
    qd_test::LogLines log;
    click_accept(CLICK_LEFT);
    exit_trade();
    inventory();
    const auto lines = printed_.lines();
    // The next line counts back from the end, so with fewer than two lines it would read outside
    // the list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text.rfind(header(), 0), 0u);
    EXPECT_EQ(lines.back().text, "Can't write to file " + log_path());
    EXPECT_TRUE(log.contains("Error: Can't write to file \"" + log_path() + "\""));
}

} // namespace
