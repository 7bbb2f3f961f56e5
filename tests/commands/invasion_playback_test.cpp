// Running invasion commands: safe mode, the question that confirms a map, the session total, and the timed
// playback of a list with its repeats and its stop.
#include "invasion_fixtures.h"

#include "commands/invasion.h"
#include "ui/textpopup.h"

namespace {

using namespace invasion_test;
using invasion_window::Command;
using invasion_window::container;
using invasion_window::sess_state;

using InvasionSession = Tool;

TEST_F(InvasionSession, AMapIsConfirmedOnceThenCommandsRunInSafeMode)
{
    // The arguments are x, y, map, name and count, in the order of the command's text, so the map
    // asked about is 5.
    const Command command(1, 2, 5, "goblin", 7);
    // With the map unconfirmed, execute() returns false, opens the question and leaves the output
    // and the total as they were.
    EXPECT_FALSE(command.execute());
    ASSERT_NE(sess_state.question, nullptr);
    EXPECT_EQ(sess_state.question->title(), "Add Map");
    EXPECT_NE(sess_state.question->text().find("Add map #5 to those enabled for invasions?"), std::string::npos);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(sess_state.total, 0u);

    ASSERT_EQ(sess_state.question->button_label(0), "Yes");
    EXPECT_TRUE(sess_state.question->click_button(0));
    EXPECT_FALSE(sess_state.question->shown());
    // Yes only confirms the map. The caller has to run the command again, and the single printed
    // line below shows that the click did not run it as well.
    EXPECT_TRUE(command.execute());
    EXPECT_EQ(printed(), std::vector<std::string>{"Invasion safe mode: #invasion 1 2 5 goblin 7"});
    EXPECT_EQ(qd_test::PrintedLines::lines()[0].colour, c_green1);
    // The total counts monsters, not commands, and grows in safe mode too.
    EXPECT_EQ(sess_state.total, 7u);
    EXPECT_TRUE(io.sent.empty()) << "safe mode sends nothing";

    // "Reset Session" from the title menu.
    EXPECT_EQ(sess_state.cm_handler(nullptr, 0, 0, 0, 9), 1);
    EXPECT_EQ(sess_state.total, 0u);
    EXPECT_EQ(sess_state.question, nullptr);
    EXPECT_FALSE(command.execute()) << "asked again";
    ASSERT_NE(sess_state.question, nullptr);
    EXPECT_EQ(sess_state.question->button_label(1), "No");
    sess_state.question->click_button(1);
    EXPECT_FALSE(command.execute()) << "No leaves the map unconfirmed";
}

TEST_F(InvasionSession, LiveCommandsGoToTheConsoleParser)
{
    // With map_confirmation off no map needs a Yes, and with safe_mode off the text goes to
    // io.sent instead of being printed.
    sess_state.map_confirmation = 0;
    sess_state.safe_mode = 0;
    // The sixth argument is the cap: it changes the command's word to #invasion_cap and goes last
    // in the text. The total still grows by the count of 7, not by the 30.
    const Command command(1, 2, 5, "goblin", 7, 30);
    EXPECT_TRUE(command.execute());
    EXPECT_EQ(io.sent, std::vector<std::string>{"#invasion_cap 1 2 5 goblin 7 30"});
    EXPECT_EQ(sess_state.question, nullptr);
    EXPECT_EQ(sess_state.total, 7u);
    EXPECT_FALSE(Command(1, 2, 0, "goblin", 7).execute()) << "an invalid command never runs";
    EXPECT_EQ(io.sent.size(), 1u);
}

TEST_F(InvasionSession, TheConsoleCommandsWaitForTheServer)
{
    char line[] = "";
    // Both handlers return 0 until enable_invasion_window() has been called; after that the stop
    // command returns 1 even with nothing to stop.
    EXPECT_EQ(stop_invasion_sequence(line, 0), 0);
    EXPECT_EQ(command_invasion_window(line, 0), 0);
    enable_invasion_window();
    EXPECT_EQ(stop_invasion_sequence(line, 0), 1) << "nothing playing: nothing happens";
    EXPECT_TRUE(printed().empty());
}

// A list of three commands for playback. start_play() sends the first itself, and update_play()
// sends the next when io.now has moved far enough, so the tests control time by setting io.now.
class InvasionPlayback : public Tool {
protected:
    void SetUp() override
    {
        Tool::SetUp();
        // A skip in the base SetUp() ends that function only. Without this check the files below
        // would still be written.
        if (IsSkipped())
            return;
        write_file(lists_ + "maps.list", "Isle||1\n");
        write_file(lists_ + "monsters.list", "Imp||a\n");
        write_file(lists_ + "raid.txt", "Raid\n#invasion 1 1 1 a 1\n#invasion 2 2 1 b 2\n#invasion 3 3 1 c 3\n");
        // The commands then reach io.sent with no question in between. Nothing is reloaded here,
        // because each test passes its own delay and repeats to reload().
        sess_state.map_confirmation = 0;
        sess_state.safe_mode = 0;
    }

