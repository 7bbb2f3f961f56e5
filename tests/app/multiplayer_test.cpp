// The server-message dispatcher: every server message type with its smallest accepted payload, the
// CAUTION warnings of short frames, the messages it handles itself, and the compressed bundles.
#include "app/multiplayer.h"

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/gpu_skinning.h"
#include "app/main_loop.h"
#include "books/dialogues.h"
#include "books/questlog.h"
#include "character/counters.h"
#include "character/quickspells.h"
#include "character/spells.h"
#include "character/achievements.h"
#include "chat/filter.h"
#include "chat/text.h"
#include "core/hash.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/loop_state.h"
#include "core/queue.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/trade.h"
#include "net/connection.h"
#include "render/height_map.h"
#include "session/game_clock.h"
#include "session/login.h"
#include "sky/weather.h"
#include "options/translate.h"
#include "support/files_env.h"
#include "support/fuzz_seeds.h"
#include "support/test_support.h"
#include "support/log_lines.h"
#include "support/printed_lines.h"
#include "support/scoped_override.h"
#include "ui/qdwindows.h"
#include "ui/serverpopup.h"
#include "ui/font.h"
#include "ui/popup.h"
#include "ui/qdwindows.h"
#include "items/bag_window.h"
#include "items/storage.h"
#include "world/bags.h"
#include "world/map.h"
#include "world/marks.h"
#include "world/mines.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// The length field is 16 bits, low byte first, and counts the type byte with the payload but not
// itself. A payload of 2 bytes gives length 3 in a frame of 5 bytes. Only the low 16 bits are
// kept, so a payload must stay below 65,535 bytes for the field to be true.
bytes frame_of(uint8_t type, const bytes &payload)
{
    bytes frame = {type, static_cast<uint8_t>((payload.size() + 1) & 0xFF),
                   static_cast<uint8_t>(((payload.size() + 1) >> 8) & 0xFF)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// Holds the types reported by the observer that SetUp installs, in the order they arrive. It is
// one list for the whole process, so a test that looks at a later dispatch alone has to clear it
// first.
std::vector<uint8_t> &dispatched()
{
    static std::vector<uint8_t> types;
    return types;
}

// Hands the frame over directly, without the cutting of a stream or the queue. The size passed is
// that of the whole frame, the three header bytes included.
void dispatch(const bytes &frame)
{
    process_message_from_server(frame.data(), static_cast<int>(frame.size()));
}

// The result is a complete frame itself, so a bundle can be put into another bundle. An empty list
// gives a valid zlib stream of no data, which the catalogue uses as the smallest payload of type
// 228.
bytes bundle_of(const std::vector<bytes> &frames)
{
    bytes inner;
    for (const bytes &f : frames)
        inner.insert(inner.end(), f.begin(), f.end());
    // compress() takes size as the room available and returns in it the bytes written. The buffer
    // therefore starts at the upper bound and is cut to the real length afterwards; without the
    // cut, unused bytes would trail the stream.
    uLongf size = compressBound(static_cast<uLong>(inner.size()));
    bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, inner.data(), static_cast<uLong>(inner.size())), Z_OK);
    packed.resize(size);
    bytes payload = {0};   // the byte before the zlib stream is not read
    payload.insert(payload.end(), packed.begin(), packed.end());
    return frame_of(228, payload);
}

// The sample data folder, made once per test binary: the handlers the dispatcher calls find what the client
// has loaded before any server message (the fonts that wrap texts over heads, the actor types).
const std::string &sample_folder()
{
    // Declared ahead of the folder name, whose initialiser needs its path. Being static, it lives
    // until the process ends, so the files stay in place for every test that runs.
    static qd_test::TempDir home;
    static const std::string folder = [] {
        const std::string data = home.path() + "/data";
        const std::string command =
            "'" + qd_test::binary_dir() + "/tools/sample_data/sample_data' '" + data + "' >/dev/null 2>&1";
        // A tool that exits with an error gives an empty string, which SetUp takes as a failed
        // load rather than reading from a folder that is not filled.
        return std::system(command.c_str()) == 0 ? data + "/" : std::string();
    }();
    return folder;
}

// Client state is mostly global and outlives a test. SetUp therefore loads the data once but
// resets the recorded types and the item id mode each time, and TearDown closes what the handlers
// opened.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        qd_test::temp_base_folder();
        // The initialiser runs for the first test only and its result is kept. If loading fails
        // once, each later test in the process stops at the assertion below too, without trying
        // again.
        static const bool loaded = [] {
            init_translatables();
            if (sample_folder().empty())
                return false;
            // The data folder has to be known before the fonts and the actor definitions are read
            // in the last step.
            std::snprintf(datadir, sizeof datadir, "%s", sample_folder().c_str());
            xmlInitParser();
            xml_register_qd_input_callbacks();
            use_animation_program = 0;
            return quenvar_dovri::FontManager::get_instance().initialize() && init_actor_defs() == 1;
        }();
        ASSERT_TRUE(loaded) << "the sample data's fonts and actor types";
        dispatched().clear();
        // The lambda captures nothing and reaches the list through dispatched(), so no pointer to
        // the fixture stays behind in the dispatcher.
        set_dispatch_observer([](uint8_t type) { dispatched().push_back(type); });
        // The smallest payloads of the catalogue hold for items without unique ids:
        // GET_TRADE_OBJECT takes 9 bytes there but 11 with them. A test that turns the ids on must
        // not change the sizes for the next one.
        item_uid_enabled = 0;
    }
    void TearDown() override
    {
        set_dispatch_observer(nullptr);
        // The contents of a bag open the Bag window; bags and mines are objects of the map a message loaded.
        if (ground_items_win >= 0)
            destroy_window(ground_items_win);
        // The id is forgotten along with the window, or the next TearDown would see a value of 0
        // or more and destroy a window that is already gone.
        ground_items_win = -1;
        set_id_MW(2, -1);
        // STORAGE_LIST opens the Storage window, whose widgets go with it.
        if (storage_win_id() >= 0)
            destroy_window(storage_win_id());
        set_id_MW(MW_STORAGE, -1);
        // Trade and manufacture messages open their windows, and while one shows, item texts stay out of the
        // chat.
        for (int mw : {MW_INVENT, MW_MANU, MW_TRADE})
            if (get_id_MW(mw) >= 0)
                hide_window(get_id_MW(mw));
        // Bags and mines go before the map, since they are objects on it.
        remove_all_bags();
        remove_all_mines();
        destroy_map();
    }
    qd_test::PrintedLines printed;
};

