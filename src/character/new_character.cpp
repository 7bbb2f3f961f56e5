#include "character/new_character.h"

// TODO(character): the character-creation screen and its preview actor.

int newchar_root_win = -1;
