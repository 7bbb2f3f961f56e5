#include "world/bags.h"

// TODO(world): bags and the ground-items window.

void get_bags_items_list(const unsigned char *) {}
void get_bag_item(const unsigned char *) {}
void remove_item_from_ground(unsigned char) {}
void server_close_bag() {}
void put_bag_on_ground(int, int, int) {}
void add_bags_from_list(const unsigned char *) {}
void remove_bag(int) {}
void revalidate_ground_bag_window() {}
