/*
 * Mirrors the server's list of spells active on the player: its messages fill or empty the slots,
 * and a slot holds the cookie of its looping sound. Buff spells also need a remaining time,
 * fetched one bit at a time: request_buff_durations() collects the bits,
 * buff_duration_request_step() sends the lowest, and here_is_a_buff_duration() stores the answer
 * and starts the next. An answer names no spell, so it is matched through last_requested_duration
 * in the shared state. A counter beside the slots follows poisonings, from the spell list and from
 * food texts.
 */
#include "character/active_spells.h"

#include <SDL.h>

#include "chat/text.h"
#include "core/qdloggingwrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "session/game_clock.h"
#include "sound/sound.h"

active_spells_state active_spells = {{}, 0, 0, 0, 0, -1};

namespace {

constexpr uint32_t REQUEST_TIMEOUT_MS = 10000;

struct buff_pair {
    int spell;
    uint16_t bit;
};
// Searched in both directions, so a spell and a bit may each stand here once.
constexpr buff_pair buff_to_buffmask[] = {
    {11, 1}, {3, 2}, {1, 4}, {23, 8}, {24, 16}, {25, 32}, {0, 64}, {7, 128}, {5, 256}, {6, 512}, {-1, 1024},
};

void empty_slot(active_spell &slot)
{
    // The cookie is lost when the slot is overwritten, so the sound has to stop first.
    if (slot.sound != 0)
        stop_sound(slot.sound);
    slot = {-1, 0, 0, 0};
}

// A slot taken again keeps no sound of the spell it held.
void start_sound(active_spell &slot)
{
    if (slot.sound != 0)
        stop_sound(slot.sound);
    slot.sound = add_spell_sound(slot.spell);
}

void send_duration_request(uint16_t bit)
{
    // The bit goes low byte first: 1024 (0x0400) is sent as 0, then 4.
    const unsigned char message[3] = {client_msg::GET_BUFF_DURATION, static_cast<unsigned char>(bit & 0xFF),
                                      static_cast<unsigned char>(bit >> 8)};
    my_tcp_send(message, 3);
}

} // namespace

uint16_t buff_bit_of_spell(int spell_id)
{
    for (const buff_pair &p : buff_to_buffmask)
        if (p.spell == spell_id)
            return p.bit;
    return 0;
}

int spell_of_buff_bit(uint16_t bit)
{
    for (const buff_pair &p : buff_to_buffmask)
        if (p.bit == bit)
            return p.spell;
    return -1;
}

void clear_active_spells()
{
    for (active_spell &slot : active_spells.slots)
        empty_slot(slot);
}

void buff_duration_request_step(uint32_t now_ms)
{
    active_spells_state &a = active_spells;
    // An answer is stamped with the game second, so nothing is asked while that is unknown; the
    // bits stay pending.
    if (!is_real_game_second_valid())
        return;
    if (a.last_requested_duration != 0) {
        // The unsigned subtraction stays right when the millisecond count wraps round to 0.
        if (now_ms - a.last_request_time > REQUEST_TIMEOUT_MS) {
            a.last_requested_duration = 0;
            a.requested_durations = 0;
        }
        return;
    }
    if (a.requested_durations == 0)
        return;
    // x & -x keeps the lowest set bit: with 8 and 32 pending (40) it gives 8, and 32 waits for a
    // later step. The bit stays in requested_durations until its answer comes.
    const uint16_t lowest = static_cast<uint16_t>(a.requested_durations & -a.requested_durations);
    a.last_requested_duration = lowest;
    a.last_request_time = now_ms;
    send_duration_request(lowest);
}

void check_then_do_buff_duration_request() { buff_duration_request_step(SDL_GetTicks()); }

void request_buff_durations(uint16_t bits)
{
    if (bits == 0)
        return;
    active_spells.requested_durations |= bits;
    check_then_do_buff_duration_request();
}

