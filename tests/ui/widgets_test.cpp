// The widget core and the kinds that need no GL to check: the combination of a kind's operation with a
// caller's callback (and its -1 veto), automatic ids, moving widgets between windows, the by-id calls,
// labels, check boxes, buttons, the double-click guard, and the scroll bar's and progress bar's numbers.
#include "window_fixtures.h"

#include <cmath>
#include <cstring>

namespace {

using namespace window_test;
using Widgets = Screen;

// A kind whose click operation answers what the test asks, and callbacks that count.
int kind_answer = 0;
// The callbacks are plain functions and cannot capture a test's locals, so these globals carry the
// answers in and the observations out. They outlive a test, so each test sets what it depends on
// before the click.
int callback_answer = 0;
int callback_calls = 0;
void *callback_args = nullptr;

// Ignores its arguments, so the answer depends on nothing but the value the test has just set.
int kind_click(wl *, int, int, uint32_t) { return kind_answer; }
// Only the click slot is filled. The null entries mean that the kind has no such operation, which
// also makes sure that no other operation can affect the results.
const widget_type answering_kind = {nullptr, nullptr, kind_click, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The callback form without user data. It counts before answering, so a refused event still shows
// up as a call.
int plain_callback(wl *, int, int, uint32_t)
{
    ++callback_calls;
    return callback_answer;
}
// The form with user data; it records the pointer so that a test can check which one was passed.
int args_callback(wl *, int, int, uint32_t, void *args)
{
    ++callback_calls;
    callback_args = args;
    return callback_answer;
}

TEST_F(Widgets, KindAndCallbackCombine)
{
    // One case: which sides are present, what each would answer, and then the expected result of
    // the click and the number of callback calls.
    struct row {
        const char *name;
        bool has_kind, has_callback;
        int kind, callback;
        int result;
        int calls;
    };
    // The rules behind the table: negative answers count as 0, and the two sides are combined bit
    // by bit, so 2 and 1 give 3. A kind answering -1 stops the event before the callback, which is
    // why that row expects 0 calls even though the callback would have answered 1.
    const row rows[] = {
        {"kind alone takes", true, false, 1, 0, 1, 0},
        {"kind alone declines", true, false, 0, 0, 0, 0},
        {"kind alone negative is not taken", true, false, -3, 0, 0, 0},
        {"kind vetoes the callback", true, true, -1, 1, 0, 0},
        {"kind 0 and callback 1", true, true, 0, 1, 1, 1},
        {"kind 2 or callback 1", true, true, 2, 1, 3, 1},
        {"negative callback is not taken", true, true, 0, -2, 0, 1},
        {"no kind: callback alone", false, true, 0, 4, 4, 1},
        {"nothing at all", false, false, 0, 0, 0, 0},
    };
    const int id = plain(10, 10, 200, 200);
    for (const row &r : rows) {
        // Adds the row's name to any failure, since all rows fail on the same lines.
        SCOPED_TRACE(r.name);
        // Each round uses id 7 again, which works because the widget is destroyed at the end of
        // the loop. A null type stands for a widget with no kind.
        const uint32_t w = widget_add(id, 7, nullptr, 0, 0, 10, 10, 0, 1.0f, r.has_kind ? &answering_kind : nullptr,
                                      nullptr, nullptr);
        if (r.has_callback)
            widget_set_OnClick(id, w, plain_callback);
        kind_answer = r.kind;
        callback_answer = r.callback;
        // Must be cleared per row, or the calls of earlier rows would be counted again.
        callback_calls = 0;
        EXPECT_EQ(widget_handle_click(widget_find(id, w), 1, 1, CLICK_LEFT), r.result);
        EXPECT_EQ(callback_calls, r.calls);
        widget_destroy(id, w);
    }
}

TEST_F(Widgets, UserDataGoesToCallbacksThatTakeIt)
{
    const int id = plain(10, 10, 200, 200);
    // Only the address matters; the value is not read.
    int data = 0;
    const uint32_t w = widget_add(id, 1, nullptr, 0, 0, 10, 10, 0, 1.0f, nullptr, nullptr, &data);
    callback_answer = 1;
    // The same setter accepts both callback forms and picks by the function's type.
    widget_set_OnClick(id, w, args_callback);
    // The widget has no kind, so the result is the callback's 1 alone.
    EXPECT_EQ(widget_handle_click(widget_find(id, w), 0, 0, 0), 1);
    EXPECT_EQ(callback_args, &data);
    // The other form replaces it.
    callback_args = nullptr;
    widget_set_OnClick(id, w, plain_callback);
    widget_handle_click(widget_find(id, w), 0, 0, 0);
    // Had the first callback stayed in place beside the new one, it would have stored the pointer
    // again.
    EXPECT_EQ(callback_args, nullptr);
}

TEST_F(Widgets, RoundButtonsClickAudiblyUnlessTheCallbackRefusesWithANegative)
{
    const int id = plain(10, 10, 300, 200);
    // The short call gives a round button; the square one has to be asked for by its flag.
    const uint32_t round = button_add(id, nullptr, "Round", 0, 0);
    const uint32_t square = button_add_extended(id, 99, nullptr, 0, 50, 0, 0, BUTTON_SQUARE, 1.0f, "Square");
    EXPECT_EQ(widget_find(id, round)->type, &round_button_type);
    EXPECT_EQ(widget_find(id, square)->type, &square_button_type);
    // Without a callback the result is 0 even though the click was heard, so the sound and the
    // result are independent.
    EXPECT_EQ(widget_handle_click(widget_find(id, round), 1, 1, CLICK_LEFT), 0);
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Button Click"});
    widget_handle_click(widget_find(id, square), 1, 1, CLICK_LEFT);
    EXPECT_EQ(recorded.sounds.size(), 1u) << "square buttons are silent";
    // With -1 the button stays silent, so the callback has to be asked before the sound is played,
    // not after it.
    callback_answer = -1;
    widget_set_OnClick(id, round, plain_callback);
    EXPECT_EQ(widget_handle_click(widget_find(id, round), 1, 1, CLICK_LEFT), 0);
    EXPECT_EQ(recorded.sounds.size(), 1u);
    // An answer of 0 is not a refusal: the event is not taken, but the sound returns and the count
    // goes from 1 to 2.
    callback_answer = 0;
    widget_handle_click(widget_find(id, round), 1, 1, CLICK_LEFT);
    EXPECT_EQ(recorded.sounds.size(), 2u);
}

TEST_F(Widgets, AutomaticIdsStartAt65535AndRise)
{
    const int id = plain(10, 10, 200, 200);
    // Three different kinds are added in a row to show that they draw their ids from one common
    // sequence.
    const uint32_t a = label_add(id, nullptr, "a", 0, 0);
    const uint32_t b = checkbox_add(id, nullptr, 0, 20, 10, 10, nullptr);
    const uint32_t c = vscrollbar_add(id, nullptr, 0, 40, 20, 100);
    // Only a lower bound is checked for the first id; the two after it are checked relative to it.
    EXPECT_GE(a, 65535u);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    // An id given by the caller is used as it is and returned, with no change to a number from the
    // automatic range.
    EXPECT_EQ(widget_add(id, 5, nullptr, 0, 0, 1, 1, 0, 1.0f, nullptr, nullptr, nullptr), 5u);
    // A widget for no window is not made.
    EXPECT_EQ(label_add_extended(-1, 3, nullptr, 0, 0, 0, 1.0f, "x"), 0u);
    // 0 is the answer for failure, here for a window number that does not exist.
    EXPECT_EQ(widget_add(9999, 3, nullptr, 0, 0, 1, 1, 0, 1.0f, nullptr, nullptr, nullptr), 0u);
}

TEST_F(Widgets, ListKeepsCreationOrderAndByIdCallsFindNothingElsewhere)
{
    const int id = plain(10, 10, 200, 200);
    // The x position equals the id, which the wrap-around check at the end of this test relies on.
    for (uint32_t n = 1; n <= 3; ++n)
        widget_add(id, n, nullptr, uint16_t(n), 0, 1, 1, 0, 1.0f, nullptr, nullptr, nullptr);
    std::vector<uint32_t> ids;
    // Walks the list from its head by hand, since the order of the links is what is checked.
    for (wl *w = win(id).widgetlist; w != nullptr; w = w->next)
        ids.push_back(w->id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3}));
    // Removes the middle widget, so the first must be linked to the third. A second attempt finds
    // nothing and gives 0.
    EXPECT_EQ(widget_destroy(id, 2), 1);
    EXPECT_EQ(widget_destroy(id, 2), 0);
    EXPECT_EQ(win(id).widgetlist->next->id, 3u);
    // None of these numbers names a window. Calls that read a value answer -1 then, calls that
    // change something answer 0, and widget_find gives nullptr.
    for (int bad : {-1, 127, 9999}) {
        EXPECT_EQ(widget_find(bad, 1), nullptr);
        EXPECT_EQ(widget_get_width(bad, 1), -1);
        EXPECT_EQ(widget_move(bad, 1, 0, 0), 0);
        EXPECT_EQ(widget_set_flags(bad, 1, 0), 0);
        EXPECT_EQ(widget_set_color(bad, 1, 0, 0, 0), 0);
        EXPECT_EQ(vscrollbar_get_pos(bad, 1), -1);
        EXPECT_EQ(checkbox_get_checked(bad, 1), -1);
    }
    // The window exists this time and the widget does not; the answer is the same -1.
    EXPECT_EQ(widget_get_height(id, 77), -1);
    EXPECT_EQ(widget_move_rel(id, 1, -2, 3), 1);
    // The position is unsigned with 16 bits: 1 - 2 becomes 65535, not -1.
    EXPECT_EQ(widget_find(id, 1)->pos_x, uint16_t(1 - 2)) << "16-bit wrap-around";
    EXPECT_EQ(widget_find(id, 1)->pos_y, 3);
}

