// Tab collections (adding with growth, widths, select, close including the only tab, clicks and the rotate
// keys), multiple selections (values, growth, the own scroll bar, wheel and clicks, clearing) and spin
// buttons (steps at the limits, typed input of both kinds, the wheel). Expected values follow the rules
// of each kind by hand.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "ui/widgets.h"
#include "window_fixtures.h"

namespace {

using namespace window_test;

// Fixture for the tests below: Screen comes first, then one plain window at 50,50 of 400 x 300
// that hosts the widgets under test. Tests add widgets by window and id, and reach their data
// through widget() and the cast helpers.
class ChoiceWidgets : public Screen {
protected:
    void SetUp() override
    {
        // Screen's own setup has to run before plain(), because the window is made in the state
        // that the base class prepares.
        Screen::SetUp();
        window_ = plain(50, 50, 400, 300);
    }
    // Gives nullptr for an id the window does not hold, so a test can use it to check absence as
    // well as to get at a widget.
    wl *widget(uint32_t id) { return widget_find(window_, id); }
    // Stays -1, which is no window, until SetUp has run.
    int window_ = -1;
};

// The cast is unchecked: w must be a non-null widget made by one of the tab collection calls, or
// the reference points at data of another layout.
tab_collection_data &tabs_of(wl *w) { return *static_cast<tab_collection_data *>(w->widget_info); }

TEST_F(ChoiceWidgets, TabsGrowTakeTheirWidthsAndFollowTheFont)
{
    const uint32_t id = tab_collection_add_extended(window_, 7, nullptr, 10, 20, 300, 200, 0, 1.0f, 0, 0);
    wl *w = widget(id);
    ASSERT_NE(w, nullptr);
    tab_collection_data &d = tabs_of(w);
    // Expected sizes are computed from the measured line height and not written as numbers, so
    // they hold for whatever font is loaded. The integer division rounds down: a line of 17 would
    // give a tag height of 34 and a button of 306 / 10 = 30.
    const int line = get_line_height(UI_FONT, 1.0f);
    EXPECT_EQ(d.tag_height, 2 * line);
    EXPECT_EQ(d.button_size, line * 18 / 10);
    EXPECT_EQ(d.max_tabs, 2) << "capacity 0 asks for the default";

    // The value returned is the id of the tab's content window, not its index. It is used as a
    // window id further down.
    const int first = tab_add(window_, id, "One", 0, 0, 0);
    tab_add(window_, id, "Two", 0, 1, 0);
    const std::string long_label = "A label far wider than eighty pixels";
    // A width of 80 is asked for although the label needs more. The request holds until the font
    // change below computes the width again.
    tab_add(window_, id, long_label.c_str(), 80, 0, 0);
    EXPECT_EQ(d.nr_tabs, 3);
    // Two slots were full when the third tab came, so the capacity went from 2 to 4. The vector
    // has the size of the capacity, not of the count, and the unused slot is marked by a content
    // id of -1.
    EXPECT_EQ(d.max_tabs, 4);
    EXPECT_EQ(d.tabs.size(), 4u);
    EXPECT_EQ(d.tabs[3].content_id, -1);
    EXPECT_EQ(tab_add(window_, 99, "none", 0, 0, 0), 0) << "no such collection";

    // The tab's window below the row, as wide as the collection.
    const window_info *content = window_from_id(first);
    // An ASSERT, since the lines below read through the pointer and a missing window would crash
    // the run instead of failing the test.
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->pos_id, window_);
    EXPECT_EQ(content->cur_x, win(window_).cur_x + 10);
    // The content starts one tag height below the collection's own top at 20, and its height
    // shrinks by the same amount, so its bottom edge stays at 20 + 200 = 220 within the parent.
    EXPECT_EQ(content->cur_y, win(window_).cur_y + 20 + d.tag_height);
    EXPECT_EQ(content->len_x, 300);
    EXPECT_EQ(content->len_y, 200 - d.tag_height);

