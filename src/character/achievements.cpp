/*
 * Shows a player's achievements as a window of icons, with a details window below it for the icon
 * under the mouse. One shared system object reads titles, texts, icon sheets and settings from XML
 * on first use. A request stores its position and Ctrl state, the reply's bit words are kept next,
 * and the name that follows turns them into a window, so the name has to come last. Mouse handlers
 * just record positions and clicks; the next draw acts on them and clears them. Closing from the
 * footer or with Escape hides a window, and a later name destroys the hidden ones.
 */
#include "character/achievements.h"

#include "core/asc.h"
#include "core/print_sink.h"
#include "core/loop_state.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlvalues.h"
#include "chat/text.h"
#include "render/gl_init.h"
#include "render/image.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <GL/gl.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

// When nonzero, new_name throws away the stored words unless the last request was made with Ctrl
// held.
int achievements_ctrl_click = 0;

namespace quenvar_dovri {

namespace {

constexpr const char *xml_prefix = "Reading xml: ";
constexpr int64_t largest_file = 4 << 20;
constexpr uint32_t main_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_SHOW | WINDOW_DRAGGABLE |
                                WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE |
                                WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
constexpr uint32_t child_flags = WINDOW_SHOW | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_ALPHA_BORDER |
                                 WINDOW_SWITCHABLE_OPAQUE;

bool named(const xmlNode *node, const char *name)
{
    // The type is tested first because whitespace and comments between elements are nodes too and
    // must not match. Letter case in the file's element names does not matter.
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// UTF-8 of the file to the client's Latin-1; empty when it does not convert.
std::string latin1(const char *utf8)
{
    if (utf8 == nullptr)
        return {};
    char *converted = nullptr;
    const int len = my_xmlStrncopy(&converted, utf8, 0);
    // A length of zero or less gives an empty string. The result holds its own copy, so the
    // converted buffer is freed in both cases.
    std::string out = len > 0 && converted != nullptr ? std::string(converted, static_cast<size_t>(len)) : "";
    std::free(converted);
    return out;
}

std::string node_text(const xmlNode *node)
{
    // For an element this gathers the text of everything inside it, in a new string that has to be
    // released with xmlFree once latin1 has copied from it.
    xmlChar *content = xmlNodeGetContent(node);
    std::string text = latin1(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text;
}

std::string attribute_text(const xmlNode *node, const char *name)
{
    // A missing attribute gives null, which latin1 turns into an empty string. Callers that must
    // tell missing from empty ask xmlHasProp first, as read_string does.
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    std::string text = latin1(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

// An integer attribute that the file may leave out; a value below `lowest` or above `highest` keeps the
// setting as it was, with a warning when one was given.
void read_setting(const xmlNode *node, const char *name, int lowest, int highest, int &setting)
{
    if (xmlHasProp(node, reinterpret_cast<const xmlChar *>(name)) == nullptr)
        return;
    const int value = get_int_property(node, name);
    // A negative value leaves the setting alone without a warning, before the range check that
    // logs.
    if (value < 0)
        return;
    if (value < lowest || value > highest) {
        log_warning(__FILE__, __LINE__, "%s%s=%d is out of range, kept %d\n", xml_prefix, name, value, setting);
        return;
    }
    setting = value;
}

void read_string(const xmlNode *node, const char *name, std::string &setting)
{
    // An attribute that is present but empty does replace the default with an empty string; one
    // that is absent keeps it.
    if (xmlHasProp(node, reinterpret_cast<const xmlChar *>(name)) != nullptr)
        setting = attribute_text(node, name);
}

int text_width(const std::string &text, float zoom)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text.c_str()), text.size(), UI_FONT, zoom);
}

void draw_line(int x, int y, const std::string &text, float zoom, float r, float g, float b, int alignment)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text.c_str()), text.size(), UI_FONT, TDO_MAX_LINES, 1,
              TDO_FOREGROUND, static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), TDO_ZOOM,
              static_cast<double>(zoom), TDO_ALIGNMENT, alignment, TDO_END);
}

Achievements_Window *window_of(const window_info *win)
{
    // open and open_child store the object in the window's data, so the handlers of both windows
    // reach the same Achievements_Window. Until that is done the result is null, and the handlers
    // return early on it.
    return win != nullptr ? static_cast<Achievements_Window *>(win->data) : nullptr;
}

} // namespace

