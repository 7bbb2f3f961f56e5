// The game window's mouse and keyboard roads, checked by the exact client messages they send: the click
// road by cursor kind, pick kind and modifiers, the right-click mode cycle, wheel zoom, control-right
// walking, and the keys of the root windows and the chat input line.
#include "game/gamewin.h"

#include "actors/actor_scripts.h"
#include "character/spells.h"
#include "chat/chat.h"
#include "chat/console_view.h"
#include "chat/pm_log.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "items/items.h"
#include "options/keys.h"
#include "render/camera.h"
#include "render/click_line.h"
#include "render/gl_init.h"
#include "sky/select.h"
#include "ui/cursors.h"
#include "actors/actor_banner.h"
#include "ui/context_menu.h"
#include "net/connection.h"
#include "support/printed_lines.h"
#include "support/test_support.h"
#include "support/recorded_messages.h"
#include "support/scoped_override.h"
#include "ui/window_fixtures.h"
#include "world/map_io.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// Puts the input globals into a neutral state around each test: walking mode, no item in hand and
// nothing under the mouse. The tests then set the cursor and the pick by hand, call a handler and
// compare the recorded messages byte for byte.
class GameInput : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // The initialiser of a static local runs once in the process, so the text buffers are set
        // up by the first test and shared by the later ones.
        static const bool buffers = [] {
            init_text_buffers();
            return true;
        }();
        (void)buffers;
        clear_input_line();
        action_mode = ACTION_MODE_WALK;
        // Slot numbers start at 0, so -1 stands for no item; a value left from another test would
        // turn a plain click into a use or a drop.
        item_dragged = use_item = storage_item_dragged = -1;
        object_under_mouse = -1;
        thing_under_the_mouse = PICK_NOTHING;
    }
    void TearDown() override
    {
        clear_input_line();
        item_dragged = use_item = storage_item_dragged = -1;
        object_under_mouse = -1;
        Screen::TearDown();
    }

    // Builds the message as it is recorded: the type byte, a 16-bit length with the low byte
    // first, then the data. The length counts the type byte but not itself, so {5, 7, 0, 0, 0}
    // becomes 5, 5, 0, 7, 0, 0, 0.
    static bytes frame_of(std::initializer_list<unsigned char> message)
    {
        bytes frame(message);
        // The length must be taken before the insert, which makes the frame two bytes longer.
        const size_t length = frame.size();   // the type byte and the data
        frame.insert(frame.begin() + 1, {static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>(length >> 8)});
        return frame;
    }
    static std::vector<bytes> sent() { return qd_test::RecordedClientMessages::get(); }

    qd_test::RecordedClientMessages recorder_;
    // The tests write these globals directly or change them through the handlers, so the fixture
    // holds an override on each for the whole test.
    qd_test::scoped_override<int> cursor_{current_cursor}, sit_{you_sit}, map_x_{tile_map_size_x}, map_y_{tile_map_size_y};
    qd_test::scoped_override<int> full_{full_screen}, target_close_{target_close_clicked_creature};
};

