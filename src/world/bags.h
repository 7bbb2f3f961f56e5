// world/bags.h: bags of items on the ground, small 3D models that the server puts down and takes away,
// each turned and tilted by its place. What a bag holds is shown by the Bag window (items/bag_window.h).
#pragma once
#include <cstdint>

#include "core/signal.h"

struct object3d;

constexpr int NUM_BAGS = 200;

struct bag {
    int x, y;          // cell
    int obj_3d_id;     // its model, -1 for a free slot
};
extern bag bag_list[NUM_BAGS];

// The server's messages (the data bytes after the frame header, and their count).
void put_bag_on_ground(int bag_x, int bag_y, int bag_id);            // GET_NEW_BAG
void add_bags_from_list(const uint8_t *data, int length);            // GET_BAGS_LIST
void remove_bag(int bag_id);                                         // REMOVE_BAG

// A bag put down (dropped) or taken away: its cell, the ground's height there and its model (null when it
// has none). The particle places show it, as eye candy or as the particle files below.
struct bag_effect {
    bool dropped;
    int x, y;
    float z;
    const object3d *model;
};
extern quenvar_dovri::event_signal<const bag_effect &> bag_effect_shown;
constexpr const char bag_in_particles[] = "./particles/bag_in.part";
constexpr const char bag_out_particles[] = "./particles/bag_out.part";

void remove_all_bags();   // on a map switch; the bag models go with the map's objects
// Opens the nearest bag below both 50 cells and `range` from (x, y): 1 when one was asked for.
int find_and_open_closest_bag(int tile_x, int tile_y, float range);
void open_bag(int object_id);        // a click on a bag's model
int bag_at_cell(int x, int y);       // the first bag in use at the cell, -1 none
void inspect_bag(int bag_id);        // asks the server what the bag holds (INSPECT_BAG)

float get_bag_rotation(int bag_id, int map_width, int map_height, int x, int y);   // degrees about z
float get_bag_tilt(int bag_id, int map_width, int map_height, int x, int y);       // degrees about x
