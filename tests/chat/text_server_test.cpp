// Server text through filter_or_ignore_text: a table of server lines with what is shown and what the line
// changed, local chat (emote words, summons, the player's harvest finds), private messages, the ignore
// list and the away answers on the way; and typed lines on their way out, as the bytes the connection gets.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ctime>
#include <functional>
#include <string>

#include "chat_fixtures.h"
#include "session/login.h"
#include "render/lights.h"
#include "support/fuzz_seeds.h"
#include "support/log_capture.h"

namespace {

using namespace chat_test;


// Gives the tests one way in: a line goes through filter_or_ignore_text, and what remains of it
// comes back as a string. Side effects are read from the client's globals and from rec(), which
// collects the calls and messages the filter causes.
class ServerText : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        if (IsSkipped())
            return;
        // Only this name is set, not the lower-case one that mentions are compared with, as the
        // away test further down shows.
        safe_strncpy(active_username_str, "Alice", sizeof(active_username_str));
    }
    // The line through the filter in an 8,192-byte buffer as RAW_TEXT gives it: "" when dropped.
    static std::string through(const std::string &line, uint8_t channel)
    {
        std::string buffer(8192, '\0');
        // replace writes over the front of the buffer and keeps its size, so the filter has the
        // full 8192 bytes to rewrite the line in.
        buffer.replace(0, line.size(), line);
        const int kept = filter_or_ignore_text(buffer.data(), static_cast<int>(line.size()), 8192, channel);
        // The returned length decides what was kept, since the buffer may still hold older bytes
        // behind it. Zero or less means the line was dropped.
        return kept > 0 ? buffer.substr(0, static_cast<size_t>(kept)) : std::string();
    }
    // The colour code goes in with the text, so a kept line is compared with green1 in front.
    static std::string server(const std::string &text) { return through(green1 + text, CHAT_SERVER); }
};

