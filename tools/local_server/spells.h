// The spells the local server knows (the sample data's "spells.xml" is written from the same table), and
// its answers to a player's casts: the cast result, the active spell and the buff bits of a buff spell,
// and the time a buff has left.
#pragma once
#include "frame.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace local_server {

struct known_spell {
    int id;
    const char *name;
    const char *desc;
    int group;               // 0 "Protection", 1 "Healing"
    int mana;
    std::vector<int> sigils;
    int reagent_image;       // -1 none, else one of that item is needed
    uint32_t buff_bit;       // 0: not a buff
};
const std::vector<known_spell> &known_spells();
constexpr int known_sigils = 26;           // sigils 0 to 25, every player has them all
constexpr int buff_seconds = 60;

// One player's active spells and buffs.
struct spellbook {
    using clock = std::chrono::steady_clock;
    std::array<int, 10> active{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};   // spell id per slot
    std::array<clock::time_point, 10> cast_at{};
    uint32_t buffs = 0;

    // Appends to `out` what the player hears after the log-in: the sigils and the empty active list.
    void log_in(bytes &out) const;
    // CAST_SPELL (the body after the type byte): the answer to the caster. A buff spell becomes active and
    // SEND_BUFFS for `actor` with the new bits is appended to `everyone`.
    void cast(const bytes &message, int16_t actor, clock::time_point now, bytes &out, bytes &everyone);
    // GET_BUFF_DURATION: the seconds left of the buff with that bit.
    void buff_duration(const bytes &message, clock::time_point now, bytes &out) const;
    // REQUEST_SPELL_TEXT: the spell's name.
    static void spell_name(const bytes &message, bytes &out);
};

} // namespace local_server
