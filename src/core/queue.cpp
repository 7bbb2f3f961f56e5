/*
 * Implements a thread-shared FIFO of untyped pointers as a singly linked list behind a permanent
 * dummy node: front stays on the dummy, rear is the last node, and the two are equal when nothing
 * is queued. Pushes allocate their nodes before taking the queue's mutex and link them at the
 * rear, while removals unlink nodes after the dummy. One condition variable serves both consumers
 * waiting for an element and producers waiting for room. queue_initialise must succeed before the
 * first push, and queue_destroy ends the queue's life.
 */
#include "core/queue.h"

#include "core/qdloggingwrapper.h"

#include <cstdio>
#include <cstdlib>

// Nodes and the queue are plain malloc'd memory because elements cross from C-style producers (the network
// thread copies frames with malloc) and queue_destroy frees them with free().

namespace {

void lock_queue(queue *q, const char *function, int line)
{
    if (SDL_LockMutex(q->mutex) != 0)
        std::fprintf(stderr, "Lock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), __FILE__,
                     function, line);
}

void unlock_queue(queue *q, const char *function, int line)
{
    if (SDL_UnlockMutex(q->mutex) != 0)
        std::fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(),
                     __FILE__, function, line);
}

bool empty_locked(const queue *q) { return q->rear == q->front; }

// The caller holds the lock. Thanks to the dummy, rear is never null, so an empty queue needs no
// special case.
void append_locked(queue *q, queue_node *node)
{
    q->rear->next = node;
    q->rear = node;
    ++q->nodes;
}

// The caller holds the lock and has seen the queue non-empty.
void *remove_first_locked(queue *q)
{
    queue_node *node = q->front->next;
    void *item = node->data;
    // With a single element A, dummy->A becomes dummy alone and rear must return to the dummy;
    // otherwise it would point at freed memory and the rear == front test would miss that the
    // queue is empty.
    q->front->next = node->next;
    if (node->next == nullptr)
        q->rear = q->front;
    std::free(node);
    --q->nodes;
    return item;
}

queue_node *new_node(void *item)
{
    auto *node = static_cast<queue_node *>(std::malloc(sizeof(queue_node)));
    if (node != nullptr) {
        node->data = item;
        node->next = nullptr;
    }
    return node;
}

} // namespace

int queue_initialise(queue **q)
{
    if (q == nullptr)
        return 0;
    *q = static_cast<queue *>(std::calloc(1, sizeof(queue)));
    if (*q == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to allocate memory for queue");
        return 0;
    }
    queue_node *dummy = new_node(nullptr);
    if (dummy == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to allocate memory for queue node");
        std::free(*q);   // a queue without its dummy node would fail its first push
        *q = nullptr;
        return 0;
    }
    (*q)->front = (*q)->rear = dummy;
    (*q)->mutex = SDL_CreateMutex();
    (*q)->condition = SDL_CreateCond();
    (*q)->nodes = 0;
    // The queue came zeroed from calloc, so whichever of the two was not created is null and
    // queue_destroy skips it while freeing the rest.
    if ((*q)->mutex == nullptr || (*q)->condition == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to create the queue's lock: %s", SDL_GetError());
        queue_destroy(*q);
        *q = nullptr;
        return 0;
    }
    return 1;
}

// On 0 the item was not taken and still belongs to the caller. This push does not signal the
// condition; queue_push_signal is the one that wakes a sleeping consumer.
int queue_push(queue *q, void *item)
{
    if (q == nullptr) {
        log_error(__FILE__, __LINE__, "Null pointer for queue");
        return 0;
    }
    queue_node *node = new_node(item);
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to allocate memory for queue node");
        return 0;
    }
    lock_queue(q, __func__, __LINE__);
    append_locked(q, node);
    unlock_queue(q, __func__, __LINE__);
    return 1;
}

// Queues all the items or none, in array order and with no other thread's element between them. On
// failure the nodes built so far are freed but the items stay with the caller.
int queue_push_many(queue *q, void *const *items, int count)
{
    if (q == nullptr) {
        log_error(__FILE__, __LINE__, "Null pointer for queue");
        return 0;
    }
    // Nothing to add counts as success; going on would splice a null chain and leave rear null.
    if (count <= 0)
        return 1;
    queue_node *first = nullptr, *last = nullptr;
    for (int i = 0; i < count; ++i) {
        queue_node *node = new_node(items[i]);
        if (node == nullptr) {
            log_error(__FILE__, __LINE__, "Failed to allocate memory for queue node");
            while (first != nullptr) {
                queue_node *next = first->next;
                std::free(first);
                first = next;
            }
            return 0;
        }
        (last != nullptr ? last->next : first) = node;
        last = node;
    }
    // The finished chain goes in with one splice, so the lock is held equally briefly for 2 items
    // or 2000.
    lock_queue(q, __func__, __LINE__);
    q->rear->next = first;
    q->rear = last;
    q->nodes += count;
    unlock_queue(q, __func__, __LINE__);
    return 1;
}