void get_active_spell(int slot, int spell)
{
    if (slot < 0 || slot >= NUM_ACTIVE_SPELLS) {
        log_error(__FILE__, __LINE__, "Active spell slot %d is not one of the %d slots, ignored", slot,
                  NUM_ACTIVE_SPELLS);
        return;
    }
    active_spell &s = active_spells.slots[slot];
    s.spell = static_cast<int8_t>(spell);
    s.cast_time = 0;
    request_buff_durations(buff_bit_of_spell(s.spell));
    start_sound(s);
}

void get_active_spell_list(const unsigned char *data)
{
    if (data == nullptr)
        return;
    uint16_t bits = 0;
    for (int i = 0; i < NUM_ACTIVE_SPELLS; ++i) {
        active_spell &s = active_spells.slots[i];
        // The byte is read as signed, so 255 becomes -1, the mark of an empty slot.
        s.spell = static_cast<int8_t>(data[i]);
        s.cast_time = 0;
        s.duration = 0;
        // The bit table has an entry for -1, so without this test an empty slot would ask for bit
        // 1024.
        if (s.spell >= 0)
            bits |= buff_bit_of_spell(s.spell);
        start_sound(s);
        if (s.spell == POISON_SPELL)
            active_spells.poison_drop_counter++;
    }
    // All the list's buffs are asked for together, so the lowest bit goes first whatever its slot.
    request_buff_durations(bits);
}

void remove_active_spell(int slot)
{
    if (slot < 0 || slot >= NUM_ACTIVE_SPELLS) {
        log_error(__FILE__, __LINE__, "Active spell slot %d is not one of the %d slots, ignored", slot,
                  NUM_ACTIVE_SPELLS);
        return;
    }
    if (active_spells.slots[slot].spell == POISON_SPELL)
        active_spells.poison_drop_counter = 0;
    empty_slot(active_spells.slots[slot]);
}

void here_is_a_buff_duration(unsigned char duration)
{
    active_spells_state &a = active_spells;
    // With no request outstanding the last bit is 0 and the test fails, so an unasked answer
    // changes no slot.
    if ((a.requested_durations & a.last_requested_duration) != 0) {
        // Bit 1024 gives -1 here; the spell >= 0 test below then keeps the duration out of the
        // empty slots.
        const int spell = spell_of_buff_bit(a.last_requested_duration);
        for (active_spell &s : a.slots)
            if (s.spell >= 0 && s.spell == spell) {
                s.cast_time = static_cast<uint32_t>(get_game_time_sec());
                s.duration = duration;
                break;
            }
        a.requested_durations = static_cast<uint16_t>(a.requested_durations & ~a.last_requested_duration);
        a.last_requested_duration = 0;
    }
    check_then_do_buff_duration_request();
}

float active_spell_left(const active_spell &slot, unsigned seconds_since_cast)
{
    if (slot.duration == 0)
        return -1.0f;
    // With a duration of 60, 15 seconds used give 0.75, 60 give 0.0, and 61 give -1.
    const float used = static_cast<float>(seconds_since_cast) / static_cast<float>(slot.duration);
    return used > 1.0f ? -1.0f : 1.0f - used;
}

void restart_active_spell_sounds()
{
    for (active_spell &s : active_spells.slots) {
        if (s.sound != 0)
            stop_sound(s.sound);
        s.sound = s.spell >= 0 ? add_spell_sound(s.spell) : 0;
    }
}

int we_are_poisoned()
{
    for (const active_spell &s : active_spells.slots)
        if (s.spell == POISON_SPELL)
            return 1;
    return 0;
}

void increment_poison_incidence() { active_spells.poison_drop_counter++; }

namespace {
void poisoned_by_food(void *) { increment_poison_incidence(); }
} // namespace

void init_poison_count()
{
    // Started twice (the tests do), a text must still count once.
    food_poisoned.unsubscribe(poisoned_by_food);
    food_poisoned.subscribe(poisoned_by_food);
}
