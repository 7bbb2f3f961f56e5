/*
 * Builds bounding box trees from hand-made and random item lists and checks what their queries and
 * edits leave behind. Items are appended to a list, init_bbox_tree turns the list into nodes, and
 * a query fills the one of the tree's three intersect lists that cur_intersect_type selects. Most
 * results are compared as sorted keys with a plain scan over the items that should be there. A
 * list is computed again only while its intersect_update_needed is set, so tests set, clear or
 * read that flag around each step. The global current_cluster decides both which cluster a new
 * item gets and which items a query shows.
 */
#include "render/bbox_tree.h"

#include <gtest/gtest.h>
#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "render/cluster.h"
#include "scene_test_util.h"

using namespace scene_test;

namespace {

// Owns a tree through free_bbox_tree, so a test that leaves early at a failed ASSERT still
// releases it.
struct tree_deleter {
    void operator()(bbox_tree *t) const { free_bbox_tree(t); }
};
// The same ownership for item lists, released through free_bbox_items.
struct items_deleter {
    void operator()(bbox_items *l) const { free_bbox_items(l); }
};
using tree_ptr = std::unique_ptr<bbox_tree, tree_deleter>;
using items_ptr = std::unique_ptr<bbox_items, items_deleter>;

// The corners are taken as given, minimum first, with no ordering or check, so a test can also
// pass NaN or infinite values.
aabbox box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return {{x0, y0, z0}, {x1, y1, z1}};
}

using entry_key = std::tuple<int, uint32_t, uint32_t>;

// Identifies an entry by kind, then sort key, then id, which is also the order std::sort gives the
// tuples. Box and cluster are left out, so two entries that differ only there compare equal.
entry_key key_of(const bbox_item &i)
{
    return {i.type, i.sort_key, i.id};
}

// The entries the ranges of a list hold, after checking that the ranges follow each other in kind order
// (removals may leave gaps between them).
std::vector<entry_key> listed(bbox_intersect_list &list)
{
    // Settling comes before any range is read, because a removal may have left the list with work
    // to finish.
    settle_intersect_list(list);
    std::vector<entry_key> out;
    uint32_t expected_start = 0;
    for (int kind = 0; kind < BBOX_ITEM_COUNT; ++kind) {
        EXPECT_LE(list.start[kind], list.stop[kind]);
        // A kind with no entries is skipped before the start check, so an empty range may lie
        // anywhere.
        if (list.start[kind] == list.stop[kind])
            continue;
        EXPECT_GE(list.start[kind], expected_start) << "kind " << kind;
        for (uint32_t i = list.start[kind]; i < list.stop[kind]; ++i) {
            EXPECT_EQ(list.items[i].type, kind);
            if (i > list.start[kind]) {
                // Asks only that an entry does not sort before its neighbour, so entries with
                // equal keys may stand in either order.
                EXPECT_FALSE(comp_items(list.items[i], list.items[i - 1])) << "out of order at " << i;
            }
            out.push_back(key_of(list.items[i]));
        }
        expected_start = list.stop[kind];
    }
    return out;
}

// The reference answer: each item is tested alone against the planes, with no tree. An item counts
// when its cluster is 0 or the current one. The result is sorted so that it compares directly with
// that of query.
std::vector<entry_key> brute_force(const std::vector<bbox_item> &all, const frustum &f, uint32_t mask)
{
    std::vector<entry_key> out;
    for (const bbox_item &i : all)
        if (!outside_any(i.bbox, f, mask) && (i.cluster == 0 || i.cluster == static_cast<uint16_t>(current_cluster)))
            out.push_back(key_of(i));
    std::sort(out.begin(), out.end());
    return out;
}

// Forces a new computation of the current list and returns its keys sorted. The default mask 63
// sets bits 0 to 5 and so tests six planes; mask 0 tests none and lets each box through. All the
// lists are marked, but only the current one is computed, so the others stay marked afterwards.
std::vector<entry_key> query(bbox_tree *tree, const frustum &f, uint32_t mask = 63)
{
    set_all_intersect_update_needed(tree);
    set_frustum(tree, f, mask);
    check_bbox_tree(tree);
    std::vector<entry_key> got = listed(current_intersect_list(tree));
    // The ranges together must cover the whole item array; a larger array would mean entries that
    // no range reaches.
    EXPECT_EQ(got.size(), current_intersect_list(tree).items.size()) << "a fresh query leaves no gaps";
    std::sort(got.begin(), got.end());
    return got;
}

// Makes a tree of terrain items whose ids are their positions in the vector. The item list is
// freed on return while the tree lives on, so the tree must not point into it.
tree_ptr build_from(const std::vector<aabbox> &boxes)
{
    items_ptr list(create_bbox_items(8));
    for (uint32_t i = 0; i < boxes.size(); ++i)
        add_terrain_to_list(list.get(), i, boxes[i], 0);
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    return tree;
}

// Every node's box holds its dynamic entries and children, and is exactly what a recomputation gives.
void expect_boxes_consistent(const bbox_tree &tree)
{
    // Recomputes each box one level deep: a leaf starts from its built box, an inner node from the
    // union of its children's present boxes, and then the node's own dynamic entries are added. As
    // every node is visited, a box left too large or too small anywhere is found.
    for (size_t n = 0; n < tree.nodes.size(); ++n) {
        const bbox_tree_node &node = tree.nodes[n];
        aabbox expected = node.orig_bbox;
        // A negative child index means no child, so a leaf keeps orig_bbox as its starting point.
        if (node.nodes[0] >= 0 && node.nodes[1] >= 0) {
            expected = tree.nodes[node.nodes[0]].bbox;
            for (int a = 0; a < 3; ++a) {
                expected.bbox_min[a] = std::min(expected.bbox_min[a], tree.nodes[node.nodes[1]].bbox.bbox_min[a]);
                expected.bbox_max[a] = std::max(expected.bbox_max[a], tree.nodes[node.nodes[1]].bbox.bbox_max[a]);
            }
        }
        for (const bbox_item &e : node.dynamic_objects)
            for (int a = 0; a < 3; ++a) {
                expected.bbox_min[a] = std::min(expected.bbox_min[a], e.bbox.bbox_min[a]);
                expected.bbox_max[a] = std::max(expected.bbox_max[a], e.bbox.bbox_max[a]);
            }
        for (int a = 0; a < 3; ++a) {
            // Exact float comparison is right here, since min and max pick one of the inputs and
            // never round. A NaN corner would fail it, so this helper suits only trees with
            // ordinary boxes.
            EXPECT_EQ(node.bbox.bbox_min[a], expected.bbox_min[a]) << "node " << n;
            EXPECT_EQ(node.bbox.bbox_max[a], expected.bbox_max[a]) << "node " << n;
        }
    }
}

