// world/mines.h: mines on the ground and their definitions.
#pragma once

void load_mines_config();
void remove_all_mines();   // on a map switch

// TODO(world): mines on the ground; until then the mine messages have no effect.
void remove_mine(int which_mine);
void put_mine_on_ground(int mine_x, int mine_y, int mine_type, int mine_id);
void add_mines_from_list(const unsigned char *data);   // count, then 6-byte mines
