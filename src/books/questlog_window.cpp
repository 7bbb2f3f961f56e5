// The quest log window: the active entries from the first shown one down, the scroll bar and the wheel,
// the search, an entry added by hand (its NPC name, then its text), and the command menu's 24 lines.
#include "books/questlog_window.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <cmath>

#include "books/npc_list_window.h"
#include "books/quest_list_window.h"
#include "books/questlog.h"
#include "core/loop_state.h"
#include "options/keys.h"
#include "render/gl_init.h"
#include "options/translate.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/paste.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

// Shows a part of active_entries, a list of indices into quest_entries, from first_entry downward.
// Each draw records in shown_entries where the entries landed, and the command menu turns a mouse
// y into an entry through that record. Scroll bar, wheel and search move the view through
// goto_entry, which keeps first_entry and the bar in step. The input popups share one input_popup,
// guarded by pending_popup; adding an entry takes two of them in turn, the second opened by the
// next draw. A change of scale or font recomputes the sizes and rewraps the entries.
Questlog_Window questlog_window;
// Holds the result of the last draw, so a hit test between two draws goes by what was drawn, not
// by what the lists have become since.
std::vector<shown_entry> shown_entries;

namespace {

constexpr uint32_t questlog_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                    WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                    WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
// Modifier bits outside this mask are dropped before the comparison with K_MARKFILTER, so they
// cannot keep the key from matching.
constexpr uint16_t search_key_mask = 0x4fc3;

enum menu_line : int {
    SHOW_ALL = 0, OPEN_QUEST_LIST, OPEN_NPC_LIST, SELECT_NPCS, JUST_THIS_NPC, JUST_THIS_QUEST, COPY_ENTRY = 7,
    COPY_ALL, FIND_TEXT, ADD_ENTRY, SELECT_ENTRY = 12, UNSELECT_ENTRY, SELECT_ALL, UNSELECT_ALL, SHOW_SELECTED,
    DELETE_ENTRY = 18, UNDELETE_ENTRY, DELETE_DUPLICATES = 21, SAVE_CHANGES = 23
};

// Rounds to the nearest pixel for values that are not negative: 5 at scale 1.5 is 7.5 and gives 8.
int scaled(float value, float scale) { return static_cast<int>(value * scale + 0.5f); }

void show_quest_list_window()
{
    // open() and the show handler can both ask for the window, and this test makes the second
    // request do nothing.
    if (!quest_list_window_shown())
        open_quest_list_window();
}

void draw_line_of_text(const std::string &text, int x, int y, float zoom)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text.data()), text.size(), UI_FONT, TDO_ZOOM,
              static_cast<double>(zoom), TDO_MAX_LINES, 1, TDO_END);
}

// Scroll bar and wheel: the view follows the bar, clamped to the list.
int follow_scroll_bar()
{
    const int window = questlog_window.window_id();
    // goto_entry writes the clamped position back to the bar, so the bar and first_entry agree
    // even if the bar stood past the list.
    questlog_window.goto_entry(vscrollbar_get_pos(window, static_cast<uint32_t>(questlog_window.scroll_id)));
    return 1;
}
int scroll_click(wl *, int, int, uint32_t) { return follow_scroll_bar(); }
int scroll_drag(wl *, int, int, uint32_t, int, int) { return follow_scroll_bar(); }

int click_handler(window_info *win, int, int, uint32_t flags)
{
    const uint32_t id = static_cast<uint32_t>(questlog_window.scroll_id);
    // The wheel moves the bar first and the view is then read from it, so wheel and dragging share
    // one path. Other clicks return 0.
    if (flags & CLICK_WHEEL_UP)
        vscrollbar_scroll_up(win->window_id, id);
    else if (flags & CLICK_WHEEL_DOWN)
        vscrollbar_scroll_down(win->window_id, id);
    else
        return 0;
    return follow_scroll_bar();
}

int mouseover_handler(window_info *, int, int my)
{
    if (my >= 0)
        questlog_window.mouse_over = true;
    return 0;
}

