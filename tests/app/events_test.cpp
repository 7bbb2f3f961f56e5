/*
 * Checks how HandleEvent turns SDL events into calls on the window manager's sinks and into
 * changes of global input state. Events built by the fixture's helpers go through SDL's queue or
 * straight into HandleEvent; the recording sinks append what reaches them to one shared list,
 * which the tests compare with the expected sequence. The sinks' answers can be set, since
 * dispatch behaves differently when a window takes a key or a drag. Because buttons, focus,
 * modifiers and timestamps carry over from one event to the next, the state has to be reset before
 * a test or table row that starts afresh.
 */
#include "app/events.h"
#include "app/main_loop.h"
#include "app/qdconfig_handlers.h"
#include "chat/pm_log.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "options/qdconfig.h"
#include "render/gl_init.h"
#include "ui/cursors.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <string>
#include <vector>
#include "support/recorded_messages.h"
#include "support/scoped_override.h"

namespace {

// Every call dispatch makes into the window manager, in order.
struct call {
    std::string kind;
    int x = 0, y = 0;
    uint32_t flags = 0;
    uint32_t key = 0, character = 0;
    bool operator==(const call &o) const
    {
        // Compares all six fields, so an expected call that leaves out the trailing ones also
        // demands that flags, key and character be zero.
        return kind == o.kind && x == o.x && y == o.y && flags == o.flags && key == o.key && character == o.character;
    }
};

// The sinks are plain functions without captures, so they can reach the list and the two answers
// below only as globals; SetUp restores all three before each test.
std::vector<call> calls;
// What the key sink returns: -1 says that no window took the key, while the tests use 1, 3 and 4
// for a taken one.
int keypress_answer = -1;
// With -1 dispatch goes on to drag_in after drag; with 0 a window is being moved and drag_in is
// not called.
int drag_answer = -1;

// Lets GoogleTest print readable calls when a comparison fails. The stream is set back to decimal
// after the flags because std::hex would otherwise stay in force for the key and character.
std::ostream &operator<<(std::ostream &out, const call &c)
{
    return out << c.kind << "(" << c.x << "," << c.y << " flags 0x" << std::hex << c.flags << std::dec << " key "
               << c.key << " char " << c.character << ")";
}

// The entries are positional: click, drag_in, drag, end_drag, key press. Arguments without a name
// are not recorded, so no test here can check them.
const event_sinks recording = {
    [](int x, int y, uint32_t flags) { calls.push_back({"click", x, y, flags}); return 0; },
    [](int x, int y, uint32_t flags, int, int) { calls.push_back({"drag_in", x, y, flags}); return -1; },
    [](int x, int y, int, int) { calls.push_back({"drag", x, y}); return drag_answer; },
    [] { calls.push_back({"end_drag"}); },
    [](int x, int y, uint32_t key, uint32_t character, uint16_t) {
        calls.push_back({"key", x, y, 0, key, character});
        return keypress_answer;
    },
};

// Gives each test an empty SDL queue, cleared input state and the recording sinks on a 640 x 480
// drawable, and provides builders for the events.
class EventDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL's event queue alone: no window is needed to carry events to dispatch.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Events still queued from earlier would be polled together with the first one pushed and
        // add calls the test does not expect.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // SDL keeps the modifier state itself, apart from the client's state, so it needs its own
        // reset here and in TearDown.
        SDL_SetModState(KMOD_NONE);
        reset_event_state();
        set_event_sinks(&recording);
        calls.clear();
        keypress_answer = -1;
        drag_answer = -1;
        window_width = 640;
        window_height = 480;
        have_mouse = 0;
        sdl_cursors = 1;
        clear_mod_keys_on_focus = 0;
    }
    void TearDown() override
    {
        set_event_sinks(nullptr);
        SDL_SetModState(KMOD_NONE);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Through SDL's own queue, as the main loop receives it.
    static int push_and_dispatch(SDL_Event event)
    {
        // SDL_PushEvent overwrites the event's timestamp with the current tick. Tests that depend
        // on exact milliseconds therefore pass their events to HandleEvent directly.
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        int result = 0;
        SDL_Event polled;
        // Polls until the queue is empty, so events SDL adds by itself are dispatched too; the
        // results are or-ed together so that a quit among them is not lost.
        while (SDL_PollEvent(&polled))
            result |= HandleEvent(&polled);
        return result;
    }
    static SDL_Event button(bool down, uint8_t which, int x, int y)
    {
        SDL_Event e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event motion(int x, int y, uint32_t held)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = 1;
        // The mask of buttons held during the motion, such as SDL_BUTTON_LMASK, not a single
        // button's number.
        e.motion.state = held;
        return e;
    }
    static SDL_Event wheel(int y)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        return e;
    }
    static SDL_Event key(SDL_Keycode sym, uint32_t time)
    {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.timestamp = time;
        e.key.keysym.sym = sym;
        return e;
    }
    static SDL_Event text(const char *utf8, uint32_t time)
    {
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        e.text.timestamp = time;
        // The text field is a fixed array inside the event; SDL_strlcpy cuts what does not fit and
        // still terminates it.
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        return e;
    }
    static SDL_Event window(uint8_t what, uint32_t time)
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.timestamp = time;
        return e;
    }
    // Picks the recorded calls of one kind in their order, for tests that do not care what else
    // was called. It returns copies, so a result stays valid after calls is cleared.
    static std::vector<call> only(const std::string &kind)
    {
        std::vector<call> out;
        for (const call &c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }
};