TEST_F(Widgets, MovingAWidgetToAnotherWindow)
{
    const int from = plain(10, 10, 200, 200);
    const int to = plain(300, 10, 200, 200);
    const int empty = plain(300, 300, 50, 50);
    // The first, second and third of these are moved out one after the other, so the source list
    // loses its head each time.
    for (uint32_t n : {4u, 5u, 6u})
        widget_add(from, n, nullptr, 0, 0, 1, 1, 0, 1.0f, nullptr, nullptr, nullptr);
    // The largest id, 7, is neither first nor last here. The expected 8 below therefore needs a
    // search of the whole list, not a look at its end.
    for (uint32_t n : {2u, 7u, 1u})
        widget_add(to, n, nullptr, 0, 0, 1, 1, 0, 1.0f, nullptr, nullptr, nullptr);
    EXPECT_EQ(widget_move_win(from, 4, to), 8u);   // one above the largest id there
    EXPECT_EQ(win(from).widgetlist->id, 5u);       // the old list stays whole
    EXPECT_EQ(win(from).widgetlist->next->id, 6u);
    wl *moved = widget_find(to, 8);
    ASSERT_NE(moved, nullptr);
    // The widget's own window number has to change with the list it hangs in, because its
    // callbacks find their window by it, as destroy_everything does below.
    EXPECT_EQ(moved->window_id, to);
    EXPECT_EQ(moved->next, nullptr) << "appended at the end";
    // In an empty window the largest id counts as 0, so the widget becomes 1.
    EXPECT_EQ(widget_move_win(from, 5, empty), 1u);
    // Ids above 65535 in the new window: the widget keeps its own.
    widget_add(empty, 70000, nullptr, 0, 0, 1, 1, 0, 1.0f, nullptr, nullptr, nullptr);
    // One above 70000 would be 70001, but above 65535 no new number is formed and the id 6 is
    // kept.
    EXPECT_EQ(widget_move_win(from, 6, empty), 6u);
    // Moving into the same window, moving an unknown widget and moving to no window are all
    // refused with 0, which is never a new id here.
    EXPECT_EQ(widget_move_win(to, 8, to), 0u);
    EXPECT_EQ(widget_move_win(to, 99, from), 0u);
    EXPECT_EQ(widget_move_win(to, 1, -1), 0u);
}

