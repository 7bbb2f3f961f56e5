/*
 * Builds three tabbed windows from constant tables, whose fill functions supply the panels.
 * Opening a window that exists only shows and raises it; otherwise the window, its tab collection
 * and its panels are made first and the size is taken from the panels. Scale and font handlers
 * just set a flag in the shared tabbed state, and the next draw does the resize. The same state
 * holds the stored tab selections, which pick the tab of a newly made window, while a window that
 * exists is asked for its current tab.
 */
#include "game/tabs.h"

#include "books/encyclopedia.h"
#include "books/rules.h"
#include "character/counters.h"
#include "character/knowledge.h"
#include "character/session.h"
#include "books/skills.h"
#include "character/stats.h"
#include "chat/notepad.h"
#include "chat/url.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

tabs_state tabbed;

namespace {

constexpr uint32_t tabbed_window_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                         WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                         WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
constexpr int max_pages = 4;
constexpr float tab_text_size = 0.785f;
constexpr int initial_tab_slots = 3;
constexpr int tab_spacing = 20;
constexpr int border = 5;

// One panel of a tabbed window: its label and the filler that makes its content in the tab's window (none
// while that panel is not built).
struct tab_page {
    const char *label;
    int (*fill)(int window);
};

// follows_on_top makes the window a child of the game root when not_on_top_now says so for it at
// creation; never gives it no parent (-1) in either case.
enum class parenting { follows_on_top, never };
// at_least_info adds a floor of 500 by 350, times the window's scale, to the size taken from the
// largest panel.
enum class sizing { largest_panel, at_least_info };

// What differs from one window to the next. The pointers to members are applied to tabbed, so one
// set of routines reads and writes the right fields for each window.
struct tabbed_window {
    int managed;
    const char *title;
    int tabs_state::*collection;
    int tabs_state::*selected;
    int tabs_state::*scale_changed;
    unsigned shift;   // of its tab in the word of get_tab_selected
    parenting parent;
    sizing size;
    window_plain_handler display;
    window_plain_handler ui_scale;
    window_font_handler font_change;
    // Entries of pages from this index on are null and are not visited: the info window uses 2 of
    // the 4.
    int page_count;
    tab_page pages[max_pages];
};

// Declared ahead because the tables name these handlers while the handlers' bodies name the
// tables. A handler is passed the window but not its table, hence a separate set for each window.
int display_stats_handler(window_info *win);
int display_help_handler(window_info *win);
int display_info_handler(window_info *win);
int ui_scale_stats_handler(window_info *win);
int ui_scale_help_handler(window_info *win);
int ui_scale_info_handler(window_info *win);
int change_stats_font_handler(window_info *win, font_cat cat);
int change_help_font_handler(window_info *win, font_cat cat);
int change_info_font_handler(window_info *win, font_cat cat);

const tabbed_window stats_window = {
    MW_STATS, win_statistics, &tabs_state::tab_stats_collection_id, &tabs_state::tab_stat_selected,
    &tabs_state::tab_stat_scale_changed, 0, parenting::follows_on_top, sizing::largest_panel,
    display_stats_handler, ui_scale_stats_handler, change_stats_font_handler, 4,
    {{tab_statistics, fill_stats_win}, {tab_knowledge, fill_knowledge_win}, {tab_counters, fill_counters_win},
     {tab_session, fill_session_win}},
};

// This wrapper and the two after it give the fill functions the int(int) shape that tab_page
// needs; the opener ignores the value returned.
int fill_help_tab(int window)
{
    fill_help_win(window);
    return window;
}
int fill_encyclopedia_tab(int window)
{
    fill_encyclopedia_win(window);
    return window;
}
int fill_rules_tab(int window)
{
    fill_rules_window(window);
    return window;
}

const tabbed_window help_window = {
    MW_HELP, win_help, &tabs_state::tab_help_collection_id, &tabs_state::tab_help_selected,
    &tabs_state::tab_help_scale_changed, 4, parenting::never, sizing::largest_panel,
    display_help_handler, ui_scale_help_handler, change_help_font_handler, 4,
    {{tab_help, fill_help_tab}, {tab_skills, fill_skills_win}, {tab_encyclopedia, fill_encyclopedia_tab},
     {tab_rules, fill_rules_tab}},
};

const tabbed_window info_window = {
    MW_INFO, tt_info, &tabs_state::tab_info_collection_id, &tabs_state::tab_info_selected,
    &tabs_state::tab_info_scale_changed, 8, parenting::follows_on_top, sizing::at_least_info,
    display_info_handler, ui_scale_info_handler, change_info_font_handler, 2,
    {{win_notepad, fill_notepad_window}, {win_url_str, fill_url_window}},
};

const tabbed_window *const all_windows[] = {&stats_window, &help_window, &info_window};

window_info *existing(const tabbed_window &k) { return window_from_id(get_id_MW(k.managed)); }

wl *collection_of(const tabbed_window &k, const window_info &win)
{
    return widget_find(win.window_id, static_cast<uint32_t>(tabbed.*k.collection));
}

// Rounds half up for values from zero upwards: 350 at scale 1.25 is 437.5, and adding 0.5 before
// the cut gives 438.
int round_scaled(float base, float scale) { return static_cast<int>(base * scale + 0.5f); }

// The window fits its largest panel (the panels say their size by their windows' minimum sizes) under the
// row of tags, with a border of 5 all round.
void size_tabbed_window(const tabbed_window &k, window_info &win)
{
    wl *w = collection_of(k, win);
    auto *d = w != nullptr ? static_cast<tab_collection_data *>(w->widget_info) : nullptr;
    if (d == nullptr)
        return;
    // Panels of 400 by 300 and 450 by 250 give 450 by 300, as each direction takes its own
    // maximum. A tab without a window adds nothing.
    int width = 0, height = 0;
    for (int i = 0; i < d->nr_tabs; ++i)
        if (const window_info *t = window_from_id(d->tabs[static_cast<size_t>(i)].content_id)) {
            width = std::max(width, t->min_len_x);
            height = std::max(height, t->min_len_y);
        }
    if (k.size == sizing::at_least_info) {
        width = std::max(width, round_scaled(500.0f, win.current_scale));
        height = std::max(height, round_scaled(350.0f, win.current_scale));
    }
    const int panel_w = width, outer_w = width + 2 * border;
    widget_set_size(win.window_id, w->id, win.current_scale_small);
    // The row of tags is measured after the widget has the new small scale, and its height goes
    // into the window, the collection and the panel offset below. With panels of 450 by 300 and
    // tags 20 high the window becomes 460 by 330.
    const int tag_h = tab_collection_calc_tab_height(win.font_category, win.current_scale_small);
    resize_window(win.window_id, outer_w, height + tag_h + 2 * border);
    // The widget takes 16-bit sizes, so the clamp keeps a larger value from wrapping: 65536 would
    // turn into 0.
    widget_resize(win.window_id, w->id, static_cast<uint16_t>(std::clamp(panel_w, 0, 0xFFFF)),
                  static_cast<uint16_t>(std::clamp(height + tag_h, 0, 0xFFFF)));
    tab_collection_resize(w, panel_w, height);
    tab_collection_move(w, border, tag_h + border);
}

void open_tabbed_window(const tabbed_window &k)
{
    // The stored selection is not applied here, so a window that is reopened keeps the tab it had.
    if (window_info *win = existing(k)) {
        show_window(win->window_id);
        select_window(win->window_id);
        return;
    }
    const int parent =
        k.parent == parenting::follows_on_top && not_on_top_now(k.managed) ? layout.game_root_win : -1;
    // Made with no size: the panels must exist and be filled before size_tabbed_window can work it
    // out.
    const int id = create_window(k.title, parent, 0, get_pos_x_MW(k.managed), get_pos_y_MW(k.managed), 0, 0,
                                 tabbed_window_flags);
    if (window_from_id(id) == nullptr)
        return;
    set_id_MW(k.managed, id);
    set_window_custom_scale(id, k.managed);
    set_window_handlers(id, {.display = k.display, .ui_scale = k.ui_scale, .font_change = k.font_change});
    // The field goes in as the wanted widget id and comes back as the given one. Later lookups use
    // the field, so it has to be stored before the first tab_add.
    tabbed.*k.collection = tab_collection_add_extended(id, static_cast<uint32_t>(tabbed.*k.collection), nullptr,
                                                     border, border, 0, 0, 0, tab_text_size, initial_tab_slots,
                                                     tab_spacing);
    for (int i = 0; i < k.page_count; ++i) {
        const int tab = tab_add(id, static_cast<uint32_t>(tabbed.*k.collection), k.pages[i].label, 0, 0,
                                WINDOW_USE_UI_SCALE);
        // Filling comes before sizing because a panel's minimum size is read from its window.
        if (k.pages[i].fill != nullptr && window_from_id(tab) != nullptr)
            k.pages[i].fill(tab);
    }
    // Looked up again by id, so that no window pointer is held across the creation of the panels.
    if (window_info *win = window_from_id(id))
        size_tabbed_window(k, *win);
    check_proportional_move(k.managed);
    // Selected last, when all the tabs have been added and the stored index can refer to one of
    // them.
    tab_collection_select_tab(id, static_cast<uint32_t>(tabbed.*k.collection), tabbed.*k.selected);
}

// The size waits for the next draw, when every panel has had its own scale or font change.
int resize_when_due(const tabbed_window &k, window_info *win)
{
    // Returns 1 only when a resize was done. Several scale and font changes between two draws cost
    // one resize, since they set the same flag.
    if (win == nullptr || !(tabbed.*k.scale_changed))
        return 0;
    size_tabbed_window(k, *win);
    tabbed.*k.scale_changed = 0;
    return 1;
}

int mark_resize(const tabbed_window &k)
{
    tabbed.*k.scale_changed = 1;
    return 1;
}

int display_stats_handler(window_info *win) { return resize_when_due(stats_window, win); }
int display_help_handler(window_info *win) { return resize_when_due(help_window, win); }
int display_info_handler(window_info *win) { return resize_when_due(info_window, win); }
int ui_scale_stats_handler(window_info *) { return mark_resize(stats_window); }
int ui_scale_help_handler(window_info *) { return mark_resize(help_window); }
int ui_scale_info_handler(window_info *) { return mark_resize(info_window); }

int change_stats_font_handler(window_info *, font_cat cat)
{
    return cat == UI_FONT ? mark_resize(stats_window) : 0;
}

// The rules and encyclopedia panels have font categories of their own, and a change to either can
// alter the largest panel, so they count here as well as the UI font.
int change_help_font_handler(window_info *, font_cat cat)
{
    return cat == UI_FONT || cat == RULES_FONT || cat == ENCYCLOPEDIA_FONT ? mark_resize(help_window) : 0;
}

// Compares with the window's own font category rather than a fixed one, which is why this handler
// needs the window and ignores a null one.
int change_info_font_handler(window_info *win, font_cat cat)
{
    return win != nullptr && cat == win->font_category ? mark_resize(info_window) : 0;
}

// The tab shown now, or the stored one while the window does not exist.
unsigned current_tab(const tabbed_window &k)
{
    if (const window_info *win = existing(k)) {
        const int tab = tab_collection_get_tab(win->window_id, static_cast<uint32_t>(tabbed.*k.collection));
        // A negative answer means that no tab can be named, and the stored selection is used
        // instead.
        if (tab >= 0)
            return static_cast<unsigned>(tab);
    }
    return static_cast<unsigned>(tabbed.*k.selected);
}

} // namespace

