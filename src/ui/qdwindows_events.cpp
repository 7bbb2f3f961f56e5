// Event dispatch: clicks, window moves and resizes, content drags and keys offered to the windows in
// stacking order, top-most first: the ordinary windows from the highest order down, then the root
// windows from the most negative order up. Inside a window the widgets come before its own handler.
#include "ui/qdwindows.h"

#include "core/loop_state.h"
#include "net/connection.h"
#include "options/keys.h"
#include "ui/context_menu.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <GL/gl.h>
#include <climits>
#include <vector>

// The window that took the current content drag. While it is set, drag_windows refuses to move or
// resize anything.
window_info *cur_drag_window = nullptr;
// The widget that took the drag; it keeps receiving movement after the pointer has left it.
wl *cur_drag_widget = nullptr;

namespace {

constexpr uint32_t keep_alive_interval_ms = 60000;
constexpr uint32_t ctrl_bits = 0xC0;
constexpr uint32_t wheel_bits = CLICK_WHEEL_UP | CLICK_WHEEL_DOWN;
// Applies to clicks only: drags and keys skip just the disabled widgets.
constexpr uint32_t unclickable = WIDGET_INVISIBLE | WIDGET_DISABLED | WIDGET_CLICK_TRANSPARENT;

uint32_t last_ping_time = 0;
std::vector<int> keyboard_takers;   // oldest first

window_info &slot(int id) { return windows_list.window[static_cast<size_t>(id)]; }

bool in_use(int id) { return window_from_id(id) != nullptr; }

// Includes the title bar.
bool point_in(const window_info &win, int x, int y) { return mouse_in_window(win.window_id, x, y) == 1; }

// Because one edge is excluded, widgets that touch do not overlap: one at 0 with length 10 takes 1
// to 10, its neighbour at 10 takes 11 to 20.
bool under(const wl &w, int mx, int my)
{
    return w.pos_x < mx && mx <= w.pos_x + w.len_x && w.pos_y < my && my <= w.pos_y + w.len_y;
}

// The next stacking level: the largest order below `level` (or the smallest above it), INT_MIN or
// INT_MAX when no window in use holds one.
int level_below(int level)
{
    int best = INT_MIN;
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (in_use(i) && slot(i).order < level && slot(i).order > best)
            best = slot(i).order;
    return best;
}

int level_above(int level)
{
    int best = INT_MAX;
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (in_use(i) && slot(i).order > level && slot(i).order < best)
            best = slot(i).order;
    return best;
}

// The windows in use in stacking order, top-most first; ordinary ones only while display_level > 0.
// Taken when the event arrives: a handler that raises or hides windows does not reorder this event.
std::vector<int> stacking_top_down()
{
    // Orders 3, 1, -1 and -2 come out as 3, 1, -2, -1; with display_level 0 only -2 and -1 remain.
    std::vector<int> ids;
    if (windows_list.display_level > 0)
        for (int level = level_below(INT_MAX); level > 0 && level != INT_MIN; level = level_below(level))
            for (int i = 0; i < windows_list.num_windows; ++i)
                if (in_use(i) && slot(i).order == level)
                    ids.push_back(i);
    for (int level = level_above(INT_MIN); level < 0; level = level_above(level))
        for (int i = 0; i < windows_list.num_windows; ++i)
            if (in_use(i) && slot(i).order == level)
                ids.push_back(i);
    return ids;
}

// Asked again for each id of a stacking list, because an earlier handler may have hidden or
// destroyed the window since the list was taken.
bool shown(int id) { return in_use(id) && slot(id).displayed; }

// Reads the slot without a check, so the id must be a valid one; the callers test shown first.
bool is_root_level(int id) { return slot(id).order < 0; }

// The widgets of a window as they are now; each is looked up again before it is offered an event, since
// a callback may destroy widgets or the whole window.
std::vector<wl *> widgets_of(const window_info &win)
{
    std::vector<wl *> list;
    for (wl *w = win.widgetlist; w != nullptr; w = w->next)
        list.push_back(w);
    return list;
}

// Compares addresses and never reads through the widget pointer, so it can be asked about a widget
// that has already been destroyed.
bool still_in(int win_id, const wl *widget)
{
    const window_info *win = window_from_id(win_id);
    if (win == nullptr)
        return false;
    for (const wl *w = win->widgetlist; w != nullptr; w = w->next)
        if (w == widget)
            return true;
    return false;
}

int scroll_offset(const window_info &win) { return get_window_scroll_pos(win.window_id); }

// Shifts the GL origin for the length of a scope, so that each early return in the event code
// still pops the matrix. Copying is barred because a copy would pop a second time.
class translated_frame {
public:
    translated_frame(int x, int y)
    {
        glPushMatrix();
        glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
    }
    ~translated_frame() { glPopMatrix(); }
    translated_frame(const translated_frame &) = delete;
    translated_frame &operator=(const translated_frame &) = delete;
};

// Clicks inside windows call this, and at most one ping goes out per interval: after a ping at
// 100000, a click at 160000 sends nothing and one at 160001 sends the next.
void keep_alive()
{
    if (last_ping_time + keep_alive_interval_ms < cur_time) {
        send_ping_request();
        last_ping_time = cur_time;
    }
}

// Takes the point without scroll, since the box stays fixed at the top right. A box of 20 in a
// window 300 wide covers mx 281 to 300 and my 1 to 20.
bool on_close_box(const window_info &win, int mx, int my)
{
    return (win.flags & WINDOW_CLOSE_BOX) && my > 0 && my <= win.box_size && mx > win.len_x - win.box_size &&
           mx <= win.len_x;
}

// The window is hidden before its close handler runs. The handler and the sound follow even when
// the storage window is kept open beside trade.
void close_by_box(window_info &win)
{
    const int id = win.window_id;
    const bool storage_held = get_id_MW(MW_STORAGE) == id && get_show_window(get_id_MW(MW_TRADE));   // it stays open beside trade
    if (!storage_held)
        hide_window(id);
    if (win.close_handler != nullptr)
        win.close_handler(&win);
    play_ui_sound("Window Close");
}

// Stops at the first widget that takes the click. Once the list is made only the copied id is
// used, as a callback may destroy the window itself.
bool click_widgets(window_info &win, int mx, int cy, uint32_t flags)
{
    const int id = win.window_id;
    for (wl *w : widgets_of(win)) {
        if (!still_in(id, w) || (w->flags & unclickable) || !under(*w, mx, cy))
            continue;
        if (widget_handle_click(w, mx - w->pos_x, cy - w->pos_y, flags))
            return true;
    }
    return false;
}

// 1 taken, -1 the window blocks the drag from the windows below, 0 try the next one.
int pick_for_move(window_info &win, int x, int y)
{
    const int ry = y - win.cur_y;
    const bool in = point_in(win, x, y);
    const bool root = win.order < 0;
    // A move that has begun goes on without a test of the pointer, which may have outrun the
    // window.
    if (win.dragged)
        return 1;
    // The usual title bar lies above the content, where ry is negative. With inner_title_bar an
    // ordinary window's first rows count as well: a title_height of 16 adds ry 0 to 15.
    const bool by_title = ry < 0 || (!root && win.inner_title_bar && ry < win.title_height);
    // A root window can be moved by its title bar with either flag, an ordinary one only with
    // WINDOW_DRAGGABLE.
    const bool movable = root ? (win.flags & (WINDOW_DRAGGABLE | WINDOW_RESIZEABLE)) : (win.flags & WINDOW_DRAGGABLE);
    if (movable && in && by_title) {
        win.dragged = 1;
        return 1;
    }
    if (win.resized)
        return 1;
    // A window that cannot be resized still covers those below it, so a pointer inside it ends the
    // search.
    if (!(win.flags & WINDOW_RESIZEABLE))
        return in ? -1 : 0;
    if (!in)
        return 0;
    const int mx = x - win.cur_x;
    // The grip is the bottom right corner: in a window of 300 by 200 with a box_size of 20 it
    // starts at mx 281 and ry 181.
    if (mx > win.len_x - win.box_size && ry > win.len_y - win.box_size) {
        win.resized = 1;
        return 1;
    }
    return -1;
}

int drag_in_window(window_info &win, int x, int y, uint32_t flags, int dx, int dy)
{
    const int id = win.window_id;
    const int scroll = scroll_offset(win);
    const int mx = x - win.cur_x, my = y - win.cur_y + scroll;
    translated_frame frame(win.cur_x, win.cur_y - scroll);
    // The holding widget is asked first, with no test of the pointer. If it is gone, disabled, in
    // another window or declines, the hold is dropped and the drag is offered afresh below.
    if (cur_drag_widget != nullptr) {
        wl *held = cur_drag_widget;
        if (still_in(id, held) && !(held->flags & WIDGET_DISABLED) &&
            widget_handle_drag(held, mx - held->pos_x, my - held->pos_y, flags, dx, dy))
            return 1;
        cur_drag_widget = nullptr;
    }
    // With drag_in set, the window accepts the drag even while the pointer is outside it.
    if (!win.drag_in && !point_in(win, x, y))
        return 0;
    for (wl *w : widgets_of(win)) {
        if (!still_in(id, w) || (w->flags & WIDGET_DISABLED) || !under(*w, mx, my))
            continue;
        if (widget_handle_drag(w, mx - w->pos_x, my - w->pos_y, flags, dx, dy)) {
            // A widget that went away in its own callback holds nothing.
            cur_drag_widget = still_in(id, w) ? w : nullptr;
            return 1;
        }
    }
    // No window of the program registers one; a registered drag handler is told, and the window takes
    // the drag either way.
    if (win.drag_handler != nullptr)
        win.drag_handler(&win, mx, my, flags, dx, dy);
    return 1;
}

// Returns 1 when the key was one of the four scale bindings and has been used up. A window without
// custom_scale ignores them, so the key stays available to its widgets and handler.
int scale_key(window_info &win, uint32_t key_code, uint16_t key_mod)
{
    if (win.custom_scale == nullptr || disable_window_scaling_controls)
        return 0;
    if (key_event_matches(K_WINSCALEUP, key_code, key_mod))
        step_win_scale_factor(1, win.custom_scale);
    else if (key_event_matches(K_WINSCALEDOWN, key_code, key_mod))
        step_win_scale_factor(0, win.custom_scale);
    else if (key_event_matches(K_WINSCALEDEF, key_code, key_mod))
        reset_win_scale_factor(1, win.custom_scale);
    else if (key_event_matches(K_WINSCALEINIT, key_code, key_mod))
        reset_win_scale_factor(0, win.custom_scale);
    else
        return 0;
    return 1;
}

} // namespace

