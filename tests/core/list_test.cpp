/*
 * Checks the doubly linked list through its head pointer, from building at both ends to popping,
 * removing and destroying. Reading a list back with `values` also checks each back link, so
 * comparing contents checks structure as well. Who owns the elements differs by test: stack
 * integers must not be freed, while heap ones are released through a free function that counts its
 * calls.
 */
#include <gtest/gtest.h>

#include "core/list.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<int> values(list_node *list)
{
    std::vector<int> out;
    const list_node *prev = nullptr;
    for (list_node *node = list; node; node = node->next) {
        EXPECT_EQ(node->prev, prev) << "broken back link";
        prev = node;
        out.push_back(*static_cast<int *>(node->data));
    }
    return out;
}

// Not reset between tests, so a test that reads it sets it to 0 first.
int freed_count = 0;
void count_list_free(void *data)
{
    ++freed_count;
    std::free(data);
}

int *heap_int(int v)
{
    int *p = static_cast<int *>(std::malloc(sizeof(int)));
    *p = v;
    return p;
}

TEST(List, PushAppendPopKeepLinksConsistent)
{
    list_node *list = nullptr;
    EXPECT_EQ(list_pop(&list), nullptr);
    EXPECT_EQ(list, nullptr);

    int one = 1, two = 2, three = 3, four = 4;
    list_node *appended = list_append(&list, &two);
    EXPECT_EQ(list, appended);   // appending to an empty list makes the head
    list_push(&list, &one);
    list_append(&list, &three);
    list_append(&list, &four);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3, 4}));

    EXPECT_EQ(list_pop(&list), &one);
    EXPECT_EQ(list->prev, nullptr);
    EXPECT_EQ(values(list), (std::vector<int>{2, 3, 4}));
    // The elements are stack variables, so no free function may be given here.
    list_destroy_with_func(list, nullptr);
}

TEST(List, RemoveNodeTable)
{
    struct Case {
        int remove_index;
        std::vector<int> expected;
    };
    // Takes out the head, a middle node and the tail in turn; removing index 0 must also move
    // `list` to the node holding 2.
    const Case cases[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remove_index);
        freed_count = 0;
        list_node *list = nullptr;
        std::vector<list_node *> nodes;
        for (int v : {1, 2, 3})
            nodes.push_back(list_append(&list, heap_int(v)));
        list_remove_node_and_free_data(&list, nodes[c.remove_index], count_list_free);
        EXPECT_EQ(freed_count, 1);
        EXPECT_EQ(values(list), c.expected);
        list_destroy_with_func(list, count_list_free);
        // One freed by the removal plus the two still in the list.
        EXPECT_EQ(freed_count, 3);
    }
    list_node *single = nullptr;
    list_push(&single, heap_int(9));
    list_remove_node_and_free_data(&single, single, count_list_free);
    EXPECT_EQ(single, nullptr);
}

TEST(List, DestroyFreesTheData)
{
    list_node *list = nullptr;
    for (const char *text : {"a", "bb", "ccc"})
        list_append(&list, strdup(text));
    list_destroy(list);   // LeakSanitizer reports anything left behind
}

} // namespace