TEST_F(Widgets, MovingAWidgetTakesItsMenuBindingAlong)
{
    const int from = plain(10, 10, 200, 200);
    const int to = plain(300, 10, 200, 200);
    widget_add(from, 3, nullptr, 0, 0, 1, 1, 0, 1.0f, nullptr, nullptr, nullptr);
    const size_t menu = cm_create("one", nullptr);
    // The edit menu's id is a global, so it is saved here and put back at the end for whatever
    // runs next.
    const size_t saved_edit = cm_edit_id;
    // Has to be set before the move, so that a real menu exists to be bound under the widget's new
    // id.
    cm_edit_id = cm_create("Cut\nCopy", nullptr);
    cm_add_widget(menu, from, 3);
    // The binding is kept by window and widget id, and both change here, so the move has to update
    // it or the menu would stay tied to a widget that is gone.
    const uint32_t new_id = widget_move_win(from, 3, to);
    // cm_remove_widget answers 1 if there was a binding to remove and 0 if not, which makes it
    // usable as a test for one.
    EXPECT_EQ(cm_remove_widget(from, 3), 0) << "the old binding is gone";
    EXPECT_EQ(cm_remove_widget(to, int(new_id)), 1) << "the edit menu is bound instead";
    cm_destroy(menu);
    // Destroys the test's own menu, so this must come before the old id is put back on the next
    // line.
    cm_destroy(cm_edit_id);
    cm_edit_id = saved_edit;
}