// From the options' defaults, without any qd.ini line, five idle minutes set the player away and the next
// key brings him back; the clock is the main loop's tick, set by hand.
TEST_F(EventDispatch, AwayFromTheKeyboardRunsOnTheDefaultOptions)
{
    free_vars();
    afk_time = 0;   // whatever an earlier start left
    init_vars();
    init_text_buffers();
    const qd_test::message_tap_reset tap_reset;
    set_client_message_tap([](const unsigned char *, int n) { return n; });
    set_stand_in_connected(1);
    const qd_test::scoped_override<int> sitting(you_sit, 1);
    afk = 0;
    cur_time = 1000000;
    push_and_dispatch(key(SDLK_a, 1));   // the player's last input
    // The key set the idle clock to 1000000, so at 1300000 exactly 300000 ms have passed. One more
    // millisecond makes it 300001, which is past the delay.
    cur_time += 5 * 60000;
    check_afk_state();
    EXPECT_EQ(afk, 0) << "five minutes exactly are not yet more than the delay";
    cur_time += 1;
    check_afk_state();
    EXPECT_EQ(afk, 1) << "away after five idle minutes";
    cur_time += 10 * 60000;
    // The key moves the idle clock up to 1900001, so the check that follows finds no idle time at
    // all.
    push_and_dispatch(key(SDLK_b, 2));
    check_afk_state();
    EXPECT_EQ(afk, 0) << "back at the next key";
    free_vars();
}

// A key press that a window took may set the idle clock itself (the AFK key sets it past the delay); the
// character SDL sends for the same press is dropped and must not count as activity again. A character that
// is delivered (no window took its key) counts.
TEST_F(EventDispatch, TheCharacterOfATakenKeyLeavesTheIdleClockAsTheKeyLeftIt)
{
    const qd_test::scoped_override<int> delay(afk_time, 300000);
    const qd_test::scoped_override<uint32_t> last(last_action_time, 0);
    cur_time = 1000000;
    // Keeps the four recording mouse sinks and replaces the key sink with one that takes only the
    // A key.
    const event_sinks away_key = {recording.click, recording.drag_in, recording.drag, recording.end_drag,
                                  [](int, int, uint32_t key, uint32_t, uint16_t) {
                                      if (key != SDLK_a)
                                          return -1;
                                      // With the clock at 1000000 this makes 999999 ms of idle
                                      // time, well past the delay of 300000. Had the dropped
                                      // character counted, the value would be 1000000 again.
                                      last_action_time = 1;   // what the AFK key leaves
                                      return 1;
                                  }};
    set_event_sinks(&away_key);
    push_and_dispatch(key(SDLK_a, 50));
    push_and_dispatch(text("a", 52));
    EXPECT_EQ(last_action_time, 1u) << "the dropped character counted as activity";

    push_and_dispatch(key(SDLK_b, 60));   // taken by no window: its character is delivered
    // The press of B has itself renewed the idle clock. Setting it back to 1 makes sure that only
    // the character can bring it up to cur_time.
    last_action_time = 1;
    push_and_dispatch(text("b", 62));
    EXPECT_EQ(last_action_time, cur_time);
}

