#include "randomiser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace local_server {

namespace {

using steady = std::chrono::steady_clock;

constexpr int16_t first_random_id = 500, random_ids = 60;
constexpr size_t most_appeared = 40;
constexpr int map_cells = 96;
constexpr long long overflow_every = 10000;   // the overflow stream's messages from one burst to the next
// Frame types the random stream leaves alone: the TLS upgrade (it would turn the rest of the stream into
// a handshake), the update request, the log-in and new-character answers (the new character's welcome
// throws every actor away and logs in again under the new-character screen's empty name; a real server
// welcomes a session once, and each welcome reloads and saves every user file), and the three
// that throw every actor, our own included, away or rename us (they come only as the valid kinds below).
// Without our own actor the game window draws nothing, and a client that draws nothing is not the busy
// client a soak run measures. Two kinds of client window are left out of the random frames for the same
// reason: the forced rules, which hide the game until the player accepts them, and the new-character screen.
constexpr uint8_t never_random[] = {234, 240, 249, 250, 251, 252, 253, 3, 7, 9};
constexpr uint8_t forced_rules_window = 2, new_character_window = 3;   // DISPLAY_CLIENT_WINDOW's kinds

void put_f32(bytes &out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(out, bits);
}

} // namespace

randomiser::randomiser(const random_settings &settings, uint32_t stream, steady::time_point now)
    : settings_(settings), rng_(settings.seed * 7919u + stream), next_(now)
{
    if (settings_.mean_disconnect_ms > 0) {
        std::exponential_distribution<double> wait(1.0 / settings_.mean_disconnect_ms);
        disconnect_at_ = now + std::chrono::milliseconds(std::max<long long>(1000, (long long)wait(rng_)));
    } else {
        disconnect_at_ = steady::time_point::max();
    }
}

bool randomiser::disconnect_due(steady::time_point now) const { return now >= disconnect_at_; }

bytes randomiser::noise(size_t most)
{
    bytes data(size_t(below(int(most) + 1)));
    for (uint8_t &b : data)
        b = uint8_t(rng_());
    return data;
}

int16_t randomiser::some_actor(const std::vector<int16_t> &world)
{
    const int pick = below(10);
    if (pick < 4 && !appeared_.empty())
        return appeared_[size_t(below(int(appeared_.size())))];
    if (pick < 8 && !world.empty())
        return world[size_t(below(int(world.size())))];
    return int16_t(below(700));   // often no actor at all
}

