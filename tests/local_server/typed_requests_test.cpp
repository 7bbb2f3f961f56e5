// The server messages a player asks for with a typed line: each line brings the message type a game server
// sends for its event, with the data its client reads; the popup's choices, the bundle's inner frames and
// the 3D objects' entries are read back as the client reads them.
#include "local_server/protocol.h"
#include "local_server/typed_requests.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

using namespace local_server;

struct frame_seen {
    uint8_t type;
    bytes data;
};

// Splits a run of frames into types and data without the three header bytes. The length counts the
// data plus one, so a frame with four data bytes carries 5 and the next begins 2 + 5 = 7 bytes on.
std::vector<frame_seen> frames_in(const bytes &out)
{
    std::vector<frame_seen> frames;
    for (size_t at = 0; at + 3 <= out.size();) {
        const size_t length = size_t(out[at + 1] | (out[at + 2] << 8));
        EXPECT_GE(length, 1u);
        EXPECT_LE(at + 2 + length, out.size());
        // EXPECT only records a failure, so the walk has to stop here by itself: a length of 0
        // would put the end of the data before its start, and one too long would read past the
        // buffer.
        if (length < 1 || at + 2 + length > out.size())
            break;
        frames.push_back({out[at], bytes(out.begin() + long(at) + 3, out.begin() + long(at + 2 + length))});
        at += 2 + length;
    }
    return frames;
}

// The values come back in the answers: 12345 is 0x3039, sent as {0x39, 0x30, 0, 0} by "#sync", and
// the cell 24, 24 is what the mine and the placed object are set beside.
const request_place here{100, 24, 24, 12345};

// Runs one line and returns its frames. The outcome is checked as well as the bytes, and lines
// that are not plainly answered pass the outcome they expect.
std::vector<frame_seen> answer(const std::string &line, typed_request expected = typed_request::answered)
{
    bytes out;
    EXPECT_EQ(answer_typed_request(line, here, out), expected) << line;
    return frames_in(out);
}

