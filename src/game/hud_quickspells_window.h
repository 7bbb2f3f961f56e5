// game/hud_quickspells_window.h: the quick spells' keys (K_SPELL1 to K_SPELL12).
#pragma once
#include <cstdint>

// 1 when the key is a quick-spell key within num_quickspell_slots (its slot's spell is cast when it has a
// cast message), else 0 so that other bindings may take it.
int action_spell_keys(uint32_t key, uint32_t mod);
