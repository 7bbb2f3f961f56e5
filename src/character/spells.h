// character/spells.h: spells, sigils and buffs.
#pragma once
#include <cstdint>

#include "actors/actor_banner.h"

// view_buffs, the switch of buff icons above actors, lives with the banner (actors/actor_banner.h).

void init_spells();   // binds the console's "show_spell"
int command_show_spell(char *text, int len);   // the last spell's message; 1 when printed
void check_then_do_buff_duration_request();   // a half-second task

// What a prepared spell waits for: a location or a target to click (the game window's clicks read it).
// TODO(character): the cast result that sets it; until then no spell waits.
constexpr int SPELL_RESULT_LOCATION = 2;
constexpr int SPELL_RESULT_TARGET = 3;
extern int spell_result;

// Option variables registered by options/qdconfig.
extern int buff_icon_size;

// TODO(character): the spell and buff messages; until then they change nothing.
void get_sigils_we_have(uint32_t sigils_we_have, uint32_t sigils2);
void spell_text_from_server(const unsigned char *text, int len);
void get_active_spell(int pos, int spell);
void get_active_spell_list(const unsigned char *data);   // 10 bytes
void remove_active_spell(int spell);
void process_network_spell(const unsigned char *data, int len);
void here_is_a_buff_duration(unsigned char duration);

// Recomputes which spells can be cast after the stats or the inventory changed.
// TODO(character): castability; until then nothing is recomputed.
void check_castability();
