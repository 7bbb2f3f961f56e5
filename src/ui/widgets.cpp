// The widget core: each window's list of widgets in creation order, lookups by id, the setters, moving a
// widget to another window, and the rule by which a kind's operation and a caller's callback share one
// event. The kinds are in widgets_simple.cpp (labels, images, check boxes, buttons) and widgets_bars.cpp
// (progress and scroll bars).
#include "ui/widgets.h"

#include "ui/context_menu.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <algorithm>
#include <memory>
#include <type_traits>

size_t cm_edit_id = CM_INIT_VALUE;

// Option variables; registration sets them to their defaults again.
int disable_double_click = 0;

namespace {

// The first automatic id is 65535, well above the small numbers that windows such as TextPopup
// count up from 0.
constexpr uint32_t first_automatic_id = 65535;
// Up to this id widget_move_win numbers a moved widget after the largest in its new window; beyond
// it the widget keeps its id.
constexpr uint32_t largest_kept_id = 0xFFFF;

uint32_t automatic_id = first_automatic_id;

// A null window gives null, so callers need one test for a missing window and a missing widget.
// With duplicate ids the widget nearest the head of the list, the one added first, is found.
wl *find_in(const window_info *win, uint32_t widget_id)
{
    if (win == nullptr)
        return nullptr;
    for (wl *w = win->widgetlist; w != nullptr; w = w->next)
        if (w->id == widget_id)
            return w;
    return nullptr;
}

// Walks the links rather than the widgets, so an empty list needs no special case. next is cleared
// first because a widget moved from another window still carries its old successor.
void append(window_info &win, wl *w)
{
    w->next = nullptr;
    wl **link = &win.widgetlist;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = w;
}

// Does nothing if w is not in this window's list. w->next keeps its old value, which append
// resets.
void unlink(window_info &win, const wl *w)
{
    for (wl **link = &win.widgetlist; *link != nullptr; link = &(*link)->next) {
        if (*link == w) {
            *link = w->next;
            return;
        }
    }
}

// The kind's result R and, unless R vetoes it with -1, the callback's C, or-ed. Negative is "not taken".
template <typename Callback, typename... Args>
int combine(int kind_result, const Callback &callback, wl *w, Args... args)
{
    if (!callback.set())
        return kind_result;
    // Only exactly -1 vetoes: the callback is then not run at all.
    if (kind_result == -1)
        return -1;
    // A kind result of 1 and a callback's 0 give 1, while a callback's -1 makes the whole -1, as
    // or-ing with all bits set does. Nothing of w is read after the call, since the callback may
    // destroy it.
    return kind_result | callback(w, args..., w->args);
}

// Callers of the public handlers see 0 for "not taken", never a negative number.
int clamp_taken(int result) { return result < 0 ? 0 : result; }

// Stores a callback in the form it was given and clears the other form.
template <typename Callback, typename Handler>
int set_callback(int window_id, uint32_t widget_id, Callback wl::*member, Handler handler)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    Callback &callback = w->*member;
    // Emptying both forms first means that a plain handler replaces one with args and the other
    // way round; two never remain set together.
    callback = Callback{};
    if constexpr (std::is_same_v<Handler, decltype(Callback::plain)>)
        callback.plain = handler;
    else
        callback.with_args = handler;
    return 1;
}

} // namespace

// One counter serves all windows: the first call gives 65535, the next 65536. It does not look at
// ids already in use.
uint32_t next_widget_id() { return automatic_id++; }

