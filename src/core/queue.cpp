#include "core/queue.h"

#include "core/qdloggingwrapper.h"

#include <cstdlib>
#include <new>

// Nodes and items are plain malloc'd memory because the items cross from C-style producers (the
// network thread copies frames with malloc) and queue_destroy frees them with free().

namespace {

void *pop_locked(queue *q)
{
    queue_node *node = q->front;
    if (node == nullptr)
        return nullptr;
    q->front = node->next;
    if (q->front == nullptr)
        q->rear = nullptr;
    --q->nodes;
    void *item = node->data;
    std::free(node);
    return item;
}

} // namespace

int queue_initialise(queue **q)
{
    if (q == nullptr)
        return 0;
    *q = static_cast<queue *>(std::calloc(1, sizeof(queue)));
    if (*q == nullptr) {
        log_error(__FILE__, __LINE__, "queue_initialise: out of memory");
        return 0;
    }
    (*q)->mutex = SDL_CreateMutex();
    (*q)->condition = SDL_CreateCond();
    if ((*q)->mutex == nullptr || (*q)->condition == nullptr) {
        log_error(__FILE__, __LINE__, "queue_initialise: %s", SDL_GetError());
        queue_destroy(*q);
        *q = nullptr;
        return 0;
    }
    return 1;
}

int queue_push_signal(queue *q, void *item)
{
    if (q == nullptr)
        return 0;
    auto *node = static_cast<queue_node *>(std::malloc(sizeof(queue_node)));
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "queue_push_signal: out of memory");
        return 0;
    }
    node->data = item;
    node->next = nullptr;
    SDL_LockMutex(q->mutex);
    if (q->rear == nullptr)
        q->front = node;
    else
        q->rear->next = node;
    q->rear = node;
    ++q->nodes;
    SDL_CondSignal(q->condition);
    SDL_UnlockMutex(q->mutex);
    return 1;
}

void *queue_pop(queue *q)
{
    if (q == nullptr)
        return nullptr;
    SDL_LockMutex(q->mutex);
    void *item = pop_locked(q);
    SDL_UnlockMutex(q->mutex);
    return item;
}

void *queue_pop_blocking(queue *q)
{
    if (q == nullptr)
        return nullptr;
    SDL_LockMutex(q->mutex);
    if (q->front == nullptr)
        SDL_CondWait(q->condition, q->mutex);
    void *item = pop_locked(q);
    SDL_UnlockMutex(q->mutex);
    return item;
}

int queue_isempty(queue *q)
{
    if (q == nullptr)
        return 1;
    SDL_LockMutex(q->mutex);
    int empty = q->front == nullptr ? 1 : 0;
    SDL_UnlockMutex(q->mutex);
    return empty;
}

void queue_destroy(queue *q)
{
    if (q == nullptr)
        return;
    if (q->mutex != nullptr)
        SDL_LockMutex(q->mutex);
    while (q->front != nullptr)
        std::free(pop_locked(q));
    if (q->mutex != nullptr)
        SDL_UnlockMutex(q->mutex);
    if (q->condition != nullptr)
        SDL_DestroyCond(q->condition);
    if (q->mutex != nullptr)
        SDL_DestroyMutex(q->mutex);
    std::free(q);
}
