// The archery range's shots in their order, and the randomising mode's stream: whole frames, the same for
// one seed, at its rate, never the frames that would end the session, and its random hang-ups.
#include "local_server/archery.h"
#include "local_server/randomiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "server_fixture.h"
#include "test_client.h"

namespace {

using namespace local_server;
using std::chrono::milliseconds;
using steady = std::chrono::steady_clock;

std::vector<frame> frames_of(const bytes &stream)
{
    frame_reader reader;
    reader.feed(stream.data(), stream.size());
    std::vector<frame> all;
    frame f;
    while (reader.next(f) == frame_reader::status::frame)
        all.push_back(f);
    EXPECT_EQ(reader.buffered(), 0u) << "only whole frames";
    return all;
}

std::vector<int> types_of(const std::vector<frame> &frames)
{
    std::vector<int> types;
    for (const frame &f : frames)
        types.push_back(f.type);
    return types;
}

float float_at(const bytes &data, size_t at)
{
    float v = 0;
    std::memcpy(&v, &data[at], sizeof v);
    return v;
}

} // namespace

TEST(Archery, AimsThenFiresMissingHittingAndShootingTheGround)
{
    const steady::time_point start{};
    archery_range range(start);
    bytes stream;
    range.advance(start + milliseconds(1999), stream);
    EXPECT_TRUE(stream.empty()) << "the first aim after 2 s";
    struct step {
        int at_ms;
        std::vector<int> types;
    };
    // Shot 0 misses (56), shot 1 is critical (59), a harm spell (79), and hurts, shot 2 hits, with a bolt
    // from the tower (88), shot 3 hits, shot 4 misses at the ground (85, 87); every shot is heard (14); each
    // hit trains the watching players' attack and overall experience (49).
    const step steps[] = {{2000, {84}},
                          {3200, {2, 86, 14}},
                          {5000, {84}},
                          {6200, {2, 86, 79, 47, 58, 49, 14}},
                          {8000, {84}},
                          {9200, {86, 47, 58, 49, 14, 88}},
                          {11000, {84}},
                          {12200, {86, 47, 58, 49, 14}},
                          {14000, {85}},
                          {15200, {2, 87, 14}}};
    for (const step &s : steps) {
        SCOPED_TRACE(s.at_ms);
        stream.clear();
        range.advance(start + milliseconds(s.at_ms), stream);
        const std::vector<frame> frames = frames_of(stream);
        EXPECT_EQ(types_of(frames), s.types);
        for (const frame &f : frames) {
            if (f.type == 84 || f.type == 86) {
                EXPECT_EQ(f.data, (bytes{4, 0, 1, 0})) << "the archer at the guard";
            } else if (f.type == 2) {
                ASSERT_EQ(f.data.size(), 3u);
                EXPECT_TRUE(f.data[2] == 56 || f.data[2] == 59);
            } else if (f.type == 47) {
                EXPECT_EQ(f.data[0], 1);
                EXPECT_EQ(get_u16(&f.data[2]), s.at_ms == 6200 ? 12 : 5);
            } else if (f.type == 85 || f.type == 87) {
                ASSERT_EQ(f.data.size(), 14u);
                EXPECT_FLOAT_EQ(float_at(f.data, 10), 0.0f) << "on the ground";
            } else if (f.type == 79) {
                EXPECT_EQ(f.data, (bytes{2, 4, 0, 1, 0})) << "a harm spell from the archer at the guard";
            } else if (f.type == 14) {
                // PLAY_SOUND: server sound 9, at the archer's cell (16, 24), each a little-endian 16-bit value.
                EXPECT_EQ(f.data, (bytes{9, 0, 16, 0, 24, 0}));
            } else if (f.type == 88) {
                ASSERT_EQ(f.data.size(), 14u);
                EXPECT_EQ(f.data[0], 3) << "at the wanderer";
            }
        }
    }
    EXPECT_EQ(range.shots(), 5);
}

TEST(Archery, AWornDownGuardIsToldAsAKillBeforeItsHeal)
{
    const steady::time_point start{};
    archery_range range(start);
    bytes stream;
    for (int ms = 0; ms <= 60000; ms += 100)
        range.advance(start + milliseconds(ms), stream);
    int kills = 0, heals = 0;
    for (const frame &f : frames_of(stream)) {
        if (f.type == 0) {
            ASSERT_GE(f.data.size(), 2u);
            EXPECT_EQ(f.data[0], 3) << "on the server channel";
            EXPECT_EQ(std::string(f.data.begin() + 2, f.data.end()), "You killed Guard");
            ++kills;
        } else if (f.type == 48) {
            EXPECT_EQ(heals + 1, kills) << "the kill comes before its heal";
            ++heals;
        }
    }
    EXPECT_GT(kills, 0);
    EXPECT_EQ(kills, heals);
    EXPECT_EQ(range.kills(), kills);
}