TEST_F(ServerText, FixedServerTextsChangeTheClientsState)
{
    // setup prepares what the filter will find and check looks at what it left behind. Both work
    // on globals, so the lambdas need no captures.
    struct row {
        const char *name;
        std::string text;   // after the server's colour code
        bool shown;
        std::function<void()> setup, check;
    };
    auto nothing = [] {};
    const row rows[] = {
        {"harvesting starts with the item's name", "You started to harvest Tiger Lily.", true, nothing,
         [] {
             // The item's name is stored without the full stop that ends the server's sentence.
             EXPECT_EQ(harvest.harvesting_flag, 1);
             EXPECT_STREQ(harvest.harvest_name, "Tiger Lily");
             EXPECT_EQ(rec().harvest_starts, 1);
         }},
        {"a start without a name after it", "You started to harvest ", true, nothing,
         [] {
             // Harvesting starts even when the name is missing; the name is then the empty string.
             EXPECT_EQ(harvest.harvesting_flag, 1);
             EXPECT_STREQ(harvest.harvest_name, "");
         }},
        {"harvesting stops", "You stopped harvesting.", true, [] { harvest.harvesting_flag = 1; },
         [] { EXPECT_EQ(harvest.harvesting_flag, 0); }},
        {"harvesting needs a tool", "You need to wear gloves in order to harvest this", true,
         [] { harvest.harvesting_flag = 1; }, [] { EXPECT_EQ(harvest.harvesting_flag, 0); }},
        {"wearing something else is no harvest text", "You need to wear a cape for that", true,
         [] { harvest.harvesting_flag = 1; }, [] { EXPECT_EQ(harvest.harvesting_flag, 1); }},
        {"coins found", "You found 25 coins.", true, nothing,
         [] { EXPECT_EQ(rec().harvest_decrements, std::vector<int>{25}); }},
        {"item ids switched on", "Send Item UIDs 1", true, nothing, [] { EXPECT_EQ(rec().item_uids, 1); }},
        {"item ids switched off", "Send Item UIDs 0", true, nothing, [] { EXPECT_EQ(rec().item_uids, 0); }},
        {"item ids without the digit", "Send Item UIDs ", true, nothing, [] { EXPECT_EQ(rec().item_uids, -1); }},
        {"the location copied into chat", "You are in Port Town [12,34]", false, [] { copy_next_LOCATE_ME = 2; },
         [] {
             EXPECT_EQ(copy_next_LOCATE_ME, 0);
             ASSERT_EQ(rec().sent.size(), 1u);
             // The answer is a chat message with type byte 0, so the literal needs its length, or
             // the string would end before its first character. 32 is the type byte, 14 for "@My
             // Position: ", 10 for "Port Town " and 7 for the coordinates.
             EXPECT_EQ(rec().sent[0], std::string("\0@My Position: Port Town [12,34]", 32));
         }},
        {"the location when nobody asked", "You are in Port Town [12,34]", true, nothing,
         [] { EXPECT_TRUE(rec().sent.empty()); }},
        {"a player looked at", "You see: Bob", true, nothing, [] { EXPECT_EQ(rec().seen_name, "Bob"); }},
        {"food poisoning", "You just got food poisoned!", true, nothing, [] { EXPECT_EQ(rec().poisonings, 1); }},
        {"an aborted trade", "Bob aborted the trade.", true, nothing, [] { EXPECT_EQ(rec().trades_aborted, 1); }},
        {"a save", "You have been saved!", true, [] { last_save_time = 0; },
         [] { EXPECT_NEAR(double(last_save_time), double(std::time(nullptr)), 5.0); }},
        {"a special day", "Today is a special day: Harvest", true, nothing, [] { EXPECT_EQ(today_is_special_day(), 1); }},
        {"the special day ends", "Day ends: Harvest", true, [] { set_today_is_special_day(); },
         [] { EXPECT_EQ(today_is_special_day(), 0); }},
        {"a book out of reach, book window closed",
         "You'd need a pair of binoculars to read the book from here - get closer!", false, nothing, nothing},
        {"a book out of reach, book window open",
         "You'd need a pair of binoculars to read the book from here - get closer!", true, [] { rec().book_open = 1; },
         nothing},
        {"a research reply consumed", "You are researching Magic. 50% done", false,
         [] { rec().consume_research = 1; },
         [] { EXPECT_EQ(rec().research_texts, std::vector<std::string>{"You are researching Magic. 50% done"}); }},
        {"a research reply shown", "You are researching Magic. 50% done", true, nothing, nothing},
        {"too far, walking to the target", "You are too far away! Get closer!", false,
         [] { rec().move_to_attacked = 1; }, nothing},
        {"too far is never rate-limited", "You are too far away! Get closer!", true, nothing,
         [] { EXPECT_EQ(rec().highlights, 0); }},
        {"an astrology reading", "Your astrology reading says", false, [] { rec().consume_astrology = 1; }, nothing},
        {"the counters see every kept line from the second byte", "You gained 5 experience", true, nothing,
         [] { EXPECT_EQ(rec().counters, std::vector<std::string>{"You gained 5 experience"}); }},
        {"a kill counted ends the list", "You found 3 coins.", true,
         [] { rec().death_recognised = 1; }, [] { EXPECT_TRUE(rec().harvest_decrements.empty()); }},
    };
    for (const row &r : rows) {
        // Fresh recorders come first because many setups write to rec(), for instance to make a
        // matcher claim the line; the other way round those choices would be lost.
        install_recorders();
        r.setup();
        const std::string kept = server(r.text);
        // A dropped line comes back as "", so one comparison covers both whether it is shown and
        // that its bytes are unchanged.
        EXPECT_EQ(kept, r.shown ? green1 + r.text : std::string()) << r.name;
        r.check();
    }
}

// A slot no owner bound recognises nothing: each of its texts goes on as an unrecognised one would, and a
// slot number outside the list binds nothing.
TEST_F(ServerText, AnUnboundSlotRecognisesNothing)
{
    // Assigning an empty value sets all slots to null, the state before any owner has bound one.
    server_text_matchers = {};
    // SERVER_TEXT_SLOTS is one past the last slot and -1 lies before the first. Both calls must
    // leave the list alone, which the loop below sees as all slots still null.
    bind_server_text(SERVER_TEXT_SLOTS, [](const char *) { return 1; });
    bind_server_text(static_cast<server_text_slot>(-1), [](const char *) { return 1; });
    for (server_text_matcher matcher : server_text_matchers)
        EXPECT_EQ(matcher, nullptr);
    // The book text is hidden even so: with nobody to say that a book window is open, it is
    // treated as closed. The other texts are shown, because no matcher claims them.
    const struct {
        const char *text;
        bool shown;
    } rows[] = {
        {"You were killed by Troll", true},
        {"You'd need a pair of binoculars to read the book from here - get closer!", false},
        {"You are researching Magic. 50% done", true},
        {"You are too far away! Get closer!", true},
        {"Your astrology reading says", true},
    };
    for (const auto &r : rows) {
        install_recorders();
        // install_recorders binds the matchers again, so they have to be cleared after it in each
        // round.
        server_text_matchers = {};
        EXPECT_EQ(server(r.text), r.shown ? green1 + r.text : std::string()) << r.text;
    }
}

