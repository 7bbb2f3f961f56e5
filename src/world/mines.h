// world/mines.h: mines (traps) on the ground: their types' models from "mines.xml" and the mines the
// server puts down and takes away.
#pragma once
#include <cstdint>

#include <libxml/tree.h>

constexpr int MAX_MINE_DEFS = 30;
constexpr int NUM_MINES = 200;

struct mine_def {
    int id;
    char file[50];   // its model's q3d file
};
extern mine_def mine_defs[MAX_MINE_DEFS];
extern int num_mine_defs;

struct mine {
    int x, y;        // cell
    int type;
    int obj_3d_id;   // its model, -1 for a free slot
};
extern mine mine_list[NUM_MINES];

void load_mines_config();
// Adds the definitions below one element: 1 when every child was understood.
int parse_mine_defs(xmlNode *node);
void free_mine_defs();   // forgets every definition

// The server's messages (GET_NEW_MINE, GET_MINES_LIST with its data bytes and their count, REMOVE_MINE).
void put_mine_on_ground(int mine_x, int mine_y, int mine_type, int mine_id);
void add_mines_from_list(const uint8_t *data, int length);
void remove_mine(int mine_id);
void remove_all_mines();   // on a map switch; the models go with the map's objects