// ---- Definitions ----

void Achievement::prepare(int width, float zoom, int border_px, bool force)
{
    // The wrapped text is kept between draws; force is for a font change, which makes the old line
    // breaks wrong.
    if (prepared && !force)
        return;
    std::vector<unsigned char> buffer(text.begin(), text.end());
    // The extra space leaves room for inserted breaks, and its zeros end the string that wrapped
    // is read from below. A text of 100 bytes gets a buffer of 216.
    buffer.resize(text.size() * 2 + 16, 0);
    lines = reset_soft_breaks(buffer.data(), static_cast<int>(text.size()), static_cast<int>(buffer.size()), UI_FONT,
                              zoom, width - 2 * border_px, nullptr, nullptr);
    wrapped = reinterpret_cast<const char *>(buffer.data());
    prepared = true;
}

// The constructing thread's id is recorded so that get_instance can compare later callers with it.
Achievements_System::Achievements_System(const char *path) : creator_(SDL_ThreadID()) { load(path); }

Achievements_System::~Achievements_System() = default;

Achievements_System &Achievements_System::get_instance()
{
    // The path is chosen once, on the first call, with English as the fallback. A later change of
    // lang does not load another file.
    static const std::string path = [] {
        const std::string local = std::string("languages/") + lang + "/achievements.xml";
        return qd_file_exists_anywhere(local.c_str()) ? local : std::string("languages/en/achievements.xml");
    }();
    static Achievements_System instance(path.c_str());
    // A call from another thread is reported but still gets the instance; nothing here locks the
    // shared state.
    if (SDL_ThreadID() != instance.creator_)
        std::cerr << "get_instance" << ": Achievements system called by non-creator thread." << std::endl;
    return instance;
}

void Achievements_System::load(const char *path)
{
    xmlDoc *doc = qd_file_exists_anywhere(path) ? xml_read_data_file(path, largest_file) : nullptr;
    if (doc == nullptr) {
        log_error(__FILE__, __LINE__, "%sCan't open file [%s]\n", xml_prefix, path);
        return;
    }
    const xmlNode *root = xmlDocGetRootElement(doc);
    if (root == nullptr)
        log_error(__FILE__, __LINE__, "%sEmpty xml document\n", xml_prefix);
    else if (!named(root, "achievements_system"))
        log_error(__FILE__, __LINE__, "%sNot achievements system.\n", xml_prefix);
    else
        for (const xmlNode *node = root->children; node != nullptr; node = node->next)
            read_element(node);
    // What was read has been copied into strings, numbers and texture handles, so the tree can go.
    // An empty document or a wrong root also ends up here.
    xmlFreeDoc(doc);
}

void Achievements_System::read_element(const xmlNode *node)
{
    if (named(node, "achievement")) {
        read_achievement(node);
    } else if (named(node, "image_settings")) {
        // draw_icon divides 256 by this size and then divides by the result, so the limits 1 and
        // 256 keep both divisors at 1 or more.
        read_setting(node, "size", 1, 256, size);
        read_setting(node, "display", 1, 1 << 16, display);
    } else if (named(node, "window_settings")) {
        // The row length is a divisor in open and draw_cells, so zero is refused here, while the
        // row counts and the border may be zero.
        read_setting(node, "per_row", 1, 1 << 16, per_row);
        read_setting(node, "min_rows", 0, 1 << 16, min_rows);
        read_setting(node, "max_rows", 0, 1 << 16, max_rows);
        read_setting(node, "border", 0, 1 << 16, border);
        read_string(node, "prev", prev);
        read_string(node, "next", next);
        read_string(node, "close", close);
    } else if (named(node, "strings")) {
        // Each attribute name is paired with a reference to its member, so the loop writes
        // straight into the system's strings and a missing attribute leaves that default as it
        // was.
        const struct {
            const char *name;
            std::string &text;
        } strings[] = {{"too_many", too_many},       {"xml_fail", xml_fail},         {"texture_fail", texture_fail},
                       {"close_help", close_help},   {"no_next_help", no_next_help}, {"no_prev_help", no_prev_help},
                       {"next_help", next_help},     {"prev_help", prev_help}};
        for (const auto &s : strings)
            read_string(node, s.name, s.text);
    } else if (named(node, "texture")) {
        const std::string name = node_text(node);
        char found[1024];
        // Sheets are appended in file order, and that position is the sheet number which draw_icon
        // works out from an image id.
        if (!name.empty() && check_image_name(name.c_str(), sizeof found, found))
            textures.push_back(load_texture_cached(found, TEXTURE_KIND_UI));
    }
}

