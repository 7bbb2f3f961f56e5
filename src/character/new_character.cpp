#include "character/new_character.h"

// TODO(character): the character-creation screen and its preview actor.


void login_from_new_char() {}
void set_create_char_error(const char *, int) {}
int create_newchar_root_window() { return -1; }
void destroy_new_character_interface() {}

int book_human = 200000;
int book_dwarf = 200001;
int book_elf = 200002;
int book_gnome = 200003;
int book_grolak = 200004;
int book_vesperi = 200005;