// Returns the id of the window that took the click, 0 when a context menu opened instead, or the
// top-most ordinary window under the pointer that let the click through; -1 if there is none.
int click_in_windows(int x, int y, uint32_t flags)
{
    const bool may_open_menu = cm_pre_show_check(flags) != 0;
    int noted = -1;
    for (int id : stacking_top_down()) {
        if (!shown(id))
            continue;
        if (may_open_menu && cm_show_if_active(id))
            return 0;
        const bool root = is_root_level(id);
        if (click_in_window(id, x, y, flags) == 1) {
            // The click may have closed the window, so it is raised only if it is still shown.
            // Root windows are never raised.
            if (!root && get_show_window(id))
                select_window(id);
            cm_post_show_check(0);
            return id;
        }
        // Remembers the first ordinary window that was hit but declined. The click still goes on
        // to lower windows, and this one is raised only if none of them takes it.
        if (!root && noted < 0 && mouse_in_window(id, x, y) == 1)
            noted = id;
    }
    cm_post_show_check(0);
    if (noted >= 0)
        select_window(noted);
    return noted;
}

// Returns -1 for an id not in use, 0 when the click missed or passes through, 1 when taken. The
// order matters: the close box and resize corner come before the widgets, so a widget lying
// beneath them cannot get the click.
int click_in_window(int win_id, int x, int y, uint32_t flags)
{
    window_info *found = window_from_id(win_id);
    if (found == nullptr)
        return -1;
    window_info &win = *found;
    if (!point_in(win, x, y))
        return 0;
    keep_alive();
    const int mx = x - win.cur_x, my = y - win.cur_y;
    if (on_close_box(win, mx, my)) {
        close_by_box(win);
        return 1;
    }
    // The click is only used up here; the resizing itself is done by drag_windows.
    if ((win.flags & WINDOW_RESIZEABLE) && mx > win.len_x - win.box_size && my > win.len_y - win.box_size)
        return 1;
    // Must come before the widgets and the scroll code, which would otherwise take the wheel for
    // themselves.
    if (win.custom_scale != nullptr && !disable_window_scaling_controls && (flags & ctrl_bits) && (flags & wheel_bits)) {
        step_win_scale_factor((flags & CLICK_WHEEL_UP) ? 1 : 0, win.custom_scale);
        return 1;
    }
    const int scroll = scroll_offset(win);
    const int cy = my + scroll;
    {
        translated_frame frame(win.cur_x, win.cur_y - scroll);
        if (click_widgets(win, mx, cy, flags))
            return 1;
        // Widgets get the scrolled row cy, but the handler gets my, relative to the visible top. A
        // callback that destroys the window must report the click as taken, because win is read
        // again after a refusal.
        if (win.click_handler != nullptr && win.click_handler(&win, mx, my, flags))
            return 1;
    }
    // The wheel scrolls the window only after the widgets and the handler have declined it.
    if ((win.flags & WINDOW_SCROLLABLE) && (flags & wheel_bits)) {
        if (flags & CLICK_WHEEL_UP)
            vscrollbar_scroll_up(win_id, static_cast<uint32_t>(win.scroll_id));
        else
            vscrollbar_scroll_down(win_id, static_cast<uint32_t>(win.scroll_id));
        return 1;
    }
    // Only the content lets clicks through: with no scroll, a click on the title bar at my -5
    // gives cy -5 and is still taken.
    if ((win.flags & WINDOW_CLICK_TRANSPARENT) && cy >= 0)
        return 0;
    return 1;
}

