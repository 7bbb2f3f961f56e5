// The knowledge tab of the statistics window: the names in two columns, the description last asked
// about with its Read Book control, and the research title and bar.
#include "character/knowledge.h"

#include "character/stats.h"
#include "chat/notepad_popup.h"
#include "core/asc.h"
#include "render/gl_init.h"
#include "core/loop_state.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "render/textures.h"
#include "ui/cursors.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/paste.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

constexpr float small_zoom = 0.785f;
constexpr int list_rows = 16;
constexpr int description_lines = 5;

// Layout and interaction state of the one knowledge tab. set_content_widths computes the
// measurements, and place_widgets, the drawing code and the pointer tests all read them, so what
// is drawn and what reacts to the pointer agree.
struct knowledge_tab_state {
    int window = -1;
    uint32_t scroll_id = 0, book_image_id = 0, book_label_id = 0;
    int text_border = 0, booklist_y_step = 1, booklist_y_len = 0, progressbox_y_len = 0;
    int progress_top_y = 0, progress_bot_y = 0, progress_left_x = 0, progress_right_x = 0;
    int progress_text_y_offset = 0, label_x_left = 0, book_x_left = 0, book_start_x = 0;
    int over_bar = 0;
    int raise_book = 0;
    size_t cm_id = CM_INIT_VALUE;
    // Larger than the raw text, so that wrapping has some room to add its breaks.
    char wrapped_text[KNOWLEDGE_TEXT_SIZE + 64] = {};
};
knowledge_tab_state ktab;
input_popup highlight_popup;

float zoom_of(const window_info &win) { return small_zoom * win.current_scale; }
// The cast truncates towards zero, so this rounds properly for values of zero and above, which is
// what the layout passes: 37.5 becomes 38, but -2.7 would become -2.
int round_half(float x) { return static_cast<int>(x + 0.5f); }
const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

int text_width(const window_info &win, const char *text, float zoom)
{
    return get_buf_width_zoom(bytes(text), std::strlen(text), win.font_category, zoom);
}

// Counted in rows of two entries, not in ids. The lower bound keeps a negative position from
// turning into a negative table index.
int scroll_pos()
{
    return std::max(0, vscrollbar_get_pos(ktab.window, ktab.scroll_id));
}

// The range test comes first because selected_book is -1 while nothing is selected.
bool book_readable(int id)
{
    return id >= 0 && id < KNOWLEDGE_LIST_SIZE && knowledge_list[id].present && knowledge_list[id].has_book;
}

// Works out the layout from the font and window size, top to bottom: list, description, progress.
// It must run before place_widgets, which uses the results, and again whenever scale, font or size
// changes.
void set_content_widths(window_info &win)
{
    knowledge_tab_state &t = ktab;
    const float s = win.current_scale;
    const float zoom = zoom_of(win);
    const int cw = get_max_char_width_zoom(win.font_category, zoom);
    const int lh = get_line_height(win.font_category, zoom);
    const int W = win.len_x, H = win.len_y;
    t.text_border = cw / 2;
    // Kept at 1 or more because entry_at divides by it.
    t.booklist_y_step = std::max(1, lh - 2);
    t.booklist_y_len = 2 * t.text_border + list_rows * (lh - 2);
    t.progressbox_y_len = t.booklist_y_len + 2 * t.text_border + description_lines * lh;
    // d is the margin above and below the bar, chosen so the bar is about a line plus 4 pixels
    // high. With H = 360, progressbox_y_len = 303 and lh = 15, d is 19, the bar runs from 322 to
    // 341, and the text offset is (19 - 15) / 2 = 2.
    const int d = (H - t.progressbox_y_len - lh - 4) / 2;
    t.progress_top_y = t.progressbox_y_len + d;
    t.progress_bot_y = H - d;
    t.progress_left_x = W - round_half(140.0f * s);
    t.progress_right_x = W - round_half(15.0f * s);
    t.progress_text_y_offset = (H - 2 * d - t.progressbox_y_len - lh) / 2;
    const int i = round_half(50.0f * s);
    const int w = text_width(win, knowledge_read_book, 0.8f * s);
    // Image and label share one vertical axis, half the wider one's width in from the right edge.
    // With the right edge at 485, i = 50 and w = 70, the axis is at 450, the label starts at 415
    // and the image at 425; book_start_x takes the smaller, 415, as the limit for the description.
    t.label_x_left = t.progress_right_x - std::max(i, w) / 2 - w / 2;
    t.book_x_left = t.progress_right_x - std::max(i, w) / 2 - i / 2;
    t.book_start_x = std::min(t.label_x_left, t.book_x_left);
    int widest = 0;
    for (int k = 0; k < knowledge.knowledge_count; ++k)
        widest = std::max(widest, text_width(win, knowledge_list[k].name, zoom));
    // Wide enough for two columns of the longest name, each with a border and one more character
    // width.
    set_window_min_size(win.window_id, 2 * (t.text_border + widest + cw),
                        2 * t.text_border + t.progressbox_y_len + lh);
}

