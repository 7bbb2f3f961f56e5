// core/init.h: the start-up sequence from registered options to the first screen.
#pragma once
#include <SDL.h>

extern SDL_TimerID draw_scene_timer;
extern SDL_TimerID misc_timer;

void init_stuff();