// Resets the global current_cluster on both sides of a test, so a test that fails midway cannot
// pass its cluster on to the next one.
class BboxTree : public ::testing::Test {
protected:
    void SetUp() override { current_cluster = 0; }
    void TearDown() override { current_cluster = 0; }
};

} // namespace

// Covers the state before anything is built, and the calls that must accept null.
TEST_F(BboxTree, NewTreeAndBuildListStartEmpty)
{
    tree_ptr tree(build_bbox_tree());
    EXPECT_TRUE(tree->nodes.empty());
    EXPECT_EQ(tree->cur_intersect_type, 0u);
    for (const auto &list : tree->intersect) {
        EXPECT_EQ(list.items.size(), 0u);
        EXPECT_EQ(list.items.capacity(), 8u);
        EXPECT_EQ(list.intersect_update_needed, 0);
    }
    items_ptr small(create_bbox_items(2));
    // Asking for 2 entries still gives room for at least 8.
    EXPECT_GE(small->items.capacity(), 8u);
    // Nothing to build from: the tree stays empty and its lists untouched.
    init_bbox_tree(tree.get(), nullptr);
    // The first call passes no list and this one an empty list; both must leave the node array
    // empty and the update flag at 0, whereas a real build sets it to 1.
    init_bbox_tree(tree.get(), small.get());
    EXPECT_TRUE(tree->nodes.empty());
    EXPECT_EQ(tree->intersect[0].intersect_update_needed, 0);
    EXPECT_EQ(set_all_intersect_update_needed(nullptr), nullptr);
    clear_bbox_tree(nullptr);
    free_bbox_tree(nullptr);
    free_bbox_items(nullptr);
}

// Appends one item of each sort and checks the derived kind and sort key. The cluster is not an
// argument: it comes from current_cluster, which is why 7 is expected on each item.
TEST_F(BboxTree, ListAppendsComputeKindsKeysAndClusters)
{
    items_ptr list(create_bbox_items(8));
    current_cluster = 7;
    add_3dobject_to_list(list.get(), 5 << 12 | 3, box(0, 0, 0, 1, 1, 1), 0, 0, 0, 0, 99);
    add_3dobject_to_list(list.get(), 1, box(0, 0, 0, 1, 1, 1), 1, 1, 1, 1, 5);
    add_2dobject_to_list(list.get(), 2, box(0, 0, 0, 1, 1, 1), 1, 6);
    add_2dobject_to_list(list.get(), 3, box(0, 0, 0, 1, 1, 1), 0, 6);
    add_particle_sys_to_list(list.get(), 4, box(0, 0, 0, 1, 1, 1), GL_SRC_ALPHA, GL_ONE);
    add_light_to_list(list.get(), 8, box(0, 0, 0, 1, 1, 1));
    add_water_to_list(list.get(), 9, box(0, 0, 0, 1, 1, 1), 3, 1);
    add_water_to_list(list.get(), 10, box(0, 0, 0, 1, 1, 1), 3, 0);
    add_terrain_to_list(list.get(), 11, box(0, 0, 0, 1, 1, 1), 4);
    // The rows follow the order of the calls above. The four 3D flags all zero give kind 17 and
    // all one give kind 2, the two ends of the 3D range. The particle key is 16 times the source
    // factor's number plus the destination's: GL_SRC_ALPHA counts as 6 and GL_ONE as 1, so 6 * 16
    // + 1 = 97.
    const struct {
        int type;
        uint32_t key;
    } expected[] = {{17, 99}, {2, 5}, {1, 6}, {0, 6}, {18, 6 * 16 + 1}, {19, 0}, {22, 3}, {21, 3}, {20, 4}};
    ASSERT_EQ(list->items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(list->items[i].type, expected[i].type) << i;
        EXPECT_EQ(list->items[i].sort_key, expected[i].key) << i;
        EXPECT_EQ(list->items[i].cluster, 7) << i;
        EXPECT_EQ(list->items[i].flags, 0) << i;
    }
    // A blend factor the table does not know counts as 255, so as a source it gives 255 * 16 + 0 =
    // 4080.
    EXPECT_EQ(particle_blend_key(0x1234, GL_ZERO), 4080u);
    // As a destination the unknown factor gives 16 + 255 = 271. The parts are added, not joined by
    // bits: 16 | 255 would be 255.
    EXPECT_EQ(particle_blend_key(GL_ONE, 0x1234), 16u + 255u);
    for (int blended = 0; blended < 2; ++blended)
        for (int self_lit = 0; self_lit < 2; ++self_lit) {
            // The class depends only on the first and last flags: blended gives 2 or 3, not
            // blended 4 or 5, and the lower of each pair is self lit. The removal calls select
            // entries by this class.
            const int kind = bbox_3d_object_kind(blended, 1, 1, self_lit);
            EXPECT_EQ(bbox_item_class[kind], blended ? (self_lit ? 2 : 3) : (self_lit ? 4 : 5));
        }
}

