// actors/actor_hooks.h: what the actors and their missiles tell or ask the subsystems above them (the
// character's buffs, counters, floating messages and statistics, the game window, its stats bar and its
// key bindings). The client's top installs the table at start-up; an empty slot does nothing, and one
// that answers gives the answer of a client without that subsystem.
#pragma once
#include <cstddef>
#include <cstdint>

struct actor;
struct locked_list_token;

struct actor_hook_table {
    void (*update_actor_buffs_locked)(actor *a, actor *attached, uint32_t buffs);
    void (*increment_death_counter)(actor *a, locked_list_token *token);
    void (*check_to_auto_disable_ranging_lock)();
    void (*set_last_damage)(int amount);
    void (*set_last_heal)(int amount);

    // The banner, drawn with the actors list held.
    void (*draw_buffs)(actor *a, int x, int y, float depth);   // window coordinates
    void (*draw_floating_messages)(int actor_id, actor *self, float height_offset);
    bool (*own_mana)(int *current, int *maximum);              // false: nothing known
    bool (*own_food)(int *level, int *maximum);
    // The display text of the key that shows the names over actors, terminated within `size`.
    void (*view_names_key)(char *text, size_t size);

    // Range mode.
    void (*add_floating_message)(int actor_id, const char *text, int direction, float r, float g, float b,
                                 int duration_ms);
    uint32_t (*session_exp_ranging)();
};

extern actor_hook_table actor_hooks;
