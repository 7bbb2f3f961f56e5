// actors/actor_hooks.h: the draw passes of the actors' banners that belong to the character above them
// (the buffs, the floating texts). The own character's mana and food come in the frame's view
// (render/frame_view.h); what the actors tell is a signal (actors/actors.h, actors/actor_scripts.h,
// actors/missiles_range.h). The client's top installs the table at start-up; an empty slot draws nothing.
#pragma once
#include <cstddef>
#include <cstdint>

struct actor;
struct locked_list_token;

struct actor_hook_table {
    // The banner, drawn with the actors list held.
    void (*draw_buffs)(actor *a, int x, int y, float depth);   // window coordinates
    void (*draw_floating_messages)(int actor_id, actor *self, float height_offset);
    bool (*has_floating_messages)(int actor_id);
};

extern actor_hook_table actor_hooks;
