/*
 * Drives the client's inventory code with hand-made server records and checks the slots, counters,
 * printed lines and outgoing frames that result. record_of and inventory_of build the bytes, which
 * go either straight to a handler such as get_your_items or through dispatch as a whole message;
 * sent reads back what the client answered. Slots, pending uses and counters are globals that live
 * on between tests, so the fixture clears part of them and most counter checks compare a total
 * with its value before.
 */
#include "items/items.h"

#include "app/multiplayer.h"
#include "character/counters.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "items/item_info.h"
#include "support/data_folder.h"
#include "support/log_lines.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"
#include "support/scoped_override.h"
#include "options/translate.h"
#include "ui/ui_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// One slot in plain ints; record_of narrows each field to its width in the message.
struct wire {
    int image_id, quantity, pos, flags, id;
};

// Writes the low byte first: two bytes of image, four of quantity, one each of position and flags,
// then two of id if wanted. That makes 8 or 10 bytes. Quantity 10 becomes 10, 0, 0, 0.
bytes record_of(const wire &w, bool with_id)
{
    bytes b = {uint8_t(w.image_id), uint8_t(w.image_id >> 8), uint8_t(w.quantity), uint8_t(w.quantity >> 8),
               uint8_t(w.quantity >> 16), uint8_t(w.quantity >> 24), uint8_t(w.pos), uint8_t(w.flags)};
    if (with_id) {
        b.push_back(uint8_t(w.id));
        b.push_back(uint8_t(w.id >> 8));
    }
    return b;
}

// The item count goes ahead of the records in one byte, so a list may hold at most 255. Three
// items give 1 + 24 bytes without ids and 1 + 30 with them.
bytes inventory_of(const std::vector<wire> &items, bool with_ids)
{
    bytes data = {uint8_t(items.size())};
    for (const wire &w : items) {
        const bytes r = record_of(w, with_ids);
        data.insert(data.end(), r.begin(), r.end());
    }
    return data;
}

// Sends a whole frame, so the handler behind it can be told the size of the data. The length
// field, low byte first, counts the data and the type byte but not itself: 25 bytes of data give
// length 26 and a frame of 28.
void dispatch(uint8_t type, const bytes &data)
{
    bytes frame = {type, uint8_t((data.size() + 1) & 0xFF), uint8_t((data.size() + 1) >> 8)};
    frame.insert(frame.end(), data.begin(), data.end());
    process_message_from_server(frame.data(), int(frame.size()));
}

// The frames sent, each as its type and data.
std::vector<bytes> sent()
{
    std::vector<bytes> out;
    for (const auto &frame : recorded_client_messages_but_keep_alives()) {
        bytes b = {frame[0]};
        b.insert(b.end(), frame.begin() + 3, frame.end());
        out.push_back(b);
    }
    return out;
}

class Inventory : public ::testing::Test {
protected:
    void SetUp() override
    {
        item_uid_enabled = 0;
        forget_item_info();   // each test reads its own item files
        swap_complete = {-1, -1, -1, 0, 0};
        item_dragged = use_item = -1;
        allow_equip_swap = 0;
        // A count of zero empties the slots an earlier test filled. Cooldown clocks survive this,
        // so tests that look at them set them first.
        get_your_items(bytes{0}.data());
    }
    void give(const std::vector<wire> &items)
    {
        // get_your_items is handed no size and can't tell the record length from the data, so the
        // flag has to match the 8-byte records built here.
        item_uid_enabled = 0;
        const bytes data = inventory_of(items, false);
        get_your_items(data.data());
    }
    qd_test::RecordedClientMessages recorded;
};

