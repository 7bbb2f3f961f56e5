/*
 * Creates, lays out, draws and drives the invasion window, and plays a stored command list on a
 * timer. One global Container holds all the state, and the plain functions handed to the toolkit
 * only forward to it. init builds the widgets and ends in ui_scale, which computes every position
 * from font and widget sizes and runs again after a resize, scale or font change. Mouse-over
 * records the row under the pointer, and clicks then act on that row. Playback keeps its place in
 * the commands list's own selection, so start_play, play_next and update_play share it with the
 * player's clicks.
 */
#include "commands/invasion_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "books/questlog.h"
#include "commands/invasion_session.h"
#include "options/json_io.h"
#include "render/gl_init.h"
#include "core/loop_state.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

namespace invasion_window {

Container container;
// Passed by address to safe_button_click, so the time of the last click on a command row outlives
// a single click event.
uint32_t Container::last_click = 0;

namespace {

constexpr uint32_t tool_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                WINDOW_DRAGGABLE | WINDOW_RESIZEABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
// Input fields are numbered from here upwards, clear of the fixed ids 1 to 9 in widget_ids,
// because ids must not clash within one window.
constexpr int first_field_id = 101;

enum widget_ids : int {
    LISTS_SCROLLBAR = 1, ADD_LIST_BUTTON = 2, RELOAD_BUTTON = 3, COMMANDS_SCROLLBAR = 4, PLAY_BUTTON = 5,
    STOP_BUTTON = 6, LAUNCH_BUTTON = 7, ADD_BUTTON = 8, REPLACE_BUTTON = 9,
};

// The pointer is into the string's own storage, so the string must outlive the call that uses it.
const unsigned char *bytes(const std::string &text) { return reinterpret_cast<const unsigned char *>(text.c_str()); }

// Names the settings section for both load_win_state and save_win_state, which must agree on it or
// saved values would not be found again. The buffer starts zeroed, so the result is a terminated
// string even if nothing is written.
std::string section_name()
{
    char name[80] = {};
    get_dict_name_WM(MW_INVASION, name, sizeof name);
    return name;
}

// A widget not yet created has a negative id and counts as width 0, so layout sums stay valid
// without it.
int width_of(int win_id, int widget) { return widget >= 0 ? widget_get_width(win_id, static_cast<uint32_t>(widget)) : 0; }

// The buttons: their help lines and what a click does.
struct button_row {
    int widget;
    const char *text;
    // Says which Container member receives the id the toolkit returns, so that one loop can fill
    // seven different members.
    int Container::*id;
    int (*click)(wl *, int, int, uint32_t);
    int (*mouseover)(wl *, int, int);
};

int add_list_button_handler(wl *, int, int, uint32_t) { container.add_list_button(); return 1; }
int list_name_reload_handler(wl *, int, int, uint32_t) { container.reload(); return 0; }
int play_button_handler(wl *, int, int, uint32_t) { container.start_play(); return 0; }
int stop_button_handler(wl *, int, int, uint32_t) { container.stop_play(); return 0; }
int launch_button_handler(wl *, int, int, uint32_t) { container.launch_command(); return 0; }
int add_command_button_handler(wl *, int, int, uint32_t) { container.add_command(); return 0; }
int replace_button_handler(wl *, int, int, uint32_t) { container.replace_command(); return 0; }

// The text lasts for one drawing only: display_window shows it and then clears it, so a handler
// has to set it again while the pointer stays.
int help(const char *text) { container.help_text = text; return 1; }
int add_list_button_mouseover_handler(wl *, int, int) { return help("Add command list"); }
int reload_mouseover_handler(wl *, int, int) { return help("Reload command lists"); }
int play_mouseover_handler(wl *, int, int) { return help("Start command sequence"); }
int stop_mouseover_handler(wl *, int, int) { return help("Stop command sequence"); }
int launch_mouseover_handler(wl *, int, int)
{
    // Chosen at hover time, so the line follows the latest validation result.
    return help(container.last_command_valid ? "Launch invasion" : "Invalid invasion command");
}
int add_mouseover_handler(wl *, int, int) { return help("Append to current command list"); }
int replace_button_mouseover_handler(wl *, int, int) { return help("Replace current command in list"); }

// Split from other_buttons because add_buttons sets up the commands list and its menu between the
// two groups.
const button_row first_buttons[] = {
    {ADD_LIST_BUTTON, "+", &Container::add_list_button_id, add_list_button_handler, add_list_button_mouseover_handler},
    {RELOAD_BUTTON, "^", &Container::reload_button_id, list_name_reload_handler, reload_mouseover_handler},
};
const button_row other_buttons[] = {
    {PLAY_BUTTON, ">", &Container::play_button_id, play_button_handler, play_mouseover_handler},
    {STOP_BUTTON, "X", &Container::stop_button_id, stop_button_handler, stop_mouseover_handler},
    {LAUNCH_BUTTON, ">", &Container::launch_button_id, launch_button_handler, launch_mouseover_handler},
    {ADD_BUTTON, "+", &Container::add_button_id, add_command_button_handler, add_mouseover_handler},
    {REPLACE_BUTTON, "><", &Container::replace_button_id, replace_button_handler, replace_button_mouseover_handler},
};

void draw_line(const window_info *win, int x, int y, const std::string &text, int max_width, float r, float g, float b)
{
    // The options are tag and value pairs closed by TDO_END. One line at most is drawn, limited to
    // max_width, so a long name does not spill into the next column.
    draw_text(x, y, bytes(text), text.size(), win->font_category, TDO_ZOOM, double(win->current_scale_small),
              TDO_MAX_WIDTH, max_width, TDO_MAX_LINES, 1, TDO_FOREGROUND, double(r), double(g), double(b), TDO_END);
}

} // namespace

// Both lists hold addresses of this object's own members. The order of command_inputs matters:
// ui_scale stacks the fields in it from top to bottom, and common_input_keypress moves through it.
// Delay and repeat belong to playback and are left out of it.
Container::Container()
    : all_inputs{&delay_input, &repeat_input, &x_input, &y_input, &map_input, &name_input, &count_input, &cap_input},
      command_inputs{&x_input, &y_input, &map_input, &name_input, &count_input, &cap_input}
{
}

Container::~Container() = default;

int Container::window_id() const { return get_id_MW(MW_INVASION); }

// Null when there are no lists or the selection is past the end: with an empty vector, selected 0
// already fails the test. The pointer is borrowed from lists and is invalid once that entry is
// removed or reloaded.
Command_List *Container::selected_list() const
{
    return lists_widget.selected < lists.size() ? lists[lists_widget.selected].get() : nullptr;
}

// Null when either selection points at nothing, so callers need one test. Ownership stays with the
// list.
Command *Container::selected_command() const
{
    const Command_List *list = selected_list();
    if (list == nullptr || commands_widget.selected >= list->commands.size())
        return nullptr;
    return list->commands[commands_widget.selected].get();
}

// The test for a non-negative id keeps a lookup of -1 from matching a field whose input has not
// been created.
Labelled_Input_Widget *Container::field_of_input(int widget_id)
{
    for (Labelled_Input_Widget *field : all_inputs)
        if (field->input_id >= 0 && field->input_id == widget_id)
            return field;
    return nullptr;
}

void Container::add_buttons(window_info *win)
{
    const auto add = [this, win](const button_row &row) {
        // Position and size are left at zero here, since ui_scale sizes and places the buttons
        // afterwards.
        this->*row.id = static_cast<int>(button_add_extended(win->window_id, static_cast<uint32_t>(row.widget), nullptr,
                                                             0, 0, 0, 0, 0, 1.0f, row.text));
        widget_set_OnClick(win->window_id, static_cast<uint32_t>(row.widget), row.click);
        widget_set_OnMouseover(win->window_id, static_cast<uint32_t>(row.widget), row.mouseover);
    };
    for (const button_row &row : first_buttons)
        add(row);
    commands_widget.init(win, COMMANDS_SCROLLBAR);
    // The order of these lines has to match what commands_list_context expects of its option
    // number.
    commands_widget.add_context_menu("Delete Selected Command\n--\nEdit Selected Command\n", commands_cm_handler);
    for (const button_row &row : other_buttons)
        add(row);
    // Collected after both loops, once the ids are known. ui_scale resizes exactly the buttons
    // listed here.
    button_ids = {add_list_button_id, reload_button_id, play_button_id, stop_button_id,
                  launch_button_id,   add_button_id,    replace_button_id};
}

void Container::init()
{
    // An existing window is shown and raised, not rebuilt, so its lists, fields and playback carry
    // on as they were.
    if (get_id_MW(MW_INVASION) >= 0) {
        show_window(get_id_MW(MW_INVASION));
        select_window(get_id_MW(MW_INVASION));
        return;
    }
    // Becomes a child of the game's root window unless windows are set to stay on top, in which
    // case it has no parent.
    const int parent = not_on_top_now(MW_INVASION) ? layout.game_root_win : -1;
    const int win_id = create_window("Invasion", parent, 0, get_pos_x_MW(MW_INVASION), get_pos_y_MW(MW_INVASION), 0,
                                     0, tool_flags);
    window_info *win = window_from_id(win_id);
    // Returning before set_id_MW leaves the stored id negative, so a later call tries again from
    // the start.
    if (win == nullptr) {
        console_error("Failed to create invasion window");
        return;
    }
    set_id_MW(MW_INVASION, win_id);
    set_window_custom_scale(win_id, MW_INVASION);
    set_window_handlers(win_id, {
        .display = display_handler,
        .click = click_handler,
        .mouseover = mouseover_handler,
        .ui_scale = ui_scale_handler,
        .font_change = font_change_handler,
    });

    lists_widget.init(win, LISTS_SCROLLBAR);
    init_ipu(&name_popup, -1, 41, 1, 30, nullptr, nullptr);
    // Has to come before ui_scale, which measures these buttons to work out the columns.
    add_buttons(win);
    sess_state.create_cm();
    sess_state.set_title();

    // Loads the lists before ui_scale, so that the scroll bars get their lengths from real row
    // counts.
    reload();
    delay_input.validate_on_enter = repeat_input.validate_on_enter = true;
    delay_input.set_content(delay);
    repeat_input.set_content(def_repeat);
    ui_scale(win);
    check_proportional_move(MW_INVASION);
    // Set last: from here on save_win_state takes the delay from the input field, which must
    // already hold a value.
    initialised = true;
}

// Lays out three columns: command lists, the commands of the selected list, and the command
// fields, with a row of buttons beneath. Sizes are computed first, then widgets are moved, and the
// window is resized to fit at the end.
int Container::ui_scale(window_info *win)
{
    // Integer division and truncation keep rows on whole pixels: a font height of 15 gives a gap
    // of 15 / 4 = 3 and a row of 16 (from 16.5).
    const float sp = static_cast<float>(win->small_font_len_y / 4);
    const float row = static_cast<float>(static_cast<int>(static_cast<float>(win->small_font_len_y) * 1.1f));
    const float box = static_cast<float>(win->box_size);
    // At least 1, because the column width in characters is found by dividing by it.
    const float cw = static_cast<float>(std::max(get_avg_char_width_zoom(win->font_category, win->current_scale_small), 1));
    const int id = win->window_id;

    // Resized before any measuring, as the button height and widths read below depend on the
    // current scale.
    for (int button : button_ids)
        if (button >= 0)
            button_resize(id, static_cast<uint32_t>(button), 0, 0, win->current_scale);
    const float A = static_cast<float>(widget_get_height(id, static_cast<uint32_t>(reload_button_id)));
    // Numbering restarts on each layout, and create gets the counter by pointer so that the fields
    // share one sequence.
    int next_id = first_field_id;
    for (Labelled_Input_Widget *field : all_inputs)
        field->create(win, &next_id, sp / 2.0f);

    float e = 0.0f;
    for (const Labelled_Input_Widget *field : command_inputs)
        e = std::max(e, field->total_width);
    const float wl = static_cast<float>(width_of(id, launch_button_id));
    const float wa = static_cast<float>(width_of(id, add_button_id));
    const float wr = static_cast<float>(width_of(id, replace_button_id));
    // The right column is as wide as the widest field with a gap on each side, or the three
    // buttons with two double gaps between them, whichever is larger.
    const float l = std::max(2.0f * sp + e, wr + wa + wl + 4.0f * sp);

    // Solves the width and height formulas below backwards for the size the player dragged to.
    // With width 800, box 20, gap 3, l 200 and cw 8, (800 - 60 - 200 - 18) / 8 = 65.25, so 65
    // characters if the limits allow, and W becomes 798. Without a resize the stored counts stay,
    // and the window changes size with the font instead.
    if (win->resized) {
        char_width = static_cast<int>(std::clamp((static_cast<float>(win->len_x) - 3 * box - l - 6 * sp) / cw,
                                                 float(min_char_width), float(max_char_width)));
        num_lines = std::clamp((static_cast<float>(win->len_y) - 3 * sp - A) / row, min_num_lines, max_num_lines);
    }
    // The lists column gets a third of the text width and the commands column two thirds.
    const float u = static_cast<float>(char_width) * cw / 3.0f;
    const float v = 2.0f * u;
    const float W = 3 * box + 6 * sp + u + v + l;

    // Context menu regions belong to the old positions, so they go before the lists are moved.
    cm_remove_regions(id);
    lists_widget.update(int(sp), int(u), int(sp), int(row) * static_cast<int>(num_lines), int(row), 0, int(sp));
    lists_widget.set_bar_len(static_cast<unsigned>(lists.size()));
    // One row shorter than the lists column, to leave room for the session total at total_y. With
    // 12.5 lines and rows of 16, the lists get 12 rows (192) and the commands 11 (176).
    const float H = row * static_cast<float>(static_cast<int>(num_lines - 1.0f));
    const Command_List *list = selected_list();
    commands_widget.update(int(box + 3 * sp + u), int(v), int(sp), int(H), int(row), 0, int(sp));
    commands_widget.set_bar_len(list != nullptr ? static_cast<unsigned>(list->commands.size()) : 0u);
    total_x = box + 3 * sp + u;
    total_y = H + sp;
    total_width = v;

    // The body is as tall as the six command fields or the rows of text, whichever is more, with
    // the button row added below. The 6 must follow the number of command_inputs.
    const float G = std::max(6 * (sp + A) + sp, row * num_lines) + A + 3 * sp;
    const int button_y = static_cast<int>(G - sp - A);
    // Clamped at 0 because the toolkit takes unsigned 16-bit positions: -5 would turn into 65531
    // and put the widget far outside the window.
    const auto place = [id](int widget, float x, int y) {
        if (widget >= 0)
            widget_move(id, static_cast<uint32_t>(widget), static_cast<uint16_t>(std::max(x, 0.0f)),
                        static_cast<uint16_t>(std::max(y, 0)));
    };
    const float w_plus = static_cast<float>(width_of(id, add_list_button_id));
    const float w_up = static_cast<float>(width_of(id, reload_button_id));
    // Centres the pair under the lists column. The column's left margin of sp and half of the 2 *
    // sp between the buttons cancel out, so neither appears here.
    const float plus_x = (u - w_up - w_plus) / 2.0f;
    place(add_list_button_id, plus_x, button_y);
    place(reload_button_id, plus_x + w_plus + 2 * sp, button_y);

    const float wp = static_cast<float>(width_of(id, play_button_id)), ws = static_cast<float>(width_of(id, stop_button_id));
    // Four items with three gaps of 2 * sp between them, centred under the commands column. x then
    // walks from left to right.
    const float row_width = wp + ws + delay_input.total_width + repeat_input.total_width + 6 * sp;
    float x = total_x + (v - row_width) / 2.0f;
    place(play_button_id, x, button_y);
    x += wp + 2 * sp;
    place(stop_button_id, x, button_y);
    x += ws + 2 * sp;
    delay_input.move(id, static_cast<int>(x), button_y);
    x += delay_input.total_width + 2 * sp;
    repeat_input.move(id, static_cast<int>(x), button_y);

    // Left edge of the right column, past both lists, their scroll bars and the gaps.
    const float P = 2 * box + 5 * sp + u + v;
    x = P + (l - (wl + wa + wr + 4 * sp)) / 2.0f;
    place(launch_button_id, x, button_y);
    place(add_button_id, x + wl + 2 * sp, button_y);
    place(replace_button_id, x + wl + wa + 4 * sp, button_y);

    // Fields are aligned on their right edges, and the widest one is centred in the column. With l
    // 200 and e 160 the edge is P + 180, so the widest field spans P + 20 to P + 180.
    const float right = P + (l + e) / 2.0f;
    for (size_t i = 0; i < command_inputs.size(); ++i)
        command_inputs[i]->move(id, static_cast<int>(right - command_inputs[i]->total_width),
                                static_cast<int>(sp + static_cast<float>(i) * (sp + A)));
    resize_window(id, static_cast<int>(std::lround(W)), static_cast<int>(std::lround(G)));
    return 1;
}

void Container::draw_rows(window_info *win, const List_Widget &list, const std::vector<std::string> &rows,
                          int selected_scheme)
{
    // Starts at the scroll position, so row is an index into the whole list while y counts from
    // the top of the visible area.
    int y = list.y;
    for (size_t row = static_cast<size_t>(list.top_row()); row < rows.size(); ++row, y += list.line_height) {
        // Stops before a row that would not fit completely. The first visible row is exempt, so
        // something is drawn even in an area lower than one line.
        if (y != list.y && y + list.line_height > list.y + list.height)
            break;
        // Selection is tested first, so a selected row keeps its colour while the pointer is over
        // it.
        if (row == list.selected)
            draw_highlight(list.x, y, list.width, list.line_height, selected_scheme);
        else if (static_cast<int>(row) == list.mouse_over_row)
            draw_highlight(list.x, y, list.width, list.line_height, 0);
        draw_line(win, list.x, y, rows[row], list.width, 1.0f, 1.0f, 1.0f);
    }
}

int Container::display_window(window_info *win)
{
    // Remembers the size last handled, because resized can stay set over several frames and a full
    // layout is wanted only when the size differs.
    static int last_x = -1, last_y = -1;
    if (win->resized && (win->len_x != last_x || win->len_y != last_y)) {
        last_x = win->len_x;
        last_y = win->len_y;
        ui_scale(win);
    }
    // Rebuilt for every drawing, so added, renamed or deleted entries show without any
    // notification.
    std::vector<std::string> rows;
    for (const auto &list : lists)
        rows.push_back(list->name);
    draw_rows(win, lists_widget, rows, 1);
    rows.clear();
    if (const Command_List *list = selected_list())
        for (const auto &command : list->commands)
            rows.push_back(command->text);
    // A different highlight scheme marks the selected command while a sequence is playing.
    draw_rows(win, commands_widget, rows, playing ? 2 : 1);

    const std::string total = "Session Total: " + std::to_string(sess_state.total);
    const int text_width = get_buf_width_zoom(bytes(total), total.size(), win->font_category, win->current_scale_small);
    draw_line(win, static_cast<int>(total_x + (total_width - static_cast<float>(text_width)) / 2.0f),
              static_cast<int>(total_y), total, static_cast<int>(total_width), 0.5f, 0.5f, 1.0f);

    if (!help_text.empty()) {
        // Drawn just below the window's bottom edge, then cleared so that it disappears once no
        // mouse-over handler sets it.
        draw_text(0, win->len_y + win->small_font_len_y / 4, bytes(help_text), help_text.size(), UI_FONT, TDO_ZOOM,
                  double(0.785f * win->current_scale), TDO_HELP, 1, TDO_MAX_WIDTH, window_width - 80,
                  TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_END);
        help_text.clear();
    }
    return 1;
}

int Container::mouseover(window_info *, int mx, int my)
{
    // While the name popup or a context menu is open, both hovered rows are reset to -1. The click
    // handlers reject negative rows, so nothing underneath is highlighted or activated.
    const bool busy = (name_popup.popup_win >= 0 && get_show_window(name_popup.popup_win)) ||
                      cm_window_shown() != CM_INIT_VALUE;
    if (busy) {
        lists_widget.mouse_over_row = commands_widget.mouse_over_row = -1;
        return 0;
    }
    if (lists_widget.mouse_over(mx, my, false))
        help_text = "Click to load command list.";
    if (commands_widget.mouse_over(mx, my, false))
        help_text = "Double-click to execute command, right-click for edit/delete command.";
    return 0;
}

void Container::select_list(unsigned int index)
{
    // The command selection returns to row 0, since an index from the previous list may be past
    // the end of this one. The scroll bar is then given the new list's length, or 0 if index names
    // no list.
    lists_widget.selected = index;
    lists_widget.make_selected_visable();
    commands_widget.selected = 0;
    commands_widget.make_selected_visable();
    const Command_List *list = selected_list();
    commands_widget.set_bar_len(list != nullptr ? static_cast<unsigned>(list->commands.size()) : 0u);
}

void Container::click_lists(uint32_t flags)
{
    // The wheel is handled before the row test, so scrolling works over the empty part of the list
    // too.
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        lists_widget.wheel_scroll(flags);
        return;
    }
    // Uses the row noted by the last mouse-over. It is checked against the current size because
    // the lists may have shrunk since.
    const int row = lists_widget.mouse_over_row;
    if (!(flags & CLICK_LEFT) || row < 0 || static_cast<size_t>(row) >= lists.size())
        return;
    invasion_io.play_sound("Button Click");
    // Must precede the selection change: playback reads the selected list at each step and would
    // otherwise carry on in the newly chosen one.
    stop_play();
    select_list(static_cast<unsigned>(row));
}