    // Measures a label in the font and at the zoom the collection was made with; any other zoom
    // would make the expected widths wrong.
    const auto label_width = [](const char *text) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, 1.0f);
    };
    EXPECT_EQ(d.tabs[0].tag_width, 11 + label_width("One"));
    EXPECT_EQ(d.tabs[1].tag_width, 11 + d.tag_height + label_width("Two")) << "a close box takes a tag height";
    EXPECT_EQ(d.tabs[2].tag_width, 80);
    // Guards the premise of the next check: if the label fitted into 80 pixels, the font change
    // would have nothing to widen.
    ASSERT_GT(11 + label_width(long_label.c_str()), 80);
    // Calls the kind's operation directly, not through widget_handle_font_change, so only the
    // operation itself is under test.
    tab_collection_type.font_change(w, UI_FONT);
    EXPECT_EQ(d.tabs[2].tag_width, 11 + label_width(long_label.c_str())) << "a larger computed width replaces it";
    EXPECT_EQ(d.tabs[0].tag_width, 11 + label_width("One"));

    // Success gives back the tab's content id and an unknown id gives -1, so the result must not
    // be read as a plain true or false.
    EXPECT_EQ(tab_set_label_color_by_id(window_, id, first, 1.0f, 0.0f, 0.0f), first);
    EXPECT_EQ(d.tabs[0].label_r, 1.0f);
    EXPECT_EQ(tab_set_label_color_by_id(window_, id, 12345, 1.0f, 0.0f, 0.0f), -1);
    // Translates a content id into an index: the first tab added has index 0.
    EXPECT_EQ(tab_collection_get_tab_nr(window_, id, first), 0);
}

TEST_F(ChoiceWidgets, SelectingAndClosingTabsDownToNone)
{
    const uint32_t id = tab_collection_add(window_, nullptr, 0, 0, 300, 200);
    // Content window ids by order of creation. They keep naming the same tabs while the indices
    // shift with every close.
    int content[4];
    for (int i = 0; i < 4; ++i)
        content[i] = tab_add(window_, id, ("T" + std::to_string(i)).c_str(), 0, 0, 0);
    // Four tabs have the indices 0 to 3, so 4 is the first one out of range.
    EXPECT_EQ(tab_collection_select_tab(window_, id, 4), -1);
    EXPECT_EQ(tab_collection_select_tab(window_, id, 3), 3);
    // The id is compared as well as the index, because after a close the same index can mean
    // another tab.
    EXPECT_EQ(tab_collection_get_tab_id(window_, id), content[3]);

    // The selected last tab: the one before it is selected.
    EXPECT_EQ(tab_collection_close_tab(window_, id, 3), 2);
    // Closing a tab destroys its content window too, so the id no longer finds one.
    EXPECT_EQ(window_from_id(content[3]), nullptr);
    // A tab before the selected one: the same tab stays selected.
    EXPECT_EQ(tab_collection_close_tab(window_, id, 0), 1);
    // T0 is gone and T1, T2 remain, so T2 moved from index 2 to 1. The selected index has to
    // follow, or the selection would jump to another tab.
    EXPECT_EQ(tab_collection_get_tab_id(window_, id), content[2]);
    // The selected tab, not the last: the next one slides into its place.
    EXPECT_EQ(tab_collection_select_tab(window_, id, 0), 0);
    // T1 leaves index 0 and T2 takes it: the index returned is the same 0, but the content shown
    // is now T2's, as the next line checks.
    EXPECT_EQ(tab_collection_close_tab(window_, id, 0), 0);
    EXPECT_EQ(tab_collection_get_tab_id(window_, id), content[2]);

    // The only tab: an empty collection that draws, clicks and answers as one.
    EXPECT_EQ(tab_collection_close_tab(window_, id, 0), -1);
    // The widget itself outlives its last tab; an empty collection is still found by its id.
    wl *w = widget(id);
    EXPECT_EQ(tabs_of(w).nr_tabs, 0);
    // The first tag to draw is -1 with no tabs, as is the selected index. Neither may be used to
    // index the tabs without a check.
    EXPECT_EQ(tabs_of(w).tab_offset, -1);
    EXPECT_EQ(tab_collection_get_tab(window_, id), -1);
    EXPECT_EQ(tab_collection_get_tab_id(window_, id), -1);
    EXPECT_EQ(tab_collection_close_tab(window_, id, 0), -1);
    EXPECT_EQ(tab_collection_select_tab(window_, id, 0), -1);
    // Drawing must cope with zero tabs; it also sets the last visible tag, which comes out as -1
    // here.
    display_windows(1);
    EXPECT_EQ(tabs_of(w).tab_last_visible, -1);
    // The point lies where the first tag would be, but with no tag there the click is left to
    // others.
    EXPECT_EQ(widget_handle_click(w, 5, 5, CLICK_LEFT), 0);
    EXPECT_EQ(widget_handle_keypress(w, 5, 5, SDLK_RIGHT, 0, KMOD_LSHIFT), 0);
    // A new tab starts the collection again.
    const int again = tab_add(window_, id, "Again", 0, 0, 0);
    // No select call is needed: the first tab added to an empty collection becomes the selected
    // one.
    EXPECT_EQ(tab_collection_get_tab_id(window_, id), again);
    display_windows(1);
    EXPECT_EQ(get_show_window(again), 1);
}