void randomiser::valid_message(int16_t own, const std::vector<int16_t> &world, bytes &out)
{
    static const uint8_t types[] = {10, 10, 200, 1, 97};
    static const uint8_t frames[] = {0, 1, 2, 3, 10, 13, 14, 15, 100, 120, 140};
    bytes d;
    switch (below(16)) {
    case 0: {   // an actor appears
        const int16_t id = int16_t(first_random_id + below(random_ids));
        put_u16(d, uint16_t(id));
        put_u16(d, unsigned(below(map_cells)) | (unsigned(below(32)) << 11));
        put_u16(d, unsigned(below(map_cells)) | (unsigned(below(4)) << 11));
        put_u16(d, unsigned(below(512)) << 7);
        put_u16(d, unsigned(below(360)));
        put_u8(d, below(8) == 0 ? unsigned(below(256)) : types[below(5)]);
        put_u8(d, below(8) == 0 ? unsigned(below(256)) : frames[below(11)]);
        const unsigned max_health = unsigned(below(200));
        put_u16(d, max_health);
        put_u16(d, max_health == 0 ? 0 : unsigned(below(int(max_health) + 1)));
        put_u8(d, unsigned(below(6)));
        const std::string name = "Visitor " + std::to_string(id);
        d.insert(d.end(), name.begin(), name.end());
        d.push_back(0);
        if (below(3) == 0) {
            put_u16(d, unsigned(8192 + below(16384)));
            put_u8(d, below(2) == 0 ? 255 : 200);
        }
        append_frame(out, server_msg::ADD_NEW_ACTOR, d.data(), d.size());
        if (appeared_.size() < most_appeared)
            appeared_.push_back(id);
        return;
    }
    case 1: {   // a player-like actor appears, in random clothes
        const int16_t id = int16_t(first_random_id + below(random_ids));
        put_u16(d, uint16_t(id));
        put_u16(d, unsigned(below(map_cells)));
        put_u16(d, unsigned(below(map_cells)));
        put_u16(d, 0);
        put_u16(d, unsigned(below(360)));
        put_u8(d, below(4) == 0 ? unsigned(below(256)) : 1u);
        put_u8(d, 0);
        for (int k = 0; k < 10; ++k)
            put_u8(d, unsigned(below(4) == 0 ? below(256) : below(3)));
        put_u8(d, frames[below(11)]);
        put_u16(d, 100);
        put_u16(d, unsigned(below(101)));
        put_u8(d, unsigned(1 + below(5)));
        const std::string name = "Wanderer " + std::to_string(id);
        d.insert(d.end(), name.begin(), name.end());
        d.push_back(0);
        put_u16(d, 16384);
        put_u8(d, below(4) == 0 ? 200 : 255);
        put_u8(d, unsigned(below(3)));
        put_u8(d, unsigned(below(3)));
        append_frame(out, server_msg::ADD_NEW_ENHANCED_ACTOR, d.data(), d.size());
        if (appeared_.size() < most_appeared)
            appeared_.push_back(id);
        return;
    }
    case 2: {   // actors leave
        if (appeared_.empty())
            return;
        const size_t k = size_t(below(int(appeared_.size())));
        put_u16(d, uint16_t(appeared_[k]));
        appeared_.erase(appeared_.begin() + std::ptrdiff_t(k));
        append_frame(out, server_msg::REMOVE_ACTORS, d.data(), d.size());
        return;
    }
    case 3:
    case 4: {   // commands: moves, turns, combat, range mode, emotes and anything else
        static const uint8_t common[] = {20, 21, 22, 23, 24, 25, 26, 27, 38, 42, 18, 19, 46, 5, 3, 13, 14, 52, 53, 55,
                                         54, 56, 59, 100, 101};
        const int count = 1 + below(5);
        for (int k = 0; k < count; ++k) {
            put_u16(d, uint16_t(some_actor(world)));
            put_u8(d, below(4) == 0 ? unsigned(below(256)) : common[below(int(sizeof common))]);
        }
        append_frame(out, server_msg::ADD_ACTOR_COMMAND, d.data(), d.size());
        return;
    }
    case 5:
    case 6: {   // damage, heals, health
        static const uint8_t kinds[] = {server_msg::GET_ACTOR_DAMAGE, server_msg::GET_ACTOR_HEAL,
                                        server_msg::GET_ACTOR_HEALTH};
        put_u16(d, uint16_t(some_actor(world)));
        put_u16(d, unsigned(below(8) == 0 ? below(65536) : below(60)));
        append_frame(out, kinds[below(3)], d.data(), d.size());
        return;
    }
    case 7: {   // a text over a head, with colour codes and line ends
        put_u16(d, uint16_t(some_actor(world)));
        const int length = below(200);
        for (int k = 0; k < length; ++k)
            d.push_back(below(10) == 0 ? uint8_t(127 + below(28)) : below(30) == 0 ? '\n' : uint8_t('a' + below(26)));
        append_frame(out, server_msg::NPC_SAY_OVERTEXT, d.data(), d.size());
        return;
    }
    case 8: {   // emotes, 0 stops one
        const int count = 1 + below(3);
        for (int k = 0; k < count; ++k) {
            put_u16(d, uint16_t(some_actor(world)));
            put_u16(d, unsigned(below(5) == 0 ? below(300) : below(4)));
        }
        append_frame(out, server_msg::ACTOR_EMOTE, d.data(), d.size());
        return;
    }
    case 9: {   // worn items put on and taken off
        const bool wear = below(2) == 0;
        put_u16(d, uint16_t(some_actor(world)));
        put_u8(d, unsigned(below(10)));
        if (wear)
            put_u8(d, unsigned(below(4) == 0 ? below(256) : below(3)));
        append_frame(out, wear ? server_msg::ACTOR_WEAR_ITEM : server_msg::ACTOR_UNWEAR_ITEM, d.data(), d.size());
        return;
    }
    case 10: {
        put_u16(d, uint16_t(some_actor(world)));
        put_u32(d, uint32_t(rng_()));
        append_frame(out, server_msg::SEND_BUFFS, d.data(), d.size());
        return;
    }
    case 11:
    case 12: {   // range mode and missiles, at actors and at points in, outside and nowhere on the map
        static const uint8_t at_actor[] = {server_msg::MISSILE_AIM_AT_ACTOR, server_msg::MISSILE_FIRE_AT_ACTOR};
        static const uint8_t at_point[] = {server_msg::MISSILE_AIM_AT_POINT, server_msg::MISSILE_FIRE_AT_POINT,
                                           server_msg::MISSILE_FIRE_FROM_POINT};
        put_u16(d, uint16_t(some_actor(world)));
        if (below(2) == 0) {
            put_u16(d, uint16_t(some_actor(world)));
            append_frame(out, at_actor[below(2)], d.data(), d.size());
            return;
        }
        for (int k = 0; k < 3; ++k) {
            const int kind = below(20);
            const float v = kind == 0   ? std::numeric_limits<float>::quiet_NaN()
                            : kind == 1 ? std::numeric_limits<float>::infinity()
                            : kind == 2 ? -1e30f
                                        : float(below(5000)) / 100.0f - 1.0f;
            put_f32(d, v);
        }
        append_frame(out, at_point[below(3)], d.data(), d.size());
        return;
    }
    case 13:   // who we are, again
        put_u16(d, uint16_t(own));
        append_frame(out, server_msg::YOU_ARE, d.data(), d.size());
        return;
    default:
        any_type(out);
        return;
    }
}