void Container::click_commands(uint32_t flags)
{
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        commands_widget.wheel_scroll(flags);
        return;
    }
    const Command_List *list = selected_list();
    const int row = commands_widget.mouse_over_row;
    if (!(flags & CLICK_LEFT) || list == nullptr || row < 0 || static_cast<size_t>(row) >= list->commands.size())
        return;
    invasion_io.play_sound("Button Click");
    // During playback this also moves the sequence, as play_next runs whichever command is
    // selected when its time comes.
    commands_widget.selected = static_cast<unsigned>(row);
    commands_widget.make_selected_visable();
    // The first click only selects; running needs safe_button_click to accept the click, and a
    // playing sequence blocks it.
    if (safe_button_click(&last_click) && !playing)
        list->commands[static_cast<size_t>(row)]->execute();
}

int Container::click(window_info *, int mx, int my, uint32_t flags)
{
    if (lists_widget.in_list(mx, my))
        click_lists(flags);
    else if (commands_widget.in_list(mx, my))
        click_commands(flags);
    return 1;
}

void Container::common_input_keypress(int key, wl *widget)
{
    if (widget == nullptr)
        return;
    Labelled_Input_Widget *field = field_of_input(static_cast<int>(widget->id));
    if (field == nullptr)
        return;
    // A true result asks to move on to another field. Delay and repeat are not in command_inputs,
    // so for them nothing follows.
    if (field->keypress(key)) {
        const auto at = std::find(command_inputs.begin(), command_inputs.end(), field);
        if (at == command_inputs.end())
            return;
        size_t index = static_cast<size_t>(at - command_inputs.begin());
        // Looks from the following field onwards and wraps round, skipping optional fields that
        // are switched off. From the last of six, index 5, step 1 gives (5 + 1) % 6 = 0, the first
        // field. Stopping before a full circle means the current field is not tried again.
        for (size_t step = 1; step < command_inputs.size(); ++step) {
            const Labelled_Input_Widget *next = command_inputs[(index + step) % command_inputs.size()];
            if (next->optional && next->enabled != 1)
                continue;
            next->move_mouse_to_input();
            break;
        }
        return;
    }
    // Any other key may have changed the text, so the menu of matches is offered if there are
    // matches to show.
    if (field->filter.loaded && !field->filter.filtered_values.empty())
        field->filter.display(widget, filter_cm_handler);
}

