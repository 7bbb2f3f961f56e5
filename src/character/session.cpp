#include "character/session.h"

// TODO(character): the session's start, gains, distance and its tab; until then nothing is counted and the
// tab is empty.
void init_session() {}
void set_last_skill_exp(int, int) {}
uint32_t get_session_exp_ranging() { return 0; }
void update_session_distance() {}
int fill_session_win(int window) { return window; }
