// The context menus: one registry of menus by id, their bindings to windows, regions and widgets, and the
// one window "Context Menu" that shows the open menu, draws it and takes the choice.
#include "ui/context_menu.h"

#include "core/loop_state.h"
#include "options/qdconfig.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cm {

// An id can name no window, so the callers here test the result for null before they use it.
window_info *window_info_from_id(int window_id) { return window_from_id(window_id); }

// One menu: its lines, look, measured size and handler. show measures it and puts it in the shared
// window, display draws it there, and click carries out the line held in selection.
class Menu {
public:
    struct Menu_Line {
        std::string text;
        // Borrowed from the caller and read on every draw, so the variable must outlive the line
        // or be replaced through bool_line, change_line or set.
        int *control_var = nullptr;
        std::string config_name;   // empty: none
        bool is_grey = false;
        // True when the text is exactly "--"; line_at then passes over the line, and display draws
        // a rule instead of text.
        bool is_separator = false;
    };

    // Hands add a null handler, which there means "keep the present one", so the handler given
    // here stays.
    explicit Menu(const char *text, cm_handler handler);

    void add(const char *text, cm_handler new_handler);
    void set(const char *text, cm_handler new_handler);
    int bool_line(size_t line, int *variable, const char *option_name);
    int grey_line(size_t line, bool grey);
    int set_colour(int colour_name, float r, float g, float b);
    void set_sizes(int new_border, int new_text_border, int new_line_sep, float new_zoom);
    int change_line(size_t line, const char *text);
    void resize();
    void show(int cm_window_id, int parent_id, int widget_id);
    int display(window_info *cm_win);
    // The line under the point (x, y) of the menu's window, as display highlights it; -1 for none (a
    // separator, a grey line, or no line there).
    int line_at(const window_info *cm_win, int x, int y) const;
    int click();
    void show_lines(size_t id) const;
    float scaled_value(float value) const;

    // border, text_border and line_sep are added to the size unscaled; zoom multiplies the
    // window's scale and so acts on text and tick boxes.
    int border = 5;
    int text_border = 5;
    int line_sep = 3;
    float zoom = 0.8f;
    // Width of the column left of all the texts that holds the tick boxes; resize sets it, to 0
    // while has_bools is false.
    float bool_tick_width = 0.0f;
    // Where the pointer was when the menu was opened. The handlers get this point relative to the
    // parent window, not the point of the later click.
    int menu_x = 0, menu_y = 0;
    cm_handler handler = nullptr;
    cm_pre_show_handler pre_show_handler = nullptr;
    // Kept for the caller and handed back by cm_get_data; the menu neither reads nor frees it.
    void *data = nullptr;
    int width = 0, height = 0;
    // Index of the chosen line, -1 for none. display sets it from the pointer in each frame, and
    // click_context_handler sets it anew from the click's point before click reads it.
    int selection = -1;
    bool has_bools = false;
    std::vector<Menu_Line> menu_lines;
    struct line_metrics {
        float s;        // the text's scale
        font_cat cat;
        int h, box, step;
    };
    // The sizes come from the window being drawn; display and line_at both take them from here, so
    // a highlighted band and a clicked band have the same height.
    line_metrics metrics(const window_info *cm_win) const;
    // How far down the next line starts after line i.
    float advance(size_t i, const line_metrics &m) const
    {
        // A separator takes the height of a half-size line and no line_sep; another line takes the
        // full step.
        return menu_lines[i].is_separator ? static_cast<float>(get_line_height(m.cat, 0.5f * m.s))
                                          : static_cast<float>(m.step);
    }
    // Rows are picked by the CM_ colour constants, of which CM_GREY is the highest that set_colour
    // accepts.
    float colours[4][3] = {{0.32f, 0.23f, 0.15f}, {0.77f, 0.57f, 0.39f}, {1.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 0.7f}};
};

// Owns the menus and the one window they share. A menu's id is its slot in menus, and the bindings
// hold ids rather than pointers, so an id must lose its bindings before its slot is used again.
class Container {
public:
    // A rectangle measured from the window's cur_x and cur_y, not from the screen.
    struct Region {
        size_t menu_id;
        int x, y, width, height;
    };
    // Holds just the widget's id; its place is looked up at each click, so a widget that has moved
    // is still found.
    struct Widget {
        size_t menu_id;
        int widget_id;
    };

