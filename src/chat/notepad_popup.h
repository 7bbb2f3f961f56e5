// chat/notepad_popup.h: the input popup, the one small dialog through which a panel asks the player for a
// line (a single-line entry) or a few lines (a multi-line text field) of text. The caller owns the record,
// fills it with init_ipu, shows it with display_popup_win (and usually centre_popup_window) and hears the
// accepted text through popup_input; popup_cancel tells it that the player gave up. Main thread only.
#pragma once
#include <cstdint>

#include "ui/font.h"

struct window_info;
struct wl;

struct input_popup {
    int popup_win = -1;     // -1 before the first display
    int parent = -1;        // the window the popup belongs to, -1 for none
    int popup_field = -1;   // widget ids inside the popup, -1 before the first display
    int popup_line = -1;
    int popup_label = -1;
    int popup_ok = -1;
    int popup_no = -1;
    int maxlen = 0;         // bytes given to both fields, terminator included
    int cols = 0;           // width of the input area in average characters
    int rows = 0;           // 1: the single-line entry; else the multi-line field with that many lines
    int x = 0, y = 0;       // offset from the parent's top-left (the screen's without a parent)
    int accept_do_not_close = 0;
    int allow_nonprint_chars = 0;
    void (*popup_cancel)(void *data) = nullptr;
    void (*popup_input)(const char *text, void *data) = nullptr;
    uint32_t text_flags = 0x207;
    text_message popup_text{};
    char *popup_entry = nullptr;   // maxlen + 1 bytes, owned by the record; null when maxlen is 0
    void *data = nullptr;
};

// The widget ids inside the popup window.
constexpr int IPU_LABEL_ID = 100, IPU_FIELD_ID = 101, IPU_LINE_ID = 102, IPU_OK_ID = 103, IPU_NO_ID = 104;

void init_ipu(input_popup *ipu, int parent, int maxlen, int rows, int cols, void (*cancel)(void *),
              void (*input)(const char *, void *));
int display_popup_win(input_popup *ipu, const char *label);   // 1, or -1 when the window cannot be made
int centre_popup_window(input_popup *ipu);                     // 0 for a null record, else the move's result
void clear_popup_window(input_popup *ipu);
void close_ipu(input_popup *ipu);
void accept_popup_window(input_popup *ipu);

int popup_keypress_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                           uint16_t key_mod);
int popup_ui_scale_handler(window_info *win);
int popup_ok_button_handler(wl *w, int mx, int my, uint32_t flags);
int popup_cancel_button_handler(wl *w, int mx, int my, uint32_t flags);