TEST_F(ChoiceWidgets, TagClicksSelectAndCloseBoxesClose)
{
    // Three tags of 60 fit well into 380, so all are visible: A covers 0 to 60, B 60 to 120 and C
    // 120 to 180. The click positions below rest on these numbers.
    const uint32_t id = tab_collection_add(window_, nullptr, 0, 0, 380, 200);
    const int a = tab_add(window_, id, "A", 60, 0, 0);
    const int b = tab_add(window_, id, "B", 60, 1, 0);
    const int c = tab_add(window_, id, "C", 60, 0, 0);
    wl *w = widget(id);
    const int th = tabs_of(w).tag_height;
    display_windows(1);   // drawing finds the last visible tag
    EXPECT_EQ(tabs_of(w).tab_last_visible, 2);
    EXPECT_EQ(get_show_window(a), 1);

    EXPECT_EQ(widget_handle_click(w, 130, th / 2, CLICK_WHEEL_DOWN), 0) << "a wheel event is not taken";
    // x = 130 lies in C's tag, and half the tag height is the middle of the row.
    EXPECT_EQ(widget_handle_click(w, 130, th / 2, CLICK_RIGHT), 1);
    EXPECT_EQ(tab_collection_get_tab_id(window_, id), c) << "a right click selects like a left one";
    // Selecting C hides the content window of the tab that was shown before.
    EXPECT_EQ(get_show_window(a), 0);
    // One entry in all: the selecting click sounds, the wheel event before it did not.
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Button Click"});
    // The row covers y from 0 to th - 1, so th is already the first line outside it.
    EXPECT_EQ(widget_handle_click(w, 130, th, CLICK_LEFT), 0) << "below the tag row";

    // B's close box lies in the tag's first tag height, inside its fifths.
    EXPECT_EQ(widget_handle_click(w, 60 + th / 2, th / 2, CLICK_LEFT), 1);
    EXPECT_EQ(window_from_id(b), nullptr);
    EXPECT_EQ(tabs_of(w).nr_tabs, 2);
    // C was selected and stays so while B, in front of it, closes; its index drops from 2 to 1.
    EXPECT_EQ(tab_collection_get_tab_id(window_, id), c);
    EXPECT_EQ(tab_collection_get_tab(window_, id), 1);
}