int keypress_handler(window_info *, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    // The search opens on the bound key or on a typed slash, whichever matches.
    const bool bound = key_def_matches(K_MARKFILTER, key_code, static_cast<uint16_t>(key_mod & search_key_mask)) != 0;
    if (!bound && std::tolower(static_cast<int>(key_unicode & 0xff)) != '/')
        return 0;
    questlog_window.start_search();
    return 1;
}

int show_handler(window_info *)
{
    if (!questlist.no_auto_open)
        show_quest_list_window();
    return 0;
}

int ui_scale_handler(window_info *win)
{
    questlog_window.ui_scale_handler(win);
    return 1;
}

int font_change_handler(window_info *win, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    questlog_window.ui_scale_handler(win);
    return 1;
}

void draw_help_line(const window_info *win)
{
    // While an input popup is pending the help line stays hidden.
    if (!show_help_text || !questlog_window.mouse_over || questlog_window.pending_popup != -1)
        return;
    draw_text(0, questlog_window.height + questlog_window.help_gap,
              reinterpret_cast<const unsigned char *>(questlog_cm_help_str), std::strlen(questlog_cm_help_str),
              UI_FONT, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(0.785f * win->current_scale), TDO_MAX_WIDTH, window_width - 80, TDO_END);
    // Cleared once the line is drawn; the mouse-over handler has to set it again before the line
    // appears another time.
    questlog_window.mouse_over = false;
}

void draw_entries(const window_info *win)
{
    // Emptied before the early return below, so an empty view leaves no old spans for entry_under
    // to find.
    shown_entries.clear();
    Questlog_Window &w = questlog_window;
    // Also covers the empty list, where first_entry is 0 and so is the size.
    if (w.first_entry >= active_entries.size())
        return;
    const float zoom = win->current_scale_small;
    const int line_height = win->small_font_len_y;
    int y = w.spacer;
    for (size_t position = w.first_entry; position < active_entries.size(); ++position) {
        const Quest_Entry &entry = quest_entries[active_entries[position]];
        const int top = y;
        glColor3f(1.0f, 1.0f, 1.0f);
        for (const std::string &line : entry.get_lines()) {
            draw_line_of_text(line, w.spacer, y, zoom);
            y += line_height;
            // Stops when the next line would not fit. With height 336, line height 15 and spacer
            // 5, the limit is passed once y exceeds 316: lines starting at 5, 20 and so on end
            // with the one at 305, after which y is 320.
            if (y + w.spacer > w.height - line_height)
                break;
        }
        // Colour for the underline of a selected entry. The entry under the menu replaces it with
        // the GUI colour, which then serves both its name and its underline.
        glColor3f(0.7f, 0.7f, 1.0f);
        // With no menu up, display_handler sets cm_entry to the size of the active list, which no
        // position equals. The name is drawn at the origin of the entry's first line, over the
        // text already there.
        if (w.cm_entry == position) {
            glColor3f(gui_color.r, gui_color.g, gui_color.b);
            draw_line_of_text(entry.displayed_npc_name, w.spacer, top, zoom);
        }
        // The selection holds indices into quest_entries, not positions, so a mark stays with its
        // entry when the filter changes the active list.
        if (selected_entries.count(active_entries[position]) != 0) {
            const int name_width = get_buf_width_zoom(
                reinterpret_cast<const unsigned char *>(entry.displayed_npc_name.data()),
                entry.displayed_npc_name.size(), UI_FONT, zoom);
            // The underline is plain geometry; with texturing on it would be coloured by the bound
            // font texture.
            glDisable(GL_TEXTURE_2D);
            glBegin(GL_LINES);
            glVertex2i(w.spacer, top + line_height);
            glVertex2i(w.spacer + name_width, top + line_height);
            glEnd();
            glEnable(GL_TEXTURE_2D);
        }
        // Recorded before the spacer is added, so the gap between two entries belongs to neither.
        shown_entries.push_back({static_cast<unsigned>(position), top, y});
        y += w.spacer;
        if (y + w.spacer > w.height - line_height)
            break;
    }
}