void Container::common_input_mouseover(wl *widget)
{
    if (widget == nullptr)
        return;
    const int id = static_cast<int>(widget->id);
    for (const Labelled_Input_Widget *field : all_inputs)
        if (field->input_id == id || field->label_id == id) {
            help_text = field->get_mouseover();
            return;
        }
}

int Container::filter_selected(int option, int widget_id)
{
    Labelled_Input_Widget *field = field_of_input(widget_id);
    // A negative option is refused before the cast, which would turn it into a huge index.
    if (field == nullptr || !field->filter.loaded || option < 0)
        return 0;
    field->set_content(field->filter.get_filtered_value(static_cast<unsigned>(option)));
    return 1;
}

void Container::load_win_state()
{
    // Everything read is clamped, so a stored value outside the limits cannot upset the layout. It
    // has to run before init, which uses the position counts and the delay loaded here.
    const std::string section = section_name();
    if (float *scale = get_scale_WM(MW_INVASION))
        *scale = std::clamp(json_cstate_get_float(section.c_str(), "scale", def_scale), min_scale, max_scale);
    char_width = std::clamp(json_cstate_get_int(section.c_str(), "char_width", def_char_width), min_char_width,
                            max_char_width);
    num_lines = std::clamp(json_cstate_get_float(section.c_str(), "num_lines", def_num_lines), min_num_lines,
                           max_num_lines);
    // Clamped while still signed: a stored -5 becomes min_delay, whereas casting first would give
    // a huge number that clamps to the maximum.
    delay = static_cast<unsigned>(std::clamp(json_cstate_get_int(section.c_str(), "delay_seconds", int(def_delay)),
                                             int(min_delay), int(max_delay)));
    sess_state.load_state(section.c_str());
}