// "#quantity" and "#q" with the text after the command word: the calculator's value, cut to a whole
// number, becomes the quantity the item actions use and that of the seventh box, which is selected; a
// value below 1, beyond 32 bits or no value at all changes nothing and says so.
TEST_F(Inventory, TheQuantityCommandSetsTheItemQuantityAndItsBox)
{
    static const bool translated = (init_translatables(), true);
    (void)translated;
    qd_test::scoped_override<quantities_def> saved_boxes{quantities};
    qd_test::scoped_override<int> saved_quantity{item_quantity};
    qd_test::PrintedLines printed;
    // Takes the text by value to get a writable buffer. The terminator is appended but not
    // counted: " 2.7" goes in with length 4.
    auto quantity = [](std::string text) {
        text.push_back('\0');
        return command_quantity(text.data(), static_cast<int>(text.size() - 1));
    };
    EXPECT_EQ(quantity(" 2.7"), 1);
    EXPECT_EQ(item_quantity, 2);
    EXPECT_EQ(quantity(" 3*4000"), 1);
    EXPECT_EQ(item_quantity, 12000);
    EXPECT_EQ(quantities.quantity[ITEM_EDIT_QUANT].val, 12000);
    EXPECT_STREQ(quantities.quantity[ITEM_EDIT_QUANT].str, "12000");
    EXPECT_EQ(quantities.quantity[ITEM_EDIT_QUANT].len, 5);
    EXPECT_EQ(quantities.selected, ITEM_EDIT_QUANT);
    ASSERT_EQ(printed.lines().size(), 2u);
    EXPECT_EQ(printed.lines()[0].text, "Quantity: 2.7 = 2.70 -> 2");
    EXPECT_EQ(printed.lines()[1].text, "Quantity: 3*4000 = 12000");
    EXPECT_EQ(printed.lines()[1].colour, c_green1);
    // 0.5 is cut to 0 and so falls below 1, and 3000000000 lies above 2147483647. The command
    // returns 1 for these as well, so that value says nothing about success.
    for (const char *bad : {" 0", " 0.5", " x", "", " 3000000000"}) {
        printed.clear();
        EXPECT_EQ(quantity(bad), 1);
        ASSERT_EQ(printed.lines().size(), 1u) << bad;
        EXPECT_EQ(printed.lines()[0].text, "Invalid command text") << bad;
    }
    EXPECT_EQ(item_quantity, 12000);
    EXPECT_EQ(quantity(" 2147483647"), 1);
    EXPECT_EQ(item_quantity, 2147483647) << "the largest 32-bit value is taken";
    EXPECT_EQ(quantity(" 1.2"), 1);
    EXPECT_EQ(item_quantity, 1) << "from 1 up a value is taken";
    EXPECT_EQ(quantity(" 1"), 1);
    EXPECT_EQ(item_quantity, 1);
}

TEST_F(Inventory, TheServersItemIdLineSwitchesTheRecordLength)
{
    init_item_uids();
    init_item_uids();
    item_uids_told.emit(1);
    EXPECT_EQ(item_uid_enabled, 1);
    item_uids_told.emit(0);
    EXPECT_EQ(item_uid_enabled, 0);
}

TEST_F(Inventory, TheInventorySizeTellsTheRecordLength)
{
    const std::vector<wire> three = {{5, 10, 0, ITEM_FLAG_STACKABLE, 100}, {6, 1, 7, ITEM_FLAG_USABLE, 101},
                                     {7, 2, 40, 0, 102}};
    // The size after the count byte is shared among three records: 24 makes 8 each, so no ids, and
    // 30 makes 10 each, so ids are present. 25 fits neither and the packet is refused, which
    // uid_after -1 marks.
    struct row { int rest; int uid_after; uint16_t id_of_7; } rows[] = {
        {24, 0, unset_item_uid}, {30, 1, 101}, {25, -1, 0}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.rest);
        // Slot 7 gets image 9 first, so a refused packet can be seen to have left it alone. give
        // also turns the flag off, so in the 30-byte row it is the size that turns it on.
        give({{9, 1, 7, 0, 0}});
        item_list[7].id = 0;
        bytes data = inventory_of(three, r.rest == 30);
        data.resize(1 + size_t(r.rest), 0);
        qd_test::LogLines log;
        dispatch(19, data);
        if (r.uid_after < 0) {
            EXPECT_TRUE(log.contains("CAUTION(2): Possibly forged HERE_YOUR_INVENTORY packet received."));
            EXPECT_EQ(item_list[7].image_id, 9);
            continue;
        }
        EXPECT_EQ(item_uid_enabled, r.uid_after);
        EXPECT_EQ(item_list[0].quantity, 10);
        EXPECT_EQ(item_list[0].stackable, 1);
        EXPECT_EQ(item_list[7].image_id, 6);
        EXPECT_EQ(item_list[7].usable, 1);
        EXPECT_EQ(item_list[7].id, r.id_of_7);
        EXPECT_EQ(item_list[40].quantity, 2);
    }
    dispatch(19, bytes{0});
    for (const inventory_item &item : item_list)
        EXPECT_EQ(item.quantity, 0);
}