// Pins down when a node is divided, using boxes whose volumes can be worked out by hand.
TEST_F(BboxTree, SplitRuleExamples)
{
    // Up to eight items make one leaf.
    for (int n = 1; n <= 8; ++n) {
        std::vector<aabbox> boxes;
        for (int i = 0; i < n; ++i)
            boxes.push_back(box(i * 10.0f, 0, 0, i * 10.0f + 1, 1, 1));
        EXPECT_EQ(build_from(boxes)->nodes.size(), 1u) << n;
    }
    // Nine identical boxes: every split costs 9V against a bound of 6V.
    EXPECT_EQ(build_from(std::vector<aabbox>(9, box(0, 0, 0, 2, 2, 2)))->nodes.size(), 1u);
    // Flat boxes never split: bound and costs are 0 and the comparison is strict.
    std::vector<aabbox> flat;
    for (int i = 0; i < 100; ++i)
        flat.push_back(box(i * 3.0f, 0, 0, i * 3.0f + 3, 3, 0));
    EXPECT_EQ(build_from(flat)->nodes.size(), 1u);
    // Two far groups of twenty split after the twentieth item; each group is a leaf.
    std::vector<aabbox> groups;
    // The far and near boxes are pushed in turn, so the build has to reorder the items before one
    // cut can part the groups. By the same cost the cut comes to 20 * 1 + 20 * 1 = 40, while the
    // box around both groups has volume 101.
    for (int i = 0; i < 20; ++i) {
        groups.push_back(box(100, 0, 0, 101, 1, 1));
        groups.push_back(box(0, 0, 0, 1, 1, 1));
    }
    tree_ptr tree = build_from(groups);
    ASSERT_EQ(tree->nodes.size(), 3u);
    const bbox_tree_node &root = tree->nodes[0];
    EXPECT_EQ(root.nodes[0], 1);
    EXPECT_EQ(root.nodes[1], 2);
    EXPECT_EQ(root.items_count, 40u);
    // The near group was pushed second yet comes first, at index 0, so positions in the tree's
    // item array are not those of the source list. With twenty items each, the children stay
    // leaves although they hold more than eight, since their boxes are identical.
    EXPECT_EQ(tree->nodes[1].items_index, 0u);
    EXPECT_EQ(tree->nodes[1].items_count, 20u);
    EXPECT_EQ(tree->nodes[2].items_index, 20u);
    EXPECT_EQ(tree->nodes[1].bbox.bbox_max[0], 1.0f);
    EXPECT_EQ(tree->nodes[2].bbox.bbox_min[0], 100.0f);
    for (int n = 1; n <= 2; ++n)
        EXPECT_EQ(tree->nodes[n].nodes[0], -1);
    // A build marks the lists as out of date, so the first query after it does compute.
    for (const auto &list : tree->intersect)
        EXPECT_EQ(list.intersect_update_needed, 1);
}

// Checks that a node's items are one run of the array, split without gap or overlap between its
// children. Taking a node whole depends on this: its range then names just the items below it.
TEST_F(BboxTree, SubtreesHoldContiguousRanges)
{
    std::mt19937 rng(11);
    items_ptr list(random_scene(rng, 3000, 200.0f));
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    ASSERT_GT(tree->nodes.size(), 1u);
    // A binary tree with n leaves has 2n - 1 nodes, so with at least one item in each leaf the
    // count stays below twice the number of items.
    EXPECT_LE(tree->nodes.size(), 2 * list->items.size());
    for (const bbox_tree_node &node : tree->nodes) {
        if (node.nodes[0] < 0)
            continue;
        const bbox_tree_node &a = tree->nodes[node.nodes[0]], &b = tree->nodes[node.nodes[1]];
        EXPECT_EQ(a.items_index, node.items_index);
        EXPECT_EQ(b.items_index, a.items_index + a.items_count);
        EXPECT_EQ(a.items_count + b.items_count, node.items_count);
    }
}

// Clearing must leave a tree that builds exactly as a new one does, while the changed marks
// survive both the clearing and the rebuild.
TEST_F(BboxTree, ClearAndRebuildMatchesFreshBuildAndKeepsChangedMarks)
{
    std::mt19937 rng(5);
    items_ptr list(random_scene(rng, 500, 100.0f));
    tree_ptr fresh(build_bbox_tree()), reused(build_bbox_tree());
    init_bbox_tree(fresh.get(), list.get());
    init_bbox_tree(reused.get(), list.get());
    const frustum f = camera_frustum(50, 50, 30, -50, 30, 0.4f);
    // This query fills a list first, so that clearing has something to drop and the changed marks
    // come from real use.
    query(reused.get(), f);
    uint32_t changed_before[BBOX_ITEM_COUNT];
    std::copy(std::begin(reused->intersect[0].changed), std::end(reused->intersect[0].changed), changed_before);
    clear_bbox_tree(reused.get());
    EXPECT_TRUE(reused->nodes.empty());
    // Clearing gives the list's storage back, not just its contents.
    EXPECT_EQ(reused->intersect[0].items.capacity(), 0u);
    init_bbox_tree(reused.get(), list.get());
    ASSERT_EQ(reused->nodes.size(), fresh->nodes.size());
    for (size_t n = 0; n < fresh->nodes.size(); ++n) {
        EXPECT_EQ(reused->nodes[n].items_index, fresh->nodes[n].items_index);
        EXPECT_EQ(reused->nodes[n].items_count, fresh->nodes[n].items_count);
    }
    EXPECT_TRUE(std::equal(std::begin(changed_before), std::end(changed_before), std::begin(reused->intersect[0].changed)));
    // A cleared tree's lists grow again from nothing.
    EXPECT_EQ(query(reused.get(), f), query(fresh.get(), f));
}