void Container::save_win_state() const
{
    const std::string section = section_name();
    const float *scale = get_scale_WM(MW_INVASION);
    json_cstate_set_float(section.c_str(), "scale", scale != nullptr ? *scale : def_scale);
    json_cstate_set_int(section.c_str(), "char_width", char_width);
    // Only whole lines are kept: 12.7 is stored as 12.
    json_cstate_set_float(section.c_str(), "num_lines", static_cast<float>(static_cast<int>(num_lines)));
    // Before init has finished the field holds nothing useful, so the loaded delay is written back
    // unchanged. destroy clears initialised, so save first to keep a delay the player typed.
    const unsigned saved_delay = initialised ? delay_input.get_number_value() : delay;
    json_cstate_set_int(section.c_str(), "delay_seconds", static_cast<int>(saved_delay));
    sess_state.save_state(section.c_str());
}

void Container::destroy()
{
    const int win_id = get_id_MW(MW_INVASION);
    // The widgets are released while the window still exists; the window goes next, and the id is
    // then set to -1 so that init builds a new one.
    for (Labelled_Input_Widget *field : all_inputs)
        field->destroy(win_id, false);
    lists_widget.destroy();
    commands_widget.destroy();
    if (win_id >= 0)
        destroy_window(win_id);
    set_id_MW(MW_INVASION, -1);
    clear_commands_lists();
    close_ipu(&name_popup);
    sess_state.reset();
    // Reset directly, not through stop_play, so closing the window gives no sound or console
    // message.
    playing = false;
    last_play_time = 0;
    initialised = false;
    button_ids.clear();
}

