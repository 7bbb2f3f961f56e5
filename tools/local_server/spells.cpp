/*
 * Answers a player's spell messages by appending frames to the caller's buffers, with nothing
 * written to a socket here. A cast is parsed into a sigil list, matched against the fixed spell
 * table, answered to the caster and, for a buff, noted in a slot with its start time and sent to
 * everyone. The duration answer later works from that slot and time, so both calls must use the
 * same clock and the same spellbook.
 */
#include "spells.h"

#include "messages.h"
#include "protocol.h"

#include <algorithm>
#include <string>

namespace local_server {

namespace {

constexpr uint8_t CAST_OK = 1, CAST_FAILED = 2, CAST_INVALID = 3, CAST_NAME = 6;

// An invalid cast has no spell to name, so only the code goes out. Otherwise three bytes are sent:
// a successful cast of spell 10 gives 1, 10, 42.
void spell_cast(bytes &out, uint8_t code, int id)
{
    const uint8_t data[3] = {code, uint8_t(id), uint8_t(32 + id)};
    append_frame(out, server_msg::SPELL_CAST, data, code == CAST_INVALID ? 1 : 3);
}

// Compares the whole list, order included: {1, 23} finds Heal, {1, 23, 24} finds Restoration and
// {23, 1} finds nothing. The pointer stays valid because the table is static and const.
const known_spell *spell_of(const std::vector<int> &sigils)
{
    for (const known_spell &s : known_spells())
        if (s.sigils == sigils)
            return &s;
    return nullptr;
}

} // namespace

// Ids have gaps (there is no 2 or 4), so look a spell up by its id field and not by its index.
const std::vector<known_spell> &known_spells()
{
    static const std::vector<known_spell> spells = {
        {0, "Shield", "A wall of air around you", 0, 5, {21, 12}, -1, 0x40},
        {1, "Magic Protection", "Turns the harm of spells aside", 0, 6, {21, 17}, -1, 0x4},
        {3, "Heal Over Time", "Health comes back slowly", 0, 4, {23, 5}, -1, 0x2},
        {5, "Swiftness", "Quicker feet for a while", 0, 7, {7, 12}, -1, 0x100},
        {6, "Stone Skin", "Skin as hard as rock", 0, 8, {21, 13}, -1, 0x200},
        {7, "Warmth", "The cold cannot reach you", 0, 3, {10, 21}, -1, 0x80},
        {8, "Light", "A glow follows you", 0, 2, {16, 8}, -1, 0},
        {9, "Detect", "Shows what hides", 0, 2, {20, 8}, -1, 0},
        {10, "Heal", "Restores some health", 1, 4, {1, 23}, -1, 0},
        {11, "Restoration", "Restores much health", 1, 12, {1, 23, 24}, 5, 0},
        {12, "Remote Heal", "Heals another", 1, 9, {1, 23, 9}, -1, 0},
    };
    return spells;
}

void spellbook::log_in(bytes &out) const
{
    bytes words;
    // 26 sigils give 0x03FFFFFF, one bit each. The second word is zero because they all fit in the
    // first; the shift needs known_sigils to stay below 32.
    put_u32(words, (1u << known_sigils) - 1);
    put_u32(words, 0);
    append_frame(out, server_msg::GET_YOUR_SIGILS, words.data(), words.size());
    uint8_t list[10];
    for (size_t i = 0; i < active.size(); ++i)
        list[i] = uint8_t(active[i]);
    append_frame(out, server_msg::GET_ACTIVE_SPELL_LIST, list, sizeof list);
}

void spellbook::cast(const bytes &message, int16_t actor, clock::time_point now, bytes &out, bytes &everyone)
{
    // The first byte counts the sigils that follow and must agree with the real length: {2, 21,
    // 12} is a well-formed Shield cast, while a count of 1 fizzles.
    if (message.empty() || message.size() != size_t(message[0]) + 1 || message[0] < 2) {
        spell_cast(out, CAST_FAILED, 0);
        raw_text(out, channel::SERVER, std::string(1, colour::red1) + "Your spell fizzles.");
        return;
    }
    const known_spell *s = spell_of(std::vector<int>(message.begin() + 1, message.end()));
    if (s == nullptr) {
        spell_cast(out, CAST_INVALID, 0);
        return;
    }
    if (s->reagent_image >= 0) {   // the local server keeps no inventory: the reagent is always missing
        spell_cast(out, CAST_FAILED, s->id);
        raw_text(out, channel::SERVER, std::string(1, colour::red1) + "You lack the reagents for " + s->name + ".");
        return;
    }
    spell_cast(out, CAST_OK, s->id);
    if (s->buff_bit == 0)
        return;
    // Casting a running buff again reuses its slot and restarts its time, so a spell never holds
    // two slots; only a new one looks for a free slot.
    auto slot = std::find(active.begin(), active.end(), s->id);
    if (slot == active.end())
        slot = std::find(active.begin(), active.end(), -1);
    if (slot == active.end())
        return;
    const size_t i = size_t(slot - active.begin());
    active[i] = s->id;
    cast_at[i] = now;
    const uint8_t spell[2] = {uint8_t(i), uint8_t(s->id)};
    append_frame(out, server_msg::GET_ACTIVE_SPELL, spell, sizeof spell);
    buffs |= s->buff_bit;
    bytes data;
    put_u16(data, uint16_t(actor));
    // The whole set is sent, not just the new bit: Shield and then Warmth gives 0x40 | 0x80 =
    // 0xC0.
    put_u32(data, buffs);
    append_frame(everyone, server_msg::SEND_BUFFS, data.data(), data.size());
}

void spellbook::buff_duration(const bytes &message, clock::time_point now, bytes &out) const
{
    if (message.size() < 2)
        return;
    const uint32_t bit = get_u16(message.data());
    int left = 0;
    for (const known_spell &s : known_spells()) {
        if (s.buff_bit != bit)
            continue;
        for (size_t i = 0; i < active.size(); ++i)
            if (active[i] == s.id) {
                // Whole seconds are counted, rounded down: 45.9 seconds after the cast 15 are
                // left, and after 60 the result stays at 0. A buff that is not active also answers
                // 0.
                const auto spent = std::chrono::duration_cast<std::chrono::seconds>(now - cast_at[i]).count();
                left = int(std::max<long long>(0, buff_seconds - spent));
            }
    }
    const uint8_t duration = uint8_t(left);
    append_frame(out, server_msg::SEND_BUFF_DURATION, &duration, 1);
}

void spellbook::spell_name(const bytes &message, bytes &out)
{
    if (message.empty())
        return;
    // An id that is not in the table gets no answer. The name is sent without a terminating zero,
    // so its end is the end of the frame.
    for (const known_spell &s : known_spells())
        if (s.id == message[0]) {
            bytes data = {CAST_NAME, uint8_t(s.id)};
            data.insert(data.end(), s.name, s.name + std::char_traits<char>::length(s.name));
            append_frame(out, server_msg::SPELL_CAST, data.data(), data.size());
            return;
        }
}

} // namespace local_server
