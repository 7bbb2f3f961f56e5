// ui/popup.h: popup windows asking for input or showing a message.
#pragma once

void popup_init();   // resets the popup list and reads its text colours from the named colours

// Option variables registered by options/qdconfig.
extern int use_server_pop_win;
