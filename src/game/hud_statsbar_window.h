// game/hud_statsbar_window.h: the stats bar's record of our last damage and heal.
#pragma once
#include <cstdint>

void set_last_damage(int amount);
void set_last_heal(int amount);
void init_hud_statsbar_window();   // our actor's damage and heals are recorded as the actors tell them

struct last_health_change {
    int amount;
    uint32_t time;   // SDL tick of the change, 0 none
};
last_health_change get_last_damage();
last_health_change get_last_heal();