TEST_F(EventDispatch, QuitIsReportedAndNothingElseIs)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    EXPECT_EQ(push_and_dispatch(quit), 1);
    EXPECT_EQ(push_and_dispatch(motion(1, 1, 0)), 0);
    EXPECT_EQ(push_and_dispatch(key(SDLK_a, 100)), 0);
}

TEST_F(EventDispatch, LeftPressClicksOnceThenDragsUntilRelease)
{
    push_and_dispatch(button(true, SDL_BUTTON_LEFT, 10, 20));
    // The press alone already gives the whole sequence: one click, then a drag step at the same
    // point, handed on to drag_in because the drag sink answered -1.
    EXPECT_EQ(calls, (std::vector<call>{{"click", 10, 20, CLICK_LEFT}, {"drag", 10, 20}, {"drag_in", 10, 20, CLICK_LEFT}}));
    EXPECT_EQ(left_click, 1);

    calls.clear();
    push_and_dispatch(motion(12, 22, SDL_BUTTON_LMASK));
    push_and_dispatch(motion(14, 24, SDL_BUTTON_LMASK));
    EXPECT_TRUE(only("click").empty()) << "moving with the button held gives no further click";
    EXPECT_EQ(only("drag").size(), 2u);
    // left_click is a counter and not a flag: 1 from the press and one more for each of the two
    // motions. The release sets it back to 0.
    EXPECT_EQ(left_click, 3);

    calls.clear();
    drag_answer = 0;   // a window is being moved: the drag is not handed on
    push_and_dispatch(motion(16, 26, SDL_BUTTON_LMASK));
    EXPECT_EQ(calls, (std::vector<call>{{"drag", 16, 26}}));

    calls.clear();
    push_and_dispatch(button(false, SDL_BUTTON_LEFT, 16, 26));
    EXPECT_EQ(calls, (std::vector<call>{{"end_drag"}}));
    EXPECT_EQ(left_click, 0);
}

TEST_F(EventDispatch, WheelClicksWithItsDirectionAndEndsAHeldDrag)
{
    // A wheel event built here carries no pointer position, so a motion places the pointer first.
    push_and_dispatch(motion(30, 40, 0));
    calls.clear();
    push_and_dispatch(wheel(1));
    // An amount of -2 still gives a single click; the sign chooses the direction and the size is
    // not repeated as clicks.
    push_and_dispatch(wheel(-2));
    push_and_dispatch(wheel(0));
    std::vector<call> clicks = only("click");
    ASSERT_EQ(clicks.size(), 2u) << "a wheel event without vertical amount clicks nothing";
    EXPECT_EQ(clicks[0].flags, CLICK_WHEEL_UP);
    EXPECT_EQ(clicks[1].flags, CLICK_WHEEL_DOWN);

    push_and_dispatch(button(true, SDL_BUTTON_LEFT, 30, 40));
    calls.clear();
    push_and_dispatch(wheel(1));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().kind, "end_drag");
    // The held press has to end before the flags are built, or CLICK_LEFT would be set beside
    // CLICK_WHEEL_UP and this exact comparison would fail.
    EXPECT_EQ(only("click").at(0).flags, CLICK_WHEEL_UP) << "the press is over once the wheel turns";
    EXPECT_TRUE(only("drag").empty());
    EXPECT_EQ(left_click, 0);
}

// A button pressed under some modifiers, and the exact flags its click must carry.
struct flag_case {
    uint8_t button;
    SDL_Keymod modifiers;
    uint32_t flags;
};