// Finds the window to move or resize, raises it and applies the movement. Returns its id, or -1
// when a content drag is under way, a window blocks or nothing is hit.
int drag_windows(int x, int y, int dx, int dy)
{
    if (cur_drag_window != nullptr)
        return -1;
    int taken = -1;
    for (int id : stacking_top_down()) {
        window_info &win = slot(id);
        // Windows with neither flag are passed over before pick_for_move, so they do not block the
        // ones below.
        if (!shown(id) || !(win.flags & (WINDOW_DRAGGABLE | WINDOW_RESIZEABLE)))
            continue;
        const int picked = pick_for_move(win, x, y);
        if (picked < 0)
            return -1;
        if (picked > 0) {
            taken = id;
            break;
        }
    }
    if (taken < 0)
        return -1;
    window_info &win = slot(taken);
    if (win.order >= 0)
        select_window(taken);
    // The window is already marked and raised at this point, but it does not follow the mouse
    // until left_click reaches 2 and there is some movement.
    if (left_click < 2 || (dx == 0 && dy == 0))
        return taken;
    if (win.resized) {
        resize_window(taken, win.len_x + dx, win.len_y + dy);
    } else {
        move_window(taken, win.pos_id, win.pos_loc, win.pos_x + dx, win.pos_y + dy);
        // A managed window that the user has moved gives up its default position; a negative row
        // means that the window is not a managed one.
        const int row = managed_window_of(taken);
        if (row >= 0)
            clear_use_def_pos_MW(row);
    }
    return taken;
}

