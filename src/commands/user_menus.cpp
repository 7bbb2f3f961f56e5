/*
 * Builds a bar of drop-down menus from text files and runs the chosen entries through one command
 * queue. A single Container holds the state, and static handlers fetch it to pass window events
 * on. reload() turns the files into Menu objects, each with its own context menu; a click or a
 * slide along the bar shows that menu, pre_show() places it and action() hands the chosen line to
 * the queue. Each draw carries out a postponed reload, advances the queue, corrects size and
 * position, and then clears the hover state that the mouse handler sets again. Saved options have
 * to be set before the window is first opened, because its flags and position are taken from them
 * there.
 */
#include "commands/user_menus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

#include "chat/chat.h"
#include "chat/console.h"
#include "core/loop_state.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/json_io.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "platform/folder_listing.h"
#include "render/gl_init.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"

int ready_for_user_menus = 0;
// Option variables; registration sets them to their defaults again.
int enable_user_menus = 0;

namespace {

// The flag bits 0 to 5 by their keys; bits 6 to 8 hold the standard position.
const char *const flag_keys[] = {"window_used", "title_on", "border_on", "use_small_font", "include_datadir",
                                 "background_off"};
constexpr int position_shift = 6;
// Title bar, background and border are left out because open_window() adds them according to the
// options.
constexpr uint32_t bar_flags = WINDOW_SHOW_NAME | WINDOW_SHOW | WINDOW_DRAGGABLE | WINDOW_ROOT |
                               WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
// Pins the combined value, so a change to one of the window flag constants stops the build here.
static_assert(bar_flags == 0x68b2);

// The lines of the window's own menu after the six title-menu lines.
enum context_line : int {
    CM_MOVABLE = 7,
    CM_LOCK = 8,
    CM_CHANGE_POSITION = 9,
    CM_BACKGROUND = 10,
    CM_BORDER = 11,
    CM_SMALL_FONT = 12,
    CM_STANDARD_MENUS = 13,
    // Has no case in context(): the check mark is bound to show_commands, which display() reads on
    // each draw.
    CM_SHOW_COMMANDS = 15,
    CM_RELOAD = 17,
    CM_DISABLE = 18,
};

// Halves go upwards, for negative values too: 2.5 gives 3 and -2.5 gives -2.
int round_half_up(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

// The pointer is valid only while the string lives unchanged, so callers keep the text in a named
// variable until the drawing or measuring call is done.
const unsigned char *bytes(const std::string &text) { return reinterpret_cast<const unsigned char *>(text.c_str()); }

// Every line of a menu file becomes an entry of its context menu, which is laid out and drawn whole while
// it is open: hand-written menus stay far below both bounds, and a larger file would freeze the game.
constexpr int64_t menu_file_cap = 256 << 10;
constexpr size_t menu_line_cap = 4096;

// The order of the folders becomes the order of the menus in the bar. reload() joins folder and
// file name with nothing between them.
std::vector<std::string> menu_folders(bool include_datadir)
{
    std::vector<std::string> folders;
    if (include_datadir) {
        folders.emplace_back(get_path_updates());
        folders.emplace_back(datadir);
    }
    folders.emplace_back(get_path_config());
    return folders;
}

} // namespace

namespace UserMenus {

// A file that cannot be read, or whose first line is empty, leaves the name empty, and reload()
// then drops the menu. A file with a name but no commands is kept: it shows in the bar, but has no
// context menu to open.
Menu::Menu(const std::string &path)
{
    std::string text;
    switch (qd_read_whole_file(path.c_str(), menu_file_cap, text)) {
    case qd_whole_file::read:
        break;
    case qd_whole_file::missing:
        log_error(__FILE__, __LINE__, "%s: Failed to open [%s]\n", "user_menus", path.c_str());
        return;
    case qd_whole_file::refused:
        return;
    }
    qd_text_lines in(text, menu_line_cap, path);
    std::string_view line;
    if (!in.next(line) || line.empty()) {
        log_error(__FILE__, __LINE__, "%s: Failed while reading [%s]\n", "user_menus", path.c_str());
        return;
    }
    name = line;
    while (in.next(line)) {
        // Blank lines and lines starting with "##" are not stored, so they take no number in the
        // menu.
        if (line.empty() || line.substr(0, 2) == "##")
            continue;
        lines.push_back(std::make_unique<CommandQueue::Line>(std::string(line)));
    }
    if (lines.empty())
        return;
    std::string menu_text;
    // The menu text gets one line per stored entry in the same order. That is what lets action()
    // use the chosen line number as an index into lines; adding a heading or separator here would
    // shift them apart.
    for (const auto &entry : lines)
        menu_text += entry->text + "\n";
    cm_id = cm_create(menu_text.c_str(), Container::action_handler);
    cm_set_pre_show_handler(cm_id, Container::pre_show_handler);
}

Menu::~Menu()
{
    // A menu without commands never created a context menu, hence the check.
    if (cm_valid(cm_id))
        cm_destroy(cm_id);
}

// Remembers the thread that first called get_instance(), for the comparison made there.
Container::Container() : creator(std::this_thread::get_id()) {}

Container &Container::get_instance()
{
    static Container instance;
    // A call from another thread is only reported on stderr; it still gets the instance, and no
    // lock guards it.
    if (std::this_thread::get_id() != instance.creator)
        std::cerr << "get_instance" << ": Danger! User menus called by a non-creator thread." << std::endl;
    return instance;
}

void Container::set_win_flag(uint32_t *flags, uint32_t flag, int on)
{
    if (on)
        *flags |= flag;
    else
        *flags &= ~flag;
}

int Container::line_height(const window_info *win) const
{
    return use_small_font ? win->small_font_len_y : win->default_font_len_y;
}

float Container::name_scale(const window_info *win) const
{
    return use_small_font ? win->current_scale_small : win->current_scale;
}

int Container::scaled_name_width(const window_info *win, const Menu &menu) const
{
    // name_width is measured at zoom 1, so the scale is applied here: a width of 50 at scale 1.5
    // gives 75.
    return round_half_up(static_cast<float>(menu.name_width) * name_scale(win));
}

// Adds up both margins, the gaps between names and the scaled names. With margin 8, spacing 10 and
// names 40 and 60 wide at scale 1, the width is 16 + 10 + 100 = 126. It also stores each
// name_width, which drawing and hit testing use, so it has to run after the menus are loaded.
void Container::recalc_win_width(window_info *win)
{
    if (menus.empty()) {
        const std::string none = um_no_menus_str;
        const int text_width = get_buf_width_zoom(bytes(none), none.size(), win->font_category, 1.0f);
        width = 2 * margin + round_half_up(static_cast<float>(text_width) * name_scale(win));
        return;
    }
    // The empty case has returned above, so size() - 1 cannot wrap around.
    width = 2 * margin + static_cast<int>(menus.size() - 1) * menu_spacing;
    for (const auto &menu : menus) {
        menu->name_width = get_buf_width_zoom(bytes(menu->name), menu->name.size(), UI_FONT, 1.0f);
        width += scaled_name_width(win, *menu);
    }
}

void Container::delete_menus() { menus.clear(); }

void Container::reload(window_info *win)
{
    // The open context menu may belong to one of the menus about to be deleted, so the reload
    // waits until display() finds reload_pending set and no menu is shown.
    if (cm_window_shown() != CM_INIT_VALUE) {
        reload_pending = true;
        return;
    }
    reload_pending = false;
    delete_menus();
    std::vector<std::string> files;
    for (const std::string &folder : menu_folders(include_datadir != 0))
        for (const std::string &name : list_folder_files(folder, ".menu"))
            files.push_back(folder + name);
    for (const std::string &file : files) {
        auto menu = std::make_unique<Menu>(file);
        if (!menu->name.empty())
            menus.push_back(std::move(menu));
    }
    // An index equal to size() stands for no menu. An index from before the reload could point at
    // a different menu now.
    current_menu = menus.size();
    if (win != nullptr)
        recalc_win_width(win);
    // With no menu found, the data folders are switched on and the search is repeated. The second
    // call sees include_datadir set, so this cannot recurse further. Once the player has used the
    // menu line for it, auto_include_datadir is off and the choice is left alone.
    if (menus.empty() && !include_datadir && auto_include_datadir) {
        include_datadir = 1;
        reload(win);
    }
}

int Container::ui_scale_changed(window_info *win)
{
    // The margin is derived from the rounded border, so the order matters, and recalc_win_width()
    // needs the new values. Scale 1 gives border 2, margin 8 and spacing 10; scale 1.5 gives 3, 12
    // and 15.
    border_space = round_half_up(win->current_scale * 2.0f);
    margin = 4 * border_space;
    menu_spacing = round_half_up(10.0f * win->current_scale);
    recalc_win_width(win);
    resize_window(win->window_id, width, line_height(win) + 2 * border_space);
    return 1;
}

int Container::font_changed(window_info *win, font_cat cat)
{
    // A change to a font category this window does not use is reported as not handled.
    if (cat != win->font_category)
        return 0;
    return ui_scale_changed(win);
}

void Container::set_title_bar(window_info *win, bool on)
{
    // Option and window flag are set together here, so the check mark and the real title bar
    // agree.
    title_on = on ? 1 : 0;
    set_win_flag(&win->flags, WINDOW_TITLE_BAR, title_on);
}

// Moves the bar to one of six places: 1 to 3 along the top and 4 to 6 along the bottom, each left,
// centre and right. The free span is measured between neighbouring HUD parts, not between the
// screen edges.
void Container::place_at_standard_position(window_info *win)
{
    const int W = window_width, H = window_height, w = win->len_x, h = win->len_y;
    // The bottom places sit on top of the HUD's bottom strip.
    const int bottom = H - layout.HUD_MARGIN_Y - h;
    int x = win->cur_x, y = win->cur_y;
    switch (standard_window_position) {
    case 1: x = get_tabbed_chat_end_x() + margin, y = 0; break;
    case 2: {
        const int a = get_tabbed_chat_end_x();
        // Centres the bar in the free span. With W 1000, hud_x 60, fps width 40, chat end 300 and
        // bar width 200, x is 300 + (1000 - 60 - 40 - 300 - 200) / 2 = 500.
        x = a + (W - layout.hud_x - layout.fps_default_width - a - w) / 2, y = 0;
        break;
    }
    case 3: x = W - layout.hud_x - layout.fps_default_width - w - margin, y = 0; break;
    case 4: x = margin + layout.icons_win_active_len, y = bottom; break;
    case 5: {
        const int a = layout.icons_win_active_len;
        x = a + (W - layout.hud_x - layout.hud_indicators_default_width - a - w) / 2, y = bottom;
        break;
    }
    case 6: x = W - layout.hud_x - layout.hud_indicators_default_width - w - margin, y = bottom; break;
    // Place 0 means no standard position; 7 can come from the three saved bits and is ignored
    // likewise.
    default: return;
    }
    // This runs on each draw without a title bar, so a window already in place is not moved again.
    if (x == win->cur_x && y == win->cur_y)
        return;
    move_window(win->window_id, -1, 0, x, y);
    if (win->cur_x != x || win->cur_y != y) {
        // The window manager kept it on the screen elsewhere: give it back its title bar.
        set_title_bar(win, true);
        // Dropping the place to 0 stops later draws from pushing the window back to where it
        // cannot stay.
        standard_window_position = 0;
    }
}

void Container::update_standard_window_position(window_info *win)
{
    if (!title_on)
        place_at_standard_position(win);
}

// Moves nothing itself: when too little of the bar is left inside the right or bottom edge, it
// switches the title bar on so that the player can drag it back. On a screen 800 wide, a cur_x of
// 780 still passes and 781 does not.
bool Container::keep_on_screen(window_info *win)
{
    if (win->cur_x + 19 < window_width && win->cur_y + 9 < window_height)
        return false;
    set_title_bar(win, true);
    return true;
}

void Container::draw_names(window_info *win)
{
    const double zoom = static_cast<double>(win->current_scale) * (use_small_font ? 0.785 : 1.0);
    const gui_rgb idle = mouse_over ? gui_color : gui_dull_color;
    if (menus.empty()) {
        const std::string none = um_no_menus_str;
        draw_text(margin, border_space, bytes(none), none.size(), UI_FONT, TDO_ZOOM, zoom, TDO_MAX_LINES, 1,
                  TDO_FOREGROUND, double(idle.r), double(idle.g), double(idle.b), TDO_END);
        return;
    }
    const size_t shown = cm_window_shown();
    int x = margin;
    for (size_t i = 0; i < menus.size(); ++i) {
        const Menu &menu = *menus[i];
        // A name is lit while the pointer is on it and also while its own context menu is open.
        const bool lit = i == current_menu || (shown != CM_INIT_VALUE && shown == menu.cm_id);
        const gui_rgb colour = lit ? gui_rgb{1.0f, 1.0f, 1.0f} : idle;
        draw_text(x, border_space, bytes(menu.name), menu.name.size(), UI_FONT, TDO_ZOOM, zoom, TDO_MAX_LINES, 1,
                  TDO_FOREGROUND, double(colour.r), double(colour.g), double(colour.b), TDO_END);
        // get_mouse_over_menu() and pre_show() repeat this step from name to name; the three must
        // agree, or clicks and drop-downs drift away from the drawn names.
        x += menu_spacing + scaled_name_width(win, menu);
    }
}

int Container::display(window_info *win)
{
    // Retried on each draw: reload() leaves the flag set while a context menu is still shown.
    if (reload_pending)
        reload(win);
    // The queue is advanced here, once per draw of the bar.
    command_queue.process(show_commands != 0);
    // Picks up changes made without a resize, such as a switch to the small font or a reload that
    // changed the width.
    if (win->len_x != width || win->len_y != line_height(win) + 2 * border_space) {
        recalc_win_width(win);
        resize_window(win->window_id, width, line_height(win) + 2 * border_space);
    }
    // A title bar and a standard position exclude each other: with the title bar on, the place is
    // given up.
    if (title_on)
        standard_window_position = 0;
    else
        update_standard_window_position(win);
    if (standard_window_position == 0)
        keep_on_screen(win);
    draw_names(win);
    // Cleared after drawing, so a name does not stay lit when the pointer has left; the mouseover
    // handler sets both values again while it is over the bar.
    current_menu = menus.size();
    mouse_over = false;
    return 1;
}

// Returns the index of the menu under mx, or size() for none. The gap between two names is split
// in the middle: with margin 8, spacing 10 and a first name 40 wide, p is 58 and the limit 53, so
// 52 belongs to the first menu and 53 to the next. The left margin counts for the first menu.
size_t Container::get_mouse_over_menu(window_info *win, int mx)
{
    int p = margin;
    for (size_t i = 0; i < menus.size(); ++i) {
        p += menu_spacing + scaled_name_width(win, *menus[i]);
        if (mx >= p - menu_spacing / 2)
            continue;
        const size_t shown = cm_window_shown();
        if (shown != CM_INIT_VALUE && shown != menus[i]->cm_id && cm_valid(menus[i]->cm_id)) {
            // Sliding along the bar with a menu open opens the one under the pointer instead.
            cm_post_show_check(1);
            // The index travels as the widget number and comes back to pre_show() and action(),
            // which use it to find the menu.
            cm_show_direct(menus[i]->cm_id, win->window_id, static_cast<int>(i));
            return menus.size();
        }
        return i;
    }
    return menus.size();
}

int Container::click(window_info *win, int mx, uint32_t flags)
{
    if ((flags & CLICK_LEFT) == 0)
        return 0;
    // The lookup may itself open another menu while one is shown; it then returns size() and the
    // click ends below with 0.
    current_menu = get_mouse_over_menu(win, mx);
    if (current_menu >= menus.size() || !cm_valid(menus[current_menu]->cm_id))
        return 0;
    cm_show_direct(menus[current_menu]->cm_id, win->window_id, static_cast<int>(current_menu));
    return 1;
}

int Container::action(size_t menu, int line)
{
    // Both numbers are checked against the menus as they are now, so a choice that no longer fits
    // does nothing.
    if (menu < menus.size() && line >= 0 && static_cast<size_t>(line) < menus[menu]->lines.size())
        menus[menu]->lines[static_cast<size_t>(line)]->action(command_queue);
    return 1;
}

void Container::pre_show(window_info *win, int menu, int mx, int my, window_info *cm_window)
{
    if (win == nullptr || cm_window == nullptr || menu < 0 || static_cast<size_t>(menu) >= menus.size()) {
        std::cerr << "pre_show" << ": Problem with input win=" << win << " widget=" << menu << " mx=" << mx
                  << " my=" << my << " cmwin=" << cm_window << std::endl;
        return;
    }
    // Sums the same margin, widths and gaps as draw_names(), which puts the drop-down under the
    // left edge of its name.
    int x = margin;
    for (int i = 0; i < menu; ++i)
        x += menu_spacing + scaled_name_width(win, *menus[static_cast<size_t>(i)]);
    x += win->cur_x;
    // Pulled left to fit: an x of 700 with a menu 200 wide on a screen of 800 becomes 600. The
    // later limit of 0 lets a menu wider than the screen keep its left edge visible.
    if (x + cm_window->len_x > window_width)
        x = window_width - cm_window->len_x;
    x = std::max(x, 0);
    int y = win->cur_y + win->len_y;
    // With no room below, the menu opens above the bar: a bar at y 570 and a menu 100 high give
    // 470.
    if (y + cm_window->len_y > window_height)
        y = win->cur_y - cm_window->len_y;
    move_window(cm_window->window_id, -1, 0, x, y);
}

void Container::toggle_movable(window_info *win)
{
    // The check mark has flipped title_on already.
    set_win_flag(&win->flags, WINDOW_TITLE_BAR, title_on);
    // A bar at the very top moves down by the title height so that its new title bar is on the
    // screen; switching the title off there takes the same step back.
    if (title_on && win->cur_y == 0)
        move_window(win->window_id, -1, 0, win->cur_x, win->title_height);
    else if (!title_on && win->cur_y == win->title_height)
        move_window(win->window_id, -1, 0, win->cur_x, 0);
}

int Container::context(window_info *win, int widget, int mx, int my, int option)
{
    if (option < 6)
        return cm_title_handler(win, widget, mx, my, option);
    switch (option) {
    case CM_MOVABLE: toggle_movable(win); break;
    case CM_LOCK:
        // Locking starts at place 1; unlocking from whichever place gives 0.
        standard_window_position = standard_window_position == 0 ? 1 : 0;
        lock_ticked = standard_window_position != 0;
        if (standard_window_position != 0) {
            set_title_bar(win, false);
            update_standard_window_position(win);
        }
        break;
    case CM_CHANGE_POSITION:
        set_title_bar(win, false);
        // Steps from 0 to 1 and on up to 6, then back to 1. The move itself happens on the next
        // draw, which places a bar without a title.
        standard_window_position = standard_window_position >= 6 ? 1 : standard_window_position + 1;
        lock_ticked = 1;
        break;
    case CM_BACKGROUND: set_win_flag(&win->flags, WINDOW_USE_BACKGROUND, background_on); break;
    case CM_BORDER: set_win_flag(&win->flags, WINDOW_USE_BORDER, border_on); break;
    // Sets the new width alone; the next draw sees that the size differs and resizes the window.
    case CM_SMALL_FONT: recalc_win_width(win); break;
    case CM_STANDARD_MENUS:
        // From now on an empty result is not answered by switching the data folders back on.
        auto_include_datadir = false;
        reload(win);
        break;
    case CM_RELOAD: reload(win); break;
    case CM_DISABLE: toggle_user_menus(&enable_user_menus); break;
    default: break;
    }
    return 1;
}

void Container::hide()
{
    command_queue.clear();
    if (win_id >= 0)
        hide_window(win_id);
}

void Container::open_window()
{
    // A window that exists is shown again with its menus and position, without reading the files.
    if (win_id >= 0) {
        show_window(win_id);
        select_window(win_id);
        return;
    }
    window_used = true;
    uint32_t flags = bar_flags;
    set_win_flag(&flags, WINDOW_TITLE_BAR, title_on);
    set_win_flag(&flags, WINDOW_USE_BACKGROUND, background_on);
    set_win_flag(&flags, WINDOW_USE_BORDER, border_on);
    // Created with size 0, because the size depends on the scale and the menus, which are worked
    // out at the end.
    win_id = create_window(um_window_title_str, -1, 0, pos_x, pos_y, 0, 0, flags);
    window_info *win = window_from_id(win_id);
    if (win == nullptr) {
        win_id = -1;
        return;
    }
    set_window_handlers(win_id, {
        .display = &Container::display_handler,
        .click = &Container::click_handler,
        .mouseover = &Container::mouseover_handler,
        .ui_scale = &Container::ui_scale_handler,
        .font_change = &Container::font_change_handler,
    });

    if (cm_valid(win->cm_id))
        cm_destroy(win->cm_id);
    // The title lines come first and the bar's own lines are added after them, which fixes the
    // numbers in context_line.
    win->cm_id = cm_title_create_menu(win, cm_title_menu_str, nullptr);
    cm_add(win->cm_id, cm_user_menu_str, context_handler);
    cm_add_window(win->cm_id, win_id);
    lock_ticked = standard_window_position != 0;
    const struct {
        int line;
        int *variable;
    } checks[] = {{CM_MOVABLE, &title_on},         {CM_LOCK, &lock_ticked},
                  {CM_BACKGROUND, &background_on}, {CM_BORDER, &border_on},
                  {CM_SMALL_FONT, &use_small_font}, {CM_STANDARD_MENUS, &include_datadir},
                  {CM_SHOW_COMMANDS, &show_commands}};
    // Each check mark works on the variable behind the address given here, so these must outlive
    // the menu; they are members of the one static instance.
    for (const auto &check : checks)
        cm_bool_line(win->cm_id, static_cast<size_t>(check.line), check.variable, nullptr);
    cm_id = win->cm_id;

    // Margin and spacing must be known before reload() computes the width, and the width before
    // the final resize.
    ui_scale_changed(win);
    reload(win);
    resize_window(win_id, width, line_height(win) + 2 * border_space);
}

void Container::destroy()
{
    delete_menus();
    if (cm_valid(cm_id))
        cm_destroy(cm_id);
    cm_id = CM_INIT_VALUE;
    // The window must not go on naming the context menu destroyed just above.
    if (window_info *win = window_from_id(win_id))
        win->cm_id = CM_INIT_VALUE;
    if (win_id >= 0)
        destroy_window(win_id);
    win_id = -1;
}

// Gives the live position while the window exists, else the stored one. The background bit is
// reversed: 32 means off. A used bar with border and data folders, background on, no title and
// place 3 gives 1 + 4 + 16 + 192 = 213.
void Container::get_options(int *x, int *y, int *bits) const
{
    const window_info *win = window_from_id(win_id);
    *x = win != nullptr ? win->cur_x : pos_x;
    *y = win != nullptr ? win->cur_y : pos_y;
    *bits = (window_used ? 1 : 0) | (title_on ? 2 : 0) | (border_on ? 4 : 0) | (use_small_font ? 8 : 0) |
            (include_datadir ? 16 : 0) | (background_on ? 0 : 32) | ((standard_window_position & 7) << position_shift);
}

void Container::set_options(int x, int y, int bits)
{
    window_used = (bits & 1) != 0;
    // Without the used bit the rest of the word is ignored and the defaults stay.
    if (!window_used)
        return;
    title_on = (bits >> 1) & 1;
    border_on = (bits >> 2) & 1;
    use_small_font = (bits >> 3) & 1;
    include_datadir = (bits >> 4) & 1;
    background_on = !((bits >> 5) & 1);
    standard_window_position = (bits >> position_shift) & 7;
    pos_x = x;
    pos_y = y;
}

void Container::read_options(const char *section)
{
    // A section without a used window is skipped, which keeps the defaults; otherwise a missing
    // key reads as 0.
    if (!json_cstate_get_bool(section, "window_used", 0))
        return;
    int bits = 1;
    for (unsigned bit = 1; bit < std::size(flag_keys); ++bit)
        if (json_cstate_get_bool(section, flag_keys[bit], 0))
            bits |= 1 << bit;
    bits |= (json_cstate_get_int(section, "standard_window_position", 0) & 7) << position_shift;
    set_options(json_cstate_get_int(section, "pos_x", 0), json_cstate_get_int(section, "pos_y", 0), bits);
}

void Container::write_options(const char *section) const
{
    int x = 0, y = 0, bits = 0;
    get_options(&x, &y, &bits);
    json_cstate_set_int(section, "pos_x", x);
    json_cstate_set_int(section, "pos_y", y);
    for (unsigned bit = 0; bit < std::size(flag_keys); ++bit)
        json_cstate_set_bool(section, flag_keys[bit], (bits >> bit) & 1);
    json_cstate_set_int(section, "standard_window_position", (bits >> position_shift) & 7);
}

int Container::click_handler(window_info *win, int mx, int, uint32_t flags)
{
    return get_instance().click(win, mx, flags);
}

// Only records what is under the pointer; the next draw shows it and then clears it.
int Container::mouseover_handler(window_info *win, int mx, int)
{
    Container &self = get_instance();
    self.mouse_over = true;
    self.current_menu = self.get_mouse_over_menu(win, mx);
    return 0;
}

int Container::display_handler(window_info *win) { return get_instance().display(win); }
int Container::ui_scale_handler(window_info *win) { return get_instance().ui_scale_changed(win); }
int Container::font_change_handler(window_info *win, font_cat cat) { return get_instance().font_changed(win, cat); }

int Container::action_handler(window_info *, int widget, int, int, int option)
{
    if (widget < 0)
        return 1;
    return get_instance().action(static_cast<size_t>(widget), option);
}

void Container::pre_show_handler(window_info *win, int widget, int mx, int my, window_info *cm_window)
{
    get_instance().pre_show(win, widget, mx, my, cm_window);
}

int Container::context_handler(window_info *win, int widget, int mx, int my, int option)
{
    return get_instance().context(win, widget, mx, my, option);
}

} // namespace UserMenus

using UserMenus::Container;

void display_user_menus()
{
    if (ready_for_user_menus)
        Container::get_instance().open_window();
}

void toggle_user_menus(int *enable)
{
    if (enable == nullptr)
        return;
    *enable = !*enable;
    set_var_unsaved("enable_user_menus", 1);
    if (!ready_for_user_menus)
        return;
    if (*enable)
        Container::get_instance().open_window();
    else
        Container::get_instance().hide();
}

void destroy_user_menus() { Container::get_instance().destroy(); }

void get_options_user_menus(unsigned *x, unsigned *y, unsigned *options)
{
    int px = 0, py = 0, bits = 0;
    Container::get_instance().get_options(&px, &py, &bits);
    if (x != nullptr)
        *x = static_cast<unsigned>(px);
    if (y != nullptr)
        *y = static_cast<unsigned>(py);
    if (options != nullptr)
        *options = static_cast<unsigned>(bits);
}

void set_options_user_menus(unsigned x, unsigned y, unsigned options)
{
    Container::get_instance().set_options(static_cast<int>(x), static_cast<int>(y), static_cast<int>(options));
}

void read_options_user_menus(const char *section) { Container::get_instance().read_options(section); }
void write_options_user_menus(const char *section) { Container::get_instance().write_options(section); }

int command_set_user_menu_wait_time_ms(char *text, int len)
{
    // The copy limits parsing to len characters and adds a terminator; a negative len gives an
    // empty text, which reads as 0.
    const std::string argument(text, static_cast<size_t>(std::max(len, 0)));
    set_command_queue_wait_time_ms(static_cast<unsigned>(std::strtoul(argument.c_str(), nullptr, 10)));
    return 1;
}

void init_user_menus() { add_command(cmd_user_menu_wait_time_ms, command_set_user_menu_wait_time_ms); }