TEST_F(Widgets, LabelsMeasureTheirTextOnce)
{
    const int id = plain(10, 10, 300, 200);
    const uint32_t w = label_add_extended(id, 1, nullptr, 5, 6, 0, 2.0f, "Hello");
    // The pointer stays valid through the calls below: new texts and sizes change the widget in
    // place.
    const wl *label = widget_find(id, w);
    // Size 2.0 goes into both the width and the height; measuring at 1.0 would give other numbers.
    EXPECT_EQ(label->len_x, get_buf_width_zoom(reinterpret_cast<const unsigned char *>("Hello"), 5, UI_FONT, 2.0f));
    EXPECT_EQ(label->len_y, get_line_height(UI_FONT, 2.0f));
    // Kept as a copy, because label->len_x is read through the live widget and would follow any
    // change.
    const int width = label->len_x;
    EXPECT_EQ(label_set_text(id, w, "A much longer text"), 1);
    EXPECT_EQ(label->len_x, width) << "a new text does not widen the label";
    EXPECT_STREQ(static_cast<label_data *>(label->widget_info)->text, "A much longer text");
    // Resizing to 0 measures the text again.
    widget_resize(id, w, 0, 0);
    // The text has 18 characters. It was set earlier without a measurement, and the size of 0 x 0
    // is what asks for one now.
    EXPECT_EQ(label->len_x, get_buf_width_zoom(reinterpret_cast<const unsigned char *>("A much longer text"), 18,
                                               UI_FONT, 2.0f));
    std::string long_text(400, 'x');
    label_set_text(id, w, long_text.c_str());
    // The stored text is cut to 255 characters, and the 256th byte is the terminator that strlen
    // needs to stop there. Longer texts are shortened silently.
    EXPECT_EQ(std::strlen(static_cast<label_data *>(label->widget_info)->text), 255u);
    EXPECT_EQ(label_set_text(id, 999, "x"), 0);
}

