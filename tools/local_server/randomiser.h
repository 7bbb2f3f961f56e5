// The randomising mode of the living world, for soak runs of the client: besides the world's own
// messages, each logged-in client gets a steady stream of random ones: valid messages of the kinds that
// move actors (actors appearing and leaving, commands, health, texts over heads, emotes, worn items, buffs,
// range mode and missiles), the same kinds cut short or filled with noise, and frames of any other type
// with random data; and, when asked, its connection is closed at random moments.
#pragma once
#include "frame.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace local_server {

// What the stream is made of: the mix of every kind, or one of the floods that have stalled or swollen a
// client: chat lines, new minutes and texts over heads (`text`), actors with ever new ids (`actors`), or
// commands for actors that are not there (`commands`), quest-log entries and chat lines (`quests`), server
// books with ever new ids (`books`), one server book a page longer each time (`book-pages`), spell
// effects: poison between two actors and summonings on tiles near them (`effects`), changes of 40 of the
// player's stats at once, to any value (`stats`), or the actors flood with, every 10,000 messages, 40
// turns at once for our own actor, more than its command queue holds (`overflow`).
enum class random_stream { mix, text, actors, commands, quests, books, book_pages, effects, stats, overflow };

struct random_settings {
    bool on = false;
    uint32_t seed = 1;
    int messages_per_second = 50;
    int mean_disconnect_ms = 0;   // 0: never
    random_stream stream = random_stream::mix;
};

// The stream's name on the command line ("mix", "text", "actors", "commands", "books", "book-pages",
// "effects", "stats", "overflow");
// false for another word.
bool parse_random_stream(const char *name, random_stream &out);
const char *random_stream_name(random_stream stream);

class randomiser {
public:
    randomiser(const random_settings &settings, uint32_t stream, std::chrono::steady_clock::time_point now);

    // Appends the random frames that have fallen due by `now`; `own` is the client's own actor, `world`
    // the ids the world's actors have (the randomiser adds and removes its own around them).
    void advance(std::chrono::steady_clock::time_point now, int16_t own, const std::vector<int16_t> &world,
                 bytes &out);
    // The client has not read what it was sent: what falls due until it has is never sent, as a server
    // that writes in blocking mode would be held in its write meanwhile.
    void hold(std::chrono::steady_clock::time_point now);
    // Whether the connection is to be closed now.
    bool disconnect_due(std::chrono::steady_clock::time_point now) const;
    long long sent() const { return sent_; }

private:
    void one_message(int16_t own, const std::vector<int16_t> &world, bytes &out);
    void valid_message(int16_t own, const std::vector<int16_t> &world, bytes &out);
    void malformed_message(bytes &out);
    void any_type(bytes &out);
    void flood_message(int16_t own, const std::vector<int16_t> &world, bytes &out);
    void book_page(uint16_t id, bytes &out);
    void new_actor(bytes &out);
    void special_effect_message(int16_t own, const std::vector<int16_t> &world, bytes &out);
    void stats_message(bytes &out);
    int16_t some_actor(const std::vector<int16_t> &world);
    bytes noise(size_t most);
    int below(int n) { return int(rng_() % uint32_t(n)); }

    random_settings settings_;
    std::mt19937 rng_;
    std::chrono::steady_clock::time_point next_, disconnect_at_;
    std::vector<int16_t> appeared_;
    long long sent_ = 0;
    int16_t next_new_id_ = 1000;   // the actors flood's next id
    uint16_t next_book_id_ = 1000;   // the books flood's next id
};

} // namespace local_server