TEST_F(ServerText, TheGameDateIsPrintedAndSetsTheSky)
{
    // Two hours into the day, which enter the sky time below as the 120.
    game_minute = 120;
    // The server's line is dropped because the client prints its own sentence in its place, with
    // the year padded to four digits.
    EXPECT_EQ(server("Game Date: 12-3-57"), "");
    EXPECT_EQ(newest_text(), green1 + "Today is the 12th day in the month of Rainmoot, the year 0057, Age of the Quenvars");
    // ((12 - 1 + 30 for an odd month) * 360 + 120) / 60, less the hours the ticks add (well under one here).
    EXPECT_NEAR(rec().sky_time, 248.0 - double(SDL_GetTicks() % 1296000000u) / 3600000.0, 0.01);

    // The dates cover both separators, "/" and "-", and the endings that go wrong easily: 11 takes
    // "th", while 21, 22 and 23 take "st", "nd" and "rd".
    const struct {
        const char *date, *ordinal, *month;
    } days[] = {{"1/1/1", "1st", "Frostwane"}, {"2-2-2", "2nd", "Seedtide"}, {"3-12-3", "3rd", "Yearsend"},
                {"11-4-9", "11th", "Bloomrise"}, {"21-5-9", "21st", "Sunhigh"}, {"22-6-9", "22nd", "Goldleaf"},
                {"23-7-9", "23rd", "Fruitfall"}, {"30-8-9", "30th", "Harvestend"}};
    for (const auto &d : days) {
        server(std::string("Game Date: ") + d.date);
        // The "the " in front matters: without it "1st" would also be found inside "21st".
        EXPECT_NE(newest_text().find(std::string("the ") + d.ordinal + " day in the month of " + d.month),
                  std::string::npos)
            << d.date << ": " << newest_text();
    }
}

TEST_F(ServerText, MalformedDatesAreLoggedAndTimesOutOfRangeIgnored)
{
    qd_test::LogCapture log;
    // A date without numbers is error 1 and the line is dropped.
    EXPECT_EQ(server("Game Date: no digits here"), "");
    // Numbers out of range are error 2 and the line stays visible. Day 31 is too high because a
    // month has 30 days, and month 13 is past the twelfth.
    EXPECT_EQ(server("Game Date: 31-3-57"), green1 + "Game Date: 31-3-57");
    EXPECT_EQ(server("Game Date: 1-13-57"), green1 + "Game Date: 1-13-57");
    const std::string logged = log.text();
    EXPECT_NE(logged.find("error (1) parsing date string: \x82Game Date: no digits here"), std::string::npos);
    const size_t first = logged.find("error (2) parsing date string");
    ASSERT_NE(first, std::string::npos);
    // The search starts one byte after the first hit, so it takes two separate entries to pass,
    // one for the day and one for the month.
    EXPECT_NE(logged.find("error (2) parsing date string", first + 1), std::string::npos);
    // -1 is the value with no line stored, so none of the three dates printed a sentence.
    EXPECT_EQ(last_message, -1);   // no date printed

    // Differs from the 56 seconds in the text, so the check can tell that the clock was set.
    real_game_second = 7;
    EXPECT_EQ(server("Game Time: 12:34:56"), green1 + "Game Time: 12:34:56");
    EXPECT_EQ(real_game_second, 56);
    // A valid time also restarts the count of seconds: the next one is due 1000 ms from now.
    EXPECT_EQ(next_second_time, cur_time + 1000);
    // Too short, not a number, and 75 seconds. Each line is still shown, and the clock keeps the 7
    // it was given.
    for (const char *time : {"Game Time: 1", "Game Time: 12:34:xx", "Game Time: 12:34:75"}) {
        real_game_second = 7;
        EXPECT_EQ(server(time), green1 + time);
        EXPECT_EQ(real_game_second, 7) << time;
    }
}