TEST_F(GameInput, ClicksByCursorPickKindAndModifiers)
{
    // A row sets what the look would have found and what is held, then gives the exact messages
    // and the use-with item left afterwards. An empty list means that the click must send nothing
    // at all.
    struct click_case {
        const char *what;
        int cursor, kind, id;
        // Mouse button and keyboard modifiers share one word, which is why a row can hold left |
        // KMOD_LSHIFT.
        uint32_t flags;
        int use_item_before, dragged_before;
        std::vector<bytes> sent;
        int use_item_after;
    };
    const uint32_t left = CLICK_LEFT;
    // Ids travel as four bytes, low byte first: 0x10203 becomes 3, 2, 1, 0. Harvesting sends two
    // bytes, so 0x12345 loses its top digit and becomes 0x45, 0x23. Using an object with no item
    // sends -1 as four 0xFF bytes.
    const click_case cases[] = {
        {"look at a player", CURSOR_EYE, PICK_PLAYER, 7, left, -1, -1, {frame_of({5, 7, 0, 0, 0})}, -1},
        {"look at a creature", CURSOR_EYE, PICK_CREATURE, 0x10203, left, -1, -1, {frame_of({5, 3, 2, 1, 0})}, -1},
        {"look at an object", CURSOR_EYE, PICK_3D_OBJECT, 12, left, -1, -1, {frame_of({27, 12, 0, 0, 0})}, -1},
        {"look at nothing", CURSOR_EYE, PICK_NOTHING, -1, left, -1, -1, {}, -1},
        {"harvest: the low 16 bits", CURSOR_HARVEST, PICK_3D_OBJECT, 0x12345, left, -1, -1, {frame_of({21, 0x45, 0x23})}, -1},
        {"attack a creature not in the list", CURSOR_ATTACK, PICK_CREATURE, 9, left, -1, -1, {frame_of({40, 9, 0, 0, 0})}, -1},
        {"attack nothing", CURSOR_ATTACK, PICK_NOTHING, -1, left, -1, -1, {}, -1},
        {"talk to an NPC", CURSOR_TALK, PICK_NPC, 3, left, -1, -1, {frame_of({28, 3, 0, 0, 0})}, -1},
        {"use an object", CURSOR_USE, PICK_3D_OBJECT, 44, left, -1, -1, {frame_of({16, 44, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})}, -1},
        {"use an item on an object", CURSOR_USE_WITEM, PICK_3D_OBJECT, 44, left, 5, -1, {frame_of({16, 44, 0, 0, 0, 5, 0, 0, 0})}, -1},
        {"shift keeps the item for the next use", CURSOR_USE_WITEM, PICK_3D_OBJECT, 44, left | KMOD_LSHIFT, 5, -1,
         {frame_of({16, 44, 0, 0, 0, 5, 0, 0, 0})}, 5},
        {"trade with a player", CURSOR_TRADE, PICK_PLAYER, 7, left, -1, -1, {frame_of({32, 7, 0, 0, 0})}, -1},
        {"no trade with a creature", CURSOR_TRADE, PICK_CREATURE, 7, left, -1, -1, {}, -1},
        {"a carried item drops", CURSOR_WALK, PICK_NOTHING, -1, left, -1, 3, {frame_of({22, 3, 1, 0, 0, 0})}, -1},
        {"the middle button alone", CURSOR_EYE, PICK_PLAYER, 7, CLICK_MIDDLE, -1, -1, {}, -1},
    };
    // The messages carry the slots' own position bytes.
    item_list[3] = inventory_item{unset_item_uid, 8, 3, 2, 0, 0, 0, 1, -1, 0, 0, 1};
    item_list[5] = inventory_item{unset_item_uid, 9, 5, 1, 0, 0, 1, 0, -1, 0, 0, 1};
    item_quantity = 1;
    for (const click_case &c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder gathers messages across calls, so without this a row would also be compared
        // with those of the rows before it.
        qd_test::RecordedClientMessages::clear();
        current_cursor = c.cursor;
        thing_under_the_mouse = c.kind;
        object_under_mouse = c.id;
        use_item = c.use_item_before;
        item_dragged = c.dragged_before;
        quantities.selected = 0;
        // The row that drops item 3 expects this quantity after the position byte, as the four
        // bytes 1, 0, 0, 0.
        quantities.quantity[0].val = 1;
        click_game_handler(nullptr, 100, 100, c.flags);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(use_item, c.use_item_after);
        item_dragged = -1;
    }
}