void popup_cancelled(void *) { questlog_window.pending_popup = -1; }
void search_entered(const char *text, void *) { questlog_window.search(text); }
void npc_name_entered(const char *text, void *)
{
    // The assignment copies the text, which is needed after this callback has returned. The next
    // popup reuses the same input_popup, so the callback just sets a flag and the next draw opens
    // it.
    questlog_window.new_npc_name = text;
    questlog_window.ask_for_text = true;
}
void entry_text_entered(const char *text, void *) { questlog_window.add_typed_entry(text); }

void open_text_popup()
{
    Questlog_Window &w = questlog_window;
    // Cleared first, or every draw would open the popup anew and discard what was typed.
    w.ask_for_text = false;
    close_ipu(&w.popup);
    init_ipu(&w.popup, w.window_id(), 1024, 5, 40, popup_cancelled, entry_text_entered);
    w.popup.allow_nonprint_chars = 1;
    display_popup_win(&w.popup, questlog_add_text_prompt_str);
    centre_popup_window(&w.popup);
}

int display_handler(window_info *win)
{
    Questlog_Window &w = questlog_window;
    if (w.ask_for_text)
        open_text_popup();
    questlist.check_title_requests();
    // Must come before draw_entries, which compares cm_entry with the positions it draws. While a
    // menu is up, cm_entry keeps the value that grey_menu_lines gave it.
    if (cm_window_shown() == CM_INIT_VALUE) {
        w.cm_entry = active_entries.size();
        draw_help_line(win);
    }
    draw_entries(win);
    return 1;
}

int menu_handler(window_info *, int, int, int my, int option)
{
    questlog_window.menu_choice(my, option);
    return 1;
}

void menu_pre_show(window_info *, int, int, int my, window_info *) { questlog_window.grey_menu_lines(my); }

// Switches to the NPC filter with all names off, then turns on the one given. With null none stays
// on, and the choice is left to the NPC list window.
void select_npcs_from_none(const std::string *also)
{
    active_filter = QLFLT_NPC;
    questlist.selected_quest_id = Quest::UNSET_ID;
    for (auto &[name, on] : npc_filter.selection)
        on = 0;
    // The name points into a quest entry, so it is used before the rebuild. The index operator
    // adds the name if the selection lacks it.
    if (also != nullptr)
        npc_filter.selection[*also] = 1;
    questlog_container.rebuild_active_entries(questlog_window.first_entry_index());
    open_npc_list_window();
}

} // namespace

int Questlog_Window::window_id() const { return get_id_MW(MW_QUEST); }

void Questlog_Window::open()
{
    int window = window_id();
    // An id may be stored while its window no longer exists, so both are checked before the window
    // is shown again instead of created.
    if (window >= 0 && window_from_id(window) != nullptr) {
        show_window(window);
    } else {
        const int parent = not_on_top_now(MW_QUEST) ? layout.game_root_win : -1;
        // Created with size 0 by 0; ui_scale_handler below gives it its real size.
        window = create_window(tab_questlog, parent, 0, get_pos_x_MW(MW_QUEST), get_pos_y_MW(MW_QUEST), 0, 0,
                               questlog_flags);
        if (window < 0)
            return;
        set_id_MW(MW_QUEST, window);
        set_window_custom_scale(window, MW_QUEST);
        // Inside this member function the bare name ui_scale_handler would find the member, so the
        // leading :: picks the free function.
        set_window_handlers(window, {
            .display = display_handler,
            .click = click_handler,
            .mouseover = mouseover_handler,
            .keypress = keypress_handler,
            .show = show_handler,
            .ui_scale = ::ui_scale_handler,
            .font_change = font_change_handler,
        });
        window_info *win = window_from_id(window);
        // Has to run before the scroll bar is added, because it computes the width and height that
        // place the bar.
        ui_scale_handler(win);
        check_proportional_move(MW_QUEST);
        // The last position, which is -1 for an empty list. The bar gets 0 in that case, and
        // goto_entry turns -1 into 0. Otherwise the window opens at the last active entry.
        const int last = static_cast<int>(active_entries.size()) - 1;
        scroll_id = static_cast<int>(vscrollbar_add_extended(
            window, static_cast<uint32_t>(scroll_id), nullptr, static_cast<uint16_t>(width - win->box_size),
            static_cast<uint16_t>(win->box_size), static_cast<uint16_t>(win->box_size),
            static_cast<uint16_t>(height - win->box_size), 0, 1.0f, std::max(0, last), 1, std::max(0, last)));
        goto_entry(last);
        widget_set_OnClick(window, static_cast<uint32_t>(scroll_id), scroll_click);
        widget_set_OnDrag(window, static_cast<uint32_t>(scroll_id), scroll_drag);
        if (!cm_valid(cm_id)) {
            cm_id = cm_create(cm_questlog_menu_str, menu_handler);
            cm_add_window(cm_id, window);
            cm_set_pre_show_handler(cm_id, menu_pre_show);
            popup = input_popup{};
        }
    }
    if (!questlist.no_auto_open)
        show_quest_list_window();
}