TEST_F(Widgets, CheckBoxesToggleOnButtonsOnly)
{
    const int id = plain(10, 10, 300, 200);
    // The first box works on this variable through the pointer. The second gets nullptr and keeps
    // its state itself.
    int state = 0;
    const uint32_t bound = checkbox_add_extended(id, 1, nullptr, 0, 0, 10, 10, 0, 1.0f, &state);
    const uint32_t own = checkbox_add(id, nullptr, 20, 0, 10, 10, nullptr);
    wl *box = widget_find(id, bound);
    // Wheel events arrive through the same click call, so the box has to tell them from buttons by
    // their flags.
    EXPECT_EQ(widget_handle_click(box, 1, 1, CLICK_WHEEL_DOWN), 0) << "the wheel is not a click";
    EXPECT_EQ(state, 0);
    // Starting at 0, the state runs 1, 0, 1 over the three buttons.
    for (uint32_t button : {CLICK_LEFT, CLICK_RIGHT, CLICK_MIDDLE}) {
        const int before = state;
        EXPECT_EQ(widget_handle_click(box, 1, 1, button), 1);
        EXPECT_EQ(state, before ? 0 : 1);
    }
    // One sound for each toggle; the wheel event before them made none.
    EXPECT_EQ(recorded.sounds.size(), 3u);
    EXPECT_EQ(checkbox_get_checked(id, own), 0);
    EXPECT_EQ(checkbox_set_checked(id, own, 5), 1);
    // The value is stored as given, not reduced to 0 or 1, so any non-zero number has to be read
    // as checked.
    EXPECT_EQ(checkbox_get_checked(id, own), 5);
    EXPECT_EQ(checkbox_set_checked(id, 77, 1), 0);
}

TEST_F(Widgets, ButtonsSizeToTheirText)
{
    const int id = plain(10, 10, 400, 300);
    const auto width_of = [](const char *text, float size) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, size);
    };
    // Width and height of 0 ask the button to size itself from its text.
    const uint32_t automatic = button_add_extended(id, 1, nullptr, 0, 0, 0, 0, 0, 1.5f, "Okay");
    const wl *a = widget_find(id, automatic);
    // The padding grows with the size and is rounded: 30 x 1.5 + 0.5 = 45.5, cut to 45. For the
    // height it is 12 x 1.5 + 0.5 = 18.5, cut to 18.
    EXPECT_EQ(a->len_x, width_of("Okay", 1.5f) + int(30 * 1.5f + 0.5f));
    EXPECT_EQ(a->len_y, get_line_height(UI_FONT, 1.5f) + int(12 * 1.5f + 0.5f));
    // After a font change the height is 30 x size.
    widget_handle_font_change(widget_find(id, automatic), UI_FONT);
    // The width comes out as before, with the same 45 of padding; only the height follows another
    // rule, 30 x 1.5 = 45.
    EXPECT_EQ(a->len_x, width_of("Okay", 1.5f) + 45);
    EXPECT_EQ(a->len_y, 45);
    // A size given by the caller is not derived from the text, so the font change on the next line
    // must leave 77 x 33 alone.
    const uint32_t fixed = button_add_extended(id, 2, nullptr, 0, 0, 77, 33, 0, 1.0f, "Okay");
    widget_handle_font_change(widget_find(id, fixed), UI_FONT);
    EXPECT_EQ(widget_get_width(id, fixed), 77);
    EXPECT_EQ(widget_get_height(id, fixed), 33);
    EXPECT_EQ(button_resize(id, fixed, 0, 40, 2.0f), 0);   // no resize operation and no callback: 0
    // A width of 0 means "leave it" in this call, while the height of 40 is taken.
    EXPECT_EQ(widget_get_width(id, fixed), 77);
    EXPECT_EQ(widget_get_height(id, fixed), 40);
    // The padding at size 2.0 is 30 x 2 = 60.
    EXPECT_EQ(calc_button_width("Okay", UI_FONT, 2.0f), width_of("Okay", 2.0f) + 60);
    EXPECT_EQ(button_resize(id, 77, 0, 0, 1.0f), 0);
    // Only a widget of the changed category reacts.
    widget_set_font_cat(id, automatic, CHAT_FONT);
    const int before = a->len_x;
    // Doubles the scale of the chat font only, so a new measurement must give another width. The
    // scale is global and is set back at the end.
    font_scales[CHAT_FONT] = 2.0f;
    // The button now belongs to the chat category, so news of the UI font is not for it. The
    // changed scale would show if it measured again anyway.
    EXPECT_EQ(widget_handle_font_change(widget_find(id, automatic), UI_FONT), 0);
    EXPECT_EQ(a->len_x, before);
    widget_handle_font_change(widget_find(id, automatic), CHAT_FONT);
    EXPECT_NE(a->len_x, before);
    // Later measurements with this font would otherwise use the doubled scale.
    font_scales[CHAT_FONT] = 1.0f;
}

