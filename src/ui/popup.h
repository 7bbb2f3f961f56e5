// ui/popup.h: popup windows asking for input or showing a message.
#pragma once

void popup_init();   // resets the popup list and reads its text colours from the named colours

// Option variables registered by options/qdconfig.
extern int use_server_pop_win;

// TODO(ui): server popups; until then DISPLAY_POPUP shows nothing and the server popup text goes to the log.
void popup_create_from_network(const unsigned char *payload, int size);
void display_server_popup_win(const char *message);
