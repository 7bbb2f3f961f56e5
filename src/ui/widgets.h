// ui/widgets.h: the controls windows are built of. Every widget is a wl record in its window's list, of a
// kind (a widget_type table of operations) with the kind's own data, and with up to nine callbacks of the
// window's owner. The core (lists, lookups, setters and the rule by which a kind's operation and a callback
// share one event), labels, images, check boxes, buttons, progress bars and vertical scroll bars.
#pragma once
#include "ui/font.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct window_info;
struct wl;

// A caller's callback of one event, in one of two forms: without the widget's user data, or with it as the
// last argument (the form callers that keep their data in `args` register).
template <typename... Args> struct widget_callback {
    int (*plain)(wl *, Args...) = nullptr;
    int (*with_args)(wl *, Args..., void *) = nullptr;

    bool set() const { return plain != nullptr || with_args != nullptr; }
    int operator()(wl *w, Args... a, void *args) const
    {
        return with_args != nullptr ? with_args(w, a..., args) : plain(w, a...);
    }
};

using widget_draw_callback = widget_callback<>;
using widget_click_callback = widget_callback<int, int, uint32_t>;
using widget_drag_callback = widget_callback<int, int, uint32_t, int, int>;
using widget_mouseover_callback = widget_callback<int, int>;
using widget_resize_callback = widget_callback<int, int>;
using widget_key_callback = widget_callback<int, int, uint32_t, uint32_t, uint16_t>;
using widget_font_callback = widget_callback<font_cat>;

using widget_init_handler = int (*)(wl *w);

// The operations of one kind of widget; every slot may be null.
struct widget_type {
    int (*init)(wl *w);
    int (*draw)(wl *w);
    int (*click)(wl *w, int mx, int my, uint32_t flags);
    int (*drag)(wl *w, int mx, int my, uint32_t flags, int dx, int dy);
    int (*mouseover)(wl *w, int mx, int my);
    int (*resize)(wl *w, int width, int height);
    int (*key)(wl *w, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
    int (*destroy)(wl *w);
    int (*move)(wl *w, int x, int y);
    int (*font_change)(wl *w, font_cat cat);
    int (*paste)(wl *w, const char *text);
    int (*color_change)(wl *w, float r, float g, float b);
};

// One widget. Positions are relative to the window's content origin (in a scrollable window, to the top
// of the scrolled content).
struct wl {
    uint16_t pos_x = 0, pos_y = 0;
    uint16_t len_x = 0, len_y = 0;
    uint32_t id = 0;
    int window_id = -1;
    const widget_type *type = nullptr;   // null: a widget of callbacks alone
    void *args = nullptr;                // the caller's data, handed to the callbacks of the with-args form
    uint32_t flags = 0;
    float size = 1.0f;                   // zoom of the text and of the geometry that scales
    float r = 0.0f, g = 0.0f, b = 0.0f;  // r = -1: draw with the current GL colour
    ::font_cat font_cat = UI_FONT;       // taken from the window at creation
    widget_draw_callback OnDraw;
    widget_click_callback OnClick;
    widget_drag_callback OnDrag;
    widget_draw_callback OnInit;
    widget_mouseover_callback OnMouseover;
    widget_resize_callback OnResize;
    widget_key_callback OnKey;
    widget_draw_callback OnDestroy;
    widget_font_callback OnFontChange;
    void *widget_info = nullptr;         // the kind's data, freed by the kind's destroy operation
    wl *next = nullptr;
};

// Common flag bits; kinds use 0x2 .. 0x8000 for their own.
constexpr uint32_t WIDGET_INVISIBLE = 0x40;           // not drawn, not clicked; mouse-over, drags, keys still
constexpr uint32_t WIDGET_DISABLED = 0x80;            // not drawn, no event at all
constexpr uint32_t WIDGET_CLICK_TRANSPARENT = 0x100;  // drawn, clicks pass through

// The kinds built here.
extern const widget_type label_type;
extern const widget_type image_type;
extern const widget_type checkbox_type;
extern const widget_type round_button_type;
extern const widget_type square_button_type;
extern const widget_type progressbar_type;
extern const widget_type vscrollbar_type;

// The id of the one edit menu of all text fields; CM_INIT_VALUE until the first text field makes it.
extern size_t cm_edit_id;

// Creation. The window must exist and the id be unique in it; neither is checked. Returns the id.
uint32_t widget_add(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                    uint16_t width, uint16_t height, uint32_t flags, float size, const widget_type *type,
                    void *widget_info, void *args);
// The next automatic id (65535 and up, unique across the program) for widgets made without one.
uint32_t next_widget_id();

// By (window id, widget id): "not found" (0, -1 for the sizes, null) for a bad window or a missing widget.
wl *widget_find(int window_id, uint32_t widget_id);
int widget_destroy(int window_id, uint32_t widget_id);
int widget_set_OnDraw(int window_id, uint32_t widget_id, int (*handler)(wl *));
int widget_set_OnDraw(int window_id, uint32_t widget_id, int (*handler)(wl *, void *));
int widget_set_OnClick(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t));
int widget_set_OnClick(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t, void *));
int widget_set_OnDrag(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t, int, int));
int widget_set_OnDrag(int window_id, uint32_t widget_id,
                      int (*handler)(wl *, int, int, uint32_t, int, int, void *));
