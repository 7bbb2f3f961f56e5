// commands/invasion_widgets.h: the invasion tool's small widgets built on the toolkit's: a labelled input
// that checks what the player types and colours itself by the result, the list of known values behind a
// field (a values file, searched as the player types, shown as a menu of matches), and a scrolling list of
// rows with a selection. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/context_menu.h"

struct window_info;
struct wl;

namespace invasion_window {

class Input_Value_Filter {
public:
    void init(std::string file_path);   // reads a values list: "text||value" lines
    void set_filter(std::string text);
    const std::string &get_filtered_value(unsigned int index) const;
    const std::string &get_text_from_value(const std::string &value) const;
    void display(wl *widget, cm_handler handler);
    ~Input_Value_Filter();

    bool loaded = false;
    std::vector<std::pair<std::string, std::string>> records;   // (text, value), in file order
    int max_value_len = 0;
    size_t cm_id = CM_INIT_VALUE;
    std::vector<std::string> display_lines;
    std::vector<std::string> filtered_values;
    const std::string empty_value;
};

class Labelled_Input_Widget {
public:
    enum WIDGET_STATE { UNCHECKED = 0, VALID = 1, INVALID = 2, EDITED = 3 };
    using text_validator_t = bool (*)(std::string &);
    using number_validator_t = bool (*)(unsigned int);

    void init(std::string label, std::string help, text_validator_t text_validator,
              number_validator_t number_validator, unsigned int buffer_size, unsigned int width_chars,
              bool optional);
    void init(std::string label, std::string help, number_validator_t number_validator, bool optional = false)
    {
        init(std::move(label), std::move(help), nullptr, number_validator, 4, 5, optional);
    }
    void create(window_info *window, int *next_id, float gap);
    void move(int window_id, int x, int y);
    void destroy(int window_id, bool keep_buffer);
    void set_state(WIDGET_STATE new_state);
    bool validate_value(std::string &text) const;
    void revalidate();
    void set_content(std::string text);
    void set_content(unsigned int value) { set_content(std::to_string(value)); }
    bool keypress(int key);
    std::string get_mouseover() const;
    unsigned int get_number_value() const;
    void move_mouse_to_input() const;
    std::string get_text() const { return buffer ? std::string(buffer.get()) : std::string(); }

    Input_Value_Filter filter;
    std::string label;
    std::string help;
    number_validator_t number_validator = nullptr;
    text_validator_t text_validator = nullptr;
    int label_id = -1, input_id = -1, checkbox_id = -1;
    int window_id = -1;
    bool optional = false;
    int enabled = 0;
    unsigned int buffer_size = 0;
    unsigned int width_chars = 0;
    std::unique_ptr<char[]> buffer;
    float total_width = 0.0f;
    WIDGET_STATE state = UNCHECKED;
    bool validate_on_enter = false;
};

class List_Widget {
public:
    void init(window_info *window, int scrollbar_id);
    void update(int x, int width, int y, int height, int line_height, int scroll_offset, int gap);
    bool in_list(int mx, int my) const;
    bool mouse_over(int mx, int my, bool other);
    void wheel_scroll(unsigned int flags);
    void set_bar_len(unsigned int rows);
    void make_selected_visable();
    void list_updated(unsigned int rows, bool select_last);
    bool add_context_menu(const char *lines, cm_handler handler);
    int top_row() const;   // the scroll bar's position, 0 without one
    void destroy();

    unsigned int selected = 0;
    int mouse_over_row = -1;
    int scrollbar_id = -1;
    int x = 0, width = 0, y = 0, height = 0;
    int line_height = 0;
    int gap = 0;
    window_info *window = nullptr;
    size_t cm_id = CM_INIT_VALUE;
};

// The decimal number at the start of a text, as the C library's atoi reads it; 0 when none.
unsigned int leading_number(const std::string &text);

} // namespace invasion_window
