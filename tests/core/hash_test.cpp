/*
 * The tests fix the behaviour of a chained hash table whose hash, compare and free functions are
 * supplied by the caller, and the exact values of the hash functions themselves. Keys are integers
 * or addresses of texts, carried in one integer type. A table is created, filled, searched or
 * iterated, and then destroyed, which releases the values still in it if a free function was
 * given. The position of an iteration lives in the table, so two loops over one table would
 * disturb each other.
 */
#include <gtest/gtest.h>

#include "core/hash.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

hash_key int_key(uintptr_t n) { return n; }
// The key is the address and the text is not copied here, so the string must stay alive and in
// place as long as its entry is in use.
hash_key str_key(const char *s) { return reinterpret_cast<hash_key>(s); }

std::vector<uintptr_t> iterate_keys(hash_table *table)
{
    std::vector<uintptr_t> keys;
    hash_start_iterator(table);
    // The loop ends on a null node and not on the key, since 0 is a valid key.
    while (hash_node *node = hash_get_next(table))
        keys.push_back(node->key);
    return keys;
}

int freed_values = 0;
// The values in these tests are local variables, so the calls are counted and nothing is really
// freed.
void count_free(void *) { ++freed_values; }

TEST(HashTable, DuplicateKeysNewestFirstAndDeletedTogether)
{
    freed_values = 0;
    hash_table *table = create_hash_table(100, hash_fn_str, cmp_fn_str, count_free);
    ASSERT_NE(table, nullptr);
    int first = 1, second = 2, other = 3;
    std::string key_a = "wave", key_b = "wave";   // equal texts at different addresses
    ASSERT_EQ(hash_add(table, str_key(key_a.c_str()), &first), 1);
    ASSERT_EQ(hash_add(table, str_key(key_b.c_str()), &second), 1);
    ASSERT_EQ(hash_add(table, str_key("bow"), &other), 1);
    EXPECT_EQ(table->count, 3);

    hash_node *found = hash_get(table, str_key("wave"));
    ASSERT_NE(found, nullptr);
    // A lookup gives the entry added last among equal keys, so a later add hides the earlier one
    // without replacing it.
    EXPECT_EQ(found->item, &second);
    EXPECT_EQ(hash_get(table, str_key("missing")), nullptr);

    // Deleting removes every entry with an equal text and returns how many went; the free function
    // runs once for each.
    EXPECT_EQ(hash_delete(table, str_key("wave")), 2);
    EXPECT_EQ(freed_values, 2);
    EXPECT_EQ(table->count, 1);
    EXPECT_EQ(hash_get(table, str_key("wave")), nullptr);
    EXPECT_EQ(hash_delete(table, str_key("wave")), 0);
    ASSERT_NE(hash_get(table, str_key("bow")), nullptr);

    EXPECT_EQ(destroy_hash_table(table), 1);
    // Two values were released by the delete and the remaining "bow" by the destroy, which makes
    // three.
    EXPECT_EQ(freed_values, 3);
}

TEST(HashTable, DestroyWithoutFreeFunctionLeavesValuesAlone)
{
    hash_table *table = create_hash_table(10, hash_fn_int, cmp_fn_int, nullptr);
    ASSERT_NE(table, nullptr);
    // The values are elements inside one vector, so none of them could be passed to free on its
    // own.
    std::vector<int> owned_elsewhere(5, 7);
    for (size_t i = 0; i < owned_elsewhere.size(); ++i)
        hash_add(table, int_key(i), &owned_elsewhere[i]);
    EXPECT_EQ(destroy_hash_table(table), 1);   // ASan would report a free of the vector's storage
    EXPECT_EQ(owned_elsewhere[4], 7);
}