// A position byte past the 44 slots would write outside the record: that record is skipped, the rest applied.
TEST_F(Inventory, RecordsForPositionsPastTheSlotsAreSkippedAndLoggedOnce)
{
    qd_test::LogLines log;
    // Valid slots are 0 to 43, so 44 is the first one refused. The good record stands between two
    // bad ones, which shows that a skipped record is still stepped over by its full length.
    give({{5, 3, 44, 0, 0}, {6, 4, 2, 0, 0}, {7, 5, 255, 0, 0}});
    EXPECT_EQ(item_list[2].quantity, 4);
    const bytes added = record_of({8, 9, 200, 0, 0}, false);
    get_new_inventory_item(added.data());
    remove_item_from_inventory(44);
    // A cooldown record is five bytes: the slot, then the full length and the time left in
    // seconds, two bytes each, low byte first. Slot 60 is skipped; slot 2 gets 30 s, kept as 30000
    // ms.
    const uint8_t cooldown[] = {60, 30, 0, 10, 0, 2, 30, 0, 10, 0};
    get_items_cooldown(cooldown, sizeof cooldown);
    EXPECT_EQ(item_list[2].cooldown_length, 30000u);
    // Five bad positions arrive through four calls, yet one line is logged for them together.
    EXPECT_EQ(log.count("skipped"), 1u);
}

TEST_F(Inventory, CooldownRecords)
{
    give({{5, 1, 3, 0, 0}});
    // The end is the current time plus the time left: 50000 + 10 * 1000 = 60000. In the second row
    // 0x0258 is 600 s in full and 0x012c is 300 s left, so it ends at 350000.
    cur_time = 50000;
    struct row { bytes data; uint32_t end, length; } rows[] = {
        {{3, 30, 0, 10, 0}, 60000, 30000},
        {{3, 0x58, 0x02, 0x2c, 0x01}, 350000, 600000},
        {{3, 30, 0, 10}, 0, 1},
        {{3}, 0, 1},
    };
    for (const row &r : rows) {
        // The incomplete rows have to clear this 123: a record short of five bytes is not applied,
        // and the slot falls back to end 0 and length 1.
        item_list[3].cooldown_end = 123;
        get_items_cooldown(r.data.data(), int(r.data.size()));
        EXPECT_EQ(item_list[3].cooldown_end, r.end);
        EXPECT_EQ(item_list[3].cooldown_length, r.length);
    }
}

TEST_F(Inventory, ANewItemKeepsItsCooldownOnlyWhereTheSameImageStood)
{
    give({{5, 1, 3, 0, 0}});
    // An equal image is not enough, because an emptied slot can still carry its old image: the
    // slot must also have held something. The second row has quantity 0 and loses its clock.
    struct row { int old_quantity, old_image, new_image; bool kept; } rows[] = {
        {1, 5, 5, true}, {0, 5, 5, false}, {1, 5, 6, false}};
    for (const row &r : rows) {
        item_list[3].quantity = r.old_quantity;
        item_list[3].image_id = r.old_image;
        item_list[3].cooldown_end = 777;
        item_list[3].cooldown_length = 888;
        const bytes added = record_of({r.new_image, 2, 3, 0, 0}, false);
        get_new_inventory_item(added.data());
        EXPECT_EQ(item_list[3].cooldown_end, r.kept ? 777u : 0u);
        EXPECT_EQ(item_list[3].cooldown_length, r.kept ? 888u : 1u);
    }
}

