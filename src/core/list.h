// core/list.h: a doubly linked list of data pointers; an empty list is a NULL head.
#pragma once

struct list_node {
    list_node *next;
    list_node *prev;
    void *data;
};

void list_push(list_node **list, void *data);
list_node *list_append(list_node **list, void *data);
void *list_pop(list_node **list);
void list_destroy(list_node *list);   // frees the data with free()
void list_destroy_with_func(list_node *list, void (*free_func)(void *));
void list_remove_node_and_free_data(list_node **list, list_node *node, void (*free_func)(void *));
