// The context menus: lines from text, ids and their reuse, bindings to windows, regions and widgets and
// which one a right click opens, where a menu opens, choosing a line (handlers, check boxes, greyed
// lines, sounds), the title-bar menu, and closing. Clicks are SDL events through HandleEvent; a frame is
// drawn (without a GL context, which draws nothing) where the highlight decides the choice.
#include "window_fixtures.h"

#include <cmath>

namespace {

using namespace window_test;
using ContextMenus = EventScreen;

std::vector<std::string> chosen;
int choice_answer = 1;

int note_choice(window_info *win, int widget_id, int mx, int my, int option)
{
    chosen.push_back(std::string(win != nullptr ? win->window_name : "none") + " " + std::to_string(widget_id) + " " +
                     std::to_string(mx) + "," + std::to_string(my) + " line " + std::to_string(option));
    return choice_answer;
}

std::vector<std::string> pre_shown;
void note_pre_show(window_info *win, int widget_id, int mx, int my, window_info *menu_window)
{
    pre_shown.push_back(std::string(win != nullptr ? win->window_name : "none") + " " + std::to_string(widget_id) +
                        " " + std::to_string(mx) + "," + std::to_string(my) + " " + menu_window->window_name);
}

class Menus : public ContextMenus {
protected:
    void SetUp() override
    {
        ContextMenus::SetUp();
        chosen.clear();
        pre_shown.clear();
        choice_answer = 1;
    }
    void TearDown() override
    {
        for (size_t id : made_)
            cm_destroy(id);
        ContextMenus::TearDown();
    }
    size_t menu(const char *lines, cm_handler handler = note_choice)
    {
        made_.push_back(cm_create(lines, handler));
        return made_.back();
    }
    static window_info *menu_window()
    {
        for (int i = 0; i < windows_list.num_windows; ++i)
            if (window_info *w = window_from_id(i); w != nullptr && std::string(w->window_name) == "Context Menu")
                return w;
        return nullptr;
    }
    static void right_click(int x, int y, uint16_t mods = KMOD_NONE)
    {
        SDL_SetModState(static_cast<SDL_Keymod>(mods));
        click(x, y, SDL_BUTTON_RIGHT);
        SDL_SetModState(KMOD_NONE);
    }
    // The pointer's y over line `line` of a menu of plain lines, from the drawing rule: lines start at
    // line_sep + border and step by the larger of the line height and the box, plus line_sep; a line's
    // band is its step, shifted up by line_sep.
    static int line_y(int line, int separators_before = 0)
    {
        const window_info *w = menu_window();
        if (w == nullptr) {
            ADD_FAILURE() << "no menu is shown";
            return -1;
        }
        const float s = w->current_scale * 0.8f;
        const int h = get_line_height(w->font_category, s);
        const int box = int(std::lround(w->current_scale * 0.8f * 15));
        const int step = std::max(h, box) + 3;
        const int separators = separators_before * get_line_height(w->font_category, 0.5f * s);
        return w->cur_y + 3 + 5 + step * (line - separators_before) + separators - 3 + step / 2;
    }
    // Draws a frame with the pointer over a menu line, so the line is highlighted, then clicks it.
    static void choose(int line, int separators_before = 0)
    {
        const window_info *w = menu_window();
        ASSERT_NE(w, nullptr) << "no menu is shown";
        const int x = w->cur_x + w->len_x / 2, y = line_y(line, separators_before);
        motion(x, y, 0, 0, false);
        display_windows(1);
        click(x, y);
    }

