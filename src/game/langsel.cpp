#include "game/langsel.h"

// TODO(game): the language list and its window.
int display_langsel_win() { return 1; }
