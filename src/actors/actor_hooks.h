// actors/actor_hooks.h: what the actors tell the subsystems above them (the character's buffs and
// counters, the game window and its stats bar). The client's top installs the table at start-up; an
// empty slot does nothing.
#pragma once
#include <cstdint>

struct actor;
struct locked_list_token;

struct actor_hook_table {
    void (*update_actor_buffs_locked)(actor *a, actor *attached, uint32_t buffs);
    void (*increment_death_counter)(actor *a, locked_list_token *token);
    void (*check_to_auto_disable_ranging_lock)();
    void (*set_last_damage)(int amount);
    void (*set_last_heal)(int amount);
};

extern actor_hook_table actor_hooks;
