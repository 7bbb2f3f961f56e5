// The emotes window: the single category "Actions", nine emotes of it at a time under a scroll bar, the
// selected emote's description and chat word, and a double click that asks the server for the emote.
#include "actors/emotes.h"

#include "core/asc.h"
#include "core/hash.h"
#include "core/loop_state.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t EMOTES_SCROLLBAR_ITEMS = 1001;
constexpr int shown_emotes = 9;
constexpr uint32_t double_click_ms = 300;
constexpr float selected_colour[3] = {0.463f, 0.592f, 0.973f};
constexpr uint32_t emotes_win_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                      WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                      WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;

// The window's only state, shared by its handlers and update_selectables. The emote pointers are
// borrowed from the emotes table. The measures are worked out in ui_scale_emotes_handler and read
// by drawing and clicking alike, so both agree on where a line is.
struct emotes_window {
    int cur_cat = 0;
    // Independent of the nine shown lines: scrolling the emote out of view keeps it selected and
    // its texts on display.
    emote_data *emote_sel = nullptr;
    emote_data *selectables[shown_emotes] = {};
    std::string emote_str1, emote_str2;
    int box_width = 0, category_y_step = 0, category_extra_y_step = 0, inbox_space = 0, border_space = 0,
        top_border = 0, box_sep = 0, emotes_rect_x = 0, emotes_rect_x2 = 0, emotes_rect_y = 0, emotes_rect_y2 = 0;
    // scroll_pos never returns a negative number, so -1 differs from any real position and makes
    // the next draw fill the list, unless update_selectables has run before.
    int last_pos = -1;
    int last_clicked_line = -1;
    uint32_t last_click_time = 0;
};
emotes_window state;

const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

int width_of(const window_info *win, const std::string &text)
{
    // Measures with the same font and small scale that draw_small draws with, so the widths fit
    // the drawn text.
    return get_buf_width_zoom(bytes(text.c_str()), text.size(), win->font_category, win->current_scale_small);
}

// The first chat word that names the emote, in table order; "" for none.
std::string word_of(const emote_data *emote)
{
    if (emote_cmds == nullptr)
        return "";
    std::string word;
    hash_start_iterator(emote_cmds);
    while (hash_node *node = hash_get_next(emote_cmds)) {
        const auto *command = static_cast<const emote_command *>(node->item);
        // The walk goes on to the end of the table, and the test for an empty word is what keeps
        // the first match.
        if (command != nullptr && command->emote == emote && word.empty())
            word = command->command;
    }
    return word;
}

// A negative answer from the scroll bar counts as the top, so the result can be used directly as a
// number of emotes to skip.
int scroll_pos(int win_id) { return std::max(0, vscrollbar_get_pos(win_id, EMOTES_SCROLLBAR_ITEMS)); }

// The emotes box, in window coordinates.
int emotes_box_top() { return state.top_border + state.emotes_rect_y + state.box_sep; }

bool in_box(int mx, int my, int x, int y, int width, int height)
{
    // The left and top edges belong to the box, the right and bottom edges do not. A point inside
    // therefore has an offset from 0 to height - 1, which the line calculation in
    // click_emotes_handler relies on.
    return mx >= x && mx < x + width && my >= y && my < y + height;
}

void draw_small(const window_info *win, int x, int y, const std::string &text)
{
    draw_text(x, y, bytes(text.c_str()), text.size(), win->font_category, TDO_ZOOM, double(win->current_scale_small),
              TDO_END);
}

int display_emotes_handler(window_info *win)
{
    // The scroll bar can move without any handler here being called, so each draw compares its
    // position with the one the list was filled for.
    if (scroll_pos(win->window_id) != state.last_pos)
        update_selectables();
    const int b = state.border_space, h = state.category_y_step;
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_small(win, b, b, "Categories");
    draw_small(win, b, state.top_border + state.emotes_rect_y + b, "Emotes");
    glColor3fv(selected_colour);
    draw_small(win, b + state.inbox_space, state.top_border + state.inbox_space, "Actions");
    for (int k = 0; k < shown_emotes; ++k) {
        const emote_data *emote = state.selectables[k];
        if (emote == nullptr)
            continue;
        if (emote == state.emote_sel)
            glColor3fv(selected_colour);
        else
            glColor3f(1.0f, 1.0f, 1.0f);
        draw_small(win, b + state.inbox_space, emotes_box_top() + state.inbox_space + k * h, emote->name);
    }
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    rendergrid(1, 1, b, state.top_border, state.emotes_rect_x2, state.emotes_rect_y);
    rendergrid(1, 1, b, emotes_box_top(), state.emotes_rect_x, state.emotes_rect_y2);
    if (state.emote_sel != nullptr) {
        const int y = emotes_box_top() + state.emotes_rect_y2 + b;
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_small(win, b, y, state.emote_str1);
        // Two lines below the description's start, which leaves room for a description wrapped
        // onto two lines.
        draw_small(win, b, y + 2 * h, state.emote_str2);
    }
    return 1;
}

