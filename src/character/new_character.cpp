#include "character/new_character.h"

// TODO(character): the character-creation screen and its preview actor.

int newchar_root_win = -1;

void login_from_new_char() {}
void set_create_char_error(const char *, int) {}
int create_newchar_root_window() { return -1; }
void destroy_new_character_interface() {}