int widget_set_OnMouseover(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int));
int widget_set_OnMouseover(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, void *));
int widget_set_OnKey(int window_id, uint32_t widget_id, int (*handler)(wl *, int, int, uint32_t, uint32_t, uint16_t));
int widget_set_OnKey(int window_id, uint32_t widget_id,
                     int (*handler)(wl *, int, int, uint32_t, uint32_t, uint16_t, void *));
int widget_set_OnDestroy(int window_id, uint32_t widget_id, int (*handler)(wl *));
int widget_set_OnDestroy(int window_id, uint32_t widget_id, int (*handler)(wl *, void *));
int widget_set_args(int window_id, uint32_t widget_id, void *args);
int widget_move(int window_id, uint32_t widget_id, uint16_t x, uint16_t y);
int widget_move_rel(int window_id, uint32_t widget_id, int dx, int dy);
int widget_resize(int window_id, uint32_t widget_id, uint16_t width, uint16_t height);
int widget_resize_record(wl *w, uint16_t width, uint16_t height);   // the same for a widget in hand
int widget_set_flags(int window_id, uint32_t widget_id, uint32_t flags);
int widget_unset_flags(int window_id, uint32_t widget_id, uint32_t mask);
int widget_set_size(int window_id, uint32_t widget_id, float size);
int widget_set_color(int window_id, uint32_t widget_id, float r, float g, float b);
int widget_set_font_cat(int window_id, uint32_t widget_id, font_cat cat);
int widget_get_width(int window_id, uint32_t widget_id);    // -1 when not found
int widget_get_height(int window_id, uint32_t widget_id);   // -1 when not found
// Moves the widget to the end of another window's list with a new id; that id, or 0 on failure.
uint32_t widget_move_win(int window_id, uint32_t widget_id, int new_window_id);

// Event entry points of the window manager: the kind's operation, then the callback (a kind's -1 vetoes
// the callback and refuses the event). Non-zero when the event was taken.
int widget_handle_click(wl *w, int mx, int my, uint32_t flags);
int widget_handle_drag(wl *w, int mx, int my, uint32_t flags, int dx, int dy);
int widget_handle_mouseover(wl *w, int mx, int my);
int widget_handle_keypress(wl *w, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
int widget_handle_font_change(wl *w, font_cat cat);   // only a widget of that category reacts
int widget_handle_paste(wl *w, const char *text);
// The window manager's own use: unlinks and frees a widget of a window's list (destroy callbacks run).
void widget_free(wl *w);

// Labels, images, check boxes and buttons.
constexpr uint32_t BUTTON_ACTIVE = 0x400;           // a round button is drawn filled
constexpr uint32_t BUTTON_SQUARE = 0x800;           // chosen at creation: square_button_type
constexpr uint32_t BUTTON_VCENTER_CONTENT = 0x1000; // centre the text on its ink

constexpr size_t WIDGET_TEXT_SIZE = 256;
struct label_data {
    char text[WIDGET_TEXT_SIZE];
};
struct image_widget_data {
    float u_start, v_start, u_end, v_end;   // v values stored negated
    float alpha;                            // alpha-test threshold, -1 for none
    int id;                                 // texture handle
};
struct checkbox_data {
    int *checked;
    int own_state;   // the state when the caller gave no int of its own
};
struct button_data {
    char text[WIDGET_TEXT_SIZE];
    uint16_t width, height;   // requested size; 0 = computed from the text
    int center_offset;        // with BUTTON_VCENTER_CONTENT, else 0
};

uint32_t label_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                            uint32_t flags, float size, const char *text);
uint32_t label_add(int window_id, widget_init_handler OnInit, const char *text, uint16_t x, uint16_t y);
int label_set_text(int window_id, uint32_t widget_id, const char *text);
uint32_t image_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                            uint16_t width, uint16_t height, uint32_t flags, float size, int texture_id, float u_start,
                            float v_start, float u_end, float v_end, float alpha);
