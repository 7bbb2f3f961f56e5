// The console's local command handlers: the frames the server requests send, byte for byte; the texts the
// list and data commands print, with recording fakes for the subsystems above the chat; the digest
// of a data file; the automatic save and the game-time warnings on a fake clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "chat/buddy.h"
#include "chat/console.h"
#include "chat/console_commands.h"
#include "chat/filter.h"
#include "chat_fixtures.h"
#include "core/loop_state.h"
#include "options/character_options.h"
#include "options/qdconfig.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "render/gl_init.h"
#include "support/data_folder.h"
#include "support/scoped_override.h"

namespace {

using namespace chat_test;


// What the fakes behind the local-data save and a bound command saw.
struct fakes {
    std::vector<std::pair<uint32_t, uint32_t>> keypresses;   // (key code, modifiers) the game window got
    std::vector<std::string> texts;                          // what the bound command was handed
    int saves = 0;
    // Seconds the fake clock reports. Tests move it forward by hand, so hours can pass without
    // waiting.
    time_t now = 1000000;
    // No fake reads this; a test hands it to auto_save_local_and_server as the argument itself.
    int fighting = 0;
};

// The one record is reached through a function because the clock is replaced through a plain
// function pointer: its lambda can't capture the fixture and needs something it can name from
// anywhere.
fakes &fake()
{
    static fakes f;
    return f;
}

// Fixture that puts a fake clock and a counting save listener behind the handlers. Tests call a
// handler through run(), then read what it did with printed() and take_sent(), both of which
// consume what they return.
class ConsoleCommands : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        if (IsSkipped())
            return;
        // Fresh counts and clock for each test, as the record is static and outlives the fixture.
        fake() = fakes{};
        saved_clock_ = console_calendar_time;
        // With the listeners gone, a save asked for by a command is only counted. The member
        // saved_save_listeners_ is built before SetUp runs, so it gets hold of the signal before
        // this clear.
        local_data_save_asked.clear();
        local_data_save_asked.subscribe([](void *) { ++fake().saves; });
        console_calendar_time = [] { return fake().now; };
        summon_attack_mode_state = -1;
        saved_save_ignores_ = save_ignores;
        save_ignores = 0;   // the lists stay in memory
        // Taken last, so lines printed during the set-up don't show up in the first printed().
        lines_before_ = last_message;
    }
    void TearDown() override
    {
        // A skipped SetUp returns before saving anything; saved_clock_ would still be null here
        // and would be put in place of the real clock.
        if (!IsSkipped()) {
            console_calendar_time = saved_clock_;
            save_ignores = saved_save_ignores_;
        }
        ChatTest::TearDown();
    }

    // Runs a handler on the text after the command word, as the command table hands it over.
    static int run(int (*handler)(char *, int), const std::string &text)
    {
        // Handlers take a writable char pointer, so they get a copy. The terminator is added but
        // not counted in the length, and it keeps data() valid for an empty text.
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        return handler(copy.data(), static_cast<int>(text.size()));
    }
    // The lines printed since the last call.
    std::vector<std::string> printed()
    {
        // Reads the slots after the mark up to last_message, then moves the mark. A mark of -1
        // starts at slot 0. Each text keeps its leading colour code, hence the green1 or red1 in
        // the expected lines.
        std::vector<std::string> lines;
        for (int i = lines_before_ + 1; i <= last_message; ++i)
            lines.push_back(slot_text(i));
        lines_before_ = last_message;
        return lines;
    }
    // Empties the record as it hands it over, so each check sees only the frames sent since the
    // one before.
    std::vector<std::string> take_sent()
    {
        std::vector<std::string> s = rec().sent;
        rec().sent.clear();
        return s;
    }

    qd_test::scoped_override<quenvar_dovri::event_signal<>> saved_save_listeners_{local_data_save_asked};
    time_t (*saved_clock_)() = nullptr;
    int lines_before_ = -1;
    int saved_save_ignores_ = 1;
};

using lines = std::vector<std::string>;

// Each request is a single opcode byte, and the text after the command is dropped, as the stats
// call shows. A result of 1 means the typed line needs no trip to the server.
TEST_F(ConsoleCommands, RequestsWithoutDataSendOneByte)
{
    EXPECT_EQ(run(command_time, ""), 1);
    EXPECT_EQ(run(command_date, ""), 1);
    EXPECT_EQ(run(command_stats, " ignored"), 1);
    EXPECT_EQ(take_sent(), (lines{"\xe7", "\xe6", "\xe8"}));
}

