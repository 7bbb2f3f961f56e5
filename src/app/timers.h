// app/timers.h: the two SDL timer callbacks: the fast one for sound, particles and water, the
// half-second one for the keep-alive and the countdowns.
#pragma once
#include <cstdint>

extern uint32_t my_timer_clock;          // the fast timer's ideal schedule, 0 before its first run
extern int normal_animation_timer;
extern int normal_animation_loop_count;

constexpr uint32_t FAST_TIMER_FIRST_MS = 13;
constexpr uint32_t FAST_TIMER_CADENCE_MS = 20;
constexpr uint32_t MISC_TIMER_MS = 500;

uint32_t my_timer(uint32_t interval, void *param);
uint32_t check_misc(uint32_t interval, void *param);
// The fast timer's run on an explicit tick; my_timer calls it with SDL's.
uint32_t fast_timer_step(uint32_t interval, uint32_t now);
void reset_timer_state();
