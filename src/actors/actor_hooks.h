// actors/actor_hooks.h: what the actors and their missiles ask of the subsystems above them (the
// character's buffs and floating messages, range mode's experience; the own character's mana and food
// come in the frame's view, render/frame_view.h); what they tell is
// a signal (actors/actors.h, actors/actor_scripts.h). The client's top installs the table at start-up; an
// empty slot does nothing, and one that answers gives the answer of a client without that subsystem.
#pragma once
#include <cstddef>
#include <cstdint>

struct actor;
struct locked_list_token;

struct actor_hook_table {
    // The banner, drawn with the actors list held.
    void (*draw_buffs)(actor *a, int x, int y, float depth);   // window coordinates
    void (*draw_floating_messages)(int actor_id, actor *self, float height_offset);

    // Range mode.
    void (*add_floating_message)(int actor_id, const char *text, int direction, float r, float g, float b,
                                 int duration_ms);
    uint32_t (*session_exp_ranging)();
};

extern actor_hook_table actor_hooks;
