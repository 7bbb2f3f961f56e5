// chat/buddy_window.h: what the buddy window's dialogs do, by name: the commands they send, the input line
// through which a click starts a private message, and the dialogs' answers for the widgets that carry them.
#pragma once
#include "chat/buddy.h"

// The chat's input line (clear_input_line and paste_in_input_field), which a left click on an online buddy
// replaces with "/name "; tests put in recorders.
struct buddy_input_line_table {
    void (*clear)();
    void (*paste)(const unsigned char *text);
};
extern buddy_input_line_table buddy_input_line;

// The game's root window (ui/screen_layout.h), the buddy window's parent unless it is kept on top.
int buddy_window_parent();

// A console command to the server as SEND_RAW_TEXT, cut to 253 bytes; "command name" for the second.
int send_buddy_text(const char *text);
int send_buddy_command(const char *command, const char *name);

// The add dialog's name field and its Add button (or Return in the field): sends "#add_buddy" with the
// name, hides the dialog and empties the name; 0 when the name was empty (nothing sent).
void set_buddy_name_buffer(const char *name);
int buddy_add_typed();

// The change dialog: its window (-1 when closed), whether it has the colour selector, the selector's value,
// the delete box, and its button.
int buddy_change_window();
int buddy_change_has_selector();
void set_buddy_change_type(int value);
void set_buddy_delete(int value);
int buddy_change_confirm();

// The open request dialogs: up to `max` names and whether each has the "Add to my buddy list" box; and
// answering one by name (Yes with the box ticked or not, or No).
int buddy_request_dialogs(char names[][BUDDY_NAME_MAX + 1], int *has_checkbox, int max);
int answer_buddy_request(const char *name, int yes, int add_to_list);

// Closes the dialogs' bookkeeping (the windows are the window manager's): start-up and tests.
void reset_buddy_window_state();
