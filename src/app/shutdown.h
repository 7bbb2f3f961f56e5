// app/shutdown.h: the ordered shutdown that ends start_rendering, and the freeing of the memory-only
// tables it calls. Every step is announced at info level before it runs, so the log shows how far a
// hanging shutdown came.
#pragma once
#include <SDL.h>

struct queue_t;

// Tears the client down after the main loop, from waiting for the network thread to closing the logs,
// then prints "Exit Complete" on standard output.
void shut_down(SDL_Thread *network_thread, queue_t *message_queue);
void cleanup_mem();
// Removes the two timers and returns once no callback of theirs can still be running.
void remove_timers();
