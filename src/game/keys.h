// game/keys.h: key bindings.
#pragma once

void read_key_config();
