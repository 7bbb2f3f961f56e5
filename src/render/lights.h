// render/lights.h: the game clock as the lights see it, the sun and the day-night light tables.
#pragma once

extern int game_minute;   // 0..359
extern int game_second;   // 0..59

void new_minute();   // from the server's minute message
void new_second();   // once per game second from the main loop