void Questlog_Window::ui_scale_handler(window_info *win)
{
    if (win == nullptr)
        return;
    // The order matters from here on: the spacings feed the row height, that feeds the window
    // size, and the size places the scroll bar. At scale 1 with a small font height of 15, a row
    // is 15 + 2 * 3 = 21 and the height 16 * 21 = 336.
    const float scale = win->current_scale;
    spacer = scaled(5, scale);
    row_pad = scaled(3, scale);
    help_gap = scaled(10, scale);
    row_height = win->small_font_len_y + 2 * row_pad;
    const int text_width = static_cast<int>(560 * scale);
    width = text_width + 2 * spacer + win->box_size;
    height = 16 * row_height;
    // The bar starts one box size below the top edge, so its length is shorter by the same amount.
    widget_resize(win->window_id, static_cast<uint32_t>(scroll_id), static_cast<uint16_t>(win->box_size),
                  static_cast<uint16_t>(height - win->box_size));
    widget_move(win->window_id, static_cast<uint32_t>(scroll_id), static_cast<uint16_t>(width - win->box_size),
                static_cast<uint16_t>(win->box_size));
    resize_window(win->window_id, width, height);
    quest_list_window_ui_scale();
    npc_list_window_ui_scale();
    // Both statics must be set before the loop, since rewrapping depends on the text width and
    // zoom.
    Quest_Entry::content_width = text_width;
    Quest_Entry::content_zoom = win->current_scale_small;
    for (Quest_Entry &entry : quest_entries)
        entry.rewrap_lines();
}

void Questlog_Window::goto_entry(int n)
{
    const int count = static_cast<int>(active_entries.size());
    // With 40 entries, -1 becomes 0 and 55 becomes 39. An empty list gives 0 as well, so
    // first_entry can still equal the list's size and its readers have to check.
    if (n <= 0)
        n = 0;
    else if (n >= count)
        n = std::max(0, count - 1);
    first_entry = static_cast<unsigned>(n);
    vscrollbar_set_pos(window_id(), static_cast<uint32_t>(scroll_id), n);
}

void Questlog_Window::entries_changed(size_t n)
{
    // The bar's length is the last position, not the count: 40 entries give 39. Without a window
    // the bar is left alone, but first_entry is still updated.
    if (window_from_id(window_id()) != nullptr)
        vscrollbar_set_bar_len(window_id(), static_cast<uint32_t>(scroll_id),
                               active_entries.empty() ? 0 : static_cast<int>(active_entries.size()) - 1);
    goto_entry(static_cast<int>(n));
}

size_t Questlog_Window::first_entry_index() const
{
    return first_entry < active_entries.size() ? active_entries[first_entry] : 0;
}

size_t Questlog_Window::entry_under(int y) const
{
    for (const shown_entry &shown : shown_entries)
        if (shown.top < y && y < shown.bottom)
            return shown.position;
    return active_entries.size();
}