TEST(TypedRequests, EachLineBringsItsMessageWithTheLengthTheClientNeeds)
{
    // A least size of 0 asks only that the message comes. A line may bring several frames, and
    // then each must have the type and size of its row.
    const struct {
        const char *line;
        uint8_t type;
        size_t least;   // the client drops a shorter one
    } cases[] = {
        {"#sync", server_msg::SYNC_CLOCK, 4},          {"#spell_text", server_msg::SPELL_ITEM_TEXT, 1},
        {"#unbuff", server_msg::REMOVE_ACTIVE_SPELL, 1}, {"#bag_sparks", server_msg::SPAWN_BAG_PARTICLES, 4},
        {"#music", server_msg::PLAY_MUSIC, 2},         {"#knowledge", server_msg::GET_NEW_KNOWLEDGE, 2},
        {"#buddy", server_msg::BUDDY_EVENT, 3},        {"#buddy_off", server_msg::BUDDY_EVENT, 3},
        {"#buddy_del", server_msg::BUDDY_EVENT, 3},
        {"#book", server_msg::OPEN_BOOK, 2},           {"#close_book", server_msg::CLOSE_BOOK, 2},
        {"#map_flags", server_msg::MAP_FLAGS, 4},      {"#obj", server_msg::GET_3D_OBJ, 14},
        {"#objs", server_msg::GET_3D_OBJ_LIST, 1},     {"#obj_off", server_msg::REMOVE_3D_OBJ, 2},
        {"#mine", server_msg::GET_NEW_MINE, 6},        {"#popup", server_msg::DISPLAY_POPUP, 6},
        {"#unmark", server_msg::REMOVE_MAP_MARKER, 2}, {"#quest_done", server_msg::QUEST_FINISHED, 2},
        {"#hide", server_msg::MAP_SET_OBJECTS, 2},     {"#show", server_msg::MAP_SET_OBJECTS, 2},
        {"#state", server_msg::MAP_STATE_OBJECTS, 6},  {"#bundle", server_msg::ZK_COMPRESSED_PACKET, 2},
        {"#armed", server_msg::ADD_NEW_ENHANCED_ACTOR, 28}, {"#armed_off", server_msg::REMOVE_ACTORS, 4},
        {"#update_client", server_msg::UPDATE_YOUR_CLIENT, 0}, {"#colours", server_msg::REDEFINE_YOUR_COLOURS, 0},
        {"#thunder", server_msg::THUNDER, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const auto frames = answer(c.line);
        ASSERT_FALSE(frames.empty());
        for (const frame_seen &f : frames) {
            EXPECT_EQ(f.type, c.type);
            EXPECT_GE(f.data.size(), c.least);
        }
    }
    EXPECT_EQ(answer("#sync")[0].data, (bytes{0x39, 0x30, 0, 0})) << "the server's milliseconds";
    EXPECT_EQ(answer("#buddy")[0].data, (bytes{1, 0, 'W', 'a', 'n', 'd', 'e', 'r', 'e', 'r'}));
    // The byte before the name is 254 here and 0 for a buddy who is online; the removal below
    // carries no such byte, so its name starts one place earlier.
    EXPECT_EQ(answer("#buddy_off")[0].data, (bytes{1, 254, 'W', 'a', 'n', 'd', 'e', 'r', 'e', 'r'})) << "offline";
    EXPECT_EQ(answer("#buddy_del")[0].data, (bytes{0, 'W', 'a', 'n', 'd', 'e', 'r', 'e', 'r'}));
    // Cell 25, 24 in two bytes each: one to the side of our own 24, 24.
    EXPECT_EQ(answer("#mine")[0].data, (bytes{25, 0, 24, 0, 9, 1})) << "beside us, id 9, kind 1";
    EXPECT_EQ(answer("#state")[0].data, (bytes{1, 1, 8, 0, 0, 0})) << "the flower bed";
    EXPECT_EQ(answer("#obj_off").size(), 3u) << "each object placed goes";
    const auto armed = answer("#armed");
    ASSERT_EQ(armed.size(), 2u);
    // Only the first byte of the actor id is compared, so this holds for ids below 256.
    EXPECT_EQ(armed[0].data[0], armed_swordsman_id);
    EXPECT_EQ(armed[1].data[0], armed_mage_id);
}

// Each kind of weather over the whole map: its number after the fade and the strength, which the client
// reads as the kind; a stop names its kind too.
TEST(TypedRequests, EachKindOfWeatherStartsAndStops)
{
    // The order matters: a kind's number is its place here plus one, so rain is 1 and lava is 6.
    const char *const kinds[] = {"rain", "snow", "hail", "sand", "dust", "lava"};
    for (uint8_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(kinds[k]);
        const auto start = answer(std::string("#weather ") + kinds[k]);
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0].type, server_msg::START_RAIN);
        // Fade 2, full strength 255, then the kind; snow gives {2, 255, 2}. The stop has no
        // strength and is {2, 2}.
        EXPECT_EQ(start[0].data, (bytes{2, 255, uint8_t(k + 1)}));
        const auto stop = answer(std::string("#weather stop ") + kinds[k]);
        ASSERT_EQ(stop.size(), 1u);
        EXPECT_EQ(stop[0].type, server_msg::STOP_RAIN);
        EXPECT_EQ(stop[0].data, (bytes{2, uint8_t(k + 1)}));
    }
    // A missing or unknown kind, with or without "stop", must leave the line unanswered and write
    // no bytes.
    for (const char *line : {"#weather", "#weather fog", "#weather stop", "#weather stop fog"})
        EXPECT_TRUE(answer(line, typed_request::none).empty()) << line;
}

TEST(TypedRequests, OtherLinesAreNotTheirsAndDestroyingAllActorsAsksForThemAgain)
{
    // "#popup2" shows that a line which merely begins like a known one is not taken, and "popup"
    // that the leading sign is needed.
    for (const char *line : {"#sfx 2", "#storage", "#popup2", "#", "popup"})
        EXPECT_TRUE(answer(line, typed_request::none).empty()) << line;
    // The frame only clears the client's actors. The separate outcome tells the caller to send
    // them again, as this function does not.
    const auto frames = answer("#destroy_all", typed_request::resend_actors);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, server_msg::DESTROY_ALL_ACTORS);
}