// Compares the tree walk with the plain scan over 32 views, eight for each of four seeds.
TEST_F(BboxTree, FrustumQueryEqualsBruteForceOnRandomScenes)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        items_ptr list(random_scene(rng, 10000, 400.0f));
        tree_ptr tree(build_bbox_tree());
        init_bbox_tree(tree.get(), list.get());
        std::uniform_real_distribution<float> at(0.0f, 400.0f), turn(0.0f, 360.0f), tilt(-80.0f, -20.0f),
            width(0.1f, 1.0f);
        for (int view = 0; view < 8; ++view) {
            // The arguments draw from one generator in an order C++ leaves open, so a seed stands
            // for the same views only with the same compiler.
            const frustum f = camera_frustum(at(rng), at(rng), 20.0f, tilt(rng), turn(rng), width(rng), 150.0f);
            const auto expected = brute_force(tree->items, f, 63);
            EXPECT_EQ(query(tree.get(), f), expected) << "seed " << seed << " view " << view;
        }
    }
}

TEST_F(BboxTree, QueryEdgeCases)
{
    std::mt19937 rng(9);
    items_ptr list(random_scene(rng, 2000, 100.0f));
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    // Looking up into the sky: nothing, every range empty.
    const frustum away = camera_frustum(50, 50, 10, 180, 0, 0.3f);
    EXPECT_TRUE(query(tree.get(), away).empty());
    // Everything inside: every item once, no planes needed below the root.
    frustum all{};
    EXPECT_EQ(query(tree.get(), all, 0).size(), list->items.size());
    // A list that is current is not recomputed.
    set_frustum(tree.get(), away, 63);
    check_bbox_tree(tree.get());
    EXPECT_EQ(current_intersect_list(tree.get()).items.size(), list->items.size());
}

// Uses mask 0, so only the cluster can keep an item out of the result.
TEST_F(BboxTree, ItemsOfAnotherClusterAreNeverListed)
{
    items_ptr list(create_bbox_items(8));
    const uint16_t clusters[] = {0, 1, 2, 1, 3};
    for (uint32_t i = 0; i < std::size(clusters); ++i) {
        // An append takes its cluster from the global, so it is set anew before each one.
        current_cluster = static_cast<int16_t>(clusters[i]);
        add_terrain_to_list(list.get(), i, box(i * 2.0f, 0, 0, i * 2.0f + 1, 1, 1), 0);
    }
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    current_cluster = 3;
    // A dynamic item of cluster 3, to show that the filter also covers entries added after the
    // build.
    add_particle_to_abt(tree.get(), 50, box(1, 0, 0, 2, 1, 1), GL_ONE, GL_ONE);
    frustum all{};
    current_cluster = 1;
    const auto seen = query(tree.get(), all, 0);
    std::vector<uint32_t> ids;
    for (const auto &e : seen)
        ids.push_back(std::get<2>(e));
    // Item 0 is in cluster 0, which shows everywhere, and items 1 and 3 are in cluster 1. Kind and
    // key are equal for these, so the sorted keys leave the ids ascending.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 3}));
}

// Follows one inserted item down a tree of three nodes: the root spans x from 0 to 100, node 1
// from 0 to 10 and node 2 from 90 to 100.
TEST_F(BboxTree, DynamicItemsFollowTheirPath)
{
    std::vector<aabbox> boxes;
    for (int i = 0; i < 20; ++i) {
        boxes.push_back(box(0, 0, 0, 10, 10, 10));
        boxes.push_back(box(90, 0, 0, 100, 10, 10));
    }
    tree_ptr tree = build_from(boxes);
    ASSERT_EQ(tree->nodes.size(), 3u);
    // The build left the flags set; they are cleared by hand so that the marks made by each
    // insertion can be seen.
    for (auto &list : tree->intersect)
        list.intersect_update_needed = 0;
    // Each item is stored once, where its path ends; every node on the path encloses it.
    const struct {
        const char *name;
        aabbox where;
        int stored_in;
    } cases[] = {
        {"far outside the map: the root rejects it and keeps it", box(500, 500, 500, 501, 501, 501), 0},
        {"inside the first child", box(2, 2, 2, 3, 3, 3), 1},
        {"inside the second child only", box(95, 2, 2, 96, 3, 3), 2},
    };
    for (const auto &c : cases) {
        add_particle_to_abt(tree.get(), 7, c.where, GL_ONE, GL_ONE);
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(tree->nodes[n].dynamic_objects.size(), n == c.stored_in ? 1u : 0u) << c.name << ", node " << n;
            // dynamic_below counts the entries in a node and under it. The root therefore shows 1
            // in each case, also when the item rests in a child, and the child off the path shows
            // 0.
            EXPECT_EQ(tree->nodes[n].dynamic_below, n == 0 || n == c.stored_in ? 1u : 0u) << c.name << ", node " << n;
        }
        EXPECT_EQ(tree->nodes[c.stored_in].dynamic_objects.capacity(), 8u) << c.name;
        EXPECT_EQ(tree->nodes[c.stored_in].dynamic_objects[0].flags, 0) << c.name;
        // In the first case the root has to grow from x = 100 to 501 to hold the entry it keeps.
        EXPECT_GE(tree->nodes[0].bbox.bbox_max[0], c.where.bbox_max[0]) << c.name;
        for (const auto &list : tree->intersect)
            EXPECT_EQ(list.intersect_update_needed, 1) << c.name;
        expect_boxes_consistent(*tree);
        delete_particle_from_abt(tree.get(), 7);
        for (const auto &node : tree->nodes) {
            EXPECT_EQ(node.dynamic_objects.size(), 0u) << c.name;
            // Taking out the last entry also frees the storage, so the capacity falls from 8 to 0.
            EXPECT_EQ(node.dynamic_objects.capacity(), 0u) << c.name;
            EXPECT_EQ(node.dynamic_below, 0u) << c.name;
        }
        // With its dynamic entries gone each node has its built box back.
        EXPECT_EQ(tree->nodes[0].bbox.bbox_max[0], 100.0f) << c.name;
        EXPECT_EQ(tree->nodes[0].bbox.bbox_max[1], 10.0f) << c.name;
        expect_boxes_consistent(*tree);
        for (auto &list : tree->intersect)
            list.intersect_update_needed = 0;
    }
    // A flat node accepts only what keeps it flat.
    tree_ptr flat = build_from({box(0, 0, 0, 10, 10, 0)});
    add_particle_to_abt(flat.get(), 1, box(1, 1, 0, 2, 2, 0), GL_ONE, GL_ONE);
    add_particle_to_abt(flat.get(), 2, box(1, 1, 0, 2, 2, 1), GL_ONE, GL_ONE);
    // The tree is a single leaf, so the entry that keeps it flat and the one that does not both
    // end in node 0.
    ASSERT_EQ(flat->nodes[0].dynamic_objects.size(), 2u);
}