void place_widgets(window_info &win)
{
    knowledge_tab_state &t = ktab;
    const float s = win.current_scale;
    widget_resize(win.window_id, t.scroll_id, static_cast<uint16_t>(win.box_size), static_cast<uint16_t>(t.booklist_y_len));
    widget_move(win.window_id, t.scroll_id, static_cast<uint16_t>(std::max(0, win.len_x - win.box_size)), 0);
    // The same two sizes as in set_content_widths, which derived label_x_left and book_x_left from
    // them; a change to one place needs the other, or label and image lose their common axis.
    const int i = round_half(50.0f * s);
    const int w = text_width(win, knowledge_read_book, 0.8f * s);
    const int label_h = round_half(0.8f * static_cast<float>(get_line_height(win.font_category, s)));
    widget_set_size(win.window_id, t.book_label_id, 0.8f * s);
    widget_resize(win.window_id, t.book_label_id, static_cast<uint16_t>(w), static_cast<uint16_t>(label_h));
    widget_resize(win.window_id, t.book_image_id, static_cast<uint16_t>(i), static_cast<uint16_t>(i));
    // Centres the label with the image beneath it in the description area. For an area from 218 to
    // 303, an image of 50 and a label of 12, y is 218 + 23 / 2 = 229 and the image starts at 241.
    const int y = t.booklist_y_len + (t.progressbox_y_len - t.booklist_y_len - i - label_h) / 2;
    // Clamped before the cast because a small negative value would wrap: -3 would become 65533 as
    // uint16_t.
    widget_move(win.window_id, t.book_label_id, static_cast<uint16_t>(std::max(0, t.label_x_left)),
                static_cast<uint16_t>(std::max(0, y)));
    widget_move(win.window_id, t.book_image_id, static_cast<uint16_t>(std::max(0, t.book_x_left)),
                static_cast<uint16_t>(std::max(0, y + label_h)));
    // The room for the description may have changed, so its old line breaks no longer hold.
    knowledge.rewrap_knowledge_now = 1;
}

void help_line(const window_info &win, const char *text)
{
    // The y coordinate lies past len_y, which puts the help line below the window's lower edge.
    draw_text(-5, win.len_y + 15, bytes(text), std::strlen(text), UI_FONT, TDO_MAX_WIDTH, window_width - 80,
              TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, static_cast<double>(zoom_of(win)), TDO_END);
}