int queue_push_signal(queue *q, void *item)
{
    if (q == nullptr)
        return 0;
    queue_node *node = new_node(item);
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to allocate memory for queue");
        return 0;
    }
    lock_queue(q, __func__, __LINE__);
    append_locked(q, node);
    unlock_queue(q, __func__, __LINE__);
    SDL_CondSignal(q->condition);
    return 1;
}

// The emptiness test and the removal share one lock: with two, a second consumer could empty the queue
// between them.
void *queue_pop(queue *q)
{
    if (q == nullptr)
        return nullptr;
    lock_queue(q, __func__, __LINE__);
    void *item = empty_locked(q) ? nullptr : remove_first_locked(q);
    unlock_queue(q, __func__, __LINE__);
    return item;
}

// Sleeps at most once, then looks again, so null can still come back when a wake-up finds the
// queue empty.
void *queue_pop_blocking(queue *q)
{
    if (q == nullptr)
        return nullptr;
    lock_queue(q, __func__, __LINE__);
    if (empty_locked(q))
        SDL_CondWait(q->condition, q->mutex);
    void *item = empty_locked(q) ? nullptr : remove_first_locked(q);
    unlock_queue(q, __func__, __LINE__);
    return item;
}

// Detaches the whole chain under the lock, then appends its elements to `into` in queue order.
// Null elements are dropped and not counted: A, null, B gives 2. The broadcast lets producers in
// queue_wait_for_room test the length again.
int queue_pop_all(queue *q, std::vector<void *> &into)
{
    if (q == nullptr)
        return 0;
    lock_queue(q, __func__, __LINE__);
    queue_node *node = q->front->next;
    q->front->next = nullptr;
    q->rear = q->front;
    q->nodes = 0;
    unlock_queue(q, __func__, __LINE__);
    if (node != nullptr)
        SDL_CondBroadcast(q->condition);
    // The nodes are freed outside the lock, which the producer may be waiting for.
    int moved = 0;
    while (node != nullptr) {
        queue_node *next = node->next;
        if (node->data != nullptr) {
            into.push_back(node->data);
            ++moved;
        }
        std::free(node);
        node = next;
    }
    return moved;
}

// Waits at most once, for up to `ms` milliseconds, while `length` or more elements are queued.
int queue_wait_for_room(queue *q, int length, int ms)
{
    if (q == nullptr)
        return 1;
    lock_queue(q, __func__, __LINE__);
    if (q->nodes >= length)
        SDL_CondWaitTimeout(q->condition, q->mutex, static_cast<Uint32>(ms));
    // Tested again because a wake-up proves nothing: queue_push_signal uses the same condition,
    // and the wait may have timed out. With length 3, 3 queued elements give 0 and 2 give 1.
    const int room = q->nodes < length ? 1 : 0;
    unlock_queue(q, __func__, __LINE__);
    return room;
}

// A snapshot: other threads may change the length as soon as the lock is released.
int queue_length(queue *q)
{
    if (q == nullptr)
        return 0;
    lock_queue(q, __func__, __LINE__);
    const int length = q->nodes;
    unlock_queue(q, __func__, __LINE__);
    return length;
}

int queue_isempty(queue *q)
{
    if (q == nullptr)
        return 1;
    lock_queue(q, __func__, __LINE__);
    int empty = empty_locked(q) ? 1 : 0;
    unlock_queue(q, __func__, __LINE__);
    return empty;
}

// Takes no lock, and the node stays valid only until it is removed from the queue.
queue_node *queue_front_node(queue *q)
{
    if (q == nullptr || q->front == nullptr)
        return nullptr;
    return q->front->next;
}

void *queue_delete_node(queue *q, queue_node *node)
{
    if (q == nullptr || node == nullptr || queue_isempty(q))
        return nullptr;
    lock_queue(q, __func__, __LINE__);
    // The list has no back links, so the predecessor is searched for from the dummy. Removing B
    // from dummy->A->B stops at A, which then becomes rear.
    queue_node *before = q->front;
    while (node != q->front && before != nullptr && before->next != node)
        before = before->next;
    if (node == q->front || before == nullptr) {
        unlock_queue(q, __func__, __LINE__);
        return nullptr;
    }
    before->next = node->next;
    if (q->rear == node)
        q->rear = before;
    void *item = node->data;
    std::free(node);
    --q->nodes;
    unlock_queue(q, __func__, __LINE__);
    return item;
}

// No other thread may use or wait on the queue by now, since its lock and memory go too. Remaining
// elements are released with free(), and the dummy goes in the last loop.
void queue_destroy(queue *q)
{
    if (q == nullptr)
        return;
    if (q->mutex != nullptr)
        lock_queue(q, __func__, __LINE__);
    while (q->front != nullptr && !empty_locked(q)) {
        void *item = remove_first_locked(q);
        if (item == nullptr)
            break;
        std::free(item);
    }
    // Nodes left behind a null element are not reachable by anyone else once the queue goes.
    for (queue_node *node = q->front; node != nullptr;) {
        queue_node *next = node->next;
        std::free(node);
        node = next;
    }
    if (q->mutex != nullptr)
        unlock_queue(q, __func__, __LINE__);
    if (q->condition != nullptr)
        SDL_DestroyCond(q->condition);
    if (q->mutex != nullptr)
        SDL_DestroyMutex(q->mutex);
    std::free(q);
}