// ---- Playback ----

void Container::start_play()
{
    // Playback begins at the selected command, not at the top of the list. A second start while
    // playing is ignored.
    const Command_List *list = selected_list();
    if (playing || list == nullptr)
        return;
    console_info("Started invasion sequence from " + list->name);
    // Set before play_next, whose failure path calls stop_play, and that does nothing unless
    // playing is true.
    playing = true;
    repeats_done = 0;
    play_next();
}

void Container::play_next()
{
    // Runs the selected command, then moves the selection to the one due next. An empty list or a
    // command that fails to execute ends the sequence.
    const Command_List *list = selected_list();
    Command *command = selected_command();
    if (list == nullptr || command == nullptr || !command->execute()) {
        stop_play();
        return;
    }
    const size_t count = list->commands.size();
    size_t next = commands_widget.selected + 1;
    // The repeat field gives the total number of passes and is read afresh at the end of each.
    // With 3, the first pass leaves 2 remaining and the third ends the sequence; 0, 1 or an empty
    // field gives one pass. Later passes start at row 0 even if the first began further down.
    if (next >= count) {
        ++repeats_done;
        const unsigned repeat = leading_number(repeat_input.get_text());
        if (repeats_done < repeat) {
            console_info("Repeats remaining " + std::to_string(repeat - repeats_done));
            next = 0;
        }
        if (next >= count) {
            stop_play();
            return;
        }
    }
    commands_widget.selected = static_cast<unsigned>(next);
    commands_widget.make_selected_visable();
    // The wait is counted from here, after the command has run, and only when another one is due.
    last_play_time = invasion_io.get_ticks();
}