void horizontal_line(int y, int width)
{
    // Texturing is off while the line is drawn so that it takes the plain colour, and is turned
    // back on for the text drawn afterwards.
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    glBegin(GL_LINES);
    glVertex2i(0, y);
    glVertex2i(width, y);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void draw_research(const window_info &win)
{
    const knowledge_tab_state &t = ktab;
    const int id = get_researching();
    // Three cases, with 300 names loaded as an example: id 12 shows its name, id 1024 means no
    // research, and id 700 is a valid id the client has no name for. The first test also keeps the
    // table lookup within the loaded names.
    const char *title = id < knowledge.knowledge_count ? knowledge_list[id].name
                        : id >= KNOWLEDGE_LIST_SIZE ? not_researching_anything
                                                    : unknown_book_short_str;
    char line[128];
    safe_snprintf(line, sizeof line, "%s %s", researching_str, title);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_text(t.text_border, t.progress_top_y + t.progress_text_y_offset, bytes(line), std::strlen(line),
              win.font_category, TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(zoom_of(win)), TDO_END);
    if (!is_researching())
        return;
    // The fraction is at most 1, and the 1 subtracted keeps a full bar inside its outline. From
    // 360 to 485 at one half, the fill ends at 360 + 124 * 0.5 = 422.
    const float right = static_cast<float>(t.progress_left_x) +
                        static_cast<float>(t.progress_right_x - t.progress_left_x - 1) * get_research_fraction();
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glColor3f(0.4f, 0.4f, 1.0f);
    glVertex2f(static_cast<float>(t.progress_left_x), static_cast<float>(t.progress_top_y));
    glVertex2f(right, static_cast<float>(t.progress_top_y));
    glColor3f(0.1f, 0.1f, 0.8f);
    glVertex2f(right, static_cast<float>(t.progress_bot_y));
    glVertex2f(static_cast<float>(t.progress_left_x), static_cast<float>(t.progress_bot_y));
    glEnd();
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    glBegin(GL_LINE_LOOP);
    glVertex2i(t.progress_left_x, t.progress_top_y);
    glVertex2i(t.progress_right_x, t.progress_top_y);
    glVertex2i(t.progress_right_x, t.progress_bot_y);
    glVertex2i(t.progress_left_x, t.progress_bot_y);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    char points[16];
    const auto done = static_cast<uint32_t>(your_info.research_completed);
    const auto all = static_cast<uint32_t>(your_info.research_total);
    // Without the zero test, 0 of 0 points would be shown as completed.
    if (all != 0 && done == all)
        safe_strncpy(points, completed_research, sizeof points);
    else
        safe_snprintf(points, sizeof points, "%u/%u", done, all);
    const int mid_x = (t.progress_left_x + t.progress_right_x) / 2;
    const int lh = get_line_height(win.font_category, zoom_of(win));
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_text(mid_x, (t.progress_top_y + t.progress_bot_y - lh) / 2, bytes(points), std::strlen(points),
              win.font_category, TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(zoom_of(win)), TDO_ALIGNMENT, 1,
              TDO_END);
    // The estimate is drawn one line above the bar while the pointer is on it;
    // mouseover_knowledge_handler maintains the flag.
    if (t.over_bar) {
        char eta[64];
        get_research_eta_str(eta, sizeof eta);
        draw_text(mid_x, t.progress_top_y - lh, bytes(eta), std::strlen(eta), win.font_category, TDO_MAX_LINES, 1,
                  TDO_ZOOM, static_cast<double>(zoom_of(win)), TDO_ALIGNMENT, 1, TDO_END);
    }
}

void draw_description(const window_info &win)
{
    knowledge_tab_state &t = ktab;
    const float zoom = zoom_of(win);
    // Wrapping is done on demand, not in each frame. Code that changes the text, the window's size
    // or the selection has to set this flag, as the click handler, set_knowledge_string and
    // place_widgets do.
    if (knowledge.rewrap_knowledge_now) {
        // With a readable book selected, the text stops short of the book control; otherwise it
        // uses the full width.
        const int room = book_readable(knowledge.selected_book) ? t.book_start_x - 2 * t.text_border
                                                                 : win.len_x - 2 * t.text_border;
        // Starts again from the raw text so that breaks made for an earlier width do not stay in.
        safe_strncpy(t.wrapped_text, knowledge.raw_knowledge_string, sizeof t.wrapped_text);
        reset_soft_breaks(reinterpret_cast<unsigned char *>(t.wrapped_text), static_cast<int>(std::strlen(t.wrapped_text)),
                          static_cast<int>(sizeof t.wrapped_text), win.font_category, zoom, std::max(1, room), nullptr,
                          nullptr);
        knowledge.rewrap_knowledge_now = 0;
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_text(t.text_border, t.booklist_y_len + t.text_border, bytes(t.wrapped_text), std::strlen(t.wrapped_text),
              win.font_category, TDO_MAX_LINES, description_lines, TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

// The first match decides: highlighted text, then the selected entry, then the one under the
// pointer, then plain. Unknown entries are dimmed to 0.6 in the plain, selected and highlighted
// colours, but the pointer's colour is the same for both.
void entry_colour(int id)
{
    const knowledge_entry &e = knowledge_list[id];
    const float known = e.present ? 1.0f : 0.6f;
    if (knowledge.highlight_string[0] != '\0' &&
        safe_strcasestr(e.name, std::strlen(e.name), knowledge.highlight_string, std::strlen(knowledge.highlight_string))) {
        if (e.mouse_over)
            qdglColourN("global.mousehighlight");
        else if (e.present)
            glColor3f(1.0f, 0.6f, 0.0f);
        else
            glColor3f(0.6f, 0.36f, 0.0f);
    } else if (id == knowledge.selected_book) {
        float rgb[3];
        qdglGetColour3v("global.mouseselected", rgb);
        glColor3f(rgb[0] * known, rgb[1] * known, rgb[2] * known);
    } else if (e.mouse_over) {
        qdglColourN("global.mousehighlight");
    } else {
        glColor3f(known, known, known);
    }
}

// Draws the list and returns the full name of a name cut under the pointer, if any.
const char *draw_list(const window_info &win)
{
    const knowledge_tab_state &t = ktab;
    const float zoom = zoom_of(win);
    const int column = (win.len_x - win.box_size - 2 * t.text_border) / 2;
    const char *cut_under_mouse = nullptr;
    // Ids run left to right, then down. At scroll position 3 the list starts with id 6, so the
    // right-hand entry of row 2 is 6 + 4 + 1 = 11. entry_at reverses this arithmetic and must
    // change with it.
    const int first = 2 * scroll_pos();
    for (int row = 0; row < list_rows; ++row)
        for (int side = 0; side < 2; ++side) {
            const int id = first + 2 * row + side;
            if (id >= KNOWLEDGE_LIST_SIZE)
                return cut_under_mouse;
            const knowledge_entry &e = knowledge_list[id];
            // Measured against the same width that limits the drawing. The returned pointer refers
            // to the table itself, so it stays usable after the loop.
            if (e.mouse_over && text_width(win, e.name, zoom) > column)
                cut_under_mouse = e.name;
            entry_colour(id);
            draw_text(t.text_border + side * column, t.text_border + row * t.booklist_y_step, bytes(e.name),
                      std::strlen(e.name), win.font_category, TDO_MAX_WIDTH, column, TDO_MAX_LINES, 1, TDO_ZOOM,
                      static_cast<double>(zoom), TDO_ELLIPSIS, 1, TDO_END);
        }
    return cut_under_mouse;
}

bool pointer_inside(const window_info &win)
{
    return mouse_x > win.cur_x && mouse_x < win.cur_x + win.len_x && mouse_y > win.cur_y && mouse_y < win.cur_y + win.len_y;
}

int display_knowledge_handler(window_info *win)
{
    horizontal_line(ktab.booklist_y_len, win->len_x);
    horizontal_line(ktab.progressbox_y_len, win->len_x);
    draw_research(*win);
    draw_description(*win);
    // Drawn before the help line is chosen, since its result decides: the full form of a cut name
    // takes precedence over the general hint.
    const char *cut = draw_list(*win);
    if (cut != nullptr)
        help_line(*win, cut);
    else if (show_help_text && pointer_inside(*win))
        help_line(*win, cm_help_options_str);
    return 1;
}

int post_display_knowledge_handler(window_info *)
{
    if (ktab.raise_book) {
        // Cleared before the signal goes out, so one click raises the book once and not after each
        // later draw.
        ktab.raise_book = 0;
        knowledge_book_raise_asked.emit();
    }
    return 1;
}

// The entry under the pointer in the list, or -1.
int entry_at(const window_info &win, int mx, int my)
{
    const knowledge_tab_state &t = ktab;
    // Leaves out the scrollbar strip, the top border and everything from the list's lower edge
    // down.
    if (mx >= win.len_x - win.box_size || my >= t.booklist_y_len || my <= t.text_border)
        return -1;
    // With a border of 5 and a step of 13, my = 40 gives row 35 / 13 = 2; at scroll position 3 in
    // the right half that is id 2 * (3 + 2) + 1 = 11.
    const int row = (my - t.text_border) / t.booklist_y_step;
    const int id = 2 * (scroll_pos() + row) + (mx > (win.len_x - win.box_size) / 2 ? 1 : 0);
    return id < KNOWLEDGE_LIST_SIZE ? id : -1;
}

bool over_widget(const window_info &win, uint32_t id, int mx, int my)
{
    const wl *w = widget_find(win.window_id, id);
    // A disabled widget does not count as hit, so the pointer shape stays normal where the book
    // control is hidden.
    return w != nullptr && !(w->flags & WIDGET_DISABLED) && mx >= w->pos_x && mx < w->pos_x + w->len_x &&
           my >= w->pos_y && my < w->pos_y + w->len_y;
}

int mouseover_knowledge_handler(window_info *win, int mx, int my)
{
    knowledge_tab_state &t = ktab;
    t.over_bar = mx >= t.progress_left_x && mx <= t.progress_right_x && my >= t.progress_top_y && my <= t.progress_bot_y;
    // While a context menu is open the mouse_over flags stay frozen. The copy option depends on
    // this: it looks for the flagged entry after the pointer has moved onto the menu.
    if (cm_window_shown() != CM_INIT_VALUE)
        return 0;
    if (over_widget(*win, t.book_image_id, mx, my) || over_widget(*win, t.book_label_id, mx, my)) {
        qdwin_mouse = CURSOR_USE;
        return 1;
    }
    // All flags are cleared before one is set, so at most one entry is marked at a time.
    for (knowledge_entry &e : knowledge_list)
        e.mouse_over = 0;
    const int id = entry_at(*win, mx, my);
    if (id >= 0)
        knowledge_list[id].mouse_over = 1;
    return 0;
}

void show_book_control(bool shown)
{
    for (uint32_t id : {ktab.book_image_id, ktab.book_label_id}) {
        if (shown)
            widget_unset_flags(ktab.window, id, WIDGET_DISABLED);
        else
            widget_set_flags(ktab.window, id, WIDGET_DISABLED);
    }
}

int click_knowledge_handler(window_info *win, int mx, int my, uint32_t flags)
{
    // Clicks beside or below the list are left unhandled and keep the current selection.
    if (mx >= win->len_x - win->box_size || my >= ktab.booklist_y_len)
        return 0;
    // The wheel is handled before the selection is dropped, so scrolling neither deselects nor
    // asks the server for anything.
    if (flags & CLICK_WHEEL_UP) {
        vscrollbar_scroll_up(win->window_id, ktab.scroll_id);
        return 1;
    }
    if (flags & CLICK_WHEEL_DOWN) {
        vscrollbar_scroll_down(win->window_id, ktab.scroll_id);
        return 1;
    }
    // Dropped first, so a click on a row without a loaded name leaves nothing selected.
    knowledge.selected_book = -1;
    const int id = entry_at(*win, mx, my);
    if (id >= 0 && id < knowledge.knowledge_count) {
        // The id goes out low byte first: 700 is 0x2BC and is sent as 0xBC, 0x02.
        const unsigned char request[3] = {client_msg::GET_KNOWLEDGE_INFO, static_cast<unsigned char>(id & 0xFF),
                                          static_cast<unsigned char>(id >> 8)};
        my_tcp_send(request, 3);
        // Empties the description until set_knowledge_string delivers the answer, so the previous
        // entry's text is not shown under the new selection.
        knowledge.raw_knowledge_string[0] = '\0';
        knowledge.rewrap_knowledge_now = 1;
        // Unlike selected_book, this id is not reset by a click on an empty row;
        // open_knowledge_book reads it.
        knowledge.knowledge_book_id = id;
        knowledge.selected_book = id;
        show_book_control(book_readable(id));
    }
    play_ui_sound("Button Click");
    return 1;
}

int open_knowledge_book(wl *, int, int, uint32_t)
{
    // Book ids are knowledge ids shifted by 10000, so knowledge 12 asks for 10012. Raising waits
    // for post_display_knowledge_handler, after the tab has been drawn.
    knowledge_book_asked.emit(knowledge.knowledge_book_id + 10000);
    ktab.raise_book = 1;
    return 1;
}

int mouseover_knowledge_book(wl *, int, int)
{
    qdwin_mouse = CURSOR_USE;
    return 1;
}

int resize_knowledge_handler(window_info *win, int, int)
{
    // The order matters here and in the two handlers below: place_widgets reads the positions that
    // set_content_widths has just computed.
    set_content_widths(*win);
    place_widgets(*win);
    return 0;
}

int ui_scale_knowledge_handler(window_info *win)
{
    set_content_widths(*win);
    place_widgets(*win);
    return 1;
}

int change_knowledge_font_handler(window_info *win, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    set_content_widths(*win);
    place_widgets(*win);
    return 1;
}

void highlight_typed(const char *text, void *)
{
    // An empty text turns highlighting off, because entry_colour tests the first character.
    safe_strncpy(knowledge.highlight_string, text, sizeof knowledge.highlight_string);
}

int cm_knowledge_handler(window_info *win, int, int mx, int my, int option)
{
    // The cases correspond to the entries of know_highlight_cm_str, so the two have to be changed
    // together.
    switch (option) {
    case 0:
        // The popup is one shared object, so one still open from earlier is closed before it is
        // set up again.
        close_ipu(&highlight_popup);
        init_ipu(&highlight_popup, win->window_id, 22, 1, 22, nullptr, highlight_typed);
        highlight_popup.x = mx;
        highlight_popup.y = my;
        display_popup_win(&highlight_popup, know_highlight_prompt_str);
        return 1;
    case 1:
        knowledge.highlight_string[0] = '\0';
        return 1;
    case 2:
        for (const knowledge_entry &e : knowledge_list)
            if (e.mouse_over) {
                copy_to_clipboard(e.name);
                break;
            }
        return 1;
    default:
        return 0;
    }
}

} // namespace

int fill_knowledge_win(int window)
{
    // Stored first because scroll_pos and show_book_control address their widgets through it.
    ktab.window = window;
    set_window_custom_scale(window, MW_STATS);
    set_window_handlers(window, {
        .display = display_knowledge_handler,
        .post_display = post_display_knowledge_handler,
        .click = click_knowledge_handler,
        .mouseover = mouseover_knowledge_handler,
        .resize = resize_knowledge_handler,
        .ui_scale = ui_scale_knowledge_handler,
        .font_change = change_knowledge_font_handler,
    });
    window_info *win = window_from_id(window);
    if (win == nullptr)
        return window;
    // The scroll range is the number of rows, rounded up, less those visible: 301 names make 151
    // rows and a limit of 135, while 32 or fewer give 0. It is computed here once, so the names
    // should be loaded before the tab is built.
    ktab.scroll_id = vscrollbar_add_extended(window, next_widget_id(), nullptr, 0, 0, 0, 0, 0, 1.0f, 0, 1,
                                            std::max(0, (knowledge.knowledge_count + 1) / 2 - list_rows));
    ktab.book_image_id = image_add_extended(window, next_widget_id(), nullptr, 0, 0, 0, 0, WIDGET_DISABLED, 1.0f,
                                           static_cast<int>(items_text[0]), 51.0f / 256.0f, 204.0f / 256.0f,
                                           102.0f / 256.0f, 255.0f / 256.0f, -1.0f);
    ktab.book_label_id = label_add_extended(window, next_widget_id(), nullptr, 0, 0, WIDGET_DISABLED, 0.8f, knowledge_read_book);
    // Image and label get the same handlers and so act as a single button.
    for (uint32_t id : {ktab.book_image_id, ktab.book_label_id}) {
        widget_set_OnClick(window, id, open_knowledge_book);
        widget_set_OnMouseover(window, id, mouseover_knowledge_book);
        if (wl *w = widget_find(window, id)) {
            w->r = w->g = w->b = 1.0f;
        }
    }
    show_book_control(false);
    // The widgets were created without a position or size; these two calls supply both.
    set_content_widths(*win);
    place_widgets(*win);
    // The menu is created and attached only while no valid one exists, so filling again does not
    // add a second.
    if (!cm_valid(ktab.cm_id)) {
        ktab.cm_id = cm_create(know_highlight_cm_str, cm_knowledge_handler);
        cm_add_window(ktab.cm_id, window);
    }
    return window;
}