// What the dispatcher does with a payload one byte below the smallest: it drops the frame with the
// "forged" warning, with the "forged/invalid" warning, or without a word. For none, no shortened
// frame is tried.
enum class warns { forged, invalid, silent, none };

// The payload is kept without its header; frame_of adds that, so the length field always fits the
// bytes sent.
struct catalogue_row {
    uint8_t type;
    const char *name;
    bytes minimal;   // the smallest payload that is handled
    warns short_frame;
};

// The round brackets matter: they make n bytes of value 0, while braces would be read as a list of
// the two elements n and 0.
bytes zeros(size_t n) { return bytes(n, 0); }

// One row for every server message type: written from the protocol's table, not from the dispatcher.
const std::vector<catalogue_row> &catalogue()
{
    // A number without a row, such as 8, 32 or 34, counts as unused in the test of unused numbers,
    // so a new message type needs its row here. Payloads that start with a count mostly have it at
    // zero, which makes an empty list the smallest one. For type 228 the first 3 bytes of an empty
    // bundle, its header, are cut off because frame_of adds a header again.
    static const std::vector<catalogue_row> rows = {
        {0, "RAW_TEXT", {3, 'x'}, warns::forged},
        {1, "ADD_NEW_ACTOR", zeros(15), warns::forged},
        {2, "ADD_ACTOR_COMMAND", {}, warns::none},
        {3, "YOU_ARE", zeros(2), warns::forged},
        {4, "SYNC_CLOCK", zeros(4), warns::forged},
        {5, "NEW_MINUTE", zeros(2), warns::forged},
        {6, "REMOVE_ACTORS", zeros(2), warns::silent},
        {7, "CHANGE_MAP", {'a', 'b'}, warns::forged},
        {9, "DESTROY_ALL_ACTORS", {}, warns::none},
        {10, "GET_TELEPORTERS_LIST", zeros(2), warns::forged},
        {11, "PONG", zeros(4), warns::forged},
        {12, "TELEPORT_IN", zeros(4), warns::forged},
        {13, "TELEPORT_OUT", zeros(4), warns::forged},
        {14, "PLAY_SOUND", zeros(6), warns::forged},
        {15, "START_RAIN", zeros(1), warns::forged},
        {16, "STOP_RAIN", zeros(1), warns::forged},
        {17, "THUNDER", zeros(1), warns::forged},
        {18, "HERE_YOUR_STATS", zeros(225), warns::forged},
        {19, "HERE_YOUR_INVENTORY", zeros(1), warns::forged},
        {20, "INVENTORY_ITEM_TEXT", {'t'}, warns::forged},
        {21, "GET_NEW_INVENTORY_ITEM", {}, warns::none},
        {22, "REMOVE_INVENTORY_ITEM", {}, warns::none},
        {23, "HERE_YOUR_GROUND_ITEMS", zeros(1), warns::forged},
        {24, "GET_NEW_GROUND_ITEM", zeros(7), warns::forged},
        {25, "REMOVE_ITEM_FROM_GROUND", zeros(1), warns::forged},
        {26, "CLOSE_BAG", {}, warns::none},
        {27, "GET_NEW_BAG", zeros(5), warns::forged},
        {28, "GET_BAGS_LIST", zeros(1), warns::forged},
        {29, "REMOVE_BAG", zeros(1), warns::silent},
        {30, "NPC_TEXT", {'h', 'i'}, warns::forged},
        {31, "NPC_RESPONSES", {}, warns::none},
        {33, "SEND_NPC_INFO", zeros(21), warns::forged},
        {35, "GET_TRADE_OBJECT", zeros(9), warns::forged},
        {36, "GET_TRADE_ACCEPT", zeros(1), warns::forged},
        {37, "GET_TRADE_REJECT", zeros(1), warns::forged},
        {38, "TRADE_EXIT", {}, warns::none},
        {39, "REMOVE_TRADE_OBJECT", zeros(6), warns::forged},
        {40, "GET_YOUR_TRADEOBJECTS", zeros(1), warns::forged},
        {41, "GET_TRADE_PARTNER_NAME", {}, warns::none},
        {42, "GET_YOUR_SIGILS", zeros(4), warns::forged},
        {43, "SPELL_ITEM_TEXT", zeros(1), warns::forged},
        {44, "GET_ACTIVE_SPELL", zeros(2), warns::forged},
        {45, "GET_ACTIVE_SPELL_LIST", zeros(10), warns::forged},
        {46, "REMOVE_ACTIVE_SPELL", zeros(1), warns::forged},
        {47, "GET_ACTOR_DAMAGE", zeros(4), warns::silent},
        {48, "GET_ACTOR_HEAL", zeros(4), warns::silent},
        {49, "SEND_PARTIAL_STAT", {}, warns::none},
        {50, "SPAWN_BAG_PARTICLES", zeros(4), warns::forged},
        {51, "ADD_NEW_ENHANCED_ACTOR", zeros(30), warns::forged},
        {52, "ACTOR_WEAR_ITEM", zeros(4), warns::forged},
        {53, "ACTOR_UNWEAR_ITEM", zeros(3), warns::forged},
        {54, "PLAY_MUSIC", zeros(2), warns::forged},
        {55, "GET_KNOWLEDGE_LIST", {}, warns::none},
        {56, "GET_NEW_KNOWLEDGE", zeros(2), warns::forged},
        {57, "GET_KNOWLEDGE_TEXT", zeros(1), warns::forged},
        {58, "NPC_SAY_OVERTEXT", {0, 0, 'x'}, warns::forged},
        {59, "BUDDY_EVENT", {2, 0, 'x'}, warns::forged},
        {60, "PING_REQUEST", {}, warns::none},
        {61, "FIRE_PARTICLES", zeros(4), warns::forged},
        {62, "REMOVE_FIRE_AT", zeros(4), warns::forged},
        {63, "DISPLAY_CLIENT_WINDOW", zeros(2), warns::forged},
        {64, "OPEN_BOOK", zeros(2), warns::forged},
        {65, "READ_BOOK", zeros(5), warns::forged},
        {66, "CLOSE_BOOK", zeros(2), warns::forged},
        {67, "STORAGE_LIST", zeros(2), warns::forged},
        {68, "STORAGE_ITEMS", zeros(2), warns::forged},
        {69, "STORAGE_TEXT", zeros(3), warns::forged},
        {70, "SPELL_CAST", zeros(1), warns::forged},
        {71, "GET_ACTIVE_CHANNELS", zeros(1), warns::forged},
        {72, "MAP_FLAGS", zeros(4), warns::forged},
        {73, "GET_ACTOR_HEALTH", zeros(4), warns::forged},
        {74, "GET_3D_OBJ_LIST", zeros(1), warns::forged},
        {75, "GET_3D_OBJ", {}, warns::none},
        {76, "REMOVE_3D_OBJ", zeros(2), warns::forged},
        {77, "GET_ITEMS_COOLDOWN", zeros(1), warns::forged},
        {78, "SEND_BUFFS", zeros(6), warns::forged},
        {79, "SEND_SPECIAL_EFFECT", {3, 0, 0}, warns::forged},
        {80, "REMOVE_MINE", zeros(1), warns::silent},
        {81, "GET_NEW_MINE", zeros(6), warns::forged},
        {82, "GET_MINES_LIST", zeros(1), warns::forged},
        {83, "DISPLAY_POPUP", zeros(6), warns::forged},
        {84, "MISSILE_AIM_AT_ACTOR", zeros(4), warns::silent},
        {85, "MISSILE_AIM_AT_POINT", zeros(14), warns::silent},
        {86, "MISSILE_FIRE_AT_ACTOR", zeros(4), warns::silent},
        {87, "MISSILE_FIRE_AT_POINT", zeros(14), warns::silent},
        {88, "MISSILE_FIRE_FROM_POINT", zeros(14), warns::silent},
        {89, "ACTOR_EMOTE", zeros(4), warns::silent},
        {90, "SEND_MAP_MARKER", {1, 0, 2, 0, 3, 0, 'm', 0}, warns::forged},
        {91, "REMOVE_MAP_MARKER", zeros(2), warns::forged},
        {92, "NEXT_NPC_MESSAGE_IS_QUEST", zeros(2), warns::forged},
        {93, "HERE_IS_QUEST_ID", zeros(1), warns::forged},
        {94, "QUEST_FINISHED", zeros(2), warns::forged},
        {95, "SEND_ACHIEVEMENTS", zeros(4), warns::forged},
        {96, "SEND_BUFF_DURATION", zeros(1), warns::invalid},
        {220, "MAP_SET_OBJECTS", zeros(2), warns::forged},
        {221, "MAP_STATE_OBJECTS", zeros(6), warns::forged},
        {228, "ZK_COMPRESSED_PACKET", [] { bytes b = bundle_of({}); return bytes(b.begin() + 3, b.end()); }(),
         warns::none},
        {234, "LETS_ENCRYPT", zeros(1), warns::invalid},
        {240, "UPDATE_YOUR_CLIENT", {}, warns::none},
        {241, "CLIENT_VERSION_NOT_SUPPORTED", {}, warns::none},
        {248, "REDEFINE_YOUR_COLOURS", {}, warns::none},
        {249, "CHAR_DOESNT_EXIST", {}, warns::none},
        {250, "LOG_IN_OK", {}, warns::none},
        {251, "LOG_IN_NOT_OK", zeros(2), warns::forged},
        {252, "CREATE_CHAR_OK", {}, warns::none},
        {253, "CREATE_CHAR_NOT_OK", zeros(2), warns::forged},
    };
    return rows;
}