// A new inventory resets a slot's cooldown only where the slot's image changes; a slot the new inventory
// leaves out keeps its clock too.
TEST_F(Inventory, ANewInventoryResetsTheCooldownOfASlotWhoseImageChanged)
{
    struct row { int old_image, new_image; bool kept; } rows[] = {{5, 5, true}, {5, 6, false}};
    for (const row &r : rows) {
        give({{r.old_image, 1, 3, 0, 0}});
        // Set after give, which may itself reset the clock when the image differs from the last
        // row's.
        for (int slot : {3, 4}) {
            item_list[slot].cooldown_end = 777;
            item_list[slot].cooldown_length = 888;
        }
        dispatch(19, inventory_of({{r.new_image, 2, 3, 0, 0}}, false));
        EXPECT_EQ(item_list[3].image_id, r.new_image);
        EXPECT_EQ(item_list[3].cooldown_end, r.kept ? 777u : 0u) << r.old_image << " -> " << r.new_image;
        EXPECT_EQ(item_list[3].cooldown_length, r.kept ? 888u : 1u) << r.old_image << " -> " << r.new_image;
        EXPECT_EQ(item_list[4].cooldown_end, 777u) << "not in the new inventory";
    }
}

uint32_t item_ticks = 0;

// Gives 0 for a name not counted yet, so it can be read before the first use. The counts add up
// across tests, hence the differences taken by the callers.
uint32_t used(const char *name)
{
    for (int k = 0; k < entries[14]; ++k)
        if (std::strcmp(counters[14][k].name, name) == 0)
            return counters[14][k].n_session;
    return 0;
}

// A use still pending when the frame's check finds it more than 1000 ms old is forgotten: a later drop of the
// quantity counts nothing. The age is taken modulo 2^32, across the tick counter's wrap.
TEST_F(Inventory, APendingUseIsForgottenOnceOlderThanASecond)
{
    qd_test::DataFolder data;
    data.write("item_info.txt", "65535|8|1|Herb Tonic\n");
    set_ui_tick_source([] { return item_ticks; });
    // The limit itself still counts: 1000 ms is kept and 1001 is not. 0xFFFFFF00 + 500 wraps to
    // 0xF4, and the unsigned difference is still 500.
    struct row { uint32_t used_at, checked_after; uint32_t counted; } rows[] = {
        {10000000u, 1000, 1}, {10000000u, 1001, 0}, {10000000u, 2, 1}, {0xFFFFFF00u, 500, 1}, {0xFFFFFF00u, 1001, 0}};
    for (const row &r : rows) {
        give({{8, 10, 3, ITEM_FLAG_USABLE, 0}});
        // Moves the clock 100 s ahead for one check so that a leftover use is too old, before it
        // is set to the moment of the new use.
        item_ticks = r.used_at + 100000;
        used_item_counter_timer();   // no use left over from another test
        item_ticks = r.used_at;
        used_item_counter_action_use(3);
        item_ticks = r.used_at + r.checked_after;
        used_item_counter_timer();
        const uint32_t before = used("Herb Tonic");
        const bytes dropped = record_of({8, 9, 3, ITEM_FLAG_USABLE, 0}, false);
        get_new_inventory_item(dropped.data());
        EXPECT_EQ(used("Herb Tonic") - before, r.counted) << r.used_at << " + " << r.checked_after;
    }
    set_ui_tick_source(nullptr);
}

TEST_F(Inventory, AUseIsCountedWhenTheQuantityDropsWithinASecond)
{
    qd_test::DataFolder data;
    // Image 5 has one entry, image 6 has two and image 9 none, which gives the unique, the
    // ambiguous and the unknown case.
    data.write("item_info.txt", "65535|5|1|Healing Potion\n65535|6|1|Bread\n65535|6|1|Bread\n");
    qd_test::PrintedLines printed;
    give({{5, 10, 3, ITEM_FLAG_USABLE, 0}, {6, 4, 4, ITEM_FLAG_USABLE, 0}, {9, 4, 5, ITEM_FLAG_USABLE, 0}});
    // Two uses wait together. A drop settles one of them and counts the whole fall in quantity: 10
    // to 8 counts 2, 8 to 7 counts 1 for the second use, and 7 to 6 finds none waiting.
    used_item_counter_action_use(3);
    used_item_counter_action_use(3);
    bytes added = record_of({5, 8, 3, ITEM_FLAG_USABLE, 0}, false);
    get_new_inventory_item(added.data());
    EXPECT_EQ(used("Healing Potion"), 2u);
    added = record_of({5, 7, 3, ITEM_FLAG_USABLE, 0}, false);
    get_new_inventory_item(added.data());
    EXPECT_EQ(used("Healing Potion"), 3u) << "the second use was still pending";
    added = record_of({5, 6, 3, ITEM_FLAG_USABLE, 0}, false);
    get_new_inventory_item(added.data());
    EXPECT_EQ(used("Healing Potion"), 3u) << "no use was pending";

    // Not one known item, or several: a warning once each, and nothing counted.
    for (int round = 0; round < 2; ++round) {
        used_item_counter_action_use(4);
        remove_item_from_inventory(4);
        // Removal emptied the slot, so it is refilled by hand to give the next round something to
        // use.
        item_list[4].quantity = 4;
        used_item_counter_action_use(5);
        remove_item_from_inventory(5);
        item_list[5].quantity = 4;
    }
    std::vector<std::string> texts;
    for (const auto &line : printed.lines())
        texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Cannot record item use in counters as item is not unique.",
                         "Use #item_uid (set to 1) to enable unique item information.",
                         "Cannot record item use in counters as problem with item:  id=65535 image_id=9"}));
}

