#include "game/hud_quickspells_window.h"

#include "character/quickspells.h"
#include "character/spells.h"
#include "options/keys.h"

// TODO(game): the "Quickspell" window with its clicks and context menu; until then only the keys cast.
int action_spell_keys(uint32_t key, uint32_t mod)
{
    const key_def *keys[MAX_QUICKSPELL_SLOTS] = {&K_SPELL1, &K_SPELL2, &K_SPELL3, &K_SPELL4, &K_SPELL5, &K_SPELL6,
                                                 &K_SPELL7, &K_SPELL8, &K_SPELL9, &K_SPELL10, &K_SPELL11, &K_SPELL12};
    if (num_quickspell_slots <= 0)
        return 0;
    for (int k = 1; k <= MAX_QUICKSPELL_SLOTS; ++k) {
        if (k > num_quickspell_slots)
            return 0;
        if (!key_event_matches(*keys[k - 1], key, mod))
            continue;
        const mqb_entry *slot = mqb_data[static_cast<size_t>(k)].get();
        if (slot != nullptr && slot->spell_str[0] != 0 && slot->spell_str[1] <= MAX_SPELL_MESSAGE - 2)
            send_spell(slot->spell_str, slot->spell_str[1] + 2);
        return 1;
    }
    return 0;
}
