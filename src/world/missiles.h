// world/missiles.h: missiles and their definitions.
#pragma once

void missiles_init_defs();
void missiles_clear();   // on a map switch