void Achievements_System::read_achievement(const xmlNode *node)
{
    auto a = std::make_unique<Achievement>();
    const auto optional_int = [node](const char *name) {
        // Missing and negative values both become -1, which the check below rejects; 0 is a valid
        // id.
        const int v = xmlHasProp(node, reinterpret_cast<const xmlChar *>(name)) ? get_int_property(node, name) : -1;
        return v < 0 ? -1 : v;
    };
    a->id = optional_int("achievement_id");
    a->image_id = optional_int("image_id");
    a->title = attribute_text(node, "title");
    a->text = node_text(node);
    if (a->text.empty() || a->title.empty() || a->id < 0 || a->image_id < 0) {
        log_warning(__FILE__, __LINE__, "%sInvalid achievements node\n", xml_prefix);
        return;
    }
    // The id is used as an index and the vector grows to id + 1 slots, so this limit also bounds
    // the memory that a single node can claim.
    if (a->id > max_id) {
        log_error(__FILE__, __LINE__, "%sInvalid achievement id=%d\n", xml_prefix, a->id);
        return;
    }
    const size_t id = static_cast<size_t>(a->id);
    if (id < achievements.size() && achievements[id] != nullptr) {
        log_error(__FILE__, __LINE__, "%sDuplicate achievement id=%d\n", xml_prefix, a->id);
        return;
    }
    // Ids may come in any order and with gaps. If id 5 is read first, the vector gets six slots
    // and 0 to 4 stay null until their nodes are read.
    if (id >= achievements.size())
        achievements.resize(id + 1);
    const Achievement *widest = achievement(widest_title_id);
    // The widest title sets the minimum width of the details window. Equal widths keep the earlier
    // one, and a null widest means that this is the first achievement stored.
    if (widest == nullptr || text_width(a->title, small_zoom()) > text_width(widest->title, small_zoom()))
        widest_title_id = id;
    achievements[id] = std::move(a);
}

const Achievement *Achievements_System::achievement(size_t id) const
{
    // Null stands both for an id past the end and for a gap in the numbering, so callers have to
    // test the pointer.
    return id < achievements.size() ? achievements[id].get() : nullptr;
}

texture_handle Achievements_System::texture(size_t index) const
{
    // A sheet number past the end gives TEXTURE_HANDLE_NONE, for which draw_cells shows a question
    // mark instead of an icon.
    return index < textures.size() ? textures[index] : TEXTURE_HANDLE_NONE;
}

void Achievements_System::prepare_details(size_t id, bool force)
{
    if (id >= achievements.size() || achievements[id] == nullptr)
        return;
    Achievement &a = *achievements[id];
    a.prepare(get_child_win_x(), small_zoom(), border_px(), force);
    // All details windows share one height, taken from the longest text wrapped so far. Here the
    // maximum can only grow.
    max_lines = std::max(max_lines, a.lines);
}

void Achievements_System::rewrap_all()
{
    // The maximum starts again from 2, so that it can also shrink when the new font needs fewer
    // lines.
    max_lines = 2;
    for (size_t id = 0; id < achievements.size(); ++id)
        prepare_details(id, true);
}

int Achievements_System::get_child_win_x() const
{
    const Achievement *widest = achievement(widest_title_id);
    const int title = widest != nullptr ? text_width(widest->title, small_zoom()) : 0;
    // The details are at least as wide as the main window's grid and grow for a long title. With a
    // border of 4, icons of 32 and ten per row the grid needs 332 pixels; a title of 340 raises
    // the result to 348.
    return std::max(3 * border_px() + display_px() * per_row, title + 2 * border_px());
}

// ---- Messages and names ----

void Achievements_System::new_data(const uint32_t *words, size_t count)
{
    // A null pointer gives an empty range whatever the count says. Words still waiting from an
    // earlier reply are replaced, not added to.
    data.assign(words, words + (words != nullptr ? count : 0));
}

void Achievements_System::requested(int x, int y, bool ctrl)
{
    // The values wait here until new_name reads them, so a second request before the name arrives
    // overrides the first.
    request_x = x;
    request_y = y;
    request_ctrl = ctrl;
}