TEST_F(Widgets, DoubleClickGuard)
{
    // The caller owns the time of the last click; 0 stands for no click yet.
    uint32_t stamp = 0;
    // The recorded ticks serve as the clock, so the test sets the time exactly and needs no
    // waiting.
    recorded.ticks = 100000;
    EXPECT_EQ(safe_button_click(&stamp), 0) << "the first click, long after tick 0";
    EXPECT_EQ(stamp, 100000u);
    // 499 ticks after the stored click the answer turns to 1; the 500 added below are too many for
    // a pair, so it is 0 again.
    recorded.ticks += 499;
    EXPECT_EQ(safe_button_click(&stamp), 1);
    recorded.ticks += 500;
    EXPECT_EQ(safe_button_click(&stamp), 0);
    // With this set, a single click answers 1 however long ago the last one was, here 5000 ticks.
    // The time is still stored, as the last check shows.
    disable_double_click = 1;
    recorded.ticks += 5000;
    EXPECT_EQ(safe_button_click(&stamp), 1);
    EXPECT_EQ(stamp, recorded.ticks);
}

// The scroll bar's unit c is a quarter of its width: 20 wide gives c = 5, so the arrows take y < 15 and
// y > H - 15, the track runs from 25 to H - 30.
struct bar_click {
    // Names the row in failure messages.
    const char *name;
    // The state before the click. The height alone sets the geometry, because the width is 20 in
    // every row.
    int height, pos, inc, bar_len;
    // Measured from the top of the bar; the x of the click is fixed at 10.
    int y;
    uint32_t flags;
    // The position after the click. The click itself must be taken in every row, even where the
    // position does not move.
    int want;
};

TEST_F(Widgets, ScrollBarClicks)
{
    // On the track the position is (y - 25) x length / track. For a height of 183 the track is 183
    // - 30 - 25 = 128, so y = 89 gives 64 x 100 / 128 = 50. A height of 55 leaves a track of 0, by
    // which nothing can be divided, so the position stays. With a length of 2000000000 the product
    // does not fit into 32 bits, and 5 plus a step of 2147483647 does not either; both must end at
    // the length.
    const bar_click rows[] = {
        {"up arrow", 200, 10, 3, 50, 14, CLICK_LEFT, 7},
        {"up arrow at 0 stays at 0", 200, 0, 3, 50, 2, CLICK_LEFT, 0},
        {"just below the up arrow is the track", 200, 10, 3, 50, 15, CLICK_LEFT, 0},
        {"down arrow", 200, 10, 3, 50, 186, CLICK_LEFT, 13},
        {"down arrow stops at the end", 200, 49, 3, 50, 199, CLICK_LEFT, 50},
        {"wheel down anywhere steps down", 200, 10, 3, 50, 100, CLICK_WHEEL_DOWN, 13},
        {"wheel up anywhere steps up", 200, 10, 3, 50, 190, CLICK_WHEEL_UP, 7},
        // 183 high: a track of 128 from y = 25.
        {"middle of the track", 183, 0, 1, 100, 25 + 64, CLICK_LEFT, 50},
        {"start of the track", 183, 30, 1, 100, 25, CLICK_LEFT, 0},
        {"end of the track", 183, 0, 1, 100, 25 + 128, CLICK_LEFT, 100},
        {"a bar of exactly 11c keeps its place", 55, 3, 1, 10, 25, CLICK_LEFT, 3},
        {"a huge length is clamped, not overflowed", 200, 0, 1, 2000000000, 180, CLICK_LEFT, 2000000000},
        {"a huge step is clamped", 200, 5, 2147483647, 100, 190, CLICK_LEFT, 100},
    };
    const int id = plain(10, 10, 300, 300);
    for (const bar_click &r : rows) {
        SCOPED_TRACE(r.name);
        // Every row makes a fresh bar under id 1, so no position carries over; the destroy at the
        // end of the loop frees the id.
        const uint32_t bar = vscrollbar_add_extended(id, 1, nullptr, 0, 0, 20, uint16_t(r.height), 0, 1.0f, r.pos,
                                                     r.inc, r.bar_len);
        EXPECT_EQ(widget_handle_click(widget_find(id, bar), 10, r.y, r.flags), 1);
        EXPECT_EQ(vscrollbar_get_pos(id, bar), r.want);
        widget_destroy(id, bar);
    }
}

