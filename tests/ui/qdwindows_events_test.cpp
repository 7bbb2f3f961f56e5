// Event dispatch, driven by SDL events pushed through HandleEvent as the main loop receives them: the
// order in which windows and widgets are offered clicks, the close box and the resize corner, moving and
// resizing by drags, content drags held by a widget, keys to the windows under the pointer, the scale
// wheel and keys, and the keep-alive a click sends.
#include "support/fuzz_seeds.h"
#include "window_fixtures.h"

#include "net/connection.h"
#include "support/recorded_messages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace window_test;
using Dispatch = EventScreen;

// Which window handlers ran, in order, by window name.
std::vector<std::string> handled;
int click_answer = 0;

int note_click(window_info *win, int, int, uint32_t)
{
    handled.push_back(std::string("click ") + win->window_name);
    return click_answer;
}
int note_key(window_info *win, int, int, uint32_t, uint32_t, uint16_t)
{
    handled.push_back(std::string("key ") + win->window_name);
    return std::string(win->window_name) == "taker" ? 1 : 0;
}
int note_close(window_info *win)
{
    handled.push_back(std::string("close ") + win->window_name);
    return 0;
}
int note_widget_click(wl *w, int mx, int my, uint32_t)
{
    handled.push_back("widget " + std::to_string(w->id) + " at " + std::to_string(mx) + "," + std::to_string(my));
    return 1;
}

class DispatchOrder : public Dispatch {
protected:
    void SetUp() override
    {
        Dispatch::SetUp();
        handled.clear();
        click_answer = 0;
    }
    static int window(const char *name, int x, int y, int w, int h, uint32_t flags = 0)
    {
        const int id = create_window(name, -1, 0, x, y, w, h, WINDOW_SHOW | flags);
        set_window_handler(id, HANDLER_CLICK, note_click);
        set_window_handler(id, HANDLER_KEYPRESS, note_key);
        set_window_handler(id, HANDLER_CLOSE, note_close);
        return id;
    }
};

TEST_F(DispatchOrder, ClickGoesToTheTopMostWindowAndItsWidgetsFirst)
{
    const int root = window("root", 0, 0, 800, 600, WINDOW_ROOT);
    const int low = window("low", 100, 100, 300, 300);
    const int high = window("high", 200, 200, 300, 300);
    widget_add(high, 4, nullptr, 10, 10, 50, 50, 0, 1.0f, nullptr, nullptr, nullptr);
    widget_set_OnClick(high, 4, note_widget_click);
    select_window(low);
    select_window(high);

    // On the widget: it takes the click, the window's handler never sees it.
    press(200 + 30, 200 + 40);
    EXPECT_EQ(handled, std::vector<std::string>{"widget 4 at 20,30"});
    release(230, 240);
    handled.clear();
    // Beside the widget in the overlap: the high window's handler, and nothing below.
    press(250, 350);
    release(250, 350);
    EXPECT_EQ(handled, std::vector<std::string>{"click high"});
    handled.clear();
    // Raise the lower window by clicking where only it is; it comes on top.
    press(120, 120);
    release(120, 120);
    EXPECT_EQ(handled, std::vector<std::string>{"click low"});
    EXPECT_GT(win(low).order, win(high).order);
    handled.clear();
    // Now the overlap belongs to the low window.
    EXPECT_EQ(click_in_windows(250, 250, CLICK_LEFT), low);
    EXPECT_EQ(handled, std::vector<std::string>{"click low"});
    handled.clear();
    // Outside every ordinary window the root window is offered the click.
    click_answer = 1;
    EXPECT_EQ(click_in_windows(700, 50, CLICK_LEFT), root);
    EXPECT_EQ(handled, std::vector<std::string>{"click root"});
}

TEST_F(DispatchOrder, ClickTransparentWindowsPassTheirClientAreaBelow)
{
    const int below = window("below", 100, 100, 300, 300);
    const int glass = window("glass", 100, 120, 300, 300, WINDOW_CLICK_TRANSPARENT | WINDOW_TITLE_BAR);
    select_window(below);
    select_window(glass);
    EXPECT_EQ(click_in_windows(150, 200, CLICK_LEFT), below);
    EXPECT_EQ(handled, (std::vector<std::string>{"click glass", "click below"}));
    handled.clear();
    EXPECT_GT(win(below).order, win(glass).order) << "the window that took it is raised";
    select_window(glass);
    // On its title bar (above y = 120) the transparent window takes the click.
    EXPECT_EQ(click_in_windows(150, 110, CLICK_LEFT), glass);
    EXPECT_EQ(handled, std::vector<std::string>{"click glass"});
}