TEST_F(ServerText, RepeatedComplaintsShowOncePerFiveSeconds)
{
    const std::string storage = "You cannot access the storage from here!";
    harvest.harvesting_flag = 1;
    EXPECT_EQ(server(storage), green1 + storage);
    // A complaint about storage ends the harvest as well.
    EXPECT_EQ(harvest.harvesting_flag, 0);
    EXPECT_EQ(rec().highlights, 1);   // kind 5 at the own tile
    EXPECT_EQ(server(storage), "");
    // The repeated line is hidden but its tile is still highlighted, so the count rises although
    // nothing is shown.
    EXPECT_EQ(rec().highlights, 2);
    const std::string quiver = "You need to equip a quiver first!";
    EXPECT_EQ(server(quiver), green1 + quiver);   // each complaint has its own time
    // Clears the storage complaint's time only: storage is shown again at once, while the quiver
    // text, shown a moment ago, stays hidden.
    reset_storage_rate_limit();
    EXPECT_EQ(server(storage), green1 + storage);
    EXPECT_EQ(server(quiver), "");
}

TEST_F(ServerText, TheGlowProbeHidesItsOwnAnswers)
{
    // Sends "#glow" for the client's own use. While the outcome is open the perk counts as
    // unavailable, and the answers must not appear in chat.
    check_glow_perk();
    EXPECT_EQ(glow_perk_is_unavailable(), 1);
    ASSERT_EQ(rec().sent.size(), 1u);
    // Type byte 0 and five characters; the length keeps the leading zero byte in the string.
    EXPECT_EQ(rec().sent[0], std::string("\0#glow", 6));
    EXPECT_EQ(server("Glow on!"), "");
    EXPECT_EQ(glow_perk_is_active(), 1);
    // The probe hides one "on" and one "off". After both the perk is known to be there and the
    // probe is over, so the next answer belongs to the player.
    EXPECT_EQ(server("Glow off!"), "");
    EXPECT_EQ(glow_perk_is_unavailable(), 0);
    EXPECT_EQ(server("Glow on!"), green1 + "Glow on!");   // the player's own "#glow"
    // Handling the answers sent nothing more: the one request is still the only message.
    EXPECT_EQ(rec().sent.size(), 1u);

    // A second probe forgets the earlier result and starts from unavailable again.
    check_glow_perk();
    EXPECT_EQ(glow_perk_is_unavailable(), 1);
    const std::string missing = "You need the I glow in the dark perk in order to use this.";
    // The refusal ends the probe after one hidden line and leaves the perk unavailable. The same
    // text a second time is shown.
    EXPECT_EQ(server(missing), "");
    EXPECT_EQ(glow_perk_is_unavailable(), 1);
    EXPECT_EQ(server(missing), green1 + missing);
}

TEST_F(ServerText, LocalEmoteWordsAreSentAndAllEmoteLinesHidden)
{
    // Two separate questions per row. Emotes are sent for each known word the player says,
    // whatever the filter; the line is hidden only with the filter on and no other word in it.
    const struct {
        const char *name;
        std::string line;
        int filter;
        bool shown;
        std::vector<int> emotes;
    } rows[] = {
        {"the player's line of emote words", grey1 + "Alice: wave bow", 1, false, {4, 7}},
        {"shown with the filter off", grey1 + "Alice: wave bow", 0, true, {4, 7}},
        {"one ordinary word shows the line, the emotes still go", grey1 + "Alice: wave hello", 1, true, {4}},
        {"another player's emote words send nothing", grey1 + "Bob: wave", 1, false, {}},
        {"a name that only starts like ours is another player", grey1 + "Ali: wave", 1, false, {}},
        {"a word of more than 20 bytes never matches", grey1 + "Alice: wavewavewavewavewavewave", 1, true, {}},
        {"no speaker in the first 21 bytes", grey1 + "Averyveryverylongspeakername", 1, true, {}},
    };
    for (const auto &r : rows) {
        install_recorders();
        // The actor's name carries a guild tag while chat lines give the bare name, so the
        // comparison must stop before the tag and still tell "Ali" from "Alice".
        set_own_actor_name("Alice [GLD]");
        emote_filter = r.filter;
        EXPECT_EQ(through(r.line, CHAT_LOCAL), r.shown ? r.line : std::string()) << r.name;
        EXPECT_EQ(rec().emotes_sent, r.emotes) << r.name;
    }

    install_recorders();
    // Without an own actor the speaker cannot be compared, so the line is dropped and the name
    // goes to the log.
    set_own_actor_name(nullptr);
    qd_test::LogCapture log;
    EXPECT_EQ(through(grey1 + "Bob: hello", CHAT_LOCAL), "");
    EXPECT_TRUE(log.contains("Unable to find actor who just said local text?? name: Bob"));
}

