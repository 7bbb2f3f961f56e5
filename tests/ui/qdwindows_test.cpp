// The window table: slots and their reuse, the 127-window limit, stacking after raises and closes,
// showing and hiding with parents and children, the move clamps, resizing, scale and font metrics,
// handlers and the by-id checks. No GL: what is checked is the table.
#include "window_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <set>

namespace {

using namespace window_test;
using WindowTable = Screen;

// The orders of the given windows, in the given sequence.
std::vector<int> orders(const std::vector<int> &ids)
{
    // The result follows the sequence of the ids passed in, not the stacking, so one literal
    // vector pins which window holds which order. The ids index the table unchecked and must be
    // valid slots.
    std::vector<int> out;
    for (int id : ids)
        out.push_back(windows_list.window[size_t(id)].order);
    return out;
}

// Counts the slots that hold a live window. num_windows alone can't tell this, because a freed
// slot may still lie below it waiting to be reused; the limit test prints both figures.
int windows_in_use()
{
    int n = 0;
    for (int i = 0; i < windows_list.num_windows; ++i)
        n += window_from_id(i) != nullptr;
    return n;
}

// The child can report only through its exit code, so the checks are gathered into one bool
// instead of EXPECT lines, whose failures would stay in the child. The first window takes slot 0
// and is freed, the next two take 1 and 2, and after both are freed the last two take 1 and 2
// again, which leaves three slots. The empty pattern accepts whatever the child writes to stderr.
TEST_F(WindowTable, SlotZeroIsOnlyEverTheFirstWindows)
{
    // In a child with a table of its own, so that what other tests made does not count.
    EXPECT_EXIT(
        {
            destroy_test_windows();
            for (int i = 0; i < windows_list.num_windows; ++i)
                destroy_window(i);
            windows_list = windows_info{};
            const int first = plain(10, 10, 50, 50);
            destroy_window(first);
            const int a = plain(10, 10, 50, 50);
            const int b = plain(10, 10, 50, 50);
            destroy_window(a);
            destroy_window(b);
            const int c = plain(10, 10, 50, 50);   // slot 1 is free again, slot 0 is never looked at
            const int d = plain(10, 10, 50, 50);
            const bool ok = first == 0 && a == 1 && b == 2 && c == 1 && d == 2 && windows_list.num_windows == 3;
            // Without the process's exit handlers, which would stop the test display it shares.
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// In a child with a table of its own: slot 0 is only ever the first window's, so once an earlier test's
// first window went, this process's table holds one window less.
TEST_F(WindowTable, HoldsAtMost127Windows)
{
    // The child exits with 0 whatever it finds; the verdict is the line it writes to stderr, which
    // the parent matches against the pattern. A failure therefore shows the actual numbers.
    EXPECT_EXIT(
        {
            destroy_test_windows();
            for (int i = 0; i < windows_list.num_windows; ++i)
                destroy_window(i);
            windows_list = windows_info{};
            std::vector<int> made;
            for (int n = 0; n < MAX_WINDOWS + 5; ++n) {
                // The loop runs a few rounds past the limit, so it still ends if creation is never
                // refused. In the expected run the 128th call returns a negative id and breaks out
                // with 127 ids in the list.
                const int id = plain(0, 0, 10, 10);
                if (id < 0)
                    break;
                // The last id is the one freed and retaken further down. The first would not do,
                // since slot 0 is not handed out twice.
                made.push_back(id);
            }
            const int in_use = windows_in_use();
            const int refused = plain(0, 0, 10, 10);
            const int slots = windows_list.num_windows;
            // A freed slot is taken again.
            destroy_window(made.back());
            const int again = plain(0, 0, 10, 10);
            std::fprintf(stderr, "%d in use, %d slots, one more: %d; the freed slot %s\n", in_use, slots, refused,
                         again == made.back() ? "taken again" : "lost");
            _exit(0);
        },
        testing::ExitedWithCode(0), "127 in use, 127 slots, one more: -1; the freed slot taken again");
}

// With top = 6 the five windows start at orders 2, 3, 4, 5, 6. Raising the third gives 2, 3, 6, 4,
// 5: it takes the top, the two that were above it drop by one, and the two below keep their
// places.
TEST_F(WindowTable, RaisingRenumbersTheWindowsAbove)
{
    // Slot 0 is never reused; with a first window elsewhere every window here can be.
    const int filler = windows_list.num_windows == 0 ? plain(0, 0, 5, 5) : -1;
    (void)filler;
    std::vector<int> ids;
    for (int n = 0; n < 5; ++n)
        ids.push_back(plain(10 * n, 10, 50, 50));
    // Make their orders 1..5 in creation order, whatever the table held before.
    for (int id : ids)
        select_window(id);
    // The highest order equals the number of slots here, so the expectations count down from it
    // and hold however many windows the table had before.
    const int top = windows_list.num_windows;
    ASSERT_EQ(orders(ids), (std::vector<int>{top - 4, top - 3, top - 2, top - 1, top}));
    EXPECT_EQ(select_window(ids[2]), 1);
    EXPECT_EQ(orders(ids), (std::vector<int>{top - 4, top - 3, top, top - 2, top - 1}));

    // A closed window keeps no order; a new one reuses its slot and is stacked on top.
    destroy_window(ids[0]);
    // Closing also closes the gap. With top = 6 the closed window held order 2, so the remaining
    // 3, 6, 4, 5 become 2, 5, 3, 4, and 6 is free for the window created next.
    EXPECT_EQ(win(ids[0]).order, -1);
    const int reused = plain(0, 0, 30, 30);
    ASSERT_LT(reused, windows_list.num_windows - 0) << "a freed slot is taken";
    ASSERT_EQ(windows_list.num_windows, top) << "no slot was added";
    EXPECT_EQ(win(reused).order, top);
    EXPECT_EQ(orders({ids[1], ids[2], ids[3], ids[4]}), (std::vector<int>{top - 4, top - 1, top - 3, top - 2}));
    // A set drops duplicates, so five entries mean no two of these windows share an order.
    std::set<int> all;
    for (int id : {reused, ids[1], ids[2], ids[3], ids[4]})
        all.insert(win(id).order);
    EXPECT_EQ(all.size(), 5u) << "orders stay distinct";

    const int root = create_window("root", -1, 0, 0, 0, 800, 600, WINDOW_ROOT | WINDOW_SHOW);
    // A root window's order is negative and derived from its slot: slot 6 gives -7. That keeps it
    // below the ordinary windows, whose orders are positive, and select_window answers 0 and
    // leaves it there. A bad id answers -1 instead.
    EXPECT_EQ(win(root).order, -(root + 1));
    EXPECT_EQ(select_window(root), 0);
    EXPECT_EQ(win(root).order, -(root + 1));
    EXPECT_EQ(select_window(-1), -1);
}

TEST_F(WindowTable, RaisingTakesParentsBelowAndChildrenAbove)
{
    const int parent = plain(100, 100, 200, 200);
    const int child = create_window("child", parent, 0, 10, 10, 50, 50, WINDOW_SHOW);
    const int other = plain(0, 0, 50, 50);
    // Puts the unrelated window above both others first; otherwise the check that the parent rose
    // along with its child could pass without anything having moved.
    select_window(other);
    select_window(child);
    // The child is raised with its parent, and stays above it.
    EXPECT_GT(win(parent).order, win(other).order);
    EXPECT_GT(win(child).order, win(parent).order);
    // Selecting the parent must not bury the child: the child has to end up above it again.
    select_window(parent);
    EXPECT_GT(win(child).order, win(parent).order);
}

// Hiding clears the shown state of the whole tree but marks as showable the descendants that were
// visible. Showing the parent brings back the marked ones, at both levels, and the child that was
// hidden beforehand stays hidden.
TEST_F(WindowTable, HidingAParentRemembersExactlyTheShownChildren)
{
    const int parent = plain(100, 100, 200, 200);
    const int shown_child = create_window("a", parent, 0, 0, 0, 20, 20, WINDOW_SHOW);
    const int hidden_child = create_window("b", parent, 0, 30, 0, 20, 20, 0);
    const int grandchild = create_window("c", shown_child, 0, 0, 0, 10, 10, WINDOW_SHOW);
    hide_window(parent);
    for (int id : {parent, shown_child, hidden_child, grandchild})
        EXPECT_EQ(get_show_window(id), 0) << id;
    EXPECT_EQ(get_window_showable(shown_child), 1);
    EXPECT_EQ(get_window_showable(grandchild), 1);
    EXPECT_EQ(get_window_showable(hidden_child), 0);
    show_window(parent);
    EXPECT_EQ(get_show_window(shown_child), 1);
    EXPECT_EQ(get_show_window(grandchild), 1);
    EXPECT_EQ(get_show_window(hidden_child), 0);
}

TEST_F(WindowTable, ChildOfAHiddenParentWaitsForIt)
{
    const int parent = create_window("p", -1, 0, 100, 100, 200, 200, 0);
    const int child = create_window("c", parent, 0, 0, 0, 20, 20, WINDOW_SHOW);
    // WINDOW_SHOW on a child of a hidden parent is kept as a wish: the child is not shown, but it
    // is showable, the same state that hiding the parent leaves a visible child in.
    EXPECT_EQ(get_show_window(child), 0);
    EXPECT_EQ(get_window_showable(child), 1);
    // Showing the child alone keeps it waiting.
    show_window(child);
    EXPECT_EQ(get_show_window(child), 0);
    show_window(parent);
    EXPECT_EQ(get_show_window(child), 1);

    // toggle_window on a waiting window cancels the waiting instead of showing it.
    hide_window(parent);
    ASSERT_EQ(get_window_showable(child), 1);
    toggle_window(child);
    EXPECT_EQ(get_window_showable(child), 0);
    // The wish was cancelled by the toggle, so showing the parent no longer brings the child up.
    // With the parent visible, the two toggles that follow show and hide it directly.
    show_window(parent);
    EXPECT_EQ(get_show_window(child), 0);
    toggle_window(child);
    EXPECT_EQ(get_show_window(child), 1);
    toggle_window(child);
    EXPECT_EQ(get_show_window(child), 0);
}

// Call counts by handler: 0 for show, 1 for after-show, 2 for hide. They outlive a test, so a test
// that reads them must zero them first.
int handler_calls[4];
int count_show(window_info *) { return ++handler_calls[0]; }
// The fixed results 7 and 9 differ from each other and from the running count that count_show
// returns, so the value show_window or hide_window passes back tells whose result it is.
int count_after_show(window_info *) { ++handler_calls[1]; return 7; }
int count_hide(window_info *) { ++handler_calls[2]; return 9; }

TEST_F(WindowTable, ShowAndHideHandlersAndTheirResults)
{
    std::fill(std::begin(handler_calls), std::end(handler_calls), 0);
    const int id = plain(10, 10, 50, 50);
    set_window_handler(id, HANDLER_SHOW, count_show);
    set_window_handler(id, HANDLER_AFTER_SHOW, count_after_show);
    set_window_handler(id, HANDLER_HIDE, count_hide);
    // The result is the after-show handler's 7, not the 1 that count_show returned on the same
    // call.
    EXPECT_EQ(show_window(id), 7);   // already shown: the show handlers still run
    EXPECT_EQ(handler_calls[0], 1);
    EXPECT_EQ(hide_window(id), 9);
    EXPECT_EQ(hide_window(id), 9);   // and the hide handler for a hidden window
    EXPECT_EQ(handler_calls[2], 2);
    // An id with no window yields 0, from show and hide alike.
    EXPECT_EQ(show_window(-1), 0);
    EXPECT_EQ(hide_window(12345), 0);
}

TEST_F(WindowTable, SetWindowHandlerChecksTheTypeAgainstTheSignature)
{
    const int id = plain(10, 10, 50, 50);
    EXPECT_EQ(set_window_handler(id, HANDLER_SHOW, count_show), nullptr);
    // The return value is the handler that was in the slot before; the first call got nullptr
    // because the slot was empty.
    EXPECT_EQ(set_window_handler(id, HANDLER_SHOW, count_hide), count_show);   // the one it replaces
    // A plain handler for the click slot, a type out of range, a bad window: nothing is set.
    EXPECT_EQ(set_window_handler(id, HANDLER_CLICK, count_show), nullptr);
    // nullptr is also the answer for an empty slot, so the return value alone cannot prove a
    // refusal; the slot itself has to be looked at.
    EXPECT_EQ(win(id).click_handler, nullptr);
    EXPECT_EQ(set_window_handler(id, 16, count_show), nullptr);
    EXPECT_EQ(set_window_handler(-1, HANDLER_SHOW, count_show), nullptr);
    // Resize and mouse-over handlers have the same signature, so the type check cannot tell them
    // apart. Two different functions show that each lands in its own slot.
    window_point_handler resize = [](window_info *, int, int) { return 1; };
    window_point_handler over = [](window_info *, int, int) { return 2; };
    set_window_handler(id, HANDLER_RESIZE, resize);
    set_window_handler(id, HANDLER_MOUSEOVER, over);
    EXPECT_EQ(win(id).resize_handler, resize);
    EXPECT_EQ(win(id).mouseover_handler, over);
}

TEST_F(WindowTable, SetWindowHandlersInstallsWhatItNamesAndKeepsTheRest)
{
    const int id = plain(10, 10, 50, 50);
    window_point_handler resize = [](window_info *, int, int) { return 1; };
    set_window_handler(id, HANDLER_RESIZE, resize);
    set_window_handler(id, HANDLER_HIDE, count_hide);
    window_click_handler click = [](window_info *, int, int, uint32_t) { return 3; };
    window_font_handler font = [](window_info *, font_cat) { return 4; };
    // Members not named in the initialiser are null, and null means keep. For that reason this
    // call can replace a handler but cannot clear one.
    set_window_handlers(id, {.display = count_show, .click = click, .hide = count_after_show, .font_change = font});
    const window_info &w = win(id);
    EXPECT_EQ(w.display_handler, count_show);
    EXPECT_EQ(w.click_handler, click);
    EXPECT_EQ(w.hide_handler, count_after_show);   // a slot it names is replaced
    EXPECT_EQ(w.font_change_handler, font);
    EXPECT_EQ(w.resize_handler, resize);           // one it leaves null is kept
    EXPECT_EQ(w.show_handler, nullptr);
    EXPECT_EQ(w.keypress_handler, nullptr);
    set_window_handlers(-1, {.display = count_hide});   // a bad window: nothing to touch
    set_window_handlers(12345, {.display = count_hide});
    EXPECT_EQ(w.display_handler, count_show);
}

// One row: the window's flags, the kind of parent, the position asked for with the window's size,
// and the position expected after clamping.
struct move_case {
    const char *name;
    uint32_t flags;
    int parent;   // -1 none, 0 an ordinary window, 1 a root window
    int x, y, width, height;
    int want_x, want_y;
};

// The expected numbers follow from the sizes. A titled window 200 wide stops at 50 - 200 = -150 on
// the left, 800 - 50 = 750 on the right and 600 - 50 = 550 at the bottom; one only 30 wide keeps
// all 30 and stops at 0. An untitled one keeps a box of 20 instead: 20 - 200 = -180 and 800 - 20 =
// 780.
TEST_F(WindowTable, MoveClamps)
{
    // On 800 x 600; a titled window at scale 1 has a title bar of 16 and a box of 20 (the bitmap UI
    // font's small line height is below 16).
    const move_case cases[] = {
        {"titled at the top edge sits below its title bar", WINDOW_TITLE_BAR, -1, 100, 0, 200, 100, 100, 16},
        {"titled far left keeps 50 pixels on the screen", WINDOW_TITLE_BAR, -1, -1000, 100, 200, 100, -150, 100},
        {"titled narrow far left keeps its whole width", WINDOW_TITLE_BAR, -1, -1000, 100, 30, 100, 0, 100},
        {"titled far right keeps 50 pixels", WINDOW_TITLE_BAR, -1, 5000, 100, 200, 100, 750, 100},
        {"titled far down keeps 50 pixels", WINDOW_TITLE_BAR, -1, 100, 5000, 200, 100, 100, 550},
        {"untitled top-level is raised to 0", 0, -1, 100, -40, 200, 100, 100, 0},
        {"untitled top-level far left keeps a box", 0, -1, -1000, 10, 200, 100, 20 - 200, 10},
        {"untitled top-level far right keeps a box", 0, -1, 5000, 10, 200, 100, 780, 10},
        {"untitled top-level below the screen stops at its edge", 0, -1, 10, 5000, 200, 100, 10, 600},
        {"child of an ordinary window is not clamped", 0, 0, -1000, -1000, 200, 100, -1000, -1000},
        {"child of a root window is clamped", 0, 1, -1000, -40, 200, 100, 20 - 200, 0},
    };
    const int ordinary = plain(300, 300, 100, 100);
    const int root = create_window("root", -1, 0, 0, 0, 800, 600, WINDOW_ROOT | WINDOW_SHOW);
    for (const move_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the row's parent code into a real window id; the ids aren't known until both
        // parents have been created.
        const int parent = c.parent < 0 ? -1 : c.parent == 0 ? ordinary : root;
        const int id = create_window("m", parent, 0, 0, 0, c.width, c.height, WINDOW_SHOW | c.flags);
        ASSERT_GE(id, 0);
        // The coordinates are screen coordinates even for a child: under the ordinary parent at
        // (300, 300), asking for -1000 gives -1000, without the parent's position added. Creation
        // differs, taking a child's position relative to its parent.
        EXPECT_EQ(move_window(id, parent, 3, c.x, c.y), 1);
        EXPECT_EQ(win(id).cur_x, c.want_x);
        EXPECT_EQ(win(id).cur_y, c.want_y);
        // The stored position is the clamped one, not the one asked for.
        EXPECT_EQ(win(id).pos_x, win(id).cur_x);
        EXPECT_EQ(win(id).pos_loc, 3);
        // Frees the slot so that every row starts with the same two parents and nothing else of
        // this test's.
        destroy_window(id);
    }
    EXPECT_EQ(move_window(-1, -1, 0, 0, 0), -1);
}

TEST_F(WindowTable, ChildrenMoveWithTheirParent)
{
    const int parent = plain(100, 100, 300, 300);
    const int child = create_window("c", parent, 0, 10, 20, 50, 50, WINDOW_SHOW);
    const int grandchild = create_window("g", child, 0, 5, 5, 10, 10, WINDOW_SHOW);
    // Creation offsets add up down the tree: 100 + 10 = 110 for the child, then 110 + 5 = 115 for
    // the grandchild.
    EXPECT_EQ(win(child).cur_x, 110);
    EXPECT_EQ(win(child).cur_y, 120);
    EXPECT_EQ(win(grandchild).cur_x, 115);
    // The parent moves by (+50, -10), and the same shift reaches both levels: the child goes from
    // (110, 120) to (160, 110), the grandchild from (115, 125) to (165, 115).
    move_window(parent, -1, 0, 150, 90);
    EXPECT_EQ(win(child).cur_x, 160);
    EXPECT_EQ(win(child).cur_y, 110);
    EXPECT_EQ(win(grandchild).cur_x, 165);
    EXPECT_EQ(win(grandchild).cur_y, 115);
    // A window made its own parent is moved once, not without end.
    EXPECT_EQ(move_window(child, child, 0, 0, 0), 1);
}

// Width and height last passed to note_resize.
int resized_to[2];
int note_resize(window_info *, int w, int h)
{
    resized_to[0] = w;
    resized_to[1] = h;
    return 1;
}

TEST_F(WindowTable, ResizeKeepsTheMinimumAndTellsTheOwner)
{
    const int id = plain(10, 10, 100, 100);
    set_window_handler(id, HANDLER_RESIZE, note_resize);
    EXPECT_EQ(set_window_min_size(id, 60, 40), 1);
    // The width of 30 is raised to the minimum of 60, while 300 is above the minimum of 40 and
    // stays. The handler is given the resulting size, not the requested one.
    resize_window(id, 30, 300);
    EXPECT_EQ(win(id).len_x, 60);
    EXPECT_EQ(win(id).len_y, 300);
    EXPECT_EQ(resized_to[0], 60);
    EXPECT_EQ(resized_to[1], 300);
    // One negative value refuses the whole call: the valid height of 10 is not stored either, so
    // the minimum stays 60 x 40.
    EXPECT_EQ(set_window_min_size(id, -1, 10), 0);
    EXPECT_EQ(win(id).min_len_x, 60);
    EXPECT_EQ(win(id).min_len_y, 40);
    EXPECT_EQ(set_window_min_size(-1, 1, 1), 0);
}

TEST_F(WindowTable, ScaleSetsBoxTitleAndFontMetrics)
{
    float own = 1.5f;
    const int scaled = create_window("s", -1, 0, 10, 30, 100, 100, WINDOW_SHOW | WINDOW_USE_UI_SCALE | WINDOW_TITLE_BAR);
    const int fixed = create_window("f", -1, 0, 10, 30, 100, 100, WINDOW_SHOW | WINDOW_TITLE_BAR);
    // The window keeps a pointer, so it follows own without being told. Its value multiplies the
    // UI scale: 1.5 x 2.0 = 3.0, hence a title bar of 48, a box of 60 and a small font at 0.785 x
    // 3.0.
    win(scaled).custom_scale = &own;
    EXPECT_EQ(update_window_scale(&win(scaled), 2.0f), int(16 * 3.0f));
    EXPECT_FLOAT_EQ(win(scaled).current_scale, 3.0f);
    EXPECT_FLOAT_EQ(win(scaled).current_scale_small, 0.785f * 3.0f);
    EXPECT_EQ(win(scaled).box_size, 60);
    EXPECT_EQ(win(scaled).small_font_len_y, get_line_height(UI_FONT, 0.785f * 3.0f));
    EXPECT_EQ(win(scaled).default_font_max_len_x, get_max_char_width_zoom(UI_FONT, 3.0f));
    update_window_scale(&win(scaled), 1.1f);   // 1.65 x 20 = 33 rounds to 33
    EXPECT_EQ(win(scaled).box_size, int(1.65f * 20 + 0.5f));
    // Without WINDOW_USE_UI_SCALE the 2.0 is ignored and the scale stays 1. The title bar height
    // returned is 16 or the small font's line height, whichever is larger.
    EXPECT_EQ(update_window_scale(&win(fixed), 2.0f), std::max(16, get_line_height(UI_FONT, 0.785f)));
    EXPECT_FLOAT_EQ(win(fixed).current_scale, 1.0f);
    EXPECT_EQ(win(fixed).box_size, 20);
    EXPECT_EQ(update_window_scale(nullptr, 1.0f), 0);
}

// Number of note_font calls, then the category given to the last one.
int font_changes[2];
int note_font(window_info *, font_cat cat)
{
    ++font_changes[0];
    font_changes[1] = cat;
    return 5;
}

TEST_F(WindowTable, EveryWindowHearsEveryFontChange)
{
    font_changes[0] = 0;
    const int ui = plain(10, 10, 50, 50);
    const int chat = plain(10, 10, 50, 50);
    set_window_font_category(chat, CHAT_FONT);
    set_window_handler(ui, HANDLER_FONT_CHANGE, note_font);
    set_window_handler(chat, HANDLER_FONT_CHANGE, note_font);
    const int before = win(chat).default_font_len_y;
    // The scale has to be set before the call, which recomputes the metrics from it. The window's
    // own zoom remains 1.0; the new line height comes from the category's scale alone. Both
    // handlers run, although only one window uses the chat font.
    font_scales[CHAT_FONT] = 2.0f;
    change_windows_font(CHAT_FONT);
    EXPECT_EQ(font_changes[0], 2);
    EXPECT_EQ(font_changes[1], CHAT_FONT);
    EXPECT_EQ(win(chat).default_font_len_y, get_line_height(CHAT_FONT, 1.0f));
    EXPECT_NE(win(chat).default_font_len_y, before);
    // font_scales is shared by the whole process, so it is put back for the tests that follow.
    font_scales[CHAT_FONT] = 1.0f;
    // A destroyed window's handler is not called again.
    destroy_window(ui);
    change_windows_font(UI_FONT);
    // The chat window adds one call for a category it doesn't use; a call for the destroyed window
    // would have made it 4.
    EXPECT_EQ(font_changes[0], 3);
    EXPECT_EQ(change_window_font(&win(chat), NAME_FONT), 5);
}

TEST_F(WindowTable, CreationFillsTheRecord)
{
    const int parent = plain(100, 100, 50, 50);
    // The child created below has no category set, so finding BOOK_FONT there shows that it was
    // taken from its parent.
    set_window_font_category(parent, BOOK_FONT);
    // This global setting reaches the window through WINDOW_SWITCHABLE_OPAQUE, which is why opaque
    // is 1 further down.
    opaque_window_backgrounds = 1;
    const int id = create_window("A rather long window name that is cut", parent, 4, 5, 6, 70, 80,
                                 WINDOW_SHOW | WINDOW_TITLE_BAR | WINDOW_SWITCHABLE_OPAQUE);
    const window_info &w = win(id);
    // The name has 37 characters and 34 are kept, so it ends with the space before "cut".
    EXPECT_STREQ(w.window_name, std::string("A rather long window name that is cut").substr(0, 34).c_str());
    EXPECT_EQ(w.font_category, BOOK_FONT);
    EXPECT_EQ(w.opaque, 1);
    EXPECT_EQ(w.cur_x, 105);
    EXPECT_EQ(w.pos_loc, 4);
    EXPECT_FLOAT_EQ(w.back_color[3], 0.4f);
    EXPECT_FLOAT_EQ(w.border_color[0], 0.77f);
    EXPECT_TRUE(cm_valid(w.cm_id)) << "a title bar brings its menu";
    // Copied beforehand because w refers to the window's own record, which destroy_window changes.
    const size_t menu = w.cm_id;
    destroy_window(id);
    EXPECT_FALSE(cm_valid(menu)) << "and takes it along";
    // The window is valid here; it is the parent id 9999 that makes the call fail.
    EXPECT_EQ(init_window(parent, 9999, 0, 0, 0, 1, 1), -1);
}

TEST_F(WindowTable, ByIdCallsCheckTheId)
{
    const int plain_window = plain(10, 10, 100, 100);
    // The last id belongs to a real window, but one created without scrolling, and the scroll
    // calls must refuse it just like an invalid one. 127 is the first id past the table, whose
    // slots run from 0 to 126.
    for (int bad : {-1, 127, 9999, plain_window}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(set_window_scroll_len(bad, 10), 0);
        EXPECT_EQ(set_window_scroll_inc(bad, 1), 0);
        EXPECT_EQ(set_window_scroll_pos(bad, 1), 0);
        EXPECT_EQ(get_window_scroll_pos(bad), 0);
    }
    // The real window is left out of this round, because these calls don't depend on a window
    // being scrollable.
    for (int bad : {-1, 127, 9999}) {
        EXPECT_EQ(set_window_scroll_yoffset(bad, 5), 0);
        EXPECT_EQ(get_window_content_width(bad), 0);
        EXPECT_EQ(mouse_in_window(bad, 0, 0), -1);
        EXPECT_EQ(set_window_flag(bad, 1), 0u);
        EXPECT_EQ(set_window_color(bad, WINDOW_COLOR_BORDER, 1, 1, 1, 1), 0);
        EXPECT_EQ(use_window_color(bad, WINDOW_COLOR_LINE), 0);
        EXPECT_EQ(get_show_window(bad), 0);
        EXPECT_EQ(init_window(bad, -1, 0, 0, 0, 1, 1), -1);
        destroy_window(bad);
    }
    // With a valid window, the 0 can only come from the colour index being refused.
    EXPECT_EQ(set_window_color(plain_window, 3, 1, 1, 1, 1), 0);
}

} // namespace
