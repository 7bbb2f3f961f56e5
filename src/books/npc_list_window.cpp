// The NPC list window: its grid follows the number of names and snaps to whole rows after a resize; a
// click or a typed initial works on the names in the selection's order.
#include "books/npc_list_window.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>

#include "books/questlog.h"
#include "books/questlog_window.h"
#include "core/loop_state.h"
#include "options/translate.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

namespace {

constexpr uint32_t npc_list_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                    WINDOW_DRAGGABLE | WINDOW_RESIZEABLE | WINDOW_USE_BACKGROUND |
                                    WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER |
                                    WINDOW_SWITCHABLE_OPAQUE | WINDOW_SCROLLABLE;
constexpr unsigned min_columns = 1, min_rows = 10;

// Measures shared by the handlers below: ui_scale_handler fills the pixel sizes, resize_handler
// the grid. Until then the zeros make npc_list_index_at answer -1.
struct npc_list_state {
    int spacer = 0, border = 0, box = 0;
    float column_width = 0.0f, row_height = 0.0f;
    unsigned columns = 0, rows = 0;
    // Good for one draw: display_handler puts it back to -1 after use, so mouseover_handler must
    // set it again.
    int mouse_index = -1;
    int window_id = -1;
    // The -1 matches no size, so the first draw outside a resize lays out the grid even for an
    // empty selection.
    int last_filter_size = -1;
    bool resizing = false;
};
npc_list_state list = {};

int scaled(float value, float scale) { return static_cast<int>(value * scale + 0.5f); }

// Sets the column width, so zoom must be the one display_handler draws the names with,
// current_scale_small.
int max_name_width(float zoom)
{
    int widest = 0;
    for (const auto &[name, on] : npc_filter.selection)
        widest = std::max(widest, get_buf_width_zoom(reinterpret_cast<const unsigned char *>(name.data()),
                                                     name.size(), UI_FONT, zoom));
    return widest;
}

void rebuild_log_at_first_entry()
{
    questlog_container.rebuild_active_entries(questlog_window.first_entry_index());
}

// Lays out the grid for the new width and fits the scroll range to it. display_handler also calls
// it when the number of names changes, which can alter the rows without a resize.
int resize_handler(window_info *win, int width, int)
{
    const npc_grid grid = npc_grid_for(npc_filter.selection.size(), static_cast<float>(width), list.column_width);
    list.columns = grid.columns;
    list.rows = grid.rows;
    // The window's own scroll bar was made at its first size, 0: it goes to the right edge of this one.
    widget_move(win->window_id, static_cast<uint32_t>(win->scroll_id), static_cast<uint16_t>(std::max(0, width - win->box_size)), 0);
    set_window_scroll_inc(win->window_id, static_cast<int>(list.row_height));
    set_window_scroll_len(win->window_id, static_cast<int>(list.rows * list.row_height - win->len_y));
    return 0;
}

// Makes the window end on cell edges, with no more rows than the names need. Adding half a row
// rounds to the nearest one: with rows of 28, a height of 150 gives 164 / 28, so 5 rows, and 155
// gives 169 / 28, so 6.
void snap_after_resize(window_info *win, unsigned names)
{
    const unsigned needed = list.columns ? (names + list.columns - 1) / list.columns : 0;
    const unsigned fits = static_cast<unsigned>((win->len_y + 0.5f * list.row_height) / list.row_height);
    resize_window(win->window_id, static_cast<int>(list.columns * list.column_width + 2 * list.border + win->box_size),
                  static_cast<int>(std::min(needed, fits) * list.row_height));
}

// Texturing goes off for the plain shape and back on before the caller draws the name; the colour
// is the one the caller set.
void draw_check_box(int x, int y, bool filled)
{
    glDisable(GL_TEXTURE_2D);
    glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
    glVertex2i(x, y);
    glVertex2i(x + list.box, y);
    glVertex2i(x + list.box, y + list.box);
    glVertex2i(x, y + list.box);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

int display_handler(window_info *win)
{
    const int names = static_cast<int>(npc_filter.selection.size());
    // Snapping waits for the first draw after resized clears, so it does not force a size on a
    // window still being resized.
    if (win->resized) {
        list.resizing = true;
        list.last_filter_size = names;
    } else if (list.resizing) {
        list.resizing = false;
        snap_after_resize(win, static_cast<unsigned>(names));
    } else if (names != list.last_filter_size) {
        resize_handler(win, win->len_x, win->len_y);
    }
    list.last_filter_size = names;
    const int line_height = win->small_font_len_y;
    const bool lit = active_filter == QLFLT_NONE || active_filter == QLFLT_NPC;
    int k = 0;
    for (const auto &[name, on] : npc_filter.selection) {
        // Cells fill row by row: with 3 columns, name 7 stands in column 1 of row 2.
        // npc_list_index_at reverses this, so the two must change together.
        const unsigned column = list.columns ? static_cast<unsigned>(k) % list.columns : 0;
        const unsigned row = list.columns ? static_cast<unsigned>(k) / list.columns : 0;
        const int x = static_cast<int>(list.border + column * list.column_width + 0.5f);
        const int y = static_cast<int>(row * list.row_height + 0.5f);
        if (k == list.mouse_index)
            draw_highlight(x, y, static_cast<int>(list.column_width + 0.5f), static_cast<int>(list.row_height + 0.5f), 0);
        const float shade = lit ? 1.0f : 0.7f;
        glColor3f(shade, shade, shade);
        draw_check_box(x + list.spacer, y + static_cast<int>(std::lround((list.row_height - list.box) / 2)), on == 1);
        draw_text(x + 2 * list.spacer + list.box, y + static_cast<int>(std::lround((list.row_height - line_height) / 2.0f)),
                  reinterpret_cast<const unsigned char *>(name.data()), name.size(), win->font_category, TDO_ZOOM,
                  static_cast<double>(win->current_scale_small), TDO_MAX_LINES, 1, TDO_END);
        ++k;
    }
    list.mouse_index = -1;
    return 1;
}

// Takes my as counted from the top of the whole grid, while click_handler counts from the visible
// top and adds the scroll position.
int mouseover_handler(window_info *win, int mx, int my)
{
    if (my >= get_window_scroll_pos(win->window_id))
        list.mouse_index = npc_list_index_at(mx, my);
    return 0;
}

int click_handler(window_info *win, int mx, int my, uint32_t flags)
{
    // Tested before the scroll position is added: at scroll 60 a click at -10 would become 50 and
    // switch a name scrolled out of view.
    if (my < 0 || (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) != 0)
        return 0;
    const int index = npc_list_index_at(mx, my + get_window_scroll_pos(win->window_id));
    if (index < 0)
        return 0;
    play_ui_sound("Button Click");
    auto name = std::next(npc_filter.selection.begin(), index);
    name->second = name->second == 1 ? 0 : 1;
    // The rebuild comes last so that it runs with the new switch, no selected quest and the NPC
    // filter active.
    questlist.selected_quest_id = Quest::UNSET_ID;
    active_filter = QLFLT_NPC;
    rebuild_log_at_first_entry();
    return 1;
}

// Scrolls to the row of the first name with the typed initial, in either case. A letter counts as
// handled even if no name starts with it.
int keypress_handler(window_info *win, int, int, uint32_t, uint32_t key_unicode, uint16_t key_mod)
{
    const int letter = std::tolower(static_cast<int>(key_unicode & 0xff));
    if ((key_mod & (KMOD_CTRL | KMOD_ALT)) != 0 || letter < 'a' || letter > 'z')
        return 0;
    int k = 0;
    for (const auto &[name, on] : npc_filter.selection) {
        if (!name.empty() && std::tolower(static_cast<unsigned char>(name[0])) == letter) {
            const unsigned row = list.columns ? static_cast<unsigned>(k) / list.columns : 0;
            set_window_scroll_pos(win->window_id, static_cast<int>(row * list.row_height));
            break;
        }
        ++k;
    }
    return 1;
}

// Measures everything anew, then puts the window back to one column beside its parent, so a width
// set by the user is lost. At scale 1.5 the spacer is 5 and the box 18; with a widest name of 100
// a column takes 15 + 18 + 100 = 133 pixels.
int ui_scale_handler(window_info *win)
{
    const float scale = win->current_scale;
    list.spacer = scaled(3, scale);
    list.border = scaled(5, scale);
    list.box = scaled(12, scale);
    list.column_width = static_cast<float>(3 * list.spacer + list.box + max_name_width(win->current_scale_small));
    list.row_height = static_cast<float>(std::max(list.box, win->small_font_len_y) + 2 * list.spacer);
    const window_info *parent = window_from_id(win->pos_id);
    if (parent == nullptr)
        return 1;
    const int width = static_cast<int>(2 * list.border + win->box_size + min_columns * list.column_width);
    set_window_min_size(win->window_id, width, static_cast<int>(min_rows * list.row_height));
    // The parent's height is cut to whole rows: 400 with rows of 28 gives 14 rows, 392 pixels.
    resize_window(win->window_id, width,
                  static_cast<int>(std::floor(parent->len_y / list.row_height) * list.row_height));
    move_window(win->window_id, win->pos_id, win->pos_loc, parent->pos_x + parent->len_x + questlog_window.help_gap,
                parent->pos_y);
    return 1;
}

int font_change_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    ui_scale_handler(win);
    return 1;
}

// A window made later may take the freed slot: the list would act on that one as its own.
int destroy_handler(window_info *)
{
    list = npc_list_state{};
    return 1;
}

} // namespace