TEST(Archery, TheGuardIsHealedWhenWornDown)
{
    const steady::time_point start{};
    archery_range range(start);
    bytes stream;
    for (int ms = 0; ms <= 60000; ms += 100)
        range.advance(start + milliseconds(ms), stream);
    int damage = 0, heal = 0, heal_effects = 0;
    for (const frame &f : frames_of(stream)) {
        if (f.type == 79 && f.data[0] == 12) {
            EXPECT_EQ(f.data, (bytes{12, 1, 0})) << "the heal shows on the guard";
            ++heal_effects;
        }
        if (f.type == 47)
            damage += get_u16(&f.data[2]);
        if (f.type == 48)
            heal += get_u16(&f.data[2]);
    }
    EXPECT_GT(heal, 0);
    EXPECT_EQ(heal_effects * 40, heal);
    EXPECT_GT(50 - damage + heal, 0) << "the guard never runs out of health";
}

TEST(Randomiser, WholeFramesAtItsRateTheSameForASeed)
{
    const steady::time_point start{};
    random_settings settings{true, 42, 100, 0};
    randomiser a(settings, 1, start), b(settings, 1, start), other(settings, 2, start);
    bytes first, second, third;
    const std::vector<int16_t> world = {1, 2, 3, 4};
    a.advance(start + milliseconds(2000), 100, world, first);
    b.advance(start + milliseconds(2000), 100, world, second);
    other.advance(start + milliseconds(2000), 100, world, third);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, third) << "another connection, another stream";
    const std::vector<frame> frames = frames_of(first);
    EXPECT_EQ(a.sent(), 201) << "100 a second, the first at once";
    EXPECT_GE(frames.size(), 190u) << "some draws name nothing to send";
    std::set<int> types;
    for (const frame &f : frames) {
        types.insert(f.type);
        for (int never : {234, 240, 249, 251, 253, 7, 9})
            EXPECT_NE(f.type, never);
        if (f.type == 3) {
            EXPECT_EQ(f.data, (bytes{100, 0})) << "we stay ourselves";
        }
    }
    EXPECT_GT(types.size(), 40u) << "many kinds";
    EXPECT_FALSE(a.disconnect_due(start + std::chrono::hours(24)));
}

// What would take the client out of its session never comes: the frames that throw our own actor away,
// rename us or answer a log-in or a new character (the new character's welcome throws every actor away
// and logs in again), and the client window of the third kind (the new-character screen); the stream's
// other types and windows come at random like any frame. Both are rare in the stream, so it runs until
// it has sent enough client windows that one of 256 first bytes would have turned up.
TEST(Randomiser, NeverSendsWhatEndsTheSession)
{
    const steady::time_point start{};
    random_settings settings{true, 7, 10000, 0};
    randomiser stream(settings, 1, start);
    const std::vector<int16_t> world = {1, 2, 3, 4};
    const std::set<int> never = {234, 240, 249, 250, 251, 252, 253, 7, 9};
    std::set<int> kinds, types;
    int windows = 0;
    for (int step = 1; step <= 20000 && windows < 3000; ++step) {
        bytes out;
        stream.advance(start + milliseconds(100 * step), 100, world, out);
        for (const frame &f : frames_of(out)) {
            types.insert(f.type);
            if (never.count(f.type) != 0) {
                ADD_FAILURE() << "frame type " << int(f.type);
            }
            if (f.type == 3) {
                EXPECT_EQ(f.data, (bytes{100, 0})) << "we stay ourselves";
            }
            if (f.type != 63 || f.data.empty())
                continue;
            ++windows;
            kinds.insert(f.data[0]);
        }
    }
    EXPECT_GE(windows, 3000);
    EXPECT_EQ(kinds.count(2), 0u) << "the forced rules hide the game";
    EXPECT_EQ(kinds.count(3), 0u) << "the new-character screen ends the session";
    EXPECT_GT(kinds.size(), 200u) << "the other kinds still come";
    EXPECT_EQ(types.size() + never.size(), 256u) << "every other type comes";
}

