// The icon bar's window: its set, layout, drawing, clicks and help texts.
#include "game/icon_window.h"

#include "books/questlog.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "game/gamewin.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

IconWindow::Container action_icons;
icon_window_state icon_bar;

namespace IconWindow {

bool Container::busy = false;

namespace {
// Holds busy for one call and gives back what it was.
class busy_guard {
public:
    busy_guard() : was_(Container::busy) { Container::busy = true; }
    // Restoring the old value instead of writing false lets guards nest: when an inner one ends,
    // busy stays true for the outer call.
    ~busy_guard() { Container::busy = was_; }
    busy_guard(const busy_guard &) = delete;
    busy_guard &operator=(const busy_guard &) = delete;

private:
    bool was_;
};
} // namespace

// The icon is found through the data attached to the menu now shown. A negative option is refused
// before the cast, which would turn it into a huge unsigned number.
int Container::cm_generic_handler(window_info *, int, int, int, int option)
{
    const busy_guard guard;
    auto *icon = static_cast<Virtual_Icon *>(cm_get_data(cm_window_shown()));
    if (icon == nullptr || option < 0)
        return 0;
    return icon->cm_handler(static_cast<unsigned>(option));
}

bool Container::free_icons()
{
    if (busy) {
        static constexpr const char *refused = "void IconWindow::Container::free_icons() : not freeing as doing action";
        std::fprintf(stderr, "%s\n", refused);
        log_error(__FILE__, __LINE__, "%s\n", refused);
        return false;
    }
    icons.clear();
    // The index pointed into the set just deleted.
    mouse_over_icon = -1;
    return true;
}

// Each name is stored at most once, and only a real change asks for a reload. The bar itself
// changes at its next display, so this may be called while an icon is running.
void Container::set_state(const char *name, int state)
{
    if (name == nullptr)
        return;
    const auto at = std::find(hidden_names.begin(), hidden_names.end(), name);
    if (state != 0 && at != hidden_names.end()) {
        hidden_names.erase(at);
        icon_bar.reload_flag = true;
    } else if (state == 0 && at == hidden_names.end()) {
        hidden_names.emplace_back(name);
        icon_bar.reload_flag = true;
    }
}

bool Container::is_hidden(const std::string &help_name) const
{
    return std::find(hidden_names.begin(), hidden_names.end(), help_name) != hidden_names.end();
}

// Divides the row into steps of one icon plus one gap. With size 32 and spacing 4 the step is 36:
// x 40 is 4 pixels into icon 1, while x 34 lies in the gap after icon 0 and gives -1. The test of
// step also prevents a division by zero.
int Container::icon_at(int x) const
{
    const int step = display_icon_size + display_spacing;
    if (x < 0 || step <= 0 || x % step > display_icon_size)
        return -1;
    const size_t index = static_cast<size_t>(x / step);
    return index < icons.size() ? static_cast<int>(index) : -1;
}

// There is one gap fewer than there are icons: three of size 32 with spacing 4 take 104 pixels. An
// empty bar is handled apart, as the formula would give minus one gap.
int Container::active_len() const
{
    const int n = static_cast<int>(icons.size());
    return n == 0 ? 0 : n * (display_icon_size + display_spacing) - display_spacing;
}

void Container::flash(const char *help_text, int seconds)
{
    if (help_text == nullptr || seconds < 0)
        return;
    // A Multi_Icon answers with the help text of its selected icon, so its other icons cannot be
    // matched.
    for (const auto &icon : icons)
        if (std::strcmp(icon->get_help_message(), help_text) == 0) {
            icon->set_flash(static_cast<unsigned>(seconds));
            return;
        }
}

} // namespace IconWindow