TEST_F(ConsoleCommands, PingSendsTheTickCountLittleEndian)
{
    // The ticks read before and after bracket the value in the frame, which can't be known
    // exactly.
    const uint32_t before = SDL_GetTicks();
    EXPECT_EQ(run(command_ping, ""), 1);
    const uint32_t after = SDL_GetTicks();
    const auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 5u);
    EXPECT_EQ(sent[0][0], '\x0d');
    // Read as unsigned, since a plain char may be signed and a byte such as 0x90 would then spread
    // its sign bit over the sum.
    const auto *b = reinterpret_cast<const unsigned char *>(sent[0].data());
    // For example, the bytes 10 27 00 00 give 0x10 + 0x2700 = 10000. The top byte is widened first
    // because a shift by 24 could run into the sign bit of an int.
    const uint32_t tick = b[1] | (b[2] << 8) | (b[3] << 16) | (uint32_t(b[4]) << 24);
    EXPECT_GE(tick, before);
    EXPECT_LE(tick, after);
}

// From the unknown state the first bare command chooses attack at will (5), and further ones
// alternate with no attack (1). A letter picks a mode directly in either case; the values don't
// follow the letters, as b sends 0.
TEST_F(ConsoleCommands, SummonAttackTogglesAndTakesALetter)
{
    EXPECT_EQ(summon_attack_is_unknown(), 1);
    run(command_summon_attack, "");
    run(command_summon_attack, "");
    run(command_summon_attack, "");
    run(command_summon_attack, " B");
    // The frames hold zero bytes, so each string is given its length; without it the literal would
    // end at the first zero.
    EXPECT_EQ(take_sent(), (lines{std::string("\x32\0\0\x01\x05", 5), std::string("\x32\0\0\x01\x01", 5),
                                  std::string("\x32\0\0\x01\x05", 5), std::string("\x32\0\0\x01\x00", 5)}));
    EXPECT_EQ(printed(), (lines{green1 + "Setting summoning attack mode to: Attack at will",
                                green1 + "Setting summoning attack mode to: No Attack",
                                green1 + "Setting summoning attack mode to: Attack at will",
                                green1 + "Setting summoning attack mode to: Attack my opponent"}));
    EXPECT_EQ(summon_attack_mode_state, 0);
    EXPECT_EQ(summon_attack_is_active(), 0);

    // One letter past the list and one text of two letters: both print the choices and send
    // nothing, yet still count as handled.
    for (const char *wrong : {" g", " ab"}) {
        EXPECT_EQ(run(command_summon_attack, wrong), 1);
        EXPECT_TRUE(take_sent().empty());
        EXPECT_EQ(printed(), (lines{green1 + "Specify summoning attack mode option:", green1 + "  a - No Attack",
                                    green1 + "  b - Attack my opponent", green1 + "  c - Do not attack my opponent",
                                    green1 + "  d - Attack only summoned", green1 + "  e - Do not attack summoned",
                                    green1 + "  f - Attack at will"}))
            << wrong;
    }
}

// The cases share one state and must run in this order. The first sets it to 1 and the second to
// 0, so each later reply passes only if it leaves that 0 alone; the last has the right bytes but
// is one byte too long.
TEST_F(ConsoleCommands, PopupRepliesTellTheSummonMode)
{
    struct {
        std::string reply;
        int state;
    } cases[] = {
        {std::string("\x32\0\0\x01\x05", 5), 1}, {std::string("\x32\0\0\x01\x03", 5), 0},
        {std::string("\x32\0\0\x01\x09", 5), 0},   // another value leaves the state
        {std::string("\x32\x01\0\x01\x05", 5), 0}, // another popup
        {std::string("\x32\0\0\x02\x05", 5), 0},   // another group
        {std::string("\x32\0\0\x01\x05\x00", 6), 0},
    };
    summon_attack_mode_state = -1;
    for (const auto &c : cases) {
        check_summon_attack_mode(ubytes(c.reply), static_cast<int>(c.reply.size()));
        EXPECT_EQ(summon_attack_mode_state, c.state) << testing::PrintToString(c.reply);
    }
}

// A result of 0 lets the line go on to the server, 1 means the cached listing was enough. The
// filter is kept in both cases, so it is already set while the server's answer is awaited.
TEST_F(ConsoleCommands, StorageUsesTheCachedListing)
{
    have_storage_list = 0;
    EXPECT_EQ(run(command_storage, " sword"), 0) << "no listing yet: the server answers";
    EXPECT_STREQ(storage_filter, "sword");

    have_storage_list = 1;
    std::snprintf(cached_storage_list, sizeof cached_storage_list, "%s", "Items you have stored:");
    EXPECT_EQ(run(command_storage, ""), 0) << "a listing of one line goes to the server";
    // The line break is what makes this a listing with items, unlike the heading alone above.
    std::snprintf(cached_storage_list, sizeof cached_storage_list, "%s", "Items you have stored:\n1 Sword, 2 Bread");
    EXPECT_EQ(run(command_storage, ""), 1);
    EXPECT_STREQ(storage_filter, "");
    EXPECT_EQ(printed(), lines{grey1 + "Items you have stored:\n1 Sword, 2 Bread"});
    // These are globals, so they are emptied for the tests that follow.
    have_storage_list = 0;
    cached_storage_list[0] = '\0';
}

