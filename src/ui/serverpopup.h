// ui/serverpopup.h: the server text popup: one window without a title that collects the texts of the
// server's popup channel and moderators' private messages, separated by an empty line, until its "OK"
// button closes it and forgets them; a scroll bar, title bar and resize corner when they do not fit.
#pragma once

extern int server_popup_win;   // -1 while there is none

void display_server_popup_win(const char *message);   // an empty text does nothing

// What the popup shows and where, for the window's owner and its tests.
const char *server_popup_text();
int server_popup_scroll_line();
int server_popup_display_offset();   // the byte the text is shown from
