// The living world over real connections: the connection sequence, log-in answers, the welcome, chat,
// walking, and what other players see.
#include "server_fixture.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ls_test;

// SEND_VERSION as the client sends it: protocol 10.31, client 1.9.7.0, address 127.0.0.1, port 2000.
const bytes version = {10, 0, 31, 0, 1, 9, 7, 0, 127, 0, 0, 1, 0x07, 0xd0};
const bytes server_tester_login = text_bytes(std::string("tester password") + '\0');

class LocalServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    void log_in(client &c) { log_in_as_tester(c); }

    running_server server;
};

TEST_F(LocalServer, AnswersNothingToTheConnectionSequenceAndPongToPing)
{
    client c(server.port());
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.send(10, version));
    ASSERT_TRUE(c.send(228, {0}));   // PROXY_HELLO
    ASSERT_TRUE(c.send(9));          // ANNOUNCE_NOT_LOGGED_IN
    ASSERT_TRUE(c.send(14));         // HEART_BEAT
    ASSERT_TRUE(c.send(13, {4, 3, 2, 1}));
    msg m = c.next();
    EXPECT_EQ(m.type, 11);   // PONG, and nothing before it
    EXPECT_EQ(m.data, (bytes{4, 3, 2, 1}));
}

TEST_F(LocalServer, AnotherProtocolVersionIsNotSupported)
{
    client c(server.port());
    bytes old = version;
    old[2] = 30;
    ASSERT_TRUE(c.send(10, old));
    msg m = c.next();
    EXPECT_EQ(m.type, 241);
    EXPECT_TRUE(m.data.empty());
    ASSERT_TRUE(c.send(13, {1, 0, 0, 0}));   // the connection stays open
    EXPECT_EQ(c.next().type, 11);
}

TEST_F(LocalServer, RefusedLogInsGetTheirAnswers)
{
    struct row {
        const char *name;
        bytes login;
        int type;
        std::string text;
    } rows[] = {
        {"unknown name", text_bytes(std::string("nobody password") + '\0'), 249, ""},
        {"wrong password", text_bytes(std::string("tester Password") + '\0'), 251, "Wrong password!"},
        {"no zero byte", text_bytes("tester password"), 251, "Invalid log-in message."},
        {"no space", text_bytes(std::string("testerpassword") + '\0'), 251, "Invalid log-in message."},
        {"no name", text_bytes(std::string(" password") + '\0'), 251, "Invalid log-in message."},
    };
    for (const row &r : rows) {
        client c(server.port());
        ASSERT_TRUE(c.send(140, r.login)) << r.name;
        msg m = c.next();
        EXPECT_EQ(m.type, r.type) << r.name;
        EXPECT_EQ(std::string(m.data.begin(), m.data.end()), r.text) << r.name;
        ASSERT_TRUE(c.send(13, {9, 9, 9, 9}));   // still connected, still not in the world
        EXPECT_EQ(c.next().type, 11) << r.name;
    }
}

TEST_F(LocalServer, ACreatedCharacterCanLogInAndItsNameIsThenTaken)
{
    const auto request = [](const std::string &name, const std::string &password, size_t looks) {
        bytes data = text_bytes(name + " " + password + '\0');
        data.insert(data.end(), looks, 3);
        return data;
    };
    struct row {
        const char *what;
        bytes data;
        int type;
        std::string text;
    } rows[] = {
        {"a new name", request("Fresh_42", "secret1", 8), 252, ""},
        {"the same name in other letters", request("fresh_42", "other12", 8), 253,
         "A character with that name already exists."},
        {"a taken account's name", request("Tester", "whatever", 8), 253, "A character with that name already exists."},
        {"a name with a space", request("a b", "secret1", 8), 253, "That name or password is not allowed."},
        {"three digits", request("abc123", "secret1", 8), 253, "That name or password is not allowed."},
        {"seven looks", request("Shorty", "secret1", 7), 253, "Invalid character creation message."},
    };
    for (const row &r : rows) {
        client c(server.port());
        ASSERT_TRUE(c.send(141, r.data)) << r.what;
        msg m = c.next();
        EXPECT_EQ(m.type, r.type) << r.what;
        EXPECT_EQ(std::string(m.data.begin(), m.data.end()), r.text) << r.what;
    }
    client c(server.port());
    ASSERT_TRUE(c.send(140, text_bytes(std::string("Fresh_42 secret1") + '\0')));
    EXPECT_EQ(c.next().type, 250) << "the new character logs in";
    client wrong(server.port());
    ASSERT_TRUE(wrong.send(140, text_bytes(std::string("Fresh_42 other12") + '\0')));
    EXPECT_EQ(wrong.next().type, 251) << "with its own password only";
}