void Questlog_Window::search(const char *text)
{
    const size_t count = active_entries.size();
    for (size_t step = 1; step <= count; ++step) {
        // Starts after the first shown entry, wraps round and tries that entry last: with 5
        // entries and first_entry 3 the order is 4, 0, 1, 2, 3. A hit moves to the top, so
        // repeating the search finds the next one. An empty list never enters the loop, so there
        // is no division by zero.
        const size_t position = (first_entry + step) % count;
        if (quest_entries[active_entries[position]].contains_string(text)) {
            goto_entry(static_cast<int>(position));
            return;
        }
    }
    play_ui_sound("alert1");
}

void Questlog_Window::start_search()
{
    // Finding and adding share one popup, so neither may start while the other is pending.
    if (pending_popup != -1)
        return;
    pending_popup = FIND_TEXT;
    close_ipu(&popup);
    init_ipu(&popup, window_id(), 21, 1, 22, popup_cancelled, search_entered);
    // The popup stays open after a search, so the same text can be entered again to go on to the
    // next match.
    popup.accept_do_not_close = 1;
    display_popup_win(&popup, questlog_find_prompt_str);
    centre_popup_window(&popup);
}

void Questlog_Window::start_adding_entry(int y)
{
    if (pending_popup != -1)
        return;
    pending_popup = ADD_ENTRY;
    const size_t position = entry_under(y);
    // The position is turned into an index in quest_entries now, because the active list may be
    // rebuilt while the user types. A y on no entry gives the end of quest_entries.
    insert_position = static_cast<int>(position < active_entries.size() ? active_entries[position]
                                                                          : quest_entries.size());
    close_ipu(&popup);
    init_ipu(&popup, window_id(), 16, 1, 17, popup_cancelled, npc_name_entered);
    display_popup_win(&popup, questlog_add_npc_prompt_str);
    centre_popup_window(&popup);
}

void Questlog_Window::add_typed_entry(const char *text)
{
    // An accepted text ends the adding, so the popup slot is released here as popup_cancelled does
    // for a cancelled one.
    pending_popup = -1;
    questlog_container.insert_by_hand(static_cast<size_t>(insert_position), std::string(1, static_cast<char>(133)) + text,
                                      new_npc_name);
}

// Joins the wrapped lines with spaces, leaves out colour bytes and ends in a newline: lines "Ann:
// go" and "north" give "Ann: go north" and a line end. The position must be inside active_entries;
// it is not checked here.
std::string Questlog_Window::copied_entry(size_t position) const
{
    std::string copied;
    for (const std::string &line : quest_entries[active_entries[position]].get_lines()) {
        // Taken as unsigned, because a plain char above 127 could reach is_color as a negative
        // number.
        for (unsigned char c : line)
            if (!is_color(c))
                copied += static_cast<char>(c);
        copied += ' ';
    }
    if (!copied.empty())
        copied.back() = '\n';
    return copied;
}

void Questlog_Window::grey_menu_lines(int y)
{
    // Also marks the entry for draw_entries, which highlights its name while the menu is up.
    cm_entry = entry_under(y);
    const bool empty = quest_entries.empty();
    const bool has_entry = cm_entry < active_entries.size();
    const Quest_Entry *entry = has_entry ? &quest_entries[active_entries[cm_entry]] : nullptr;
    const bool selected = has_entry && selected_entries.count(active_entries[cm_entry]) != 0;
    const bool no_active = active_entries.empty();
    const bool popup_open = pending_popup != -1;
    // The entry pointer is null without an entry, so the rows that read it test has_entry first
    // and rely on the short circuit.
    const std::pair<int, bool> greyed[] = {
        {SHOW_ALL, empty},
        {OPEN_QUEST_LIST, quest_list_window_shown() || empty},
        {OPEN_NPC_LIST, npc_list_window_shown() || empty},
        {SELECT_NPCS, empty},
        {JUST_THIS_NPC, !has_entry},
        {JUST_THIS_QUEST, !has_entry || entry->quest_id == Quest::UNSET_ID},
        {COPY_ENTRY, !has_entry || entry->deleted},
        {COPY_ALL, no_active},
        {FIND_TEXT, popup_open || no_active},
        {ADD_ENTRY, popup_open},
        {SELECT_ENTRY, !has_entry || entry->deleted || selected},
        {UNSELECT_ENTRY, !has_entry || !selected},
        {SELECT_ALL, empty},
        {UNSELECT_ALL, selected_entries.empty()},
        {SHOW_SELECTED, selected_entries.empty()},
        {DELETE_ENTRY, !has_entry || entry->deleted},
        {UNDELETE_ENTRY, !has_entry || !entry->deleted},
        {DELETE_DUPLICATES, empty},
        {SAVE_CHANGES, !questlog_container.need_to_save},
    };
    for (const auto &[line, grey] : greyed)
        cm_grey_line(cm_id, static_cast<size_t>(line), grey ? 1 : 0);
}

