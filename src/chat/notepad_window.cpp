// The Notepad tab of the information window: a tab collection with the Main tab (a button per note in two
// columns, New Category, Save Notes with its menu, a scroll bar) and one closable tab per opened note.
#include "chat/notepad.h"
#include "chat/notepad_popup.h"
#include "chat/text.h"

#include "core/loop_state.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the notepad tab and keeps its two-column list of note buttons, the scroll bar and the
// opened note tabs in step with note_list. fill_notepad_window creates the widgets, loads the
// notes and lays them out; after that the handlers do the work. A new name travels from popup_str
// through notepad_add_continued to a button and an open tab. The layout numbers are shared state:
// resize_buttonwin_handler computes them and note_button_set_pos combines them with the scroll
// position, so a change to either has to be followed by place_all_buttons.
constexpr int INFO_WINDOW = 8;   // the managed row whose scale the notepad takes
constexpr uint32_t TIMED_MESSAGE_MS = 5000;
constexpr float TAB_TEXT_ZOOM = 0.7065f;

uint32_t note_tabcollection_id = 0;
int main_note_tab_id = -1;
uint32_t new_note_button_id = 0, save_notes_button_id = 0, note_button_scroll_id = 0;
size_t cm_save_id = CM_INIT_VALUE;
int note_button_max_rows = 10;
int note_button_width = 0, note_button_height = 0, note_button_space = 0, note_button_y_offset = 0;
float note_button_zoom = 0.8f;
int widget_space = 5;
int note_widget_id = 0;   // the next note text field's id; only grows
// Hover hint for one frame: display_notepad_handler clears it on drawing, so a mouseover handler
// has to set it again for the hint to stay.
const char *note_message = nullptr;
const char *timed_note_message = nullptr;
uint32_t note_message_timer = 0;
uint32_t last_remove_click = 0;
input_popup popup_str;   // asks for a new note's name
constexpr int NOTE_NAME_INPUT = 26;   // bytes the name popup takes: 25 characters and the terminator

// Rounds to the nearest pixel: scale 1.5 gives 7.5 + 0.5, so 8.
int spacing(float scale) { return static_cast<int>(5 * scale + 0.5f); }

// The two top buttons sit in equal columns, so the wider one sets both. With a widest button of
// 120 and widget_space 5 the minimum is (120 + 10 + 10) * 2 = 280. widget_space has to match the
// current scale before the call.
void set_min_width(window_info *win)
{
    const int widest = std::max(calc_button_width(button_new_category, win->font_category, win->current_scale),
                                calc_button_width(button_save_notes, win->font_category, win->current_scale));
    win->min_len_x = (widest + 2 * widget_space + 10) * 2;
}

// Turns a note's index into a cell: even indexes go left, odd ones right. With the scroll position
// at 3, note 7 lands in row 7 / 2 - 3 = 0, right column. A button outside the visible rows is only
// hidden and comes back through the same call.
void note_button_set_pos(int i)
{
    const int row = i / 2 - std::max(0, vscrollbar_get_pos(main_note_tab_id, note_button_scroll_id));
    const auto id = static_cast<uint32_t>(note_list[static_cast<size_t>(i)].button_id);
    if (row < 0 || row >= note_button_max_rows) {
        widget_set_flags(main_note_tab_id, id, WIDGET_INVISIBLE);
        return;
    }
    widget_unset_flags(main_note_tab_id, id, WIDGET_INVISIBLE);
    widget_move(main_note_tab_id, id, static_cast<uint16_t>((widget_space + note_button_width) * (i % 2) + widget_space),
                static_cast<uint16_t>((note_button_space + note_button_height) * row + note_button_y_offset));
}

void place_all_buttons()
{
    for (int i = 0; i < nr_notes; ++i)
        note_button_set_pos(i);
}

// Scroll positions count rows, with an odd last note taking a whole one. 25 notes and 10 visible
// rows give 13 - 10 = 3 steps; a list that fits gives 0.
void update_scroll_len()
{
    vscrollbar_set_bar_len(main_note_tab_id, note_button_scroll_id,
                           std::max(0, (nr_notes + 1) / 2 - note_button_max_rows));
}

// Scrolls just far enough: a row below the view becomes the last visible one, a row above it the
// first. With 10 rows shown from position 0, row 12 sets position 3, so rows 3 to 12 appear.
void scroll_to_note_button(int i)
{
    const int row = i / 2;
    const int p = std::max(0, vscrollbar_get_pos(main_note_tab_id, note_button_scroll_id));
    if (p < row && row < p + note_button_max_rows)
        return;
    vscrollbar_set_pos(main_note_tab_id, note_button_scroll_id, row >= p + note_button_max_rows ? row - note_button_max_rows + 1 : row);
    place_all_buttons();
}

