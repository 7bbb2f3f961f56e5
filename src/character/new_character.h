// character/new_character.h: the character-creation screen.
#pragma once


// TODO(character): the character-creation screen; until then its server messages change nothing.
void login_from_new_char();
void set_create_char_error(const char *message, int len);
int create_newchar_root_window();
void destroy_new_character_interface();

// The race books the race button opens (ids 200000 to 200005, never changed).
extern int book_human, book_dwarf, book_elf, book_gnome, book_grolak, book_vesperi;
