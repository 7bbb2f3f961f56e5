// The command queue: how a line and a command are cut into their pieces, where each answer goes, and one
// queue's steps against a clock the test moves and a recorder standing in for the console's parser.
#include "../ui/window_fixtures.h"

#include <string>
#include <vector>

#include "commands/command_queue.h"
#include "support/printed_lines.h"

namespace {

using QueuedCommand = CommandQueue::Command;
using CommandQueue::Line;
using CommandQueue::Queue;

// One input line with what the queue makes of it: the text shown for the line, which may be a
// placeholder or an error, and its commands.
struct line_case {
    const char *text;
    std::string shown;
    std::vector<std::string> commands;   // each as echo shows it
};

using QueueLine = window_test::Screen;   // the texts are translatable strings

// The first piece that is not empty becomes the text and the others the commands. Empty pieces
// vanish, so "Two||||#one" has one command, and a line of nothing but separators shows as "--"
// without being an error. Text without a command is invalid. In "|||x||y" the cut is made at the
// first two bars, which leaves "|x" as the text. Blanks around a separator stay.
TEST_F(QueueLine, CutsAtEverySeparatorKeepingBlanks)
{
    static const std::string invalid = "<Error: invalid line>";
    const line_case cases[] = {
        {"Wave||#wave", "Wave", {"#wave"}},
        {"Wave || #wave", "Wave ", {" #wave"}},
        {"Two||||#one", "Two", {"#one"}},
        {"Both||#one||hello <who>", "Both", {"#one", "hello <who>"}},
        {"||", "--", {}},
        {"", "--", {}},
        {"||||||", "--", {}},
        {"no separator", invalid, {}},
        {"#", invalid, {}},
        {"only text||", invalid, {}},
        {"|||x||y", "|x", {"y"}},
    };
    for (const line_case &c : cases) {
        // Names the input in the failure message, since all cases share the same expectations.
        SCOPED_TRACE(c.text);
        const Line line(c.text);
        EXPECT_EQ(line.text, c.shown);
        std::vector<std::string> got;
        for (const QueuedCommand &command : line.commands)
            got.push_back(command.shown());
        EXPECT_EQ(got, c.commands);
    }
}

// The expected split of one command: the literal pieces, and the names of its prompts without
// their angle brackets.
struct command_case {
    const char *text;
    bool invalid;
    std::vector<std::string> texts, prompts;
};

// A prompt runs from "<" to the next ">", so "<<inner>" asks for "<inner", and a ">" with no "<"
// before it is plain text. An empty "<>" asks nothing but still cuts the text in two. A "<" that
// is never closed makes the command invalid and keeps its whole text as one piece, even if an
// earlier prompt was complete. A command left with neither text nor prompt is invalid as well.
TEST(QueueCommand, SplitsLiteralsFromPrompts)
{
    const command_case cases[] = {
        {"#help", false, {"#help"}, {}},
        {"#buy <item>", false, {"#buy "}, {"item"}},
        {"a<b>c<d>e", false, {"a", "c", "e"}, {"b", "d"}},
        {"<who> says hi", false, {" says hi"}, {"who"}},
        {"x<a><b>", false, {"x"}, {"a", "b"}},
        {"odd <<inner>", false, {"odd "}, {"<inner"}},
        {"a > b", false, {"a > b"}, {}},
        {"keep<>empty", false, {"keep", "empty"}, {}},
        {"open <never", true, {"open <never"}, {}},
        {"<a> and <b", true, {"<a> and <b"}, {}},
        {"", true, {}, {}},
        {"<><>", true, {}, {}},
    };
    for (const command_case &c : cases) {
        SCOPED_TRACE(c.text);
        const QueuedCommand command(c.text);
        EXPECT_EQ(command.invalid, c.invalid);
        EXPECT_EQ(command.texts, c.texts);
        EXPECT_EQ(command.prompts, c.prompts);
    }
}

// The split lists alone do not tell where a prompt stood: "x<a><b>y" has two literals and two
// prompts, and so would "x<a>y<b>". The cases with leading and adjacent prompts check that the
// order survives, both in joined() with answers and in shown() with the names.
TEST(QueueCommand, PutsEachAnswerWhereItsPromptStood)
{
    const struct {
        const char *text;
        std::vector<std::string> answers;
        std::string run, shown;
    } cases[] = {
        {"#buy <item>", {"apple"}, "#buy apple", "#buy <item>"},
        {"a<b>c<d>e", {"1", "2"}, "a1c2e", "a<b>c<d>e"},
        // A prompt with no literal piece of its own before it keeps its place.
        {"<who> says hi", {"Ann"}, "Ann says hi", "<who> says hi"},
        {"x<a><b>y", {"1", "2"}, "x12y", "x<a><b>y"},
        {"<a><b>", {"1", "2"}, "12", "<a><b>"},
        // Answers beyond the prompts follow at the end.
        {"plain", {"extra"}, "plainextra", "plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QueuedCommand command(c.text);
        EXPECT_EQ(command.joined(c.answers), c.run);
        EXPECT_EQ(command.shown(), c.shown);
    }
}

// The queue's clock and the parser's recorder.
uint32_t fake_now = 0;
// What the parser was given, in order. It stands at namespace scope, like the clock, so that the
// lambdas in SetUp reach both without a capture.
std::vector<std::string> ran;

class QueueSteps : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        fake_now = 10000;
        ran.clear();
        // The recorder copies the text by its given length, so it keeps nothing that points into
        // the queue's buffer after the call.
        command_queue_io = {[] { return fake_now; },
                            [](char *text, int len) { ran.emplace_back(text, static_cast<size_t>(len)); }};
        // The gap is one value shared by all queues, not a member of each, so a test that changes
        // it would slow the next one. It is set here and put back in TearDown.
        Queue::wait_time_ms = 500;
    }
    void TearDown() override
    {
        Queue::wait_time_ms = 500;
        Screen::TearDown();
    }

