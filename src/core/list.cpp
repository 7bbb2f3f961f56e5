/*
 * Links nodes both ways while callers keep only the head pointer, which push, append, pop and
 * remove update through its address. The head's prev and the tail's next are null, and the walks
 * rely on that. Pop hands the data back to the caller; removal and destruction pass it to
 * free_func, if given, and free the node.
 */
#include "core/list.h"

#include <cstdlib>

static list_node *new_node(void *data)
{
    auto *node = static_cast<list_node *>(std::calloc(1, sizeof(list_node)));
    if (!node)
        std::abort();   // the list's callers have no way to report a lost element
    node->data = data;
    return node;
}

void list_push(list_node **list, void *data)
{
    list_node *node = new_node(data);
    node->next = *list;
    if (*list)
        (*list)->prev = node;
    *list = node;
}

list_node *list_append(list_node **list, void *data)
{
    list_node *node = new_node(data);
    if (!*list) {
        *list = node;
        return node;
    }
    list_node *tail = *list;
    // No tail pointer is kept, so each append walks the whole list.
    while (tail->next)
        tail = tail->next;
    tail->next = node;
    node->prev = tail;
    return node;
}

void *list_pop(list_node **list)
{
    list_node *head = *list;
    if (!head)
        return nullptr;
    *list = head->next;
    if (*list)
        (*list)->prev = nullptr;
    void *data = head->data;
    std::free(head);
    return data;
}

void list_destroy_with_func(list_node *list, void (*free_func)(void *))
{
    while (list) {
        list_node *next = list->next;
        if (free_func)
            free_func(list->data);
        std::free(list);
        list = next;
    }
}

void list_destroy(list_node *list)
{
    list_destroy_with_func(list, std::free);
}

void list_remove_node_and_free_data(list_node **list, list_node *node, void (*free_func)(void *))
{
    if (!list || !node)
        return;
    if (free_func)
        free_func(node->data);
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    // The head has no predecessor to relink, so the caller's pointer moves on instead; removing
    // the sole node leaves it null.
    if (*list == node)
        *list = node->next;
    std::free(node);
}
