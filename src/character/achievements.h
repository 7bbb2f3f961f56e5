// character/achievements.h: the achievements of a player and their window.
#pragma once
#include <cstddef>
#include <cstdint>

// TODO(character): the achievements window; until then the server's achievement words are not shown.
void achievements_data(const uint32_t *data, size_t word_count);
