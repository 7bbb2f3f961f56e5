// The quest list window: the rows from the scroll position on, the row under the pointer and the selected
// one highlighted, a click acted on in the next drawn frame, and the menu with the quest options.
#include "books/quest_list_window.h"

#include <algorithm>
#include <cstring>

#include "books/questlog.h"
#include "books/questlog_window.h"
#include "core/loop_state.h"
#include "render/gl_init.h"
#include "options/translate.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <GL/gl.h>

namespace {

constexpr uint32_t quest_list_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                      WINDOW_DRAGGABLE | WINDOW_RESIZEABLE | WINDOW_USE_BACKGROUND |
                                      WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER |
                                      WINDOW_SWITCHABLE_OPAQUE;
// The values are the line numbers handed to the cm_ calls and tested in menu_handler, so they have
// to match the order of the lines in cm_questlist_menu_str. NO_AUTO_OPEN comes out as 4 and
// LIST_LEFT as 5.
enum menu_line : int { QUEST_COMPLETED = 0, ADD_SELECTED, HIDE_COMPLETED = 3, NO_AUTO_OPEN, LIST_LEFT };

// Carries over from one frame to the next that a resize was going on, so that display_handler can
// snap the size once after it ends.
bool resizing = false;

int scaled(float value, float scale) { return static_cast<int>(value * scale + 0.5f); }

int title_width(const Quest &quest, float zoom)
{
    const std::string &title = Quest_List::title_shown(quest);
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(title.data()), title.size(), UI_FONT, zoom);
}

int max_title_width(float zoom)
{
    int widest = 0;
    for (const auto &[id, quest] : questlist.quests)
        widest = std::max(widest, title_width(quest, zoom));
    return widest;
}

bool menu_open() { return cm_valid(questlist.cm_id) && cm_window_shown() == questlist.cm_id; }

void act_on_click(uint16_t id)
{
    if (id == Quest::UNSET_ID) {
        questlog_container.show_all_entries();
        // show_all_entries left the filter at QLFLT_NONE. The quest filter with no quest selected
        // passes the same entries, and draw_row needs it to highlight the "Show all quests" row.
        active_filter = QLFLT_QUEST;
    } else {
        questlist.selected_quest_id = id;
        active_filter = QLFLT_QUEST;
        // Opens at the newest entry; the test for an empty log keeps 0 - 1 from wrapping around.
        questlog_container.rebuild_active_entries(quest_entries.empty() ? 0 : quest_entries.size() - 1);
    }
    play_ui_sound("Button Click");
}

// y is the top of the text, and the row's box starts one spacer above it. The hover test checks
// just the bottom edge, so it relies on rows being drawn from the top down and on the first match
// clearing hover_y. With spacer 3 and row height 20 the first row has y 3 and takes a hover_y
// below 20; 25 passes on to the second row, whose limit is 40.
void draw_row(const window_info *win, const Quest &quest, int y)
{
    Quest_List &q = questlist;
    const int row_width = win->len_x - 2 * q.spacer - win->box_size;
    if (q.hover_y != -1 && !menu_open() && q.hover_y < y + q.row_height - q.spacer) {
        q.menu_quest_id = quest.id;
        draw_highlight(q.spacer, y - q.spacer, row_width, q.row_height, 0);
        if (q.clicked)
            act_on_click(quest.id);
        q.hover_y = -1;
    }
    // Tested after the click, so a newly selected row is highlighted in the same frame.
    if (active_filter == QLFLT_QUEST && quest.id == q.selected_quest_id)
        draw_highlight(q.spacer, y - q.spacer, row_width, q.row_height, 1);
    if (menu_open() && quest.id == q.menu_quest_id)
        glColor3f(gui_color.r, gui_color.g, gui_color.b);
    else if (quest.completed)
        glColor3f(0.6f, 0.6f, 0.6f);
    else
        glColor3f(1.0f, 1.0f, 1.0f);
    const std::string &title = Quest_List::title_shown(quest);
    draw_text(2 * q.spacer, y, reinterpret_cast<const unsigned char *>(title.data()), title.size(), UI_FONT,
              TDO_MAX_LINES, 1, TDO_MAX_WIDTH, win->len_x - win->box_size - 4 * q.spacer, TDO_ZOOM,
              static_cast<double>(win->current_scale_small), TDO_END);
}

