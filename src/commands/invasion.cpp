#include "commands/invasion.h"

// TODO(commands): the invasion tool, its command lists and playback.

void load_invasion_window() {}
void save_invasion_window() {}
void destroy_invasion_window() {}
void update_play_invasion_window() {}

void enable_invasion_window() {}