TEST_F(Dispatcher, EveryServerMessageTypeIsHandledAndCheckedForLength)
{
    // A row lost by mistake would otherwise just go untested. Adding a message type means changing
    // this number along with the table.
    ASSERT_EQ(catalogue().size(), 106u);
    qd_test::LogLines log;
    for (const catalogue_row &row : catalogue()) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(server_message_name(row.type), row.name);
        const std::string forged = std::string("CAUTION: Possibly forged ") + row.name + " packet received.";
        const std::string invalid = std::string("CAUTION: Possibly forged/invalid ") + row.name + " packet received.";
        // The handlers check their contents themselves and may warn of their own.
        auto own_warnings = [&] { return log.count(forged) + log.count(invalid); };
        // Taken before the first dispatch and compared twice: after the smallest payload, and
        // again for the types whose short frame is dropped silently.
        const size_t warnings_before = own_warnings();
        dispatched().clear();
        // Exactly one recorded type is expected, so a handler that dispatched something more would
        // fail here. The bundle passes because it is empty and adds nothing after its own 228.
        dispatch(frame_of(row.type, row.minimal));
        EXPECT_EQ(dispatched(), std::vector<uint8_t>{row.type}) << "the smallest payload is handled";
        EXPECT_EQ(own_warnings(), warnings_before) << "and draws no warning of the dispatcher";
        // Many of these rows have an empty payload, from which no last byte could be taken away
        // below.
        if (row.short_frame == warns::none)
            continue;
        // frame_of writes a new length field, so the shorter frame agrees with itself and is only
        // too short for its type. YOU_ARE, for instance, goes from 2 payload bytes with length 3
        // to 1 byte with length 2.
        bytes shorter(row.minimal.begin(), row.minimal.end() - 1);
        dispatched().clear();
        dispatch(frame_of(row.type, shorter));
        // The observer is told of a message only after the length check, so an empty list shows
        // that the handler was not reached.
        EXPECT_TRUE(dispatched().empty()) << "one byte short is dropped";
        switch (row.short_frame) {
        case warns::forged:
            EXPECT_EQ(log.count(forged), 1u);
            break;
        case warns::invalid:
            EXPECT_EQ(log.count(invalid), 1u);
            break;
        default:
            EXPECT_EQ(own_warnings(), warnings_before) << "silently";
        }
    }
}

TEST_F(Dispatcher, UnusedNumbersAndShortFramesAreDropped)
{
    std::set<int> used;
    for (const catalogue_row &row : catalogue())
        used.insert(row.type);
    qd_test::LogLines log;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // With 106 types in use, 150 numbers are tried.
    for (int type = 0; type < 256; ++type) {
        if (used.count(type) != 0)
            continue;
        EXPECT_EQ(server_message_name(static_cast<uint8_t>(type)), nullptr) << type;
        dispatch(frame_of(static_cast<uint8_t>(type), zeros(40)));
    }
    // The list is not cleared inside the loop, so this one check covers all the unused numbers.
    // They are dropped without a warning, unlike the short frames that follow.
    EXPECT_TRUE(dispatched().empty());
    EXPECT_FALSE(log.contains("CAUTION"));
    // A type and half of a length field: the header needs three bytes, so there is no length to
    // read yet.
    const bytes two = {5, 1};
    dispatch(two);
    // Both calls draw the same warning, and the log folds a warning repeated at once into one
    // line. The mark between them keeps the count at two.
    log.mark();
    // A null pointer is refused even though the length given would be enough for a header.
    process_message_from_server(nullptr, 10);
    EXPECT_EQ(log.count("CAUTION: Possibly forged packet received."), 2u);
    EXPECT_TRUE(dispatched().empty());
}