// Forgets the window id when a note's tab is destroyed; otherwise open_note_tab would try to
// select a tab that is gone instead of making a new one.
int note_tab_destroy(window_info *win)
{
    for (note_entry &note : note_list)
        if (note.window == win->window_id)
            note.window = -1;
    return 1;
}

// Does nothing for a note that is not open. The id is reset even when the collection does not know
// the tab, so no stale id is left behind.
void close_note_tab(note_entry &note)
{
    if (note.window < 0)
        return;
    const int nr = tab_collection_get_tab_nr(notepad_win, note_tabcollection_id, note.window);
    if (nr >= 0)
        tab_collection_close_tab(notepad_win, note_tabcollection_id, nr);
    note.window = -1;
}

// The note to remove is the one whose window is the selected tab. Returns 0 when no mouse button
// was used or the selected tab belongs to no note.
int notepad_remove_category(wl *, int, int, uint32_t flags)
{
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return 0;
    if (!safe_button_click(&last_remove_click))
        return 1;
    const int shown = tab_collection_get_tab_id(notepad_win, note_tabcollection_id);
    const auto note = std::find_if(note_list.begin(), note_list.begin() + nr_notes,
                                   [shown](const note_entry &n) { return n.window >= 0 && n.window == shown; });
    if (note == note_list.begin() + nr_notes)
        return 0;
    const int index = static_cast<int>(note - note_list.begin());
    // The tab and the button go first, while the entry still holds their ids; notepad_remove_note
    // then gives up the entry itself.
    close_note_tab(*note);
    widget_destroy(main_note_tab_id, static_cast<uint32_t>(note->button_id));
    notepad_remove_note(index);
    place_all_buttons();
    update_scroll_len();
    // Back to the top, as the old position may lie past the shortened list. The buttons are placed
    // again because their rows depend on the position.
    vscrollbar_set_pos(main_note_tab_id, note_button_scroll_id, 0);
    place_all_buttons();
    return 1;
}

int mouseover_remove_handler(wl *, int, int)
{
    if (!disable_double_click && show_help_text)
        note_message = dc_note_remove;
    return 0;
}

// Finds the note by the id of the clicked button, the only part of w that is read. An open note
// just has its tab selected, so it never gets a second one. Returns -1 when no mouse button was
// used, 1 once the note is found, even if its tab could not be made, and 0 when no note owns the
// button.
int open_note_tab(wl *w, int, int, uint32_t flags)
{
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return -1;
    for (note_entry &note : note_list) {
        // Negative ids are skipped before the cast, which would turn -1 into a huge unsigned id.
        if (note.button_id < 0 || static_cast<uint32_t>(note.button_id) != w->id)
            continue;
        if (note.window >= 0) {
            tab_collection_select_tab(notepad_win, note_tabcollection_id,
                                      tab_collection_get_tab_nr(notepad_win, note_tabcollection_id, note.window));
            return 1;
        }
        note.window = tab_add(notepad_win, note_tabcollection_id, note.name, 0, 1, WINDOW_USE_UI_SCALE);
        window_info *tab = window_from_id(note.window);
        if (tab == nullptr) {
            note.window = -1;
            return 1;
        }
        set_window_custom_scale(note.window, INFO_WINDOW);
        set_window_handlers(note.window, {.destroy = note_tab_destroy});
        const float s = tab->current_scale;
        note.button = static_cast<int>(button_add_extended(note.window, next_widget_id(), nullptr,
                                                           static_cast<uint16_t>(widget_space),
                                                           static_cast<uint16_t>(widget_space), 0, 0, 0, s,
                                                           button_remove_category));
        widget_set_OnClick(note.window, static_cast<uint32_t>(note.button), notepad_remove_category);
        widget_set_OnMouseover(note.window, static_cast<uint32_t>(note.button), mouseover_remove_handler);
        // The text field is fitted under the button, so the button has to exist and be measured
        // first. With widget_space 5, a 25-pixel button and a tab 300 high, the field starts at 35
        // and is 300 - 15 - 25 = 260 high, leaving 5 pixels below.
        const int button_height = std::max(0, widget_get_height(note.window, static_cast<uint32_t>(note.button)));
        note.input = static_cast<int>(text_field_add_extended(
            note.window, static_cast<uint32_t>(note_widget_id++), nullptr, static_cast<uint16_t>(widget_space),
            static_cast<uint16_t>(button_height + 2 * widget_space),
            static_cast<uint16_t>(std::max(0, tab->len_x - 2 * widget_space)),
            static_cast<uint16_t>(std::max(0, tab->len_y - 3 * widget_space - button_height)),
            TEXT_FIELD_BORDER | TEXT_FIELD_EDITABLE | TEXT_FIELD_CAN_GROW | TEXT_FIELD_SCROLLBAR, NOTE_FONT, s,
            &note.text, 1, CHAT_ALL, widget_space, widget_space));
        tab_collection_select_tab(notepad_win, note_tabcollection_id,
                                  tab_collection_get_tab_nr(notepad_win, note_tabcollection_id, note.window));
        return 1;
    }
    return 0;
}