TEST_F(DispatchOrder, OnlyRootWindowsGetEventsBeforeTheFirstFrame)
{
    const int root = window("root", 0, 0, 800, 600, WINDOW_ROOT);
    window("ordinary", 100, 100, 300, 300);
    windows_list.display_level = 0;
    EXPECT_EQ(click_in_windows(150, 150, CLICK_LEFT), root);
    EXPECT_EQ(handled, std::vector<std::string>{"click root"});
    windows_list.display_level = 1;
}

struct close_click {
    const char *name;
    int mx, my;
    bool closes;
};

TEST_F(DispatchOrder, CloseBoxEdges)
{
    // 200 wide, box 20: the box is 180 < mx <= 200 and 0 < my <= 20.
    const close_click rows[] = {
        {"inside", 190, 10, true},
        {"right and bottom edges", 199, 20, true},
        {"left edge", 180, 10, false},
        {"top edge", 190, 0, false},
        {"below", 190, 21, false},
    };
    for (const close_click &r : rows) {
        SCOPED_TRACE(r.name);
        const int id = window("boxed", 100, 100, 200, 150, WINDOW_CLOSE_BOX);
        handled.clear();
        recorded.sounds.clear();
        click(100 + r.mx, 100 + r.my);
        EXPECT_EQ(get_show_window(id), r.closes ? 0 : 1);
        if (r.closes) {
            EXPECT_EQ(handled, std::vector<std::string>{"close boxed"});
            EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Window Close"});
        } else {
            EXPECT_EQ(handled, std::vector<std::string>{"click boxed"});
        }
        destroy_window(id);
    }
}

TEST_F(DispatchOrder, ACloseBoxClosesTheWindowItBelongsTo)
{
    const int left = window("left", 100, 100, 200, 150, WINDOW_CLOSE_BOX);
    const int right = window("right", 250, 90, 200, 150, WINDOW_CLOSE_BOX);
    select_window(left);
    // The right window's box lies clear of the left one.
    click(250 + 190, 90 + 10);
    EXPECT_EQ(get_show_window(right), 0);
    EXPECT_EQ(get_show_window(left), 1);
    // Over the left window's box lies the right window: its click, no close.
    show_window(right);
    handled.clear();
    click(100 + 190, 100 + 10);
    EXPECT_EQ(get_show_window(left), 1);
    EXPECT_EQ(handled, std::vector<std::string>{"click right"});
    select_window(left);
    click(100 + 190, 100 + 10);
    EXPECT_EQ(get_show_window(left), 0);
    EXPECT_EQ(get_show_window(right), 1);
}

TEST_F(DispatchOrder, TheStorageWindowStaysWhileTradeIsOpen)
{
    const int storage = window("storage", 100, 100, 200, 150, WINDOW_CLOSE_BOX);
    const int trade = window("trade", 400, 100, 200, 150);
    set_id_MW(4, storage);
    set_id_MW(0, trade);
    select_window(storage);
    click(100 + 190, 100 + 10);
    EXPECT_EQ(get_show_window(storage), 1);
    EXPECT_EQ(handled, std::vector<std::string>{"close storage"});
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Window Close"});
    hide_window(trade);
    click(100 + 190, 100 + 10);
    EXPECT_EQ(get_show_window(storage), 0);
}

TEST_F(DispatchOrder, DraggingTheTitleBarMovesFromTheSecondMotion)
{
    const int id = window("mover", 100, 100, 200, 150, WINDOW_TITLE_BAR | WINDOW_DRAGGABLE);
    press(150, 95);   // on the title bar, 16 high above y = 100: the press only picks the window
    EXPECT_EQ(win(id).cur_x, 100);
    EXPECT_EQ(win(id).dragged, 1);
    motion(155, 97, 5, 2);   // every motion after it moves the window by its own movement
    EXPECT_EQ(win(id).cur_x, 105);
    EXPECT_EQ(win(id).cur_y, 102);
    motion(165, 100, 10, 3);
    EXPECT_EQ(win(id).cur_x, 115);
    EXPECT_EQ(win(id).cur_y, 105);
    release(165, 100);
    EXPECT_EQ(win(id).dragged, 0);
    motion(185, 120, 20, 20, false);
    EXPECT_EQ(win(id).cur_x, 115) << "no move without the button";
}