void Achievements_System::destroy_window_named(const std::string &text)
{
    for (auto &w : windows)
        if (w != nullptr && w->name == text) {
            // The reset runs the destructor, which closes the player's windows. The null slot
            // stays in the vector until destroy_hidden_windows erases it.
            w.reset();
            return;
        }
}

void Achievements_System::destroy_hidden_windows()
{
    for (auto &w : windows)
        if (w != nullptr && !get_show_window(w->main_win))
            w.reset();
    // Without the null slots, windows.size() is the number of live windows, which new_name
    // compares with max_windows.
    std::erase(windows, nullptr);
}

void Achievements_System::new_name(const char *text, int length)
{
    const auto say = [](const std::string &line) {
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line.c_str()),
                        static_cast<int>(line.size()));
    };
    // Loading just logs its errors; the player hears of them here, in the chat, on looking at
    // someone.
    if (std::none_of(achievements.begin(), achievements.end(), [](const auto &a) { return a != nullptr; })) {
        say(xml_fail);
        return;
    }
    if (textures.empty()) {
        say(texture_fail);
        return;
    }
    if (achievements_ctrl_click && !request_ctrl) {
        data.clear();
        return;
    }
    // The name ends at the first zero byte or at the given length, whichever comes first, so the
    // text need not be terminated.
    const std::string name = text != nullptr && length > 0 ? std::string(text, strnlen(text, size_t(length))) : "";
    if (!name.empty())
        destroy_window_named(name);
    // The player's old window and the hidden ones go before the count is checked, so they do not
    // use up places under max_windows.
    destroy_hidden_windows();
    if (!data.empty()) {
        if (windows.size() < max_windows) {
            // The vector holds pointers, so the object keeps its address when the vector grows.
            // That matters because the window's data field points to it.
            windows.push_back(std::make_unique<Achievements_Window>(*this));
            Achievements_Window &w = *windows.back();
            // The ids and the name have to be set before open, which works out the rows from the
            // number of ids and uses the name as the title.
            w.set_achievements(data);
            w.set_name(name);
            w.open(request_x, request_y);
        } else {
            say(too_many);
        }
    }
    // The words are used up here, so a further name without new words opens nothing.
    data.clear();
}

int Achievements_System::hide_all()
{
    int any = 0;
    for (const auto &w : windows)
        if (w != nullptr && get_show_window(w->main_win)) {
            // Windows are hidden and not destroyed, because this also runs from a window's own
            // draw and key handlers, which still use the object afterwards.
            hide_window(w->main_win);
            any = 1;
        }
    return any;
}

// ---- One player's window ----

Achievements_Window::~Achievements_Window() { close_windows(); }

void Achievements_Window::close_windows()
{
    // The child goes before the main window that is its parent. Setting both ids to -1 makes a
    // second call do nothing.
    if (child_win >= 0)
        destroy_window(child_win);
    if (main_win >= 0)
        destroy_window(main_win);
    child_win = main_win = -1;
}

void Achievements_Window::set_achievements(const std::vector<uint32_t> &words)
{
    ids.clear();
    // Each set bit is one achievement: bit 3 of word 1 is id 35. The ids come out in ascending
    // order, which is also their order in the grid.
    for (size_t i = 0; i < words.size(); ++i)
        for (unsigned j = 0; j < 32; ++j)
            if (words[i] & (1u << j))
                ids.push_back(static_cast<unsigned>(i * 32 + j));
}

void Achievements_Window::set_name(const std::string &text)
{
    name = text.empty() ? "<?>" : text.substr(0, text.find(' '));
}

bool Achievements_Window::has_next_page() const
{
    // With 25 ids and two rows of ten, the page starting at 0 has a next one since 20 < 25, but
    // the page starting at 20 has none since 40 is past the end.
    return first + static_cast<size_t>(rows) * static_cast<size_t>(owner_.per_row) < ids.size();
}

void Achievements_Window::turn_page(int direction)
{
    const size_t page = static_cast<size_t>(rows) * static_cast<size_t>(owner_.per_row);
    if (direction < 0 && first > 0)
        first = first > page ? first - page : 0;
    else if (direction > 0 && has_next_page())
        first += page;
}

} // namespace quenvar_dovri

// ---- Drawing and input ----

