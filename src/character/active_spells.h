// character/active_spells.h: the spells the server says are active on the player (ten slots), their
// looping sounds, the poison count, and the remaining durations of the buff spells, asked one at a time.
#pragma once
#include <cstdint>

constexpr int NUM_ACTIVE_SPELLS = 10;
constexpr int POISON_SPELL = 2;

struct active_spell {
    int8_t spell;        // -1 empty
    uint32_t cast_time;  // game second of the day when the duration arrived, 0 none
    uint32_t duration;   // seconds, 0 none
    unsigned sound;      // cookie of the looping sound, 0 none
};

struct active_spells_state {
    active_spell slots[NUM_ACTIVE_SPELLS];
    uint16_t requested_durations;       // buff bits still to ask for
    uint16_t last_requested_duration;   // the bit asked for and not answered, 0 none
    uint32_t last_request_time;         // ms
    int poison_drop_counter;
    int last_actor_type;                // of the player's actor, -1 not seen yet
};
extern active_spells_state active_spells;

// The buff bit of a buff spell (the bits of the actors' buff words), 0 for other spells; -1 gives the
// double-speed bit.
uint16_t buff_bit_of_spell(int spell_id);
int spell_of_buff_bit(uint16_t bit);   // -1 none

// Empties the slots, stopping their sounds.
void clear_active_spells();
// The server's messages; slots of 10 and more are ignored.
void get_active_spell(int slot, int spell);
void get_active_spell_list(const unsigned char *data);   // 10 bytes
void remove_active_spell(int slot);
void here_is_a_buff_duration(unsigned char duration);

// Asks for the durations of these buff bits, one request at a time.
void request_buff_durations(uint16_t bits);
// The request step: nothing until the game second is known; an answer awaited for more than 10 s drops
// every pending request.
void check_then_do_buff_duration_request();
void buff_duration_request_step(uint32_t now_ms);

// The part of a slot's duration still to run, 0 to 1; negative when it has none or has run out.
float active_spell_left(const active_spell &slot, unsigned seconds_since_cast);

void restart_active_spell_sounds();
int we_are_poisoned();
void increment_poison_incidence();
void init_poison_count();   // the server's food-poisoning texts count as poisonings