TEST_F(EventDispatch, ClickFlagsCarryButtonsAndTheSixModifierBits)
{
    // The modifier bits are SDL's own values passed through: right Ctrl is 0x80, left Alt 0x100
    // and right Alt 0x200, so the fifth row expects CLICK_RIGHT | 0x380. Num Lock, Caps Lock and
    // Mode lie outside the six bits and leave no trace.
    const flag_case cases[] = {
        {SDL_BUTTON_RIGHT, KMOD_NONE, CLICK_RIGHT},
        {SDL_BUTTON_MIDDLE, KMOD_NONE, CLICK_MIDDLE},
        {SDL_BUTTON_LEFT, KMOD_LSHIFT, CLICK_LEFT | 0x1},
        {SDL_BUTTON_LEFT, SDL_Keymod(KMOD_RSHIFT | KMOD_LCTRL), CLICK_LEFT | 0x2 | 0x40},
        {SDL_BUTTON_RIGHT, SDL_Keymod(KMOD_RCTRL | KMOD_LALT | KMOD_RALT), CLICK_RIGHT | 0x80 | 0x100 | 0x200},
        {SDL_BUTTON_LEFT, SDL_Keymod(KMOD_NUM | KMOD_CAPS | KMOD_MODE), CLICK_LEFT},   // masked out
        {SDL_BUTTON_LEFT, KMOD_LGUI, CLICK_LEFT | CLICK_MIDDLE},   // a command key counts as middle
    };
    for (const flag_case &c : cases) {
        reset_event_state();
        calls.clear();
        SDL_SetModState(c.modifiers);
        push_and_dispatch(button(true, c.button, 5, 6));
        std::vector<call> clicks = only("click");
        ASSERT_EQ(clicks.size(), 1u) << "button " << int(c.button);
        EXPECT_EQ(clicks[0].flags, c.flags) << "button " << int(c.button) << " modifiers 0x" << std::hex << c.modifiers;
        push_and_dispatch(button(false, c.button, 5, 6));
    }
}

// No button is held in either motion. The press comes from SDL's modifier state at the time of the
// event, and the next motion without the key ends it.
TEST_F(EventDispatch, GuiKeyHeldDuringMotionCountsAsMiddlePress)
{
    SDL_SetModState(KMOD_RGUI);
    push_and_dispatch(motion(3, 3, 0));
    EXPECT_EQ(middle_click, 1);
    EXPECT_EQ(only("click").at(0).flags, CLICK_MIDDLE);
    SDL_SetModState(KMOD_NONE);
    push_and_dispatch(motion(4, 4, 0));
    EXPECT_EQ(middle_click, 0);
}

TEST_F(EventDispatch, ButtonsOutsideTheDrawableOrWithoutFocusAreIgnored)
{
    // Valid positions run from 0 to 639 and from 0 to 479, so 640 and 480 are the first ones
    // outside. Each of the first two rows breaks one axis only, which shows that both are checked.
    const SDL_Event outside[] = {
        button(true, SDL_BUTTON_LEFT, 640, 10),
        button(true, SDL_BUTTON_LEFT, 10, 480),
        button(true, SDL_BUTTON_LEFT, 9999, 9999),
    };
    for (const SDL_Event &e : outside)
        push_and_dispatch(e);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(left_click, 0);

    push_and_dispatch(button(true, SDL_BUTTON_LEFT, 639, 479));
    EXPECT_EQ(only("click").size(), 1u) << "the last pixel is inside";
    // Releases the button so that the part about focus starts with none held.
    push_and_dispatch(button(false, SDL_BUTTON_LEFT, 639, 479));

    calls.clear();
    push_and_dispatch(window(SDL_WINDOWEVENT_FOCUS_LOST, 100));
    EXPECT_EQ(qd_input_focus, 0);
    push_and_dispatch(button(true, SDL_BUTTON_LEFT, 10, 10));
    EXPECT_TRUE(calls.empty()) << "no focus of either kind";
}

struct tab_case {
    uint32_t after_focus_ms;
    bool delivered;
};

// A Tab less than 50 ms after the focus event is swallowed: at 5049 it is dropped, at 5050 it
// reaches the windows.
TEST_F(EventDispatch, TabRightAfterRegainingFocusIsDropped)
{
    const tab_case cases[] = {{0, false}, {30, false}, {49, false}, {50, true}, {60, true}};
    for (const tab_case &c : cases) {
        reset_event_state();
        calls.clear();
        SDL_Event focus = window(SDL_WINDOWEVENT_FOCUS_GAINED, 5000);
        HandleEvent(&focus);
        SDL_Event tab = key(SDLK_TAB, 5000 + c.after_focus_ms);
        HandleEvent(&tab);
        EXPECT_EQ(only("key").size(), c.delivered ? 1u : 0u) << c.after_focus_ms << " ms after focus";
    }

    // Another key just after focus passes, and ends the grace time.
    reset_event_state();
    calls.clear();
    SDL_Event gained = window(SDL_WINDOWEVENT_FOCUS_GAINED, 5000);
    HandleEvent(&gained);
    // By time alone the Tab at 20 ms would be dropped; it passes because the A before it has
    // already ended the grace time.
    SDL_Event a = key(SDLK_a, 5010), tab = key(SDLK_TAB, 5020);
    HandleEvent(&a);
    HandleEvent(&tab);
    EXPECT_EQ(calls, (std::vector<call>{{"key", 0, 0, 0, SDLK_a, 0}, {"key", 0, 0, 0, SDLK_TAB, 0}}));
}

