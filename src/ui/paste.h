// ui/paste.h: the system clipboard, as plain 8-bit text in the client's form (colour codes included).
// Main thread only; the window system must be up (a copy without it does nothing, a paste says so).
#pragma once
#include "core/signal.h"

struct wl;

// Pastes the clipboard's text into the widget through its kind's paste operation, or into the chat's
// input line when widget is null. A failure is printed to the player and changes nothing.
void start_paste(wl *widget);
// Replaces the clipboard's content with the text; a null text leaves it as it is. Failures are silent.
void copy_to_clipboard(const char *text);
// Hands a text to the input line's paste: text_pasted's listener (the chat's input line) takes it.
void do_paste(const unsigned char *text);
extern quenvar_dovri::event_signal<const unsigned char *> text_pasted;
