// character/spells.h: spells, sigils and buffs.
#pragma once
#include "actors/actor_banner.h"

// view_buffs, the switch of buff icons above actors, lives with the banner (actors/actor_banner.h).

void init_spells();
void check_then_do_buff_duration_request();   // a half-second task

// Option variables registered by options/qdconfig.
extern int buff_icon_size;