uint32_t image_add(int window_id, widget_init_handler OnInit, int texture_id, uint16_t x, uint16_t y, uint16_t width,
                   uint16_t height, float u_start, float v_start, float u_end, float v_end);
int image_set_uv(int window_id, uint32_t widget_id, float u_start, float v_start, float u_end, float v_end);
uint32_t checkbox_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                               uint16_t width, uint16_t height, uint32_t flags, float size, int *checked);
uint32_t checkbox_add(int window_id, widget_init_handler unused, uint16_t x, uint16_t y, uint16_t width,
                      uint16_t height, int *checked);
int checkbox_get_checked(int window_id, uint32_t widget_id);   // -1 when not found
int checkbox_set_checked(int window_id, uint32_t widget_id, int value);
uint32_t button_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                             uint16_t width, uint16_t height, uint32_t flags, float size, const char *text);
uint32_t button_add(int window_id, widget_init_handler unused, const char *text, uint16_t x, uint16_t y);
int button_resize(int window_id, uint32_t widget_id, uint16_t width, uint16_t height, float size);
int calc_button_width(const char *text, font_cat cat, float size);
// The double-click guard: 1 when this click came within 499 ms of the one stamped in *last_click (or always
// with disable_double_click on); the word then holds this click's time.
int safe_button_click(uint32_t *last_click);
void draw_smooth_button(const char *text, font_cat cat, float size, int x, int y, int width, int lines, float r,
                        float g, float b, int highlight, float hr, float hg, float hb, float ha);
void draw_cross(int centre_x, int centre_y, int half_size, int thickness);

// Progress bars and vertical scroll bars.
struct progressbar_data {
    float progress;     // per cent, not clamped
    float colors[12];   // top-left, top-right, bottom-right, bottom-left RGB; colors[0] <= -0.5: no gradient
};
struct vscrollbar_data {
    int pos;       // 0 .. bar_len
    int pos_inc;   // one arrow click or wheel notch
    int bar_len;   // the largest position
};

uint32_t progressbar_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                  uint16_t y, uint16_t width, uint16_t height, uint32_t flags, float size,
                                  float progress, const float *colors);
uint32_t progressbar_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height);
int progressbar_set_progress(int window_id, uint32_t widget_id, float progress);
uint32_t vscrollbar_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                 uint16_t y, uint16_t width, uint16_t height, uint32_t flags, float size, int pos,
                                 int pos_inc, int bar_len);
uint32_t vscrollbar_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                        uint16_t height);
int vscrollbar_set_pos_inc(int window_id, uint32_t widget_id, int pos_inc);
int vscrollbar_set_pos(int window_id, uint32_t widget_id, int pos);
int vscrollbar_scroll_up(int window_id, uint32_t widget_id);
int vscrollbar_scroll_down(int window_id, uint32_t widget_id);
int vscrollbar_set_bar_len(int window_id, uint32_t widget_id, int bar_len);
int vscrollbar_get_pos(int window_id, uint32_t widget_id);   // -1 when not found

// Spin buttons: a caller's int or float between min and max, typed or stepped by the arrows at the right
// end (4u wide, u = (int)(5 size + 0.5)) and the wheel.
constexpr uint8_t SPIN_FLOAT = 0;
constexpr uint8_t SPIN_INT = 1;
struct spinbutton_data {
    void *variable;        // float for SPIN_FLOAT, int for SPIN_INT; the caller's
    char input_buffer[256];
    float max;
    float min;
    uint8_t type;          // another value shows nothing and changes nothing
    float interval;        // whole for SPIN_INT
};
extern const widget_type spinbutton_type;
uint32_t spinbutton_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                                 uint16_t width, uint16_t height, uint8_t data_type, void *data, float min, float max,
                                 float interval, float size);
uint32_t spinbutton_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                        uint16_t height, uint8_t data_type, void *data, float min, float max, float interval);

