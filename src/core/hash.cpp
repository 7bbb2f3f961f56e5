/*
 * Stores values in singly linked chains and picks a key's chain as its hash modulo the bucket
 * count. Adding, finding and deleting share that step, so a key must hash the same each time. The
 * bucket count stays as created, so chains lengthen as nodes are added. Keys are stored as given
 * and not freed: a string behind a key must outlive its node. The walk's position lives in the
 * table, so two walks at once would disturb each other.
 */
#include "core/hash.h"

#include <cstdlib>
#include <cstring>

hash_table *create_hash_table(uint32_t bucket_count, hash_function hash_fn, hash_compare_function cmp_fn,
                              hash_free_function free_fn)
{
    // A table without buckets would divide by zero at the first key.
    if (bucket_count == 0)
        return nullptr;
    auto *table = static_cast<hash_table *>(std::calloc(1, sizeof(hash_table)));
    if (!table)
        return nullptr;
    table->nodes = static_cast<hash_node **>(std::calloc(bucket_count, sizeof(hash_node *)));
    if (!table->nodes) {
        std::free(table);
        return nullptr;
    }
    table->size = bucket_count;
    table->iterator_bucket = -1;
    table->hash_fn = hash_fn;
    table->cmp_fn = cmp_fn;
    table->free_fn = free_fn;
    return table;
}

int destroy_hash_table(hash_table *table)
{
    if (!table)
        return 0;
    for (uint32_t i = 0; i < table->size; ++i) {
        hash_node *node = table->nodes[i];
        while (node) {
            hash_node *next = node->next;
            if (table->free_fn)
                table->free_fn(node->item);
            std::free(node);
            node = next;
        }
    }
    std::free(table->nodes);
    std::free(table);
    return 1;
}

static hash_node **bucket_of(hash_table *table, hash_key key)
{
    return &table->nodes[table->hash_fn(key) % table->size];
}

int hash_add(hash_table *table, hash_key key, void *value)
{
    if (!table || !table->hash_fn)
        return 0;
    auto *node = static_cast<hash_node *>(std::malloc(sizeof(hash_node)));
    if (!node)
        return 0;
    hash_node **bucket = bucket_of(table, key);
    node->key = key;
    node->item = value;
    node->next = *bucket;
    *bucket = node;
    ++table->count;
    return 1;
}

hash_node *hash_get(hash_table *table, hash_key key)
{
    if (!table || !table->hash_fn || !table->cmp_fn)
        return nullptr;
    for (hash_node *node = *bucket_of(table, key); node; node = node->next)
        if (table->cmp_fn(node->key, key))
            return node;
    return nullptr;
}

int hash_delete(hash_table *table, hash_key key)
{
    if (!table || !table->hash_fn || !table->cmp_fn)
        return 0;
    int removed = 0;
    // link is the address of the pointer to the current node, so the bucket head needs no special
    // case. After a removal it stays put, as that pointer already leads to the next node.
    hash_node **link = bucket_of(table, key);
    while (*link) {
        hash_node *node = *link;
        if (!table->cmp_fn(node->key, key)) {
            link = &node->next;
            continue;
        }
        *link = node->next;
        if (table->free_fn)
            table->free_fn(node->item);
        std::free(node);
        --table->count;
        ++removed;
    }
    return removed;
}

void hash_start_iterator(hash_table *table)
{
    if (!table)
        return;
    table->iterator_node = table->nodes[0];
    table->iterator_bucket = -1;
}

// With A and B in bucket 0 and C in bucket 2 of three, the calls give A, B, C, then null;
// iterator_bucket is then 3, so later calls give null until the iterator is restarted.
hash_node *hash_get_next(hash_table *table)
{
    if (!table)
        return nullptr;
    // Signed, because comparing the starting -1 with an unsigned size would make it 4294967295 and
    // end the walk at once.
    int bucket_count = static_cast<int>(table->size);
    if (table->iterator_bucket >= bucket_count)
        return nullptr;
    if (table->iterator_bucket == -1 && table->iterator_node && table->iterator_node == table->nodes[0]) {
        table->iterator_bucket = 0;
        return table->iterator_node;
    }
    if (table->iterator_node && table->iterator_node->next) {
        table->iterator_node = table->iterator_node->next;
        return table->iterator_node;
    }
    table->iterator_node = nullptr;
    for (++table->iterator_bucket; table->iterator_bucket < bucket_count; ++table->iterator_bucket) {
        if (table->nodes[table->iterator_bucket]) {
            table->iterator_node = table->nodes[table->iterator_bucket];
            return table->iterator_node;
        }
    }
    return nullptr;
}

// Keys wider than 32 bits lose their upper part here; cmp_fn_int compares them whole, so two keys
// may share a hash and still differ.
uint32_t hash_fn_int(hash_key key)
{
    return static_cast<uint32_t>(key);
}

int cmp_fn_int(hash_key a, hash_key b)
{
    return a == b;
}

uint32_t hash_fn_str(hash_key key)
{
    // Sums wrap at 32 bits: "a" (97) gives 5381 * 33 + 97 - 1 = 177669. Bytes from 128 up count as
    // negative even where plain char is unsigned.
    uint32_t h = 5381;
    for (const char *c = reinterpret_cast<const char *>(key); *c; ++c)
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
    return h - 1;
}

int cmp_fn_str(hash_key a, hash_key b)
{
    return std::strcmp(reinterpret_cast<const char *>(a), reinterpret_cast<const char *>(b)) == 0;
}

uint32_t mem_hash(const void *bytes, size_t length)
{
    const auto *p = static_cast<const unsigned char *>(bytes);
    // A zero length reads no byte and returns this starting value.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i) {
        h *= 1607u;
        h ^= p[i];
    }
    return h;
}
