#include "archery.h"

#include <string>

namespace local_server {

namespace {

// Where the archer stands, facing the guard's square; the sample human with its bow and quiver.
constexpr uint16_t archer_x = 16, archer_y = 24;
constexpr uint8_t human_type = 1, normal_skin = 1, blue_shirt = 1, quiver = 1, bow = 2;
constexpr uint8_t harm_effect = 2, heal_effect = 12;   // special-effect codes
constexpr uint16_t hit_damage = 5, critical_damage = 12, heal_amount = 40, worn_down = 15;
// A point on the grass east of the square, and the tower the bolts come from.
constexpr float ground_x = 16.0f, ground_y = 12.0f;
constexpr float tower_x = 18.0f, tower_y = 18.0f, tower_z = 4.0f;

constexpr uint8_t miss = 56, critical = 59;
constexpr int16_t shot_sound = 9;   // the server's sound "FireBig": the sample data's bow shot

} // namespace

archery_range::archery_range(std::chrono::steady_clock::time_point now) : next_(now + std::chrono::milliseconds(2000))
{
    archer_.id = archer_id;
    archer_.x = archer_x;
    archer_.y = archer_y;
    archer_.facing = 90;
    archer_.type = human_type;
    archer_.skin = normal_skin;
    archer_.shirt = blue_shirt;
    archer_.shield = quiver;
    archer_.weapon = bow;
    archer_.max_health = archer_.health = 60;
    archer_.kind = 2;
    archer_.name = "Archer";
}

void archery_range::aim(bytes &frames)
{
    // Every fifth shot goes at the ground.
    if (shots_ % 5 == 4)
        missile_aim_at_point(frames, archer_id, ground_x, ground_y, 0.0f);
    else
        missile_aim_at_actor(frames, archer_id, target_id);
}

void archery_range::fire(bytes &frames)
{
    const bool at_ground = shots_ % 5 == 4;
    const int kind = shots_ % 4;   // 0 miss, 1 critical, else a hit
    if (kind == 0)
        add_actor_command(frames, archer_id, miss);
    else if (kind == 1)
        add_actor_command(frames, archer_id, critical);
    if (at_ground) {
        missile_fire_at_point(frames, archer_id, ground_x, ground_y, 0.0f);
    } else {
        missile_fire_at_actor(frames, archer_id, target_id);
        // A critical shot is a harm spell from the archer's hand to the guard.
        if (kind == 1)
            special_effect(frames, harm_effect, archer_id, target_id);
        if (kind != 0) {
            const uint16_t damage = kind == 1 ? critical_damage : hit_damage;
            actor_damage(frames, target_id, damage);
            target_health_ -= damage;
            npc_say_overtext(frames, target_id, kind == 1 ? "That one hurt!" : "Ouch!");
            watch_a_hit(frames, damage);
            if (target_health_ < worn_down) {
                // The server's kill text, which the players' counters count; the guard stands up again.
                raw_text(frames, channel::SERVER, std::string(1, colour::green1) + "You killed Guard");
                ++kills_;
                actor_heal(frames, target_id, heal_amount);
                special_effect(frames, heal_effect, target_id);
                target_health_ += heal_amount;
            }
        }
    }
    play_sound(frames, shot_sound, int16_t(archer_x), int16_t(archer_y));
    if (shots_ % 3 == 2)
        missile_fire_from_point(frames, bolt_target_id, tower_x, tower_y, tower_z);
    ++shots_;
}

void archery_range::watch_a_hit(bytes &frames, uint16_t damage)
{
    player_stats &w = watcher_;
    w.attack_exp += damage;
    w.overall_exp += 1;
    std::vector<std::pair<uint8_t, int32_t>> records = {{stat_attack_exp, int32_t(w.attack_exp)},
                                                        {stat_overall_exp, int32_t(w.overall_exp)}};
    if (w.attack_exp >= w.attack_next) {
        ++w.attack_level;
        w.attack_next += 300;
        records.push_back({stat_attack_next, int32_t(w.attack_next)});
        records.push_back({stat_attack_level, w.attack_level});
    }
    if (w.overall_exp >= w.overall_next) {
        ++w.overall_level;
        w.overall_next += 150;
        records.push_back({stat_overall_next, int32_t(w.overall_next)});
        records.push_back({stat_overall_level, w.overall_level});
    }
    partial_stats(frames, records);
}

void archery_range::advance(std::chrono::steady_clock::time_point now, bytes &frames)
{
    // After a long stall the range goes on from now, not in a burst.
    if (next_ + std::chrono::seconds(5) < now)
        next_ = now;
    while (next_ <= now) {
        if (!aimed_) {
            aim(frames);
            next_ += std::chrono::milliseconds(aim_ms);
        } else {
            fire(frames);
            next_ += std::chrono::milliseconds(reload_ms);
        }
        aimed_ = !aimed_;
    }
}

} // namespace local_server
