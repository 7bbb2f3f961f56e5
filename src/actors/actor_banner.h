// actors/actor_banner.h: what is drawn over an actor in screen space: its name, health numbers and bar
// (for our own actor also mana and food), the darkened background, the damage and heal numbers that
// bounce up from it, the speech bubble of its text, its buff icons and floating messages. Main thread
// only, with the actors list held.
#pragma once
#include <cstdint>
#include <vector>

struct actor;

// The switches of the banner (kept in the client state and toggled by keys).
extern int view_names, view_hp, view_health_bar, view_ether, view_ether_bar, view_food, view_food_bar;
extern int view_buffs;
extern int cm_mouse_over_banner;   // 1 while the mouse is over our own banner

// With the modelview at the actor's feet and turned toward the camera; `self` is our own actor or null.
void draw_actor_banner(actor *a, actor *self, float offset_z);

// Where a banner can draw this frame, in window coordinates, asked with the modelview draw_actor_banner
// gets: all of it and its bars. `unbounded` when a part of it (buff icons, floating texts) is not foreseen,
// `shown` when it draws.
struct banner_rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct banner_reach_box {
    banner_rect all, bars;
    bool shown = false, has_bars = false, unbounded = false;
};
banner_reach_box banner_reach(actor *a, actor *self, float offset_z);
// Whether the banners' bars, in the banners' order, may be drawn together after them: no bar meets a later
// banner, so the later drawing does not show. 0 in gather_banner_bars keeps every bar in its banner.
extern int gather_banner_bars;
bool banners_apart(const std::vector<banner_reach_box> &boxes);
// The banners drawn between these two gather their bars (the fills, the flashes after a change of health,
// the frames), which end_banner_bars draws in a draw of each kind.
void begin_banner_bars();
void end_banner_bars();
// The drawing colour of a health, mana or food value at `fraction` of its maximum.
void set_health_color(const actor *a, float fraction, float multiplier, float alpha);
void set_mana_color(float fraction, float multiplier);
void set_food_color(float fraction, float multiplier);
// Prints the notice that tells how to get the banner back once every banner switch is off.
void check_for_banner_now_off();

// The time the speech bubbles age by in the banners of this frame: the first banner pass of a frame
// takes the last frame's time, later passes of the same frame none.
void start_banner_frame();

// The rise in pixels of a damage or heal number `t` ms after the hit.
float damage_bounce_offset(uint32_t t);
