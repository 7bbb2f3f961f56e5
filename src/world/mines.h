// world/mines.h: mines on the ground and their definitions.
#pragma once

void load_mines_config();
void remove_all_mines();   // on a map switch
