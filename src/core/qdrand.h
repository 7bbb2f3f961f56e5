// core/qdrand.h: the program's one pseudo-random generator, 15 bits wide like the classic C library's.
// Game formulas assume results of 0..32767; tests seed it to replay a fixed sequence.
#pragma once

constexpr int QD_RAND_MAX = 32767;

int qd_rand();                   // 0..QD_RAND_MAX; safe to call from any thread
void qd_srand(unsigned seed);    // restarts the sequence; the sequence before any call is that of seed 1
