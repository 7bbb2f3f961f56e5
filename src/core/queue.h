// core/queue.h: a first-in first-out list of pointers guarded by an SDL mutex and condition, shared by
// a producer and consumers on different threads (the network thread and the main loop, the skin
// compositor and its workers).
#pragma once
#include <SDL_mutex.h>

struct queue_node {
    void *data;
    queue_node *next;
};

struct queue_t {
    queue_node *front;
    queue_node *rear;
    int nodes;
    SDL_mutex *mutex;
    SDL_cond *condition;
};
using queue = queue_t;

int queue_initialise(queue **q);            // 1 on success; *q is null on failure
int queue_push_signal(queue *q, void *item); // signals the condition once
void *queue_pop(queue *q);                   // never waits; null when empty
void *queue_pop_blocking(queue *q);          // waits once on the condition when empty
int queue_isempty(queue *q);                 // 1 when empty
void queue_destroy(queue *q);                // frees every remaining node together with its data (free())