TEST_F(ChoiceWidgets, ShiftedRotateKeysWalkTheTabs)
{
    const uint32_t id = tab_collection_add(window_, nullptr, 0, 0, 300, 200);
    wl *w = widget(id);
    tab_add(window_, id, "Only", 0, 0, 0);
    // Only the modifier of the two global bindings is replaced; their keys remain the arrows. The
    // bindings are put back near the end of the test by reset_key_defaults.
    K_ROTATERIGHT.key_mod = KMOD_LSHIFT;
    K_ROTATELEFT.key_mod = KMOD_LSHIFT;
    EXPECT_EQ(widget_handle_keypress(w, 0, 0, SDLK_RIGHT, 0, KMOD_LSHIFT), 1) << "one tab: taken, unchanged";
    EXPECT_EQ(tab_collection_get_tab(window_, id), 0);
    tab_add(window_, id, "Two", 0, 0, 0);
    tab_add(window_, id, "Three", 0, 0, 0);

    // From index 0 of three tabs a step to the left would give -1, so it wraps to 2. The step to
    // the right below goes from 2 past the end back to 0.
    EXPECT_EQ(widget_handle_keypress(w, 0, 0, SDLK_LEFT, 0, KMOD_LSHIFT), 1);
    EXPECT_EQ(tab_collection_get_tab(window_, id), 2) << "before the first comes the last";
    EXPECT_EQ(widget_handle_keypress(w, 0, 0, SDLK_RIGHT, 0, KMOD_LSHIFT), 1);
    EXPECT_EQ(tab_collection_get_tab(window_, id), 0);
    EXPECT_EQ(widget_handle_keypress(w, 0, 0, SDLK_RIGHT, 0, KMOD_NONE), 0) << "only while shift is held";
    // Shift alone is not enough: the key has to match one of the two bindings as well.
    EXPECT_EQ(widget_handle_keypress(w, 0, 0, SDLK_UP, 0, KMOD_LSHIFT), 0);

    // The default bindings have no modifiers, so a shifted arrow is neither of them.
    reset_key_defaults();
    EXPECT_EQ(widget_handle_keypress(w, 0, 0, SDLK_RIGHT, 0, KMOD_LSHIFT), 0);
    EXPECT_EQ(tab_collection_get_tab(window_, id), 0);
}

// As with tabs_of, the cast is unchecked, so w must be a multiselect widget.
multiselect_data &choices_of(wl *w) { return *static_cast<multiselect_data *>(w->widget_info); }

TEST_F(ChoiceWidgets, RadioListValuesAndGrowth)
{
    const uint32_t id = multiselect_add(window_, nullptr, 10, 10, 200);
    // Returns the button's index, here 0. Its value is counted separately, as the next lines show.
    EXPECT_EQ(multiselect_button_add_extended(window_, id, 0, 0, 0, "a", 1.0f, 0), 0);
    EXPECT_EQ(multiselect_button_add_extended(window_, id, 0, 30, 0, "", 1.0f, 0), 1) << "the count, nothing added";
    // The index is 1 but the value is 2, because the refused empty button used up value 1. The
    // last argument of 1 selects the new button at once.
    EXPECT_EQ(multiselect_button_add_extended(window_, id, 0, 30, 0, "b", 1.0f, 1), 1);
    EXPECT_EQ(multiselect_get_selected(window_, id), 2) << "b has value 2";
    // No button carries the value 1, so the call gives -1. Value 0 on the next line belongs to
    // "a".
    EXPECT_EQ(multiselect_set_selected(window_, id, 1), -1);
    EXPECT_EQ(multiselect_set_selected(window_, id, 0), 0);
    EXPECT_EQ(multiselect_get_selected(window_, id), 0);
    // The button starts at 60 and is 30 high at size 1.0, which makes the list 60 + 30 = 90 high.
    multiselect_button_add_extended(window_, id, 0, 60, 0, "c", 1.0f, 0);
    EXPECT_EQ(multiselect_get_height(window_, id), 90) << "grows to the last button's bottom";
    EXPECT_EQ(choices_of(widget(id)).buttons[0].width, 200) << "width 0 takes the widget's";
    // Without a scroll bar of its own the list reports -1 as the position and refuses to set one
    // with 0.
    EXPECT_EQ(multiselect_get_scrollbar_pos(window_, id), -1);
    EXPECT_EQ(multiselect_set_scrollbar_pos(window_, id, 1), 0);

    wl *w = widget(id);
    EXPECT_EQ(widget_handle_click(w, 100, 45, CLICK_MIDDLE), 0) << "the middle button selects nothing";
    // y = 45 is the middle of "b", which spans 30 to 60; the selected value becomes 2 again.
    EXPECT_EQ(widget_handle_click(w, 100, 45, CLICK_LEFT), 1);
    EXPECT_EQ(multiselect_get_selected(window_, id), 2);
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Button Click"});
    // y = 30 is the bottom of "a" and the top of "b" at once, and neither of them takes it.
    EXPECT_EQ(widget_handle_click(w, 100, 30, CLICK_LEFT), 0) << "on an edge: strictly inside only";
}

