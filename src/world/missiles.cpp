#include "world/missiles.h"

// TODO(world): missile definitions and flying missiles.

void missiles_init_defs() {}
void missiles_clear() {}