// The width decides the columns only if the names then need more than ten rows: 25 names at width
// 250 and column width 100 give 2 columns and 13 rows. At width 500 five columns would need just 5
// rows, so the grid keeps ten rows and takes (25 + 9) / 10 = 3 columns.
npc_grid npc_grid_for(size_t names, float width, float column_width)
{
    unsigned columns = column_width > 0.0f ? static_cast<unsigned>(width / column_width) : 0;
    columns = std::max(min_columns, columns);
    const unsigned needed = static_cast<unsigned>((names + columns - 1) / columns);
    if (needed > min_rows)
        return {columns, needed};
    return {std::max(min_columns, static_cast<unsigned>((names + min_rows - 1) / min_rows)), min_rows};
}

// With border 5, 3 columns of 100 and rows of 20, the point (210, 45) is column 2 of row 2, index
// 2 * 3 + 2 = 8. The size test catches cells after the last name.
int npc_list_index_at(int x, int y)
{
    const float x_in = static_cast<float>(x - list.border);
    if (x_in < 0.0f || x_in >= list.columns * list.column_width || y < 0 || list.row_height <= 0.0f)
        return -1;
    const size_t index = list.columns * static_cast<size_t>(y / list.row_height) + static_cast<size_t>(x_in / list.column_width);
    return index < npc_filter.selection.size() ? static_cast<int>(index) : -1;
}