// A left click on the view is stored first and acted on later, once a look has told what lies
// under its point. Acting at once would use the cursor and pick of an earlier frame, here a walk
// over nothing.
TEST_F(GameInput, AClickOnTheViewActsOnWhatTheLookUnderItsPointFound)
{
    tile_map_size_x = tile_map_size_y = 0;   // a walk goes nowhere
    current_cursor = CURSOR_WALK;            // what the look a moment before found: nothing
    thing_under_the_mouse = PICK_NOTHING;
    object_under_mouse = -1;
    EXPECT_EQ(click_game_window(nullptr, 100, 100, CLICK_LEFT), 1);
    EXPECT_TRUE(game_click_waiting());
    EXPECT_TRUE(sent().empty()) << "nothing before the look";
    // The frame's look finds the NPC under the click's point, the button let go meanwhile.
    thing_under_the_mouse = PICK_NPC;
    object_under_mouse = 3;
    // The second argument says that a look was made for this click. The cursor is then worked out
    // anew from the NPC found, so CURSOR_WALK turns into CURSOR_TALK and the click talks to id 3.
    act_on_waiting_click(nullptr, true);
    EXPECT_EQ(sent(), std::vector<bytes>{frame_of({28, 3, 0, 0, 0})});
    EXPECT_EQ(current_cursor, CURSOR_TALK);
    EXPECT_FALSE(game_click_waiting());
    EXPECT_EQ(left_click, 0) << "the next press is a click again";

    // Without a look the click is acted on at its third frame, by what lies under the mouse then.
    qd_test::RecordedClientMessages::clear();
    // The NPC is still set as the thing under the mouse, so the third call without a look gives
    // the same talk message. The two calls before it must only wait.
    click_game_window(nullptr, 100, 100, CLICK_LEFT);
    act_on_waiting_click(nullptr, false);
    act_on_waiting_click(nullptr, false);
    EXPECT_TRUE(sent().empty());
    act_on_waiting_click(nullptr, false);
    EXPECT_EQ(sent(), std::vector<bytes>{frame_of({28, 3, 0, 0, 0})});

    // The wheel does not wait; a click made on a world no longer drawn is dropped.
    qd_test::RecordedClientMessages::clear();
    // The wheel needs no pick, so its direction changes within the call and nothing is left
    // waiting.
    camera_zoom_dir = 0;
    click_game_window(nullptr, 100, 100, CLICK_WHEEL_UP);
    EXPECT_EQ(camera_zoom_dir, -1);
    EXPECT_FALSE(game_click_waiting());
    click_game_window(nullptr, 100, 100, CLICK_LEFT);
    drop_waiting_clicks();
    // Even with a look made, a dropped click has nothing left to act on.
    act_on_waiting_click(nullptr, true);
    EXPECT_TRUE(sent().empty());
}

TEST_F(GameInput, ControlRightWalksToTheRayMarchedTile)
{
    tile_map_size_x = tile_map_size_y = 4;
    // The ray starts at x 3.3, y 4.6 and points straight down, so it meets the ground at the same
    // x and y. Tiles are half a unit wide: 3.3 / 0.5 gives 6 and 4.6 / 0.5 gives 9, the two 16-bit
    // values in the walk message.
    click_line = {3.3f, 4.6f, 10.0f, 0.0f, 0.0f, -1.0f, 40.0f};
    action_mode = ACTION_MODE_ATTACK;
    click_game_handler(nullptr, 100, 100, CLICK_RIGHT | KMOD_LCTRL);
    EXPECT_EQ(sent(), std::vector<bytes>{frame_of({1, 6, 0, 9, 0})}) << "even in attack mode";
    EXPECT_EQ(action_mode, ACTION_MODE_ATTACK);

    qd_test::RecordedClientMessages::clear();
    // Here x is 30 / 0.5 = 60, past the edge of the map of size 4, so no walk may be sent.
    click_line = {30.0f, 4.6f, 10.0f, 0.0f, 0.0f, -1.0f, 40.0f};
    click_game_handler(nullptr, 100, 100, CLICK_RIGHT | KMOD_LCTRL);
    EXPECT_TRUE(sent().empty()) << "a tile off the map";

    // Control-alt-right is a plain right click: nothing under the mouse, so back to walking.
    click_line = {3.3f, 4.6f, 10.0f, 0.0f, 0.0f, -1.0f, 40.0f};
    // Alt takes the click out of the walking road although control is held. The ray is on the map
    // again, so the empty list shows that the modifier stopped the walk and not the tile.
    click_game_handler(nullptr, 100, 100, CLICK_RIGHT | KMOD_LCTRL | KMOD_LALT);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(action_mode, ACTION_MODE_WALK);
}

