#include "game/keys.h"

// TODO(game): reading "key.ini" and the key binding table.

void read_key_config() {}
