// core/hash.h: a chained hash table with pluggable key functions and one built-in iterator,
// and mem_hash, the byte-range hash stored by the zip entry tables and the texture cache.
#pragma once
#include <cstddef>
#include <cstdint>

using hash_key = uintptr_t;   // a pointer to a string, or an integer held in the word itself
using hash_function = uint32_t (*)(hash_key key);
using hash_compare_function = int (*)(hash_key a, hash_key b);   // non-zero when equal
using hash_free_function = void (*)(void *value);

struct hash_node {
    hash_key key;
    void *item;
    hash_node *next;
};

struct hash_table {
    uint32_t size;              // bucket count, fixed at creation
    int count;                  // nodes in the table
    hash_node **nodes;          // one chain head per bucket
    hash_node *iterator_node;
    int iterator_bucket;        // -1 right after hash_start_iterator
    hash_function hash_fn;
    hash_compare_function cmp_fn;
    hash_free_function free_fn; // may be NULL: values are then owned elsewhere
};

hash_table *create_hash_table(uint32_t bucket_count, hash_function hash_fn, hash_compare_function cmp_fn,
                              hash_free_function free_fn);
int destroy_hash_table(hash_table *table);
// Keys need not be unique: the newest node of a key is found first.
int hash_add(hash_table *table, hash_key key, void *value);
hash_node *hash_get(hash_table *table, hash_key key);
int hash_delete(hash_table *table, hash_key key);   // removes every node of the key; returns how many
void hash_start_iterator(hash_table *table);
hash_node *hash_get_next(hash_table *table);

uint32_t hash_fn_int(hash_key key);
int cmp_fn_int(hash_key a, hash_key b);
uint32_t hash_fn_str(hash_key key);
int cmp_fn_str(hash_key a, hash_key b);

uint32_t mem_hash(const void *bytes, size_t length);
