#include "character/spells.h"

#include "chat/console.h"
#include "options/translate.h"

// TODO(character): spells, the spell window, buffs and their duration requests.

// TODO(character): "#show_spell" prints the last spell's message; until then there is none and the line
// goes to the server as typed.
int spell_result = 0;

int command_show_spell(char *, int) { return 0; }

void init_spells() { add_command(cmd_show_spell, command_show_spell); }
void check_then_do_buff_duration_request() {}

// Option variables; registration sets them to their defaults again.
int buff_icon_size = 32;

void get_sigils_we_have(uint32_t, uint32_t) {}
void spell_text_from_server(const unsigned char *, int) {}
void get_active_spell(int, int) {}
void get_active_spell_list(const unsigned char *) {}
void remove_active_spell(int) {}
void process_network_spell(const unsigned char *, int) {}
void here_is_a_buff_duration(unsigned char) {}
void check_castability() {}