// Takes over widget_info, which the kind's destroy operation releases, but merely stores args. The
// id is returned as given, so a widget added with id 0 returns 0, the same as a missing window
// does.
uint32_t widget_add(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                    uint16_t width, uint16_t height, uint32_t flags, float size, const widget_type *type,
                    void *widget_info, void *args)
{
    window_info *win = window_from_id(window_id);
    // The record is owned here until the release at the end, so an early return or an exception
    // from an init frees it.
    auto w = std::make_unique<wl>();
    w->pos_x = x;
    w->pos_y = y;
    w->len_x = width;
    w->len_y = height;
    w->id = widget_id;
    w->window_id = window_id;
    w->type = type;
    w->args = args;
    w->flags = flags;
    w->size = size;
    w->r = gui_color.r;
    w->g = gui_color.g;
    w->b = gui_color.b;
    w->widget_info = widget_info;
    if (win == nullptr) {
        // A widget for no window: its kind's data is freed, nothing is added.
        if (type != nullptr && type->destroy != nullptr)
            type->destroy(w.get());
        return 0;
    }
    w->font_cat = win->font_category;
    w->OnInit.plain = OnInit;
    // The kind is set up before the caller's OnInit, so that handler sees finished data. Both run
    // before the widget joins the list, so widget_find can't find it yet from inside them.
    if (type != nullptr && type->init != nullptr)
        type->init(w.get());
    if (w->OnInit.set())
        w->OnInit(w.get(), w->args);
    append(*win, w.get());
    return w.release()->id;
}

wl *widget_find(int window_id, uint32_t widget_id) { return find_in(window_from_id(window_id), widget_id); }

// Takes ownership of w, which must not be used afterwards. The record itself is freed last, when
// owned goes out of scope.
void widget_free(wl *w)
{
    if (w == nullptr)
        return;
    std::unique_ptr<wl> owned(w);
    // Unlinked before the callbacks run, so a lookup from OnDestroy no longer reaches this widget
    // and can't free it a second time.
    if (window_info *win = window_from_id(w->window_id))
        unlink(*win, w);
    // A drag in progress would otherwise go on with a pointer to a freed record.
    if (cur_drag_widget == w)
        cur_drag_widget = nullptr;
    // The caller's handler comes before the kind's destroy operation, so it can still read
    // widget_info. TextPopup's closures are deleted at this point.
    if (w->OnDestroy.set())
        w->OnDestroy(w, w->args);
    if (w->type != nullptr && w->type->destroy != nullptr)
        w->type->destroy(w);
}

int widget_destroy(int window_id, uint32_t widget_id)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    widget_free(w);
    return 1;
}

int widget_set_OnDraw(int window_id, uint32_t widget_id, int (*handler)(wl *))
{
    return set_callback(window_id, widget_id, &wl::OnDraw, handler);
}
int widget_set_OnDraw(int window_id, uint32_t widget_id, int (*handler)(wl *, void *))
{
    return set_callback(window_id, widget_id, &wl::OnDraw, handler);
}
int widget_set_OnClick(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t))
{
    return set_callback(window_id, widget_id, &wl::OnClick, handler);
}
int widget_set_OnClick(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t, void *))
{
    return set_callback(window_id, widget_id, &wl::OnClick, handler);
}
int widget_set_OnDrag(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t, int, int))
{
    return set_callback(window_id, widget_id, &wl::OnDrag, handler);
}
int widget_set_OnDrag(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t, int, int, void *))
{
    return set_callback(window_id, widget_id, &wl::OnDrag, handler);
}
int widget_set_OnMouseover(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int))
{
    return set_callback(window_id, widget_id, &wl::OnMouseover, handler);
}
int widget_set_OnMouseover(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, void *))
{
    return set_callback(window_id, widget_id, &wl::OnMouseover, handler);
}
int widget_set_OnKey(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t, uint32_t, uint16_t))
{
    return set_callback(window_id, widget_id, &wl::OnKey, handler);
}
int widget_set_OnKey(int window_id, uint32_t widget_id,
                     int (*handler)(wl *, int, int, uint32_t, uint32_t, uint16_t, void *))
{
    return set_callback(window_id, widget_id, &wl::OnKey, handler);
}
int widget_set_OnDestroy(int window_id, uint32_t widget_id, int (*handler)(wl *))
{
    return set_callback(window_id, widget_id, &wl::OnDestroy, handler);
}
int widget_set_OnDestroy(int window_id, uint32_t widget_id, int (*handler)(wl *, void *))
{
    return set_callback(window_id, widget_id, &wl::OnDestroy, handler);
}