TEST_F(ChoiceWidgets, RadioListScrollsPastItsMaximumHeight)
{
    // The maximum height is 60, which is what the rest of the test scrolls against.
    const uint32_t id = multiselect_add_extended(window_, 3, nullptr, 10, 10, 200, 60, 1.0f, 0, 0, 0, -1, -1, -1, 0);
    // At size 0.8 a button is 24 high, so these span 0 to 24, 25 to 49 and 50 to 74. The third
    // sticks out below 60 but gets no scroll bar, since it is the start that counts.
    for (int i = 0; i < 3; ++i)
        multiselect_button_add_extended(window_, id, 0, static_cast<uint16_t>(25 * i), 0, "x", 0.8f, 0);
    wl *w = widget(id);
    EXPECT_EQ(choices_of(w).scroll_id, -1) << "the third button starts at 50, above the maximum";
    // This one starts at 75, past the maximum of 60, and so brings in the scroll bar.
    multiselect_button_add_extended(window_, id, 0, 75, 0, "fourth", 0.8f, 0);
    multiselect_data &d = choices_of(w);
    ASSERT_GE(d.scroll_id, 0);
    // The list gives up 22 pixels: it now ends at 10 + 178 = 188 and the bar starts at 190, which
    // leaves a gap of 2.
    EXPECT_EQ(w->len_x, 200 - 22);
    EXPECT_EQ(w->len_y, 60);
    // Buttons that were there before the bar are narrowed too, or they would reach under it.
    EXPECT_EQ(d.buttons[0].width, 200 - 22);
    const wl *bar = widget_find(window_, static_cast<uint32_t>(d.scroll_id));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->pos_x, 10 + 200 - 20);
    EXPECT_EQ(static_cast<const vscrollbar_data *>(bar->widget_info)->bar_len, 3);

    // The wheel moves the list although the result is 0, so the return value does not tell whether
    // something changed.
    EXPECT_EQ(widget_handle_click(w, 50, 10, CLICK_WHEEL_DOWN), 0) << "scrolls and goes on to the window";
    EXPECT_EQ(multiselect_get_scrollbar_pos(window_, id), 1);
    // Showing 25 .. 85: the fourth button (75 + 24 - 25 = 74 > 60) is out of view, so it is scrolled to.
    EXPECT_EQ(multiselect_set_selected(window_, id, 3), 3);
    EXPECT_EQ(multiselect_get_scrollbar_pos(window_, id), 3);
    EXPECT_EQ(multiselect_set_selected(window_, id, 0), 0);
    // The first button lies above the view while the position is 3, so selecting it scrolls back
    // up.
    EXPECT_EQ(multiselect_get_scrollbar_pos(window_, id), 0);
    // The change is added to the bar's length: 3 - 4 would be -1, and the length ends at 1
    // instead.
    EXPECT_EQ(multiselect_set_scrollbar_inc(window_, id, -4), 1);
    EXPECT_EQ(static_cast<const vscrollbar_data *>(bar->widget_info)->bar_len, 1);

    // The bar is destroyed with the buttons, so the pointer bar must not be read from here on. d
    // stays usable, because the list keeps its data.
    EXPECT_EQ(multiselect_clear(window_, id), 1);
    // With no bar left the stored id is -1, which would turn into a huge unsigned number; 0 is
    // looked up in its place, and no widget has that id either.
    EXPECT_EQ(widget_find(window_, static_cast<uint32_t>(d.scroll_id == -1 ? 0 : d.scroll_id)), nullptr);
    // The 22 pixels taken for the bar are given back.
    EXPECT_EQ(w->len_x, 200);
    EXPECT_EQ(w->len_y, 60) << "the height stays";
    EXPECT_EQ(multiselect_button_add_extended(window_, id, 0, 0, 0, "new", 0.8f, 0), 0);
    EXPECT_EQ(multiselect_get_selected(window_, id), 0) << "values start from 0 again";
}

