// books/rules.h: the rules of the game and the rules window.
#pragma once
#include <atomic>

extern int rules_root_win;   // -1 until created
extern int has_accepted;
// The rules window's countdown in half-seconds; the half-second timer counts it down on its own thread.
extern std::atomic<int> countdown;

int read_rules();   // 0 when there are none
void cleanup_rules();
int create_rules_root_window(int width, int height, int next_win, int time);

void highlight_rule(int type, const unsigned char *rules, int len);   // TODO(books): DISPLAY_CLIENT_WINDOW 1, 2