void randomiser::malformed_message(bytes &out)
{
    static const uint8_t kinds[] = {server_msg::ADD_NEW_ACTOR,        server_msg::ADD_NEW_ENHANCED_ACTOR,
                                    server_msg::ADD_ACTOR_COMMAND,    server_msg::REMOVE_ACTORS,
                                    server_msg::GET_ACTOR_DAMAGE,     server_msg::GET_ACTOR_HEAL,
                                    server_msg::GET_ACTOR_HEALTH,     server_msg::NPC_SAY_OVERTEXT,
                                    server_msg::ACTOR_EMOTE,          server_msg::ACTOR_WEAR_ITEM,
                                    server_msg::ACTOR_UNWEAR_ITEM,    server_msg::SEND_BUFFS,
                                    server_msg::MISSILE_AIM_AT_ACTOR, server_msg::MISSILE_AIM_AT_POINT,
                                    server_msg::MISSILE_FIRE_AT_ACTOR, server_msg::MISSILE_FIRE_AT_POINT,
                                    server_msg::MISSILE_FIRE_FROM_POINT};
    const bytes d = noise(below(5) == 0 ? 400 : 40);
    append_frame(out, kinds[below(int(sizeof kinds))], d.data(), d.size());
}

void randomiser::any_type(bytes &out)
{
    uint8_t type = 0;
    do
        type = uint8_t(rng_());
    while (std::find(std::begin(never_random), std::end(never_random), type) != std::end(never_random));
    bytes d = noise(below(10) == 0 ? 1000 : 60);
    // The second client window hides the game behind the rules until they are accepted, and the third is
    // the new-character screen, which ends the session like a log-in refusal.
    if (type == server_msg::DISPLAY_CLIENT_WINDOW && !d.empty() &&
        (d[0] == forced_rules_window || d[0] == new_character_window))
        d[0] = 0;
    append_frame(out, type, d.data(), d.size());
}

namespace {

const std::pair<const char *, random_stream> stream_names[] = {
    {"mix", random_stream::mix}, {"text", random_stream::text}, {"actors", random_stream::actors},
    {"commands", random_stream::commands}, {"quests", random_stream::quests}, {"books", random_stream::books},
    {"book-pages", random_stream::book_pages}, {"effects", random_stream::effects},
    {"stats", random_stream::stats}, {"overflow", random_stream::overflow}};

} // namespace

bool parse_random_stream(const char *name, random_stream &out)
{
    for (const auto &[word, stream] : stream_names)
        if (std::strcmp(name, word) == 0) {
            out = stream;
            return true;
        }
    return false;
}

