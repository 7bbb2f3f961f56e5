/*
 * Keeps the actors and the game clock, and moves actors only when the caller passes in the current
 * time. A walk is planned as a queue of one-cell move codes; advance takes the due codes from each
 * queue, updates the actor's cell and reports the codes for sending. Characters refill their queue
 * from a fixed loop, while players stand still once theirs is empty. No thread or timer runs here:
 * next_move and the clock's next_minute tell the caller when there is something to do.
 */
#include "world.h"

#include <algorithm>
#include <cstdlib>

namespace local_server {

namespace {

// The eight moves, north first and clockwise, as (dx, dy); north is +y.
constexpr int move_dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Entry i pairs with move_dx[i] and with the code MOVE_N + i, so both tables must keep the order
// of the move codes.
constexpr int move_dy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int step_ms = 250;

int sign(int v) { return (v > 0) - (v < 0); }

// At least one corner is required, since the world's constructor places the character on
// corners[0].
struct npc_definition {
    int16_t id;
    const char *name;
    uint8_t type;
    std::vector<cell> corners;   // walked in order, back to the first
    int pause_ms;
};

// The characters are of the sample data's one creature type, the training dummy (10): a type the client has
// no definition for arrives without a model and is never drawn.
constexpr uint8_t npc_type = 10;

// Ids must differ from each other and stay below 100, where player ids begin.
const std::vector<npc_definition> &npc_definitions()
{
    static const std::vector<npc_definition> npcs = {
        {1, "Guard", npc_type, {{20, 20}, {28, 20}, {28, 28}, {20, 28}}, 1500},
        {2, "Merchant", npc_type, {{30, 22}}, 0},   // stands at his stall, where a click finds him
        {3, "Wanderer", npc_type, {{24, 32}, {28, 36}, {24, 40}, {20, 36}}, 1000},
        {5, "Storekeeper", npc_type, {{22, 26}}, 0},   // stands still: one corner, no walk
    };
    return npcs;
}

} // namespace

// Gives 0 when the pair is not one of the eight steps, such as (0, 0) or (2, 0).
uint8_t move_code(int dx, int dy)
{
    for (int i = 0; i < 8; ++i)
        if (move_dx[i] == dx && move_dy[i] == dy)
            return uint8_t(MOVE_N + i);
    return 0;
}

// A code outside the eight moves leaves the cell unchanged.
cell after_move(cell from, uint8_t code)
{
    int i = code - MOVE_N;
    if (i < 0 || i > 7)
        return from;
    return {from.x + move_dx[i], from.y + move_dy[i]};
}

int step_milliseconds(uint8_t code)
{
    int i = code - MOVE_N;
    bool diagonal = i >= 0 && i < 8 && move_dx[i] != 0 && move_dy[i] != 0;
    // Multiplying before dividing keeps this exact in integers: 250 * 6 / 5 = 300 ms.
    return diagonal ? step_ms * 6 / 5 : step_ms;
}

std::vector<uint8_t> straight_walk(cell from, cell to)
{
    std::vector<uint8_t> steps;
    // Each pass brings the larger distance down by one, so the walk has as many steps as that
    // distance: (24,24) to (27,25) gives one north-east step and two east. Equal cells give an
    // empty walk.
    while (!(from == to)) {
        uint8_t code = move_code(sign(to.x - from.x), sign(to.y - from.y));
        steps.push_back(code);
        from = after_move(from, code);
    }
    return steps;
}

// The length of a game second is kept at 1 ms or more because total_seconds divides by it.
game_clock::game_clock(steady::time_point start, int start_minute, int second_ms)
    : start_(start), start_minute_(start_minute), second_ms_(std::max(1, second_ms))
{
}

// Counts from midnight of the first day, not from the start: with start minute 60 and real-time
// seconds, 90 s after the start gives 3690. A time before the start counts as the start.
long long game_clock::total_seconds(steady::time_point now) const
{
    long long gone = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count() / second_ms_;
    return start_minute_ * 60LL + std::max(0LL, gone);
}

long long game_clock::minutes_since_start(steady::time_point now) const
{
    return total_seconds(now) / 60 - start_minute_;
}

int game_clock::minute_of_day(steady::time_point now) const { return int(total_seconds(now) / 60 % 360); }

int game_clock::second(steady::time_point now) const { return int(total_seconds(now) % 60); }

// Whole days are counted from zero and each part is shifted to begin at 1: after 365 days the date
// is day 6, month 1, year 2.
void game_clock::date(steady::time_point now, int &day, int &month, int &year) const
{
    long long days = total_seconds(now) / 60 / 360;
    day = int(days % 30) + 1;
    month = int(days / 30 % 12) + 1;
    year = int(days / 360) + 1;
}

// Always later than now: 90 s after the start, at real-time speed, it gives the start plus 120 s.
steady::time_point game_clock::next_minute(steady::time_point now) const
{
    long long minutes = minutes_since_start(now) + 1;
    return start_ + std::chrono::milliseconds(minutes * 60 * second_ms_);
}

sky_event sky_event_at_minute(long long minutes, int every)
{
    if (every > 0 && every < 5)
        every = 5;   // room for the thunders and the stop within one period
    // The first period stays dry, and a period of zero must return here before the modulo below.
    // With every = 10, rain starts at minute 10, thunder follows at 11 and 12, and the rain stops
    // at 14.
    if (every <= 0 || minutes < every)
        return sky_event::none;
    switch (minutes % every) {
    case 0: return sky_event::rain_starts;
    case 1:
    case 2: return every > 4 ? sky_event::thunder : sky_event::none;
    case 4: return every > 4 ? sky_event::rain_stops : sky_event::none;
    default: return sky_event::none;
    }
}

world::world(steady::time_point now, std::string map_name, int game_second_ms, int first_minute)
    : map_name_(std::move(map_name)), clock_(now, first_minute, game_second_ms)
{
    for (const npc_definition &npc : npc_definitions()) {
        walker w;
        w.info = {npc.id, uint16_t(npc.corners[0].x), uint16_t(npc.corners[0].y), 0, npc.type, 0, 50, 50, 2, npc.name};
        // The modulo closes the loop from the last corner to the first; the Guard's square gives
        // 32 steps. A single corner leads to itself, so its loop is empty and the character stands
        // still.
        for (size_t i = 0; i < npc.corners.size(); ++i) {
            std::vector<uint8_t> leg = straight_walk(npc.corners[i], npc.corners[(i + 1) % npc.corners.size()]);
            w.loop.insert(w.loop.end(), leg.begin(), leg.end());
        }
        w.pause_ms = npc.pause_ms;
        w.next_step = now + std::chrono::milliseconds(npc.pause_ms);
        // The queue is used up step by step, so it is a copy; loop stays whole for the next round.
        w.steps.assign(w.loop.begin(), w.loop.end());
        walkers_.push_back(std::move(w));
    }
}

int16_t world::add_player(const std::string &name)
{
    int16_t id = next_player_id_;
    // Ids stay above the characters' and below the signed 16-bit limit; a long-running server reuses them.
    next_player_id_ = next_player_id_ >= 30000 ? 100 : int16_t(next_player_id_ + 1);
    // Passes over ids still in use after the counter has wrapped. The counter itself does not
    // follow: if it stands at 100 with 100 and 101 taken, this player gets 102 and the next search
    // begins at 101.
    while (lookup(id) != nullptr)
        id = int16_t(id + 1);
    walker w;
    w.info = {id, uint16_t(player_start.x), uint16_t(player_start.y), 0, 1, 0, 100, 100, 1, name};
    // Adding at the end keeps the characters ahead of the players. It may also move the vector's
    // storage, so pointers from find or lookup must not be kept across this call.
    walkers_.push_back(std::move(w));
    return id;
}

void world::remove_player(int16_t id)
{
    walkers_.erase(std::remove_if(walkers_.begin(), walkers_.end(),
                                  [id](const walker &w) { return w.loop.empty() && w.info.id == id; }),
                   walkers_.end());
}

world::walker *world::lookup(int16_t id)
{
    for (walker &w : walkers_)
        if (w.info.id == id)
            return &w;
    return nullptr;
}

const actor_info *world::find(int16_t id) const
{
    for (const walker &w : walkers_)
        if (w.info.id == id)
            return &w.info;
    return nullptr;
}

std::vector<actor_info> world::actors() const
{
    std::vector<actor_info> all;
    for (const walker &w : walkers_)
        all.push_back(w.info);
    return all;
}

bool world::walk_to(int16_t id, int x, int y, steady::time_point now)
{
    walker *w = lookup(id);
    if (w == nullptr || x < 0 || y < 0 || x >= map_cells || y >= map_cells)
        return false;
    // Must be read before the new steps replace the old ones. An actor still walking keeps its
    // next_step, otherwise a new target would cut the current step short.
    bool idle = w->steps.empty();
    std::vector<uint8_t> steps = straight_walk({w->info.x, w->info.y}, {x, y});
    w->steps.assign(steps.begin(), steps.end());
    // A step in progress ends first; an actor standing still sets off at once.
    if (idle && w->next_step < now)
        w->next_step = now;
    return true;
}

void world::advance(steady::time_point now, std::vector<std::pair<int16_t, uint8_t>> &commands)
{
    // Commands are appended actor by actor, so the list is in time order within one actor but not
    // across actors.
    for (walker &w : walkers_) {
        // After a long stall (a stopped debugger, a slow machine) moves go on from now, not in a burst.
        if (w.next_step + std::chrono::seconds(2) < now)
            w.next_step = now;
        // Several steps may be due at once. Each due time is added to the previous one and not to
        // now, so late calls do not slow a walk: due at 1000 ms and called at 1600, straight steps
        // fall at 1000, 1250 and 1500, and 1750 comes next.
        while (w.next_step <= now) {
            if (w.steps.empty()) {
                if (w.loop.empty())
                    break;
                w.steps.assign(w.loop.begin(), w.loop.end());
                // The pause delays the refilled round; `continue` checks the due time again before
                // its first step is taken.
                w.next_step += std::chrono::milliseconds(w.pause_ms);
                continue;
            }
            uint8_t code = w.steps.front();
            w.steps.pop_front();
            cell to = after_move({w.info.x, w.info.y}, code);
            w.info.x = uint16_t(to.x);
            w.info.y = uint16_t(to.y);
            // Degrees clockwise from north: 0 for north, 90 for east, 315 for north-west.
            w.info.facing = int16_t((code - MOVE_N) * 45);
            commands.emplace_back(w.info.id, code);
            w.next_step += std::chrono::milliseconds(step_milliseconds(code));
        }
    }
}

// Idle players are left out, as their old next_step would make the caller wake at once and find
// nothing to do. With nobody to move it returns the largest time point.
steady::time_point world::next_move() const
{
    steady::time_point next = steady::time_point::max();
    for (const walker &w : walkers_)
        if (!w.steps.empty() || !w.loop.empty())
            next = std::min(next, w.next_step);
    return next;
}

} // namespace local_server