// Removal has to reach the nodes and all three lists, not just the current one, and must match
// both the id and the class.
TEST_F(BboxTree, RemovalTakesEveryCopyOutOfNodesAndLists)
{
    std::mt19937 rng(21);
    items_ptr list(random_scene(rng, 1000, 100.0f));
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    // The low 12 bits of a 3D id hold the material and the rest the object number, so these three
    // entries are one object. One delete call with the number 4000 must take out all of them.
    for (int material = 0; material < 3; ++material)
        add_3dobject_to_abt(tree.get(), 4000u << 12 | material, box(40.0f + material, 40, 0, 41.0f + material, 41, 2), 0, 0,
                            0, 1, 3);
    add_2dobject_to_abt(tree.get(), 4000, box(40, 40, 0, 41, 41, 0.1f), 0, 3);
    add_2dobject_to_abt(tree.get(), 4001, box(40, 40, 0, 41, 41, 0.1f), 1, 3);
    frustum all{};
    // Fills each of the three lists in turn with no plane tested, so that every item stands in
    // every list before anything is removed.
    for (uint32_t which = 0; which < 3; ++which) {
        tree->cur_intersect_type = which;
        tree->intersect[which].intersect_update_needed = 1;
        set_frustum(tree.get(), all, 0);
        check_bbox_tree(tree.get());
    }
    tree->cur_intersect_type = 0;
    auto count_id = [&](const std::vector<entry_key> &keys, int type, uint32_t id) {
        return std::count_if(keys.begin(), keys.end(), [&](const entry_key &k) {
            return std::get<0>(k) == type && std::get<2>(k) == id;
        });
    };
    auto current = [&](int which) { return listed(tree->intersect[which]); };
    ASSERT_EQ(count_id(current(0), 16, 4000u << 12 | 2), 1);
    // The wrong class removes nothing.
    delete_3dobject_from_abt(tree.get(), 4000, 1, 1);
    EXPECT_EQ(count_id(current(0), 16, 4000u << 12 | 1), 1);
    delete_3dobject_from_abt(tree.get(), 4000, 0, 1);
    for (int which = 0; which < 3; ++which)
        for (int material = 0; material < 3; ++material)
            EXPECT_EQ(count_id(current(which), 16, 4000u << 12 | material), 0) << which;
    for (const auto &node : tree->nodes)
        for (const auto &e : node.dynamic_objects)
            EXPECT_NE(e.type, 16);
    // The 2D selector names the class: nonzero removes kind 0 entries, zero kind 1.
    delete_2dobject_from_abt(tree.get(), 4001, 1);
    // Entry 4001 was added as kind 1, so the call for kind 0 must not touch it though the id
    // matches.
    EXPECT_EQ(count_id(current(0), 1, 4001), 1);
    delete_2dobject_from_abt(tree.get(), 4001, 0);
    EXPECT_EQ(count_id(current(0), 1, 4001), 0);
    delete_2dobject_from_abt(tree.get(), 4000, 1);
    EXPECT_EQ(count_id(current(0), 0, 4000), 0);
    expect_boxes_consistent(*tree);
    // A removal edits the lists in place and leaves them current. If it marked them instead, the
    // counts above would still describe old lists.
    EXPECT_EQ(tree->intersect[0].intersect_update_needed, 0);
}

// Inserts 600 dynamic items, removes half, and checks that the tree answers like a scan of what is
// left. The sorted keys keep duplicates, so an item listed twice would fail too.
TEST_F(BboxTree, DynamicChurnKeepsQueriesExactAndListsEachItemOnce)
{
    std::mt19937 rng(33);
    items_ptr list(random_scene(rng, 4000, 300.0f));
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    std::vector<bbox_item> alive(tree->items.begin(), tree->items.end());
    std::vector<bbox_item> dynamic;
    for (uint32_t i = 0; i < 600; ++i) {
        // A copy of what the tree should hold, kept for the scan. Its cluster stays 0, which
        // matches the current_cluster in force during the insertion.
        bbox_item item{};
        // Small things that sink deep into the tree, and some large ones that stop high up.
        item.bbox = random_box(rng, 300.0f, i % 5 == 0 ? 60.0f : 1.0f);
        item.type = BBOX_ITEM_PARTICLE_SYSTEM;
        item.id = 100000 + i;
        item.sort_key = particle_blend_key(GL_ONE, GL_ONE);
        add_particle_to_abt(tree.get(), item.id, item.bbox, GL_ONE, GL_ONE);
        dynamic.push_back(item);
    }
    // The even positions are removed and the odd ones join the static items, so 300 dynamic
    // entries remain.
    for (uint32_t i = 0; i < dynamic.size(); i += 2)
        delete_particle_from_abt(tree.get(), dynamic[i].id);
    for (uint32_t i = 1; i < dynamic.size(); i += 2)
        alive.push_back(dynamic[i]);
    expect_boxes_consistent(*tree);
    std::uniform_real_distribution<float> at(0.0f, 300.0f), turn(0.0f, 360.0f);
    for (int view = 0; view < 10; ++view) {
        const frustum f = camera_frustum(at(rng), at(rng), 25.0f, -45.0f, turn(rng), 0.5f, 120.0f);
        EXPECT_EQ(query(tree.get(), f), brute_force(alive, f, 63)) << "view " << view;
    }
}

