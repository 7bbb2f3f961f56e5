// character/counters.h: the counters window and its per-character file.
#pragma once
#include "options/user_file_records.h"   // Counter

#include <cstdint>

constexpr int NUM_COUNTERS = 15;

extern const char *cat_str[NUM_COUNTERS];
extern Counter *counters[NUM_COUNTERS];
extern int entries[NUM_COUNTERS];

void load_counters();
void flush_counters();
void cleanup_counters();

// Option variables registered by options/qdconfig.
extern int floating_session_counters;