// Here 0 lets a well-formed line through to the server and 1 holds it back. The bad lines include
// a new password of three characters, a single word, three words and no text.
TEST_F(ConsoleCommands, ChangePassIsCheckedBeforeItIsSent)
{
    EXPECT_EQ(run(command_change_pass, " oldpass newpass"), 0);
    for (const char *bad : {" oldpass abc", " onlyone", " a b c", " old new~pass\x7f", ""}) {
        EXPECT_EQ(run(command_change_pass, bad), 1) << bad;
        EXPECT_EQ(printed(), (lines{red1 + "Invalid password!",
                                    red1 + "Passwords must be 4-15 characters and can include alpha, numeric or "
                                           "others characters but not space or ~."}));
    }
}

TEST_F(ConsoleCommands, AfkTakesTheMessageAndLeavesWhenAway)
{
    afk_time = 60000;
    cur_time = 500000;
    EXPECT_EQ(run(command_afk, " gone fishing"), 1);
    EXPECT_NE(afk, 0);
    EXPECT_STREQ(afk_message, "gone fishing");
    // Going away backdates the last action: 500000 - 60000 - 1 = 439999, which makes the idle time
    // 60001, just over afk_time.
    EXPECT_EQ(last_action_time, 500000u - 60000u - 1u);
    run(command_afk, " ignored");
    EXPECT_EQ(afk, 0);
    EXPECT_STREQ(afk_message, "gone fishing");
}

// The save count runs on through the test: #save makes it 1 and #disconnect makes it 2.
TEST_F(ConsoleCommands, SessionCommands)
{
    exit_now = 0;
    EXPECT_EQ(run(command_quit, ""), 1);
    EXPECT_EQ(exit_now, 1);
    exit_now = 0;

    EXPECT_EQ(run(command_save, ""), 0) << "the line also goes to the server";
    EXPECT_EQ(fake().saves, 1);
    EXPECT_EQ(printed(), lines{green1 + "Local files saved, asking server to save too..."});

    EXPECT_EQ(run(command_disconnect, ""), 1);
    EXPECT_EQ(fake().saves, 2);
    // Only the first line is compared, so the disconnect may print more after it.
    const auto after_disconnect = printed();
    ASSERT_FALSE(after_disconnect.empty());
    EXPECT_EQ(after_disconnect[0], green1 + "Local files saved.");

    // The binding's key reaches the game window's key handler as if pressed there.
    const int game = create_window("Game", -1, 0, 0, 0, 100, 100, 0);
    set_window_handler(game, HANDLER_KEYPRESS,
                       window_key_handler{[](window_info *, int, int, uint32_t key, uint32_t, uint16_t mod) {
                           fake().keypresses.emplace_back(key, mod);
                           return 1;
                       }});
    {
        // The inner block puts the old root window back before the game window is destroyed, so
        // the layout never names a dead window.
        qd_test::scoped_override<int> root(layout.game_root_win, game);
        EXPECT_EQ(run(command_keypress, " #k_markfilter"), 1) << "the name in any case";
        run(command_keypress, " #K_NONE");
        run(command_keypress, "");
    }
    destroy_window(game);
    // Only the first of the three commands gives a key press; K_NONE and an empty text give none.
    EXPECT_EQ(fake().keypresses, (std::vector<std::pair<uint32_t, uint32_t>>{{SDLK_f, KMOD_LCTRL}}));

    init_buddy();
    add_buddy_confirmation("Eve");
    // The request from "Eve" is found by "eve". The result 0 sends the line on to the server too,
    // while the local queue is already empty.
    EXPECT_EQ(run(command_accept_buddy, " eve"), 0);
    EXPECT_EQ(buddy_requests_pending(), 0);
    destroy_buddy_queue();
}