// The former pointer is overwritten, not freed. A caller that hands over heap data, as TextPopup
// does, needs an OnDestroy handler to release it.
int widget_set_args(int window_id, uint32_t widget_id, void *args)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    w->args = args;
    return 1;
}

int widget_move(int window_id, uint32_t widget_id, uint16_t x, uint16_t y)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    w->pos_x = x;
    w->pos_y = y;
    // The position is stored before the kind hears of it, and the kind's own result then replaces
    // the 1.
    if (w->type != nullptr && w->type->move != nullptr)
        return w->type->move(w, x, y);
    return 1;
}

int widget_move_rel(int window_id, uint32_t widget_id, int dx, int dy)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    // dx and dy may be negative, but the sums must stay within 0 to 65535, the range of the stored
    // position.
    w->pos_x = static_cast<uint16_t>(w->pos_x + dx);
    w->pos_y = static_cast<uint16_t>(w->pos_y + dy);
    return 1;
}

int widget_resize(int window_id, uint32_t widget_id, uint16_t width, uint16_t height)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    return widget_resize_record(w, width, height);
}

// For callers that already hold the record. The new size is stored first, so the kind's operation
// and OnResize both see it in w. A 0 can also mean that neither took the event, not just that a
// widget is missing.
int widget_resize_record(wl *w, uint16_t width, uint16_t height)
{
    w->len_x = width;
    w->len_y = height;
    const int kind = (w->type != nullptr && w->type->resize != nullptr) ? w->type->resize(w, width, height) : 0;
    return clamp_taken(combine(kind, w->OnResize, w, int{width}, int{height}));
}

// Replaces the whole set of flags, so setting one flag this way clears the others.
// widget_unset_flags clears just the bits in its mask: 0x6 with a mask of 0x2 leaves 0x4.
int widget_set_flags(int window_id, uint32_t widget_id, uint32_t flags)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    w->flags = flags;
    return 1;
}

int widget_unset_flags(int window_id, uint32_t widget_id, uint32_t mask)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    w->flags &= ~mask;
    return 1;
}

int widget_set_size(int window_id, uint32_t widget_id, float size)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    w->size = size;
    return 1;
}

int widget_set_color(int window_id, uint32_t widget_id, float r, float g, float b)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    w->r = r;
    w->g = g;
    w->b = b;
    // The colour is in the record before the kind is told, for kinds that keep colours of their
    // own.
    if (w->type != nullptr && w->type->color_change != nullptr)
        w->type->color_change(w, r, g, b);
    return 1;
}

// Changes which category the widget uses, so kind and callback are told without a comparison.
// widget_handle_font_change below reports instead that a category's font has changed.
int widget_set_font_cat(int window_id, uint32_t widget_id, font_cat cat)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    w->font_cat = cat;
    if (w->type != nullptr && w->type->font_change != nullptr)
        w->type->font_change(w, cat);
    if (w->OnFontChange.set())
        w->OnFontChange(w, cat, w->args);
    return 1;
}

// A missing widget gives -1, which sums of widths have to filter out, as TextPopup does with
// std::max.
int widget_get_width(int window_id, uint32_t widget_id)
{
    const wl *w = widget_find(window_id, widget_id);
    return w != nullptr ? w->len_x : -1;
}

int widget_get_height(int window_id, uint32_t widget_id)
{
    const wl *w = widget_find(window_id, widget_id);
    return w != nullptr ? w->len_y : -1;
}

