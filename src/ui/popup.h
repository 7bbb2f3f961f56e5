// ui/popup.h: popup windows asking for input or showing a message.
#pragma once

void popup_init();   // resets the popup list and reads its text colours from the named colours
// TODO(ui): the server text popup window; until then nothing is shown.
void display_server_popup_win(const char *message);

// Option variables registered by options/qdconfig.
extern int use_server_pop_win;