TEST_F(ChoiceWidgets, SpinButtonStepsStopAtTheLimits)
{
    // The spin button works on f through the pointer, so f must outlive the widget. 0.5 and steps
    // of 0.25 are exact in binary, which is why plain equality works below.
    float f = 0.5f;
    const uint32_t id = spinbutton_add(window_, nullptr, 10, 10, 100, 20, SPIN_FLOAT, &f, 0.0f, 1.0f, 0.25f);
    wl *w = widget(id);
    auto *d = static_cast<spinbutton_data *>(w->widget_info);
    EXPECT_STREQ(d->input_buffer, "0.50");
    // The arrows are the last 4 x 5 pixels; the upper half steps up.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(widget_handle_click(w, 90, 5, CLICK_LEFT), 1);
    // The steps go 0.75, 1.0 and again 1.0: the third click is taken but cannot pass the maximum.
    EXPECT_EQ(f, 1.0f);
    EXPECT_STREQ(d->input_buffer, "1.00");
    // The arrows begin at 100 - 4 x 5 = 80, and that edge is not yet part of them.
    EXPECT_EQ(widget_handle_click(w, 80, 5, CLICK_LEFT), 0) << "left of the arrows";
    EXPECT_EQ(widget_handle_click(w, 90, 15, CLICK_LEFT), 1);
    // y = 15 is in the lower half of a height of 20, so the step goes down from 1.0.
    EXPECT_EQ(f, 0.75f);
    EXPECT_EQ(widget_handle_click(w, 2, 2, CLICK_WHEEL_DOWN), 1) << "the wheel anywhere";
    EXPECT_EQ(f, 0.5f);
    // Three clicks up and one down make four sounds; the click held at the maximum sounded too,
    // the one beside the arrows did not.
    EXPECT_EQ(recorded.sounds.size(), 4u) << "the wheel makes no sound";

    int n = 9;
    const uint32_t int_id = spinbutton_add(window_, nullptr, 10, 40, 100, 20, SPIN_INT, &n, 0.0f, 10.0f, 1.9f);
    wl *iw = widget(int_id);
    EXPECT_EQ(widget_handle_click(iw, 90, 5, CLICK_LEFT), 1);
    EXPECT_EQ(n, 10) << "a step of 1.9 is 1";
    EXPECT_EQ(widget_handle_click(iw, 90, 5, CLICK_LEFT), 1);
    // The value is already at the maximum of 10, so the second click is taken and changes nothing.
    EXPECT_EQ(n, 10);
    EXPECT_STREQ(static_cast<spinbutton_data *>(iw->widget_info)->input_buffer, "10");
}