uint32_t widget_move_win(int window_id, uint32_t widget_id, int new_window_id)
{
    window_info *from = window_from_id(window_id);
    window_info *to = window_from_id(new_window_id);
    if (from == nullptr || to == nullptr || from == to)
        return 0;
    wl *w = find_in(from, widget_id);
    if (w == nullptr)
        return 0;
    // Tells an empty window from one whose only widget has id 0; largest is 0 for both.
    bool any = false;
    uint32_t largest = 0;
    // Runs before the append below, so the moved widget's own id does not count.
    for (const wl *other = to->widgetlist; other != nullptr; other = other->next) {
        any = true;
        largest = std::max(largest, other->id);
    }
    unlink(*from, w);
    append(*to, w);
    w->window_id = new_window_id;
    const uint32_t old_id = w->id;
    // In an empty window the widget becomes 1; where the largest id is 7 it becomes 8; where it is
    // 70000 the widget keeps its old id.
    if (!any)
        w->id = 1;
    else if (largest <= largest_kept_id)
        w->id = largest + 1;
    // Context menus know a widget by window and id, and both may have changed. It is registered
    // again only if it had a menu before and the edit menu exists.
    if (cm_remove_widget(window_id, static_cast<int>(old_id)) && cm_valid(cm_edit_id))
        cm_add_widget(cm_edit_id, new_window_id, static_cast<int>(w->id));
    // The id may differ from the one passed in, so callers must go on with this one. 0 means
    // nothing was moved.
    return w->id;
}

int widget_handle_click(wl *w, int mx, int my, uint32_t flags)
{
    if (w == nullptr)
        return 0;
    // The callback may destroy the widget; what the sound needs is read first.
    const bool round_button = w->type == &round_button_type;
    const int kind = (w->type != nullptr && w->type->click != nullptr) ? w->type->click(w, mx, my, flags) : 0;
    const int result = combine(kind, w->OnClick, w, mx, my, flags);
    // Tested before clamping, which would hide a veto: a round button sounds for a result of 0
    // too, and stays silent just for a negative one.
    if (round_button && result >= 0)
        play_ui_sound("Button Click");
    return clamp_taken(result);
}

int widget_handle_drag(wl *w, int mx, int my, uint32_t flags, int dx, int dy)
{
    if (w == nullptr)
        return 0;
    const int kind = (w->type != nullptr && w->type->drag != nullptr) ? w->type->drag(w, mx, my, flags, dx, dy) : 0;
    return clamp_taken(combine(kind, w->OnDrag, w, mx, my, flags, dx, dy));
}

int widget_handle_mouseover(wl *w, int mx, int my)
{
    if (w == nullptr)
        return 0;
    const int kind = (w->type != nullptr && w->type->mouseover != nullptr) ? w->type->mouseover(w, mx, my) : 0;
    return clamp_taken(combine(kind, w->OnMouseover, w, mx, my));
}

// A kind that returns -1 keeps the key from the caller's OnKey, by the rule in combine.
int widget_handle_keypress(wl *w, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    if (w == nullptr)
        return 0;
    const int kind = (w->type != nullptr && w->type->key != nullptr)
                         ? w->type->key(w, mx, my, key_code, key_unicode, key_mod)
                         : 0;
    return clamp_taken(combine(kind, w->OnKey, w, mx, my, key_code, key_unicode, key_mod));
}

int widget_handle_font_change(wl *w, font_cat cat)
{
    // The change is sent around by category, and widgets using another one ignore it.
    if (w == nullptr || w->font_cat != cat)
        return 0;
    const int kind = (w->type != nullptr && w->type->font_change != nullptr) ? w->type->font_change(w, cat) : 0;
    // Does not go through combine: the callback runs even when the kind returned -1, and the or-ed
    // result is passed on unclamped.
    const int callback = w->OnFontChange.set() ? w->OnFontChange(w, cat, w->args) : 0;
    return kind | callback;
}

// Goes to the kind alone, as there is no caller's callback for a paste; kinds without the
// operation return 0.
int widget_handle_paste(wl *w, const char *text)
{
    if (w == nullptr || w->type == nullptr || w->type->paste == nullptr)
        return 0;
    return w->type->paste(w, text);
}