int click_emotes_handler(window_info *win, int mx, int my, uint32_t flags)
{
    const int b = state.border_space, h = state.category_y_step;
    const bool over_emotes = in_box(mx, my, b, emotes_box_top(), state.emotes_rect_x, state.emotes_rect_y2);
    // Wheel events are dealt with first, so turning the wheel over the list scrolls it and never
    // selects or requests an emote.
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        if (over_emotes) {
            if (flags & CLICK_WHEEL_UP)
                vscrollbar_scroll_up(win->window_id, EMOTES_SCROLLBAR_ITEMS);
            else
                vscrollbar_scroll_down(win->window_id, EMOTES_SCROLLBAR_ITEMS);
        }
        update_selectables();
        return 0;
    }
    if (in_box(mx, my, b, state.top_border, state.emotes_rect_x2, state.emotes_rect_y)) {
        // There is one category, so a click anywhere in its box picks it. Forgetting the last line
        // keeps a click here from standing between the two halves of a double click.
        state.cur_cat = 0;
        update_selectables();
        state.last_clicked_line = -1;
        return 0;
    }
    // A line height of zero, as before the first layout, would make the division below fail.
    if (!over_emotes || h <= 0) {
        state.last_clicked_line = -1;
        return 0;
    }
    const int line = std::min((my - emotes_box_top()) / h, shown_emotes - 1);
    // An empty line holds null, so clicking it clears the selection. The texts are rebuilt from
    // emote_sel, so the update has to come after this.
    state.emote_sel = state.selectables[line];
    update_selectables();
    const uint32_t now = SDL_GetTicks();
    // Both clicks must hit the same line less than 300 ms apart, and the line must show an emote.
    // The first click only selects.
    if (line == state.last_clicked_line && now - state.last_click_time < double_click_ms && state.selectables[line])
        send_emote(state.selectables[line]->id);
    // Kept after a double click too, so a third quick click passes the test again; whether it
    // sends anything is up to the time gap in send_emote.
    state.last_clicked_line = line;
    state.last_click_time = now;
    return 0;
}

// Recomputes the whole layout from the scale and font, then fits the scroll bar and window to it.
// The measures build on one another, so their order matters. At scale 1 with lines of 16, the
// margins are 2 and 5, rect_y is 20, top_border 21 and box_sep 26, which puts the emotes box at
// 67.
int ui_scale_emotes_handler(window_info *win)
{
    const float s = win->current_scale;
    const int h = get_line_height(win->font_category, win->current_scale_small);
    int widest = 0;
    if (emotes != nullptr) {
        hash_start_iterator(emotes);
        while (hash_node *node = hash_get_next(emotes)) {
            const auto *emote = static_cast<const emote_data *>(node->item);
            widest = std::max(widest, width_of(win, emote->name));
            // A description is wrapped over two lines, so it asks for only 0.6 of its width: one
            // of 300 needs a box of 180, and the extra tenth per line leaves room for uneven
            // breaks.
            widest = std::max(widest, int(0.6f * float(width_of(win, emote->desc))));
        }
    }
    if (emote_cmds != nullptr) {
        hash_start_iterator(emote_cmds);
        while (hash_node *node = hash_get_next(emote_cmds))
            widest = std::max(widest, width_of(win, std::string("Trigger: ") +
                                                        static_cast<const emote_command *>(node->item)->command));
    }
    state.box_width = widest;
    state.category_y_step = h;
    state.category_extra_y_step = 0;
    state.inbox_space = int(std::lround(2.0f * s));
    state.border_space = int(std::lround(5.0f * s));
    state.emotes_rect_x2 = state.box_width + 2 * state.inbox_space;
    state.emotes_rect_y = 2 * state.inbox_space + h;
    state.top_border = state.border_space + h;
    state.box_sep = state.border_space + state.top_border;
    // rect_y already holds one line and both inner margins, so eight more lines make the nine that
    // shown_emotes needs. Changing that number means changing this 8.
    state.emotes_rect_y2 = state.emotes_rect_y + 8 * h;
    state.emotes_rect_x = state.emotes_rect_x2;
    const int bar_width = win->box_size;
    widget_resize(win->window_id, EMOTES_SCROLLBAR_ITEMS, uint16_t(bar_width), uint16_t(state.emotes_rect_y2));
    widget_move(win->window_id, EMOTES_SCROLLBAR_ITEMS, uint16_t(state.border_space + state.emotes_rect_x2),
                uint16_t(emotes_box_top()));
    // Below the emotes box come a border, three lines of text, two for the description and one for
    // the trigger, and another border.
    resize_window(win->window_id, state.emotes_rect_x2 + bar_width + 2 * state.border_space,
                  state.top_border + state.emotes_rect_y + state.box_sep + state.emotes_rect_y2 + 3 * h +
                      2 * state.border_space);
    return 1;
}

