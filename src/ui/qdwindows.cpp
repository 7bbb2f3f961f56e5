// The window table: creation and destruction, stacking, showing and hiding, moving, resizing, scale and
// font metrics, colours, the window's own scroll bar and the title-bar menu. Event dispatch is in
// qdwindows_events.cpp, drawing in qdwindows_draw.cpp, the managed windows in qdwindows_managed.cpp.
#include "ui/qdwindows.h"

#include "core/asc.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/named_colours.h"
#include "ui/widgets.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstring>

// A window's id is its index in this table. A slot is in use while its window_id equals its index,
// and destroy_window marks it free with -1.
windows_info windows_list;

// Option variables; registration sets them to their defaults again.
int windows_on_top = 0;
// The starting value for a new window's own opaque setting, which its title menu can then switch
// separately.
int opaque_window_backgrounds = 0;
int show_help_text = 1;
int use_alpha_border = 1;
int enable_windows_autoscale = 0;
int disable_window_scaling_controls = 0;
// Emitted when the first entry of a title-bar menu is chosen; the hiding itself is up to the
// subscribers.
quenvar_dovri::event_signal<> hide_all_windows_asked;

namespace {

// Small text relative to a window's normal scale: 0.785 at scale 1 and about 1.18 at scale 1.5.
constexpr float small_text_factor = 0.785f;
// The box size also sets the scroll bar's width and the strip of a top-level window that a move
// keeps on the screen, so a change here reaches further than the close box.
constexpr int unscaled_box_size = 20;
constexpr int unscaled_title_height = 16;
constexpr int on_screen_margin = 50;   // of a titled window, kept on the screen by a move
// Parent chains are made by callers; a chain longer than the table holds a loop and is not followed.
constexpr int max_chain = MAX_WINDOWS;

// Tells a live window from a free slot as well as from an id outside the table. The other
// functions rely on it before they call slot.
bool valid_id(int id)
{
    return id >= 0 && id < windows_list.num_windows && windows_list.window[static_cast<size_t>(id)].window_id == id;
}

// Does no check, so the id has to be valid already. The reference stays good over later window
// creation because the table is allocated once at its full size.
window_info &slot(int id) { return windows_list.window[static_cast<size_t>(id)]; }

// A slot for a new window: -1 when the table is full. Slot 0 is only ever the first window's.
int take_slot(bool &appended)
{
    windows_info &table = windows_list;
    // The table gets its full size on first use and does not grow here. References to slots and
    // pointers into them, such as the one the title menu holds to a window's opaque setting,
    // depend on the slots staying in place.
    if (table.window.empty()) {
        table.window.assign(MAX_WINDOWS, window_info{});
        table.max_windows = MAX_WINDOWS;
    }
    if (table.num_windows >= 2) {
        // Freed slots are used again before the table is extended, lowest id first, so an id may
        // come to mean a different window after a destroy.
        for (int i = 1; i < table.num_windows; ++i) {
            if (slot(i).window_id < 0) {
                appended = false;
                return i;
            }
        }
    }
    // The last slot is left unused: a table of 10 would give out ids 0 to 8 and then refuse.
    if (table.num_windows >= table.max_windows - 1)
        return -1;
    appended = true;
    // This counts the slots ever handed out, not the open windows; destroying a window does not
    // lower it.
    return table.num_windows++;
}

void set_colour(float *target, float r, float g, float b, float a)
{
    target[0] = r;
    target[1] = g;
    target[2] = b;
    target[3] = a;
}

// The highest order that no slot holds, counting down from num_windows.
int free_order_from_top()
{
    // With four slots and the orders 1, 2 and 4 held, this gives 3. Freed slots and root windows
    // have negative orders and so do not take up a place.
    for (int value = windows_list.num_windows; value > 0; --value) {
        bool held = false;
        for (int i = 0; i < windows_list.num_windows && !held; ++i)
            held = slot(i).order == value;
        if (!held)
            return value;
    }
    return 1;
}

// Needs current_scale, current_scale_small and the font category to be set beforehand, so it has
// to run again after a change to one of them.
void compute_font_metrics(window_info &win)
{
    win.small_font_max_len_x = get_max_char_width_zoom(win.font_category, win.current_scale_small);
    win.small_font_len_y = get_line_height(win.font_category, win.current_scale_small);
    win.default_font_max_len_x = get_max_char_width_zoom(win.font_category, win.current_scale);
    win.default_font_len_y = get_line_height(win.font_category, win.current_scale);
    const int bar = (win.flags & WINDOW_USE_UI_SCALE) ? static_cast<int>(unscaled_title_height * win.current_scale)
                                                      : unscaled_title_height;
    // The title bar is at least as high as a line of small text. At scale 1.25 the bar is 20, but
    // a small font 22 high raises it to 22.
    win.title_height = std::max(bar, win.small_font_len_y);
}

// Clamping comes before the cast because a negative size would wrap: -5 becomes 0 here and not
// 65531.
uint16_t to_u16(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// The space from the scroll offset down to the window's bottom, less a box for the close button
// and one for the resize corner. A window 200 high with an offset of 20 and both boxes of 20 gives
// 140. The result can be negative in a small window, which to_u16 turns into 0.
int scroll_bar_height(const window_info &win)
{
    int height = win.len_y - win.scroll_yoffset;
    if (win.flags & WINDOW_CLOSE_BOX)
        height -= win.box_size;
    if (win.flags & WINDOW_RESIZEABLE)
        height -= win.box_size;
    return height;
}

void resize_scroll_bar(window_info &win)
{
    if (!(win.flags & WINDOW_SCROLLABLE))
        return;
    // In a window that follows the UI scale the bar is as wide as a box; in other windows it keeps
    // its present width.
    int width = (win.flags & WINDOW_USE_UI_SCALE) ? win.box_size : widget_get_width(win.window_id, win.scroll_id);
    widget_resize(win.window_id, static_cast<uint32_t>(win.scroll_id), to_u16(width), to_u16(scroll_bar_height(win)));
}

// The common check of the scroll functions: null for an invalid window and for one without a
// scroll bar flag, which they answer with 0.
window_info *scrollable(int id)
{
    window_info *win = window_from_id(id);
    return win != nullptr && (win->flags & WINDOW_SCROLLABLE) ? win : nullptr;
}

// Brings a window to the top of the stacking order, with its parents below it and its children
// above it if asked. Returns -1 for an invalid id, 0 for a window outside the stacking, such as a
// root window, and 1 otherwise.
int select_chain(int id, int raise_parents, int raise_children, int depth)
{
    if (!valid_id(id))
        return -1;
    window_info &win = slot(id);
    if (win.order < 0)
        return 0;
    // Callers set the parent links, so they can form a loop; the depth limit ends the recursion
    // then.
    if (depth > max_chain)
        return 1;
    // Parents go up first, so that this window ends above them. They are raised without their
    // children, or the call would come back down to this window.
    if (raise_parents && win.pos_id >= 0 && win.pos_id < windows_list.num_windows && win.pos_id != id)
        select_chain(win.pos_id, 1, 0, depth + 1);
    // Read after the parents were raised, because that may already have shifted this window down.
    const int old_order = win.order;
    // Closes the gap the window leaves behind. With the orders 1 to 4, raising the window at 2
    // moves 3 to 2 and 4 to 3, and the window itself becomes 4.
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (slot(i).order > old_order)
            --slot(i).order;
    win.order = windows_list.num_windows;
    // Children follow last, so they land above this window, and they are raised without their
    // parents for the same reason as above.
    if (raise_children)
        for (int i = 0; i < windows_list.num_windows; ++i)
            if (i != id && slot(i).pos_id == id)
                select_chain(i, 0, 1, depth + 1);
    return 1;
}

// Shows a window, or notes that it is to appear with its parent. The show handler runs first,
// before displayed is set, and the result comes from the after-show handler, or is 0 without one.
int show_chain(int id, int depth)
{
    if (!valid_id(id))
        return 0;
    window_info &win = slot(id);
    if (win.show_handler != nullptr)
        win.show_handler(&win);
    // A window that is already displayed keeps its place in the stacking; one that was hidden
    // comes to the top.
    if (!win.displayed)
        select_window(id);
    // A child of a hidden parent is not displayed yet. Its reinstate mark lets the loop below pick
    // it up when the parent is shown. A window that names itself as parent counts as having none.
    const window_info *parent = win.pos_id != id ? window_from_id(win.pos_id) : nullptr;
    if (parent == nullptr || parent->displayed)
        win.displayed = 1;
    else
        win.reinstate = 1;
    if (depth <= max_chain)
        for (int i = 0; i < windows_list.num_windows; ++i)
            if (i != id && valid_id(i) && slot(i).pos_id == id && slot(i).reinstate)
                show_chain(i, depth + 1);
    return win.after_show_handler != nullptr ? win.after_show_handler(&win) : 0;
}

// Hides a window together with its displayed children and marks those children to return with it.
// Children that were already hidden are not marked, so they stay hidden when the parent shows
// again. The hide handler runs after the subtree is done.
int hide_chain(int id, int depth)
{
    if (!valid_id(id))
        return 0;
    window_info &win = slot(id);
    win.displayed = 0;
    win.reinstate = 0;
    if (depth <= max_chain) {
        for (int i = 0; i < windows_list.num_windows; ++i) {
            if (i != id && valid_id(i) && slot(i).pos_id == id && slot(i).displayed) {
                hide_chain(i, depth + 1);
                // Set after the recursive call, because that call clears the child's mark.
                slot(i).reinstate = 1;
            }
        }
    }
    return win.hide_handler != nullptr ? win.hide_handler(&win) : 0;
}

// Moves a window to absolute screen coordinates, limited so that part of it stays reachable, and
// takes its children along. Returns -1 for an invalid id and 1 otherwise. The limits depend on the
// window's size, title height and box size, so these must be set first.
int move_chain(int id, int pos_id, int pos_loc, int x, int y, int depth)
{
    if (!valid_id(id))
        return -1;
    window_info &win = slot(id);
    win.pos_loc = pos_loc;
    win.pos_id = pos_id;
    const int old_x = win.cur_x, old_y = win.cur_y;
    const int screen_w = window_width, screen_h = window_height;
    const bool titled = (win.flags & WINDOW_TITLE_BAR) != 0;
    if (win.len_x > 0 && win.len_y > 0 && (titled || win.inner_title_bar)) {
        // Keeps 50 units in view, or the whole window where it is smaller. A titled window 300
        // wide on a screen of 800 may have an x from 50 - 300 = -250 to 800 - 50 = 750.
        const int keep_x = std::min(win.len_x, on_screen_margin), keep_y = std::min(win.len_y, on_screen_margin);
        // Where the bounds cross, the upper one wins.
        x = std::min(std::max(x, keep_x - win.len_x), screen_w - keep_x);
        // An ordinary title bar lies above cur_y, so y may not be less than its height or the bar
        // would leave the screen. An inner title bar lies inside the window and needs no such
        // room.
        const int top = win.inner_title_bar ? 0 : win.title_height;
        y = std::min(std::max(y, top), screen_h - keep_y);
    }
    const window_info *parent = pos_id != id ? window_from_id(pos_id) : nullptr;
    // These limits are for windows with no parent, or whose parent is outside the stacking, such
    // as a root window. They also cover windows without a title bar, which the block above passes
    // over.
    if (parent == nullptr || parent->order < 0) {
        const int top = titled ? win.title_height : 0;
        y = std::max(y, top);
        y = std::min(y, screen_h);
        // At least a box's width stays visible on the left, and the line below does the same for
        // the right edge.
        if (win.len_x > 0 && x + win.len_x < win.box_size)
            x = win.box_size - win.len_x;
        x = std::min(x, screen_w - win.box_size);
    }
    win.cur_x = win.pos_x = x;
    win.cur_y = win.pos_y = y;
    // Children move by the distance the window really covered, after the limits, not by the
    // distance asked for. Their own limits then apply, so a child near an edge may move less.
    const int dx = win.cur_x - old_x, dy = win.cur_y - old_y;
    if (depth <= max_chain)
        for (int i = 0; i < windows_list.num_windows; ++i)
            if (i != id && valid_id(i) && slot(i).pos_id == id)
                move_chain(i, id, 0, slot(i).cur_x + dx, slot(i).cur_y + dy, depth + 1);
    return 1;
}

} // namespace

window_info *window_from_id(int win_id) { return valid_id(win_id) ? &slot(win_id) : nullptr; }

// Creates a window at a position relative to its parent and returns its id, or -1 when the table
// is full. The order of the steps matters: flags before the menu, font category before the scale,
// and scale before init_window, because each step reads what the earlier ones set.
int create_window(const char *name, int pos_id, int pos_loc, int x, int y, int width, int height, uint32_t flags)
{
    bool appended = false;
    const int id = take_slot(appended);
    if (id < 0)
        return -1;
    window_info &win = slot(id);
    void *const owner_data = win.data;
    // Resets the handlers, widget list and sizes left from the slot's last use; data is the one
    // field carried over.
    win = window_info{};
    win.data = owner_data;
    win.window_id = id;
    win.order = 0;   // in use, not yet stacked
    win.flags = flags;
    win.opaque = opaque_window_backgrounds;
    safe_strncpy(win.window_name, name != nullptr ? name : "", sizeof(win.window_name));
    // The menu reads the flags and keeps a pointer to win.opaque, so it is created after both are
    // set.
    if (flags & WINDOW_TITLE_BAR)
        win.cm_id = cm_title_create_menu(&win, cm_title_menu_str, cm_title_handler);

    const window_info *parent = window_from_id(pos_id);
    // Without a parent, or with a displayed one, WINDOW_SHOW takes effect at once. Under a hidden
    // parent it becomes the reinstate mark instead, and show_chain displays the window when the
    // parent is shown.
    if (parent == nullptr || parent->displayed) {
        win.displayed = (flags & WINDOW_SHOW) ? 1 : 0;
    } else {
        win.displayed = 0;
        win.reinstate = (flags & WINDOW_SHOW) ? 1 : 0;
    }
    set_colour(win.back_color, 0.0f, 0.0f, 0.0f, 0.4f);
    set_colour(win.border_color, gui_color.r, gui_color.g, gui_color.b, 0.0f);
    set_colour(win.line_color, gui_color.r, gui_color.g, gui_color.b, 0.0f);
    // The font category comes from the parent, and it has to be known before the scale update
    // below computes the font metrics from it.
    if (pos_id >= 0 && pos_id < windows_list.num_windows)
        win.font_category = slot(pos_id).font_category;
    update_window_scale(&win, get_global_scale());
    init_window(id, pos_id, pos_loc, x, y, width, height);

    if (flags & WINDOW_ROOT) {
        // A negative order keeps root windows out of the stacking: id 2 gets -3, and select_chain
        // leaves them alone.
        win.order = -(id + 1);
        return id;
    }
    // For an appended window this is already the top place. With five slots in use its id is 4 and
    // its order 5, equal to num_windows.
    win.order = id + 1;
    if (appended)
        return id;
    win.order = free_order_from_top();
    select_window_with(id, 1, 1);
    return id;
}

// Gives a window its size and position and, if the flags ask for one, its scroll bar. x and y are
// relative to the parent's present corner: 250, 120 under a parent at 100, 50 becomes 350, 170. A
// negative pos_id means screen coordinates, while a parent id that is not in use returns -1 before
// anything is changed.
int init_window(int win_id, int pos_id, int pos_loc, int x, int y, int width, int height)
{
    if (!valid_id(win_id))
        return -1;
    window_info &win = slot(win_id);
    int abs_x = x, abs_y = y;
    if (pos_id >= 0) {
        const window_info *parent = window_from_id(pos_id);
        if (parent == nullptr)
            return -1;
        abs_x += parent->cur_x;
        abs_y += parent->cur_y;
    }
    win.min_len_x = win.min_len_y = 0;
    // The size is set before the move, since move_chain works out its limits from it.
    win.len_x = width;
    win.len_y = height;
    move_window(win_id, pos_id, pos_loc, abs_x, abs_y);
    if (win.flags & WINDOW_SCROLLABLE) {
        // The bar starts at the window's top here, because the scroll offset is reset to 0 just
        // below.
        int bar_height = height;
        if (win.flags & WINDOW_CLOSE_BOX)
            bar_height -= win.box_size;
        if (win.flags & WINDOW_RESIZEABLE)
            bar_height -= win.box_size;
        win.scroll_id = static_cast<int>(
            vscrollbar_add(win_id, nullptr, to_u16(width - win.box_size), 0, to_u16(win.box_size), to_u16(bar_height)));
        win.scroll_yoffset = 0;
        widget_set_color(win_id, static_cast<uint32_t>(win.scroll_id), win.border_color[0], win.border_color[1],
                         win.border_color[2]);
    }
    // The handler gets the relative position as the caller passed it, not the absolute one.
    // create_window clears the handlers before it comes here, so this takes effect for a later
    // init_window call on an existing window.
    if (win.init_handler != nullptr)
        return win.init_handler(&win, pos_id, pos_loc, x, y, width, height);
    return 1;
}

// Frees a window's slot. The id remains valid until near the end, so the destroy handler and the
// widget clean-up can still use it. A second call with the same id does nothing unless the slot
// has been taken again.
void destroy_window(int win_id)
{
    if (!valid_id(win_id))
        return;
    window_info &win = slot(win_id);
    if (cm_valid(win.cm_id)) {
        cm_destroy(win.cm_id);
        win.cm_id = CM_INIT_VALUE;
    }
    // Runs before the widgets are freed, so a handler can still read them.
    if (win.destroy_handler != nullptr)
        win.destroy_handler(&win);
    // Takes the head of the list again on each round, so it relies on widget_free unlinking the
    // widget that it frees.
    while (win.widgetlist != nullptr)
        widget_free(win.widgetlist);
    // A window destroyed in the middle of a drag must not stay the drag target, since its slot may
    // soon belong to another window.
    if (cur_drag_window == &win)
        cur_drag_window = nullptr;
    release_keyboard(win_id);
    win.displayed = 0;
    win.widgetlist = nullptr;
    // From here on valid_id refuses the id and take_slot may hand the slot out again, unless it is
    // slot 0.
    win.window_id = -1;
    win.order = -1;
}

namespace {

// The slot of a handler type that has this signature, null for any other type.
template <typename Handler> Handler *handler_slot(window_info &, int) { return nullptr; }

// Each specialisation accepts just the handler types that use its signature. A type number that
// does not fit the function's signature gives null, and install_handler then changes nothing.
template <> window_init_handler *handler_slot(window_info &win, int type)
{
    return type == HANDLER_INIT ? &win.init_handler : nullptr;
}

template <> window_plain_handler *handler_slot(window_info &win, int type)
{
    switch (type) {
    case HANDLER_DISPLAY: return &win.display_handler;
    case HANDLER_PRE_DISPLAY: return &win.pre_display_handler;
    case HANDLER_POST_DISPLAY: return &win.post_display_handler;
    case HANDLER_CLOSE: return &win.close_handler;
    case HANDLER_DESTROY: return &win.destroy_handler;
    case HANDLER_SHOW: return &win.show_handler;
    case HANDLER_AFTER_SHOW: return &win.after_show_handler;
    case HANDLER_HIDE: return &win.hide_handler;
    case HANDLER_UI_SCALE: return &win.ui_scale_handler;
    default: return nullptr;
    }
}

template <> window_click_handler *handler_slot(window_info &win, int type)
{
    return type == HANDLER_CLICK ? &win.click_handler : nullptr;
}

template <> window_drag_handler *handler_slot(window_info &win, int type)
{
    return type == HANDLER_DRAG ? &win.drag_handler : nullptr;
}

// Mouse-over and resize handlers share one signature, so the type number alone tells them apart.
template <> window_point_handler *handler_slot(window_info &win, int type)
{
    if (type == HANDLER_MOUSEOVER)
        return &win.mouseover_handler;
    return type == HANDLER_RESIZE ? &win.resize_handler : nullptr;
}

template <> window_key_handler *handler_slot(window_info &win, int type)
{
    return type == HANDLER_KEYPRESS ? &win.keypress_handler : nullptr;
}

template <> window_font_handler *handler_slot(window_info &win, int type)
{
    return type == HANDLER_FONT_CHANGE ? &win.font_change_handler : nullptr;
}

// Stores a handler and returns the previous one, so a caller can restore it or call it from its
// own. A null result may mean a bad window id, a type that does not match, or just that no handler
// was set. A null handler removes the present one.
template <typename Handler> Handler install_handler(int win_id, int type, Handler handler)
{
    if (!valid_id(win_id))
        return nullptr;
    Handler *target = handler_slot<Handler>(slot(win_id), type);
    if (target == nullptr)
        return nullptr;
    Handler previous = *target;
    *target = handler;
    return previous;
}

} // namespace

// The overload follows from the handler's own signature and picks the matching handler_slot, so
// the type number has to agree with it.
window_init_handler set_window_handler(int win_id, int type, window_init_handler handler)
{
    return install_handler(win_id, type, handler);
}
window_plain_handler set_window_handler(int win_id, int type, window_plain_handler handler)
{
    return install_handler(win_id, type, handler);
}
window_click_handler set_window_handler(int win_id, int type, window_click_handler handler)
{
    return install_handler(win_id, type, handler);
}
window_drag_handler set_window_handler(int win_id, int type, window_drag_handler handler)
{
    return install_handler(win_id, type, handler);
}
window_point_handler set_window_handler(int win_id, int type, window_point_handler handler)
{
    return install_handler(win_id, type, handler);
}
window_key_handler set_window_handler(int win_id, int type, window_key_handler handler)
{
    return install_handler(win_id, type, handler);
}
window_font_handler set_window_handler(int win_id, int type, window_font_handler handler)
{
    return install_handler(win_id, type, handler);
}

// Installs several handlers at once. Null members leave the present handler as it is, so removing
// one needs set_window_handler with a null pointer of the right type.
void set_window_handlers(int win_id, const window_handlers &handlers)
{
    if (!valid_id(win_id))
        return;
    window_info &win = slot(win_id);
    const auto keep_or_take = [](auto &target, auto handler) {
        if (handler != nullptr)
            target = handler;
    };
    keep_or_take(win.init_handler, handlers.init);
    keep_or_take(win.display_handler, handlers.display);
    keep_or_take(win.pre_display_handler, handlers.pre_display);
    keep_or_take(win.post_display_handler, handlers.post_display);
    keep_or_take(win.click_handler, handlers.click);
    keep_or_take(win.drag_handler, handlers.drag);
    keep_or_take(win.mouseover_handler, handlers.mouseover);
    keep_or_take(win.resize_handler, handlers.resize);
    keep_or_take(win.keypress_handler, handlers.keypress);
    keep_or_take(win.close_handler, handlers.close);
    keep_or_take(win.destroy_handler, handlers.destroy);
    keep_or_take(win.show_handler, handlers.show);
    keep_or_take(win.after_show_handler, handlers.after_show);
    keep_or_take(win.hide_handler, handlers.hide);
    keep_or_take(win.ui_scale_handler, handlers.ui_scale);
    keep_or_take(win.font_change_handler, handlers.font_change);
}

int select_window(int win_id) { return select_chain(win_id, 1, 1, 0); }

int select_window_with(int win_id, int raise_parents, int raise_children)
{
    return select_chain(win_id, raise_parents, raise_children, 0);
}

// Returns what the after-show handler returns, or 0 without one, so the result does not tell
// whether the window is now visible.
int show_window(int win_id) { return show_chain(win_id, 0); }

int hide_window(int win_id) { return hide_chain(win_id, 0); }

int toggle_window(int win_id)
{
    if (!valid_id(win_id))
        return 0;
    window_info &win = slot(win_id);
    if (win.displayed)
        return hide_window(win_id);
    // The window is raised before the reinstate test, so it comes to the top in both of the cases
    // below.
    select_window(win_id);
    // A window waiting for its parent stops waiting rather than showing.
    if (win.reinstate)
        return hide_window(win_id);
    return show_window(win_id);
}

int get_show_window(int win_id) { return valid_id(win_id) && slot(win_id).displayed ? 1 : 0; }

// Also counts a window that waits for its hidden parent, whereas get_show_window counts just those
// displayed now.
int get_window_showable(int win_id)
{
    return valid_id(win_id) && (slot(win_id).displayed || slot(win_id).reinstate) ? 1 : 0;
}

int move_window(int win_id, int pos_id, int pos_loc, int x, int y)
{
    return move_chain(win_id, pos_id, pos_loc, x, y, 0);
}

// Applies the minimum size, then fits the scroll bar, so that the resize handler already finds
// both in place.
void resize_window(int win_id, int width, int height)
{
    if (!valid_id(win_id))
        return;
    window_info &win = slot(win_id);
    win.len_x = std::max(width, win.min_len_x);
    win.len_y = std::max(height, win.min_len_y);
    resize_scroll_bar(win);
    if (win.resize_handler != nullptr) {
        // Puts the GL origin at the window's top left corner for the handler, and takes the shift
        // back afterwards.
        glPushMatrix();
        glTranslatef(static_cast<float>(win.cur_x), static_cast<float>(win.cur_y), 0.0f);
        win.resize_handler(&win, win.len_x, win.len_y);
        glPopMatrix();
    }
    // A managed window that still uses its default position is placed there again, now with the
    // new size.
    const int row = managed_window_of(win_id);
    if (row >= 0 && use_def_pos_MW(row))
        move_to_default_pos(row);
}

// Stores the limits without resizing; they apply from the next resize_window on, and init_window
// sets them back to 0.
int set_window_min_size(int win_id, int min_width, int min_height)
{
    if (!valid_id(win_id) || min_width < 0 || min_height < 0)
        return 0;
    slot(win_id).min_len_x = min_width;
    slot(win_id).min_len_y = min_height;
    return 1;
}

// Adds bits, does not clear others, and returns the resulting flags. Sizes are not recomputed
// here, so WINDOW_USE_UI_SCALE takes effect with the next scale update.
uint32_t set_window_flag(int win_id, uint32_t bits)
{
    if (!valid_id(win_id))
        return 0;
    slot(win_id).flags |= bits;
    return slot(win_id).flags;
}

int set_window_color(int win_id, int kind, float r, float g, float b, float a)
{
    if (!valid_id(win_id))
        return 0;
    window_info &win = slot(win_id);
    switch (kind) {
    case WINDOW_COLOR_BACKGROUND: set_colour(win.back_color, r, g, b, a); break;
    case WINDOW_COLOR_BORDER:
        set_colour(win.border_color, r, g, b, a);
        // The scroll bar takes its colour from the border, so it is recoloured along with it; its
        // colour has no alpha part.
        if (win.flags & WINDOW_SCROLLABLE)
            widget_set_color(win_id, static_cast<uint32_t>(win.scroll_id), r, g, b);
        break;
    case WINDOW_COLOR_LINE: set_colour(win.line_color, r, g, b, a); break;
    default: return 0;
    }
    return 1;
}

int use_window_color(int win_id, int kind)
{
    if (!valid_id(win_id))
        return 0;
    const window_info &win = slot(win_id);
    // The background is set with its alpha, the border and line colours without.
    switch (kind) {
    case WINDOW_COLOR_BACKGROUND: glColor4fv(win.back_color); break;
    case WINDOW_COLOR_BORDER: glColor3fv(win.border_color); break;
    case WINDOW_COLOR_LINE: glColor3fv(win.line_color); break;
    default: return 0;
    }
    return 1;
}

int set_window_scroll_len(int win_id, int length)
{
    const window_info *win = scrollable(win_id);
    return win != nullptr ? vscrollbar_set_bar_len(win_id, static_cast<uint32_t>(win->scroll_id), length) : 0;
}

int set_window_scroll_inc(int win_id, int step)
{
    const window_info *win = scrollable(win_id);
    return win != nullptr ? vscrollbar_set_pos_inc(win_id, static_cast<uint32_t>(win->scroll_id), step) : 0;
}

int set_window_scroll_pos(int win_id, int pos)
{
    const window_info *win = scrollable(win_id);
    return win != nullptr ? vscrollbar_set_pos(win_id, static_cast<uint32_t>(win->scroll_id), pos) : 0;
}

int get_window_scroll_pos(int win_id)
{
    const window_info *win = scrollable(win_id);
    if (win == nullptr)
        return 0;
    // A scrollable window whose bar is gone has no offset rather than -1.
    return std::max(0, vscrollbar_get_pos(win_id, static_cast<uint32_t>(win->scroll_id)));
}

// A larger offset shortens the bar, so its height is fitted at once.
int set_window_scroll_yoffset(int win_id, int offset)
{
    if (!valid_id(win_id))
        return 0;
    slot(win_id).scroll_yoffset = offset;
    resize_scroll_bar(slot(win_id));
    return 1;
}

int get_window_content_width(int win_id)
{
    if (!valid_id(win_id))
        return 0;
    const window_info &win = slot(win_id);
    // Without a scroll bar the whole width is available for content.
    if (win.scroll_id < 0 || !(win.flags & WINDOW_SCROLLABLE))
        return win.len_x;
    const int bar = widget_get_width(win_id, static_cast<uint32_t>(win.scroll_id));
    // A window 300 wide with a bar of 20 leaves 280. A bar that reports no width takes nothing
    // away.
    return bar > 0 ? win.len_x - bar : win.len_x;
}

// A title bar above the window counts as part of it. The left and top edges belong to the window,
// the right and bottom ones do not: x 100 with a width of 50 covers 100 to 149. An invalid id
// gives -1, which a plain truth test would take for a hit.
int mouse_in_window(int win_id, int x, int y)
{
    if (!valid_id(win_id))
        return -1;
    const window_info &win = slot(win_id);
    const int top = (win.flags & WINDOW_TITLE_BAR) ? win.cur_y - win.title_height : win.cur_y;
    return x >= win.cur_x && x < win.cur_x + win.len_x && y >= top && y < win.cur_y + win.len_y ? 1 : 0;
}

int set_window_font_category(int win_id, font_cat cat)
{
    if (!valid_id(win_id))
        return 0;
    // Stored first, because change_window_font recomputes the metrics just for the window's own
    // category.
    slot(win_id).font_category = cat;
    change_window_font(&slot(win_id), cat);
    return 1;
}

// The window's metrics follow its own category, but its widgets are told about the change in each
// case and get the category to judge for themselves. The window's handler comes last and so finds
// the metrics up to date.
int change_window_font(window_info *win, font_cat cat)
{
    if (win == nullptr)
        return 0;
    if (cat == win->font_category)
        compute_font_metrics(*win);
    for (wl *w = win->widgetlist; w != nullptr;) {
        // The next widget is read before the call, in case handling the change removes this one.
        wl *next = w->next;
        widget_handle_font_change(w, cat);
        w = next;
    }
    return win->font_change_handler != nullptr ? win->font_change_handler(win, cat) : 0;
}

void change_windows_font(font_cat cat)
{
    // Only windows in use: a freed slot keeps the handlers of its last owner, whose data may be gone.
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (valid_id(i))
            change_window_font(&slot(i), cat);
}

// Sets a window's scales, box size and metrics and returns its title height. A window without
// WINDOW_USE_UI_SCALE ignores the given scale and stays at 1.
int update_window_scale(window_info *win, float scale)
{
    if (win == nullptr)
        return 0;
    if (win->flags & WINDOW_USE_UI_SCALE) {
        // A window's custom scale multiplies the general one: 1.5 times 0.8 gives 1.2, and so a
        // box of 24.
        if (win->custom_scale != nullptr)
            scale *= *win->custom_scale;
        win->current_scale = scale;
        win->current_scale_small = small_text_factor * scale;
        win->box_size = static_cast<int>(scale * unscaled_box_size + 0.5f);
    } else {
        win->current_scale = 1.0f;
        win->current_scale_small = small_text_factor;
        win->box_size = unscaled_box_size;
    }
    compute_font_metrics(*win);
    return win->title_height;
}

void update_windows_scale(float scale)
{
    // Two passes: the windows first get their new metrics, and the handlers run afterwards, so a
    // handler that looks at or moves another window finds that one already scaled.
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (valid_id(i))
            update_window_scale(&slot(i), scale);
    for (int i = 0; i < windows_list.num_windows; ++i) {
        // Tested again in this pass because a handler that ran before may have destroyed the
        // window.
        if (!valid_id(i))
            continue;
        if (slot(i).ui_scale_handler != nullptr)
            slot(i).ui_scale_handler(&slot(i));
        const int row = managed_window_of(i);
        if (row >= 0 && use_def_pos_MW(row))
            move_to_default_pos(row);
    }
}

// Builds the title menu for a window. The lines tied to a variable are switched by the menu
// itself, which is why cm_title_handler has no case for them.
size_t cm_title_create_menu(window_info *win, const char *menu_text, cm_handler handler)
{
    if (win == nullptr)
        return CM_INIT_VALUE;
    const size_t menu = cm_create(menu_text, handler);
    // An invalid menu is returned unchanged and may be stored as it is, since destroy_window tests
    // cm_id before destroying it.
    if (!cm_valid(menu))
        return menu;
    // The opaque line points into the window's own slot, and destroy_window destroys the menu with
    // the window. Where the flag is missing, the line is greyed instead.
    if (win->flags & WINDOW_SWITCHABLE_OPAQUE)
        cm_bool_line(menu, 1, &win->opaque, nullptr);
    else
        cm_grey_line(menu, 1, 1);
    cm_bool_line(menu, 2, &windows_on_top, "windows_on_top");
    cm_bool_line(menu, 3, &disable_window_scaling_controls, "disable_window_scaling_controls");
    // Greyed from the start; cm_title_handler has an effect for this line just in windows that
    // have a row among the managed ones.
    cm_grey_line(menu, 5, 1);
    return menu;
}

// Returns 1 for each option, including those with nothing to do here.
int cm_title_handler(window_info *win, int, int, int, int option)
{
    if (option == 0) {
        hide_all_windows_asked.emit();
    } else if (option == 5 && win != nullptr) {
        const int row = managed_window_of(win->window_id);
        if (row >= 0)
            move_to_default_pos(row);
    }
    return 1;
}

// Connects the proportional resize signal to the function that moves the windows by the same
// factors; the signal's pointer argument is not needed.
void init_proportional_moves()
{
    window_resized_proportionally.subscribe(
        [](void *, float x_factor, float y_factor) { move_windows_proportionally(x_factor, y_factor); });
}
