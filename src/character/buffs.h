// character/buffs.h: the buff bits of actors: their step time, their lasting effects and their icons.
#pragma once
#include <cstdint>

struct actor;

// SEND_BUFFS: applies the bits to the actor and its partner; an absent actor is ignored.
void update_actor_buffs(int actor_id, uint32_t buffs);
// The same with the actors list already held; `attached` may be null.
void update_actor_buffs_locked(actor *a, actor *attached, uint32_t buffs);
void init_buffs();   // a new actor's buffs from the server are applied as it arrives
// TODO(character): the buff icons over an actor, at window point (x, y) and depth z; none are drawn yet.
void draw_buffs(actor *a, int x, int y, float z);