int display_handler(window_info *win)
{
    Quest_List &q = questlist;
    // Whole rows that fit, 5 for a height of 110 and rows of 20; 0 while the row height has not
    // been set.
    const unsigned visible = q.row_height > 0 ? static_cast<unsigned>(win->len_y / q.row_height) : 0;
    if (win->resized) {
        resizing = true;
    } else if (resizing) {
        resizing = false;
        // First frame after the resize: the width may shrink to the longest title but does not
        // grow past what was dragged, and the height becomes whole rows, no more than there are
        // quests to show.
        const int width = std::min(win->len_x, max_title_width(win->current_scale_small) + win->box_size + 4 * q.spacer);
        resize_window(win->window_id, width, q.row_height * static_cast<int>(std::min(q.num_shown, visible)));
    }
    if (!menu_open()) {
        // Reset in each frame without an open menu and set again by the hovered row, so an opening
        // menu finds the row under the pointer. While the menu is open the id stays put, which
        // keeps its commands on that quest.
        q.menu_quest_id = Quest::UNSET_ID;
        if (show_help_text && q.hover_y != -1)
            draw_text(0, win->len_y + questlog_window.help_gap,
                      reinterpret_cast<const unsigned char *>(questlog_cm_help_str), std::strlen(questlog_cm_help_str),
                      UI_FONT, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
                      static_cast<double>(0.785f * win->current_scale), TDO_MAX_WIDTH, window_width - 80, TDO_END);
    }
    vscrollbar_set_bar_len(win->window_id, static_cast<uint32_t>(q.scroll_id),
                           q.num_shown > visible ? static_cast<int>(q.num_shown - visible) : 0);
    const int position = q.num_shown > visible ? vscrollbar_get_pos(win->window_id, static_cast<uint32_t>(q.scroll_id)) : 0;
    int y = q.spacer;
    for (uint16_t id : quest_rows_shown(visible + 1, position)) {
        if (y + q.row_height - q.spacer > win->len_y)
            break;
        draw_row(win, q.quests[id], y);
        y += q.row_height;
    }
    // Both are good for one frame: a click that met no row is dropped here instead of hitting a
    // row later.
    q.hover_y = -1;
    q.clicked = false;
    return 1;
}

int click_handler(window_info *win, int, int, uint32_t flags)
{
    if (flags & CLICK_WHEEL_UP)
        vscrollbar_scroll_up(win->window_id, static_cast<uint32_t>(questlist.scroll_id));
    else if (flags & CLICK_WHEEL_DOWN)
        vscrollbar_scroll_down(win->window_id, static_cast<uint32_t>(questlist.scroll_id));
    else if (flags & CLICK_LEFT)
        questlist.clicked = true;
    return 1;
}

int mouseover_handler(window_info *win, int mx, int my)
{
    if (my >= 0 && mx < win->len_x - win->box_size)
        questlist.hover_y = my;
    return 0;
}

int resize_handler(window_info *win, int width, int height)
{
    widget_move(win->window_id, static_cast<uint32_t>(questlist.scroll_id), static_cast<uint16_t>(width - win->box_size),
                static_cast<uint16_t>(win->box_size));
    // The bar leaves one box free above and below. A height of 30 with a box of 20 would give -10,
    // which as uint16_t would be 65526, hence the floor of 0.
    widget_resize(win->window_id, static_cast<uint32_t>(questlist.scroll_id), static_cast<uint16_t>(win->box_size),
                  static_cast<uint16_t>(std::max(0, height - 2 * win->box_size)));
    return 0;
}

// Row height and spacer come first, as the sizes below and the drawing depend on them. Without a
// parent window these two are still updated, but the list is neither sized nor placed.
int ui_scale_handler(window_info *win)
{
    Quest_List &q = questlist;
    q.spacer = scaled(3, win->current_scale);
    q.row_height = win->small_font_len_y + 2 * q.spacer;
    const window_info *parent = window_from_id(win->pos_id);
    if (parent == nullptr)
        return 1;
    const float zoom = win->current_scale_small;
    const int width = max_title_width(zoom) + win->box_size + 4 * q.spacer;
    const int min_width = 10 * get_max_char_width_zoom(UI_FONT, zoom) + 4 * q.spacer;
    int height = 0, x = 0, y = 0;
    if (q.list_left_of_entries) {
        // Cut to whole rows: a parent height of 410 with rows of 20 gives 400.
        height = parent->len_y - parent->len_y % std::max(1, q.row_height);
        x = parent->pos_x - width - questlog_window.help_gap;
        y = parent->pos_y;
    } else {
        height = 5 * q.row_height;
        x = parent->pos_x + (parent->len_x - width) / 2;
        y = parent->pos_y + parent->len_y + win->small_font_len_y + questlog_window.help_gap + parent->title_height;
    }
    set_window_min_size(win->window_id, min_width, 5 * q.row_height);
    resize_window(win->window_id, width, height);
    move_window(win->window_id, win->pos_id, win->pos_loc, x, y);
    follow_default_pos(MW_QUEST);   // the quest log keeps the list beside it inside the game view
    return 1;
}

int font_change_handler(window_info *win, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    ui_scale_handler(win);
    return 1;
}