namespace {

// Shrinking to fit stops at this size, and a bar whose scaled size is already this small is not
// shrunk at all.
constexpr int min_shrunk_size = 16;

// Rounds to the nearest integer for values that are not negative; the cast cuts towards zero.
int round_int(float v) { return static_cast<int>(v + 0.5f); }

// Derives the drawn size and gap from the configured ones, then fits the window to them. It has to
// run again after a change to the icons, the sizes or the scale.
void lay_out_bar()
{
    IconWindow::Container &c = action_icons;
    window_info *win = window_from_id(icon_bar.icons_win);
    if (win == nullptr) {
        // Before the window exists there is no scale to apply, so the configured sizes stand in
        // until the next layout.
        c.display_icon_size = c.icon_size;
        c.display_spacing = c.spacing;
        layout.icons_win_active_len = c.active_len();
        return;
    }
    int size = round_int(static_cast<float>(c.icon_size) * win->current_scale);
    const int gap = round_int(static_cast<float>(c.spacing) * win->current_scale);
    const int n = static_cast<int>(c.icons.size());
    int length = n * (size + gap) - gap;
    if (size > min_shrunk_size)
        while (length > window_width - layout.HUD_MARGIN_X) {
            --size;
            length -= n;
            if (size <= min_shrunk_size) {
                size = min_shrunk_size;
                length = n * (min_shrunk_size + gap) - gap;
                break;
            }
        }
    c.display_icon_size = size;
    c.display_spacing = gap;
    // With no icons the length is minus one gap or 0, hence the lower bound.
    resize_window(icon_bar.icons_win, std::max(length, 0), size);
    move_window(icon_bar.icons_win, -1, 0, 0, window_height - size);
    // active_len reads the display sizes, so they must be stored before this.
    layout.icons_win_active_len = c.active_len();
}

void draw_help(const window_info *win)
{
    const IconWindow::Container &c = action_icons;
    if (!show_help_text || c.mouse_over_icon < 0 || static_cast<size_t>(c.mouse_over_icon) >= c.icons.size())
        return;
    const char *text = c.icons[static_cast<size_t>(c.mouse_over_icon)]->get_help_message();
    // Starts the text 2 pixels past the hovered icon's step: for icon 2 at size 32 without gaps, x
    // is 98.
    const int x = (c.display_icon_size + c.display_spacing) * (c.mouse_over_icon + 1) + 2;
    draw_text(x, 0, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_WIDTH,
              window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(0.785f * win->current_scale), TDO_END);
}

void draw_icons()
{
    const IconWindow::Container &c = action_icons;
    // A cell is an eighth of the sheet, or 32/256; taking 31/256 keeps the quad's far edge out of
    // the neighbouring cell.
    constexpr float cell_span = 31.0f / 256.0f;
    bind_texture(icons_text);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < c.icons.size(); ++i) {
        float u = 0.0f, v = 0.0f;
        // Runs between glBegin and glEnd, so a get_uv must not bind textures or change other GL
        // state that is barred there.
        c.icons[i]->get_uv(u, v);
        const int x = static_cast<int>(i) * (c.display_icon_size + c.display_spacing);
        draw_2d_thing(u, v, u + cell_span, v + cell_span, x, 0, x + c.display_icon_size - 1, c.display_icon_size);
    }
    glEnd();
}

// The match is by help text, so the string passed has to equal the icon's help message exactly.
void buddy_notice(void *) { flash_icon(tt_buddy, 5); }
void quest_entry_filed(void *) { flash_icon(tt_questlog, 5); }
void chat_state(void *, int enabled) { set_icon_state("chat", enabled != 0); }

} // namespace