// Needs the layout numbers computed beforehand, as the button's width, height and zoom come from
// them. The button is made at 0, 0 and then moved to its cell.
void note_button_add(int index)
{
    note_entry &note = note_list[static_cast<size_t>(index)];
    const auto id = button_add_extended(main_note_tab_id, static_cast<uint32_t>(note.button_id), nullptr, 0, 0,
                                        static_cast<uint16_t>(note_button_width),
                                        static_cast<uint16_t>(note_button_height), 0, note_button_zoom, note.name);
    widget_set_OnClick(main_note_tab_id, id, open_note_tab);
    note_button_set_pos(index);
    update_scroll_len();
    // With more rows than fit, the view follows the new button. The scroll length is updated
    // before this so that the last row can be reached.
    if ((nr_notes + 1) / 2 > note_button_max_rows)
        scroll_to_note_button(index);
    else
        vscrollbar_set_pos(main_note_tab_id, note_button_scroll_id, 0);
}

// The name popup's acceptance: a new empty note, its button, and its tab opened.
void notepad_add_continued(const char *name, void *)
{
    const int index = notepad_add_note(name);
    note_button_add(index);
    // open_note_tab is a click handler, so it gets a made-up widget carrying just the id it
    // searches for, and a left click to pass its flag test.
    wl button{};
    button.id = static_cast<uint32_t>(note_list[static_cast<size_t>(index)].button_id);
    open_note_tab(&button, 0, 0, CLICK_LEFT);
}

void init_name_popup()
{
    init_ipu(&popup_str, main_note_tab_id, NOTE_NAME_INPUT, 1, NOTE_NAME_INPUT + 1, nullptr, notepad_add_continued);
}

// Only opens the popup; the note is made in notepad_add_continued once a name is accepted, so
// giving up adds none.
int notepad_add_category(wl *, int, int, uint32_t flags)
{
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return 0;
    note_list.reserve(note_list.size() + 1);
    display_popup_win(&popup_str, label_note_name);
    centre_popup_window(&popup_str);
    return 1;
}

int click_save_handler(wl *, int, int, uint32_t flags)
{
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return 0;
    if (!notepad_save_file())
        timed_note_message = note_save_failed;
    else
        timed_note_message = using_named_notes ? character_notes_saved_str : note_saved;
    // Started for a failure too, so either message gets its full time.
    note_message_timer = ui_ticks();
    return 1;
}

int mouseover_save_handler(wl *, int, int)
{
    note_message = notes_save_tooltip_str;
    return 0;
}

int cm_set_file_name_handler(window_info *, int, int, int, int option)
{
    if (option != 0)
        return 0;
    // Greyed once used; fill_notepad_window greys the same line when named notes are already in
    // use.
    cm_grey_line(cm_save_id, 0, 1);
    notepad_use_character_file();
    timed_note_message = using_character_notes_str;
    note_message_timer = ui_ticks();
    return 1;
}

// The bar only holds a position; the list follows it when the buttons are placed again.
int note_button_scroll_handler(wl *, int, int, uint32_t)
{
    place_all_buttons();
    return 1;
}

int note_button_drag_handler(wl *, int, int, uint32_t, int, int)
{
    place_all_buttons();
    return 1;
}

// Serves both the notepad window and its Main tab, so the bar is looked up in main_note_tab_id and
// not in the window passed in. Returns 0 only when the bar is not found; clicks other than the
// wheel's do nothing but count as handled.
int click_buttonwin_handler(window_info *, int, int, uint32_t flags)
{
    if (widget_find(main_note_tab_id, note_button_scroll_id) == nullptr)
        return 0;
    if (flags & CLICK_WHEEL_UP)
        vscrollbar_scroll_up(main_note_tab_id, note_button_scroll_id);
    else if (flags & CLICK_WHEEL_DOWN)
        vscrollbar_scroll_down(main_note_tab_id, note_button_scroll_id);
    else
        return 1;
    place_all_buttons();
    return 1;
}

