// character/spells.h: spells, sigils and buffs.
#pragma once

extern int view_buffs;   // draw buff icons above actors

void init_spells();
void check_then_do_buff_duration_request();   // a half-second task

// Option variables registered by options/qdconfig.
extern int buff_icon_size;