TEST_F(GameInput, RightClicksCycleTheActionMode)
{
    // With this option set, the eye over a creature leads to use mode; without it the creature
    // would not be offered for use.
    include_use_cursor_on_animals = 1;
    thing_under_the_mouse = PICK_CREATURE;
    object_under_mouse = 9;
    current_cursor = CURSOR_EYE;
    click_game_handler(nullptr, 10, 10, CLICK_RIGHT);
    EXPECT_EQ(action_mode, ACTION_MODE_USE);
    current_cursor = CURSOR_USE;
    click_game_handler(nullptr, 10, 10, CLICK_RIGHT);
    EXPECT_EQ(action_mode, ACTION_MODE_WALK) << "no ranging weapon";
    include_use_cursor_on_animals = 0;

    action_mode = ACTION_MODE_LOOK;
    // Leaving the mode by a right click must also forget the item chosen to be used on something,
    // or the next click could still apply it.
    use_item = 4;
    object_under_mouse = -1;
    click_game_handler(nullptr, 10, 10, CLICK_RIGHT);
    EXPECT_EQ(action_mode, ACTION_MODE_WALK) << "nothing under the mouse";
    EXPECT_EQ(use_item, -1) << "the pending use-with item is dropped";
    EXPECT_TRUE(sent().empty());
}