const char *random_stream_name(random_stream stream)
{
    for (const auto &[word, value] : stream_names)
        if (value == stream)
            return word;
    return "?";
}

// READ_BOOK with one server page of an open book that claims 255 pages: a title and about 2 kB of words.
void randomiser::book_page(uint16_t id, bytes &out)
{
    bytes d;
    put_u8(d, 1);     // the page itself, not a file name
    put_u8(d, 2);     // the open book's look
    put_u16(d, id);
    put_u8(d, 255);
    const std::string title = "Flood " + std::to_string(id);
    put_u16(d, unsigned(title.size()));
    d.insert(d.end(), title.begin(), title.end());
    std::string words;
    while (words.size() < 2000)
        words += std::string(size_t(1 + below(8)), char('a' + below(26))) + (below(12) == 0 ? "\n" : " ");
    put_u8(d, 2);     // a text item
    put_u16(d, unsigned(words.size()));
    d.insert(d.end(), words.begin(), words.end());
    append_frame(out, server_msg::READ_BOOK, d.data(), d.size());
}

// SEND_SPECIAL_EFFECT: poison cast by one actor of the world on another, or a summoning by one of them on a
// tile a few steps from the player's start, in turn.
void randomiser::special_effect_message(int16_t own, const std::vector<int16_t> &world, bytes &out)
{
    const int16_t caster = world.empty() ? own : world[size_t(below(int(world.size())))];
    bytes d;
    if (sent_ % 2 == 0) {
        put_u8(d, 0);   // poison
        put_u16(d, uint16_t(caster));
        put_u16(d, uint16_t(world.empty() ? own : world[size_t(below(int(world.size())))]));
    } else {
        put_u8(d, unsigned(25 + below(36)));   // the summonings' codes
        put_u16(d, uint16_t(caster));
        put_u16(d, unsigned(20 + below(12)));
        put_u16(d, unsigned(20 + below(12)));
    }
    append_frame(out, server_msg::SEND_SPECIAL_EFFECT, d.data(), d.size());
}

// SEND_PARTIAL_STAT of 40 records: any stat the client knows (0 to 88 but 48) to any value, the ends of
// the range among them.
void randomiser::stats_message(bytes &out)
{
    bytes d;
    for (int k = 0; k < 40; ++k) {
        int stat = below(88);
        if (stat >= 48)
            ++stat;
        const int pick = below(8);
        const uint32_t value = pick == 0 ? 0x80000000u : pick == 1 ? 0x7fffffffu : uint32_t(rng_());
        put_u8(d, unsigned(stat));
        put_u32(d, value);
    }
    append_frame(out, server_msg::SEND_PARTIAL_STAT, d.data(), d.size());
}

// ADD_NEW_ACTOR of a training dummy with an id from 1000 up to the largest and round again, never the
// world's or our own.
void randomiser::new_actor(bytes &out)
{
    if (next_new_id_ < 1000)
        next_new_id_ = 1000;
    const int16_t id = next_new_id_++;
    bytes d;
    put_u16(d, uint16_t(id));
    put_u16(d, unsigned(below(map_cells)));
    put_u16(d, unsigned(below(map_cells)));
    put_u16(d, 0);
    put_u16(d, unsigned(below(360)));
    put_u8(d, 10);   // the sample data's training dummy
    put_u8(d, 13);   // standing
    put_u16(d, 40);
    put_u16(d, 40);
    put_u8(d, 2);
    const std::string name = "Rat " + std::to_string(id);
    d.insert(d.end(), name.begin(), name.end());
    d.push_back(0);
    append_frame(out, server_msg::ADD_NEW_ACTOR, d.data(), d.size());
}