// Nine commands give nine lines, compared in order. Fifteen characters is the longest name taken
// and sixteen is refused. Extra leading spaces are skipped and only the first word counts. Removal
// ignores case and repeats the name as typed.
TEST_F(ConsoleCommands, IgnoreNames)
{
    EXPECT_EQ(run(command_ignore, " Fifteen_chars_x"), 1);
    run(command_ignore, " Sixteen_chars_xx");
    run(command_ignore, " Ab");
    run(command_ignore, " Fifteen_chars_x");
    run(command_ignore, "  Other_name more text");
    run(command_unignore, " Ab");
    run(command_unignore, " Sixteen_chars_xx");
    run(command_unignore, " Nobody");
    run(command_unignore, " other_name");
    EXPECT_EQ(printed(), (lines{
                             green1 + "Fifteen_chars_x was added to your ignore list!",
                             red1 + "Name too long, the max limit is 15 characters. Name not added to the ignore list!",
                             red1 + "Name too short, only names>=3 characters can be used! Name not added to the ignore list!",
                             red1 + "You are already ignoring Fifteen_chars_x!",
                             green1 + "Other_name was added to your ignore list!",
                             red1 + "Name too short, only names>=3 characters can be used! Name not removed from the ignore list!",
                             red1 + "Name too long, the max limit is 15 characters. Name not removed from the ignore list!",
                             red1 + "You are NOT ignoring Nobody in the first place!",
                             green1 + "OK, other_name was removed from your ignore list!",
                         }));
}

TEST_F(ConsoleCommands, FilterWords)
{
    const std::string sixty_three(63, 'w');
    // The whole text after the command is one entry, so "bad word" goes in and comes out with its
    // space.
    run(command_filter, " bad word");
    run(command_filter, " bad word");
    run(command_filter, " " + sixty_three);
    run(command_filter, " ab");
    run(command_unfilter, " " + sixty_three);
    run(command_unfilter, " bad word");
    run(command_unfilter, " bad word");
    // The entry is found by the part before the equals sign, in any case. Its removal lasts only
    // for this run, hence a message of its own.
    ASSERT_EQ(add_to_filter_list("shipped = word", 0, 0), 1);   // as the global list loads it
    run(command_unfilter, " Shipped");
    EXPECT_EQ(printed(), (lines{
                             green1 + "OK, bad word was added to your filter list!",
                             red1 + "You are already filtering bad word",
                             green1 + ("OK, " + sixty_three + " was added to your filter list!").substr(0, 99),
                             red1 + "Word too short, only words>=3 characters can be used! Word not added to the filter list!",
                             red1 + "Word too long, the max limit is 15 characters. Word not removed from the filter list!",
                             green1 + "OK, bad word was removed from your filter list!",
                             red1 + "You are NOT filtering bad word in the first place!",
                             green1 + "OK, Shipped is no longer filtered until the client restarts (it is on the "
                                      "shipped list).",
                         }));
}

TEST_F(ConsoleCommands, WindowSize)
{
    run(command_show_res, "");
    EXPECT_EQ(printed(), lines{yellow1 + "Current window size " + std::to_string(window_width) + "x" +
                               std::to_string(window_height)});
    // A missing height, a zero width, text that isn't a number and no text at all get the same
    // answer.
    for (const char *bad : {" 800", " 0 600", " x y", ""}) {
        run(command_set_res, bad);
        EXPECT_EQ(printed(), lines{red1 + "Invalid command text"}) << bad;
    }
}

TEST_F(ConsoleCommands, AutomaticSaveEveryNinetyMinutesWhenConnectedAndNotFighting)
{
    last_save_time = fake().now;
    // 90 * 60 - 1 = 5399 seconds after the last save, one short of the interval; the next step
    // lands exactly on 5400, which is enough.
    fake().now += 90 * 60 - 1;
    auto_save_local_and_server(fake().fighting);
    EXPECT_EQ(fake().saves, 0);

    fake().now += 1;
    fake().fighting = 1;
    auto_save_local_and_server(fake().fighting);
    EXPECT_EQ(fake().saves, 0) << "postponed while fighting";
    // The postponed save left last_save_time alone, so it is still due and happens on the first
    // call after the fight.
    fake().fighting = 0;
    auto_save_local_and_server(fake().fighting);
    EXPECT_EQ(fake().saves, 1);
    EXPECT_EQ(last_save_time, fake().now);
    EXPECT_EQ(printed(), lines{green1 + "Local files saved, asking server to save too..."});
    // The frame is a zero byte and the five characters of "#save"; substr cuts the final zero off,
    // as no terminator is sent.
    EXPECT_EQ(take_sent(), lines{std::string("\0#save\0", 7).substr(0, 6)});

    // The clock hasn't moved since the save, so nothing is due.
    auto_save_local_and_server(fake().fighting);
    EXPECT_EQ(fake().saves, 1);

    set_stand_in_connected(0);
    // A day later the save is long overdue, so only the lost connection can hold it back.
    fake().now += 24 * 3600;
    auto_save_local_and_server(fake().fighting);
    EXPECT_EQ(fake().saves, 1) << "never while disconnected";
}