// A right click on something takes the next mode from the cursor shown and the kind under the mouse.
TEST_F(GameInput, ARightClickTakesTheModeOfTheCursorAndTheKindUnderIt)
{
    // The same cursor can lead to different modes: the attack cursor goes on to look over a
    // creature but to walk over a player.
    struct row {
        int cursor, kind, mode;
    };
    const row rows[] = {
        {CURSOR_ATTACK, PICK_CREATURE, ACTION_MODE_LOOK},   {CURSOR_ATTACK, PICK_PLAYER, ACTION_MODE_WALK},
        {CURSOR_EYE, PICK_PLAYER, ACTION_MODE_TRADE},       {CURSOR_EYE, PICK_3D_OBJECT, ACTION_MODE_USE},
        {CURSOR_PICK, PICK_3D_OBJECT, ACTION_MODE_LOOK},    {CURSOR_PICK, PICK_PLAYER, ACTION_MODE_WALK},
        {CURSOR_HARVEST, PICK_PLAYER, ACTION_MODE_LOOK},    {CURSOR_TRADE, PICK_PLAYER, ACTION_MODE_ATTACK},
        {CURSOR_WAND, PICK_CREATURE, ACTION_MODE_ATTACK},   {CURSOR_WAND, PICK_3D_OBJECT, ACTION_MODE_LOOK},
        {CURSOR_TALK, PICK_CREATURE, ACTION_MODE_WALK},
    };
    include_use_cursor_on_animals = 0;
    // A waiting spell target or the mouse over the banner could send the right click down another
    // road, so both are switched off.
    qd_test::scoped_override<int> no_target{spell_result, 0}, no_banner{cm_mouse_over_banner, 0};
    object_under_mouse = 9;
    for (const row &r : rows) {
        // No row expects this mode, so a click that leaves the mode untouched fails in every row.
        action_mode = ACTION_MODE_SPELL_TARGET;
        current_cursor = r.cursor;
        thing_under_the_mouse = r.kind;
        click_game_handler(nullptr, 10, 10, CLICK_RIGHT);
        EXPECT_EQ(action_mode, r.mode) << "cursor " << r.cursor << " over kind " << r.kind;
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(GameInput, ARightClickOnOurBannerOpensTheBannerMenu)
{
    qd_test::scoped_override<int> over{cm_mouse_over_banner, 1}, disabled{cm_banner_disabled, 0};
    // The bound variables get differing values, so a menu line tied to the wrong one shows up in
    // the listing.
    qd_test::scoped_override<int> names{view_names, 1}, sitting{sit_lock, 1}, ranging{ranging_lock, 0};
    current_cursor = CURSOR_WALK;
    action_mode = ACTION_MODE_LOOK;
    click_game_handler(nullptr, 10, 10, CLICK_RIGHT);
    // The id is kept because the rows further down must open this very menu and not just some
    // menu.
    const size_t menu = cm_window_shown();
    ASSERT_NE(menu, CM_INIT_VALUE);
    EXPECT_EQ(action_mode, ACTION_MODE_WALK) << "the click goes on after the menu";
    // cm_showinfo prints to standard output, so the listing can be read only by capturing it
    // around the call.
    testing::internal::CaptureStdout();
    cm_showinfo();
    const std::string listing = testing::internal::GetCapturedStdout();
    const std::string id = "menu_id=" + std::to_string(menu) + " has_bools=1\n";
    // Each line shows the variable it is bound to.
    EXPECT_NE(listing.find(id + "    [Show Names] value=1 ungreyed normal\n    [Show Health Bars] value=0"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("    [Sit Lock] value=1  config name=[sit_lock] ungreyed normal\n"
                           "    [Ranging Lock] value=0 ungreyed normal\n    [--] ungreyed separator\n"
                           "    [Disable This Menu] value=0  config name=[cm_banner_disabled] ungreyed normal\n"),
              std::string::npos)
        << listing;
    // Closes the menu; the assertion after it makes sure that the rows start with none shown.
    cm_post_show_check(1);
    ASSERT_EQ(cm_window_shown(), CM_INIT_VALUE);

    struct case_row {
        int cursor, over_banner, disabled;
        bool opens;
        const char *why;
    };
    // Within two seconds of the last opening, only with the cursor it opened with.
    const case_row rows[] = {
        {CURSOR_ATTACK, 1, 0, false, "another cursor soon after"},
        {CURSOR_WALK, 1, 0, true, "the same cursor"},
        {CURSOR_WALK, 0, 0, false, "not over the banner"},
        {CURSOR_WALK, 1, 1, false, "the menu disabled"},
    };
    for (const case_row &row : rows) {
        current_cursor = row.cursor;
        cm_mouse_over_banner = row.over_banner;
        cm_banner_disabled = row.disabled;
        click_game_handler(nullptr, 10, 10, CLICK_RIGHT);
        EXPECT_EQ(cm_window_shown() == menu, row.opens) << row.why;
        // A menu left open by one row would make the next row look as if it had opened it.
        cm_post_show_check(1);
    }
    EXPECT_TRUE(sent().empty());
}

// Each wheel step sets a speed, 10 with control and 1 without, and a direction, -1 for up and 1
// for down. A second step the same way lengthens the zoom from 100 to 200, while a step the other
// way brings it to 100 and not 300.
TEST_F(GameInput, TheWheelZooms)
{
    camera_zoom_dir = 0;
    camera_zoom_duration = 0;
    click_game_handler(nullptr, 10, 10, CLICK_WHEEL_UP | KMOD_LCTRL);
    EXPECT_EQ(camera_zoom_speed, 10);
    EXPECT_EQ(camera_zoom_dir, -1);
    EXPECT_EQ(camera_zoom_duration, 100);
    click_game_handler(nullptr, 10, 10, CLICK_WHEEL_UP);
    EXPECT_EQ(camera_zoom_speed, 1);
    EXPECT_EQ(camera_zoom_duration, 200);
    click_game_handler(nullptr, 10, 10, CLICK_WHEEL_DOWN);
    EXPECT_EQ(camera_zoom_dir, 1);
    EXPECT_EQ(camera_zoom_duration, 100);
    // These camera globals are not among the fixture's overrides, so the test leaves them at rest
    // itself.
    camera_zoom_dir = 0;
    camera_zoom_duration = 0;
}

TEST_F(GameInput, KeysAndTheChatLine)
{
    // Disconnected, as a test is, the first plain key would start a connection; a client locked to the
    // console does not.
    const qd_test::scoped_override<int> locked(locked_to_console, 1);
    const uint16_t lalt = KMOD_LALT;
    you_sit = 0;
    // Num Lock is held in the modifier word on purpose: it must not keep alt-s from matching.
    EXPECT_EQ(keypress_game_handler(nullptr, 0, 0, SDLK_s, 0, lalt | KMOD_NUM), 1);
    // The key sends the opposite of you_sit, so the test changes the variable itself between the
    // presses: 0 asks to sit with {7, 1}, 1 asks to stand with {7, 0}.
    you_sit = 1;
    keypress_game_handler(nullptr, 0, 0, SDLK_s, 0, lalt);
    EXPECT_EQ(sent(), (std::vector<bytes>{frame_of({7, 1}), frame_of({7, 0})})) << "sit down, stand up";

    qd_test::RecordedClientMessages::clear();
    // Typed text needs both the key code and the character; for these plain letters the two have
    // the same value.
    for (char c : std::string("hi"))
        keypress_game_handler(nullptr, 0, 0, static_cast<uint32_t>(c), static_cast<uint32_t>(c), 0);
    const int fullscreen_before = full_screen;
    // The line still holds "hi", so this also shows that alt-Return is taken before the Return
    // that sends the line.
    EXPECT_EQ(keypress_game_handler(nullptr, 0, 0, SDLK_RETURN, 0, lalt), 1);
    EXPECT_NE(full_screen, fullscreen_before) << "alt-Return toggles the full screen";
    EXPECT_TRUE(sent().empty()) << "and sends nothing";
    EXPECT_EQ(keypress_game_handler(nullptr, 0, 0, SDLK_RETURN, 0, 0), 1);
    // Type 0 is followed by the bare text without a closing zero, and the line is emptied once it
    // has been sent.
    EXPECT_EQ(sent(), std::vector<bytes>{frame_of({0, 'h', 'i'})}) << "Return sends the line";
    EXPECT_EQ(input_text_line.len, 0);
    // A return of 0 means that the key was not used, unlike the 1 given when there was a line to
    // send.
    EXPECT_EQ(keypress_game_handler(nullptr, 0, 0, SDLK_RETURN, 0, 0), 0) << "an empty line";

    keypress_game_handler(nullptr, 0, 0, 0, 0x141, 0);   // L with stroke has no byte of its own
    EXPECT_EQ(input_text_line.len, 0) << "a character beyond Latin-1 types nothing";
    // The line takes 160 characters. The next one must leave the length alone and must not
    // overwrite the last place, which is why a different letter is tried.
    for (int i = 0; i < 160; ++i)
        keypress_game_handler(nullptr, 0, 0, 'a', 'a', 0);
    EXPECT_EQ(input_text_line.len, 160);
    keypress_game_handler(nullptr, 0, 0, 'b', 'b', 0);
    EXPECT_EQ(input_text_line.len, 160) << "the 161st character is dropped";
    EXPECT_EQ(input_text_line.data[159], 'a');
    EXPECT_EQ(keypress_game_handler(nullptr, 0, 0, SDLK_BACKSPACE, 8, 0), 1);
    EXPECT_EQ(input_text_line.len, 159) << "Backspace still works";
}

// While the connection is down a plain key tries again, except the keys that show a window or a view, so
// that the player can open the console to read why.
TEST_F(GameInput, DisconnectedTheWindowKeysShowWindowsAndOtherPlainKeysTryAgain)
{
    // The rows mean something only while there is no connection, since a plain key starts a new
    // try just then.
    ASSERT_EQ(is_disconnected(), 1);
    const unsigned short closed = qd_test::closed_port();
    ASSERT_NE(closed, 0);
    connection_set_server("127.0.0.1", closed, 0);   // a try there fails at once
    const int inventory = plain(10, 10, 50, 50);
    hide_window(inventory);
    const qd_test::scoped_override<int> invent(managed_windows[MW_INVENT].id, inventory);
    const qd_test::scoped_override<key_def> items_key(K_ITEMS, key_def{SDLK_F10, 0, "#K_ITEMS"});   // bound plain
    struct row {
        const char *name;
        uint32_t key, ch;
        bool tries_again;
    };
    // Function of the key decides, not whether it prints: the backtick carries a character and
    // still starts no try, while a letter and Return do.
    const row rows[] = {
        {"the console key", K_CONSOLE.key_code, 0, false},
        {"the backtick", SDLK_BACKQUOTE, '`', false},
        {"the map key", K_MAP.key_code, 0, false},
        {"a managed window's own key", SDLK_F10, 0, false},
        {"a letter", SDLK_x, 'x', true},
        {"Return", SDLK_RETURN, 13, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        // A new recorder for each row keeps the line of an earlier try from counting for a later
        // key.
        qd_test::PrintedLines printed;
        keypress_root_common(r.key, r.ch, 0);
        EXPECT_EQ(printed.contains("Connecting to Server..."), r.tries_again);
    }
    EXPECT_TRUE(get_show_window(inventory)) << "its own key showed the window";
}

TEST_F(GameInput, TheHideKeyTwiceRestoresTheWindowsThatWereOpen)
{
    // One window starts shown and one hidden, because the second press must restore the earlier
    // state and not simply show everything.
    const int open = plain(10, 10, 50, 50), closed = plain(100, 10, 50, 50);
    hide_window(closed);
    // The key works on the managed windows, so the plain ones have to be entered there under real
    // slots.
    const qd_test::scoped_override<int> buddy(managed_windows[MW_BUDDY].id, open);
    const qd_test::scoped_override<int> emotes(managed_windows[MW_EMOTEWIN].id, closed);
    // The ground bag's window goes with its bag, closed, and stays closed.
    const int bag = plain(200, 10, 50, 50);
    const qd_test::scoped_override<int> bags(managed_windows[MW_BAGS].id, bag);
    EXPECT_EQ(keypress_root_common(SDLK_d, 0, KMOD_LALT), 1);
    EXPECT_FALSE(get_show_window(open));
    EXPECT_FALSE(get_show_window(closed));
    EXPECT_FALSE(get_show_window(bag));
    // The same key now takes the road back, showing what the first press hid, apart from the bag
    // window.
    EXPECT_EQ(keypress_root_common(SDLK_d, 0, KMOD_LALT), 1);
    EXPECT_TRUE(get_show_window(open)) << "shown again";
    EXPECT_FALSE(get_show_window(closed)) << "it was not open";
    EXPECT_FALSE(get_show_window(bag)) << "an empty bag window came back";
}

TEST_F(GameInput, TheAfkKeyIsNotTheStatsKey)
{
    // With both on LCTRL a the stats key, tested first, took the key and AFK was never reached.
    EXPECT_FALSE(K_AFK.key_code == K_STATS.key_code && K_AFK.key_mod == K_STATS.key_mod);
    // The key is a toggle: one press changes the state and a second brings back the value read
    // here, whichever it was.
    const int afk_before = afk;
    keypress_root_common(K_AFK.key_code, 0, K_AFK.key_mod);
    EXPECT_NE(afk, afk_before);
    keypress_root_common(K_AFK.key_code, 0, K_AFK.key_mod);
    EXPECT_EQ(afk, afk_before);
}

// The AFK key leaves the player away: the idle check of the frames that follow does not bring him back
// before his next input.
TEST_F(GameInput, TheAfkKeyLeavesThePlayerAwayUntilTheNextInput)
{
    const qd_test::scoped_override<int> delay(afk_time, 300000), away(afk, 0);
    set_stand_in_connected(1);   // the idle check runs only while connected
    cur_time = 2000000;
    // The player counts as active at this very moment, with an idle time of 0 against a delay of
    // 300000 ms. An idle check that looked at the time alone would end the away state the key has
    // just begun.
    last_action_time = cur_time;
    keypress_root_common(K_AFK.key_code, 0, K_AFK.key_mod);
    ASSERT_EQ(afk, 1);
    check_afk_state();
    // The check runs once at the time of the key press and once 16 ms later, to cover a following
    // frame as well.
    cur_time += 16;
    check_afk_state();
    EXPECT_EQ(afk, 1) << "the next frame ended it";
    set_stand_in_connected(0);
}

} // namespace