    // Steps the queue every 10 ms until `until`, noting when each command ran.
    std::vector<uint32_t> run_until(Queue &queue, uint32_t until)
    {
        std::vector<uint32_t> times;
        // The end is included and the clock stops one step past it: from 10000 to 11500 it is left
        // at 11510. Gaps that are multiples of 10 are hit exactly, which the equal comparisons of
        // the gap test need.
        for (; fake_now <= until; fake_now += 10) {
            const size_t before = ran.size();
            queue.process(false);
            // Two commands run in one step would give a single time, so comparing the number of
            // times with the number of commands also catches commands run together.
            if (ran.size() != before)
                times.push_back(fake_now);
        }
        return times;
    }

    bool popup_shown(const Queue &queue) const
    {
        // The window id is negative until the popup was first created, and only a real id may be
        // asked for its visibility.
        return queue.prompt_popup().popup_win >= 0 && get_show_window(queue.prompt_popup().popup_win);
    }

    // Members are built before SetUp and destroyed after TearDown, so this holds the services as
    // they were before the fakes went in.
    qd_test::scoped_override<command_queue_services> saved_io_{command_queue_io};
    qd_test::PrintedLines printed_;
};

TEST_F(QueueSteps, RunsTheCommandsOfALineAtLeastTheGapApart)
{
    for (const uint32_t gap : {500u, 1200u}) {
        SCOPED_TRACE(gap);
        ran.clear();
        Queue::wait_time_ms = gap;
        // A new queue for each gap, so no earlier run delays the first command, which is expected
        // at once.
        Queue queue;
        Line("Three||#one||#two||#three").action(queue);
        EXPECT_EQ(ran.size(), 0u) << "a line only queues";
        const uint32_t start = fake_now;
        // Two gaps lie between three commands; the third gap is spare time in which a late command
        // would still be noted.
        const std::vector<uint32_t> times = run_until(queue, start + 3 * gap);
        ASSERT_EQ(ran, (std::vector<std::string>{"#one", "#two", "#three"}));
        ASSERT_EQ(times.size(), 3u);
        EXPECT_EQ(times[0], start);
        EXPECT_EQ(times[1] - times[0], gap);
        EXPECT_EQ(times[2] - times[1], gap);
        EXPECT_TRUE(queue.empty());
    }
}

// Both queues are stepped at the same clock reading. With a shared time of the last run #b1 would
// have to wait for the gap after #a1; #a2 does wait, as it is in the same queue.
TEST_F(QueueSteps, SeparateQueuesDoNotWaitForEachOther)
{
    Queue a, b;
    Line("A||#a1||#a2").action(a);
    Line("B||#b1").action(b);
    a.process(false);
    b.process(false);
    EXPECT_EQ(ran, (std::vector<std::string>{"#a1", "#b1"}));
}

TEST_F(QueueSteps, GoesOnWhenTheTickCounterWrapped)
{
    Queue queue;
    fake_now = 0xFFFFFF00u;
    Line("W||#first||#second").action(queue);
    queue.process(false);
    // Only 288 ms have passed, less than the gap of 500, yet the second command runs: a wrapped
    // counter ends the wait early instead of holding the queue until the clock has caught up.
    fake_now = 0x20;   // wrapped, 0x120 ms later
    queue.process(false);
    EXPECT_EQ(ran, (std::vector<std::string>{"#first", "#second"}));
}

TEST_F(QueueSteps, TheWaitNeverGoesBelowItsMinimum)
{
    const struct {
        unsigned set, got;
    } cases[] = {{100, 500}, {0, 500}, {499, 500}, {500, 500}, {2000, 2000}};
    for (const auto &c : cases) {
        // Smaller values, zero included, are raised to 500 ms; larger ones are taken as they are.
        set_command_queue_wait_time_ms(c.set);
        EXPECT_EQ(Queue::wait_time_ms, c.got) << c.set;
    }
}

