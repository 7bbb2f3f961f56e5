// core/qdrand.h: the program's one pseudo-random generator, 15 bits wide like the classic C library's.
// Game formulas assume results of 0..32767; tests seed it to replay a fixed sequence.
#pragma once

constexpr int QD_RAND_MAX = 32767;

int qd_rand();                   // 0..QD_RAND_MAX; safe to call from any thread
void qd_srand(unsigned seed);    // restarts the sequence; the sequence before any call is that of seed 1
// Takes the next `count` steps of the sequence for the caller alone, as `count` calls of qd_rand would, at the
// cost of one: the state they start from, which qd_rand_next draws them from in turn.
unsigned qd_rand_take(unsigned count);
int qd_rand_next(unsigned &state);   // the value of the step after `state`, which it moves on