// Works from the top down: the two buttons are resized, their measured height fixes where the list
// starts, then row height and row count follow, and place_all_buttons applies the result. Each
// call starts from the row count the previous one left.
int resize_buttonwin_handler(window_info *win, int width, int height)
{
    const float s = win->current_scale;
    const int tab_height = tab_collection_calc_tab_height(win->font_category, TAB_TEXT_ZOOM * s);
    button_resize(win->window_id, new_note_button_id, 0, 0, s);
    button_resize(win->window_id, save_notes_button_id, 0, 0, s);
    const wl *scroll = widget_find(win->window_id, note_button_scroll_id);
    // Four gaps: at the left edge, between the columns, before the bar and after it. Width 340,
    // box_size 20 and widget_space 5 give (340 - 20 - 20) / 2 = 150.
    int column = (width - win->box_size - 4 * widget_space) / 2;
    // Without a visible bar the columns share its width and one gap: in that example 25 / 2 adds
    // 12 pixels to each.
    if (scroll == nullptr || (scroll->flags & WIDGET_INVISIBLE))
        column += (win->box_size + widget_space) / 2;
    const int new_width = widget_get_width(win->window_id, new_note_button_id);
    const int save_width = widget_get_width(win->window_id, save_notes_button_id);
    widget_move(win->window_id, new_note_button_id, static_cast<uint16_t>(widget_space + (column - new_width) / 2),
                static_cast<uint16_t>(2 * widget_space));
    widget_move(win->window_id, save_notes_button_id,
                static_cast<uint16_t>(column + 2 * widget_space + (column - save_width) / 2),
                static_cast<uint16_t>(2 * widget_space));
    note_button_width = column;
    note_button_zoom = 0.8f * s;
    note_button_y_offset = 3 * widget_space + widget_get_height(win->window_id, new_note_button_id);
    for (const note_entry &note : note_list)
        button_resize(win->window_id, static_cast<uint32_t>(note.button_id), static_cast<uint16_t>(column), 0,
                      note_button_zoom);
    // Before the buttons exist (the first layout) their height is the default one.
    const int first_height =
        nr_notes > 0 ? widget_get_height(win->window_id, static_cast<uint32_t>(note_list[0].button_id)) : -1;
    note_button_height = first_height > 0 ? first_height : static_cast<int>(22 * s + 0.5f);
    const int avail = height - note_button_y_offset - tab_height;
    int per_row = note_button_max_rows > 0 ? avail / note_button_max_rows : avail;
    note_button_space = per_row - note_button_height;
    if (note_button_space < note_button_width) {
        // As many rows as fit with a gap of 2 pixels times the scale. 300 pixels at scale 1 with
        // 22-pixel buttons give 300 / 24 = 12 rows of 25 pixels, so the gap becomes 3. Keeping at
        // least one row also keeps the next division from being by zero.
        note_button_max_rows = std::max(1, avail / (static_cast<int>(2 * s + 0.5f) + std::max(1, note_button_height)));
        per_row = avail / note_button_max_rows;
        note_button_space = per_row - note_button_height;
    }
    widget_resize(win->window_id, note_button_scroll_id, static_cast<uint16_t>(win->box_size),
                  static_cast<uint16_t>(std::max(0, per_row * note_button_max_rows - widget_space)));
    widget_move(win->window_id, note_button_scroll_id, static_cast<uint16_t>(width - widget_space - win->box_size),
                static_cast<uint16_t>(note_button_y_offset));
    place_all_buttons();
    return 0;
}

// A timed message holds back the hover hint while it lasts. It is dropped, not paused, when its
// time is up or a tab other than Main is selected, and that frame draws no text. The text goes 10
// pixels below the window's bottom edge.
int display_notepad_handler(window_info *win)
{
    const char *text = nullptr;
    if (timed_note_message != nullptr) {
        if (tab_collection_get_tab(win->window_id, note_tabcollection_id) == 0 &&
            ui_ticks() - note_message_timer <= TIMED_MESSAGE_MS)
            text = timed_note_message;
        else
            timed_note_message = nullptr;
    } else if (note_message != nullptr) {
        text = note_message;
        note_message = nullptr;
    }
    if (text != nullptr)
        draw_text(0, win->len_y + 10, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT,
                  TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_MAX_WIDTH, window_width - 80, TDO_ZOOM,
                  static_cast<double>(0.785f * win->current_scale), TDO_END);
    return 1;
}