void Questlog_Window::menu_choice(int y, int option)
{
    const size_t position = entry_under(y);
    const bool has_entry = position < active_entries.size();
    // The 0 is a filler; the cases that use the index test the entry pointer first.
    const size_t index = has_entry ? active_entries[position] : 0;
    Quest_Entry *entry = has_entry ? &quest_entries[index] : nullptr;
    switch (option) {
    case SHOW_ALL: questlog_container.show_all_entries(); break;
    case OPEN_QUEST_LIST: show_quest_list_window(); break;
    case OPEN_NPC_LIST: open_npc_list_window(); break;
    case SELECT_NPCS: select_npcs_from_none(nullptr); break;
    case JUST_THIS_NPC:
        if (entry != nullptr)
            select_npcs_from_none(&entry->npc);
        break;
    case JUST_THIS_QUEST:
        if (entry == nullptr)
            break;
        questlist.selected_quest_id = entry->quest_id;
        active_filter = QLFLT_QUEST;
        // An entry exists here, so the size is at least 1 and the subtraction cannot wrap.
        questlog_container.rebuild_active_entries(quest_entries.size() - 1);
        quest_list_window_scroll_to_selected();
        break;
    case COPY_ENTRY:
        if (entry != nullptr)
            copy_to_clipboard(copied_entry(position).c_str());
        break;
    case COPY_ALL: {
        std::string all;
        for (size_t p = 0; p < active_entries.size(); ++p)
            all += copied_entry(p);
        copy_to_clipboard(all.c_str());
        break;
    }
    case FIND_TEXT: start_search(); break;
    case ADD_ENTRY: start_adding_entry(y); break;
    case SELECT_ENTRY:
        if (entry != nullptr)
            selected_entries.insert(index);
        break;
    case UNSELECT_ENTRY:
        if (entry != nullptr)
            selected_entries.erase(index);
        break;
    // Adds the entries of the current filter to the selection; those selected earlier stay
    // selected.
    case SELECT_ALL: selected_entries.insert(active_entries.begin(), active_entries.end()); break;
    case UNSELECT_ALL:
        // Under the selection filter an emptied selection would leave nothing to show, so the
        // filter is left before the set is cleared.
        if (active_filter == QLFLT_SEL)
            questlog_container.show_all_entries();
        selected_entries.clear();
        break;
    case SHOW_SELECTED:
        active_filter = QLFLT_SEL;
        questlog_container.rebuild_active_entries(first_entry_index());
        break;
    case DELETE_ENTRY:
    case UNDELETE_ENTRY:
        if (entry == nullptr)
            break;
        // Deleting just sets a mark, which is why the same code can undo it. The displayed name is
        // then refreshed, and need_to_save makes the save line available.
        entry->deleted = option == DELETE_ENTRY;
        entry->update_displayed_npc_name();
        questlog_container.need_to_save = true;
        break;
    case DELETE_DUPLICATES: questlog_container.delete_duplicates(); break;
    case SAVE_CHANGES: questlog_container.save(); break;
    default: break;
    }
}

void display_questlog() { questlog_window.open(); }
