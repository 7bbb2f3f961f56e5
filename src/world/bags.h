// world/bags.h: bags of items on the ground and the ground-items window.
#pragma once

void remove_all_bags();   // on a map switch; the bag models go with the map's objects
