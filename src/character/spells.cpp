#include "character/spells.h"

// TODO(character): spells, the spell window, buffs and their duration requests.

void init_spells() {}
void check_then_do_buff_duration_request() {}

// Option variables; registration sets them to their defaults again.
int buff_icon_size = 32;
