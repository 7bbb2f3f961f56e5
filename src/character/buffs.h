// character/buffs.h: the buff bits of actors: their step time, their lasting effects and their icons.
#pragma once
#include <cstdint>

struct actor;

// SEND_BUFFS: applies the bits to the actor and its partner; an absent actor is ignored.
void update_actor_buffs(int actor_id, uint32_t buffs);
// The same with the actors list already held; `attached` may be null.
void update_actor_buffs_locked(actor *a, actor *attached, uint32_t buffs);
void init_buffs();   // a new actor's buffs from the server are applied as it arrives

// One buff icon over an actor's banner: its cell of the sigils sheet and its span, in window coordinates
// (y upwards).
struct buff_icon_place {
    int cell;
    int x0, x1;
    int y0, y1;   // lower and upper edge
};
// The icons of a buff word over a banner centred on x whose name line starts at y; `name_scale` is the
// name font's, `names_shown` whether names are drawn over actors.
int place_buff_icons(uint32_t buffs, int x, int y, int size, float name_scale, bool names_shown,
                     buff_icon_place (&out)[6]);
// The buff icons over an actor, at window point (x, y) and depth z.
void draw_buffs(actor *a, int x, int y, float z);