TEST_F(LocalServer, WelcomesAPlayerIntoTheWorld)
{
    client c(server.port());
    ASSERT_TRUE(c.send(140, server_tester_login));
    EXPECT_EQ(c.next().data, bytes{});   // LOG_IN_OK without data
    msg minute = c.next();
    EXPECT_EQ(minute.type, 5);
    EXPECT_EQ(minute.data, (bytes{60, 0}));   // the world starts at game minute 60
    msg you = c.next();
    EXPECT_EQ(you.type, 3);
    EXPECT_EQ(you.data, (bytes{100, 0}));    // the first player is actor 100
    msg map = c.next();
    EXPECT_EQ(map.type, 7);
    EXPECT_EQ(map.data, text_bytes(std::string("./maps/sample.qdm") + '\0'));
    msg stats = c.next();
    EXPECT_EQ(stats.type, 18);
    ASSERT_EQ(stats.data.size(), 226u) << "HERE_YOUR_STATS without action points";
    const auto word = [&stats](size_t at) { return int(int16_t(stats.data[at] | stats.data[at + 1] << 8)); };
    EXPECT_EQ(word(84), 40) << "material points, current";
    EXPECT_EQ(word(86), 50) << "material points, base";
    EXPECT_EQ(word(88), 15) << "ethereal points, current";
    EXPECT_EQ(word(92), 30) << "food";
    EXPECT_EQ(word(130), 1200) << "attack experience, low word";

    std::vector<std::string> names;
    msg actor;
    for (int i = 0; i < 5; ++i) {
        actor = c.next();
        ASSERT_EQ(actor.type, 1);
        ASSERT_GE(actor.data.size(), 18u);
        names.emplace_back(reinterpret_cast<const char *>(actor.data.data() + 17));
        if (i < 4) {
            EXPECT_EQ(actor.data[16], 2) << names.back();   // kind: non-player character
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Guard", "Merchant", "Wanderer", "Storekeeper", "tester"}));
    const bytes own = {
        100, 0,      // actor id
        24, 0,       // cell x 24
        24, 0,       // cell y 24
        0, 0,        // no buffs
        0, 0,        // facing north
        1,           // actor type
        0,           // frame
        100, 0,      // maximum health
        100, 0,      // health
        1,           // kind: player
        't', 'e', 's', 't', 'e', 'r', 0,
    };
    EXPECT_EQ(actor.data, own);
    // The archer of the range, player-like: the sample human with the bow (weapon row 2) and the quiver
    // (shield row 1).
    msg archer = c.next();
    ASSERT_EQ(archer.type, 51);
    ASSERT_GE(archer.data.size(), 35u);
    EXPECT_EQ(archer.data[0], 4);
    EXPECT_EQ(archer.data[18], 1) << "shield: the quiver";
    EXPECT_EQ(archer.data[19], 2) << "weapon: the bow";
    EXPECT_STREQ(reinterpret_cast<const char *>(archer.data.data() + 28), "Archer");

    msg channels = c.next();
    EXPECT_EQ(channels.type, 71);
    EXPECT_EQ(channels.data, (bytes{0, 1, 0, 0, 0, 2, 0, 0, 0}));
    // Welcome lines on the server channel, local chat and both numbered channels, each in a colour.
    for (uint8_t channel : {3, 0, 5, 6}) {
        msg line = c.next();
        ASSERT_EQ(line.type, 0);
        ASSERT_GE(line.data.size(), 3u);
        EXPECT_EQ(line.data[0], channel);
        EXPECT_GE(line.data[1], 127);
        EXPECT_LE(line.data[1], 154);
    }
}

// A run started at night: the log-in's NEW_MINUTE and the clock's answer both tell the minute asked for.
TEST(LocalServerClock, ARunStartsAtTheMinuteAskedFor)
{
    running_server server;
    server.start_minute = 250;
    ASSERT_TRUE(server.start());
    client c(server.port());
    ASSERT_TRUE(c.send(231));
    const msg time = c.next();
    ASSERT_GE(time.data.size(), 19u);
    EXPECT_EQ(std::string(time.data.begin(), time.data.begin() + 19), "\x03\x82Game Time: 04:10:");
    ASSERT_TRUE(c.send(140, server_tester_login));
    EXPECT_EQ(c.next().type, 250);
    EXPECT_EQ(c.next().data, (bytes{250, 0}));
}

TEST_F(LocalServer, AnswersTimeAndDateAsTheClientReadsThem)
{
    client c(server.port());
    ASSERT_TRUE(c.send(231));
    msg time = c.next();
    ASSERT_EQ(time.type, 0);
    EXPECT_EQ(std::string(time.data.begin(), time.data.begin() + 19), "\x03\x82Game Time: 01:00:");
    ASSERT_TRUE(c.send(230));
    msg date = c.next();
    EXPECT_EQ(std::string(date.data.begin(), date.data.end()), "\x03\x82Game Date: 01-01-0001");
}

TEST_F(LocalServer, EchoesChatToEveryPlayerButNotCommands)
{
    client a(server.port()), b(server.port());
    log_in(a);
    log_in(b);
    msg arrival = a.next_of(1);   // A sees B arrive as actor 101
    ASSERT_GE(arrival.data.size(), 2u);
    EXPECT_EQ(arrival.data[0] | (arrival.data[1] << 8), 101);

    ASSERT_TRUE(a.send(0, text_bytes("#il")));
    ASSERT_TRUE(a.send(0, text_bytes(std::string("hello") + '\0')));
    const std::string line = std::string("\x00\x85tester: \x85hello", 16);
    for (client *c : {&a, &b}) {
        msg m = c->next_of(0);
        EXPECT_EQ(std::string(m.data.begin(), m.data.end()), line);
    }
}

TEST_F(LocalServer, ALookAtAPlayerSendsItsAchievementsBeforeItsName)
{
    client c(server.port());
    log_in(c);
    ASSERT_TRUE(c.send(5, {100, 0, 0, 0}));   // LOOK_AT_ACTOR at our own actor, a player
    msg words = c.next_of(95);
    // The first five achievements and, for a name of six letters, number 11.
    EXPECT_EQ(words.data, (std::vector<uint8_t>{0x1F, 0x08, 0, 0}));
    msg name = c.next_of(0);
    EXPECT_EQ(std::string(name.data.begin(), name.data.end()), "\x03\x82You see: tester");
    ASSERT_TRUE(c.send(5, {0x39, 0x30, 0, 0}));   // nobody
    msg nobody = c.next_of(0);
    EXPECT_EQ(std::string(nobody.data.begin(), nobody.data.end()), "\x03\x82You see nobody there.");
}

TEST_F(LocalServer, LocateMeTellsOurMapAndCellOnlyAfterLogIn)
{
    client c(server.port());
    ASSERT_TRUE(c.send(15));    // before log-in: no answer, the ping's pong comes first
    ASSERT_TRUE(c.send(13, {1, 2, 3, 4}));
    EXPECT_EQ(c.next().type, 11);
    log_in(c);
    ASSERT_TRUE(c.send(15));
    msg place = c.next_of(0);
    EXPECT_EQ(std::string(place.data.begin(), place.data.end()), "\x03\x82You are in sample [24,24]");
}

TEST_F(LocalServer, TheFlowerBedIsHarvestedUntilAWalkAndTheStoneIsRead)
{
    client c(server.port());
    log_in(c);
    auto text = [](const msg &m) { return std::string(m.data.begin(), m.data.end()); };
    ASSERT_TRUE(c.send(21, {3, 0}));   // HARVEST of another object
    EXPECT_EQ(text(c.next_of(0)), "\x03\x82There is nothing to harvest here.");

    ASSERT_TRUE(c.send(21, {8, 0}));   // the flower bed
    EXPECT_EQ(text(c.next_of(0)), "\x03\x82You started to harvest Red Flowers.");
    msg item = c.next_of(21);   // GET_NEW_INVENTORY_ITEM: image, quantity, slot, flags
    ASSERT_EQ(item.data.size(), 8u);
    EXPECT_EQ(item.data[0] | (item.data[1] << 8), 14);
    EXPECT_EQ(item.data[2], 1);
    EXPECT_EQ(item.data[6], 6) << "the first free pack slot";
    EXPECT_EQ(text(c.next_of(0)), "\x03\x82You gained 2 extra harvesting exp.");
    ASSERT_TRUE(c.send(1, {24, 0, 24, 0}));
    EXPECT_EQ(text(c.next_of(0)), "\x03\x82You stopped harvesting.");

    ASSERT_TRUE(c.send(0, text_bytes(std::string("#astro") + '\0')));
    EXPECT_EQ(text(c.next_of(0)), "\x03\x82""Att/Def stone - Att: 1, Def: -1");
}

TEST_F(LocalServer, MoveToWalksTheOwnActorCellByCell)
{
    client c(server.port());
    log_in(c);
    ASSERT_TRUE(c.send(1, {26, 0, 23, 0}));   // two east, one south of the start (24, 24)
    std::vector<uint8_t> codes;
    while (codes.size() < 2) {
        msg m = c.next_of(2);
        ASSERT_EQ(m.type, 2);
        ASSERT_EQ(m.data.size(), 3u);
        if (m.data[0] == 100 && m.data[1] == 0)
            codes.push_back(m.data[2]);
    }
    EXPECT_EQ(codes, (std::vector<uint8_t>{23, 22}));   // south-east, then east

    ASSERT_TRUE(c.send(8));   // RESEND_ALL_ACTORS
    for (;;) {
        msg m = c.next_of(1);
        ASSERT_EQ(m.type, 1);
        if (m.data[0] == 100) {
            EXPECT_EQ(m.data[2] | (m.data[3] << 8), 26);
            EXPECT_EQ(m.data[4] | (m.data[5] << 8), 23);
            EXPECT_EQ(m.data[8] | (m.data[9] << 8), 90);   // facing east after the last step
            break;
        }
    }
}

TEST_F(LocalServer, AWalkOntoAMineSetsItOffOnce)
{
    client c(server.port());
    log_in(c);
    ASSERT_TRUE(c.send(1, {20, 0, 30, 0}));   // MOVE_TO the mine of type 1 at (20, 30)
    msg effect = c.next_of(79, 8000);
    EXPECT_EQ(effect.data, (bytes{62, 100, 0})) << "the second detonation code, at our actor";
    EXPECT_EQ(c.next_of(80).data, bytes{0}) << "REMOVE_MINE 0";
    // A step off the cell and back onto it: the mine is gone.
    const auto own_step_without_a_detonation = [&c] {
        for (;;) {
            msg m = c.next();
            ASSERT_NE(m.type, -1) << "nothing came";
            ASSERT_NE(m.type, 79) << "a mine that went off goes off no more";
            if (m.type == 2 && m.data.size() == 3 && m.data[0] == 100 && m.data[1] == 0)
                return;
        }
    };
    ASSERT_TRUE(c.send(1, {21, 0, 30, 0}));
    own_step_without_a_detonation();
    ASSERT_TRUE(c.send(1, {20, 0, 30, 0}));
    own_step_without_a_detonation();
}

TEST(LocalServerMines, DetonationCodesByMineType)
{
    const std::pair<uint8_t, uint8_t> rows[] = {{0, 61}, {5, 66}, {6, 0}, {7, 67}, {10, 70}, {11, 0}, {255, 0}};
    for (auto [type, code] : rows)
        EXPECT_EQ(local_server::mine_detonation_code(type), code) << "type " << int(type);
}

TEST_F(LocalServer, TheGroundAfterTheWelcomeAndItsBags)
{
    client c(server.port());
    log_in(c);
    msg bags = c.next();
    EXPECT_EQ(bags.type, 28);   // GET_BAGS_LIST
    EXPECT_EQ(bags.data, (bytes{2,           // two bags
                                26, 0, 24, 0, 0,   // (26, 24), bag 0
                                30, 0, 31, 0, 1}));  // (30, 31), bag 1
    msg mines = c.next();
    EXPECT_EQ(mines.type, 82);   // GET_MINES_LIST
    EXPECT_EQ(mines.data, (bytes{2, 20, 0, 30, 0, 0, 1, 34, 0, 28, 0, 1, 2}));   // cell, id, type
    msg marker = c.next();
    EXPECT_EQ(marker.type, 90);   // SEND_MAP_MARKER: id, x, y, the map's name and the text, each ended by 0
    bytes expected = {1, 0, 24, 0, 36, 0};
    const bytes name = text_bytes(std::string("./maps/sample.qdm") + '\0' + "Wanderer's path" + '\0');
    expected.insert(expected.end(), name.begin(), name.end());
    EXPECT_EQ(marker.data, expected);
    EXPECT_EQ(c.next().type, 90);
    msg teleporters = c.next();
    EXPECT_EQ(teleporters.type, 10);   // GET_TELEPORTERS_LIST: a count, then cell and a skipped byte
    EXPECT_EQ(teleporters.data, (bytes{1, 0, 18, 0, 17, 0, 0}));
    msg fire = c.next();
    EXPECT_EQ(fire.type, 61);   // FIRE_PARTICLES: cell and kind, a big one
    EXPECT_EQ(fire.data, (bytes{14, 0, 15, 0, 2, 0}));

    ASSERT_TRUE(c.send(25, {0}));   // INSPECT_BAG 0
    msg items = c.next_of(23);
    EXPECT_EQ(items.data, (bytes{2, 1, 0, 20, 0, 0, 0, 0, 12, 0, 3, 0, 0, 0, 2}));   // image, quantity, slot
    ASSERT_TRUE(c.send(24, {2}));   // LOOK_AT_GROUND_ITEM
    msg look = c.next_of(0);
    EXPECT_EQ(std::string(look.data.begin() + 2, look.data.end()), "Iron Ore.");
    ASSERT_TRUE(c.send(23, {0, 5, 0, 0, 0}));   // PICK_UP_ITEM: 5 of the 20 coins
    msg left = c.next_of(24);
    EXPECT_EQ(left.data, (bytes{1, 0, 15, 0, 0, 0, 0}));   // GET_NEW_GROUND_ITEM: 15 left
    ASSERT_TRUE(c.send(23, {0, 50, 0, 0, 0}));
    EXPECT_EQ(c.next_of(25).data, bytes{0});   // REMOVE_ITEM_FROM_GROUND
    ASSERT_TRUE(c.send(23, {2, 3, 0, 0, 0}));
    EXPECT_EQ(c.next_of(25).data, bytes{2});
    EXPECT_EQ(c.next_of(26).type, 26);          // CLOSE_BAG: it is empty
    EXPECT_EQ(c.next_of(29).data, bytes{0});    // REMOVE_BAG for everyone
    ASSERT_TRUE(c.send(25, {0}));
    ASSERT_TRUE(c.send(26));                    // LEAVE_BAG
    ASSERT_TRUE(c.send(25, {1}));
    EXPECT_EQ(c.next_of(23).data, (bytes{1, 30, 0, 1, 0, 0, 0, 0})) << "the gone bag gets no answer, the other does";

    // Three seconds on the emptied bag drops again, full, where it was, and is heard there.
    EXPECT_EQ(c.next_of(27, 6000).data, (bytes{26, 0, 24, 0, 0}));   // GET_NEW_BAG: (26, 24), bag 0
    EXPECT_EQ(c.next_of(14).data, (bytes{1, 0, 26, 0, 24, 0}));      // PLAY_SOUND 1 at (26, 24)
    ASSERT_TRUE(c.send(25, {0}));
    EXPECT_EQ(c.next_of(23).data, (bytes{2, 1, 0, 20, 0, 0, 0, 0, 12, 0, 3, 0, 0, 0, 2}));
}

// A player appears in a teleport's flash at its cell, seen by itself and the others, and leaves in one.
TEST_F(LocalServer, APlayerArrivesAndLeavesInATeleportsFlash)
{
    client b(server.port());
    {
        client a(server.port());
        log_in(a);
        EXPECT_EQ(a.next_of(12).data, (bytes{24, 0, 24, 0})) << "TELEPORT_IN at the start cell";
        log_in(b);
        EXPECT_EQ(b.next_of(12).data, (bytes{24, 0, 24, 0}));
        EXPECT_EQ(a.next_of(12).data, (bytes{24, 0, 24, 0})) << "the other's arrival";
    }
    EXPECT_EQ(b.next_of(13).data, (bytes{24, 0, 24, 0})) << "TELEPORT_OUT where the other stood";
    msg m = b.next_of(6);
    EXPECT_EQ(m.data, (bytes{100, 0}));
}

// A shower puts the fire out and it is lit again when the shower stops.
TEST(LocalServerFires, RainPutsTheFireOutUntilItStops)
{
    running_server fast;
    fast.game_second_ms = 1;   // a game minute in 60 ms
    fast.showers_every = 5;
    ASSERT_TRUE(fast.start());
    client c(fast.port());
    ASSERT_TRUE(c.send(140, server_tester_login));
    std::vector<int> order;
    bytes put_out, lit_again;
    for (msg m = c.next(); m.type != -1 && order.size() < 5; m = c.next()) {
        if (m.type != 15 && m.type != 16 && m.type != 61 && m.type != 62)
            continue;
        order.push_back(m.type);
        (m.type == 62 ? put_out : lit_again) = m.data;
    }
    EXPECT_EQ(order, (std::vector<int>{61, 15, 62, 16, 61})) << "lit at the welcome, out in the rain, lit after it";
    EXPECT_EQ(put_out, (bytes{14, 0, 15, 0})) << "REMOVE_FIRE_AT its cell";
    EXPECT_EQ(lit_again, (bytes{14, 0, 15, 0, 2, 0}));
}

// Each ping's echo time is logged, also when it comes after the next ping went out; a ping passed over by
// a later echo is logged as unanswered.
TEST(LocalServerPings, EchoTimesAndUnansweredPingsAreLogged)
{
    running_server pinging;
    ASSERT_TRUE(pinging.start("", "", {}, false, 100));
    client c(pinging.port());
    ASSERT_TRUE(c.send(140, server_tester_login));
    ASSERT_EQ(c.next().type, 250);
    testing::internal::CaptureStderr();
    const msg first = c.next_of(60), second = c.next_of(60), third = c.next_of(60);
    ASSERT_EQ(first.data, (bytes{1, 0, 0, 0})) << "PING_REQUEST 1";
    ASSERT_EQ(second.data, (bytes{2, 0, 0, 0}));
    ASSERT_EQ(third.data, (bytes{3, 0, 0, 0}));
    // The echo of the second (its frame from the length field on), the first never answered; then the third.
    ASSERT_TRUE(c.send(60, {5, 0, 2, 0, 0, 0}));
    ASSERT_TRUE(c.send(60, {5, 0, 3, 0, 0, 0}));
    ASSERT_TRUE(c.send(13, {9, 0, 0, 0}));   // PING, whose PONG says the server has read all before it
    ASSERT_EQ(c.next_of(11).data, (bytes{9, 0, 0, 0}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no answer to PING_REQUEST 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("PING_REQUEST 2 echoed after "), std::string::npos) << log;
    EXPECT_NE(log.find("PING_REQUEST 3 echoed after "), std::string::npos) << log;
    EXPECT_EQ(log.find("no answer to PING_REQUEST 2"), std::string::npos) << log;
    EXPECT_EQ(log.find("no answer to PING_REQUEST 3"), std::string::npos) << log;
}

TEST_F(LocalServer, ALengthFieldOfZeroEndsTheConnection)
{
    client c(server.port());
    ASSERT_TRUE(c.send_raw({14, 1, 0, 14, 0, 0}));
    EXPECT_TRUE(c.closed_by_server());
}

} // namespace