// The entries that the client's 3D-object reader walks: cell, three rotations, id and a file name that
// ends with its zero byte.
TEST(TypedRequests, ThePlacedObjectsAreWholeEntries)
{
    const bytes one = answer("#obj")[0].data;
    // Twelve fixed bytes, then at least one character of the name and its zero byte.
    ASSERT_GE(one.size(), 14u);
    // Two cells on from our own 24.
    EXPECT_EQ(one[0] | (one[1] << 8), 26);
    // The id follows two cell numbers and three rotations of two bytes each, hence offset 10.
    EXPECT_EQ(one[10] | (one[11] << 8), placed_object_id);
    // The zero byte is part of the comparison, so a name sent without its end would fail.
    EXPECT_EQ(std::string(one.begin() + 12, one.end()), std::string("./3dobjects/tree.q3d") + '\0');

    const bytes list = answer("#objs")[0].data;
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], 2);
    // Past the count byte the entries carry no length, so the next one can be found only by
    // reading the name up to its zero byte.
    size_t at = 1;
    for (int entry = 0; entry < 2; ++entry) {
        ASSERT_LE(at + 13, list.size());
        size_t end = at + 12;
        while (end < list.size() && list[end] != 0)
            ++end;
        ASSERT_LT(end, list.size()) << "entry " << entry << " has its zero byte";
        at = end + 1;
    }
    // Landing exactly on the end shows that the count matches the entries and that nothing trails
    // the last one.
    EXPECT_EQ(at, list.size());
}

TEST(TypedRequests, ThePopupHasTwoChoicesThatAnswerAtOnce)
{
    const bytes d = answer("#popup")[0].data;
    ASSERT_GE(d.size(), 4u);
    EXPECT_EQ(d[0] | (d[1] << 8), popup_id);
    EXPECT_EQ(d[2], 0) << "no flags";
    // The header is the id in two bytes, the flags and the length of the first text, which starts
    // at offset 4; adding its length lands just behind it.
    size_t at = 4 + d[3];
    ASSERT_LE(at + 3, d.size());
    at += 2;
    // Steps over the second text: one byte for its length and then the text itself.
    at += 1 + d[at];
    std::vector<std::pair<std::string, int>> choices;
    // The choices run to the end of the data without a count. Each has three leading bytes, the
    // text and one byte of value, so "North" takes 3 + 5 + 1 = 9 bytes.
    while (at < d.size()) {
        ASSERT_LE(at + 3, d.size());
        EXPECT_EQ(d[at], 8) << "a choice";
        const size_t length = d[at + 2];
        ASSERT_LE(at + 3 + length + 1, d.size());
        choices.emplace_back(std::string(d.begin() + long(at) + 3, d.begin() + long(at + 3 + length)),
                             d[at + 3 + length]);
        at += 3 + length + 1;
    }
    EXPECT_EQ(choices, (std::vector<std::pair<std::string, int>>{{"North", 1}, {"South", 2}}));
    // The first two bytes are the popup's id, little-endian; the rest are written out in hex.
    EXPECT_EQ(describe_popup_reply({7, 0, 0, 2}), "popup 7 00 02");
    EXPECT_EQ(describe_popup_reply({7}), "too short");
}

TEST(TypedRequests, TheBundleInflatesToWholeFrames)
{
    const bytes d = answer("#bundle")[0].data;
    ASSERT_GE(d.size(), 2u);
    bytes inflated(262144);
    // Goes in as the room in the buffer and comes back as the number of bytes inflated. A bundle
    // that needs more room makes uncompress fail instead of overrunning.
    uLongf size = uLongf(inflated.size());
    // The compressed stream begins after the first data byte, so both the pointer and the length
    // leave that byte out.
    ASSERT_EQ(uncompress(inflated.data(), &size, d.data() + 1, uLong(d.size() - 1)), Z_OK);
    inflated.resize(size);
    // The inflated bytes are ordinary frames, so the same walk reads them and checks their
    // lengths.
    const auto inner = frames_in(inflated);
    ASSERT_EQ(inner.size(), 2u);
    for (const frame_seen &f : inner)
        EXPECT_EQ(f.type, server_msg::RAW_TEXT);
    EXPECT_NE(std::string(inner[0].data.begin(), inner[0].data.end()).find("A compressed bundle came."),
              std::string::npos);
}

} // namespace