TEST_F(DispatchOrder, DraggingTheBodyMovesNothing)
{
    const int below = window("below", 50, 50, 400, 400, WINDOW_DRAGGABLE | WINDOW_TITLE_BAR);
    const int above = window("above", 100, 100, 200, 150, WINDOW_TITLE_BAR | WINDOW_DRAGGABLE);
    select_window(below);
    select_window(above);
    press(150, 150);
    motion(160, 160, 10, 10);
    motion(170, 170, 10, 10);
    release(170, 170);
    EXPECT_EQ(win(above).cur_x, 100);
    EXPECT_EQ(win(below).cur_x, 50);
}

TEST_F(DispatchOrder, TheResizeCornerResizes)
{
    const int id = window("sizer", 100, 100, 200, 150, WINDOW_RESIZEABLE);
    press(100 + 195, 100 + 145);
    EXPECT_TRUE(handled.empty()) << "the corner takes the click and does nothing else";
    motion(100 + 200, 100 + 150, 5, 5);
    motion(100 + 210, 100 + 157, 10, 7);
    release(310, 257);
    EXPECT_EQ(win(id).len_x, 215);
    EXPECT_EQ(win(id).len_y, 162);
    EXPECT_EQ(win(id).cur_x, 100);
}

TEST_F(DispatchOrder, AWidgetKeepsTheDragUntilTheButtonIsReleased)
{
    const int id = window("slider", 100, 100, 300, 300);
    const uint32_t bar = vscrollbar_add_extended(id, 3, nullptr, 10, 10, 20, 183, 0, 1.0f, 0, 1, 100);
    const int lower = window("lower", 0, 0, 800, 600);
    select_window(lower);
    select_window(id);
    press(100 + 20, 100 + 10 + 89);    // the middle of its track
    motion(100 + 20, 100 + 10 + 90, 0, 1);
    EXPECT_EQ(cur_drag_widget, widget_find(id, bar));
    // Outside the bar and its window, level with the bar's end beyond its track: still the bar's drag.
    motion(600, 100 + 10 + 160, 480, 70);
    EXPECT_EQ(vscrollbar_get_pos(id, bar), 100);
    EXPECT_EQ(cur_drag_widget, widget_find(id, bar));
    release(600, 500);
    EXPECT_EQ(cur_drag_widget, nullptr);
    EXPECT_EQ(cur_drag_window, nullptr);
}

TEST_F(DispatchOrder, KeysGoOnlyToWindowsUnderThePointer)
{
    const int root = window("root", 0, 0, 800, 600, WINDOW_ROOT);
    window("far", 500, 100, 100, 100);
    const int declines = window("declines", 100, 100, 300, 300);
    const int taker = window("taker", 150, 150, 100, 100);
    select_window(taker);
    select_window(declines);   // on top, but it declines the key
    mouse_x = 160;
    mouse_y = 160;
    EXPECT_EQ(keypress_in_windows(160, 160, SDLK_a, 'a', 0), taker);
    EXPECT_EQ(handled, (std::vector<std::string>{"key declines", "key taker"}));
    EXPECT_GT(win(taker).order, win(declines).order) << "the window that took it is raised";
    handled.clear();
    // Over no ordinary window the key reaches only the root windows.
    motion(700, 500, 0, 0, false);
    key(SDLK_b);
    EXPECT_EQ(handled, std::vector<std::string>{"key root"});
    EXPECT_EQ(last_SDL_KEYDOWN_return_value, -1);
    (void)root;
}

TEST_F(DispatchOrder, ClicksSendAtMostOneKeepAlivePerMinute)
{
    window("any", 100, 100, 300, 300);
    qd_test::RecordedClientMessages sent;
    sent.set_sending(true);
    // The keep-alive is PING_RESPONSE (60) with no data.
    const auto pings = [&] {
        return std::count(sent.get().begin(), sent.get().end(), std::vector<unsigned char>{60, 1, 0});
    };
    // The time of the last ping lives as long as the process: start beyond what any test uses.
    cur_time = 3000000000u;
    click(150, 150);
    EXPECT_EQ(pings(), 1);
    cur_time += 60000;
    click(150, 150);
    EXPECT_EQ(pings(), 1) << "60 s exactly is not more than 60 s";
    cur_time += 1;
    click(150, 150);
    click(160, 160);
    EXPECT_EQ(pings(), 2);
    cur_time += 120000;
    click(700, 500);   // over no window: no ping
    EXPECT_EQ(pings(), 2);
    EXPECT_EQ(sent.get().size(), 2u) << "nothing else is sent";
}

