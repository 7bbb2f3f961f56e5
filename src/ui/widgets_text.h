// ui/widgets_text.h: what the text field's two files share: widgets_text.cpp (the record, wrapping,
// layout, drawing and scrolling) and widgets_text_edit.cpp (keys, selection, mouse, paste and the edit
// menu). Not for other modules; they use ui/widgets.h.
#pragma once
#include "ui/widgets.h"

namespace text_field {

constexpr unsigned char SOFT_BREAK = 13;   // the wrapper's line break
constexpr unsigned char HARD_BREAK = 10;

inline bool is_break(unsigned char c) { return c == HARD_BREAK || c == SOFT_BREAK; }

text_field_data *data_of(const wl *w);   // null for a widget of another kind
// The edited message, null when the field has no buffer or msg lies outside it.
text_message *edited(const text_field_data *tf);
text_message *message_at(const text_field_data *tf, int index);   // null outside the buffer
int wrap_width(const wl *w);   // W: len_x - 2 x_space - scrollbar_width
// The bytes 10 and 13 in [from, to) of the message's text.
int count_breaks(const text_message &msg, int from, int to);
// The scroll bar's length for the current line counts, its position clamped.
void update_bar_length(const text_field_data *tf, int window_id);
// After a change of the edited message: it is rewrapped for W at once with the cursor kept in step, the
// line counts follow, and the view scrolls to the cursor.
void rewrap_edited(wl *w);
// Moves the scroll bar so that the cursor's line is shown.
void scroll_to_cursor(const wl *w);
void clear_selection(text_field_data *tf);
bool selection_empty(const text_field_data *tf);

// Kind operations of widgets_text_edit.cpp.
int click(wl *w, int mx, int my, uint32_t flags);
int drag(wl *w, int mx, int my, uint32_t flags, int dx, int dy);
int paste(wl *w, const char *text);
// The one edit menu, made on first use and bound to the field.
void bind_edit_menu(int window_id, uint32_t widget_id);

} // namespace text_field