    std::vector<size_t> made_;
};

std::string info()
{
    testing::internal::CaptureStdout();
    cm_showinfo();
    return testing::internal::GetCapturedStdout();
}

TEST_F(Menus, LinesComeFromTheTextWithoutEmptyOnes)
{
    const size_t id = menu("a\n\nb\n");
    EXPECT_EQ(cm_bool_line(id, 1, nullptr, nullptr), 1);
    EXPECT_EQ(cm_bool_line(id, 2, nullptr, nullptr), 0) << "two lines only";
    const size_t sep = menu("one\n--\ntwo");
    cm_grey_line(sep, 2, 1);
    const std::string listing = info();
    const std::string expected = "  menu_id=" + std::to_string(sep) +
                                 " has_bools=0\n    [one] ungreyed normal\n    [--] ungreyed separator\n"
                                 "    [two] greyed normal\n";
    EXPECT_NE(listing.find(expected), std::string::npos) << listing;
    EXPECT_EQ(listing.rfind("\nContext menu information:\n\nMenus:-\n", 0), 0u) << listing;
    EXPECT_EQ(cm_add(sep, "three\n", nullptr), 1);
    EXPECT_EQ(cm_grey_line(sep, 3, 0), 1);
    EXPECT_EQ(cm_set(sep, "only", nullptr), 1);
    EXPECT_EQ(cm_grey_line(sep, 1, 0), 0);
    EXPECT_EQ(cm_set_colour(sep, 4, 1, 1, 1), 0);
    EXPECT_EQ(cm_set_colour(sep, CM_GREY, 1, 1, 1), 1);
}

TEST_F(Menus, IdsAreReusedAndTheTableGrows)
{
    const size_t first = menu("x");
    cm_destroy(first);
    EXPECT_FALSE(cm_valid(first));
    EXPECT_EQ(menu("y"), first) << "the lowest free id";
    // Fill every id below 20; the next one is 20, past the first 20 entries.
    size_t id = 0;
    while ((id = menu("z")) < 20) {
    }
    EXPECT_EQ(id, 20u);
    for (size_t below = 0; below < 20; ++below)
        EXPECT_TRUE(cm_valid(below)) << below;
    EXPECT_EQ(cm_destroy(12345), 0);
    EXPECT_EQ(cm_destroy(CM_INIT_VALUE), 0);
    EXPECT_EQ(cm_get_data(12345), nullptr);
    int data = 0;
    EXPECT_EQ(cm_set_data(id, &data), 1);
    EXPECT_EQ(cm_get_data(id), &data);
}

TEST_F(Menus, ARightClickOpensTheWidgetsMenuOverTheWidgetAndTheWindowsElsewhere)
{
    const int id = plain(100, 100, 300, 200);
    widget_add(id, 5, nullptr, 20, 20, 50, 30, 0, 1.0f, nullptr, nullptr, nullptr);
    const size_t whole = menu("whole");
    const size_t on_widget = menu("widget");
    const size_t other = menu("other");
    cm_add_window(whole, id);
    EXPECT_EQ(cm_add_window(other, id), 1) << "accepted, but the first stays";
    cm_add_widget(on_widget, id, 5);
    cm_set_pre_show_handler(on_widget, note_pre_show);

    right_click(100 + 30, 100 + 30);
    EXPECT_EQ(cm_window_shown(), on_widget);
    EXPECT_EQ(pre_shown, std::vector<std::string>{"plain 5 30,30 Context Menu"});
    right_click(100 + 200, 100 + 150);   // while a menu is open: it closes, nothing opens
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
    right_click(100 + 200, 100 + 150);
    EXPECT_EQ(cm_window_shown(), whole);
    click(700, 550);   // any other click closes it
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
    for (uint16_t mods : {KMOD_LSHIFT, KMOD_RCTRL, KMOD_LALT}) {
        right_click(100 + 200, 100 + 150, mods);
        EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE) << "with modifier " << mods;
    }
    EXPECT_EQ(cm_remove_window(id), 1);
    EXPECT_EQ(cm_remove_window(id), 0);
    right_click(100 + 200, 100 + 150);
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
}

