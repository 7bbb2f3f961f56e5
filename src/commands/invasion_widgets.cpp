/*
 * Provides the input fields, their value filters and the scrolling lists of the invasion window. A
 * key pressed in a field goes through keypress(), which may narrow the filter, checks the text
 * with the field's validator and sets a state that colours the input. Each field owns the
 * character buffer its text widget edits, so the text outlives the widgets when they are made
 * again at another scale. The lists keep the selected row and the row under the mouse, while the
 * scroll position is held by the scroll bar and asked for when needed.
 */
#include "commands/invasion_widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "commands/invasion_commands.h"
#include "commands/invasion_session.h"
#include "commands/invasion_window.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

namespace invasion_window {

namespace {

constexpr int KEY_RETURN = 13;
constexpr int KEY_KEYPAD_ENTER = SDLK_KP_ENTER;
// Counts the marker line too: ten matches are all shown, eleven become nine and the marker.
constexpr size_t most_matches_shown = 10;

bool is_enter(int key) { return key == KEY_RETURN || key == KEY_KEYPAD_ENTER; }

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool read_line(std::istream &in, std::string &line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

// Reads digits up to the first other character, so "12 abc" gives 12; text without a leading
// number gives 0.
unsigned int leading_number(const std::string &text)
{
    return static_cast<unsigned int>(std::atoi(text.c_str()));
}

// ---- The values lists ----

void Input_Value_Filter::init(std::string file_path)
{
    records.clear();
    display_lines.clear();
    filtered_values.clear();
    std::error_code error;
    if (!std::filesystem::exists(file_path, error)) {
        console_error("Missing values filter [" + file_path + "]");
        return;
    }
    std::ifstream in(file_path);
    if (!in) {
        console_error("Failed to open [" + file_path + "]");
        return;
    }
    max_value_len = 0;
    unsigned errors = 0;
    std::string line;
    while (read_line(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // A record is "text||value" and both parts must be present: "Desert||" and "||170" count
        // as errors. Only the first "||" separates, so a later one belongs to the value.
        const size_t separator = line.find("||");
        if (separator == std::string::npos || separator == 0 || separator + 2 == line.size()) {
            ++errors;
            continue;
        }
        records.emplace_back(line.substr(0, separator), line.substr(separator + 2));
        // The longest value lets reload() raise the name limit, so that each listed monster name
        // fits its input.
        max_value_len = std::max(max_value_len, static_cast<int>(records.back().second.size()));
    }
    if (errors > 0)
        console_error("File [" + file_path + "] has errors: " + std::to_string(errors) +
                      " , good records: " + std::to_string(records.size()));
    loaded = true;
}

Input_Value_Filter::~Input_Value_Filter()
{
    if (cm_valid(cm_id))
        cm_destroy(cm_id);
}

// Keeps the records whose text or value contains the given text, ignoring case. The two result
// vectors are filled together, so a menu line and its value share an index.
void Input_Value_Filter::set_filter(std::string text)
{
    display_lines.clear();
    filtered_values.clear();
    const std::string wanted = lower(std::move(text));
    for (const auto &[record_text, value] : records) {
        if (lower(record_text).find(wanted) == std::string::npos && lower(value).find(wanted) == std::string::npos)
            continue;
        display_lines.push_back(record_text + " :: " + value);
        filtered_values.push_back(value);
    }
}

// The reference points into the current result and is good only until the next set_filter() or
// init(). An index past the end, such as the marker line's when nothing matches there, gives the
// empty value.
const std::string &Input_Value_Filter::get_filtered_value(unsigned int index) const
{
    return index < filtered_values.size() ? filtered_values[index] : empty_value;
}

// The reverse lookup for the mouseover text; it needs an exact match, and the first of several
// records with the same value wins.
const std::string &Input_Value_Filter::get_text_from_value(const std::string &value) const
{
    for (const auto &record : records)
        if (record.second == value)
            return record.first;
    return empty_value;
}

// Shows the matches of the last set_filter() as a menu beside the input. One menu is kept and
// refilled on later calls, so typing changes its lines instead of opening more menus.
void Input_Value_Filter::display(wl *widget, cm_handler handler)
{
    if (widget == nullptr || handler == nullptr)
        return;
    const bool more = display_lines.size() > most_matches_shown;
    const size_t shown = more ? most_matches_shown - 1 : display_lines.size();
    std::string menu_text;
    for (size_t i = 0; i < shown; ++i)
        menu_text += display_lines[i] + "\n";
    if (more)
        menu_text += "  -v- -v- -v-  \n";
    if (cm_valid(cm_id))
        cm_set(cm_id, menu_text.c_str(), handler);
    else
        cm_id = cm_create(menu_text.c_str(), handler);
    // The marker is the tenth line, index 9, and is greyed because it stands for no value.
    if (more)
        cm_grey_line(cm_id, most_matches_shown - 1, 1);
    if (cm_window_shown() != cm_id)
        cm_show_direct(cm_id, widget->window_id, static_cast<int>(widget->id));
    const window_info *win = window_from_id(widget->window_id);
    // The size is asked for once the menu is shown, since the placement below depends on it.
    int w = 0, h = 0;
    if (win == nullptr || !cm_get_size(&w, &h))
        return;
    // Tries the right side of the window first, level with the input. With the window at x 700,
    // 300 wide, on a 1024 screen, a menu 150 wide would end at 1155, so it is centred at x 775
    // below the window, or above the title if it does not fit there either.
    int x = win->cur_x + win->len_x + 5, y = 0;
    if (x + w > window_width) {
        x = win->cur_x + (win->len_x - w) / 2;
        y = win->cur_y + win->len_y + 10;
        if (y + h > window_height)
            y = win->cur_y - h - win->title_height - 5;
    } else {
        y = win->cur_y + widget->pos_y + widget->len_y / 2 - h / 2;
    }
    cm_move(x, y);
}

// ---- The labelled inputs ----

void Labelled_Input_Widget::init(std::string new_label, std::string new_help, text_validator_t text_check,
                                 number_validator_t number_check, unsigned int new_buffer_size,
                                 unsigned int new_width_chars, bool is_optional)
{
    // Copied before destroy() frees the buffer, so what the player typed survives a reload, cut to
    // the new size if that is smaller.
    const std::string kept = get_text();
    destroy(window_id, false);
    label = std::move(new_label);
    help = std::move(new_help);
    text_validator = text_check;
    number_validator = number_check;
    // At least one byte, so the terminating zero has room and buffer_size - 1 cannot wrap around.
    buffer_size = std::max(new_buffer_size, 1u);
    width_chars = new_width_chars;
    optional = is_optional;
    buffer = std::make_unique<char[]>(buffer_size);
    std::memset(buffer.get(), 0, buffer_size);
    std::memcpy(buffer.get(), kept.data(), std::min<size_t>(kept.size(), buffer_size - 1));
}

// Makes the widgets for the window's current scale. It can be called again, because the old
// widgets go first while the buffer stays; without an earlier init() there is no buffer and
// nothing is made. The positions are left at 0 for move() to set.
void Labelled_Input_Widget::create(window_info *window, int *next_id, float gap)
{
    destroy(window_id, true);
    if (window == nullptr || next_id == nullptr || !buffer)
        return;
    window_id = window->window_id;
    const float scale = window->current_scale;
    label_id = static_cast<int>(label_add_extended(window_id, static_cast<uint32_t>((*next_id)++), nullptr, 0, 0, 0,
                                                   scale, label.c_str()));
    widget_set_OnMouseover(window_id, static_cast<uint32_t>(label_id), common_input_mouseover_handler);
    const int input_width = static_cast<int>(width_chars) * get_max_digit_width_zoom(UI_FONT, scale);
    const int input_height = static_cast<int>(static_cast<float>(window->default_font_len_y) * 1.5f);
    // The text field edits the buffer directly, so the buffer must not be freed while this widget
    // exists.
    input_id = static_cast<int>(pword_field_add_extended(
        window_id, static_cast<uint32_t>((*next_id)++), nullptr, 0, 0, static_cast<uint16_t>(input_width),
        static_cast<uint16_t>(input_height), 1, scale, reinterpret_cast<unsigned char *>(buffer.get()),
        static_cast<int>(buffer_size)));
    widget_set_OnKey(window_id, static_cast<uint32_t>(input_id), common_input_keypress_handler);
    widget_set_OnMouseover(window_id, static_cast<uint32_t>(input_id), common_input_mouseover_handler);
    total_width = static_cast<float>(widget_get_width(window_id, static_cast<uint32_t>(label_id)) + input_width) + gap;
    if (optional) {
        // The check box writes to enabled itself; the rest of the code just reads or sets that
        // field.
        checkbox_id = static_cast<int>(checkbox_add_extended(window_id, static_cast<uint32_t>((*next_id)++), nullptr,
                                                             0, 0, static_cast<uint16_t>(window->box_size),
                                                             static_cast<uint16_t>(window->box_size), 0, scale,
                                                             &enabled));
        total_width += 4.0f * gap + static_cast<float>(window->box_size);
    }
    // New widgets start in the default colour, so the colour of the present state is applied
    // again.
    set_state(state);
}

void Labelled_Input_Widget::move(int win, int x, int y)
{
    const auto width_of = [win](int id) { return id >= 0 ? widget_get_width(win, static_cast<uint32_t>(id)) : 0; };
    const int label_width = width_of(label_id), input_width = width_of(input_id), box_width = width_of(checkbox_id);
    const int label_height = widget_get_height(win, static_cast<uint32_t>(label_id));
    const int input_height = widget_get_height(win, static_cast<uint32_t>(input_id));
    const int label_y = y + (input_height - label_height) / 2;
    // With box 20, label 30, input 50 and gap 5, create() stored 125. The widths add up to 100,
    // and the remaining 25 divided by 5 gives the gap back.
    const float widths = static_cast<float>(box_width + label_width + input_width);
    // The gap create() added in: once beside the input, four times more beside a check box.
    const float gap = checkbox_id >= 0 ? (total_width - widths) / 5.0f : total_width - widths;
    int label_x = x;
    if (checkbox_id >= 0) {
        widget_move(win, static_cast<uint32_t>(checkbox_id), static_cast<uint16_t>(x), static_cast<uint16_t>(label_y));
        label_x = x + box_width + static_cast<int>(4.0f * gap);
    }
    widget_move(win, static_cast<uint32_t>(label_id), static_cast<uint16_t>(label_x), static_cast<uint16_t>(label_y));
    widget_move(win, static_cast<uint32_t>(input_id), static_cast<uint16_t>(label_x + label_width + static_cast<int>(gap)),
                static_cast<uint16_t>(y));
}

// Safe to repeat, since each id becomes -1 once its widget is gone. The widgets go before the
// buffer because the text field points into it.
void Labelled_Input_Widget::destroy(int win, bool keep_buffer)
{
    for (int *id : {&label_id, &input_id, &checkbox_id}) {
        if (*id >= 0 && win >= 0)
            widget_destroy(win, static_cast<uint32_t>(*id));
        *id = -1;
    }
    if (!keep_buffer)
        buffer.reset();
}

// The state is stored even without a widget, and create() colours the input from it later: red for
// INVALID, yellow for EDITED, the normal interface colour otherwise.
void Labelled_Input_Widget::set_state(WIDGET_STATE new_state)
{
    state = new_state;
    if (window_id < 0 || input_id < 0)
        return;
    float r = gui_color.r, g = gui_color.g, b = gui_color.b;
    if (state == INVALID)
        r = 255.0f, g = 0.0f, b = 0.0f;
    else if (state == EDITED)
        r = 255.0f, g = 255.0f, b = 0.0f;
    widget_set_color(window_id, static_cast<uint32_t>(input_id), r, g, b);
}

// Empty text is never valid. A text check takes precedence and the number check is then not used.
bool Labelled_Input_Widget::validate_value(std::string &text) const
{
    if (text.empty())
        return false;
    if (text_validator != nullptr)
        return text_validator(text);
    // The first character must be a digit because strtoul would accept leading spaces and signs.
    if (number_validator == nullptr || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    char *end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // Printing the number back and comparing rejects what strtoul lets through: "12a" reads as 12
    // and "007" as 7, and neither matches its text. The range test matters where unsigned long is
    // wider than 32 bits.
    if (errno != 0 || value > 0xFFFFFFFFul || std::to_string(value) != text)
        return false;
    return number_validator(static_cast<unsigned int>(value));
}

// Checks again only a field that is UNCHECKED or VALID. INVALID and EDITED stay until a key press
// or set_content() changes them, so an unconfirmed edit is not accepted silently. A disabled
// optional field goes back to UNCHECKED and is checked afresh when enabled.
void Labelled_Input_Widget::revalidate()
{
    if (optional && enabled != 1) {
        set_state(UNCHECKED);
        return;
    }
    if (state != UNCHECKED && state != VALID)
        return;
    std::string text = get_text();
    set_state(validate_value(text) ? VALID : INVALID);
}

void Labelled_Input_Widget::set_content(std::string text)
{
    if (buffer) {
        // With a widget the text goes through the field's own setter; without one it is written
        // straight to the buffer, cut to leave room for the terminating zero.
        if (window_id >= 0 && input_id >= 0) {
            pword_field_set_content(window_id, static_cast<uint32_t>(input_id), text.c_str(),
                                    static_cast<int>(text.size()));
        } else {
            std::memset(buffer.get(), 0, buffer_size);
            std::memcpy(buffer.get(), text.data(), std::min<size_t>(text.size(), buffer_size - 1));
        }
    }
    // Set to UNCHECKED first, because revalidate() would leave an INVALID or EDITED field as it
    // is.
    set_state(UNCHECKED);
    revalidate();
}

// Returns true only for Enter on a valid value. With validate_on_enter, other keys just mark the
// field EDITED; without it, the value is checked at each key, but the alert sounds on Enter alone.
bool Labelled_Input_Widget::keypress(int key)
{
    const bool enter = is_enter(key);
    if (validate_on_enter && !enter) {
        set_state(EDITED);
        return false;
    }
    std::string text = get_text();
    if (!text.empty() && filter.loaded) {
        filter.set_filter(text);
        // Enter completes a unique match: if "des" fits only the record "Desert||170", the field
        // becomes "170". With several matches the typed text is checked as it stands.
        if (enter && filter.filtered_values.size() == 1) {
            set_content(filter.get_filtered_value(0));
            text = get_text();
        }
    }
    if (validate_value(text)) {
        set_state(VALID);
        return enter;
    }
    if (enter)
        invasion_io.play_sound("alert1");
    set_state(INVALID);
    return false;
}

// For a valid value found in the filter the line gives the record's text before it, such as "Enter
// map id: Desert - 170".
std::string Labelled_Input_Widget::get_mouseover() const
{
    std::string line = help + ": ";
    if (state == VALID) {
        const std::string text = get_text();
        if (filter.loaded)
            line += filter.get_text_from_value(text) + " - ";
        return line + text;
    }
    return line + (state == EDITED ? "press Enter/Return to validate" : "invalid value");
}

unsigned int Labelled_Input_Widget::get_number_value() const { return buffer ? leading_number(buffer.get()) : 0; }

// Puts the pointer just inside the lower right corner of the input, a quarter of a character from
// the edges, so that it covers little of the text.
void Labelled_Input_Widget::move_mouse_to_input() const
{
    const window_info *win = window_from_id(window_id);
    const wl *input = input_id >= 0 ? widget_find(window_id, static_cast<uint32_t>(input_id)) : nullptr;
    if (win == nullptr || input == nullptr || qd_gl_window == nullptr)
        return;
    const int x = win->cur_x + input->pos_x + input->len_x - win->default_font_max_len_x / 4 - 1;
    const int y = win->cur_y + input->pos_y + input->len_y - win->default_font_len_y / 4 - 1;
    SDL_WarpMouseInWindow(qd_gl_window, x, y);
}

// ---- The scrolling lists ----

void List_Widget::init(window_info *win, int bar_id)
{
    window = win;
    if (win == nullptr)
        return;
    // Made without size or position; update() gives it both, so it has to be called after this.
    scrollbar_id = static_cast<int>(
        vscrollbar_add_extended(win->window_id, static_cast<uint32_t>(bar_id), nullptr, 0, 0, 0, 0, 0, 1.0f, 0, 1, 0));
}

// Takes over the list's layout and moves the scroll bar and the menu region along with it.
// scroll_offset shortens the bar from the top: a height of 150 with offset 20 gives a bar of 130,
// starting 20 lower.
void List_Widget::update(int new_x, int new_width, int new_y, int new_height, int new_line_height,
                         int scroll_offset, int new_gap)
{
    x = new_x, width = new_width, y = new_y, height = new_height;
    line_height = new_line_height;
    gap = new_gap;
    if (window == nullptr)
        return;
    if (scrollbar_id >= 0) {
        const uint32_t bar = static_cast<uint32_t>(scrollbar_id);
        widget_resize(window->window_id, bar, static_cast<uint16_t>(window->box_size),
                      static_cast<uint16_t>(std::max(height - scroll_offset, 0)));
        widget_move(window->window_id, bar, static_cast<uint16_t>(x + width + gap),
                    static_cast<uint16_t>(y + scroll_offset));
    }
    if (cm_valid(cm_id))
        cm_add_region(cm_id, window->window_id, x, y, width, height);
}

// The edges themselves are outside, so a point on the border selects no row.
bool List_Widget::in_list(int mx, int my) const { return mx > x && mx < x + width && my > y && my < y + height; }

int List_Widget::top_row() const
{
    if (window == nullptr || scrollbar_id < 0)
        return 0;
    return std::max(vscrollbar_get_pos(window->window_id, static_cast<uint32_t>(scrollbar_id)), 0);
}

// The caller passes other as true when the mouse belongs to something else, which clears the row.
// With the top row 3, y 100 and rows 15 high, a mouse at 131 is on row 3 + 31 / 15 = 5. The row
// may lie past the end of a short list, so it needs a check before use as an index.
bool List_Widget::mouse_over(int mx, int my, bool other)
{
    mouse_over_row = -1;
    if (other || !in_list(mx, my) || line_height <= 0)
        return false;
    mouse_over_row = top_row() + (my - y) / line_height;
    return true;
}

void List_Widget::wheel_scroll(unsigned int flags)
{
    if (window == nullptr || scrollbar_id < 0)
        return;
    if (flags & 0x01000000u)   // CLICK_WHEEL_UP
        vscrollbar_scroll_up(window->window_id, static_cast<uint32_t>(scrollbar_id));
    else if (flags & 0x00800000u)   // CLICK_WHEEL_DOWN
        vscrollbar_scroll_down(window->window_id, static_cast<uint32_t>(scrollbar_id));
}

void List_Widget::set_bar_len(unsigned int rows)
{
    if (window == nullptr || scrollbar_id < 0 || line_height <= 0)
        return;
    // The bar's length is the number of rows that do not fit: 25 rows in a height of 150 at 15
    // each leave 15. A list that fits gets 0.
    const int hidden = static_cast<int>(rows) - height / line_height;
    vscrollbar_set_bar_len(window->window_id, static_cast<uint32_t>(scrollbar_id), std::max(hidden, 0));
}

// Scrolls no further than needed. With ten visible rows from the top, selecting row 12 sets the
// position to 12 + 1 - 10 = 3, which shows rows 3 to 12; a row already in view changes nothing.
void List_Widget::make_selected_visable()
{
    if (window == nullptr || scrollbar_id < 0 || line_height <= 0)
        return;
    const int visible = height / line_height;
    const int top = top_row();
    const int chosen = static_cast<int>(selected);
    const uint32_t bar = static_cast<uint32_t>(scrollbar_id);
    if (chosen < top)
        vscrollbar_set_pos(window->window_id, bar, chosen);
    else if (chosen >= top + visible)
        vscrollbar_set_pos(window->window_id, bar, chosen + 1 - visible);
}

// To be called after rows were added or removed. The bar's length is set first, so that the new
// position falls within its range.
void List_Widget::list_updated(unsigned int rows, bool select_last)
{
    set_bar_len(rows);
    if (selected >= rows || select_last) {
        selected = rows > 0 ? rows - 1 : 0;   // with no row, 0 selects nothing
        make_selected_visable();
    }
}

// Makes the menu once; a second call returns false and keeps the first menu. Later layout changes
// reach it through update().
bool List_Widget::add_context_menu(const char *lines, cm_handler handler)
{
    if (window == nullptr || cm_valid(cm_id))
        return false;
    cm_id = cm_create(lines, handler);
    cm_add_region(cm_id, window->window_id, x, y, width, height);
    return cm_valid(cm_id);
}

// Destroys the menu but only forgets the scroll bar and window, so the other methods do nothing
// until init() is called again. The selection is kept.
void List_Widget::destroy()
{
    if (cm_valid(cm_id))
        cm_destroy(cm_id);
    cm_id = CM_INIT_VALUE;
    window = nullptr;
    scrollbar_id = -1;
    mouse_over_row = -1;
}

} // namespace invasion_window