// Offers mouse movement to the content of windows, first to the one that holds the drag. Returns
// the id of the taker, or -1.
int drag_in_windows(int x, int y, uint32_t flags, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return -1;
    if (cur_drag_window != nullptr) {
        const int id = cur_drag_window->window_id;
        // Checks that the slot is in use and is still the held window before passing the drag on.
        // If that fails or the window declines, the hold is dropped and the search starts from the
        // top.
        if (in_use(id) && &slot(id) == cur_drag_window && drag_in_window(*cur_drag_window, x, y, flags, dx, dy)) {
            // The drag callback may have hidden the window, and a hidden one must not be raised.
            if (slot(id).displayed && slot(id).order >= 0)
                select_window(id);
            return id;
        }
        cur_drag_window = nullptr;
    }
    for (int id : stacking_top_down()) {
        if (!shown(id))
            continue;
        window_info &win = slot(id);
        if (drag_in_window(win, x, y, flags, dx, dy)) {
            if (!is_root_level(id))
                select_window(id);
            // Later movement goes straight to this window until it declines or end_drag_windows
            // runs.
            cur_drag_window = &win;
            return id;
        }
        if (point_in(win, x, y))
            return -1;
    }
    return -1;
}

// Ends moves, resizes and content drags together. Until it runs the flags and holders stay set,
// and later movement would continue the old drag.
void end_drag_windows()
{
    for (int i = 0; i < windows_list.num_windows; ++i) {
        window_info &win = slot(i);
        win.dragged = win.resized = win.drag_in = 0;
    }
    cur_drag_window = nullptr;
    cur_drag_widget = nullptr;
}