void display_tab_stats() { open_tabbed_window(stats_window); }
void display_tab_help() { open_tabbed_window(help_window); }
void display_tab_info() { open_tabbed_window(info_window); }

// Tab 2 of statistics, tab 1 of help and tab 1 of info give 2 + (1 << 4) + (1 << 8) = 274, or
// 0x112. The mask keeps an index from spilling into the next window's four bits.
unsigned get_tab_selected()
{
    unsigned word = 0;
    for (const tabbed_window *k : all_windows)
        word |= (current_tab(*k) & 0xFu) << k->shift;
    return word;
}

// Changes the stored selections only. A window that already exists keeps its tab, and
// get_tab_selected goes on reporting that one.
void set_tab_selected(unsigned tabs_word)
{
    for (const tabbed_window *k : all_windows)
        tabbed.*k->selected = static_cast<int>((tabs_word >> k->shift) & 0xFu);
}

// Has to run before a window is first opened for the saved tab to be the one shown; a missing key
// gives tab 0.
void read_tab_selected()
{
    char section[64];
    for (const tabbed_window *k : all_windows)
        tabbed.*k->selected = static_cast<int>(json_cstate_get_unsigned_int(
            get_dict_name_WM(k->managed, section, sizeof(section)), "selected_tab", 0));
}

// Saves the tab now shown where the window exists, so a user's switch of tabs is kept without
// being copied into tabbed first.
void write_tab_selected()
{
    char section[64];
    for (const tabbed_window *k : all_windows)
        json_cstate_set_unsigned_int(get_dict_name_WM(k->managed, section, sizeof(section)), "selected_tab",
                                     current_tab(*k));
}