    // The first call makes the registry and with it the menu window, so it has to come when
    // windows can be created.
    static Container &get_instance()
    {
        static Container container;
        return container;
    }
    // The registry when some call has made it, else null: with no registry no menu can be open.
    static Container *made() { return made_instance; }
    ~Container();
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    size_t create(const char *text, cm_handler handler);
    int destroy(size_t id);
    bool valid(size_t id) const { return id < menus.size() && menus[id] != nullptr; }
    // The pointer holds until destroy is called for this id.
    Menu *menu(size_t id) { return valid(id) ? menus[id].get() : nullptr; }
    int add_window(size_t id, int window_id);
    int add_region(size_t id, int window_id, int x, int y, int width, int height);
    int add_widget(size_t id, int window_id, int widget_id);
    int remove_window(int window_id);
    int remove_regions(int window_id);
    int remove_widget(int window_id, int widget_id);
    int show_direct(size_t id, int parent, int widget);
    int show_if_active(int window_id);
    uint32_t pre_show_check(uint32_t flags);
    void post_show_check(int force);
    size_t window_shown() const;
    int move(int x, int y);
    int get_size(int *width, int *height) const;
    void showinfo() const;
    int menu_window_id() const { return window_id; }
    int parent() const { return parent_id; }
    int widget() const { return widget_id; }

private:
    Container();
    // Both ways of opening a menu, show_direct and show_if_active, end here.
    int open(size_t id, int parent, int widget);

    // Keyed by window id. Entries with the same key keep the order they were added in, so where
    // two regions overlap the earlier one wins.
    std::multimap<int, Region> regions;
    std::multimap<int, Widget> widgets;
    int window_id = -1;
    // The window and widget the menu was last opened for; click reads them back to tell the
    // handler where the choice belongs.
    int parent_id = -1;
    int widget_id = -1;
    // Pointers keep a Menu at its address when the vector grows; the menu window's data points
    // straight at one.
    std::vector<std::unique_ptr<Menu>> menus;
    // At most one menu for a whole window, unlike regions and widgets.
    std::map<int, size_t> full_windows;
    // Tells post_show_check whether the click now being handled opened a menu. pre_show_check
    // clears it and open sets it.
    bool menu_opened = false;
    static inline Container *made_instance = nullptr;
};