// Item records are 10 bytes with unique ids and 8 without; the inventory's size tells which.
TEST_F(Dispatcher, InventorySizeChoosesTheRecordLength)
{
    qd_test::LogLines log;
    // rest is the number of bytes after the count byte. Two items in 20 bytes make 10 each, so
    // unique ids are on; 16 bytes make 8 each, so they are off; 18 bytes make 9 each, which fits
    // neither. A count of 0 allows no bytes after it, and a count of 3 with none lacks its
    // records.
    struct row {
        int count, rest;
        int uid_after;   // -1: dropped with the CAUTION(2) warning
    } rows[] = {{2, 20, 1}, {2, 16, 0}, {2, 18, -1}, {0, 0, 0}, {0, 4, -1}, {3, 0, -1}};
    for (const row &r : rows) {
        // Each row starts with ids off and a leftover item text. An accepted inventory clears the
        // text and its number, and a dropped one must leave them alone, which only shows if they
        // are not empty beforehand.
        item_uid_enabled = 0;
        std::strcpy(inventory_item_string, "old");
        inventory_item_string_id = 4;
        bytes payload = {static_cast<uint8_t>(r.count)};
        payload.resize(1 + static_cast<size_t>(r.rest), 0);
        // The last two rows are both dropped, one right after the other, with the same warning.
        // Without the mark the log would fold them and the second would not be counted.
        log.mark();
        const size_t before = log.count("CAUTION(2): Possibly forged HERE_YOUR_INVENTORY packet received.");
        dispatch(frame_of(19, payload));
        if (r.uid_after < 0) {
            EXPECT_EQ(log.count("CAUTION(2): Possibly forged HERE_YOUR_INVENTORY packet received."), before + 1)
                << r.count << " " << r.rest;
            EXPECT_STREQ(inventory_item_string, "old");
        } else {
            EXPECT_EQ(item_uid_enabled, r.uid_after) << r.count << " " << r.rest;
            EXPECT_STREQ(inventory_item_string, "");
            EXPECT_EQ(inventory_item_string_id, 0);
        }
    }
    // The mode chosen by an inventory also changes the smallest size of other messages: the 10
    // bytes sent here would be enough without unique ids, where 9 suffice.
    item_uid_enabled = 1;
    dispatched().clear();
    dispatch(frame_of(35, zeros(10)));
    EXPECT_TRUE(dispatched().empty()) << "a trade object takes 11 bytes with unique ids";
    dispatch(frame_of(35, zeros(11)));
    EXPECT_EQ(dispatched(), std::vector<uint8_t>{35});
}

