// character/session.h: the session statistics: experience gained since log-in or the last reset, the
// largest and last gains, the tiles walked, and the session tab of the statistics window.
#pragma once
#include <cstdint>

void init_session();                          // a full stats message arrived
void set_last_skill_exp(int skill, int gain);   // skill: its statsinfo index 0-12
uint32_t get_session_exp_ranging();
void update_session_distance();   // counts a step each time the player's tile changes
int fill_session_win(int window);   // returns the window