// The floods of one kind that have stalled or swollen a client, at the rate asked for.
TEST(Randomiser, FloodsOfOneKind)
{
    const steady::time_point start{};
    const std::vector<int16_t> world = {1, 2, 3, 4};
    struct row {
        random_stream stream;
        std::set<int> types;
        int rate = 1000;   // a second; the stats' larger frames stay under what one step writes at 100
    } rows[] = {
        {random_stream::text, {0, 5, 58}},   // RAW_TEXT, NEW_MINUTE, NPC_SAY_OVERTEXT
        {random_stream::actors, {1}},        // ADD_NEW_ACTOR
        {random_stream::commands, {2}},      // ADD_ACTOR_COMMAND
        {random_stream::effects, {79}},      // SEND_SPECIAL_EFFECT
        {random_stream::stats, {49}, 100},   // SEND_PARTIAL_STAT
        {random_stream::overflow, {1, 2}},   // ADD_ACTOR_COMMAND, then ADD_NEW_ACTOR
    };
    for (const row &r : rows) {
        SCOPED_TRACE(random_stream_name(r.stream));
        random_settings settings{true, 5, r.rate, 0, r.stream};
        randomiser flood(settings, 1, start);
        bytes stream;
        flood.advance(start + milliseconds(999), 100, world, stream);
        const std::vector<frame> frames = frames_of(stream);
        EXPECT_EQ(frames.size(), size_t(r.rate));
        std::set<int> types, ids;
        for (const frame &f : frames) {
            types.insert(f.type);
            if (f.type == 1 || f.type == 2)
                ids.insert(int16_t(get_u16(f.data.data())));
        }
        EXPECT_EQ(types, r.types);
        if (r.stream == random_stream::actors) {
            EXPECT_EQ(ids.size(), 1000u) << "every actor a new one";
            EXPECT_GE(*ids.begin(), 1000) << "none of the world's ids, nor ours";
        }
        if (r.stream == random_stream::commands) {
            EXPECT_GE(*ids.begin(), 20000) << "for actors that are not there";
        }
        if (r.stream == random_stream::effects) {
            // Poison (code 0) names its caster and target; a summoning (25-60) its caster and the tile.
            std::set<int> codes;
            for (const frame &f : frames) {
                const int code = f.data.at(0);
                codes.insert(code == 0 ? 0 : 25);
                ASSERT_TRUE(code == 0 || (code >= 25 && code <= 60)) << code;
                ASSERT_EQ(f.data.size(), code == 0 ? 5u : 7u);
                EXPECT_EQ(std::count(world.begin(), world.end(), int16_t(get_u16(&f.data[1]))), 1);
                if (code == 0) {
                    EXPECT_EQ(std::count(world.begin(), world.end(), int16_t(get_u16(&f.data[3]))), 1);
                }
            }
            EXPECT_EQ(codes, (std::set<int>{0, 25})) << "both kinds come";
        }
        if (r.stream == random_stream::overflow) {
            // The first message and every 10,000th: 40 turns for our own actor (100); new actors between.
            ASSERT_EQ(frames[0].type, 2);
            ASSERT_EQ(frames[0].data.size(), 40u * 3);
            for (size_t at = 0; at < frames[0].data.size(); at += 3) {
                EXPECT_EQ(get_u16(&frames[0].data[at]), 100);
                EXPECT_TRUE(frames[0].data[at + 2] >= 20 && frames[0].data[at + 2] <= 27);
            }
            for (size_t k = 1; k < frames.size(); ++k)
                EXPECT_EQ(frames[k].type, 1);
        }
        if (r.stream == random_stream::stats) {
            std::set<uint32_t> ends;
            for (const frame &f : frames) {
                ASSERT_EQ(f.data.size(), 40u * 5);
                for (size_t at = 0; at < f.data.size(); at += 5) {
                    EXPECT_TRUE(f.data[at] <= 88 && f.data[at] != 48) << int(f.data[at]);
                    const uint32_t value = get_u32(&f.data[at + 1]);
                    if (value == 0x80000000u || value == 0x7fffffffu)
                        ends.insert(value);
                }
            }
            EXPECT_EQ(ends.size(), 2u) << "both ends of the range come";
        }
    }
    random_stream parsed = random_stream::mix;
    EXPECT_TRUE(parse_random_stream("actors", parsed));
    EXPECT_EQ(parsed, random_stream::actors);
    EXPECT_FALSE(parse_random_stream("everything", parsed));
}

// While the client has not read what it was sent, what falls due is dropped, not sent in a burst later.
TEST(Randomiser, WhatFallsDueWhileHeldIsNeverSent)
{
    const steady::time_point start{};
    random_settings settings{true, 9, 100, 0};
    randomiser r(settings, 1, start);
    bytes stream;
    r.advance(start, 100, {}, stream);
    EXPECT_EQ(r.sent(), 1);
    r.hold(start + milliseconds(1500));
    r.advance(start + milliseconds(1500), 100, {}, stream);
    EXPECT_EQ(r.sent(), 2) << "only the message due at the end of the hold";
    r.advance(start + milliseconds(1600), 100, {}, stream);
    EXPECT_EQ(r.sent(), 12);
}

TEST(Randomiser, HangsUpAtRandomWhenAsked)
{
    const steady::time_point start{};
    random_settings settings{true, 7, 10, 5000};
    randomiser r(settings, 1, start);
    EXPECT_FALSE(r.disconnect_due(start + milliseconds(999))) << "never in the first second";
    EXPECT_TRUE(r.disconnect_due(start + std::chrono::hours(1)));
}

TEST(Randomiser, ALoggedInClientGetsTheStreamAndIsHungUpOn)
{
    ls_test::running_server server;
    ASSERT_TRUE(server.start("", "", random_settings{true, 3, 200, 1000}));
    ls_test::client c(server.port());
    ASSERT_TRUE(c.send(140, ls_test::text_bytes(std::string("tester password") + '\0')));
    // At 200 a second a pause means the server hung up; it does after one second at least.
    int frames = 0;
    const auto until = steady::now() + std::chrono::seconds(30);
    while (steady::now() < until && c.next(500).type >= 0)
        ++frames;
    EXPECT_GT(frames, 150) << "a second of the stream at least";
    EXPECT_TRUE(c.closed_by_server(1000)) << "the server hung up";
}