TEST_F(DispatchOrder, ControlAndWheelStepAWindowsOwnScale)
{
    float own = 1.0f;
    const int id = window("scaled", 0, 0, 300, 300, WINDOW_SCROLLABLE);
    win(id).custom_scale = &own;
    set_window_scroll_len(id, 50);
    EXPECT_EQ(click_in_windows(10, 10, CLICK_WHEEL_UP | KMOD_LCTRL), id);
    EXPECT_NEAR(own, 1.01f, 1e-5f);
    click_in_windows(10, 10, CLICK_WHEEL_DOWN | KMOD_RCTRL);
    click_in_windows(10, 10, CLICK_WHEEL_DOWN | KMOD_RCTRL);
    EXPECT_NEAR(own, 0.99f, 1e-5f);
    // With the scaling controls off the wheel scrolls the window instead.
    disable_window_scaling_controls = 1;
    click_in_windows(10, 10, CLICK_WHEEL_DOWN | KMOD_LCTRL);
    EXPECT_NEAR(own, 0.99f, 1e-5f);
    EXPECT_EQ(get_window_scroll_pos(id), 1);
    EXPECT_EQ(handled, std::vector<std::string>{"click scaled"});
}

TEST_F(DispatchOrder, ScaleKeysOverAWindowWithItsOwnScale)
{
    float own = 1.0f;
    const int id = window("scaled", 100, 100, 300, 300);
    win(id).custom_scale = &own;
    motion(150, 150, 0, 0, false);
    key(SDLK_UP, KMOD_LCTRL);
    EXPECT_NEAR(own, 1.01f, 1e-5f);
    key(SDLK_END, KMOD_LCTRL | KMOD_CAPS);   // the lock keys do not matter; 1 without an option behind it
    EXPECT_NEAR(own, 1.0f, 1e-5f);
    key(SDLK_UP, KMOD_LCTRL);
    key(SDLK_HOME, KMOD_RCTRL);              // not the binding: the window's own key handler gets it
    EXPECT_NEAR(own, 1.01f, 1e-5f);
    EXPECT_EQ(handled, std::vector<std::string>{"key scaled"});
}

} // namespace

namespace {

// Inputs of the window-events fuzz target (six bytes per event: kind, a, x, y, d, modifiers; x and y
// scaled from 0..255 to 800 x 600). Its screen: Alpha at (60, 60) 320 x 240 with a close button at
// (10, 40), Beta at (200, 180) 250 x 200, a resizeable window at (500, 300).
TEST(WindowEventsFuzzSeeds, WriteSeedCorpus)
{
    const auto at = [](int x, int y) { return std::string{char(x * 256 / 800), char(y * 256 / 600)}; };
    const auto ev = [&](int kind, int a, int x, int y, int d = 0, int mods = 0) {
        return std::string{char(kind), char(a)} + at(x, y) + std::string{char(d), char(mods)};
    };
    const std::string seeds[] = {
        // A frame, then Alpha's close box.
        ev(6, 0, 100, 100) + ev(0, 0, 60 + 310, 60 + 10) + ev(1, 0, 60 + 310, 60 + 10),
        // Dragging Alpha by its title bar, then the resize corner.
        ev(0, 0, 150, 52) + ev(2, 1, 160, 55, 0x32) + ev(2, 1, 170, 58, 0x32) + ev(1, 0, 170, 58) +
            ev(0, 0, 375, 295) + ev(2, 1, 380, 300, 0x22) + ev(1, 0, 380, 300),
        // A right click for Alpha's menu, a frame with the pointer on it, a choice.
        ev(0, 2, 100, 200) + ev(1, 2, 100, 200) + ev(6, 0, 110, 226) + ev(0, 0, 110, 226) + ev(1, 0, 110, 226),
        // The wheel and control-wheel over Alpha, keys over the resizeable window, text.
        ev(3, 1, 200, 200) + ev(3, 0xff, 200, 200, 0, 0x40) + ev(4, 2, 550, 350, 0, 0x40) + ev(4, 1, 550, 350) +
            ev(5, 'x', 550, 350),
        // Beta's scroll bar dragged (its callback destroys it), options switched, the close button.
        ev(0, 0, 410, 250) + ev(2, 1, 410, 260, 0x03) + ev(2, 1, 410, 300, 0x07) + ev(1, 0, 410, 300) + ev(7, 0, 0, 0) +
            ev(7, 2, 0, 0) + ev(6, 0, 0, 0) + ev(0, 0, 60 + 30, 60 + 50) + ev(1, 0, 60 + 30, 60 + 50),
    };
    int n = 0;
    for (const std::string &seed : seeds)
        qd_test::write_fuzz_seed("window_events", "seed" + std::to_string(n++), seed);
}

} // namespace