// A set already loaded for the same mode is kept, and a change of mode frees the old one first.
// The layout comes last because it needs both the icon count and the window.
void init_icon_window(icon_window_mode mode)
{
    IconWindow::Container &c = action_icons;
    bool load = true;
    if (!c.icons.empty()) {
        if (mode == icon_bar.last_mode)
            load = false;
        else if (!c.free_icons() && !c.icons.empty())
            load = false;
    }
    icon_bar.last_mode = mode;
    if (load) {
        c.read_xml(mode);
        // Covers a file that was read but gave no icon as well as one that could not be read.
        if (c.icons.empty())
            c.default_icons(mode);
    }
    if (icon_bar.icons_win < 0 || window_from_id(icon_bar.icons_win) == nullptr) {
        icon_bar.icons_win = create_window("Icons", -1, 0, 0, 0, 0, 0, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
        set_window_handlers(icon_bar.icons_win, {.display = display_icons_handler,
                                                 .click = click_icons_handler,
                                                 .mouseover = mouseover_icons_handler,
                                                 .ui_scale = ui_scale_icons_handler});
    }
    lay_out_bar();
}

void destroy_icon_window()
{
    action_icons.free_icons();
    // Measured again rather than set to 0, because free_icons may have refused and left the icons
    // in place.
    layout.icons_win_active_len = action_icons.active_len();
}

// Only sets a flag, so an icon's own action can ask for a reload without deleting itself while it
// runs.
int reload_icon_window()
{
    icon_bar.reload_flag = true;
    return 1;
}

void set_icon_state(const char *name, int state) { action_icons.set_state(name, state); }

void flash_icon(const char *text, int seconds) { action_icons.flash(text, seconds); }

int get_icons_win_active_len() { return action_icons.active_len(); }
int get_icons_win_active_height() { return action_icons.display_icon_size; }

void set_icon_size(int size)
{
    action_icons.icon_size = size;
    lay_out_bar();
}

void set_icon_spacing(int gap)
{
    action_icons.spacing = gap;
    lay_out_bar();
}

void init_icon_window_notices()
{
    // Once however often the HUD is set up.
    buddy_notice_printed.unsubscribe(buddy_notice);
    questlog_entry_filed.unsubscribe(quest_entry_filed);
    chat_icon_state.unsubscribe(chat_state);
    buddy_notice_printed.subscribe(buddy_notice);
    questlog_entry_filed.subscribe(quest_entry_filed);
    chat_icon_state.subscribe(chat_state);
    // The option was read before the HUD is set up, and the chat tells only of later changes.
    chat_state(nullptr, enable_chat_show_hide);
}

int display_icons_handler(window_info *win)
{
    IconWindow::Container &c = action_icons;
    // The reload comes before the guard below, since free_icons refuses while busy. Emptying the
    // set first is what makes init_icon_window read it again for an unchanged mode.
    if (icon_bar.reload_flag) {
        c.free_icons();
        init_icon_window(icon_bar.last_mode);
        icon_bar.reload_flag = false;
    }
    {
        const IconWindow::busy_guard guard;
        // update_highlight works out the highlight afresh, so the hovered icon's must be set after
        // this loop or it would be overwritten.
        for (const auto &icon : c.icons)
            icon->update_highlight();
        if (c.mouse_over_icon >= 0 && static_cast<size_t>(c.mouse_over_icon) < c.icons.size())
            c.icons[static_cast<size_t>(c.mouse_over_icon)]->set_highlight(true);
        draw_icons();
        draw_help(win);
        // Forgotten after each frame; mouseover_icons_handler has to report the icon again, so the
        // highlight and help go when the mouse leaves.
        c.mouse_over_icon = -1;
    }
    return 1;
}

int mouseover_icons_handler(window_info *, int mx, int)
{
    const int hit = action_icons.icon_at(mx);
    if (hit >= 0)
        action_icons.mouse_over_icon = hit;
    return 0;
}

// Wheel events are passed on with 0. A button press returns 1 even on a gap, or for the middle
// button, which does nothing here.
int click_icons_handler(window_info *, int mx, int, uint32_t flags)
{
    if ((flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)) == 0)
        return 0;
    const int hit = action_icons.icon_at(mx);
    IconWindow::Virtual_Icon *icon = hit >= 0 ? action_icons.icons[static_cast<size_t>(hit)].get() : nullptr;
    // Keeps the raw icon pointer valid: if the action or menu tries to free the set, free_icons
    // refuses until this call ends.
    const IconWindow::busy_guard guard;
    if (flags & CLICK_RIGHT) {
        if (icon != nullptr)
            icon->menu();
    } else if (flags & CLICK_LEFT) {
        if (icon != nullptr)
            icon->action();
    }
    return 1;
}

int ui_scale_icons_handler(window_info *)
{
    lay_out_bar();
    return 1;
}