namespace quenvar_dovri {
namespace {

int line_height(const Achievements_System &sys) { return get_line_height(UI_FONT, sys.small_zoom()); }

struct footer_places {
    int top;
    int prev_x0, prev_x1, next_x0, next_x1, close_x0, close_x1;
};

footer_places footer_of(const Achievements_System &sys, const window_info &win)
{
    const float zoom = sys.small_zoom();
    const int b = sys.border_px();
    footer_places f{};
    // Drawing and hit testing both take the places from here, so they agree. With a border of 4
    // and a "prev" text 30 wide, that text spans 4 to 34 and "next" starts at 42, two borders
    // further on. The close text is measured from the right edge.
    f.top = win.len_y - line_height(sys) - b;
    f.prev_x0 = b;
    f.prev_x1 = b + text_width(sys.prev, zoom);
    f.next_x0 = text_width(sys.prev, zoom) + 3 * b;
    f.next_x1 = f.next_x0 + text_width(sys.next, zoom);
    f.close_x1 = win.len_x - b;
    f.close_x0 = f.close_x1 - text_width(sys.close, zoom);
    return f;
}

enum footer_text { FOOTER_NONE, FOOTER_PREV, FOOTER_NEXT, FOOTER_CLOSE };

footer_text footer_under(const footer_places &f, int mx, int my)
{
    // The position -1, which display_main_handler leaves after each draw, falls out here, so a
    // mouse that has moved away highlights nothing.
    if (my <= f.top)
        return FOOTER_NONE;
    if (mx > f.prev_x0 && mx < f.prev_x1)
        return FOOTER_PREV;
    if (mx > f.next_x0 && mx < f.next_x1)
        return FOOTER_NEXT;
    if (mx > f.close_x0 && mx < f.close_x1)
        return FOOTER_CLOSE;
    return FOOTER_NONE;
}

void draw_icon(const Achievements_System &sys, int image_id, int x, int y, int side)
{
    // Sheets are treated as 256 pixels square. With icons of 32 there are u = 8 per side and 64
    // per sheet, so image 75 is on sheet 1 as number 11: column 3, row 1, with its corner at
    // 0.375, 0.125 and a step of 0.125.
    const int u = 256 / sys.size;
    const int t = image_id / (u * u), k = image_id % (u * u);
    const texture_handle handle = sys.texture(static_cast<size_t>(t));
    const float u0 = static_cast<float>(k % u) / static_cast<float>(u), v0 = static_cast<float>(k / u) / static_cast<float>(u);
    const float step = static_cast<float>(sys.size) / 256.0f;
    bind_texture(handle);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0 + step);
    glVertex3i(x, y + side, 0);
    glTexCoord2f(u0, v0);
    glVertex3i(x, y, 0);
    glTexCoord2f(u0 + step, v0);
    glVertex3i(x + side, y, 0);
    glTexCoord2f(u0 + step, v0 + step);
    glVertex3i(x + side, y + side, 0);
    glEnd();
}

bool icon_drawable(const Achievements_System &sys, const Achievement *a)
{
    if (a == nullptr)
        return false;
    // This is the same sheet arithmetic as in draw_icon, done beforehand so that draw_icon is
    // called just for a sheet that has a texture.
    const int u = 256 / sys.size;
    return sys.texture(static_cast<size_t>(a->image_id / (u * u))) != TEXTURE_HANDLE_NONE;
}

void draw_cells(Achievements_Window &w, const window_info &win)
{
    const Achievements_System &sys = w.owner();
    const int b = sys.border_px(), d = sys.display_px();
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_ALPHA_TEST);
    // Texels with an alpha of 0.05 or less are dropped, so the transparent parts of an icon leave
    // the background visible.
    glAlphaFunc(GL_GREATER, 0.05f);
    for (size_t i = w.first; i < w.ids.size(); ++i) {
        const size_t c = i - w.first;
        // The ids may go on past this page; drawing stops at the first cell that would fall below
        // the last row.
        if (c / static_cast<size_t>(sys.per_row) >= static_cast<size_t>(w.rows))
            break;
        const int x = b + static_cast<int>(c % static_cast<size_t>(sys.per_row)) * d;
        const int y = b + static_cast<int>(c / static_cast<size_t>(sys.per_row)) * d;
        const Achievement *a = sys.achievement(w.ids[i]);
        if (icon_drawable(sys, a)) {
            draw_icon(sys, a->image_id, x, y, d);
        } else {
            // The question mark is drawn with the alpha test off, and the test is turned on again
            // for the icons that follow.
            glDisable(GL_ALPHA_TEST);
            draw_text(x + d / 2, y + d / 2, reinterpret_cast<const unsigned char *>("?"), 1, UI_FONT, TDO_ZOOM,
                      static_cast<double>(win.current_scale), TDO_ALIGNMENT, CENTER, TDO_VERTICAL_ALIGNMENT,
                      CENTER_LINE, TDO_END);
            glEnable(GL_ALPHA_TEST);
        }
    }
    glDisable(GL_ALPHA_TEST);
}

