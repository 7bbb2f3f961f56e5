// game/langsel.h: the language-selection window of the first start.
#pragma once

// Reads "languages/langsel.xml", makes the full-screen root window with the list and shows both; 1.
int display_langsel_win();