TEST_F(ChoiceWidgets, SpinButtonTyping)
{
    // Shown as "2.00", four characters, hence the four backspaces below to empty the field.
    float f = 2.0f;
    const uint32_t id = spinbutton_add(window_, nullptr, 10, 10, 100, 20, SPIN_FLOAT, &f, 0.5f, 5.0f, 0.25f);
    wl *w = widget(id);
    auto *d = static_cast<spinbutton_data *>(w->widget_info);
    // Sends a key code together with its character. The cast goes through unsigned char so that a
    // character above 127 would not arrive sign-extended.
    const auto type = [&](wl *target, uint32_t code, char c, uint16_t mods = 0) {
        return widget_handle_keypress(target, 0, 0, code, static_cast<unsigned char>(c), mods);
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(type(w, SDLK_BACKSPACE, 8), 1);
    EXPECT_STREQ(d->input_buffer, "");
    EXPECT_EQ(type(w, SDLK_BACKSPACE, 8), 1) << "nothing left to remove";
    type(w, '1', '1');
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(type(w, ',', ','), 1);
    // A comma is stored as a point, so either key works as the decimal separator.
    EXPECT_STREQ(d->input_buffer, "1.");
    EXPECT_EQ(type(w, '.', '.'), 0) << "one point only";
    type(w, '5', '5');
    // The variable follows the text at every key: 1, then 1.5.
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(type(w, 'a', 'a'), 0);
    // A digit with Ctrl held counts as a shortcut, not as text, and is left to others.
    EXPECT_EQ(type(w, '7', '7', KMOD_LCTRL), 0);
    for (int i = 0; i < 3; ++i)
        type(w, SDLK_BACKSPACE, 8);
    type(w, '9', '9');
    // 9 exceeds the maximum of 5, so text and variable are both set to it, the text with two
    // decimals again.
    EXPECT_STREQ(d->input_buffer, "5.00") << "above the maximum: the maximum";
    EXPECT_EQ(f, 5.0f);

    // Below the minimum the variable stays; a lone 0 takes no digit, but a point and then one.
    for (int i = 0; i < 4; ++i)
        type(w, SDLK_BACKSPACE, 8);
    type(w, '0', '0');
    // The text reads "0" but the minimum is 0.5, so f keeps its last accepted value.
    EXPECT_EQ(f, 5.0f);
    type(w, '5', '5');
    EXPECT_STREQ(d->input_buffer, "0");
    type(w, '.', '.');
    type(w, '5', '5');
    // A value within the limits leaves the text as typed; it is not filled up to "0.50". 0.5
    // equals the minimum and is accepted.
    EXPECT_STREQ(d->input_buffer, "0.5");
    EXPECT_EQ(f, 0.5f);

    int n = 3;
    const uint32_t int_id = spinbutton_add(window_, nullptr, 10, 40, 100, 20, SPIN_INT, &n, 0.0f, 10.0f, 1.0f);
    wl *iw = widget(int_id);
    auto *di = static_cast<spinbutton_data *>(iw->widget_info);
    type(iw, SDLK_BACKSPACE, 8);
    type(iw, '1', '1');
    EXPECT_EQ(n, 1);
    type(iw, '2', '2');
    // The digits would read 12, above the maximum of 10, so the text is replaced.
    EXPECT_STREQ(di->input_buffer, "10");
    EXPECT_EQ(n, 10);
    EXPECT_EQ(type(iw, '.', '.'), 0);
    // A run of digits no int holds stays bounded by the maximum.
    for (int i = 0; i < 30; ++i)
        type(iw, '9', '9');
    EXPECT_EQ(n, 10);

    int other = 4;
    // 7 is neither of the two spin types. Typing is refused, while a click on the arrows is still
    // taken without touching the variable.
    const uint32_t odd = spinbutton_add(window_, nullptr, 10, 70, 100, 20, 7, &other, 0.0f, 10.0f, 1.0f);
    EXPECT_EQ(type(widget(odd), '1', '1'), 0);
    EXPECT_EQ(widget_handle_click(widget(odd), 90, 5, CLICK_LEFT), 1);
    EXPECT_EQ(other, 4) << "another type changes nothing";
}

} // namespace