int menu_handler(window_info *, int, int, int, int option)
{
    Quest_List &q = questlist;
    switch (option) {
    case QUEST_COMPLETED:
        if (q.menu_quest_id != Quest::UNSET_ID) {
            const auto quest = q.quests.find(q.menu_quest_id);
            // The new state is the opposite of the quest's own; a quest missing from the list
            // counts as not completed and is set completed.
            q.set_completed(q.menu_quest_id, quest == q.quests.end() || !quest->second.completed);
        }
        break;
    case ADD_SELECTED:
        // Files the entries under the row the menu was opened on. For the "Show all quests" row
        // that is UNSET_ID, so the entries lose their quest. Indexes beyond the log are skipped.
        for (size_t index : selected_entries)
            if (index < quest_entries.size())
                quest_entries[index].quest_id = q.menu_quest_id;
        questlog_container.need_to_save = true;
        questlog_container.rebuild_active_entries(questlog_window.first_entry_index());
        break;
    case HIDE_COMPLETED: q.recalc_num_shown(); break;
    default: break;
    }
    return 1;
}

void menu_pre_show(window_info *, int, int, int, window_info *)
{
    Quest_List &q = questlist;
    const auto quest = q.quests.find(q.menu_quest_id);
    // The menu line is bound to menu_completed, so the flag is brought up to date before the menu
    // shows.
    q.menu_completed = quest != q.quests.end() && q.menu_quest_id != Quest::UNSET_ID && quest->second.completed;
    cm_grey_line(q.cm_id, QUEST_COMPLETED, q.menu_quest_id == Quest::UNSET_ID ? 1 : 0);
    cm_grey_line(q.cm_id, ADD_SELECTED, selected_entries.empty() ? 1 : 0);
}

void create_window_and_menu()
{
    Quest_List &q = questlist;
    q.window_id = create_window(questlist_filter_title_str, questlog_window.window_id(), 0, 0, 0, 0, 0,
                                quest_list_flags);
    if (q.window_id < 0)
        return;
    set_window_custom_scale(q.window_id, MW_QUEST);
    set_window_handlers(q.window_id, {
        .display = display_handler,
        .click = click_handler,
        .mouseover = mouseover_handler,
        .resize = resize_handler,
        .ui_scale = ui_scale_handler,
        .font_change = font_change_handler,
    });
    const int last = std::max(0, static_cast<int>(q.quests.size()) - 1);
    q.scroll_id = static_cast<int>(vscrollbar_add_extended(q.window_id, static_cast<uint32_t>(q.scroll_id), nullptr,
                                                           0, 0, 0, 0, 0, 1.0f, 0, 1, last));
    // The window was created with size 0, so it gets its size here, and then resize_handler puts
    // the scroll bar, also created empty, in place.
    ui_scale_handler(window_from_id(q.window_id));
    if (window_info *win = window_from_id(q.window_id))
        resize_handler(win, win->len_x, win->len_y);
    q.cm_id = cm_create(cm_questlist_menu_str, menu_handler);
    cm_set_pre_show_handler(q.cm_id, menu_pre_show);
    cm_add_window(q.cm_id, q.window_id);
    cm_bool_line(q.cm_id, QUEST_COMPLETED, &q.menu_completed, nullptr);
    cm_bool_line(q.cm_id, NO_AUTO_OPEN, &q.no_auto_open, nullptr);
    cm_bool_line(q.cm_id, HIDE_COMPLETED, &q.hide_completed, nullptr);
    cm_bool_line(q.cm_id, LIST_LEFT, &q.list_left_of_entries, nullptr);
}

} // namespace

// Uses the walk position kept in questlist, so the walk is ended before, to start from the first
// quest, and after, to leave no half-done walk to the next user. A scroll position of 2 with 3
// rows returns the third to fifth quest; one past the end returns nothing.
std::vector<uint16_t> quest_rows_shown(unsigned rows, int scroll_position)
{
    std::vector<uint16_t> ids;
    questlist.end_walk();
    const Quest *quest = questlist.get_next_quest();
    for (int step = 0; step < scroll_position && quest != nullptr; ++step)
        quest = questlist.get_next_quest();
    while (quest != nullptr && ids.size() < rows) {
        ids.push_back(quest->id);
        quest = questlist.get_next_quest();
    }
    questlist.end_walk();
    return ids;
}

void open_quest_list_window()
{
    if (window_from_id(questlist.window_id) == nullptr) {
        create_window_and_menu();
    } else {
        show_window(questlist.window_id);
        follow_default_pos(MW_QUEST);
    }
}

bool quest_list_window_shown() { return get_show_window(questlist.window_id) == 1; }
int quest_list_window_id() { return questlist.window_id; }

void quest_list_window_ui_scale()
{
    if (window_info *win = window_from_id(questlist.window_id))
        ui_scale_handler(win);
}

void quest_list_window_scroll_to_selected()
{
    Quest_List &q = questlist;
    if (q.selected_quest_id == Quest::UNSET_ID || q.quests.empty())
        return;
    int steps = 0;
    // Walks the list from the top, so the steps taken equal the row's scroll position: 2 for the
    // third row. A selected quest the walk does not meet leaves the bar alone.
    for (uint16_t id : quest_rows_shown(static_cast<unsigned>(q.quests.size()), 0)) {
        if (id == q.selected_quest_id) {
            vscrollbar_set_pos(q.window_id, static_cast<uint32_t>(q.scroll_id), steps);
            return;
        }
        ++steps;
    }
}