// HARVESTS numbers the categories from 1 while the arrays start at 0, hence the minus one.
uint32_t harvested(const char *name)
{
    for (int k = 0; k < entries[HARVESTS - 1]; ++k)
        if (std::strcmp(counters[HARVESTS - 1][k].name, name) == 0)
            return counters[HARVESTS - 1][k].n_session;
    return 0;
}

// REMOVE_INVENTORY_ITEM empties the slot and confirms a pending use with all the slot held; a new record
// confirms one only when the quantity drops (to nothing as well), and the same quantity leaves it pending.
TEST_F(Inventory, ARemovedOrDroppedSlotConfirmsAPendingUse)
{
    qd_test::DataFolder data;
    data.write("item_info.txt", "65535|9|1|Elixir\n");
    const auto record = [](int quantity) {
        const bytes r = record_of({9, quantity, 6, ITEM_FLAG_USABLE, 0}, false);
        get_new_inventory_item(r.data());
    };
    give({{9, 4, 6, ITEM_FLAG_USABLE, 0}});
    uint32_t before = used("Elixir");
    remove_item_from_inventory(6);
    EXPECT_EQ(item_list[6].quantity, 0);
    EXPECT_EQ(used("Elixir") - before, 0u) << "no use was pending";

    give({{9, 4, 6, ITEM_FLAG_USABLE, 0}});
    used_item_counter_action_use(6);
    remove_item_from_inventory(6);
    EXPECT_EQ(item_list[6].quantity, 0);
    EXPECT_EQ(used("Elixir") - before, 4u) << "removed: the four it held were used";

    give({{9, 4, 6, ITEM_FLAG_USABLE, 0}});
    used_item_counter_action_use(6);
    before = used("Elixir");
    record(4);
    EXPECT_EQ(used("Elixir") - before, 0u);
    record(3);
    EXPECT_EQ(used("Elixir") - before, 1u) << "the use stayed pending over the same quantity";
    used_item_counter_action_use(6);
    // From 3 to 0 adds 3 to the 1 counted above, which makes 4.
    record(0);
    EXPECT_EQ(used("Elixir") - before, 4u) << "dropped to nothing";

    give({{9, 1, 6, ITEM_FLAG_USABLE, 0}});
    used_item_counter_action_use(6);
    before = used("Elixir");
    record(0);
    EXPECT_EQ(used("Elixir") - before, 1u) << "the last one used";
}

// A use's sound waits for its slot to change for at most 2000 ms: at 1999 ms it is still due.
TEST_F(Inventory, AUsesSoundIsDroppedAfter2000Ms)
{
    for (const auto &[ms, kept] : {std::pair{1999, true}, std::pair{2000, false}}) {
        give({{9, 4, 6, ITEM_FLAG_USABLE, 0}});
        used_item_counter_timer();   // the frame's check ages the sounds by what is waiting
        item_list[6].sound_action = ITEM_SOUND_USE;
        item_list[6].sound_age = 0;
        // This lays the time aside, and the next timer call adds it to the sound's age. The timer
        // ran once before the age was set to 0 because time left over would otherwise be added
        // too.
        update_item_sound(ms);
        used_item_counter_timer();
        EXPECT_EQ(item_list[6].sound_action, kept ? ITEM_SOUND_USE : ITEM_SOUND_NONE) << ms;
    }
    item_list[6].sound_action = ITEM_SOUND_NONE;
}