// Multiple selections: radio-style rounded buttons of which one is selected, each with a value, placed by
// the owner; with a maximum height the widget scrolls by whole buttons with a scroll bar of its own.
struct multiselect_button {
    char text[256];
    uint16_t x, y;
    int width;
    int height;
    int value;
};
struct multiselect_data {
    int nr_buttons = 0;
    int selected_button = 0;
    int max_buttons = 2;   // capacity, doubling when full
    int next_value = 0;
    std::vector<multiselect_button> buttons;
    uint16_t max_height = 0;      // 0: unlimited
    uint16_t content_height = 0;
    int scroll_id = -1;
    int scrollbar_width = 20;
    int win_id = -1;
    float highlighted_red = -1.0f, highlighted_green = -1.0f, highlighted_blue = -1.0f;   // -1: gui_invert_color
};
extern const widget_type multiselect_type;
uint32_t multiselect_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                  uint16_t y, int width, uint16_t max_height, float size, float r, float g, float b,
                                  float hr, float hg, float hb, int max_buttons);
uint32_t multiselect_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, int width);
int multiselect_button_add_extended(int window_id, uint32_t multiselect_id, uint16_t x, uint16_t y, int width,
                                    const char *text, float size, char selected);
int multiselect_button_add(int window_id, uint32_t multiselect_id, uint16_t x, uint16_t y, const char *text,
                           char selected);
int multiselect_get_selected(int window_id, uint32_t widget_id);   // the selected button's value, -1 for none
int multiselect_set_selected(int window_id, uint32_t widget_id, int value);
int multiselect_get_height(int window_id, uint32_t widget_id);      // -1 when not found
int multiselect_get_scrollbar_pos(int window_id, uint32_t widget_id);
int multiselect_set_scrollbar_pos(int window_id, uint32_t widget_id, int pos);
int multiselect_set_scrollbar_inc(int window_id, uint32_t widget_id, int inc);
int multiselect_clear(int window_id, uint32_t widget_id);

// Tab collections: a row of tags along the top and one child window per tab below it; the selected tab's
// window is shown, the others hidden.
struct tab {
    char label[64] = "";
    int content_id = -1;         // the tab's child window, -1 for an unused slot
    uint16_t tag_width = 0;
    uint16_t min_tag_width = 0;  // the width the caller asked for, 0 = from the label
    float label_r = -1.0f, label_g = -1.0f, label_b = -1.0f;   // -1: the widget's colour
    uint8_t closable = 0;
};

struct tab_collection_data {
    int tag_height = 0;
    int button_size = 0;
    int right_margin = 0;
    int nr_tabs = 0;
    int max_tabs = 0;
    int cur_tab = 0;
    int tab_offset = 0;
    int tab_last_visible = 0;
    std::vector<tab> tabs;
};

extern const widget_type tab_collection_type;

int tab_collection_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                                uint16_t width, uint16_t height, uint32_t flags, float size, int max_tabs,
                                int right_margin);
int tab_collection_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                       uint16_t height);
int tab_add(int window_id, uint32_t collection_id, const char *label, uint16_t tag_width, int closable,
            uint32_t flags);   // the tab's window, 0 when the collection is not found
int tab_collection_close_tab(int window_id, uint32_t collection_id, int tab);
int tab_collection_select_tab(int window_id, uint32_t widget_id, int index);
int tab_collection_get_tab(int window_id, uint32_t widget_id);
int tab_collection_get_tab_id(int window_id, uint32_t widget_id);
int tab_collection_get_tab_nr(int window_id, uint32_t widget_id, int content_id);
int tab_set_label_color_by_id(int window_id, uint32_t widget_id, int content_id, float r, float g, float b);
int tab_collection_calc_tab_height(font_cat cat, float size);
int tab_collection_resize(wl *w, int width, int height);
int tab_collection_move(wl *w, int x, int y);

// Text fields: a view of an array of text_message records from a message and byte offset on, wrapped to
// the field's width, optionally filtered by channel, with an optional scroll bar of its own; an editable
// field edits the message `msg` with a blinking cursor and a selection. Every text field carries the edit
// menu (cm_edit_id). The wrap width W is len_x - 2 x_space - scrollbar_width.
constexpr uint32_t TEXT_FIELD_BORDER = 0x1;
constexpr uint32_t TEXT_FIELD_EDITABLE = 0x2;
constexpr uint32_t TEXT_FIELD_NO_KEYPRESS = 0x4;      // the owner hands the keys over itself
constexpr uint32_t TEXT_FIELD_CAN_GROW = 0x8;         // typing and pasting may grow the message's buffer
constexpr uint32_t TEXT_FIELD_SCROLLBAR = 0x10;
constexpr uint32_t TEXT_FIELD_IGNORE_RETURN = 0x20;   // Return and keypad Enter go on to the window
constexpr uint32_t TEXT_FIELD_MOUSE_EDITABLE = 0x200; // the edit menu pastes even with NO_KEYPRESS