void randomiser::flood_message(int16_t own, const std::vector<int16_t> &world, bytes &out)
{
    bytes d;
    switch (settings_.stream) {
    case random_stream::text: {
        const int pick = int(sent_ % 3);
        std::string words;
        for (int k = 0, n = 2 + below(12); k < n; ++k)
            words += std::string(size_t(1 + below(8)), char('a' + below(26))) + " ";
        if (pick == 0) {
            put_u8(d, channel::LOCAL);
            const std::string line = std::string(1, colour::grey1) + "Crier: " + words;
            d.insert(d.end(), line.begin(), line.end());
            append_frame(out, server_msg::RAW_TEXT, d.data(), d.size());
        } else if (pick == 1) {
            put_u16(d, unsigned(below(360)));
            append_frame(out, server_msg::NEW_MINUTE, d.data(), d.size());
        } else {
            put_u16(d, uint16_t(world.empty() ? own : world[size_t(below(int(world.size())))]));
            d.insert(d.end(), words.begin(), words.end());
            append_frame(out, server_msg::NPC_SAY_OVERTEXT, d.data(), d.size());
        }
        return;
    }
    case random_stream::actors:
        new_actor(out);
        return;
    case random_stream::commands:
        for (int k = 0; k < 4; ++k) {
            put_u16(d, uint16_t(20000 + below(10000)));   // no actor of the world has such an id
            put_u8(d, unsigned(20 + below(8)));
        }
        append_frame(out, server_msg::ADD_ACTOR_COMMAND, d.data(), d.size());
        return;
    case random_stream::quests: {
        // A quest-log entry (the text starts with two colour codes) and a chat line in turn, so that both
        // logs grow.
        std::string words;
        for (int k = 0, n = 4 + below(12); k < n; ++k)
            words += std::string(size_t(1 + below(8)), char('a' + below(26))) + " ";
        const std::string line = std::string(2, colour::grey1) + "Quest note: " + words;
        if (sent_ % 2 == 0) {
            d.insert(d.end(), line.begin(), line.end());
            append_frame(out, server_msg::NPC_TEXT, d.data(), d.size());
        } else {
            put_u8(d, channel::LOCAL);
            d.insert(d.end(), line.begin() + 1, line.end());
            append_frame(out, server_msg::RAW_TEXT, d.data(), d.size());
        }
        return;
    }
    case random_stream::books:
        // Ids from 1000 up, round again past the largest: the library's book is never among them.
        if (next_book_id_ < 1000)
            next_book_id_ = 1000;
        book_page(next_book_id_++, out);
        return;
    case random_stream::book_pages:
        book_page(999, out);
        return;
    case random_stream::effects:
        special_effect_message(own, world, out);
        return;
    case random_stream::stats:
        stats_message(out);
        return;
    case random_stream::overflow:
        // The actors flood, with 40 turns for our own actor now and then: the client's list stays full of
        // the flood's actors, and what the server has written meanwhile is read before its answer to the
        // client's request for every actor.
        if (sent_ % overflow_every != 0) {
            new_actor(out);
            return;
        }
        for (int k = 0; k < 40; ++k) {
            put_u16(d, uint16_t(own));
            put_u8(d, unsigned(20 + below(8)));   // the turns
        }
        append_frame(out, server_msg::ADD_ACTOR_COMMAND, d.data(), d.size());
        return;
    case random_stream::mix:
        return;
    }
}

void randomiser::hold(steady::time_point now)
{
    if (next_ < now)
        next_ = now;
}

void randomiser::one_message(int16_t own, const std::vector<int16_t> &world, bytes &out)
{
    if (settings_.stream != random_stream::mix) {
        flood_message(own, world, out);
        ++sent_;
        return;
    }
    const int pick = below(10);
    if (pick < 5)
        valid_message(own, world, out);
    else if (pick < 8)
        malformed_message(out);
    else
        any_type(out);
    ++sent_;
}

void randomiser::advance(steady::time_point now, int16_t own, const std::vector<int16_t> &world, bytes &out)
{
    if (settings_.messages_per_second <= 0)
        return;
    const auto gap = std::chrono::nanoseconds(1000000000LL / settings_.messages_per_second);
    // After a long stall the stream goes on from now, not in a burst; and one step writes no more than a
    // blocked writer would hold, so a slow server loop never buries the client under megabytes at once.
    if (next_ + std::chrono::seconds(2) < now)
        next_ = now;
    constexpr size_t most_bytes_a_step = 64u << 10;
    const size_t start = out.size();
    while (next_ <= now) {
        if (out.size() - start >= most_bytes_a_step) {
            next_ = now + gap;
            return;
        }
        one_message(own, world, out);
        next_ += gap;
    }
}

} // namespace local_server