    // Frames every 100 ms until `until`.
    void frames_until(uint32_t until)
    {
        // The end is included, and io.now is left one step past it, so a second call goes on
        // without repeating a frame: until 10,000 leaves 10,100.
        for (; io.now <= until; io.now += 100)
            container.update_play();
    }
};

TEST_F(InvasionPlayback, RepeatsFromTheFirstCommandAfterStartingAtTheSelectedOne)
{
    // A delay of 10 seconds and 2 rounds. The first round starts at index 1 and sends two
    // commands, the second sends all three, which makes five.
    reload("10", "2");
    ASSERT_EQ(container.lists.size(), 1u);
    container.commands_widget.selected = 1;
    container.start_play();
    EXPECT_TRUE(container.playing);
    EXPECT_EQ(io.sent, std::vector<std::string>{"#invasion 2 2 1 b 2"});
    const uint32_t started = io.now;
    // One of these frames falls exactly 10,000 ms after the start and still sends nothing: the
    // delay must be exceeded, not just reached.
    frames_until(started + 10000);
    EXPECT_EQ(io.sent.size(), 1u) << "the delay has not passed yet";
    // Four more delays of ten seconds are over soon after 40,000 ms, so 60,000 leaves room for the
    // playback to end by itself.
    frames_until(started + 60000);
    EXPECT_EQ(io.sent, (std::vector<std::string>{"#invasion 2 2 1 b 2", "#invasion 3 3 1 c 3", "#invasion 1 1 1 a 1",
                                                 "#invasion 2 2 1 b 2", "#invasion 3 3 1 c 3"}));
    EXPECT_FALSE(container.playing);
    EXPECT_EQ(printed(), (std::vector<std::string>{"Started invasion sequence from Raid", "Repeats remaining 1",
                                                   "Stopped invasion sequence"}));
    EXPECT_EQ(io.sounds, std::vector<std::string>{"alert1"});
}

TEST_F(InvasionPlayback, EmptyFieldsRunOnceAndOnTheNextFrame)
{
    reload("", "");
    container.start_play();
    // An empty delay counts as zero, and since it must be exceeded the clock moves by 1 ms for
    // each frame. The start and two frames send the three commands, and the last send also ends
    // the playback.
    io.now += 1;
    container.update_play();
    io.now += 1;
    container.update_play();
    EXPECT_EQ(io.sent.size(), 3u);
    EXPECT_FALSE(container.playing);
}

TEST_F(InvasionPlayback, TheDelayIsMeasuredAcrossTheTickCountersWrap)
{
    reload("10", "1");
    // The start lies 4,096 ms before the 32-bit counter wraps and the next frame 4,096 ms after
    // it. Unsigned subtraction gives 0x00001000 - 0xFFFFF000 = 0x2000, which is 8,192, while
    // comparing the two values directly would see time run backwards.
    io.now = 0xFFFFF000u;
    container.start_play();
    io.now = 0x00001000u;   // 8,192 ms later
    container.update_play();
    EXPECT_EQ(io.sent.size(), 1u) << "not before its time";
    io.now = 0x00001000u + 1809u;   // 10,001 ms after the first
    container.update_play();
    EXPECT_EQ(io.sent.size(), 2u);
}

TEST_F(InvasionPlayback, AnUnconfirmedMapStopsThePlayback)
{
    // Turns the question back on, which SetUp() had switched off. The first command's execute()
    // then returns false, and start_play() ends the playback it has just announced.
    sess_state.map_confirmation = 1;
    reload("10", "1");
    container.start_play();
    EXPECT_FALSE(container.playing);
    EXPECT_TRUE(io.sent.empty());
    EXPECT_EQ(printed(), (std::vector<std::string>{"Started invasion sequence from Raid", "Stopped invasion sequence"}));
    ASSERT_NE(sess_state.question, nullptr);
    // Stopping leaves the question open, so it can still be answered; the playback is then started
    // anew.
    sess_state.question->click_button(0);
    container.start_play();
    EXPECT_EQ(io.sent.size(), 1u) << "Yes, and the same command runs when started again";
}

TEST_F(InvasionPlayback, StopInvasionSequenceEndsIt)
{
    // Needed first, as stop_invasion_sequence() returns 0 and does nothing for us until the window
    // is enabled.
    enable_invasion_window();
    reload("10", "1");
    container.start_play();
    ASSERT_TRUE(container.playing);
    container.start_play();   // already playing: nothing
    EXPECT_EQ(io.sent.size(), 1u);
    char line[] = "";
    EXPECT_EQ(stop_invasion_sequence(line, 0), 1);
    EXPECT_FALSE(container.playing);
    EXPECT_EQ(container.last_play_time, 0u);
    // Six times the delay: a sequence that was still running would send its second command on this
    // frame.
    io.now += 60000;
    container.update_play();
    EXPECT_EQ(io.sent.size(), 1u);
}

} // namespace
