#include "world/mines.h"

// TODO(world): mine definitions and mines on the ground.

void load_mines_config() {}
void remove_all_mines() {}
