// The special effects a player asks for by typing "#sfx CODE [ACTOR]" or "#sfx all": the server answers
// with SEND_SPECIAL_EFFECT as it does when a spell, a harvest, a summoning or a mine sets one off, each
// code with the layout a client reads for it.
#pragma once
#include "messages.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace local_server {

constexpr uint8_t last_effect_code = 70;

// How a code's message is laid out after its code byte: the acting actor alone, the acting actor and its
// target, or the acting actor and the cell a creature is summoned at.
enum class effect_layout { actor, actor_and_target, actor_and_cell };
effect_layout layout_of_effect(uint8_t code);

// What a "#sfx" line asks for: one code, or every code in turn. `actor` is the actor the effect plays at
// (the caster's target for a two-actor code, the cell's holder for a summoning), -1 for the default.
struct effect_request {
    bool all = false;
    uint8_t code = 0;
    int actor = -1;
    std::string error;   // not empty: the line was not understood, and this is said to the player
};
// Parses the words after "#sfx"; std::nullopt when the line is no "#sfx" command at all.
std::optional<effect_request> parse_effect_request(const std::string &line);

// One effect, its caster the player: a one-actor code plays at `at`; a two-actor code is the player's at
// `at`; a summoning comes up at the cell of `at`.
void requested_effect(bytes &out, uint8_t code, int16_t player, int16_t at, uint16_t x, uint16_t y);

// Every code from 0 to the last in turn, one each `gap`.
class effect_tour {
public:
    effect_tour(std::chrono::steady_clock::time_point now, std::chrono::milliseconds gap);
    // The code due by `now`, if one is; each code is handed out once.
    std::optional<uint8_t> due(std::chrono::steady_clock::time_point now);
    bool done() const { return next_code_ > last_effect_code; }
    std::chrono::steady_clock::time_point next_at() const { return next_at_; }

private:
    int next_code_ = 0;
    std::chrono::steady_clock::time_point next_at_;
    std::chrono::milliseconds gap_;
};

} // namespace local_server
