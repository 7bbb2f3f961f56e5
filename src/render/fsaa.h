// render/fsaa.h: the multisample sample counts the driver offers, found before the real window exists.
#pragma once
#include <cstddef>
#include <cstdint>

extern uint32_t fsaa_modes; // bit i: i samples offered; bit 0 always set
extern int fsaa;            // sample count the window requests (0 or 1: none)
extern int fsaa_index;      // the "anti_aliasing" option's chosen entry

void init_fsaa_modes();
// The logged list of a mask: "x0" and ", " with the name of every further set bit in rising order.
void format_fsaa_modes(uint32_t mask, char *text, size_t size);
uint32_t get_fsaa_modes();
int get_fsaa_mode_count();
int get_fsaa_mode(int i);
const char *get_fsaa_mode_str(int i); // nullptr outside 0..31