TEST_F(Dispatcher, CountedListsNeedTheirWholeRecords)
{
    qd_test::LogLines log;
    // The first bytes tell how much must follow. Two teleporters need 2 + 2 * 5 = 12 bytes and two
    // bags 1 + 2 * 5 = 11. One ground item needs 1 + 7 = 8, one trade object 1 + 8 = 9 and one
    // mine 1 + 6 = 7. For SPELL_CAST and SEND_SPECIAL_EFFECT the first byte is a kind that decides
    // the length.
    struct row {
        uint8_t type;
        const char *name;
        bytes enough, short_by_one;
    } rows[] = {
        // Apart from the other row of its type: the log folds a warning repeated at once into one line.
        {79, "SEND_SPECIAL_EFFECT", bytes{25, 0, 0, 0, 0, 0, 0}, bytes{25, 0, 0, 0, 0, 0}},   // a summoning's tile
        {10, "GET_TELEPORTERS_LIST", bytes{2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, bytes{2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {23, "HERE_YOUR_GROUND_ITEMS", [] { bytes b = {1}; b.resize(8); return b; }(), [] { bytes b = {1}; b.resize(7); return b; }()},
        {28, "GET_BAGS_LIST", [] { bytes b = {2}; b.resize(11); return b; }(), [] { bytes b = {2}; b.resize(10); return b; }()},
        {40, "GET_YOUR_TRADEOBJECTS", [] { bytes b = {1}; b.resize(9); return b; }(), [] { bytes b = {1}; b.resize(8); return b; }()},
        {82, "GET_MINES_LIST", [] { bytes b = {1}; b.resize(7); return b; }(), [] { bytes b = {1}; b.resize(6); return b; }()},
        {70, "SPELL_CAST", bytes{1, 9, 35}, bytes{1, 9}},   // the cast spell's id and icon
        {79, "SEND_SPECIAL_EFFECT", bytes{0, 0, 0, 0, 0}, bytes{0, 0, 0, 0}},
        {70, "SPELL_CAST", bytes{5, 9, 35}, bytes{5, 9}},   // a location to choose, for that spell
        {82, "GET_MINES_LIST", [] { bytes b = {1}; b.resize(7); return b; }(), [] { bytes b = {1}; b.resize(6); return b; }()},
        {70, "SPELL_CAST", bytes{6, 9}, bytes{6}},          // a spell's name, which may be empty
    };
    for (const row &r : rows) {
        // The short payloads here still reach the smallest size of their type, so they pass the
        // first check. The warning marked (2) comes from the second one, which compares the
        // contents with the length.
        const std::string warning = std::string("CAUTION(2): Possibly forged ") + r.name + " packet received.";
        // Several types have more than one row, so the log may already hold this warning; only the
        // increase is checked.
        const size_t before = log.count(warning);
        dispatch(frame_of(r.type, r.enough));
        EXPECT_EQ(log.count(warning), before) << r.name;
        dispatch(frame_of(r.type, r.short_by_one));
        EXPECT_EQ(log.count(warning), before + 1) << r.name;
    }
}

TEST_F(Dispatcher, NewMinuteWrapsIntoTheDay)
{
    // The day has 360 minutes. 32767 is 91 * 360 + 7, so it gives 7. Negative values wrap upwards:
    // -361 leaves -1 as the remainder in C++, which has to become 359, while -360 must give 0 and
    // not 360.
    struct row {
        int16_t sent;
        int minute;
    } rows[] = {{0, 0}, {359, 359}, {360, 0}, {361, 1}, {-1, 359}, {-361, 359}, {-360, 0}, {32767, 7}};
    for (const row &r : rows) {
        // Set to a value other than 0 so that the reset of the seconds by the message can be seen.
        real_game_second = 30;
        // Signed values travel as two's complement with the low byte first: -1 is sent as FF FF
        // and -360 as 98 FE.
        dispatch(frame_of(5, {static_cast<uint8_t>(r.sent & 0xFF), static_cast<uint8_t>((r.sent >> 8) & 0xFF)}));
        EXPECT_EQ(real_game_minute, r.minute) << r.sent;
        EXPECT_EQ(real_game_second, 0);
        EXPECT_EQ(real_game_second_valid, 1);
    }
}

TEST_F(Dispatcher, SmallStateMessages)
{
    // A value that neither frame can produce: the short frame must leave it as it is, and the full
    // one must replace it.
    yourself = -1;
    dispatch(frame_of(3, {0x34}));
    EXPECT_EQ(yourself, -1) << "a YOU_ARE of one byte";
    dispatch(frame_of(3, {0x34, 0x12}));
    EXPECT_EQ(yourself, 0x1234);
    dispatch(frame_of(4, {1, 2, 3, 4}));
    EXPECT_EQ(server_time_stamp, 0x04030201u);
    // The last byte sets bit 31, so the four bytes have to be joined as an unsigned value.
    dispatch(frame_of(72, {0xff, 0, 0, 0x80}));
    EXPECT_EQ(map_flags, 0x800000ffu);
    // Acceptance is a counter for each side, not a flag: a byte of 0 raises yours and a 1 raises
    // the other's, so two zeros and a one give 2 and 1. The rejection below clears the named side
    // only.
    trade_you_accepted = trade_other_accepted = 0;
    dispatch(frame_of(36, {0}));
    dispatch(frame_of(36, {0}));
    dispatch(frame_of(36, {1}));
    EXPECT_EQ(trade_you_accepted, 2);
    EXPECT_EQ(trade_other_accepted, 1);
    dispatch(frame_of(37, {0}));
    EXPECT_EQ(trade_you_accepted, 0);
    EXPECT_EQ(trade_other_accepted, 1);
    bytes info = {'A', 'n', ' ', 'N', 'P', 'C', ' ', 'w', 'i', 't', 'h', ' ', 'a', ' ', 'l', 'o', 'n', 'g', ' ', 'n', 'a', 'm', 'e'};
    // Overwrites the 21st byte, which is the portrait. The name fills all 20 bytes before it
    // without a NUL, so the handler has to end the string itself. The two bytes after the portrait
    // are surplus and ignored.
    info[20] = 5;
    dispatch(frame_of(33, info));
    EXPECT_STREQ(npc_name, "An NPC with a long n");
    EXPECT_EQ(cur_portrait, 5);

    // Achievements come as whole words: a byte past them is left over.
    const std::vector<uint32_t> &words = quenvar_dovri::Achievements_System::get_instance().data;
    // Five bytes hold one word, low byte first: 21 00 00 80 becomes 0x80000021. The nine bytes of
    // the next message hold two words, which replace the first one instead of being added to it.
    dispatch(frame_of(95, {0x21, 0, 0, 0x80, 0xff}));
    EXPECT_EQ(words, (std::vector<uint32_t>{0x80000021u}));
    dispatch(frame_of(95, {1, 0, 0, 0, 2, 0, 0, 0, 3}));
    EXPECT_EQ(words, (std::vector<uint32_t>{1u, 2u}));
    // The achievements belong to a singleton, so they would otherwise still be there for later
    // tests.
    quenvar_dovri::Achievements_System::get_instance().data.clear();
}

// START_RAIN makes weather area 0 the whole map's: centred at 1.5 times the map's tile counts, radius
// 100,000, the kind of its third byte when that is at most 9 (else the map's), fading to 0.1 + strength *
// 0.0035294 (1 without a strength byte) over its seconds. Nothing changes while weather is not shown.
TEST_F(Dispatcher, StartRainCoversTheMapWithOneFadingArea)
{
    // The two sizes differ so that swapped axes would be noticed: 64 * 1.5 = 96 for x and 48 * 1.5
    // = 72 for y.
    qd_test::scoped_override<int> map_x{tile_map_size_x, 64}, map_y{tile_map_size_y, 48};
    qd_test::scoped_override<int> map_kind{weather_map_kind, WEATHER_SNOW}, shown{show_weather, 1};
    struct row {
        bytes payload;
        float intensity;
        int kind;
    };
    // The strength byte spans 0.1 to 1: 255 * 0.0035294 is 0.9, and with 0.1 that makes 1, while
    // 100 gives about 0.453. Kind 9 is the last one taken from the message; with 10 the map's snow
    // is used.
    const row rows[] = {
        {{4}, 1.0f, WEATHER_SNOW},          {{4, 0}, 0.1f, WEATHER_SNOW},
        {{4, 255}, 1.0f, WEATHER_SNOW},     {{4, 100}, 0.1f + 100 * 0.0035294119f, WEATHER_SNOW},
        {{4, 100, 3}, 0.1f + 100 * 0.0035294119f, 3}, {{4, 100, 9}, 0.1f + 100 * 0.0035294119f, 9},
        {{4, 100, 10}, 0.1f + 100 * 0.0035294119f, WEATHER_SNOW},
    };
    for (const row &r : rows) {
        // Emptied before each message, so that a value left by the previous row cannot pass for
        // one this message set.
        weather_areas[0] = {};
        dispatch(frame_of(15, r.payload));
        const weather_area &a = weather_areas[0];
        SCOPED_TRACE(testing::Message() << r.payload.size() << " bytes");
        EXPECT_FLOAT_EQ(a.x, 96.0f);
        EXPECT_FLOAT_EQ(a.y, 72.0f);
        EXPECT_FLOAT_EQ(a.radius, 100000.0f);
        EXPECT_EQ(a.kind, r.kind);
        EXPECT_EQ(a.fade_left, 4001) << "4 s";
        // The step is the change for one unit of fade_left, so step times the time left gives the
        // intensity reached at the end. For full strength the step is 1 / 4001. The product is
        // rounded, hence the tolerance.
        EXPECT_NEAR(a.intensity_step * float(a.fade_left), r.intensity, 1e-5f);
    }
    // The same kind of payload gave kind 3 above, so the zeros that remain show that the message
    // was ignored and not that it asked for nothing.
    weather_areas[0] = {};
    show_weather = 0;
    dispatch(frame_of(15, {4, 100, 3}));
    EXPECT_EQ(weather_areas[0].kind, 0);
    EXPECT_EQ(weather_areas[0].fade_left, 0);
}

TEST_F(Dispatcher, NpcResponsesGetThePayloadLength)
{
    // One answer "Hi" of actor 7 that ends at the last byte of the payload: the length field counts one
    // byte more, which must not let a second entry be read past the end.
    const bytes answer = {3, 0, 'H', 'i', 0, 1, 0, 7, 0};
    dispatch(frame_of(31, answer));
    EXPECT_EQ(dialogue_responces[0].in_use, 1);
    EXPECT_STREQ(dialogue_responces[0].text, "Hi");
    EXPECT_EQ(dialogue_responces[1].in_use, 0);
    // Slot 0 was in use after the previous message, so this also shows that each NPC_RESPONSES
    // message clears the old answers even when it brings no valid one.
    dispatch(frame_of(31, bytes(answer.begin(), answer.end() - 1)));
    EXPECT_EQ(dialogue_responces[0].in_use, 0) << "an entry one byte short is not an answer";
    clear_dialogue_responses();
}

// The display buffer's newest line and its channel, and how many lines hold a text.
std::string newest_line(uint8_t *channel = nullptr)
{
    // A negative index means that the buffer holds no line yet, and there is nothing to read.
    if (last_message < 0)
        return "";
    const text_message &m = display_text_buffer[last_message];
    if (channel != nullptr)
        *channel = m.chan_idx;
    // The text is taken by its stored length and not up to a NUL, so a wrong length would show up
    // in the comparison.
    return std::string(reinterpret_cast<const char *>(m.data), m.len);
}

size_t lines_holding(const std::string &needle)
{
    size_t n = 0;
    // With an empty buffer last_message is negative, the loop does not run and the count is 0.
    for (int i = 0; i <= last_message; ++i) {
        const text_message &m = display_text_buffer[i];
        if (m.data != nullptr && std::string(reinterpret_cast<const char *>(m.data), m.len).find(needle) != std::string::npos)
            ++n;
    }
    return n;
}

TEST_F(Dispatcher, RawTextGoesToItsChannelOrTheServerPopup)
{
    qd_test::LogLines log(quenvar_dovri::llt_info);
    init_text_buffers();
    uint8_t channel = 0;
    dispatch(frame_of(0, {3, 'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(newest_line(&channel), "\x85hello") << "grey1 on its own channel";
    EXPECT_EQ(channel, 3);
    use_server_pop_win = 1;
    // The same message is sent twice, first with the popup option on and then with it off. Channel
    // 255 goes to the popup in the first case and to the chat in the second, while channel 3 above
    // has nothing to do with the option.
    dispatch(frame_of(0, {255, 'p', 'o', 'p'}));
    const std::string shown = server_popup_text();
    // Only the end of the popup's text is compared, so whatever stands before the message does not
    // matter.
    EXPECT_TRUE(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "pop") == 0) << shown;
    destroy_window(server_popup_win);
    EXPECT_EQ(lines_holding("pop"), 0u);
    use_server_pop_win = 0;
    dispatch(frame_of(0, {255, 'p', 'o', 'p'}));
    EXPECT_EQ(newest_line(&channel), "\x85pop");
    EXPECT_EQ(channel, 255);
    use_server_pop_win = 1;
    dispatch(frame_of(0, {3, 'a', 0, 'b'}));
    // The literal is split because a hex escape takes every hex digit that follows: "\x85a" would
    // be read as one number. "hello" and "pop" begin with letters that are not hex digits and need
    // no split.
    EXPECT_EQ(newest_line(), "\x85" "a") << "the text ends at its first NUL";
}

// A server that sends commands for actors that are not there: one frame of 2,000 of them logs one line
// and a count, and a stream of such frames stays within the flood limit of that source line.
TEST_F(Dispatcher, CommandsForAbsentActorsLogOneLineAFrame)
{
    qd_test::LogLines log(quenvar_dovri::llt_info);
    quenvar_dovri::set_log_clock([] { return 1000ull; });   // no time passes: what the burst allows, no more
    // Makes sure that none of the ids from 1000 to 2999 belongs to an actor left by another test.
    destroy_all_actors();
    bytes commands;
    // Each record has 3 bytes, the id with its low byte first and then the command, so the payload
    // is 6,000 bytes long.
    for (int id = 1000; id < 3000; ++id)
        commands.insert(commands.end(), {uint8_t(id & 0xFF), uint8_t(id >> 8), 2});   // actor id, turn left
    dispatch(frame_of(2, commands));
    EXPECT_EQ(log.count("Unable to add command 2 - "), 1u) << log.text().substr(0, 2000);
    for (int frame = 0; frame < 200; ++frame)
        dispatch(frame_of(2, commands));
    const size_t lines = log.count("Unable to add command 2 - ");
    // The normal clock comes back as soon as the lines are counted, since the setting is global
    // and would hold time still for later tests.
    quenvar_dovri::set_log_clock(nullptr);
    EXPECT_LE(lines, size_t(quenvar_dovri::log_site_burst)) << "201 frames of 2,000 records";
    EXPECT_NE(log.text().find(" more lines from "), std::string::npos) << "the held-back lines are counted";
}

TEST_F(Dispatcher, ItemTextIsKeptAndPrinted)
{
    init_text_buffers();
    mixed_message_filter = 0;
    inventory_item_string_id = 0;
    const std::string created = std::string("\x85") + "You successfully created 3 Fire Essence";
    dispatch(frame_of(20, bytes(created.begin(), created.end())));
    EXPECT_EQ(std::string(inventory_item_string), created);
    // The number goes up by one with each text received, whether or not the chat shows it; that is
    // why it stands at 3 after the two filtered texts below.
    EXPECT_EQ(inventory_item_string_id, 1);
    EXPECT_EQ(lines_holding("You successfully created 3 Fire Essence"), 1u);
    // The filter keeps these texts out of the chat only. The first one is already in the buffer
    // from before, so its count has to stay at 1 and not fall to 0.
    mixed_message_filter = 1;
    dispatch(frame_of(20, bytes(created.begin(), created.end())));
    const std::string exp = std::string("\x85") + "Just exp. gained";
    dispatch(frame_of(20, bytes(exp.begin(), exp.end())));
    EXPECT_EQ(lines_holding("You successfully created 3 Fire Essence"), 1u) << "filtered";
    EXPECT_EQ(lines_holding("Just exp."), 0u) << "filtered";
    EXPECT_EQ(inventory_item_string_id, 3);
    mixed_message_filter = 0;
    // A longer text is cut to 298 characters in the item string.
    const std::string long_text(400, 'l');
    dispatch(frame_of(20, bytes(long_text.begin(), long_text.end())));
    EXPECT_EQ(std::strlen(inventory_item_string), 298u);
}

TEST_F(Dispatcher, ServerMapMarkersAreAddedAndReplaced)
{
    // The marker table is global: it may not exist yet, or it may hold markers from an earlier
    // test, so the count is compared with what was there.
    const int before = server_marks != nullptr ? server_marks->count : 0;
    // The id, x and y come first as 2 bytes each, then the map name with its NUL, then the text.
    // Here two zero bytes stand between name and text; in the second message one zero byte both
    // ends the empty name and precedes the text. Both forms must give the text from its first
    // letter.
    dispatch(frame_of(90, {5, 0, 10, 0, 20, 0, 'm', 'a', 'p', 0, 0, 'h', 'e', 'l', 'l', 'o'}));
    ASSERT_NE(server_marks, nullptr);
    hash_node *node = hash_get(server_marks, 5);
    ASSERT_NE(node, nullptr);
    auto *mark = static_cast<server_mark *>(node->item);
    EXPECT_EQ(mark->x, 10);
    EXPECT_EQ(mark->y, 20);
    EXPECT_STREQ(mark->map_name, "map");
    EXPECT_STREQ(mark->text, "hello");
    dispatch(frame_of(90, {5, 0, 1, 0, 2, 0, 0, 'n', 'e', 'w'}));
    EXPECT_EQ(server_marks->count, before + 1) << "the same id replaces the marker";
    // Looked up again, because replacing a marker may free the old one; node and mark from before
    // must not be used after the second message.
    node = hash_get(server_marks, 5);
    ASSERT_NE(node, nullptr);
    mark = static_cast<server_mark *>(node->item);
    EXPECT_STREQ(mark->map_name, "");
    EXPECT_STREQ(mark->text, "new");
    dispatch(frame_of(91, {5, 0}));
    EXPECT_EQ(hash_get(server_marks, 5), nullptr);
}

TEST_F(Dispatcher, LogInResults)
{
    // The server's reason arrives without a NUL, and its length comes from the frame. It is shown
    // behind the label "Error: ", which the message of type 248 goes without.
    dispatch(frame_of(251, {'W', 'r', 'o', 'n', 'g'}));
    EXPECT_STREQ(get_login_error(), "Error: Wrong");
    EXPECT_FALSE(quenvar_dovri::Connection::get_instance().logged_in());
    dispatch(frame_of(249, {}));
    EXPECT_STREQ(get_login_error(), "Error: You don't exist!");
    dispatch(frame_of(248, {}));
    // rfind with position 0 can match only at the very start, so this tests for a prefix, and the
    // label would make it fail.
    EXPECT_EQ(std::string(get_login_error()).rfind("You need to update your character", 0), 0u) << "without the label";
    qd_test::LogLines log(quenvar_dovri::llt_info);
    dispatch(frame_of(250, {}));
    EXPECT_TRUE(quenvar_dovri::Connection::get_instance().logged_in());
    EXPECT_TRUE(log.contains("LOG_IN_OK"));
    dispatch(frame_of(240, {}));
    EXPECT_TRUE(printed.contains("There is a new version of the client, please update it"));
    EXPECT_TRUE(printed.contains(web_update_address));
    dispatch(frame_of(11, {0, 0, 0, 0}));
    EXPECT_TRUE(printed.contains("Server latency: "));
}

// A server may welcome a session more than once; each welcome reloads the user files. What the session
// gathered since the first one (counters, the quest log, server markers, quick spells, the recipe store) is
// kept, neither lost to the reload nor doubled by it, and no window is made again.
TEST_F(Dispatcher, AnotherLogInAnswerKeepsWhatTheSessionGathered)
{
    // The first welcome loads the user files and sets the baseline. Everything recorded below
    // comes after it, so a reload from disk alone could not bring it back.
    dispatch(frame_of(250, {}));
    increment_counter(1, "Rabbit", 2, 0);
    add_questlog(const_cast<char *>("Find the well"), 13);
    dispatch(frame_of(90, {7, 0, 10, 0, 20, 0, 'm', 'a', 'p', 0, 0, 'w', 'e', 'l', 'l'}));
    // The spell definitions have to be read before a quick spell can be built from spell id 10.
    ASSERT_TRUE(read_spells_file("./spells.xml"));
    std::unique_ptr<mqb_entry> heal = build_quickspell_data(10);
    ASSERT_NE(heal, nullptr);
    // add_quickspell takes no argument: it adds the spell that has been prepared. It lands in slot
    // 1, and slot 2 is checked at the end because a doubled spell would appear there.
    prepared_quickspell() = *heal;
    add_quickspell();
    ASSERT_NE(mqb_data[1], nullptr);
    const int kills = entries[0];
    const size_t quests = quest_entries.size();
    const int marks = server_marks->count;
    // Kept as an address: if a later welcome allocated the store again, the pointer would differ
    // even with the same recipes in it.
    const recipe_entry *store = recipes_store;
    const int recipes = num_recipe_entries;
    const int windows = windows_list.num_windows;
    for (int again = 0; again < 3; ++again)
        dispatch(frame_of(250, {}));
    // This must hold before going on, because kills is used as an index in the next line.
    ASSERT_EQ(entries[0], kills);
    // Counter type 1 is row 0 of the table, and the rabbit is its newest entry. The session count
    // must remain 2 after three more welcomes: 0 would mean that it was lost, and a higher value
    // that it was added again.
    EXPECT_EQ(counters[0][kills - 1].n_session, 2u);
    EXPECT_EQ(quest_entries.size(), quests);
    EXPECT_TRUE(quest_entries.back().text().ends_with(": Find the well")) << quest_entries.back().text();
    EXPECT_EQ(server_marks->count, marks);
    EXPECT_NE(hash_get(server_marks, 7), nullptr);
    ASSERT_NE(mqb_data[1], nullptr);
    EXPECT_EQ(mqb_data[1]->spell_id, 10);
    EXPECT_EQ(mqb_data[2], nullptr);
    EXPECT_EQ(recipes_store, store);
    EXPECT_EQ(num_recipe_entries, recipes);
    EXPECT_EQ(windows_list.num_windows, windows);
}

// The frames of a bundle are dispatched in order, before the next message of the queue.
TEST_F(Dispatcher, ABundleIsDispatchedInPlace)
{
    queue_t *q = nullptr;
    ASSERT_EQ(queue_initialise(&q), 1);
    bytes stream = bundle_of({frame_of(5, {7, 0}), frame_of(4, {1, 0, 0, 0}), frame_of(72, {2, 0, 0, 0})});
    const bytes after = frame_of(3, {9, 0});
    stream.insert(stream.end(), after.begin(), after.end());
    // The return value is the number of bytes used up. It equals the stream's size because the
    // stream ends with a whole frame; q then holds two messages, the bundle and YOU_ARE.
    ASSERT_EQ(cut_server_frames(stream.data(), stream.size(), q), static_cast<long>(stream.size()));
    handle_server_messages(q);
    // If the inner frames were put at the end of the queue instead, type 3 would come directly
    // after 228.
    EXPECT_EQ(dispatched(), (std::vector<uint8_t>{228, 5, 4, 72, 3}));
    EXPECT_EQ(real_game_minute, 7);
    destroy_server_message_queue(q);
}

TEST_F(Dispatcher, BundlesNestTwoDeepAtMost)
{
    qd_test::LogLines log;
    real_game_minute = 0;
    dispatch(bundle_of({bundle_of({frame_of(5, {7, 0})})}));
    EXPECT_EQ(real_game_minute, 7);
    dispatched().clear();
    dispatch(bundle_of({bundle_of({bundle_of({frame_of(5, {9, 0})})})}));
    EXPECT_EQ(real_game_minute, 7) << "the third level is dropped";
    // The observer is called before the bundle is unpacked, so the refused third bundle is
    // recorded too. Its inner frame of type 5 is not, and the minute stays at 7.
    EXPECT_EQ(dispatched(), (std::vector<uint8_t>{228, 228, 228})) << "all three pass the dispatcher's own check";
    EXPECT_TRUE(log.contains("Compressed packet nested more than 2 deep, dropped"));
}

TEST_F(Dispatcher, BrokenBundles)
{
    qd_test::LogLines log;
    // The length field says 9, and with the type and one length byte counted on top the packet
    // would be 9 + 2 = 11 bytes, but only 4 are there. These are the two numbers in the log line
    // checked below.
    const bytes incomplete_tail = {5, 9, 0, 1};
    bytes inner = frame_of(5, {3, 0});
    inner.insert(inner.end(), incomplete_tail.begin(), incomplete_tail.end());
    uLongf size = compressBound(static_cast<uLong>(inner.size()));
    bytes packed(size);
    ASSERT_EQ(compress(packed.data(), &size, inner.data(), static_cast<uLong>(inner.size())), Z_OK);
    packed.resize(size);
    packed.insert(packed.begin(), 0);
    dispatch(frame_of(228, packed));
    EXPECT_EQ(real_game_minute, 3) << "the frames before the cut one are dispatched";
    EXPECT_TRUE(log.contains("Incomplete packet in compressed data, packet size = 11, buffer length = 4"));

    // One byte over the limit. Zeros pack very tightly, so the compressed frame stays small
    // although its contents are too big.
    const bytes too_big(MAX_BUNDLE_BYTES + 1, 0);
    size = compressBound(static_cast<uLong>(too_big.size()));
    packed.assign(size, 0);
    ASSERT_EQ(compress(packed.data(), &size, too_big.data(), static_cast<uLong>(too_big.size())), Z_OK);
    packed.resize(size);
    packed.insert(packed.begin(), 0);
    dispatched().clear();
    dispatch(frame_of(228, packed));
    EXPECT_EQ(dispatched(), std::vector<uint8_t>{228}) << "nothing inside is dispatched";
    EXPECT_TRUE(printed.contains("Error uncompressing data from server!"));
    // -5 is zlib's Z_BUF_ERROR: the output did not fit into the space allowed for it.
    EXPECT_TRUE(log.contains("Error uncompressing data from server! Result: -5"));

    // After the leading byte come letters that do not form a zlib header, so unpacking fails at
    // once. This is the second such line in the log after the oversized bundle.
    dispatch(frame_of(228, {0, 'n', 'o', 't', ' ', 'z'}));
    EXPECT_EQ(log.count("Error uncompressing data from server! Result:"), 2u);
    const bytes no_data = {228, 1, 0};
    // Called directly with three bytes, a header whose length of 1 covers the type alone, so there
    // is no compressed data. The calls below give it a length of 0 and a type other than 228.
    handle_extended_command(no_data.data(), 3);
    EXPECT_TRUE(log.contains("CAUTION: Possibly forged/invalid ZK_COMPRESSED_PACKET packet received."));
    handle_extended_command(no_data.data(), 0);
    EXPECT_TRUE(log.contains("Received an empty proxy command from the server"));
    const bytes other = {7, 2, 0, 0};
    handle_extended_command(other.data(), 4);
    EXPECT_TRUE(log.contains("Unknown proxy command 7"));
}

// The fuzz targets of the dispatcher start from these: the smallest frame of every type, a bundle, and
// streams of several frames.
TEST_F(Dispatcher, WritesTheFuzzSeeds)
{
    bytes stream = {7};   // the stream target's first byte picks its read sizes
    for (const catalogue_row &row : catalogue()) {
        if (row.type == 250 || row.type == 63)
            continue;   // the log-in and the new-character window reach far beyond the dispatcher
        const bytes frame = frame_of(row.type, row.minimal);
        // The seed is named after the message type, so each type gets an entry of its own, while
        // the same frame also goes into the combined stream.
        qd_test::write_fuzz_seed("server_message", row.name, frame);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    qd_test::write_fuzz_seed("server_message", "bundle", bundle_of({frame_of(5, {1, 0}), frame_of(0, {3, 'h', 'i'})}));
    qd_test::write_fuzz_seed("server_stream", "every_type", stream);
    bytes split = {1};
    // The second frame carries two 3-byte records, both for actor 1, with the commands 20 and 21.
    const bytes bundle = bundle_of({frame_of(60, {1, 2}), frame_of(2, {1, 0, 20, 1, 0, 21})});
    split.insert(split.end(), bundle.begin(), bundle.end());
    qd_test::write_fuzz_seed("server_stream", "bundle_in_small_reads", split);
}

} // namespace