void Container::update_play()
{
    if (!playing)
        return;
    // Seconds to milliseconds. The field is read on each call, so editing the delay affects the
    // wait already in progress.
    const uint32_t wait_ms = leading_number(delay_input.get_text()) * 1000u;
    // Measured as time since the last command, so the 32-bit tick counter's wrap changes nothing.
    if (invasion_io.get_ticks() - last_play_time > wait_ms)
        play_next();
}

void Container::stop_play()
{
    // Makes the call harmless when nothing is playing, so callers need not check and no stray
    // sound or message results.
    if (!playing)
        return;
    invasion_io.play_sound("alert1");
    playing = false;
    last_play_time = 0;
    console_info("Stopped invasion sequence");
}

void Container::launch_command()
{
    // Stops the sequence even if the typed command then proves invalid. The command built from the
    // fields is owned here and freed after it runs; a null result means there is nothing to
    // execute.
    stop_play();
    if (std::unique_ptr<Command> command = get_validated_generated_command())
        command->execute();
}

// ---- Handlers ----

int display_handler(window_info *win) { return container.display_window(win); }
int mouseover_handler(window_info *win, int mx, int my) { return container.mouseover(win, mx, my); }
int click_handler(window_info *win, int mx, int my, uint32_t flags) { return container.click(win, mx, my, flags); }
int ui_scale_handler(window_info *win) { return container.ui_scale(win); }
// The font category is ignored: every width depends on font metrics, so the whole layout is
// redone.
int font_change_handler(window_info *win, font_cat) { return container.ui_scale(win); }

// Only the key code and the widget are passed on; the widget's id is what identifies the field.
int common_input_keypress_handler(wl *widget, int, int, uint32_t key_code, uint32_t, uint16_t)
{
    container.common_input_keypress(static_cast<int>(key_code), widget);
    return 0;
}

int common_input_mouseover_handler(wl *widget, int, int)
{
    container.common_input_mouseover(widget);
    return 1;
}

// The widget id leads back to the field whose menu was open, and option is the position in its
// current filtered values.
int filter_cm_handler(window_info *, int widget_id, int, int, int option)
{
    return container.filter_selected(option, widget_id);
}

int commands_cm_handler(window_info *, int, int, int, int option) { return container.commands_list_context(option); }

} // namespace invasion_window