// A new window has no size until ui_scale_handler gives it one, so its custom scale and handlers
// are set first. A window that still exists is only shown again, scrolled to the top.
void open_npc_list_window()
{
    if (window_from_id(list.window_id) == nullptr) {
        list.window_id = create_window(questlog_npc_filter_title_str, questlog_window.window_id(), 0, 0, 0, 0, 0,
                                       npc_list_flags);
        if (list.window_id < 0)
            return;
        set_window_custom_scale(list.window_id, MW_QUEST);
        set_window_handlers(list.window_id, {
            .display = display_handler,
            .click = click_handler,
            .mouseover = mouseover_handler,
            .resize = resize_handler,
            .keypress = keypress_handler,
            .destroy = destroy_handler,
            .ui_scale = ui_scale_handler,
            .font_change = font_change_handler,
        });
        ui_scale_handler(window_from_id(list.window_id));
    } else {
        show_window(list.window_id);
    }
    set_window_scroll_pos(list.window_id, 0);
}

bool npc_list_window_shown() { return get_show_window(list.window_id) == 1; }
int npc_list_window_id() { return list.window_id; }

void npc_list_window_ui_scale()
{
    if (window_info *win = window_from_id(list.window_id))
        ui_scale_handler(win);
}

// The new name may be wider than the earlier ones, so the columns must be measured again.
void npc_list_gained_name() { npc_list_window_ui_scale(); }
