// The archery range of the living world: an archer who stands by the guard's square and shoots at the
// guard as it walks (aim, then fire; a miss, a critical hit or a plain hit with its damage; each hit trains
// the watching players' attack and overall experience), now and then
// at a point on the ground, while a bolt now and then flies from a tower at the wanderer. The guard complains
// when hit; when worn down the watching players are told that they killed it, and it is healed.
#pragma once
#include "messages.h"

#include <chrono>

namespace local_server {

class archery_range {
public:
    static constexpr int16_t archer_id = 4;
    static constexpr int16_t target_id = 1;      // the guard
    static constexpr int16_t bolt_target_id = 3; // the wanderer
    static constexpr int aim_ms = 1200;           // from the aim to the shot
    static constexpr int reload_ms = 1800;        // from the shot to the next aim

    explicit archery_range(std::chrono::steady_clock::time_point now);

    const enhanced_actor_info &archer() const { return archer_; }
    // Appends the messages that have fallen due by `now`.
    void advance(std::chrono::steady_clock::time_point now, bytes &frames);
    std::chrono::steady_clock::time_point next_event() const { return next_; }
    int shots() const { return shots_; }
    int kills() const { return kills_; }   // the times the guard was worn down
    // The players' own record: watching the range trains attack, each hit a little, and overall.
    const player_stats &watcher() const { return watcher_; }

private:
    void aim(bytes &frames);
    void fire(bytes &frames);
    void watch_a_hit(bytes &frames, uint16_t damage);

    // The partial-stat numbers of the skills it trains.
    static constexpr uint8_t stat_overall_level = 31, stat_attack_level = 35, stat_overall_exp = 55,
                             stat_overall_next = 56, stat_attack_exp = 59, stat_attack_next = 60;

    enhanced_actor_info archer_;
    std::chrono::steady_clock::time_point next_;
    bool aimed_ = false;
    int shots_ = 0;
    int kills_ = 0;
    int target_health_ = 50;
    player_stats watcher_;
};

} // namespace local_server