TEST(HashTable, IterationOrderIsBucketThenNewestFirst)
{
    struct Case {
        uint32_t buckets;
        std::vector<uintptr_t> added;
        std::vector<uintptr_t> expected;
    };
    // The bucket is the key modulo the number of buckets: 1, 51 and 101 all fall into bucket 1 of
    // 50. In the last row, bucket 0 holds 10 and 0, bucket 3 holds 13 and 3, and bucket 7 holds 7,
    // each with the newest first.
    const Case cases[] = {
        {50, {1, 51, 101}, {101, 51, 1}},        // one shared bucket
        {50, {49}, {49}},                        // only the last bucket
        {50, {}, {}},                            // empty
        {10, {3, 0, 10, 7, 13}, {10, 0, 13, 3, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buckets);
        hash_table *table = create_hash_table(c.buckets, hash_fn_int, cmp_fn_int, nullptr);
        ASSERT_NE(table, nullptr);
        for (uintptr_t key : c.added)
            hash_add(table, int_key(key), nullptr);
        EXPECT_EQ(iterate_keys(table), c.expected);
        EXPECT_EQ(hash_get_next(table), nullptr);   // stays at the end
        EXPECT_EQ(iterate_keys(table), c.expected); // and restarts cleanly
        destroy_hash_table(table);
    }
}

TEST(HashTable, NullTableAndMissingFunctionsAreHarmless)
{
    EXPECT_EQ(hash_add(nullptr, 1, nullptr), 0);
    EXPECT_EQ(hash_get(nullptr, 1), nullptr);
    EXPECT_EQ(hash_delete(nullptr, 1), 0);
    EXPECT_EQ(destroy_hash_table(nullptr), 0);
    hash_start_iterator(nullptr);
    EXPECT_EQ(hash_get_next(nullptr), nullptr);

    // Creation accepts a missing hash function, but no bucket can be chosen without one, so adding
    // returns 0 and a lookup finds nothing.
    hash_table *no_hash = create_hash_table(4, nullptr, cmp_fn_int, nullptr);
    ASSERT_NE(no_hash, nullptr);
    EXPECT_EQ(hash_add(no_hash, 1, nullptr), 0);
    EXPECT_EQ(hash_get(no_hash, 1), nullptr);
    destroy_hash_table(no_hash);

    // Without a compare function an entry can still be added, because that needs the hash alone.
    // Lookup and delete cannot match it, so it stays until the table is destroyed.
    hash_table *no_compare = create_hash_table(4, hash_fn_int, nullptr, nullptr);
    ASSERT_NE(no_compare, nullptr);
    EXPECT_EQ(hash_add(no_compare, 1, nullptr), 1);
    EXPECT_EQ(hash_get(no_compare, 1), nullptr);
    EXPECT_EQ(hash_delete(no_compare, 1), 0);
    destroy_hash_table(no_compare);

    EXPECT_EQ(create_hash_table(0, hash_fn_int, cmp_fn_int, nullptr), nullptr);
}

TEST(HashFunctions, KnownValues)
{
    // The string hash starts at 5381, multiplies by 33 and adds each character, then subtracts 1
    // once at the end. The empty text gives 5380, and "a" gives 5381 * 33 + 97 - 1 = 177669.
    EXPECT_EQ(hash_fn_str(str_key("")), 5380u);
    EXPECT_EQ(hash_fn_str(str_key("a")), 177669u);
    EXPECT_EQ(hash_fn_str(str_key("ab")), (5381u * 33 + 97) * 33 + 98 - 1);
    // Bytes above 127 count as negative numbers.
    EXPECT_EQ(hash_fn_str(str_key("\xE9")), 5381u * 33 - 23 - 1);
    EXPECT_EQ(hash_fn_int(int_key(123456)), 123456u);
    // The compare functions return true for equal keys, unlike strcmp, which returns 0.
    EXPECT_TRUE(cmp_fn_str(str_key("x"), str_key("x")));
    EXPECT_FALSE(cmp_fn_int(int_key(1), int_key(2)));

    // With length 0 the start value comes back and the byte has no effect. Each step multiplies by
    // 1607 in wrapping 32-bit arithmetic and then applies xor with the byte, so a zero byte still
    // changes the hash. Here 0xFF counts as 255, not as a negative number as in the string hash.
    const unsigned char zero = 0;
    EXPECT_EQ(mem_hash(&zero, 0), 2166136261u);
    EXPECT_EQ(mem_hash(&zero, 1), 0x7AA25FA3u);
    const unsigned char two[] = {0x01, 0xFF};
    EXPECT_EQ(mem_hash(two, 2), ((2166136261u * 1607u) ^ 0x01u) * 1607u ^ 0xFFu);
}

} // namespace
