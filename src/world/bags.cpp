#include "world/bags.h"

// TODO(world): bags on the ground, their models and the ground-items window. Until then there is no bag.

void remove_all_bags() {}

void get_bags_items_list(const unsigned char *) {}
void get_bag_item(const unsigned char *) {}
void remove_item_from_ground(unsigned char) {}
void server_close_bag() {}
void put_bag_on_ground(int, int, int) {}
void add_bags_from_list(const unsigned char *) {}
void remove_bag(int) {}
void revalidate_ground_bag_window() {}