// The achievement under the mouse in the grid, -1 for none.
int id_under_mouse(const Achievements_Window &w)
{
    const Achievements_System &sys = w.owner();
    const int b = sys.border_px(), d = sys.display_px();
    // Besides the border, this catches the position -1 for no mouse, which the division below
    // could otherwise round into column or row 0.
    if (w.mouse_x <= b || w.mouse_y <= b || d <= 0)
        return -1;
    const int column = (w.mouse_x - b) / d, row = (w.mouse_y - b) / d;
    if (row >= w.rows || column >= sys.per_row)
        return -1;
    // With a border of 4, icons of 32, ten per row and first at 20, the mouse at 70, 40 is in
    // column 2 of row 1, which gives index 32. An empty cell after the last id gives -1.
    const size_t index = w.first + static_cast<size_t>(row * sys.per_row + column);
    return index < w.ids.size() ? static_cast<int>(w.ids[index]) : -1;
}

void update_details(Achievements_Window &w)
{
    // While cm_window_shown reports anything but CM_INIT_VALUE, no icon counts as under the mouse
    // and the details are hidden.
    const int id = cm_window_shown() == CM_INIT_VALUE ? id_under_mouse(w) : -1;
    // An unchanged id leaves the details window as it is, so it is not hidden and placed again on
    // each draw.
    if (id >= 0 && id == w.child_id)
        return;
    if (w.child_win >= 0)
        hide_window(w.child_win);
    w.child_id = id;
    if (id >= 0)
        w.open_child();
}

void draw_footer(Achievements_Window &w, const window_info &win)
{
    const Achievements_System &sys = w.owner();
    const footer_places f = footer_of(sys, win);
    const footer_text under = footer_under(f, w.mouse_x, w.mouse_y);
    const auto colour = [&](footer_text which, bool greyed, float &r, float &g, float &b) {
        // Grey wins over the hover colour, so a page text that leads nowhere does not light up
        // under the mouse.
        if (greyed)
            r = g = b = 0.5f;
        else if (under == which)
            r = 1.0f, g = 0.5f, b = 0.0f;
        else
            r = g = b = 1.0f;
    };
    float r, g, b;
    colour(FOOTER_PREV, w.first == 0, r, g, b);
    draw_line(f.prev_x0, f.top, sys.prev, sys.small_zoom(), r, g, b, LEFT);
    colour(FOOTER_NEXT, !w.has_next_page(), r, g, b);
    draw_line(f.next_x0, f.top, sys.next, sys.small_zoom(), r, g, b, LEFT);
    colour(FOOTER_CLOSE, false, r, g, b);
    draw_line(f.close_x1, f.top, sys.close, sys.small_zoom(), r, g, b, RIGHT);
    if (!show_help_text || under == FOOTER_NONE)
        return;
    const std::string &help = under == FOOTER_CLOSE ? sys.close_help
                              : under == FOOTER_PREV ? (w.first == 0 ? sys.no_prev_help : sys.prev_help)
                                                     : (w.has_next_page() ? sys.next_help : sys.no_next_help);
    draw_text(0, win.len_y + sys.gap_px(), reinterpret_cast<const unsigned char *>(help.c_str()), help.size(),
              UI_FONT, TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(sys.small_zoom()), TDO_END);
}