TEST_F(Inventory, TheItemActionModeTakesTheFourModesOnly)
{
    qd_test::scoped_override<int> mode{item_action_mode, ITEM_ACTION_PICK};
    qd_test::scoped_override<int> shared{independant_inventory_action_modes, 0};
    // The rows build on each other: 4 and -1 lie outside the four modes and must leave the look
    // mode set by the row before.
    struct row { int asked, mode; } rows[] = {
        {ITEM_ACTION_USE_WITH, ITEM_ACTION_USE_WITH}, {ITEM_ACTION_LOOK, ITEM_ACTION_LOOK}, {4, ITEM_ACTION_LOOK},
        {-1, ITEM_ACTION_LOOK}, {ITEM_ACTION_PICK, ITEM_ACTION_PICK}};
    for (const row &r : rows) {
        set_items_action_mode(r.asked);
        EXPECT_EQ(item_action_mode, r.mode) << r.asked;
    }
    independant_inventory_action_modes = 1;
    set_items_action_mode(ITEM_ACTION_USE);
    EXPECT_EQ(item_action_mode, ITEM_ACTION_PICK) << "the pack keeps its own mode";
}

// While harvesting, a record that raises a slot's quantity counts the gain under the harvested name, one for
// an empty slot all it brings; a drop or the same quantity counts nothing, and nothing counts otherwise.
TEST_F(Inventory, WhileHarvestingARisingQuantityCountsTheGain)
{
    set_harvest_name("Test Rose");
    set_now_harvesting();
    give({{20, 3, 7, 0, 0}});
    // The rows follow on from one another: slot 7 goes 3, 5, 5, 4, so just the first step gains.
    // Slot 8 was empty and counts both of its items.
    struct row { wire w; uint32_t gained; } rows[] = {
        {{20, 5, 7, 0, 0}, 2}, {{20, 5, 7, 0, 0}, 0}, {{20, 4, 7, 0, 0}, 0}, {{21, 2, 8, 0, 0}, 2}};
    for (const row &r : rows) {
        const uint32_t before = harvested("Test Rose");
        const bytes added = record_of(r.w, false);
        get_new_inventory_item(added.data());
        EXPECT_EQ(harvested("Test Rose") - before, r.gained) << r.w.quantity << " in slot " << r.w.pos;
    }
    clear_now_harvesting();
    const uint32_t before = harvested("Test Rose");
    const bytes added = record_of({20, 9, 7, 0, 0}, false);
    get_new_inventory_item(added.data());
    EXPECT_EQ(harvested("Test Rose"), before) << "not harvesting";
}

