// actors/actor_banner.h: what is drawn over an actor in screen space: its name, health numbers and bar
// (for our own actor also mana and food), the darkened background, the damage and heal numbers that
// bounce up from it, the speech bubble of its text, its buff icons and floating messages. Main thread
// only, with the actors list held.
#pragma once
#include <cstdint>

struct actor;

// The switches of the banner (kept in the client state and toggled by keys).
extern int view_names, view_hp, view_health_bar, view_ether, view_ether_bar, view_food, view_food_bar;
extern int view_buffs;
extern int cm_mouse_over_banner;   // 1 while the mouse is over our own banner

// With the modelview at the actor's feet and turned toward the camera; `self` is our own actor or null.
void draw_actor_banner(actor *a, actor *self, float offset_z);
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