void take_clicks(Achievements_Window &w, const window_info &win)
{
    if (!w.clicked && !w.ctrl_clicked)
        return;
    Achievements_System &sys = w.owner();
    switch (footer_under(footer_of(sys, win), w.mouse_x, w.mouse_y)) {
    case FOOTER_CLOSE:
        // With Ctrl the close text hides the windows of all players, without it just this one.
        if (w.ctrl_clicked)
            sys.hide_all();
        else
            hide_window(w.main_win);
        play_ui_sound("Window Close");
        break;
    case FOOTER_PREV:
    case FOOTER_NEXT:
        // A Ctrl click on a page text does nothing. At the first or last page the click still
        // sounds, but turn_page leaves the page unchanged.
        if (w.clicked) {
            play_ui_sound("Button Click");
            w.turn_page(footer_under(footer_of(sys, win), w.mouse_x, w.mouse_y) == FOOTER_PREV ? -1 : 1);
        }
        break;
    case FOOTER_NONE:
        break;
    }
}

int display_main_handler(window_info *win)
{
    Achievements_Window *w = window_of(win);
    if (w == nullptr)
        return 0;
    draw_cells(*w, *win);
    update_details(*w);
    draw_footer(*w, *win);
    // Clicks are taken after the drawing, so a turned page appears with the next draw. Closing
    // here just hides the window, so the object can still be written to below.
    take_clicks(*w, *win);
    // The mouse handlers must report a position again before the next draw; without this reset the
    // last icon or footer text would stay lit after the mouse had left.
    w->mouse_x = w->mouse_y = -1;
    w->clicked = w->ctrl_clicked = 0;
    return 1;
}

int click_main_handler(window_info *win, int mx, int my, uint32_t flags)
{
    Achievements_Window *w = window_of(win);
    // A negative my is above the window's contents, so such a click is left unhandled.
    if (w == nullptr || my < 0)
        return 0;
    w->mouse_x = mx;
    w->mouse_y = my;
    if (flags & CLICK_LEFT) {
        // The flags hold the mouse button and the modifier keys together. The click is just noted
        // here, and take_clicks acts on it in the next draw.
        if (flags & KMOD_CTRL)
            w->ctrl_clicked = 1;
        else
            w->clicked = 1;
    }
    return 1;
}

int mouseover_main_handler(window_info *win, int mx, int my)
{
    if (Achievements_Window *w = window_of(win)) {
        w->mouse_x = mx;
        w->mouse_y = my;
    }
    return 0;
}

int keypress_main_handler(window_info *win, int, int, uint32_t key_code, uint32_t, uint16_t key_mod)
{
    Achievements_Window *w = window_of(win);
    if (w == nullptr || key_code != SDLK_ESCAPE)
        return 0;
    play_ui_sound("Window Close");
    if (key_mod & KMOD_CTRL)
        w->owner().hide_all();
    else
        hide_window(w->main_win);
    return 1;
}

int ui_scale_main_handler(window_info *win)
{
    Achievements_Window *w = window_of(win);
    if (w == nullptr)
        return 0;
    Achievements_System &sys = w->owner();
    // The scale is stored in the shared system, so the sizes taken from it below, and those of the
    // other players' windows, follow the window that was scaled last.
    sys.scale = win->current_scale;
    // The height leaves the footer directly under the grid. With two rows of 32, a line height of
    // 15 and a border of 4 it is 87, so footer_of puts the footer at 68, where the grid ends.
    resize_window(win->window_id, 3 * sys.border_px() + sys.display_px() * sys.per_row,
                  sys.display_px() * w->rows + line_height(sys) + 2 * sys.border_px());
    return 1;
}

int font_change_main_handler(window_info *win, font_cat cat)
{
    Achievements_Window *w = window_of(win);
    if (w == nullptr || cat != UI_FONT)
        return 0;
    // This comes first because it stores the current scale, which the wrapping then uses. Changes
    // to other font categories are ignored above.
    ui_scale_main_handler(win);
    w->owner().rewrap_all();
    return 1;
}

int display_child_handler(window_info *win)
{
    Achievements_Window *w = window_of(win);
    if (w == nullptr || w->child_id < 0)
        return 0;
    Achievements_System &sys = w->owner();
    const size_t id = static_cast<size_t>(w->child_id);
    // Without force the text is wrapped just the first time it is shown, and later draws reuse the
    // result.
    sys.prepare_details(id, false);
    const Achievement *a = sys.achievement(id);
    const int lh = line_height(sys);
    // The server's words can name an id that the XML file does not define; the window then shows
    // its number, such as "Undefined 35".
    if (a == nullptr) {
        draw_line(win->len_x / 2, sys.border_px(), "Undefined " + std::to_string(id), sys.small_zoom(), 0.77f, 0.57f,
                  0.39f, CENTER);
        return 1;
    }
    draw_line(win->len_x / 2, sys.border_px(), a->title, sys.small_zoom(), 0.77f, 0.57f, 0.39f, CENTER);
    draw_text(sys.border_px(), lh, reinterpret_cast<const unsigned char *>(a->wrapped.c_str()), a->wrapped.size(),
              UI_FONT, TDO_MAX_LINES, a->lines, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(sys.small_zoom()), TDO_END);
    return 1;
}

} // namespace