TEST_F(ServerText, SummonsAndTheOwnHarvestFinds)
{
    const std::string summon = grey1 + "(*) Bob summoned a rabbit";
    EXPECT_EQ(through(summon, CHAT_LOCAL), summon);
    // The handler gets the text without the colour byte and the "(*) " marker. Only the line in
    // chat depends on summoning_filter, which is off for this first pass.
    EXPECT_EQ(rec().summons, std::vector<std::string>{"Bob summoned a rabbit"});
    summoning_filter = 1;
    EXPECT_EQ(through(summon, CHAT_LOCAL), "");

    // An item without a number counts as 1, and a sum of gold coins counts by its number, 20 here.
    // What could not be carried, or what another player found, counts nothing.
    const struct {
        std::string line;
        std::vector<int> decrements;
    } finds[] = {
        {grey1 + "Alice found a Tiger Lily.", {1}},
        {grey1 + "Alice found a bag of gold, getting 20 gold coins.", {20}},
        {grey1 + "Alice found a rock but could not carry it.", {}},
        {grey1 + "Bob found a Tiger Lily.", {}},
    };
    for (const auto &f : finds) {
        install_recorders();
        // Set in each round, so that an empty list comes from the wording or the name and not from
        // a client that is not harvesting.
        harvest.harvesting_flag = 1;
        through(f.line, CHAT_LOCAL);
        EXPECT_EQ(rec().harvest_decrements, f.decrements) << f.line;
    }
}

TEST_F(ServerText, PrivateMessagesOfIgnoredPlayersAreDropped)
{
    add_to_ignore_list("Bob", 0);
    EXPECT_EQ(through(grey1 + "[PM from Bob: hi]", CHAT_PERSONAL), "");
    // A message dropped by the ignore list does not count as seen, so the counter moves only with
    // Ann's.
    EXPECT_EQ(get_seen_pm_count(), 0);
    EXPECT_EQ(through(grey1 + "[PM from Ann: see www.example.com/x]", CHAT_PERSONAL),
              grey1 + "[PM from Ann: see www.example.com/x]");
    EXPECT_EQ(get_seen_pm_count(), 1);
    EXPECT_STREQ(last_pm_from, "Ann");
    // The address in the kept message was collected on the same pass.
    ASSERT_EQ(have_url_count, 1);

    // The echo of a PM sent to an ignored name warns and is still shown.
    EXPECT_EQ(through(grey1 + "[PM to Bob: hello]", CHAT_PERSONAL), grey1 + "[PM to Bob: hello]");
    // The warning is printed into the chat buffer by the filter, while the echo itself comes back
    // unchanged. The echo is an outgoing message and leaves the count of seen ones at 1.
    EXPECT_EQ(newest_text(), red2 + "Warning: Bob is on your #ignore list");
    EXPECT_EQ(get_seen_pm_count(), 1);

    // Bob is still ignored, so his line goes as a whole before the word matters. In Ann's line
    // only the word is replaced.
    add_to_filter_list("darn = heck", 1, 0);
    EXPECT_EQ(through(grey1 + "Bob: darn", CHAT_LOCAL), "");
    EXPECT_EQ(through(grey1 + "Ann: darn", CHAT_LOCAL), grey1 + "Ann: heck");
}

TEST_F(ServerText, WhileAwayTradeRequestsAndMentionsAreAnswered)
{
    // Set directly instead of through go_afk, so no SIT_DOWN goes out and the answer is the first
    // message sent.
    afk = 1;
    safe_strncpy(afk_message, "back soon", sizeof(afk_message));
    // The request stays visible, and the answer goes to the name at the front of the line.
    EXPECT_EQ(server("Bob wants to trade with you."), green1 + "Bob wants to trade with you.");
    ASSERT_EQ(rec().sent.size(), 1u);
    EXPECT_EQ(rec().sent[0], "\x02" "Bob back soon");   // SEND_PM

    // Emptied so that the next check speaks for the local line alone.
    rec().sent.clear();
    through(grey1 + "Carl: hello alice", CHAT_LOCAL);   // get_lowercase_username is "" until log-in exists
    EXPECT_TRUE(rec().sent.empty());
}