struct text_field_data {
    int msg = 0;               // where display starts; the edited message
    int offset = 0;            // byte where display starts
    int cursor = -1;           // byte offset in the edited message; -1 when not editable
    int cursor_line = -1;      // soft and hard breaks before the cursor; -1 when not editable
    int buf_size = 0;          // messages in buffer
    int nr_lines = 1;
    int nr_visible_lines = 0;
    int update_bar = 0;        // the edited message waits to be rewrapped at the next draw
    int scroll_id = -1;        // the field's own scroll bar, -1 for none
    int scrollbar_width = 0;
    int line_offset = 0;       // the first shown line, kept equal to the scroll bar's position
    text_message *buffer = nullptr;   // the owner's
    uint8_t chan_nr = 255;     // 255 shows every message
    uint16_t x_space = 0, y_space = 0;
    uint32_t next_blink = 500; // cur_time of the next change of the blinking cursor
    select_info select{};      // line_starts points into line_start_store
    std::vector<text_line_start> line_start_store;
};

extern const widget_type text_field_type;

// The window that the next date goes into (the edit menu's "Date"), -1 for none.
extern int insert_window_id;
extern int insert_widget_id;

uint32_t text_field_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                 uint16_t y, uint16_t width, uint16_t height, uint32_t flags, font_cat cat, float size,
                                 text_message *buffer, int buf_size, uint8_t chan_nr, int x_space, int y_space);
uint32_t text_field_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                        uint16_t height, text_message *buffer, int buf_size, int x_space, int y_space);
int text_field_set_buf_pos(int window_id, uint32_t widget_id, int msg, int offset);
int text_field_scroll_to_line(int window_id, uint32_t widget_id, int line);
int text_field_get_nr_visible_lines(int window_id, uint32_t widget_id);
int text_field_clear(int window_id, uint32_t widget_id);   // editable fields only
// The kind's key operation, which owners that set TEXT_FIELD_NO_KEYPRESS call with the bit cleared.
int text_field_keypress(wl *w, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
// The selected bytes with a glyph and the newlines, a newline after each message taken to its end; none
// for an empty selection (or one whose ends lie outside the buffer).
std::optional<std::string> text_field_get_selected_text(const text_field_data *tf);
// Removes the selected bytes of the edited message; the caller clears the selection.
void text_field_remove_selection(text_field_data *tf);
// Pastes into the field named by insert_window_id and insert_widget_id, then forgets it.
void text_widget_insert(const char *text);
int context_edit_handler(window_info *win, int widget_id, int mx, int my, int option);
void context_edit_pre_show_handler(window_info *win, int widget_id, int mx, int my, window_info *cm_win);

// Single-line entries over a caller's zero-terminated buffer: plain, one "*" per byte, or "N/A" without
// editing; the shown range [draw_begin, draw_end) follows the cursor. Flags are set with widget_set_flags.
constexpr uint8_t P_MASKED = 0;
constexpr uint8_t P_TEXT = 1;
constexpr uint8_t P_NONE = 2;
constexpr uint32_t PWORD_FIELD_NO_BORDER = 0x2000;
constexpr uint32_t PWORD_FIELD_DRAW_CURSOR = 0x4000;   // the cursor blinks with the pointer away too
constexpr uint32_t PWORD_FIELD_NO_CURSOR = 0x8000;

struct password_entry_data {
    unsigned char *buf = nullptr;   // the caller's
    int status = P_TEXT;
    int buf_size = 0;               // the text holds at most buf_size - 1 bytes
    int cursor = 0;
    int draw_begin = 0, draw_end = 0;
    int sel_begin = -1, sel_end = -1;   // none when sel_begin < 0 or sel_begin >= sel_end
    int anchor = -1;
    int mouse_over = 0;
    float bg_r = -1.0f, bg_g = -1.0f, bg_b = -1.0f;   // -1: no background
    uint16_t height = 0;
};

extern const widget_type pword_field_type;

uint32_t pword_field_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                  uint16_t y, uint16_t width, uint16_t height, uint8_t status, float size,
                                  unsigned char *buffer, int buffer_size);
uint32_t pword_field_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height, uint8_t status, unsigned char *buffer, int buffer_size);
int pword_field_set_content(int window_id, uint32_t widget_id, const char *text, int length);
int pword_clear(int window_id, uint32_t widget_id);

// Option variables registered by the option table.
extern int disable_double_click;
