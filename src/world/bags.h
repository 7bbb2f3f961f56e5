// world/bags.h: bags of items on the ground and the ground-items window.
#pragma once

void remove_all_bags();   // on a map switch; the bag models go with the map's objects

// TODO(world): bags and the ground-items window; until then the bag messages have no effect.
void get_bags_items_list(const unsigned char *data);   // count, then 7-byte items
void get_bag_item(const unsigned char *data);          // 7 bytes
void remove_item_from_ground(unsigned char pos);
void server_close_bag();
void put_bag_on_ground(int bag_x, int bag_y, int bag_id);
void add_bags_from_list(const unsigned char *data);    // count, then 5-byte bags
void remove_bag(int bag_id);
void revalidate_ground_bag_window();