// A game day has 360 minutes, with sunrise at 30 and sunset at 210. A sun warning of 40 comes at
// 210 - 40 = 170 and, wrapping round midnight, at 30 - 40 + 360 = 350. A setting of -1 turns that
// warning off, while 0 warns at the moment itself.
TEST_F(ConsoleCommands, GameTimeWarnings)
{
    struct {
        int hour, sun, day;
        std::vector<int> minutes;   // the minutes of a game day with a warning line
    } cases[] = {
        {5, -1, -1, {55, 115, 175, 235, 295, 355}},
        {-1, 10, -1, {20, 200}},
        {-1, 40, -1, {170, 350}},
        {-1, -1, 0, {0}},
        {-1, -1, -1, {}},
    };
    for (const auto &c : cases) {
        time_warn_h = c.hour, time_warn_s = c.sun, time_warn_d = c.day;
        std::vector<int> warned;
        for (int m = 0; m < 360; ++m) {
            real_game_minute = m;
            new_minute_console();
            // Calling printed() every minute also moves the mark, so a line is charged to the
            // minute that printed it.
            if (!printed().empty())
                warned.push_back(m);
        }
        EXPECT_EQ(warned, c.minutes) << c.hour << " " << c.sun << " " << c.day;
    }
    time_warn_h = 5, time_warn_s = 25, time_warn_d = 5;
    real_game_minute = 5;
    new_minute_console();
    EXPECT_EQ(printed(), (lines{purple1 + "This is your 25 minute warning for the coming sunrise."}));
    // Minute 355 is five before both the hour and the day, so both lines appear, the hour first.
    real_game_minute = 355;
    new_minute_console();
    EXPECT_EQ(printed(), (lines{purple1 + "This is your 5 minute warning for the coming hour.",
                                purple1 + "This is your 5 minute warning for the coming day."}));
    real_game_minute = 185;
    new_minute_console();
    EXPECT_EQ(printed(), (lines{purple1 + "This is your 25 minute warning for the coming sunset."}));
    // Turned off again, since these globals would make later tests print warnings.
    time_warn_h = time_warn_s = time_warn_d = -1;
}

} // namespace

// Typed lines reach the handlers through the console's command table, by their words as the player types
// them; the handler's answer decides whether the line goes to the server as well.
TEST_F(ConsoleCommands, TypedLinesRunTheRegisteredHandlers)
{
    // The other tests call handlers directly; this one needs the command table filled before it
    // types a line.
    init_commands(nullptr);
    // Unlike run(), this passes the whole line with its # and command word, which the table looks
    // up in any case.
    const auto type = [](const std::string &line) {
        std::vector<char> copy(line.begin(), line.end());
        copy.push_back('\0');
        return test_for_console_command(copy.data(), static_cast<int>(line.size()));
    };

    EXPECT_EQ(type("#STATS"), 1);
    EXPECT_EQ(take_sent(), lines{"\xe8"});

    EXPECT_EQ(type("#sa f"), 1);
    EXPECT_EQ(take_sent(), lines{std::string("\x32\0\0\x01\x05", 5)});
    EXPECT_EQ(summon_attack_is_active(), 1);

    // A command an owner bound gets the text after its word.
    add_command("q", [](char *text, int len) {
        fake().texts.emplace_back(text, static_cast<size_t>(len));
        return 1;
    });
    // The table is set up again after each change to the bindings, before the next line is typed.
    init_commands(nullptr);
    EXPECT_EQ(type("#Q 3*4"), 1);
    // The space after the word is kept, which is why the texts given to run() start with one.
    EXPECT_EQ(fake().texts, std::vector<std::string>{" 3*4"});
    EXPECT_TRUE(take_sent().empty());
    // A null handler removes the binding, so the lambda doesn't stay behind for other tests.
    add_command("q", nullptr);
    init_commands(nullptr);

    // "#save" saves here and still asks the server; a word no handler has goes out as typed.
    EXPECT_EQ(type("#save"), 0);
    EXPECT_EQ(fake().saves, 1);
    // A longer word doesn't match "save" by its beginning, so the count stays at 1.
    EXPECT_EQ(type("#saved"), 0);
    EXPECT_EQ(fake().saves, 1);
    EXPECT_EQ(take_sent(), (lines{std::string("\0#save", 6), std::string("\0#saved", 7)}));
    command_cleanup();
}