TEST_F(EventDispatch, KeyReachesTheWindowsWithThePointerPosition)
{
    push_and_dispatch(motion(100, 200, 0));
    calls.clear();
    keypress_answer = 4;
    SDL_Event k = key(SDLK_F5, 777);
    HandleEvent(&k);
    EXPECT_EQ(calls, (std::vector<call>{{"key", 100, 200, 0, static_cast<uint32_t>(SDLK_F5), 0}}));
    EXPECT_EQ(last_SDL_KEYDOWN_timestamp, 777u);
    // Dispatch remembers the time and the answer of the last key press; the rule for the text
    // event that follows a taken key needs both.
    EXPECT_EQ(last_SDL_KEYDOWN_return_value, 4);
    SDL_Event up = k;
    up.type = SDL_KEYUP;
    calls.clear();
    HandleEvent(&up);
    EXPECT_TRUE(calls.empty()) << "releases are ignored";
}

struct text_case {
    int key_answer;      // what the window manager answered for the key press
    uint32_t text_after; // ms between the key press and the text event
    bool delivered;
};

TEST_F(EventDispatch, TextRightAfterATakenKeyIsNotDeliveredTwice)
{
    // The limit of 10 ms is inclusive: after a taken key at 2000, text at 2010 is dropped and text
    // at 2011 delivered. After an answer of -1 the text is delivered however soon it comes.
    const text_case cases[] = {
        {3, 0, false}, {3, 10, false}, {3, 11, true}, {3, 500, true},
        {-1, 0, true}, {-1, 10, true},
    };
    for (const text_case &c : cases) {
        reset_event_state();
        calls.clear();
        keypress_answer = c.key_answer;
        SDL_Event k = key(SDLK_e, 2000);
        SDL_Event t = text("e", 2000 + c.text_after);
        HandleEvent(&k);
        HandleEvent(&t);
        // Key presses and characters arrive through the same sink, so a delivered text shows up as
        // a second "key" call, with key 0 and the code in character.
        std::vector<call> keys = only("key");
        ASSERT_GE(keys.size(), 1u);
        EXPECT_EQ(keys.size(), c.delivered ? 2u : 1u) << "answer " << c.key_answer << ", " << c.text_after << " ms";
        if (c.delivered && keys.size() == 2) {
            EXPECT_EQ(keys[1].key, 0u);
            EXPECT_EQ(keys[1].character, static_cast<uint32_t>('e'));
        }
    }
}

TEST_F(EventDispatch, AccentedLetterArrivesAsItsEightBitCode)
{
    // The two UTF-8 bytes join as (0xC3 & 0x1F) << 6 | (0xA9 & 0x3F), that is 0xC0 | 0x29 = 0xE9.
    // The three-byte sequence further down stands for a character beyond 0xFF and reaches no
    // window.
    SDL_Event t = text("\xC3\xA9", 9000);
    HandleEvent(&t);
    ASSERT_EQ(only("key").size(), 1u);
    EXPECT_EQ(only("key")[0].character, 0xE9u);
    calls.clear();
    SDL_Event euro = text("\xE2\x82\xAC", 9500);
    HandleEvent(&euro);
    EXPECT_TRUE(calls.empty());
}

// A UTF-8 input and the code expected for its first character, or -1 where there is none to
// deliver.
struct utf8_case {
    const char *text;
    int character;
};

TEST(TextInputCharacter, OnlyTheFirstCharacterOfTheLatinRangeIsKept)
{
    // The rows sit at the edges of the accepted ranges, the printable ASCII characters and 0xA0 to
    // 0xFF. C2 9F decodes to 0x9F, just below the upper range; in C3 7F the second byte is no
    // continuation byte, and a lone C3 is cut short.
    const utf8_case cases[] = {
        {"a", 'a'}, {" ", ' '}, {"~", '~'}, {"ab", 'a'},
        {"\x1F", -1}, {"\x7F", -1}, {"", -1},
        {"\xC2\xA0", 0xA0}, {"\xC2\xBF", 0xBF}, {"\xC2\x9F", -1},
        {"\xC3\x80", 0xC0}, {"\xC3\xA9", 0xE9}, {"\xC3\xBF", 0xFF}, {"\xC3\x7F", -1}, {"\xC3", -1},
        {"\xC4\x80", -1}, {"\xE2\x82\xAC", -1}, {"\xF0\x9F\x98\x80", -1},
    };
    for (const utf8_case &c : cases)
        EXPECT_EQ(text_input_character(c.text), c.character) << "text [" << c.text << "]";
    EXPECT_EQ(text_input_character(nullptr), -1);
}