TEST_F(Inventory, MovesFromTheEquipmentFindAPlace)
{
    // Slots 0 to 35 are the pack and those from 36 on are worn. A move is sent as type 20, from,
    // to. A pack item is not redirected when its target is full, while a worn one is.
    struct row {
        const char *what;
        std::vector<wire> items;
        int from, to;
        std::vector<bytes> sends;
        bool stack_message;
    } rows[] = {
        {"a pack item onto an empty slot", {{5, 1, 2, 0, 0}}, 2, 9, {{20, 2, 9}}, false},
        {"a pack item onto a full slot", {{5, 1, 2, 0, 0}, {6, 1, 9, 0, 0}}, 2, 9, {}, false},
        {"worn, to its empty target", {{5, 1, 36, 0, 0}}, 36, 4, {{20, 36, 4}}, false},
        {"worn, the target full: the lowest free slot", {{5, 1, 36, 0, 0}, {6, 1, 0, 0, 0}}, 36, 0, {{20, 36, 1}}, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        give(r.items);
        clear_recorded_client_messages();
        const int result = move_item(r.from, r.to, -1);
        EXPECT_EQ(sent(), r.sends);
        EXPECT_EQ(result, r.sends.empty() ? 0 : 1);
    }
    // A full pack: a stackable worn item goes onto its one stack; with two stacks the client cannot choose.
    std::vector<wire> full;
    // The pack images run from 10 to 45, so the worn image 5 finds no stack to join until slot 7
    // is replaced. Pack items are added in slot order, which lets full[7] stand for slot 7.
    for (int s = 0; s < 36; ++s)
        full.push_back({10 + s, 1, s, 0, 0});
    full.push_back({5, 3, 38, ITEM_FLAG_STACKABLE, 0});
    full[7] = {5, 9, 7, ITEM_FLAG_STACKABLE, 0};
    give(full);
    clear_recorded_client_messages();
    EXPECT_EQ(move_item(38, 0, -1), 1);
    EXPECT_EQ(sent(), (std::vector<bytes>{{20, 38, 7}}));
    full[9] = {5, 9, 9, ITEM_FLAG_STACKABLE, 0};
    give(full);
    clear_recorded_client_messages();
    EXPECT_EQ(move_item(38, 0, -1), 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_STREQ(inventory_item_string + 1, "Client can't choose between multiple stacks, make a free slot and let the server do it!");
    EXPECT_EQ(uint8_t(inventory_item_string[0]), 127 + 7);
}

TEST_F(Inventory, EquippingABothHandsItemOverTwoWornItemsSendsThreeMoves)
{
    qd_test::DataFolder data;
    data.write("item_info.txt", "65535|20|1|Great Axe\n65535|21|1|Sword\n65535|22|1|Shield\n65535|23|1|Helmet\n");
    data.write("item_extra_info.txt",
               "1\n65535|20|BOTH_HANDS|Great Axe\n65535|21|RIGHT_HAND|Sword\n65535|22|LEFT_HAND|Shield\n65535|23|HEAD|Helmet\n");
    allow_equip_swap = 1;
    give({{20, 1, 5, 0, 0}, {21, 1, 39, 0, 0}, {22, 1, 40, 0, 0}});
    clear_recorded_client_messages();
    item_dragged = 5;
    try_auto_equip(5);
    // The shield leaves first for the lowest free slot, 0, then the sword for slot 1, and the axe
    // goes to 39 last, when both hands have been cleared. swap_to is the sword's new slot.
    EXPECT_EQ(sent(), (std::vector<bytes>{{20, 40, 0}, {20, 39, 1}, {20, 5, 39}}));
    EXPECT_EQ(swap_complete.swap_from, 5);
    EXPECT_EQ(swap_complete.swap_to, 1);
    EXPECT_TRUE(item_swap_in_progress(1));
    EXPECT_EQ(item_dragged, -1);

    // The server moves the axe in and the sword out: the swap is complete when the slot the sword went to fills.
    bytes added = record_of({21, 1, 1, 0, 0}, false);
    remove_item_from_inventory(39);
    EXPECT_EQ(swap_complete.swap_to, 1);
    get_new_inventory_item(added.data());

    // Without the swap option the first free equipment slot takes it.
    allow_equip_swap = 0;
    // The sword sits in slot 36, so the first free place is 37, whatever the helmet's own place
    // is.
    give({{23, 1, 5, 0, 0}, {21, 1, 36, 0, 0}});
    clear_recorded_client_messages();
    try_auto_equip(5);
    EXPECT_EQ(sent(), (std::vector<bytes>{{20, 5, 37}}));
}

TEST_F(Inventory, TheCarriedItemShowsHowManyGoWithIt)
{
    // A stack shows the smaller of the chosen quantity and what the slot holds, here 3 of 10. Of
    // the items that don't stack, slots 1 and 2 share id 7 and make 2, while slot 3 has the same
    // image but id 8 and is left out.
    item_quantity = 10;
    item_uid_enabled = 1;
    const bytes data = inventory_of({{5, 3, 0, ITEM_FLAG_STACKABLE, 1}, {6, 1, 1, 0, 7}, {6, 1, 2, 0, 7},
                                     {6, 1, 3, 0, 8}, {7, 1, 37, 0, 9}}, true);
    get_your_items(data.data());
    EXPECT_EQ(dragged_item_number(0), 3);
    EXPECT_EQ(dragged_item_number(1), 2);
    EXPECT_EQ(dragged_item_number(37), -1);
    // Slot 4 is empty, so nothing can be carried or used from it; asking for its number also ends
    // both.
    item_dragged = 4;
    use_item = 4;
    EXPECT_EQ(dragged_item_number(4), -1);
    EXPECT_EQ(item_dragged, -1);
    EXPECT_EQ(use_item, -1);
    item_uid_enabled = 0;
}

} // namespace
