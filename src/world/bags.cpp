#include "world/bags.h"

// TODO(world): bags on the ground, their models and the ground-items window. Until then there is no bag.

void remove_all_bags() {}