TEST_F(EventDispatch, WindowStateSetsTheFrameCap)
{
    // limit_fps is the player's own cap, which RESTORED and EXPOSED put back into max_fps. SetUp
    // touches neither variable, so the test sets both to 0 at its end.
    limit_fps = 25;
    max_fps = 25;
    push_and_dispatch(window(SDL_WINDOWEVENT_MINIMIZED, 0));
    EXPECT_EQ(max_fps, MINIMISED_MAX_FPS);
    push_and_dispatch(window(SDL_WINDOWEVENT_RESTORED, 0));
    EXPECT_EQ(max_fps, 25);
    push_and_dispatch(window(SDL_WINDOWEVENT_HIDDEN, 0));
    EXPECT_EQ(max_fps, MINIMISED_MAX_FPS);
    push_and_dispatch(window(SDL_WINDOWEVENT_EXPOSED, 0));
    EXPECT_EQ(max_fps, 25);
    limit_fps = 0;
    max_fps = 0;
}

TEST_F(EventDispatch, ModifiersAreClearedWhenFocusReturnsAfterAQuarterSecond)
{
    clear_mod_keys_on_focus = 1;
    // The modifiers are cleared only after more than 250 ms away: focus lost at 1000 and back at
    // 1250 keeps Alt, back at 1251 clears it.
    struct { uint32_t back_after; bool cleared; } cases[] = {{100, false}, {250, false}, {251, true}};
    for (const auto &c : cases) {
        reset_event_state();
        SDL_Event lost = window(SDL_WINDOWEVENT_FOCUS_LOST, 1000);
        HandleEvent(&lost);
        // Set between loss and return, as a modifier that SDL still holds as pressed when the
        // focus comes back.
        SDL_SetModState(KMOD_LALT);
        SDL_Event gained = window(SDL_WINDOWEVENT_FOCUS_GAINED, 1000 + c.back_after);
        HandleEvent(&gained);
        EXPECT_EQ(SDL_GetModState() == KMOD_NONE, c.cleared) << c.back_after << " ms";
        // The time of the loss is forgotten only when the modifiers were cleared; in the two
        // shorter cases it stays set.
        EXPECT_EQ(last_loss == 0, c.cleared);
    }
}

// Calls the flag builder directly, without events or fixture. The arguments are the modifiers, the
// left, middle and right counters, the command key and the wheel amount.
TEST(ClickFlags, BitsFromModifiersCountersAndWheel)
{
    EXPECT_EQ(make_click_flags(0, 0, 0, 0, false, 0), 0u);
    // Of sixteen set bits only the six modifier bits remain: 0x1 + 0x2 + 0x40 + 0x80 + 0x100 +
    // 0x200 = 0x3C3.
    EXPECT_EQ(make_click_flags(0xFFFF, 0, 0, 0, false, 0), 0x3C3u);
    // Any count above zero means held, so 7 gives the same flag as 1.
    EXPECT_EQ(make_click_flags(0, 7, 0, 0, false, 0), CLICK_LEFT);
    EXPECT_EQ(make_click_flags(0, 0, 0, 1, false, 0), CLICK_RIGHT);
    EXPECT_EQ(make_click_flags(0, 0, 2, 0, false, 0), CLICK_MIDDLE);
    EXPECT_EQ(make_click_flags(0, 0, 0, 0, true, 0), CLICK_MIDDLE);
    EXPECT_EQ(make_click_flags(0, 0, 0, 0, false, 3), CLICK_WHEEL_UP);
    EXPECT_EQ(make_click_flags(0, 0, 0, 0, false, -1), CLICK_WHEEL_DOWN);
    EXPECT_EQ(make_click_flags(0x1 | 0x200, 1, 1, 1, false, -1),
              0x1u | 0x200u | CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT | CLICK_WHEEL_DOWN);
}

} // namespace