TEST_F(Menus, AMenuClickRunsNoWindowHandler)
{
    static int clicks;
    clicks = 0;
    const int id = plain(100, 100, 300, 200);
    set_window_handler(id, HANDLER_CLICK, [](window_info *, int, int, uint32_t) { return ++clicks; });
    cm_add_window(menu("m"), id);
    mouse_x = 150;
    mouse_y = 150;
    EXPECT_EQ(click_in_windows(150, 150, CLICK_RIGHT), 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_NE(cm_window_shown(), CM_INIT_VALUE);
    // A left click on the window beside the open menu is the window's, and closes the menu.
    EXPECT_EQ(click_in_windows(380, 280, CLICK_LEFT), id);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
}

TEST_F(Menus, RegionsMatchStrictlyInside)
{
    const int id = plain(100, 100, 300, 200);
    const size_t region = menu("region");
    cm_add_region(region, id, 10, 10, 40, 40);
    struct at {
        int x, y;
        bool opens;
    };
    for (const at &p : {at{111, 111, true}, at{110, 120, false}, at{149, 149, true}, at{150, 120, false}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        right_click(p.x, p.y);
        EXPECT_EQ(cm_window_shown() == region, p.opens);
        cm_post_show_check(1);
    }
    EXPECT_EQ(cm_remove_regions(id), 1);
    EXPECT_EQ(cm_remove_regions(id), 0);
}

TEST_F(Menus, AMenuOpensAwayFromTheScreenEdges)
{
    const int id = plain(0, 0, 800, 600);
    const size_t m = menu("a fairly long first line\nsecond\nthird");
    cm_add_window(m, id);
    right_click(100, 100);
    const window_info *w = menu_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cur_x, 100);
    EXPECT_EQ(w->cur_y, 100);
    const int width = w->len_x, height = w->len_y;
    click(5, 5);
    right_click(795, 595);
    EXPECT_EQ(w->cur_x, 795 - width);
    EXPECT_EQ(w->cur_y, 595 - height);
}

TEST_F(Menus, MenuSizeFollowsTheRule)
{
    const size_t m = menu("short\nlonger line");
    cm_show_direct(m, -1, -1);
    const window_info *w = menu_window();
    ASSERT_NE(w, nullptr);
    const float s = w->current_scale * 0.8f;
    const auto width_of = [s](const char *t) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(t), std::strlen(t), UI_FONT, s);
    };
    EXPECT_EQ(w->len_x, int(2 * (5 + 5) + width_of("longer line") + 0.5f));
    EXPECT_EQ(w->len_y, int(2 * 5 + 2 * (get_line_height(UI_FONT, s) + 3) + 0.5f));
    int flag = 0;
    cm_bool_line(m, 0, &flag, nullptr);   // room for the check boxes
    cm_post_show_check(1);
    cm_show_direct(m, -1, -1);
    EXPECT_EQ(w->len_x, int(s * (5 + 15) + 2 * (5 + 5) + width_of("longer line") + 0.5f));
}

TEST_F(Menus, ChoosingALine)
{
    const int id = plain(100, 100, 300, 200);
    const size_t m = menu("first\nsecond\n--\nthird");
    cm_grey_line(m, 3, 1);
    cm_add_window(m, id);
    right_click(150, 160);
    choose(1);
    EXPECT_EQ(chosen, std::vector<std::string>{"plain -1 50,60 line 1"});
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Button Click"});
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE) << "the choosing click closes the menu";
    // A greyed line cannot be chosen.
    recorded.sounds.clear();
    right_click(150, 160);
    choose(3, 1);
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"alert1"});
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
    // A handler that refuses: "alert1".
    choice_answer = 0;
    recorded.sounds.clear();
    right_click(150, 160);
    choose(0);
    EXPECT_EQ(chosen.back(), "plain -1 50,60 line 0");
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"alert1"});
}

// The pointer moved from one line to another and clicked before a frame showed it there: the click
// chooses the line under its own point, never the one the last frame highlighted, and a click beside the
// lines chooses none of them.
TEST_F(Menus, AClickChoosesTheLineUnderItsPointWhateverTheLastFrameHighlighted)
{
    const int id = plain(100, 100, 300, 200);
    const size_t m = menu("delete\nedit\n--\nthird");
    cm_add_window(m, id);
    right_click(150, 160);
    const window_info *w = menu_window();
    ASSERT_NE(w, nullptr);
    const int x = w->cur_x + w->len_x / 2;
    motion(x, line_y(0), 0, 0, false);
    display_windows(1);
    click(x, line_y(1));
    EXPECT_EQ(chosen, std::vector<std::string>{"plain -1 50,60 line 1"});

    right_click(150, 160);
    w = menu_window();
    ASSERT_NE(w, nullptr);
    motion(x, line_y(1), 0, 0, false);
    display_windows(1);
    click(w->cur_x + 1, line_y(1));
    EXPECT_EQ(chosen.size(), 1u) << "beside the line, inside the menu's border";
}

TEST_F(Menus, CheckBoxLinesFlipTheirVariableEvenWithoutAHandler)
{
    const size_t m = menu("plain line\nchecked line");
    int flag = 0;
    cm_set(m, "plain line\nchecked line", nullptr);
    cm_bool_line(m, 1, &flag, nullptr);
    mouse_x = mouse_y = 200;
    cm_show_direct(m, -1, -1);
    choose(1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Button Click"});
    recorded.sounds.clear();
    mouse_x = mouse_y = 200;
    cm_show_direct(m, -1, -1);
    choose(0);
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"alert1"}) << "no handler: nothing to do";
    EXPECT_EQ(flag, 1);
}