// The first character decides: a slash makes the line a private message and is left out of the
// data, anything else is chat with type byte 0.
TEST_F(ServerText, TypedLinesGoOutAsChatOrPrivateMessages)
{
    const struct {
        const char *name;
        std::string typed;
        int caps;
        // Strings with a leading zero byte are built with their length. "HELLO ALL" gives ten
        // bytes, the type and nine letters. In the last row 300 letters are cut to 254, so with
        // the type byte the message is 255 long.
        std::string sent;   // type byte and data as the connection gets them
    } rows[] = {
        {"a chat line", "hello", 0, std::string("\0hello", 6)},
        {"a private message", "/Bob hi", 0, "\x02" "Bob hi"},
        {"a slash alone", "/", 0, "\x02"},
        {"line ends are left out", "a\nb\rc", 0, std::string("\0abc", 4)},
        {"shouting is lowered", "HELLO ALL", 1, std::string("\0hello all", 10)},
        {"short shouting stays", "HI", 1, std::string("\0HI", 3)},
        {"at most 254 bytes", std::string(300, 'x'), 0, std::string(1, '\0') + std::string(254, 'x')},
    };
    for (const auto &r : rows) {
        install_recorders();
        caps_filter = r.caps;
        send_input_text_line(r.typed.c_str(), static_cast<int>(r.typed.size()));
        // One typed line makes one message, even when it held line ends or was too long.
        ASSERT_EQ(rec().sent.size(), 1u) << r.name;
        EXPECT_EQ(rec().sent[0], r.sent) << r.name;
    }
}

TEST_F(ServerText, AHelpRequestStopsTheEncyclopediaOpening)
{
    auto_open_encyclopedia = 1;
    // The request arrives on the moderators' channel and clears the flag, so the encyclopedia does
    // not open by itself.
    through(grey1 + "#help request from Bob", CHAT_MOD);
    EXPECT_EQ(auto_open_encyclopedia, 0);
    // An empty line has no colour byte to look at and must simply come back as nothing.
    EXPECT_EQ(through("", CHAT_SERVER), "");
}

} // namespace

namespace {

// Inputs of the chat-text fuzz target: channel, option flags, colour, width / 4, then the server line.
TEST(ChatTextFuzzSeeds, WriteSeedCorpus)
{
    // The four leading bytes are built with their length because many of them are zero. The fourth
    // is a quarter of the width: 0x10 gives 64, 0x30 gives 192 and 0x01 the narrow case of 4. The
    // adjacent literals after it are joined by the compiler, and the split keeps a hex escape from
    // taking in letters of the text.
    const std::string seeds[] = {
        std::string("\x03\x00\x06\x10", 4) + "\x82" "Game Date: 12-3-57",
        std::string("\x03\x01\x06\x10", 4) + "\x82" "Game Time: 12:34:56",
        std::string("\x03\x08\x06\x02", 4) + "\x82" "You started to harvest Tiger Lily.",
        std::string("\x03\x08\x06\x02", 4) + "\x82" "Bob wants to trade with you.",
        std::string("\x03\x00\x06\x30", 4) + "\x85" "Items you have in your storage:\nIron Sword: 1\nShield: 2",
        std::string("\x00\x45\x06\x04", 4) + "\x85" "Fuzzer: wave wave",
        std::string("\x00\x2c\x06\x04", 4) + "\x85" "Carl: darn it fuzzer, singing www.example.com/x?y",
        std::string("\x00\x00\x06\x04", 4) + "\x85" "(*) Bob summoned a rabbit",
        std::string("\x01\x08\x00\x04", 4) + "\x85" "[PM from Ann: hi http://a.example]",
        std::string("\x01\x00\x00\x04", 4) + "\x85" "[PM to Bob: hello]",
        std::string("\x08\x00\x00\x04", 4) + "\x85" "[Mod PM from Mod: behave]",
        std::string("\x06\x04\x1b\x01", 4) + "[Bob]: " "\x85" "HELLO THERE EVERYONE",
        std::string("\x02\x00\x06\x04", 4) + "\x85" "#GM from Bob: guild text",
        std::string("\x04\x00\x06\x04", 4) + "\x85" "#Mod Chat from Mod: #help request",
    };
    // The files are numbered by position, so a seed put in the middle moves the later ones to new
    // names, while one added at the end leaves the rest alone.
    int n = 0;
    for (const std::string &seed : seeds)
        qd_test::write_fuzz_seed("chat_text", "seed" + std::to_string(n++), seed);
}

} // namespace
