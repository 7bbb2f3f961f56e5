// character/counters.h: the counters window and its per-character file.
#pragma once
#include <cstdint>

constexpr int NUM_COUNTERS = 15;

struct Counter {
    char *name;           // heap text
    uint32_t n_session;   // count of the current session
    uint32_t n_total;     // all-time count
    uint32_t extra;       // same name with another extra value counts separately
};

extern const char *cat_str[NUM_COUNTERS];
extern Counter *counters[NUM_COUNTERS];
extern int entries[NUM_COUNTERS];

void load_counters();
void flush_counters();
void cleanup_counters();

// Option variables registered by options/qdconfig.
extern int floating_session_counters;