TEST_F(Widgets, ScrollBarSettersAndDrags)
{
    const int id = plain(10, 10, 300, 300);
    // The two ways to give a length have different floors: creation turns -5 into 0, the setter
    // turns it into 1.
    const uint32_t made_negative = vscrollbar_add_extended(id, 1, nullptr, 0, 0, 20, 200, 0, 1.0f, 0, 1, -5);
    EXPECT_EQ(static_cast<vscrollbar_data *>(widget_find(id, made_negative)->widget_info)->bar_len, 0);
    EXPECT_EQ(vscrollbar_set_bar_len(id, made_negative, -5), 1);
    EXPECT_EQ(static_cast<vscrollbar_data *>(widget_find(id, made_negative)->widget_info)->bar_len, 1);
    const uint32_t bar = vscrollbar_add(id, nullptr, 0, 0, 20, 200);
    EXPECT_EQ(static_cast<vscrollbar_data *>(widget_find(id, bar)->widget_info)->bar_len, 200);
    vscrollbar_set_pos(id, bar, 500);
    // Positions are held between 0 and the length, so 500 becomes 200 and -3 becomes 0.
    EXPECT_EQ(vscrollbar_get_pos(id, bar), 200);
    vscrollbar_set_pos(id, bar, -3);
    EXPECT_EQ(vscrollbar_get_pos(id, bar), 0);
    // The step applies to both scroll calls. Down goes from 0 to 30; the first up returns to 0 and
    // the second would reach -30 but is held at 0.
    vscrollbar_set_pos_inc(id, bar, 30);
    vscrollbar_scroll_down(id, bar);
    EXPECT_EQ(vscrollbar_get_pos(id, bar), 30);
    vscrollbar_scroll_up(id, bar);
    vscrollbar_scroll_up(id, bar);
    EXPECT_EQ(vscrollbar_get_pos(id, bar), 0);
    // 150 is valid for the length of 200 and no longer for 100, so the order of these two calls
    // matters.
    vscrollbar_set_pos(id, bar, 150);
    vscrollbar_set_bar_len(id, bar, 100);
    EXPECT_EQ(vscrollbar_get_pos(id, bar), 100) << "a shorter bar pulls the position in";
    // Dragging above the track gives 0, below it the length.
    wl *w = widget_find(id, bar);
    // The bar is 200 high, so its track runs from 25 to 170. y = 20 lies above it and y = 180
    // below, and both ends are clamped.
    EXPECT_EQ(widget_handle_drag(w, 10, 20, CLICK_LEFT, 0, -5), 1);
    EXPECT_EQ(vscrollbar_get_pos(id, bar), 0);
    EXPECT_EQ(widget_handle_drag(w, 10, 180, CLICK_LEFT, 0, 5), 1);
    EXPECT_EQ(vscrollbar_get_pos(id, bar), 100);
}

