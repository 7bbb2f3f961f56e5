// core/queue.h: a first-in first-out list of untyped pointers with a dummy head node, guarded by an SDL
// mutex, with an SDL condition for a consumer that waits. It carries the server messages from the network
// thread to the main loop and the skin requests to the texture threads; the buddy and channel lists walk
// it and remove given elements on the main thread. An element changes owner at push and pop.
#pragma once
#include <SDL_mutex.h>

#include <vector>

struct queue_node {
    void *data;        // the element; null for the dummy head
    queue_node *next;  // null at the end
};

struct queue_t {
    queue_node *front;   // the dummy node; its next is the first element's node
    queue_node *rear;    // the last element's node, equal to front while empty
    SDL_mutex *mutex;    // recursive, as SDL mutexes are
    SDL_cond *condition; // signalled by queue_push_signal
    int nodes;           // elements after front
};
using queue = queue_t;

int queue_initialise(queue **q);               // 1 on success; *q is null on failure
int queue_push(queue *q, void *item);          // 1 on success
// Appends `count` elements in their order under one lock, so that a producer with many at once (the
// network thread after a read) meets its consumer once; 1 on success, 0 with the queue unchanged.
int queue_push_many(queue *q, void *const *items, int count);
int queue_push_signal(queue *q, void *item);   // pushes, then signals the condition once
void *queue_pop(queue *q);                     // never waits; null when the queue is null or empty
void *queue_pop_blocking(queue *q);            // waits once on the condition when empty; null if still empty
// Moves every element out in their order under one lock and appends them to `into`, so that a consumer
// of many small elements meets its producer once; null elements are left out. The number moved. Having
// moved any, it signals the condition to every waiter, a producer waiting for room among them.
int queue_pop_all(queue *q, std::vector<void *> &into);
int queue_isempty(queue *q);                   // 1 when null or empty
int queue_length(queue *q);                    // the elements queued; 0 for a null queue
// For a producer that lets at most `length` elements wait: while that many are queued, waits once on the
// condition, at most `ms` milliseconds; 1 when fewer are queued afterwards (always for a null queue).
int queue_wait_for_room(queue *q, int length, int ms);
// The first element's node, or null; takes no lock, so only for a queue that one thread alone changes.
queue_node *queue_front_node(queue *q);
// Unlinks and frees `node` and returns its element; null for the dummy, an empty queue or a foreign node.
void *queue_delete_node(queue *q, queue_node *node);
// Frees the elements still queued with free(), stopping at a null element, then the queue itself.
void queue_destroy(queue *q);