void take_keyboard(int win_id)
{
    if (window_from_id(win_id) == nullptr)
        return;
    // Removing the id first keeps it in the list once and moves it to the newest place when it
    // asks again.
    release_keyboard(win_id);
    keyboard_takers.push_back(win_id);
}

void release_keyboard(int win_id) { std::erase(keyboard_takers, win_id); }

// The newest taker that is shown holds the keyboard. Destroyed windows are dropped, but hidden
// ones keep their place: with takers 4 and 7, hiding 7 gives the keys to 4, and showing 7 again
// gives them back.
int keyboard_holder()
{
    std::erase_if(keyboard_takers, [](int id) { return !in_use(id); });
    for (auto it = keyboard_takers.rbegin(); it != keyboard_takers.rend(); ++it)
        if (shown(*it))
            return *it;
    return -1;
}

int keypress_in_windows(int x, int y, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    // With a holder the pointer's position does not matter, and neither its widgets nor its scale
    // keys are tried.
    if (const int holder = keyboard_holder(); holder >= 0) {
        window_info &win = slot(holder);
        if (win.keypress_handler == nullptr)
            return -1;
        translated_frame frame(win.cur_x, win.cur_y);
        // A key the holder declines goes nowhere else; -1 lets the character of the same key press
        // come to it as text input.
        return win.keypress_handler(&win, x - win.cur_x, y - win.cur_y, key_code, key_unicode, key_mod) > 0
                   ? holder
                   : -1;
    }
    // Without a holder the key goes by the pointer: keypress_in_window refuses windows that the
    // mouse is not over.
    for (int id : stacking_top_down()) {
        if (!shown(id))
            continue;
        if (keypress_in_window(id, x, y, key_code, key_unicode, key_mod) > 0) {
            if (!is_root_level(id) && get_show_window(id))
                select_window(id);
            return id;
        }
    }
    return -1;
}

// Runs a key binding as if it had been pressed in the game window. It calls the handler directly,
// past the keyboard holder, the stacking order and the pointer test, with position 0, 0 and no
// character.
void do_keypress(const key_def &binding)
{
    window_info *game = window_from_id(layout.game_root_win);
    if (game == nullptr || game->keypress_handler == nullptr)
        return;
    game->keypress_handler(game, 0, 0, binding.key_code, 0, binding.key_mod);
}

// Tries the scale keys, then the widgets under the pointer, then the window's handler, whose
// result is returned as it is. Returns -1 for an id not in use and 0 when the pointer is outside
// or nothing wants the key.
int keypress_in_window(int win_id, int x, int y, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    window_info *found = window_from_id(win_id);
    if (found == nullptr)
        return -1;
    window_info &win = *found;
    if (!point_in(win, x, y))
        return 0;
    if (scale_key(win, key_code, key_mod))
        return 1;
    const int mx = x - win.cur_x, my = y - win.cur_y + scroll_offset(win);
    for (wl *w : widgets_of(win)) {
        if (!still_in(win_id, w) || (w->flags & WIDGET_DISABLED) || !under(*w, mx, my))
            continue;
        if (widget_handle_keypress(w, mx - w->pos_x, my - w->pos_y, key_code, key_unicode, key_mod))
            return 1;
    }
    if (win.keypress_handler == nullptr)
        return 0;
    translated_frame frame(win.cur_x, win.cur_y);
    return win.keypress_handler(&win, mx, my, key_code, key_unicode, key_mod);
}