int change_emotes_font_handler(window_info *win, font_cat cat)
{
    // Only the interface font affects this window; for other categories the layout stays as it is.
    if (cat != UI_FONT)
        return 0;
    return ui_scale_emotes_handler(win);
}

} // namespace

// Refills the shown lines from the table and rebuilds the selected emote's texts. It must run
// after each change of scroll position or selection. Clearing the slots first leaves the lines
// past the last emote null.
void update_selectables()
{
    for (emote_data *&slot : state.selectables)
        slot = nullptr;
    const int skip = scroll_pos(get_id_MW(MW_EMOTEWIN));
    state.last_pos = skip;
    if (emotes != nullptr) {
        int seen = 0, kept = 0;
        hash_start_iterator(emotes);
        while (hash_node *node = hash_get_next(emotes)) {
            auto *emote = static_cast<emote_data *>(node->item);
            if (emote->pose != EMOTE_ANY_POSE || seen++ < skip || kept >= shown_emotes)
                continue;
            state.selectables[kept++] = emote;
        }
    }
    state.emote_str1.clear();
    state.emote_str2.clear();
    if (state.emote_sel == nullptr)
        return;
    // The description is wrapped to the current box_width, so the text made here fits only until
    // the layout changes and is renewed by the next update.
    unsigned char wrapped[512] = {};
    put_small_colored_text_in_box_zoomed(8, bytes(state.emote_sel->desc), int(std::strlen(state.emote_sel->desc)),
                                         state.box_width, wrapped, sizeof(wrapped), 1.0f);
    state.emote_str1 = reinterpret_cast<const char *>(wrapped);
    char trigger[80];
    safe_snprintf(trigger, sizeof(trigger), "%cTrigger: %c%s", 133, 144, word_of(state.emote_sel).c_str());
    state.emote_str2 = trigger;
}

const emote_data *emotes_window_selectable(int line)
{
    // Gives null for a line outside 0 to 8 as well as for an empty one.
    return line >= 0 && line < shown_emotes ? state.selectables[line] : nullptr;
}

void display_emotes_menu()
{
    const int existing = get_id_MW(MW_EMOTEWIN);
    // A window that still exists is shown again instead of created anew, so its scroll position
    // and selection are kept.
    if (existing >= 0 && window_from_id(existing) != nullptr) {
        show_window(existing);
        select_window(existing);
        return;
    }
    const int parent = not_on_top_now(MW_EMOTEWIN) ? layout.game_root_win : -1;
    // Created with no size, because the size depends on the texts; ui_scale_emotes_handler sets it
    // below.
    const int id = create_window("Emotes", parent, 0, get_pos_x_MW(MW_EMOTEWIN), get_pos_y_MW(MW_EMOTEWIN), 0, 0,
                                 emotes_win_flags);
    if (id < 0)
        return;
    // The id is stored before the list is filled, since update_selectables finds the scroll bar
    // through it.
    set_id_MW(MW_EMOTEWIN, id);
    set_window_custom_scale(id, MW_EMOTEWIN);
    set_window_handlers(id, {
        .display = display_emotes_handler,
        .click = click_emotes_handler,
        .ui_scale = ui_scale_emotes_handler,
        .font_change = change_emotes_font_handler,
    });
    const int count = emotes != nullptr ? emotes->count : 0;
    // The last argument is the furthest scroll position: 12 emotes and 9 lines give 3, and nine or
    // fewer give 0. The size of 20 by 20 is provisional and is replaced by the layout.
    vscrollbar_add_extended(id, EMOTES_SCROLLBAR_ITEMS, nullptr, 0, 0, 20, 20, 0, 1.0f, 0, 1,
                            std::max(count - shown_emotes, 0));
    // Has to follow the creation of the scroll bar, which the layout resizes and moves.
    if (window_info *win = window_from_id(id))
        ui_scale_emotes_handler(win);
    check_proportional_move(MW_EMOTEWIN);
    update_selectables();
}