int ui_scale_notepad_handler(window_info *win)
{
    // Has to come first, because set_min_width reads it.
    widget_space = spacing(win->current_scale);
    set_min_width(win);
    return 1;
}

int change_notepad_font_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    set_min_width(win);
    return 1;
}

int resize_notepad_handler(window_info *win, int width, int height)
{
    widget_space = spacing(win->current_scale);
    widget_set_size(win->window_id, note_tabcollection_id, TAB_TEXT_ZOOM * win->current_scale);
    widget_resize(win->window_id, note_tabcollection_id, static_cast<uint16_t>(width),
                  static_cast<uint16_t>(std::max(0, height - widget_space)));
    widget_move(win->window_id, note_tabcollection_id, 0, static_cast<uint16_t>(widget_space));
    // Open notes are closed, not resized: open_note_tab works out their widget sizes once and sets
    // no resize handler. The next click on a note's button builds the tab anew.
    for (note_entry &note : note_list)
        close_note_tab(note);
    // Closed while the record still holds the popup's window id, and only then filled afresh.
    close_ipu(&popup_str);
    init_name_popup();
    update_scroll_len();
    vscrollbar_set_pos(main_note_tab_id, note_button_scroll_id, 0);
    return 0;
}

} // namespace

// Returns the window, or -1 when it or its Main tab cannot be found. The order is fixed by the
// ids: the tab collection before the Main tab, and that tab before the buttons, menu, bar and
// popup that use it.
int fill_notepad_window(int window)
{
    window_info *win = window_from_id(window);
    if (win == nullptr)
        return -1;
    notepad_win = window;
    set_window_custom_scale(window, INFO_WINDOW);
    set_window_handlers(window, {
        .display = display_notepad_handler,
        .click = click_buttonwin_handler,
        .resize = resize_notepad_handler,
        .ui_scale = ui_scale_notepad_handler,
        .font_change = change_notepad_font_handler,
    });
    widget_space = spacing(win->current_scale);
    set_min_width(win);

    note_tabcollection_id = static_cast<uint32_t>(tab_collection_add_extended(
        window, next_widget_id(), nullptr, 0, static_cast<uint16_t>(widget_space), static_cast<uint16_t>(win->len_x),
        static_cast<uint16_t>(std::max(0, win->len_y - widget_space)), 0, TAB_TEXT_ZOOM * win->current_scale, 20, 0));
    main_note_tab_id = tab_add(window, note_tabcollection_id, tab_main, 0, 0, WINDOW_USE_UI_SCALE);
    if (window_from_id(main_note_tab_id) == nullptr)
        return -1;
    set_window_custom_scale(main_note_tab_id, INFO_WINDOW);
    set_window_handlers(main_note_tab_id, {.click = click_buttonwin_handler, .resize = resize_buttonwin_handler});

    new_note_button_id = button_add(main_note_tab_id, nullptr, button_new_category, 0, 0);
    widget_set_OnClick(main_note_tab_id, new_note_button_id, notepad_add_category);
    save_notes_button_id = button_add(main_note_tab_id, nullptr, button_save_notes, 0, 0);
    widget_set_OnClick(main_note_tab_id, save_notes_button_id, click_save_handler);
    widget_set_OnMouseover(main_note_tab_id, save_notes_button_id, mouseover_save_handler);
    cm_save_id = cm_create(cm_use_character_notepad_str, cm_set_file_name_handler);
    cm_add_widget(cm_save_id, main_note_tab_id, static_cast<int>(save_notes_button_id));
    note_button_scroll_id = vscrollbar_add_extended(main_note_tab_id, next_widget_id(), nullptr, 0, 0, 0, 0, 0,
                                                    1.0f, 0, 1, 0);
    widget_set_OnClick(main_note_tab_id, note_button_scroll_id, note_button_scroll_handler);
    widget_set_OnDrag(main_note_tab_id, note_button_scroll_id, note_button_drag_handler);

    close_ipu(&popup_str);
    init_name_popup();
    notepad_loaded = 1;
    notepad_load_file();
    const window_info *tab = window_from_id(main_note_tab_id);
    // Called directly to get the column width, row height and zoom that note_button_add needs for
    // the buttons made next.
    resize_buttonwin_handler(window_from_id(main_note_tab_id), tab->len_x, tab->len_y);
    // nr_notes is already the full count, so a list too long to fit is scrolled along and ends
    // with its last note in view.
    for (int i = 0; i < nr_notes; ++i)
        note_button_add(i);
    if (using_named_notes)
        cm_grey_line(cm_save_id, 0, 1);
    return window;
}