// An insertion may leave a list current if the new item cannot appear in it. The test checks both
// sides: lists that must be marked, and lists that need not be.
TEST_F(BboxTree, AnInsertionMarksOnlyTheListsThatMayHoldIt)
{
    std::mt19937 rng(41);
    items_ptr list(random_scene(rng, 3000, 300.0f));
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    // The view and reflection lists look at opposite corners of the map; the shadow list's light planes
    // take in the view's corner only.
    const frustum view = camera_frustum(40, 40, 25, -45, 0, 0.5f, 60.0f);
    const frustum mirrored = camera_frustum(260, 260, 25, -45, 0, 0.5f, 60.0f);
    const float sun[3] = {0.3f, 0.2f, 1.0f};
    // Brings the three lists up to date one after the other, since a check works only on the list
    // cur_intersect_type selects, and then returns to the view list.
    auto make_current = [&] {
        for (uint32_t which : {FRUSTUM_MAIN, FRUSTUM_REFLECTION}) {
            tree->cur_intersect_type = which;
            tree->intersect[which].intersect_update_needed = 1;
            set_frustum(tree.get(), which == FRUSTUM_MAIN ? view : mirrored, 63);
            check_bbox_tree(tree.get());
        }
        tree->cur_intersect_type = FRUSTUM_SHADOW;
        tree->intersect[FRUSTUM_SHADOW].intersect_update_needed = 1;
        check_bbox_tree_shadow(tree.get(), view, 63, view, 63, sun);
        tree->cur_intersect_type = FRUSTUM_MAIN;
    };
    // The marks come in the order of the tree's lists: the first two are those of the view and the
    // shadow, the last that of the reflection.
    auto stale = [&] {
        std::vector<int> marks;
        for (const auto &l : tree->intersect)
            marks.push_back(l.intersect_update_needed);
        return marks;
    };
    // A small box at a place the three frusta see as asked (the light's planes are the view's).
    auto spot = [&](bool in_view, bool in_mirror) {
        for (float x = 0; x < 300; x += 3)
            for (float y = 0; y < 300; y += 3) {
                const aabbox b = box(x, y, 0, x + 1, y + 1, 1);
                if (!outside_any(b, view, 63) == in_view && !outside_any(b, mirrored, 63) == in_mirror)
                    return b;
            }
        ADD_FAILURE() << "no such place";
        return box(0, 0, 0, 1, 1, 1);
    };
    make_current();
    const std::vector<entry_key> before = listed(tree->intersect[FRUSTUM_MAIN]);
    // Seen by no list: nothing to compute again, and the view list is what a new query gives.
    bbox_item unseen{};
    unseen.bbox = spot(false, false);
    unseen.type = BBOX_ITEM_PARTICLE_SYSTEM;
    unseen.id = 900;
    unseen.sort_key = particle_blend_key(GL_ONE, GL_ONE);
    add_particle_to_abt(tree.get(), unseen.id, unseen.bbox, GL_ONE, GL_ONE);
    EXPECT_EQ(stale(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(listed(tree->intersect[FRUSTUM_MAIN]), before);
    std::vector<bbox_item> everything(tree->items.begin(), tree->items.end());
    everything.push_back(unseen);
    // Computes the list anew to show that leaving it unmarked was right: the new item is in the
    // tree but still not in the view.
    EXPECT_EQ(query(tree.get(), view), brute_force(everything, view, 63));
    // The query above marked all three lists and computed only one, so they must be made current
    // again before the next insertion.
    make_current();
    // In the view (and so in the light's planes): those two lists are computed again.
    add_light_to_abt(tree.get(), 5, spot(true, false));
    EXPECT_EQ(stale(), (std::vector<int>{1, 1, 0}));
    make_current();
    // In the mirrored view alone.
    add_2dobject_to_abt(tree.get(), 901, spot(false, true), 0, 4);
    EXPECT_EQ(stale(), (std::vector<int>{0, 0, 1}));
    make_current();
    // In the view, but of a cluster the queries do not show.
    current_cluster = 7;
    add_particle_to_abt(tree.get(), 902, spot(true, false), GL_ONE, GL_ONE);
    current_cluster = 0;
    EXPECT_EQ(stale(), (std::vector<int>{0, 0, 0}));
}

// Removes items while a list is current and checks that the edited list equals what a new scan of
// the remaining items gives.
TEST_F(BboxTree, ListsPatchedByRemovalsHoldWhatAQueryWouldList)
{
    std::mt19937 rng(57);
    items_ptr list(random_scene(rng, 4000, 200.0f));
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    std::vector<bbox_item> dynamic;
    for (uint32_t i = 0; i < 400; ++i) {
        bbox_item item{};
        item.bbox = random_box(rng, 200.0f, i % 4 == 0 ? 30.0f : 1.5f);
        item.type = i % 2 ? BBOX_ITEM_PARTICLE_SYSTEM : BBOX_ITEM_LIGHT;
        item.id = 50000 + i;
        // Particles get two different keys, 1 * 16 + 1 = 17 or 6 * 16 + 1 = 97, so removals fall
        // inside sorted runs and not only at their ends.
        item.sort_key = i % 2 ? particle_blend_key(i % 3 ? GL_ONE : GL_SRC_ALPHA, GL_ONE) : 0;
        if (i % 2)
            add_particle_to_abt(tree.get(), item.id, item.bbox, i % 3 ? GL_ONE : GL_SRC_ALPHA, GL_ONE);
        else
            add_light_to_abt(tree.get(), item.id, item.bbox);
        dynamic.push_back(item);
    }
    const frustum f = camera_frustum(100, 100, 30, -50, 30, 0.8f, 200.0f);
    query(tree.get(), f);
    // Remove every third dynamic item and the static items of a few ids, with the list current.
    std::vector<bbox_item> left(tree->items.begin(), tree->items.end());
    std::vector<bbox_item> kept_dynamic;
    for (size_t i = 0; i < dynamic.size(); ++i) {
        if (i % 3 == 0) {
            if (dynamic[i].type == BBOX_ITEM_LIGHT)
                delete_light_from_abt(tree.get(), dynamic[i].id);
            else
                delete_particle_from_abt(tree.get(), dynamic[i].id);
        } else {
            kept_dynamic.push_back(dynamic[i]);
        }
    }
    std::vector<uint32_t> gone_static;
    // Steps through the static items 97 apart, so the removals are spread over the tree, and stops
    // after 40 objects. Kinds 2 to 17 are the 3D ones; others are passed over.
    for (size_t i = 0; i < tree->items.size() && gone_static.size() < 40; i += 97) {
        const bbox_item &item = tree->items[i];
        const uint8_t item_class = bbox_item_class[item.type];
        if (item.type >= 2 && item.type <= 17) {
            // Turns the item's class back into the two selectors: classes up to 3 are blended, 2
            // and 4 are self lit. With the wrong pair the call would remove nothing.
            delete_3dobject_from_abt(tree.get(), item.id >> 12, item_class <= 3, item_class == 2 || item_class == 4);
            gone_static.push_back(item.id >> 12);
        }
    }
    // Matches on the object number alone, while the removal also matches the class. The two agree
    // only if the scene gives no object number to 3D items of different classes.
    auto removed_static = [&](const bbox_item &i) {
        return i.type >= 2 && i.type <= 17 &&
               std::find(gone_static.begin(), gone_static.end(), i.id >> 12) != gone_static.end();
    };
    std::vector<bbox_item> expected_items;
    for (const bbox_item &i : left)
        if (!removed_static(i))
            expected_items.push_back(i);
    expected_items.insert(expected_items.end(), kept_dynamic.begin(), kept_dynamic.end());
    // Read as the passes read it: through the accessors, range by range.
    std::vector<entry_key> read;
    // Nothing calls settle_intersect_list here, unlike in listed, so the accessors themselves must
    // give ranges that hold after the removals.
    for (int kind = 0; kind < BBOX_ITEM_COUNT; ++kind)
        for (uint32_t i = get_intersect_start(tree.get(), kind); i < get_intersect_stop(tree.get(), kind); ++i)
            read.push_back(key_of(get_intersect_item(tree.get(), i)));
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, brute_force(expected_items, f, 63));
    // The flag is still 0, so what was read came from editing the list and not from a new query.
    EXPECT_EQ(tree->intersect[0].intersect_update_needed, 0);
    expect_boxes_consistent(*tree);
    // A new query lists the static items again: only the dynamic ones are gone from the tree.
    std::vector<bbox_item> after(left);
    after.insert(after.end(), kept_dynamic.begin(), kept_dynamic.end());
    EXPECT_EQ(query(tree.get(), f), brute_force(after, f, 63));
}

// Ten boxes stand at x = 0, 10, 20 and so on, each 1 wide, and the portal filter cuts down a list
// that already holds them all.
TEST_F(BboxTree, PortalFilterKeepsWhatAPortalSees)
{
    items_ptr list(create_bbox_items(8));
    for (uint32_t i = 0; i < 10; ++i)
        add_3dobject_to_list(list.get(), i << 12, box(i * 10.0f, 0, 0, i * 10.0f + 1, 1, 1), 0, 0, 0, 1, i);
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    frustum all{};
    query(tree.get(), all, 0);
    // A portal that sees only x <= 25: planes x >= -1, x <= 25 and two that always hold.
    reflection_portal portal{};
    // A plane keeps a point where normal times position plus the last number is at least 0. The
    // second group has all bits set for an axis on which the normal is positive and zero for the
    // others, and the two must agree.
    portal.planes[0] = {{1, 0, 0, 1}, {~0u, 0, 0}};
    // Box 2 starts at x = 20, and -20 + 25 = 5 keeps it; box 3 starts at 30, and -30 + 25 = -5
    // drops it.
    portal.planes[1] = {{-1, 0, 0, 25}, {0, 0, 0}};
    portal.planes[2] = {{0, 0, 0, 1}, {0, 0, 0}};
    portal.planes[3] = {{0, 0, 0, 1}, {0, 0, 0}};
    // An entry taken out by a removal must not come back with the filter's sort.
    delete_3dobject_from_abt(tree.get(), 1, 0, 1);
    reflection_portal_check(tree.get(), &portal, 1);
    std::vector<uint32_t> ids;
    for (const auto &e : listed(tree->intersect[0]))
        ids.push_back(std::get<2>(e) >> 12);
    // Boxes 0 and 2 remain: box 1 lies within the planes too, but was removed before the filter
    // ran.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 2}));
    // With a count of 0 there is no portal to see an item through, so the list ends up empty.
    reflection_portal_check(tree.get(), &portal, 0);
    EXPECT_TRUE(listed(tree->intersect[0]).empty());
}

TEST_F(BboxTree, ShadowCastersAreThoseWhoseShadowReachesTheView)
{
    // The sun straight overhead; the camera looks down on (50, 50) from height 30.
    mat light_projection{};
    // A matrix stored by columns that maps x and y from 0..200 and z from -50..50 onto -1..1. The
    // box at x = 250 lands at 250 * 0.01 - 1 = 1.5, outside; the one at height 40 lands at -0.8,
    // inside.
    light_projection.m[0] = 2.0f / 200;
    light_projection.m[5] = 2.0f / 200;
    light_projection.m[10] = -2.0f / 100;
    light_projection.m[12] = -1;
    light_projection.m[13] = -1;
    light_projection.m[15] = 1;
    const mat id = identity();
    frustum light{};
    extract_frustum_planes(light, light_projection.m, id.m);
    const frustum view = camera_frustum(50, 50, 30, 0, 0, 0.3f, 100.0f);
    const struct {
        const char *name;
        aabbox where;
        bool listed;
    } cases[] = {
        {"in view", box(50, 50, 0, 51, 51, 1), true},
        {"above the camera, shadow falls into view", box(50, 50, 40, 51, 51, 41), true},
        // The view reaches under the ground down to its far plane, so "beside" must be well beside.
        {"beside the view, shadow falls beside it", box(130, 130, 0, 131, 131, 1), false},
        {"outside the sun's box", box(250, 50, 0, 251, 51, 1), false},
    };
    items_ptr list(create_bbox_items(8));
    for (uint32_t i = 0; i < std::size(cases); ++i)
        add_3dobject_to_list(list.get(), i << 12, cases[i].where, 0, 0, 0, 1, 0);
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    // Added after the build, so the shadow query has to look at dynamic entries as well as built
    // ones.
    add_3dobject_to_abt(tree.get(), 9u << 12, box(55, 55, 0, 56, 56, 1), 0, 0, 0, 1, 0);
    const float sun[3] = {0, 0, 1};
    // Only the shadow list is filled by the shadow query.
    check_bbox_tree_shadow(tree.get(), light, 63, view, 63, sun);
    EXPECT_EQ(tree->intersect[0].intersect_update_needed, 1);
    tree->cur_intersect_type = FRUSTUM_SHADOW;
    set_frustum(tree.get(), light, 63);
    check_bbox_tree_shadow(tree.get(), light, 63, view, 63, sun);
    EXPECT_EQ(tree->intersect[FRUSTUM_SHADOW].intersect_update_needed, 0);
    std::vector<uint32_t> ids;
    for (const auto &e : listed(tree->intersect[FRUSTUM_SHADOW]))
        ids.push_back(std::get<2>(e) >> 12);
    std::sort(ids.begin(), ids.end());
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < std::size(cases); ++i)
        if (cases[i].listed)
            expected.push_back(i);
    // The dynamic caster at (55, 55) is in view and has the highest id, so it belongs at the end
    // of the sorted list.
    expected.push_back(9);
    EXPECT_EQ(ids, expected);
    // Without view planes every shadow ray counts as entering, so a node the sun's box reaches is taken
    // whole, with no test of its items.
    tree->intersect[FRUSTUM_SHADOW].intersect_update_needed = 1;
    check_bbox_tree_shadow(tree.get(), light, 63, view, 0, sun);
    // Four built items and one dynamic entry, including the box at x = 250 that the item tests
    // left out before.
    EXPECT_EQ(listed(tree->intersect[FRUSTUM_SHADOW]).size(), 5u);
    // A node wholly outside the sun's box is skipped.
    tree_ptr far_tree = build_from({box(300, 300, 0, 301, 301, 1)});
    far_tree->cur_intersect_type = FRUSTUM_SHADOW;
    // The build has already marked the list, so the query does run. The view mask 0 would take the
    // node whole if it were reached, so only the sun's box can have kept it out: 300 * 0.01 - 1 =
    // 2.
    check_bbox_tree_shadow(far_tree.get(), light, 63, view, 0, sun);
    EXPECT_TRUE(listed(far_tree->intersect[FRUSTUM_SHADOW]).empty());
}