TEST_F(Widgets, ScrollableWindowsOwnTheirBar)
{
    // The window makes its scroll bar by itself because of WINDOW_SCROLLABLE; the test adds no
    // widget.
    const int id = create_window("s", -1, 0, 100, 100, 200, 300,
                                 WINDOW_SHOW | WINDOW_SCROLLABLE | WINDOW_CLOSE_BOX | WINDOW_RESIZEABLE);
    const window_info &w = win(id);
    ASSERT_GE(w.scroll_id, 0);
    // The stored id is signed so that it can be negative for no bar; the cast is fine after the
    // check above.
    const auto bar = uint32_t(w.scroll_id);
    EXPECT_EQ(widget_find(id, bar)->pos_x, 200 - 20);
    EXPECT_EQ(widget_get_width(id, bar), 20);
    // 20 pixels stay free at the top and 20 at the bottom, which leaves 260 of 300.
    EXPECT_EQ(widget_get_height(id, bar), 300 - 20 - 20);
    // The width left for content is the window's 200 less the bar's 20.
    EXPECT_EQ(get_window_content_width(id), 180);
    EXPECT_EQ(set_window_scroll_len(id, 50), 1);
    EXPECT_EQ(set_window_scroll_pos(id, 30), 1);
    EXPECT_EQ(get_window_scroll_pos(id), 30);
    // Moves the top of the bar down by 40, so its height shrinks from 260 to 220.
    EXPECT_EQ(set_window_scroll_yoffset(id, 40), 1);
    EXPECT_EQ(widget_get_height(id, bar), 300 - 40 - 20 - 20);
    set_window_color(id, WINDOW_COLOR_BORDER, 0.1f, 0.2f, 0.3f, 1.0f);
    // Checks the green part, 0.2, which differs from the red and blue parts and so would reveal
    // swapped channels.
    EXPECT_FLOAT_EQ(widget_find(id, bar)->g, 0.2f) << "the bar takes the border colour";
    // A drag on its own bar puts it where the scrolled content shows it.
    widget_handle_drag(widget_find(id, bar), 5, 200, CLICK_LEFT, 0, 3);
    // Widgets shift with the scrolled content, so the bar's own y has to grow by the scroll
    // position to stay in place on screen. Without it the bar would scroll away with the content.
    EXPECT_EQ(widget_find(id, bar)->pos_y, 40 + 20 + get_window_scroll_pos(id));
    // A window without a scroll bar keeps its full width for content.
    EXPECT_EQ(get_window_content_width(plain(0, 0, 70, 70)), 70);
}

TEST_F(Widgets, ProgressBars)
{
    const int id = plain(10, 10, 300, 300);
    const uint32_t bar = progressbar_add(id, nullptr, 0, 0, 100, 10);
    // Read again after each setter: the pointer sees changes made in place.
    const auto *data = static_cast<progressbar_data *>(widget_find(id, bar)->widget_info);
    EXPECT_FLOAT_EQ(data->progress, 0.0f);
    // A negative first component marks that no colours were given. Real components are not
    // negative, so the two cannot be confused.
    EXPECT_LE(data->colors[0], -0.5f) << "no gradient";
    EXPECT_EQ(progressbar_set_progress(id, bar, 150.0f), 1);
    EXPECT_FLOAT_EQ(data->progress, 150.0f) << "not clamped";
    // Four colours of three components each: red, green, blue and white.
    const float colours[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    const uint32_t gradient = progressbar_add_extended(id, 5, nullptr, 0, 20, 100, 10, 0, 1.0f, 50.0f, colours);
    // Index 4 is the green part of the second colour. Its neighbours 3 and 5 are 0, so a shift by
    // one would be noticed.
    EXPECT_FLOAT_EQ(static_cast<progressbar_data *>(widget_find(id, gradient)->widget_info)->colors[4], 1.0f);
    EXPECT_EQ(progressbar_set_progress(id, 77, 1.0f), 0);
}

// A widget whose callbacks destroy widgets of their window while the event is being offered.
int destroy_everything(wl *w, int, int, uint32_t)
{
    // Frees w along with the window, so nothing may read w after this call.
    destroy_window(w->window_id);
    // 0 declines the event, so the offer would go on to the next widget if the window were still
    // there.
    return 0;
}

TEST_F(Widgets, ACallbackThatDestroysItsWindowEndsTheOfferSafely)
{
    const int id = plain(10, 10, 300, 300);
    const uint32_t first = widget_add(id, 1, nullptr, 0, 0, 50, 50, 0, 1.0f, nullptr, nullptr, nullptr);
    // Covers the same area as the first widget and follows it in the list. It gives the offer
    // somewhere to go on to, and that is a widget which no longer exists once the callback has
    // run.
    widget_add(id, 2, nullptr, 0, 0, 50, 50, 0, 1.0f, nullptr, nullptr, nullptr);
    widget_set_OnClick(id, first, destroy_everything);
    // The point lies inside both widgets. The result has to be formed without going back to the
    // window or its list.
    EXPECT_EQ(click_in_window(id, 30, 30, CLICK_LEFT), 1) << "the window still absorbed the click";
    EXPECT_EQ(window_from_id(id), nullptr);
}

} // namespace