namespace {

constexpr size_t initial_menus = 20;
// A right click with any of these bits set does not ask for a context menu.
constexpr uint32_t modifier_bits = 0x3C3;
constexpr uint32_t context_menu_flags = WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE |
                                        WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;

// Points into the string without copying, so the result holds only while the string lives
// unchanged.
const unsigned char *bytes(const std::string &text) { return reinterpret_cast<const unsigned char *>(text.data()); }

// Halves upwards.
int nearest(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

// Falls back to 1 when the menu window does not exist, so a menu can still be measured.
float window_scale()
{
    const window_info *win = window_info_from_id(Container::get_instance().menu_window_id());
    return win != nullptr ? win->current_scale : 1.0f;
}

// The window's data is the open menu, or null once that menu was destroyed; then nothing is drawn.
int display_context_handler(window_info *win)
{
    if (Menu *menu = static_cast<Menu *>(win->data))
        menu->display(win);
    return 1;
}

int click_context_handler(window_info *win, int mx, int my, uint32_t)
{
    Menu *menu = static_cast<Menu *>(win->data);
    // The line under the click's own point: the highlight of the last frame drawn may lag behind a pointer
    // that moved onto another line just before the click.
    if (menu != nullptr)
        menu->selection = menu->line_at(win, mx, my);
    // A separator, a grey line or the border leaves selection at -1: the alert sounds and the
    // click counts as not taken.
    if (menu == nullptr || menu->selection < 0) {
        play_ui_sound("alert1");
        return 0;
    }
    const int result = menu->click();
    play_ui_sound(result != 0 ? "Button Click" : "alert1");
    return result != 0 ? result : 0;
}

// Filled for a variable that is on, an outline for one that is off. Texturing must be off when it
// is called.
void filled_square(int x, int y, int side, bool filled)
{
    glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
    glVertex2i(x, y);
    glVertex2i(x + side, y);
    glVertex2i(x + side, y + side);
    glVertex2i(x, y + side);
    glEnd();
}

} // namespace

Menu::Menu(const char *text, cm_handler new_handler) : handler(new_handler) { add(text, nullptr); }

// Splits the text at line breaks and appends the pieces, dropping empty ones: "Open\n\n--\nClose"
// adds three lines, the second a separator. Null text adds nothing.
void Menu::add(const char *text, cm_handler new_handler)
{
    // Null keeps the present handler, so lines can be added without naming it again.
    if (new_handler != nullptr)
        handler = new_handler;
    const std::string all = text != nullptr ? text : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        // The last piece has no line break after it; taking the text's end here makes start one
        // more than the size below, which ends the loop.
        if (end == std::string::npos)
            end = all.size();
        if (end > start) {
            Menu_Line line;
            line.text = all.substr(start, end - start);
            line.is_separator = line.text == "--";
            menu_lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    resize();
}

// Unlike add, a null handler here removes the old one. Variables, option names and grey marks go
// with the old lines and must be set again.
void Menu::set(const char *text, cm_handler new_handler)
{
    handler = new_handler;
    menu_lines.clear();
    add(text, nullptr);
}

// Ties a line to a variable shown as a tick box. With an option name, a click toggles the option
// by that name; without one, click flips the variable itself.
int Menu::bool_line(size_t line, int *variable, const char *option_name)
{
    if (line >= menu_lines.size())
        return 0;
    menu_lines[line].control_var = variable;
    menu_lines[line].config_name = option_name != nullptr ? option_name : "";
    // The first such line opens the tick column, which widens the whole menu; further ones find
    // the column there and need no new measuring.
    if (!has_bools) {
        has_bools = true;
        resize();
    }
    return 1;
}

int Menu::grey_line(size_t line, bool grey)
{
    if (line >= menu_lines.size())
        return 0;
    menu_lines[line].is_grey = grey;
    return 1;
}

int Menu::set_colour(int colour_name, float r, float g, float b)
{
    if (colour_name < 0 || colour_name > CM_GREY)
        return 0;
    colours[colour_name][0] = r;
    colours[colour_name][1] = g;
    colours[colour_name][2] = b;
    return 1;
}

void Menu::set_sizes(int new_border, int new_text_border, int new_line_sep, float new_zoom)
{
    border = new_border;
    text_border = new_text_border;
    line_sep = new_line_sep;
    zoom = new_zoom;
    resize();
}

// Makes the line a plain one again: its variable, option and grey mark are dropped along with the
// text. The size is not measured here; show does that at the next opening.
int Menu::change_line(size_t line, const char *text)
{
    if (line >= menu_lines.size())
        return 0;
    Menu_Line &changed = menu_lines[line];
    changed.text = text != nullptr ? text : "";
    changed.control_var = nullptr;
    changed.config_name.clear();
    changed.is_grey = false;
    changed.is_separator = changed.text == "--";
    return 1;
}

// With zoom 0.8 and a window scale of 1.5, a value of 10 becomes 12.
float Menu::scaled_value(float value) const { return value * zoom * window_scale(); }

// Sets the fields alone; the window takes the size when show passes it on. Example at scale 1 with
// default sizes: s is 0.8, a tick column takes 0.8 * (5 + 15) = 16, and a widest text of 100 gives
// a width of 16 + 20 + 100 = 136.
void Menu::resize()
{
    const float s = scaled_value(1.0f);
    float total = 0.0f;
    int widest = 0;
    for (const Menu_Line &line : menu_lines) {
        widest = std::max(widest, get_buf_width_zoom(bytes(line.text), line.text.size(), UI_FONT, s));
        total += line.is_separator ? static_cast<float>(get_line_height(UI_FONT, 0.5f * s))
                                   : static_cast<float>(get_line_height(UI_FONT, s) + line_sep);
    }
    bool_tick_width = has_bools ? s * static_cast<float>(text_border + 15) : 0.0f;
    height = static_cast<int>(2.0f * border + total + 0.5f);
    width = static_cast<int>(bool_tick_width + 2.0f * (border + text_border) + widest + 0.5f);
}

void Menu::show(int cm_window_id, int parent_id, int widget_id)
{
    window_info *cm_win = window_info_from_id(cm_window_id);
    if (cm_win == nullptr)
        return;
    if (cm_win->displayed) {
        // Asking to open while a menu is open closes it.
        hide_window(cm_window_id);
        return;
    }
    menu_x = mouse_x;
    menu_y = mouse_y;
    // Measured anew because the window's scale or a line's text may have changed since the last
    // time.
    resize();
    // A menu that would pass the right or bottom edge opens to the other side of the pointer: at
    // 750 in a window 800 wide, a menu 100 wide starts at 650. One that just touches the edge
    // stays.
    const int x = menu_x + width > window_width ? menu_x - width : menu_x;
    const int y = menu_y + height > window_height ? menu_y - height : menu_y;
    move_window(cm_window_id, -1, 0, x, y);
    // From here the window's handlers work on this menu; destroy and window_shown also recognise
    // the open menu by this pointer.
    cm_win->data = this;
    resize_window(cm_window_id, width, height);
    window_info *parent = window_info_from_id(parent_id);
    if (parent != nullptr) {
        // Follows the parent's own opacity if that can be switched, else the general setting.
        cm_win->opaque = (parent->flags & WINDOW_SWITCHABLE_OPAQUE) ? parent->opaque : opaque_window_backgrounds;
        // Runs before the window is shown, so the handler can still grey or rename lines. The size
        // is already set by then, so a longer text does not widen the window for this opening.
        if (pre_show_handler != nullptr)
            pre_show_handler(parent, widget_id, menu_x - parent->cur_x, menu_y - parent->cur_y, cm_win);
    } else {
        cm_win->opaque = opaque_window_backgrounds;
        if (pre_show_handler != nullptr)
            pre_show_handler(nullptr, 0, 0, 0, cm_win);
    }
    show_window(cm_window_id);
    select_window(cm_window_id);
}

Menu::line_metrics Menu::metrics(const window_info *cm_win) const
{
    line_metrics m{cm_win->current_scale * zoom, cm_win->font_category, 0, 0, 0};
    m.h = get_line_height(m.cat, m.s);
    // The tick box is 15 units at full scale: scale 1 and zoom 0.8 make it 12. With text 14 high
    // and line_sep 3, step is 14 + 3 = 17.
    m.box = static_cast<int>(std::round(cm_win->current_scale * zoom * 15.0f));
    m.step = std::max(m.h, m.box) + line_sep;
    return m;
}

// Takes a point in the window's own frame. With default sizes and a step of 17, the first line
// covers y from 6 to 21 and the second starts at 23; both limits are exclusive, so 22 belongs to
// neither.
int Menu::line_at(const window_info *cm_win, int x, int y) const
{
    if (x <= border || x >= cm_win->len_x - border)
        return -1;
    const line_metrics m = metrics(cm_win);
    float top = static_cast<float>(line_sep + border);
    for (size_t i = 0; i < menu_lines.size(); ++i) {
        const Menu_Line &line = menu_lines[i];
        if (!line.is_separator && !line.is_grey && y > top - line_sep && y < top + m.step - line_sep)
            return static_cast<int>(i);
        // Separators and grey lines still take up their room, so the top moves on for them too.
        top += advance(i, m);
    }
    return -1;
}

// Draws in the window's frame, and on the way finds the line under the pointer, highlights it and
// notes it in selection.
int Menu::display(window_info *cm_win)
{
    const line_metrics m = metrics(cm_win);
    const float s = m.s;
    const font_cat cat = m.cat;
    const int h = m.h, box = m.box, step = m.step;
    // Cleared first, so a pointer that has left the lines leaves no old choice behind.
    selection = -1;
    if (menu_lines.empty())
        return 1;
    // The lower of text and box is centred against the taller: text 20 high and a box of 12 move
    // the box down by 4 and the text by 0.
    const int box_offset = h > box ? (h - box) / 2 : 0;
    const int text_offset = box >= h ? (box - h) / 2 : 0;
    float y = static_cast<float>(line_sep + border);
    for (size_t i = 0; i < menu_lines.size(); ++i) {
        const Menu_Line &line = menu_lines[i];
        glDisable(GL_TEXTURE_2D);
        if (line.is_separator) {
            glColor3fv(colours[CM_GREY]);
            // A quarter of a line's height down, about the middle of the half-height row a
            // separator takes.
            const int line_y = static_cast<int>(y - line_sep + get_line_height(cat, 0.25f * s));
            glBegin(GL_LINES);
            glVertex2i(border + text_border, line_y);
            glVertex2i(cm_win->len_x - border - text_border, line_y);
            glEnd();
            glEnable(GL_TEXTURE_2D);
            y += advance(i, m);
            continue;
        }
        // The pointer is in screen coordinates and the drawing in the window's, hence cur_x and
        // cur_y. Apart from that the limits must match line_at, or a click would choose another
        // line than the highlighted one.
        const bool in_band = mouse_y > cm_win->cur_y + y - line_sep && mouse_y < cm_win->cur_y + y + step - line_sep &&
                             mouse_x > cm_win->cur_x + border && mouse_x < cm_win->cur_x + cm_win->len_x - border;
        if (!line.is_grey && in_band) {
            // The bottom is worked out just as the next line's top is, so neighbouring bands meet
            // without a gap or overlap.
            const int top = nearest(y) - line_sep, bottom = nearest(y + step) - line_sep;
            glBegin(GL_QUADS);
            glColor3fv(colours[CM_HIGHLIGHT_TOP]);
            glVertex2i(border, top);
            glVertex2i(cm_win->len_x - border, top);
            glColor3fv(colours[CM_HIGHLIGHT_BOTTOM]);
            glVertex2i(cm_win->len_x - border, bottom);
            glVertex2i(border, bottom);
            glEnd();
            selection = static_cast<int>(i);
        }
        glColor3fv(colours[line.is_grey ? CM_GREY : CM_TEXT]);
        // Lines without a variable get no box, but their text is still moved right by the tick
        // column so that all the texts line up.
        if (has_bools && line.control_var != nullptr)
            filled_square(border + text_border, nearest(y + box_offset) - line_sep / 2, box, *line.control_var != 0);
        glEnable(GL_TEXTURE_2D);
        draw_text(static_cast<int>(border + text_border + bool_tick_width + 0.5f), nearest(y + text_offset) - line_sep / 2,
                  bytes(line.text), line.text.size(), UI_FONT, TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(s),
                  TDO_END);
        y += static_cast<float>(step);
    }
    return 1;
}

// 0 when the choice has nothing to do or the handler refused it; sounds are the caller's.
int Menu::click()
{
    // The lines may be fewer than when selection was set, so the index is checked again.
    if (selection < 0 || static_cast<size_t>(selection) >= menu_lines.size())
        return 0;
    const Menu_Line &line = menu_lines[static_cast<size_t>(selection)];
    if (line.control_var != nullptr) {
        // A named option is changed through the options code, and the variable is not written
        // here.
        if (!line.config_name.empty())
            toggle_OPT_BOOL_by_name(line.config_name.c_str());
        else
            *line.control_var = *line.control_var == 0 ? 1 : 0;
        // Switching the variable was the whole job; with a handler the choice is also reported to
        // it below.
        if (handler == nullptr)
            return 1;
    }
    if (handler == nullptr)
        return 0;
    Container &container = Container::get_instance();
    window_info *parent = window_info_from_id(container.parent());
    const cm_handler chosen = handler;
    // The arguments are read before the handler runs, and neither this method nor
    // click_context_handler touches the menu afterwards. Keep it so: the handler may destroy or
    // refill this very menu.
    if (parent != nullptr)
        return chosen(parent, container.widget(), menu_x - parent->cur_x, menu_y - parent->cur_y, selection);
    return chosen(nullptr, 0, 0, 0, selection);
}

// Lists the lines on standard output, with the present value of each variable.
void Menu::show_lines(size_t id) const
{
    std::printf("  menu_id=%zu has_bools=%d\n", id, has_bools ? 1 : 0);
    for (const Menu_Line &line : menu_lines) {
        std::printf("    [%s]", line.text.c_str());
        if (line.control_var != nullptr) {
            std::printf(" value=%d", *line.control_var);
            if (!line.config_name.empty())
                std::printf("  config name=[%s]", line.config_name.c_str());
        }
        std::printf(" %s %s\n", line.is_grey ? "greyed" : "ungreyed", line.is_separator ? "separator" : "normal");
    }
}

Container::Container() : menus(initial_menus)
{
    made_instance = this;
    window_id = create_window("Context Menu", -1, 0, 0, 0, 0, 0, context_menu_flags);
    // Without a window the registry still keeps menus and bindings, but there is nothing to attach
    // the handlers to.
    if (window_id >= 0) {
        set_window_handlers(window_id, {.display = display_context_handler, .click = click_context_handler});
    }
}

Container::~Container()
{
    // Cleared first, so that cm_post_show_check and cm_window_shown find no registry from here on.
    made_instance = nullptr;
    // The window outlives the menus by a few steps, so its pointer must go before they are freed.
    if (window_info *win = window_info_from_id(window_id))
        win->data = nullptr;
    menus.clear();
    destroy_window(window_id);
}

// Takes the lowest free slot, so the id of a destroyed menu is given out again. With 20 slots in
// use the vector grows to 40 and the new id is 20.
size_t Container::create(const char *text, cm_handler handler)
{
    size_t id = 0;
    while (id < menus.size() && menus[id] != nullptr)
        ++id;
    if (id == menus.size())
        menus.resize(std::max<size_t>(1, menus.size() * 2));
    menus[id] = std::make_unique<Menu>(text, handler);
    return id;
}

int Container::destroy(size_t id)
{
    if (!valid(id))
        return 0;
    // The bindings go first: left behind, they would open whatever menu gets this id next.
    for (auto it = full_windows.begin(); it != full_windows.end();)
        it = it->second == id ? full_windows.erase(it) : std::next(it);
    for (auto it = regions.begin(); it != regions.end();)
        it = it->second.menu_id == id ? regions.erase(it) : std::next(it);
    for (auto it = widgets.begin(); it != widgets.end();)
        it = it->second.menu_id == id ? widgets.erase(it) : std::next(it);
    // The menu window must not go on showing (or drawing from) a menu that is gone.
    if (window_info *win = window_info_from_id(window_id); win != nullptr && win->data == menus[id].get()) {
        hide_window(window_id);
        win->data = nullptr;
        parent_id = widget_id = -1;
    }
    menus[id].reset();
    return 1;
}

// A window already bound keeps its earlier menu, since emplace does not replace it, and the result
// is still 1. To change the menu, call remove_window first.
int Container::add_window(size_t id, int win)
{
    if (!valid(id))
        return 0;
    full_windows.emplace(win, id);
    return 1;
}

int Container::add_region(size_t id, int win, int x, int y, int w, int h)
{
    if (!valid(id))
        return 0;
    regions.emplace(win, Region{id, x, y, w, h});
    return 1;
}

// The widget need not exist yet; show_if_active skips a binding whose widget it cannot find.
int Container::add_widget(size_t id, int win, int widget)
{
    if (!valid(id))
        return 0;
    widgets.emplace(win, Widget{id, widget});
    return 1;
}

int Container::remove_window(int win) { return full_windows.erase(win) > 0 ? 1 : 0; }

// Removes all the window's regions at once, whichever menus they belong to.
int Container::remove_regions(int win) { return regions.erase(win) > 0 ? 1 : 0; }

// Removes one binding per call, the earliest for that widget.
int Container::remove_widget(int win, int widget)
{
    auto [first, last] = widgets.equal_range(win);
    for (auto it = first; it != last; ++it) {
        if (it->second.widget_id == widget) {
            widgets.erase(it);
            return 1;
        }
    }
    return 0;
}

// The result says that the id was valid, not that the menu is now visible: show closes the window
// if it was already open.
int Container::open(size_t id, int parent, int widget)
{
    if (!valid(id))
        return 0;
    // These are set before show because a pre-show handler may call cm_move or cm_get_size, which
    // refuse while menu_opened is false.
    menu_opened = true;
    parent_id = parent;
    widget_id = widget;
    menus[id]->show(window_id, parent, widget);
    return 1;
}

int Container::show_direct(size_t id, int parent, int widget) { return open(id, parent, widget); }

// Tries the closest match first: the window's own cm_id above its cur_y, then widgets, regions and
// last the whole window. The first hit opens its menu; handlers get widget id -1 when no widget
// was hit.
int Container::show_if_active(int win_id)
{
    const window_info *win = window_info_from_id(win_id);
    if (win == nullptr)
        return 0;
    const bool pointer_in = mouse_in_window(win_id, mouse_x, mouse_y) == 1;
    if (mouse_y < win->cur_y && valid(win->cm_id) && pointer_in)
        return open(win->cm_id, win_id, -1);
    if (!pointer_in)
        return 0;
    auto [first_widget, last_widget] = widgets.equal_range(win_id);
    for (auto it = first_widget; it != last_widget; ++it) {
        const wl *w = widget_find(win_id, static_cast<uint32_t>(it->second.widget_id));
        if (w == nullptr)
            continue;
        const int left = win->cur_x + w->pos_x, top = win->cur_y + w->pos_y;
        // The left and top edges are outside, the right and bottom ones inside: a widget at 100
        // and 20 wide takes 101 to 120. A region of that size, tested below, ends at 119.
        if (left < mouse_x && mouse_x <= left + w->len_x && top < mouse_y && mouse_y <= top + w->len_y)
            return open(it->second.menu_id, win_id, it->second.widget_id);
    }
    auto [first_region, last_region] = regions.equal_range(win_id);
    for (auto it = first_region; it != last_region; ++it) {
        const Region &r = it->second;
        const int left = win->cur_x + r.x, top = win->cur_y + r.y;
        if (left < mouse_x && mouse_x < left + r.width && top < mouse_y && mouse_y < top + r.height)
            return open(r.menu_id, win_id, -1);
    }
    if (auto whole = full_windows.find(win_id); whole != full_windows.end())
        return open(whole->second, win_id, -1);
    return 0;
}

// Called before a click is handed to the windows, with post_show_check after it. Clearing the flag
// here is what lets that later call know a menu opened by this click from an older one.
uint32_t Container::pre_show_check(uint32_t flags)
{
    menu_opened = false;
    return (flags & CLICK_RIGHT) && !(flags & modifier_bits) ? CLICK_RIGHT : 0;
}

// A click that opened no menu closes the one on show, as does force. Otherwise the new menu's
// window is selected again and stays.
void Container::post_show_check(int force)
{
    if (force || !menu_opened) {
        hide_window(window_id);
        menu_opened = false;
        parent_id = widget_id = -1;
    } else {
        select_window(window_id);
        menu_opened = false;
    }
}

// Finds the id by comparing the window's pointer with each slot; CM_INIT_VALUE means that no menu
// is on show.
size_t Container::window_shown() const
{
    const window_info *win = window_info_from_id(window_id);
    if (win == nullptr || !win->displayed || win->data == nullptr)
        return CM_INIT_VALUE;
    for (size_t id = 0; id < menus.size(); ++id)
        if (menus[id].get() == win->data)
            return id;
    return CM_INIT_VALUE;
}

// Works only between open and post_show_check, in practice from a pre-show handler or right after
// opening; later calls return 0.
int Container::move(int x, int y)
{
    if (!menu_opened)
        return 0;
    move_window(window_id, -1, 0, x, y);
    return 1;
}

// Bound to the same span as move; the outputs are left untouched when it returns 0.
int Container::get_size(int *w, int *h) const
{
    const window_info *win = window_info_from_id(window_id);
    if (!menu_opened || w == nullptr || h == nullptr || win == nullptr)
        return 0;
    *w = win->len_x;
    *h = win->len_y;
    return 1;
}

void Container::showinfo() const
{
    auto name_of = [](int win_id) {
        const window_info *win = window_info_from_id(win_id);
        return win != nullptr ? win->window_name : "";
    };
    std::printf("\nContext menu information:\n");
    std::printf("\nMenus:-\n");
    for (size_t id = 0; id < menus.size(); ++id)
        if (menus[id] != nullptr)
            menus[id]->show_lines(id);
    std::printf("\nFull Windows:-\n");
    for (const auto &[win, id] : full_windows)
        std::printf("  window_id=%d name=[%s] menu_id=%zu\n", win, name_of(win), id);
    std::printf("\nWindow Regions:-\n");
    for (const auto &[win, r] : regions)
        std::printf("  window_id=%d name=[%s] region=(%d, %d, %d, %d) menu_id=%zu\n", win, name_of(win), r.x, r.y,
                    r.width, r.height, r.menu_id);
    std::printf("\nWindow Widgets:-\n");
    for (const auto &[win, w] : widgets)
        std::printf("  window_id=%d name=[%s] widget=%d menu_id=%zu\n", win, name_of(win), w.widget_id, w.menu_id);
}

} // namespace cm

namespace {

cm::Container &registry() { return cm::Container::get_instance(); }

// The test for CM_INIT_VALUE comes first, so asking about a menu that was never created does not
// make the registry and its window.
cm::Menu *menu_of(size_t id) { return id == CM_INIT_VALUE ? nullptr : registry().menu(id); }

} // namespace

size_t cm_create(const char *lines, cm_handler handler) { return registry().create(lines, handler); }

int cm_add(size_t menu, const char *lines, cm_handler handler)
{
    cm::Menu *m = menu_of(menu);
    if (m == nullptr)
        return 0;
    m->add(lines, handler);
    return 1;
}

int cm_set(size_t menu, const char *lines, cm_handler handler)
{
    cm::Menu *m = menu_of(menu);
    if (m == nullptr)
        return 0;
    m->set(lines, handler);
    return 1;
}

int cm_destroy(size_t menu) { return menu == CM_INIT_VALUE ? 0 : registry().destroy(menu); }

bool cm_valid(size_t menu) { return menu_of(menu) != nullptr; }

int cm_bool_line(size_t menu, size_t line, int *variable, const char *option_name)
{
    cm::Menu *m = menu_of(menu);
    return m != nullptr ? m->bool_line(line, variable, option_name) : 0;
}

int cm_grey_line(size_t menu, size_t line, int grey)
{
    cm::Menu *m = menu_of(menu);
    return m != nullptr ? m->grey_line(line, grey != 0) : 0;
}

int cm_set_colour(size_t menu, int colour_name, float r, float g, float b)
{
    cm::Menu *m = menu_of(menu);
    return m != nullptr ? m->set_colour(colour_name, r, g, b) : 0;
}

int cm_set_sizes(size_t menu, int border, int text_border, int line_sep, float zoom)
{
    cm::Menu *m = menu_of(menu);
    if (m == nullptr)
        return 0;
    m->set_sizes(border, text_border, line_sep, zoom);
    return 1;
}

// Null removes the handler; show tests for it.
int cm_set_pre_show_handler(size_t menu, cm_pre_show_handler handler)
{
    cm::Menu *m = menu_of(menu);
    if (m == nullptr)
        return 0;
    m->pre_show_handler = handler;
    return 1;
}

int cm_set_data(size_t menu, void *data)
{
    cm::Menu *m = menu_of(menu);
    if (m == nullptr)
        return 0;
    m->data = data;
    return 1;
}

// Null can mean an unknown menu as well as one without data; cm_valid tells them apart.
void *cm_get_data(size_t menu)
{
    cm::Menu *m = menu_of(menu);
    return m != nullptr ? m->data : nullptr;
}

int cm_add_window(size_t menu, int window_id) { return registry().add_window(menu, window_id); }

int cm_add_region(size_t menu, int window_id, int x, int y, int width, int height)
{
    return registry().add_region(menu, window_id, x, y, width, height);
}

int cm_add_widget(size_t menu, int window_id, int widget_id) { return registry().add_widget(menu, window_id, widget_id); }

int cm_remove_window(int window_id) { return registry().remove_window(window_id); }

int cm_remove_regions(int window_id) { return registry().remove_regions(window_id); }

int cm_remove_widget(int window_id, int widget_id) { return registry().remove_widget(window_id, widget_id); }

// If a context menu is already open, this closes it instead of opening the one named.
int cm_show_direct(size_t menu, int parent_window, int widget_id)
{
    return registry().show_direct(menu, parent_window, widget_id);
}

int cm_show_if_active(int window_id) { return registry().show_if_active(window_id); }

uint32_t cm_pre_show_check(uint32_t click_flags) { return registry().pre_show_check(click_flags); }

void cm_post_show_check(int force)
{
    // Asks made() rather than registry(): closing when no menu was ever made must not create the
    // menu window.
    if (cm::Container *made = cm::Container::made())
        made->post_show_check(force);
}

size_t cm_window_shown()
{
    const cm::Container *made = cm::Container::made();
    return made != nullptr ? made->window_shown() : CM_INIT_VALUE;
}

int cm_move(int x, int y) { return registry().move(x, y); }

int cm_get_size(int *width, int *height) { return registry().get_size(width, height); }

void cm_showinfo() { registry().showinfo(); }