TEST_F(BboxTree, DamagedBoxesDoNotBreakBuildsOrQueries)
{
    // Map files are not trusted: boxes with NaN or infinite corners must neither crash nor hang anything.
    std::mt19937 rng(77);
    items_ptr list(random_scene(rng, 600, 50.0f));
    const float bad[] = {NAN, INFINITY, -INFINITY, 1e38f};
    // Damages one corner of every seventh item, changing axis and value as it goes: item 0 gets
    // NaN in x, item 7 infinity in y, item 14 minus infinity in z, item 21 1e38 in x. The last is
    // finite, but a volume made from it can pass the float limit of about 3.4e38.
    for (uint32_t i = 0; i < list->items.size(); i += 7)
        list->items[i].bbox.bbox_min[i % 3] = bad[(i / 7) % 4];
    tree_ptr tree(build_bbox_tree());
    init_bbox_tree(tree.get(), list.get());
    ASSERT_FALSE(tree->nodes.empty());
    add_particle_to_abt(tree.get(), 1, box(NAN, 0, 0, 1, 1, 1), GL_ONE, GL_ONE);
    add_particle_to_abt(tree.get(), 2, box(-INFINITY, 0, 0, INFINITY, 1, 1), GL_ONE, GL_ONE);
    const frustum f = camera_frustum(25, 25, 20, -50, 10, 0.5f);
    const auto seen = query(tree.get(), f);
    // Comparisons with NaN are false, so which damaged boxes are seen is left open. The test asks
    // only that no more entries come back than exist, the two dynamic ones included.
    EXPECT_LE(seen.size(), list->items.size() + 2);
    tree->cur_intersect_type = FRUSTUM_SHADOW;
    tree->intersect[FRUSTUM_SHADOW].intersect_update_needed = 1;
    const float sun[3] = {NAN, 0, 1};
    // The result is not looked at; the call has only to return when both the boxes and the sun's
    // direction hold NaN.
    check_bbox_tree_shadow(tree.get(), f, 63, f, 63, sun);
    // Removal goes by id, so an entry must be found again even though its box compares equal to
    // nothing.
    delete_particle_from_abt(tree.get(), 1);
    delete_particle_from_abt(tree.get(), 2);
    EXPECT_TRUE(tree->nodes[0].dynamic_objects.empty());
}
