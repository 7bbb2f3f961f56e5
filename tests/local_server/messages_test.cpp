// Every message the server writes, against bytes written by hand from the message layouts.
#include "local_server/messages.h"
#include "net/connection.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using local_server::bytes;

struct written {
    const char *name;
    std::function<void(bytes &)> write;
    bytes expected;
};

class MessageWriters : public ::testing::TestWithParam<written> {};

TEST_P(MessageWriters, WriteTheLayout)
{
    bytes out = {0xee};   // a writer appends; what was there stays
    GetParam().write(out);
    bytes expected = {0xee};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(out, expected);
}

local_server::actor_info guard()
{
    local_server::actor_info a;
    a.id = 1;
    a.x = 2047;   // the largest cell 11 bits hold
    a.y = 300;
    a.facing = -90;
    a.type = 2;
    a.frame = 14;
    a.max_health = 500;
    a.health = 258;
    a.kind = 2;
    a.name = "Guard";
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MessageWriters,
    ::testing::Values(
        written{"raw_text", [](bytes &o) { local_server::raw_text(o, 3, "\x82Hi"); },
                {0,          // RAW_TEXT
                 5, 0,       // length: 4 data bytes + 1
                 3,          // channel CHAT_SERVER
                 0x82, 'H', 'i'}},
        written{"add_new_actor", [](bytes &o) { local_server::add_new_actor(o, guard()); },
                {1,              // ADD_NEW_ACTOR
                 24, 0,          // length: 23 data bytes + 1
                 1, 0,           // actor id 1
                 0xff, 0x07,     // cell x 2047 in bits 0-10, no buff bits
                 0x2c, 0x01,     // cell y 300
                 0, 0,           // buff bits 10-18
                 0xa6, 0xff,     // facing -90 degrees, signed
                 2,              // actor type
                 14,             // frame: sitting
                 0xf4, 0x01,     // maximum health 500
                 0x02, 0x01,     // health 258
                 2,              // kind: non-player character
                 'G', 'u', 'a', 'r', 'd', 0}},
        written{"add_actor_command", [](bytes &o) { local_server::add_actor_command(o, 300, 27); },
                {2,              // ADD_ACTOR_COMMAND
                 4, 0,           // length: 3 + 1
                 0x2c, 0x01,     // actor 300
                 27}},           // MOVE_NW
        written{"add_actor_command, negative id", [](bytes &o) { local_server::add_actor_command(o, -2, 20); },
                {2, 4, 0, 0xfe, 0xff, 20}},
        written{"you_are", [](bytes &o) { local_server::you_are(o, 100); }, {3, 3, 0, 100, 0}},
        written{"new_minute", [](bytes &o) { local_server::new_minute(o, 359); },
                {5, 3, 0, 0x67, 0x01}},   // NEW_MINUTE 359
        written{"remove_actors", [](bytes &o) { local_server::remove_actors(o, {100, 258}); },
                {6, 5, 0, 100, 0, 2, 1}},
        written{"change_map", [](bytes &o) { local_server::change_map(o, "./maps/a.qdm"); },
                {7, 14, 0, '.', '/', 'm', 'a', 'p', 's', '/', 'a', '.', 'q', 'd', 'm', 0}},
        written{"teleporters_list",
                [](bytes &o) { local_server::teleporters_list(o, {{18, 17}, {0x0102, 300}}); },
                {10,                  // GET_TELEPORTERS_LIST
                 13, 0,               // length: 12 + 1
                 2, 0,                // two teleporters
                 18, 0, 17, 0, 0,     // cell (18, 17), a byte the client skips
                 2, 1, 0x2c, 1, 0}},  // cell (258, 300)
        written{"teleport_in", [](bytes &o) { local_server::teleport_in(o, 24, -1); }, {12, 5, 0, 24, 0, 0xff, 0xff}},
        written{"teleport_out", [](bytes &o) { local_server::teleport_out(o, 300, 2); }, {13, 5, 0, 0x2c, 1, 2, 0}},
        written{"fire_particles", [](bytes &o) { local_server::fire_particles(o, {14, 0x0102, 2}); },
                {61, 7, 0, 14, 0, 2, 1, 2, 0}},   // cell (14, 258), kind 2: a big fire
        written{"remove_fire_at", [](bytes &o) { local_server::remove_fire_at(o, 14, 15); }, {62, 5, 0, 14, 0, 15, 0}},
        written{"pong", [](bytes &o) { local_server::pong(o, 0x01020304); }, {11, 5, 0, 4, 3, 2, 1}},
        written{"ping_request", [](bytes &o) { local_server::ping_request(o, 7); }, {60, 5, 0, 7, 0, 0, 0}},
        written{"active_channels", [](bytes &o) { local_server::active_channels(o, 1, {4, 0x01000009}); },
                {71,             // GET_ACTIVE_CHANNELS
                 10, 0,          // length: 9 + 1
                 1,              // active slot
                 4, 0, 0, 0,     // channel 4
                 9, 0, 0, 1}},   // channel 0x01000009
        written{"lets_encrypt yes", [](bytes &o) { local_server::lets_encrypt(o, true); }, {234, 2, 0, 1}},
        written{"lets_encrypt no", [](bytes &o) { local_server::lets_encrypt(o, false); }, {234, 2, 0, 0}},
        written{"client_version_not_supported", [](bytes &o) { local_server::client_version_not_supported(o); },
                {241, 1, 0}},
        written{"char_doesnt_exist", [](bytes &o) { local_server::char_doesnt_exist(o); }, {249, 1, 0}},
        written{"log_in_ok", [](bytes &o) { local_server::log_in_ok(o); }, {250, 1, 0}},
        written{"log_in_not_ok", [](bytes &o) { local_server::log_in_not_ok(o, "No!"); },
                {251, 4, 0, 'N', 'o', '!'}},
        // The client takes the seconds from byte 18 of the text: colour byte, "Game Time: ", hh:mm:ss.
        written{"game_time_text", [](bytes &o) { local_server::game_time_text(o, 125, 7); },
                {0, 22, 0, 3, 0x82, 'G', 'a', 'm', 'e', ' ', 'T', 'i', 'm', 'e', ':', ' ', '0', '2', ':', '0', '5', ':',
                 '0', '7'}},
        written{"game_date_text", [](bytes &o) { local_server::game_date_text(o, 12, 3, 57); },
                {0, 24, 0, 3, 0x82, 'G', 'a', 'm', 'e', ' ', 'D', 'a', 't', 'e', ':', ' ', '1', '2', '-', '0', '3', '-',
                 '0', '0', '5', '7'}}),
    [](const ::testing::TestParamInfo<written> &info) {
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(MessageWriters, GameTimeSecondsStandAtByte18)
{
    bytes out;
    local_server::game_time_text(out, 359, 42);
    // Frame header (3 bytes) and channel byte come before the text.
    std::string text(out.begin() + 4, out.end());
    EXPECT_EQ(text.substr(1, 9), "Game Time");
    EXPECT_EQ(std::atoi(text.c_str() + 18), 42);
}

// A text longer than a client takes (one 9,000-byte chat line, echoed to every player) is cut to the
// largest frame the client reads, which would otherwise end every player's connection.
TEST(MessageWriters, LongTextIsCutToOneFrame)
{
    bytes out;
    local_server::raw_text(out, 0, std::string(9000, 'x'));
    ASSERT_EQ(out.size(), size_t(MAX_SERVER_FRAME));
    EXPECT_EQ(out[1] | (out[2] << 8), int(MAX_SERVER_FRAME) - 2) << "the length field counts the data and one";
    EXPECT_EQ(out[3], 0) << "the channel";
    EXPECT_EQ(out.back(), 'x');
    out.clear();
    local_server::raw_text(out, 0, std::string(MAX_SERVER_FRAME - 4, 'y'));
    EXPECT_EQ(out.size(), size_t(MAX_SERVER_FRAME)) << "a text that fits exactly is kept whole";
}

} // namespace
