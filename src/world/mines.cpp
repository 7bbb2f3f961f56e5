#include "world/mines.h"

// TODO(world): mine definitions and mines on the ground.

void load_mines_config() {}
void remove_all_mines() {}

void remove_mine(int) {}
void put_mine_on_ground(int, int, int, int) {}
void add_mines_from_list(const unsigned char *) {}