// Each call to process does one thing: it asks the next open prompt, or, when all answers are
// there, runs the command. The answer comes in through input_handler between the calls, and hiding
// the popup is what lets the queue go on.
TEST_F(QueueSteps, AsksEachPromptInOrderThenRunsWithTheAnswers)
{
    Queue queue;
    Line("Give||#give <what> to <whom> now||#after").action(queue);
    queue.process(false);
    ASSERT_TRUE(popup_shown(queue));
    const window_info *label_win = window_from_id(queue.prompt_popup().popup_win);
    ASSERT_NE(label_win, nullptr);
    EXPECT_TRUE(ran.empty());

    // Ten times the gap, so what holds the queue here is the open popup and not the wait.
    fake_now += 5000;
    queue.process(false);   // the popup is up: nothing more is asked or run
    EXPECT_TRUE(ran.empty());

    Queue::input_handler("gold", &queue);
    hide_window(queue.prompt_popup().popup_win);   // what OK does after handing the text over
    queue.process(false);
    ASSERT_TRUE(popup_shown(queue)) << "the second prompt";
    Queue::input_handler("Bob", &queue);
    hide_window(queue.prompt_popup().popup_win);
    queue.process(false);
    EXPECT_EQ(ran, (std::vector<std::string>{"#give gold to Bob now"}));
    // The answers belong to one command; any left over would fill the prompts of the next.
    EXPECT_TRUE(queue.answers.empty());

    // The gap counts from the moment the command ran, not from when its prompt appeared: 100 ms
    // after it is too early, 600 ms is enough.
    fake_now += 100;
    queue.process(false);
    EXPECT_EQ(ran.size(), 1u) << "the next command still waits for the gap";
    fake_now += 500;
    queue.process(false);
    EXPECT_EQ(ran.back(), "#after");
}

TEST_F(QueueSteps, TheAnswerOfALeadingPromptStandsFirst)
{
    Queue queue;
    Line("Hi||<name> says hi").action(queue);
    queue.process(false);
    Queue::input_handler("Ann", &queue);
    hide_window(queue.prompt_popup().popup_win);
    queue.process(false);
    EXPECT_EQ(ran, (std::vector<std::string>{"Ann says hi"}));
}

TEST_F(QueueSteps, CancelInThePopupDropsEveryQueuedCommand)
{
    Queue queue;
    Line("Q||#ask <x>||#two||#three").action(queue);
    queue.process(false);
    ASSERT_TRUE(popup_shown(queue));
    Queue::cancel_handler(&queue);
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(queue.answers.empty());
    // Well past any gap, so an empty record means the commands are gone and not just waiting.
    fake_now += 10000;
    queue.process(false);
    EXPECT_TRUE(ran.empty());
}

TEST_F(QueueSteps, ClearHidesThePopup)
{
    Queue queue;
    queue.clear();   // never shown: nothing to hide
    Line("Q||#ask <x>").action(queue);
    queue.process(false);
    ASSERT_TRUE(popup_shown(queue));
    queue.clear();
    EXPECT_FALSE(popup_shown(queue));
    EXPECT_TRUE(queue.empty());
}

TEST_F(QueueSteps, ShowOnlyEchoesInGreyAndRunsNothing)
{
    Queue queue;
    Line("S||#one||#two <p>||bad <open").action(queue);
    // Put in by hand to show that echoing neither uses up nor clears answers.
    queue.answers = {"kept"};
    // With true the whole queue is emptied in one call, without waits or popups. The broken
    // command is echoed like the others and then followed by its error, so three commands give
    // four lines.
    queue.process(true);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.answers, (std::vector<std::string>{"kept"}));
    const auto lines = qd_test::PrintedLines::lines();
    ASSERT_EQ(lines.size(), 4u);
    const struct {
        uint8_t colour;
        const char *text;
    } expected[] = {{c_grey1, "#one"}, {c_grey1, "#two <p>"}, {c_grey1, "bad <open"}, {c_red1, "Invalid command text"}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].colour, expected[i].colour) << i;
        EXPECT_EQ(lines[i].channel, CHAT_SERVER) << i;
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
    }
}

TEST_F(QueueSteps, AnInvalidCommandPrintsItsErrorAndCostsOneGap)
{
    Queue queue;
    // "<>" leaves neither text nor prompt, so the command is invalid but still queued. Its error
    // takes a turn like a command that ran: #after is still held at 100 ms and runs at 600.
    Line("I||<>||#after").action(queue);
    queue.process(false);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(qd_test::PrintedLines::contains("Invalid command text"));
    fake_now += 100;
    queue.process(false);
    EXPECT_TRUE(ran.empty());
    fake_now += 500;
    queue.process(false);
    EXPECT_EQ(ran, (std::vector<std::string>{"#after"}));
}

} // namespace
