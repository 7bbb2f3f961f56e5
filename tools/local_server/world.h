// The living world of the local server, apart from any connection: the game clock, the player actors
// and a few non-player characters that walk their loops, all moving one cell per actor command.
#pragma once
#include "messages.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace local_server {

using steady = std::chrono::steady_clock;

struct cell {
    int x = 0, y = 0;
    bool operator==(const cell &) const = default;
};

// The move command (20-27) of a one-cell step (each of dx, dy in -1..1, not both 0), and back.
uint8_t move_code(int dx, int dy);
cell after_move(cell from, uint8_t code);
// A step takes the client's default step time, a diagonal one 1.2 times as long.
int step_milliseconds(uint8_t code);
// The moves of a walk from `from` to `to`: diagonal first while both coordinates differ, then straight.
std::vector<uint8_t> straight_walk(cell from, cell to);

// A game day has 360 game minutes of 60 seconds; one game second lasts one real second, or the given
// number of real milliseconds (a fast clock for tests).
class game_clock {
public:
    game_clock(steady::time_point start, int start_minute, int second_ms = 1000);
    long long minutes_since_start(steady::time_point now) const;   // whole game minutes gone by
    int minute_of_day(steady::time_point now) const;
    int second(steady::time_point now) const;
    void date(steady::time_point now, int &day, int &month, int &year) const;   // 30 days, 12 months
    steady::time_point next_minute(steady::time_point now) const;

private:
    long long total_seconds(steady::time_point now) const;
    steady::time_point start_;
    int start_minute_;
    int second_ms_;
};

// The living world's showers: every `every` game minutes from the start (0: never) a rain shower with two
// thunders, which stops again after four minutes; periods under 5 minutes are taken as 5.
enum class sky_event { none, rain_starts, thunder, rain_stops };
sky_event sky_event_at_minute(long long minutes_since_start, int every);

class world {
public:
    static constexpr int map_cells = 96;          // the sample map: 16 x 16 tiles of 6 x 6 cells
    static constexpr int start_minute = 60;
    static constexpr cell player_start{24, 24};

    world(steady::time_point now, std::string map_name, int game_second_ms = 1000, int first_minute = start_minute);

    const std::string &map_name() const { return map_name_; }
    const game_clock &clock() const { return clock_; }

    int16_t add_player(const std::string &name);
    void remove_player(int16_t id);
    // Plans a walk of the actor to the cell; false when the actor is unknown or the cell off the map.
    bool walk_to(int16_t id, int x, int y, steady::time_point now);
    const actor_info *find(int16_t id) const;
    std::vector<actor_info> actors() const;   // the non-player characters first, then the players

    // Applies the moves that have fallen due by `now` and lists them (actor id, command) in that order.
    void advance(steady::time_point now, std::vector<std::pair<int16_t, uint8_t>> &commands);
    steady::time_point next_move() const;

private:
    struct walker {
        actor_info info;
        std::deque<uint8_t> steps;
        steady::time_point next_step;
        std::vector<uint8_t> loop;   // empty for players
        int pause_ms = 0;            // rest when a loop comes round
    };
    walker *lookup(int16_t id);

    std::string map_name_;
    game_clock clock_;
    std::vector<walker> walkers_;
    int16_t next_player_id_ = 100;
};

} // namespace local_server