void Achievements_Window::open(int x, int y)
{
    // A window that already exists is shown again as it stands, with its page and position kept.
    if (window_from_id(main_win) != nullptr) {
        show_window(main_win);
        return;
    }
    const size_t per_row = static_cast<size_t>(owner_.per_row);
    // The division rounds up: 23 ids at ten per row need 3 rows. Words without any set bit give 0
    // rows, and the window then has room for the footer alone.
    total_rows = static_cast<int>((ids.size() + per_row - 1) / per_row);
    rows = std::min(total_rows, owner_.max_rows);
    main_win = create_window(name.c_str(), -1, 0, x, y, 0, 0, main_flags);
    window_info *win = window_from_id(main_win);
    if (win == nullptr) {
        main_win = -1;
        return;
    }
    // This must be set before the sizing call at the end, which finds the object through it and
    // would otherwise return without resizing.
    win->data = this;
    set_window_custom_scale(main_win, MW_ACHIEVEMENTS);
    set_window_handlers(main_win, {
        .display = display_main_handler,
        .click = click_main_handler,
        .mouseover = mouseover_main_handler,
        .keypress = keypress_main_handler,
        .ui_scale = ui_scale_main_handler,
        .font_change = font_change_main_handler,
    });
    // The window was created with no size; this call gives it its real one from the rows worked
    // out above.
    ui_scale_main_handler(win);
}

void Achievements_Window::open_child()
{
    const window_info *main = window_from_id(main_win);
    if (main == nullptr)
        return;
    const int width = owner_.get_child_win_x();
    // The extra line is for the title. With a line height of 15, two lines of text and a border of
    // 4 the height is 53.
    const int height = line_height(owner_) * (owner_.max_lines + 1) + 2 * owner_.border_px();
    // The details are centred under the main window. They can be the wider of the two, and x is
    // then negative: 400 under 340 starts at -30.
    const int x = (main->len_x - width) / 2, y = main->len_y + owner_.gap_px();
    // The child window is made once and then reused for each icon, resized because max_lines or
    // the scale may have changed since.
    if (window_from_id(child_win) != nullptr) {
        resize_window(child_win, width, height);
        move_window(child_win, main_win, 0, x, y);
        show_window(child_win);
        return;
    }
    child_win = create_window("child", main_win, 0, x, y, width, height, child_flags);
    window_info *child = window_from_id(child_win);
    if (child == nullptr) {
        child_win = -1;
        return;
    }
    child->data = this;
    // The child takes over the main window's opacity as it is when the child is created.
    child->opaque = main->opaque;
    set_window_custom_scale(child_win, MW_ACHIEVEMENTS);
    set_window_handlers(child_win, {.display = display_child_handler});
}

} // namespace quenvar_dovri

using quenvar_dovri::Achievements_System;

void achievements_data(const uint32_t *data, size_t word_count)
{
    // Whichever of these entry functions runs first builds the system, and so reads the file and
    // loads the textures on the calling thread.
    Achievements_System::get_instance().new_data(data, word_count);
}

void achievements_player_name(const char *text, int length)
{
    Achievements_System::get_instance().new_name(text, length);
}

void achievements_requested(int x, int y, int ctrl) { Achievements_System::get_instance().requested(x, y, ctrl != 0); }

int achievements_close_all() { return Achievements_System::get_instance().hide_all(); }

namespace {
// Adapts the subscription's signature to new_name. The first argument is ignored, as the state is
// in the shared system.
void player_looked_at(void *, const char *text, int length) { achievements_player_name(text, length); }
} // namespace

// Started twice (the tests do), the names are still heard once.
void init_achievements()
{
    player_seen.unsubscribe(player_looked_at);
    player_seen.subscribe(player_looked_at);
}
