/*
 * Gives the loop's shared variables their start values; own_step_duration starts at -1, its value
 * without an own actor.
 */
#include "core/loop_state.h"

uint32_t cur_time = 0;
uint32_t last_time = 0;
uint32_t next_second_time = 0;
int exit_now = 0;
int max_fps = 0;
int limit_fps = 0;
float fps_average = 0.0f;
int real_game_minute = 0;
int real_game_second = 0;
int mouse_x = 0, mouse_y = 0;
own_tile_state own_tile;
std::atomic<int> own_step_duration{-1};
int left_click = 0, right_click = 0, middle_click = 0;