TEST_F(Menus, MoveAndSizeOnlyWhileTheOpeningClickLasts)
{
    const size_t m = menu("a\nb");
    int w = 0, h = 0;
    EXPECT_EQ(cm_get_size(&w, &h), 0);
    cm_pre_show_check(0);
    EXPECT_EQ(cm_show_direct(m, -1, -1), 1);
    EXPECT_EQ(cm_get_size(&w, &h), 1);
    ASSERT_NE(menu_window(), nullptr);
    EXPECT_EQ(w, menu_window()->len_x);
    EXPECT_EQ(cm_get_size(&w, nullptr), 0);
    EXPECT_EQ(cm_move(300, 200), 1);
    EXPECT_EQ(menu_window()->cur_x, 300);
    cm_post_show_check(0);   // the end of the click that opened it: it stays open
    EXPECT_EQ(cm_window_shown(), m);
    EXPECT_EQ(cm_move(10, 10), 0);
    EXPECT_EQ(cm_get_size(&w, &h), 0);
    cm_post_show_check(0);   // the next click closes it
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
}

TEST_F(Menus, DestroyingTheShownMenuHidesIt)
{
    const size_t m = cm_create("gone", note_choice);
    mouse_x = mouse_y = 200;
    cm_show_direct(m, -1, -1);
    ASSERT_EQ(cm_window_shown(), m);
    EXPECT_EQ(cm_destroy(m), 1);
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
    ASSERT_NE(menu_window(), nullptr) << "the menus' window stays";
    EXPECT_EQ(menu_window()->displayed, 0);
    EXPECT_EQ(menu_window()->data, nullptr);
    display_windows(1);   // nothing left to draw from
    EXPECT_EQ(click_in_windows(200, 200, CLICK_LEFT), -1);
}

TEST_F(Menus, KeysAndWindowDragsCloseTheMenu)
{
    const size_t m = menu("a");
    mouse_x = mouse_y = 300;
    cm_show_direct(m, -1, -1);
    key(SDLK_LSHIFT);
    EXPECT_EQ(cm_window_shown(), m) << "a modifier alone keeps it";
    key(SDLK_x);
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
    const int id = create_window("t", -1, 0, 100, 100, 200, 100, WINDOW_SHOW | WINDOW_TITLE_BAR | WINDOW_DRAGGABLE);
    cm_show_direct(m, -1, -1);
    press(150, 95);   // pressing on the title bar of a draggable window
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
    release(150, 95);
    (void)id;
}

TEST_F(Menus, TheTitleBarMenu)
{
    const int id = create_window("titled", -1, 0, 100, 100, 300, 200,
                                 WINDOW_SHOW | WINDOW_TITLE_BAR | WINDOW_SWITCHABLE_OPAQUE);
    const size_t title = win(id).cm_id;
    ASSERT_TRUE(cm_valid(title));
    const std::string listing = info();
    const std::string expected = "  menu_id=" + std::to_string(title) +
                                 " has_bools=1\n"
                                 "    [Hide Windows] ungreyed normal\n"
                                 "    [Opaque Background] value=0 ungreyed normal\n"
                                 "    [Windows On Top] value=" + std::to_string(windows_on_top) +
                                 "  config name=[windows_on_top] ungreyed normal\n"
                                 "    [Disable Scaling Controls] value=0  config name=[disable_window_scaling_controls]"
                                 " ungreyed normal\n"
                                 "    [--] ungreyed separator\n"
                                 "    [Default Window Position] greyed normal\n";
    EXPECT_NE(listing.find(expected), std::string::npos) << listing;
    // A right click on the title bar opens it; its first line hides all windows, through the HUD.
    right_click(150, 95);
    EXPECT_EQ(cm_window_shown(), title);
    choose(0);
    EXPECT_EQ(recorded.hide_all, 1);
    // The opaque line flips the window's own flag.
    right_click(150, 95);
    choose(1);
    EXPECT_EQ(win(id).opaque, 1);
    // Without the switchable flag the line is greyed.
    const int other = create_window("o", -1, 0, 100, 400, 100, 100, WINDOW_SHOW | WINDOW_TITLE_BAR);
    EXPECT_NE(info().find("  menu_id=" + std::to_string(win(other).cm_id) +
                          " has_bools=1\n    [Hide Windows] ungreyed normal\n    [Opaque Background] greyed normal\n"),
              std::string::npos);
    EXPECT_EQ(cm_title_create_menu(nullptr, "x", nullptr), CM_INIT_VALUE);
}

} // namespace
