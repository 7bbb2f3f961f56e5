#include "character/achievements.h"

// TODO(character): the achievements window.
void achievements_data(const uint32_t *, size_t) {}
