#include "render/bbox_tree.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/camera.h"
#include "render/cluster.h"
#include "render/lights.h"

bbox_tree *main_bbox_tree = nullptr;
bbox_items *main_bbox_tree_items = nullptr;

// ---------------------------------------------------------------------------------------------------
// Item arrays

void bbox_item_array::reallocate(uint32_t new_capacity)
{
    if (new_capacity == 0) {
        release();
        return;
    }
    auto fresh = std::make_unique<bbox_item[]>(new_capacity);
    count_ = std::min(count_, new_capacity);
    std::copy(data_.get(), data_.get() + count_, fresh.get());
    data_ = std::move(fresh);
    capacity_ = new_capacity;
}

void bbox_item_array::push_back(const bbox_item &item)
{
    data_[count_++] = item;
}

void bbox_item_array::erase(uint32_t index)
{
    std::copy(data_.get() + index + 1, data_.get() + count_, data_.get() + index);
    --count_;
}

void bbox_item_array::release()
{
    data_.reset();
    capacity_ = 0;
    count_ = 0;
}

namespace {

constexpr float box_start_min = 1e31f;
constexpr float box_start_max = -1e31f;
constexpr float dynamic_ratio_limit = 1.1f;
constexpr uint32_t initial_list_capacity = 8;
constexpr uint32_t min_build_capacity = 8;
constexpr uint32_t leaf_max_items = 8;
constexpr uint32_t flat_subtree_items = 32;   // a cut subtree this small is tested item by item

void empty_box(aabbox &box)
{
    for (int i = 0; i < 3; ++i) {
        box.bbox_min[i] = box_start_min;
        box.bbox_max[i] = box_start_max;
    }
}

void grow_box(aabbox &box, const aabbox &other)
{
    for (int i = 0; i < 3; ++i) {
        box.bbox_min[i] = std::min(box.bbox_min[i], other.bbox_min[i]);
        box.bbox_max[i] = std::max(box.bbox_max[i], other.bbox_max[i]);
    }
}

float box_volume(const aabbox &box)
{
    return (box.bbox_max[0] - box.bbox_min[0]) * (box.bbox_max[1] - box.bbox_min[1]) *
           (box.bbox_max[2] - box.bbox_min[2]);
}

bbox_item make_item(uint32_t id, const aabbox &bbox, uint8_t type, uint32_t sort_key)
{
    bbox_item item{};
    item.bbox = bbox;
    item.sort_key = sort_key;
    item.id = id;
    item.type = type;
    item.flags = 0;
    item.cluster = static_cast<uint16_t>(current_cluster);
    return item;
}

void append_to_list(bbox_items *list, const bbox_item &item)
{
    if (list == nullptr)
        return;
    if (list->items.size() == list->items.capacity())
        list->items.reserve(std::max<size_t>(list->items.capacity() * 2, min_build_capacity));
    list->items.push_back(item);
}

void reset_intersect_list(bbox_intersect_list &list)
{
    list.intersect_update_needed = 0;
    list.pending_kinds = 0;
    list.items.set_size(0);
    std::fill(std::begin(list.start), std::end(list.start), 0u);
    std::fill(std::begin(list.stop), std::end(list.stop), 0u);
}

// ---- the build --------------------------------------------------------------------------------------

struct split_scratch {
    std::vector<float> before;      // volume of the box of the first j + 1 items
    std::vector<float> after;       // volume of the box of the items from j on
    std::vector<uint64_t> keys;     // sortable coordinate << 32 | item position
    std::vector<uint64_t> keys_swap;
    std::vector<bbox_item> items;   // the items in their new order
};

void items_box(const bbox_item *items, uint32_t count, aabbox &box)
{
    empty_box(box);
    for (uint32_t i = 0; i < count; ++i)
        grow_box(box, items[i].bbox);
}

// Axes by extent, largest first, with fixed tie rules so that a build is reproducible.
void axis_order(const aabbox &box, int order[3])
{
    const float dx = box.bbox_max[0] - box.bbox_min[0];
    const float dy = box.bbox_max[1] - box.bbox_min[1];
    const float dz = box.bbox_max[2] - box.bbox_min[2];
    auto set = [order](int a, int b, int c) {
        order[0] = a;
        order[1] = b;
        order[2] = c;
    };
    if (dy > dx) {
        if (dz > dy)
            set(2, 1, 0);
        else if (dz > dx)
            set(1, 2, 0);
        else
            set(1, 0, 2);
    } else {
        if (dz > dx)
            set(2, dx > dy ? 0 : 1, dx > dy ? 1 : 0);
        else if (dz > dy)
            set(0, 2, 1);
        else
            set(0, 1, 2);
    }
}

// The bits of a float in an order that sorts like the float (NaN aside, which no comparison orders).
uint32_t sortable_bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

constexpr uint32_t radix_threshold = 512;

// Least-significant-digit radix sort of the keys' upper 32 bits, 11 bits at a time.
void radix_sort_keys(std::vector<uint64_t> &keys, std::vector<uint64_t> &swap, uint32_t count)
{
    swap.resize(keys.size());
    uint64_t *from = keys.data(), *to = swap.data();
    for (int shift = 32; shift < 64; shift += 11) {
        uint32_t histogram[2049] = {};
        for (uint32_t i = 0; i < count; ++i)
            ++histogram[((from[i] >> shift) & 0x7ff) + 1];
        if (histogram[((from[0] >> shift) & 0x7ff) + 1] == count)
            continue;   // every key shares this digit
        for (int b = 0; b < 2048; ++b)
            histogram[b + 1] += histogram[b];
        for (uint32_t i = 0; i < count; ++i)
            to[histogram[(from[i] >> shift) & 0x7ff]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys.data())
        std::copy(from, from + count, keys.data());
}

// Orders the items by their minimum on the axis; the order among equal keys is not defined.
void sort_on_axis(bbox_item *items, uint32_t count, int axis, split_scratch &scratch)
{
    // Compared through their bits so that a NaN from a damaged map cannot break the sort's ordering.
    auto less = [axis](const bbox_item &a, const bbox_item &b) {
        return sortable_bits(a.bbox.bbox_min[axis]) < sortable_bits(b.bbox.bbox_min[axis]);
    };
    if (std::is_sorted(items, items + count, less))
        return;   // a child split on its parent's axis is in order already
    if (count < radix_threshold) {
        std::sort(items, items + count, less);
        return;
    }
    std::vector<uint64_t> &keys = scratch.keys;
    for (uint32_t i = 0; i < count; ++i)
        keys[i] = static_cast<uint64_t>(sortable_bits(items[i].bbox.bbox_min[axis])) << 32 | i;
    radix_sort_keys(keys, scratch.keys_swap, count);
    for (uint32_t i = 0; i < count; ++i)
        scratch.items[i] = items[keys[i] & 0xffffffffu];
    std::copy(scratch.items.begin(), scratch.items.begin() + count, items);
}

// Sorts the items on the axis and answers the index (relative) after which splitting pays off, or -1.
int64_t find_split(bbox_item *items, uint32_t count, int axis, split_scratch &scratch)
{
    sort_on_axis(items, count, axis, scratch);
    aabbox box;
    empty_box(box);
    for (uint32_t j = 0; j < count; ++j) {
        grow_box(box, items[j].bbox);
        scratch.before[j] = box_volume(box);
    }
    empty_box(box);
    for (uint32_t j = count; j-- > 0;) {
        grow_box(box, items[j].bbox);
        scratch.after[j] = box_volume(box);
    }
    float best = static_cast<float>(static_cast<double>(scratch.after[0]) * (static_cast<double>(count) - 3.0));
    int64_t split = -1;
    for (uint32_t j = 0; j + 1 < count; ++j) {
        const float cost = static_cast<float>(count - j - 1) * scratch.after[j + 1] +
                           static_cast<float>(j + 1) * scratch.before[j];
        if (cost < best) {
            best = cost;
            split = j;
        }
    }
    return split;
}

struct build_task {
    uint32_t node;
    uint32_t start;
    uint32_t stop;
};

void build_nodes(bbox_tree &tree, uint32_t item_count)
{
    split_scratch scratch;
    scratch.before.resize(item_count);
    scratch.after.resize(item_count);
    scratch.keys.resize(item_count);
    scratch.items.resize(item_count);
    tree.nodes.clear();
    tree.nodes.reserve(static_cast<size_t>(item_count) * 2);
    tree.nodes.emplace_back();
    // An explicit stack: a degenerate map must not be able to exhaust the call stack.
    std::vector<build_task> stack{{0, 0, item_count}};
    while (!stack.empty()) {
        const build_task task = stack.back();
        stack.pop_back();
        const uint32_t count = task.stop - task.start;
        bbox_item *items = tree.items.data() + task.start;
        aabbox box;
        items_box(items, count, box);
        int64_t split = -1;
        if (count > leaf_max_items) {
            int order[3];
            axis_order(box, order);
            for (int a = 0; a < 3 && split < 0; ++a)
                split = find_split(items, count, order[a], scratch);
        }
        bbox_tree_node &node = tree.nodes[task.node];
        node.bbox = box;
        node.orig_bbox = box;
        node.items_index = task.start;
        node.items_count = count;
        node.nodes[0] = node.nodes[1] = -1;
        if (split < 0)
            continue;
        const uint32_t first = static_cast<uint32_t>(tree.nodes.size());
        node.nodes[0] = static_cast<int>(first);
        node.nodes[1] = static_cast<int>(first + 1);
        tree.nodes.emplace_back();
        tree.nodes.emplace_back();
        const uint32_t middle = task.start + static_cast<uint32_t>(split) + 1;
        // The first child and its whole subtree get their node numbers before the second child's.
        stack.push_back({first + 1, middle, task.stop});
        stack.push_back({first, task.start, middle});
    }
    tree.nodes.shrink_to_fit();
}

} // namespace

uint32_t particle_blend_key(uint32_t source_factor, uint32_t destination_factor)
{
    auto code = [](uint32_t factor) -> uint32_t {
        switch (factor) {
        case GL_ZERO: return 0;
        case GL_ONE: return 1;
        case GL_SRC_COLOR: return 2;
        case GL_ONE_MINUS_SRC_COLOR: return 3;
        case GL_DST_COLOR: return 4;
        case GL_ONE_MINUS_DST_COLOR: return 5;
        case GL_SRC_ALPHA: return 6;
        case GL_ONE_MINUS_SRC_ALPHA: return 7;
        case GL_DST_ALPHA: return 8;
        case GL_ONE_MINUS_DST_ALPHA: return 9;
        case GL_SRC_ALPHA_SATURATE: return 10;
        default: return 255;
        }
    };
    return code(source_factor) * 16 + code(destination_factor);
}

bbox_tree *build_bbox_tree()
{
    auto tree = std::make_unique<bbox_tree>();
    tree->cur_intersect_type = FRUSTUM_MAIN;
    for (auto &list : tree->intersect) {
        list = bbox_intersect_list{};
        list.items.reallocate(initial_list_capacity);
    }
    return tree.release();
}

bbox_items *create_bbox_items(uint32_t minimum_capacity)
{
    auto list = std::make_unique<bbox_items>();
    list->items.reserve(std::max(minimum_capacity, min_build_capacity));
    return list.release();
}

void free_bbox_items(bbox_items *list)
{
    std::unique_ptr<bbox_items> owned(list);
}

void add_light_to_list(bbox_items *list, uint32_t light_id, const aabbox &bbox)
{
    append_to_list(list, make_item(light_id, bbox, BBOX_ITEM_LIGHT, 0));
}

void add_3dobject_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, int blended, int ground,
                          int alpha_test, int self_lit, uint32_t texture)
{
    append_to_list(list, make_item(id, bbox, bbox_3d_object_kind(blended, ground, alpha_test, self_lit), texture));
}

void add_2dobject_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, int alpha_test, uint32_t texture)
{
    append_to_list(list, make_item(id, bbox, alpha_test ? BBOX_ITEM_2D_ALPHA_OBJECT : BBOX_ITEM_2D_OBJECT, texture));
}

void add_particle_sys_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, uint32_t source_blend,
                              uint32_t destination_blend)
{
    append_to_list(list, make_item(id, bbox, BBOX_ITEM_PARTICLE_SYSTEM,
                                   particle_blend_key(source_blend, destination_blend)));
}

void add_terrain_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, uint32_t tile_value)
{
    append_to_list(list, make_item(id, bbox, BBOX_ITEM_TERRAIN, tile_value));
}

void add_water_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, uint32_t tile_value, int reflective)
{
    append_to_list(list, make_item(id, bbox, reflective ? BBOX_ITEM_REFLECTIVE_WATER : BBOX_ITEM_WATER, tile_value));
}

namespace {
void make_state(bbox_tree &tree);
void drop_state(bbox_tree &tree);
} // namespace

void init_bbox_tree(bbox_tree *tree, const bbox_items *list)
{
    if (tree == nullptr || list == nullptr || list->items.empty())
        return;
    tree->items = list->items;
    build_nodes(*tree, static_cast<uint32_t>(tree->items.size()));
    make_state(*tree);
    set_all_intersect_update_needed(tree);
}

void clear_bbox_tree(bbox_tree *tree)
{
    if (tree == nullptr)
        return;
    for (auto &list : tree->intersect) {
        reset_intersect_list(list);
        list.items.release();
    }
    tree->items.clear();
    tree->items.shrink_to_fit();
    tree->nodes.clear();
    tree->nodes.shrink_to_fit();
    drop_state(*tree);
}

void free_bbox_tree(bbox_tree *tree)
{
    clear_bbox_tree(tree);
    std::unique_ptr<bbox_tree> owned(tree);
}

bbox_tree *set_all_intersect_update_needed(bbox_tree *tree)
{
    if (tree != nullptr)
        for (auto &list : tree->intersect)
            list.intersect_update_needed = 1;
    return tree;
}

// ---------------------------------------------------------------------------------------------------
// The tree's own indexes

namespace bbox_detail {

constexpr uint32_t no_record = UINT32_MAX;

// Where one dynamic item lives: its node and its place in the node's array, chained to the other items
// that one removal names.
struct dynamic_record {
    uint64_t key = 0;
    int node = -1;   // -1 for a record on the free chain
    uint32_t slot = 0;
    uint32_t next = no_record;
};

enum class query_kind { none, frustum, shadow };

// What a list was last computed against, so that an insertion can tell whether the list may hold it.
struct query_record {
    query_kind kind = query_kind::none;
    frustum planes{};   // the frustum, or the light's planes for the shadow list
    uint32_t mask = 0;
    uint16_t cluster = 0;
};

struct visit {
    int node;
    uint32_t mask;
};

// A static item's place in the lists' order and which item it is; dynamic items sort among them by the
// same order (kind, sort key, id).
inline bool list_order(const bbox_item &a, const bbox_item &b)
{
    if (a.type != b.type)
        return a.type < b.type;
    if (a.sort_key != b.sort_key)
        return a.sort_key < b.sort_key;
    return a.id < b.id;
}

} // namespace bbox_detail

using namespace bbox_detail;

// What a query reads of a node, packed for the walk: a mirror of the node's box, children, static range and
// dynamic counts, kept in step with them.
struct walk_node {
    aabbox bbox;
    int child[2];
    uint32_t first, count;
    uint32_t own;     // dynamic entries stored in the node
    uint32_t below;   // dynamic entries in it and below it
};

struct bbox_tree_state {
    std::vector<walk_node> walk;
    // The static items, in the tree's order: each one's rank in the lists' order, and its cluster.
    std::vector<uint32_t> rank;
    std::vector<uint16_t> clusters;
    std::vector<uint8_t> clusters_zero;   // per node: every static item below it has cluster 0
    // The static items by the key removals name them by (positions grouped by key, and each key's group),
    // made at the first removal.
    std::vector<uint32_t> static_by_key;
    std::unordered_map<uint64_t, std::pair<uint32_t, uint32_t>> static_groups;
    bool static_keys_made = false;
    // The dynamic items.
    std::vector<dynamic_record> records;
    uint32_t free_records = no_record;
    std::unordered_map<uint64_t, uint32_t> by_key;   // first record of each key
    std::vector<std::vector<uint32_t>> node_records;  // per node: the record of each of its entries
    std::vector<aabbox> own_box;                      // per node: the box of its own entries
    // What the queries keep from one to the next, so that a query allocates nothing once warm.
    std::vector<visit> stack, inner_stack;
    // The static items found, one bit per rank, cleared again as the list is made from them.
    std::vector<uint64_t> found_ranks;
    std::vector<uint32_t> found_order;   // the ranks found, in order
    // The static items again, in rank order: a list is made by reading them front to back.
    std::vector<bbox_item> ranked;
    std::vector<bbox_item> dynamic_hits;
    std::vector<bbox_item> scratch;
    std::vector<bbox_item> targets;
    query_record queries[3];
};

bbox_tree::bbox_tree() : state(std::make_unique<bbox_tree_state>()) {}
bbox_tree::~bbox_tree() = default;

namespace {

uint8_t class_of(uint8_t type)
{
    return type < BBOX_ITEM_COUNT ? bbox_item_class[type] : 255;
}

bool is_3d_class(uint8_t item_class)
{
    return item_class >= 2 && item_class <= 5;
}

// The key one removal names entries by: the class, and the id (an object's, for the 3D materials).
uint64_t removal_key(uint8_t item_class, uint32_t id)
{
    return (static_cast<uint64_t>(item_class) << 32) | id;
}

uint64_t removal_key_of(const bbox_item &item)
{
    const uint8_t item_class = class_of(item.type);
    return removal_key(item_class, is_3d_class(item_class) ? item.id >> BBOX_SUB_ID_SHIFT : item.id);
}

void make_state(bbox_tree &tree)
{
    auto st = std::make_unique<bbox_tree_state>();
    const uint32_t count = static_cast<uint32_t>(tree.items.size());
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&tree](uint32_t a, uint32_t b) { return list_order(tree.items[a], tree.items[b]); });
    st->rank.resize(count);
    for (uint32_t r = 0; r < count; ++r)
        st->rank[order[r]] = r;
    st->ranked.reserve(count);
    for (uint32_t i : order)
        st->ranked.push_back(tree.items[i]);
    st->found_ranks.assign((count + 63) / 64, 0);
    st->clusters.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        st->clusters[i] = tree.items[i].cluster;
    const size_t nodes = tree.nodes.size();
    st->clusters_zero.assign(nodes, 0);
    // Children come after their parent in the node array, so a backward walk sees them first.
    for (size_t n = nodes; n-- > 0;) {
        bbox_tree_node &node = tree.nodes[n];
        node.parent = -1;
        node.dynamic_below = 0;
        if (node.nodes[0] < 0 || node.nodes[1] < 0) {
            bool zero = true;
            for (uint32_t i = node.items_index; i < node.items_index + node.items_count && zero; ++i)
                zero = st->clusters[i] == 0;
            st->clusters_zero[n] = zero;
        } else {
            st->clusters_zero[n] = st->clusters_zero[node.nodes[0]] && st->clusters_zero[node.nodes[1]];
        }
    }
    for (size_t n = 0; n < nodes; ++n)
        for (int c : tree.nodes[n].nodes)
            if (c >= 0)
                tree.nodes[c].parent = static_cast<int>(n);
    st->node_records.resize(nodes);
    st->own_box.resize(nodes);
    st->walk.resize(nodes);
    for (size_t n = 0; n < nodes; ++n) {
        const bbox_tree_node &node = tree.nodes[n];
        st->walk[n] = {node.bbox, {node.nodes[0], node.nodes[1]}, node.items_index, node.items_count, 0, 0};
    }
    tree.state = std::move(st);
}

void drop_state(bbox_tree &tree)
{
    tree.state = std::make_unique<bbox_tree_state>();
}

void make_static_keys(bbox_tree &tree)
{
    bbox_tree_state &st = *tree.state;
    if (st.static_keys_made)
        return;
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    keyed.reserve(tree.items.size());
    for (uint32_t i = 0; i < tree.items.size(); ++i)
        keyed.emplace_back(removal_key_of(tree.items[i]), i);
    std::sort(keyed.begin(), keyed.end());
    st.static_by_key.reserve(keyed.size());
    for (uint32_t i = 0; i < keyed.size(); ++i) {
        st.static_by_key.push_back(keyed[i].second);
        auto [group, added] = st.static_groups.try_emplace(keyed[i].first, i, i + 1);
        if (!added)
            group->second.second = i + 1;
    }
    st.static_keys_made = true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Boxes against planes

namespace {

enum class plane_side { inside, cut, outside };

plane_side box_against_plane(const aabbox &box, const frustum_plane &p)
{
    float positive[3], negative[3];
    for (int i = 0; i < 3; ++i) {
        positive[i] = p.mask[i] ? box.bbox_max[i] : box.bbox_min[i];
        negative[i] = p.mask[i] ? box.bbox_min[i] : box.bbox_max[i];
    }
    const float outer = p.plane[0] * positive[0] + p.plane[1] * positive[1] + p.plane[2] * positive[2] + p.plane[3];
    if (outer < 0.0f)
        return plane_side::outside;
    const float inner = p.plane[0] * negative[0] + p.plane[1] * negative[1] + p.plane[2] * negative[2] + p.plane[3];
    return inner < 0.0f ? plane_side::cut : plane_side::inside;
}

// False when the box is outside a plane of `mask`; `cut` gets the planes that cut it.
bool box_in_planes(const aabbox &box, const frustum_plane *planes, uint32_t mask, uint32_t &cut)
{
    cut = 0;
    for (uint32_t left = mask & ((1u << FRUSTUM_MAX_PLANES) - 1); left != 0; left &= left - 1) {
        const uint32_t i = static_cast<uint32_t>(__builtin_ctz(left));
        const plane_side side = box_against_plane(box, planes[i]);
        if (side == plane_side::outside)
            return false;
        if (side == plane_side::cut)
            cut |= 1u << i;
    }
    return true;
}

bool box_in_planes(const aabbox &box, const frustum &planes, uint32_t mask, uint32_t &cut)
{
    return box_in_planes(box, planes.planes, mask, cut);
}

// Only the outer corner matters for this one.
bool box_not_outside(const aabbox &box, const frustum_plane *planes, uint32_t mask)
{
    for (uint32_t left = mask & ((1u << FRUSTUM_MAX_PLANES) - 1); left != 0; left &= left - 1) {
        const frustum_plane &p = planes[__builtin_ctz(left)];
        const float x = p.mask[0] ? box.bbox_max[0] : box.bbox_min[0];
        const float y = p.mask[1] ? box.bbox_max[1] : box.bbox_min[1];
        const float z = p.mask[2] ? box.bbox_max[2] : box.bbox_min[2];
        if (p.plane[0] * x + p.plane[1] * y + p.plane[2] * z + p.plane[3] < 0.0f)
            return false;
    }
    return true;
}

bool box_not_outside(const aabbox &box, const frustum &planes, uint32_t mask)
{
    return box_not_outside(box, planes.planes, mask);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Items added and removed at run time

namespace {

bool node_accepts(const bbox_tree_node &node, const aabbox &box)
{
    aabbox both = node.orig_bbox;
    grow_box(both, box);
    // A flat node (volume 0) gives 0 / 0 for a flat union, which is not above the limit.
    return !(box_volume(both) / box_volume(node.orig_bbox) > dynamic_ratio_limit);
}

bool same_box(const aabbox &a, const aabbox &b)
{
    return std::memcmp(&a, &b, sizeof(aabbox)) == 0;
}

// Whether the box reaches the edge of `outer` on some side (or cannot be compared): only then can taking
// it away make `outer` smaller.
bool touches_edge(const aabbox &box, const aabbox &outer)
{
    for (int a = 0; a < 3; ++a)
        if (!(box.bbox_min[a] > outer.bbox_min[a]) || !(box.bbox_max[a] < outer.bbox_max[a]))
            return true;
    return false;
}

// The node's box from its parts: its children's boxes (or its build box for a leaf) and its own entries.
aabbox node_box(const bbox_tree &tree, const bbox_tree_node &node, int n)
{
    aabbox box;
    if (node.nodes[0] >= 0 && node.nodes[1] >= 0) {
        box = tree.nodes[node.nodes[0]].bbox;
        grow_box(box, tree.nodes[node.nodes[1]].bbox);
    } else {
        box = node.orig_bbox;
    }
    if (!node.dynamic_objects.empty())
        grow_box(box, tree.state->own_box[n]);
    return box;
}

uint32_t new_record(bbox_tree_state &st)
{
    if (st.free_records != no_record) {
        const uint32_t r = st.free_records;
        st.free_records = st.records[r].next;
        return r;
    }
    st.records.emplace_back();
    return static_cast<uint32_t>(st.records.size() - 1);
}

void store_dynamic(bbox_tree &tree, int n, const bbox_item &entry)
{
    bbox_tree_state &st = *tree.state;
    bbox_tree_node &node = tree.nodes[n];
    bbox_item_array &array = node.dynamic_objects;
    if (array.size() == array.capacity())
        array.reallocate(2 * std::max(array.capacity(), 4u));
    if (array.empty())
        st.own_box[n] = entry.bbox;
    else
        grow_box(st.own_box[n], entry.bbox);
    const uint32_t r = new_record(st);
    dynamic_record &record = st.records[r];
    record.key = removal_key_of(entry);
    record.node = n;
    record.slot = array.size();
    auto [first, added] = st.by_key.try_emplace(record.key, r);
    record.next = added ? no_record : first->second;
    first->second = r;
    bbox_item stored = entry;
    stored.flags = 0;
    array.push_back(stored);
    st.node_records[n].push_back(r);
    st.walk[n].own = array.size();
    for (int m = n; m >= 0; m = tree.nodes[m].parent)
        st.walk[m].below = ++tree.nodes[m].dynamic_below;
}

// Whether the list, as its last query left it, might have to hold the entry: otherwise a new query would
// give the same list and it stays as it is.
bool list_may_hold(const bbox_intersect_list &list, const query_record &query, const bbox_item &entry)
{
    if (list.intersect_update_needed)
        return false;   // recomputed before it is used anyway
    switch (query.kind) {
    case query_kind::frustum:
        if (entry.cluster != 0 && entry.cluster != query.cluster)
            return false;
        return box_not_outside(entry.bbox, query.planes, query.mask);
    case query_kind::shadow:
        // Outside the light's planes nothing casts a shadow into the view.
        if (entry.cluster != 0 && entry.cluster != query.cluster)
            return false;
        return box_not_outside(entry.bbox, query.planes, query.mask);
    case query_kind::none: break;
    }
    return true;
}

void add_to_abt(bbox_tree *tree, const bbox_item &entry)
{
    if (tree == nullptr || tree->nodes.empty())
        return;
    // Down from the root through the nodes that accept the item, the first child preferred; the item is
    // stored where the path ends, and every node on the path grows to enclose it.
    int n = 0;
    std::vector<walk_node> &walk = tree->state->walk;
    grow_box(tree->nodes[0].bbox, entry.bbox);
    walk[0].bbox = tree->nodes[0].bbox;
    if (node_accepts(tree->nodes[0], entry.bbox)) {
        for (;;) {
            const bbox_tree_node &node = tree->nodes[n];
            int next = -1;
            if (node.nodes[0] >= 0 && node_accepts(tree->nodes[node.nodes[0]], entry.bbox))
                next = node.nodes[0];
            else if (node.nodes[1] >= 0 && node_accepts(tree->nodes[node.nodes[1]], entry.bbox))
                next = node.nodes[1];
            if (next < 0)
                break;
            n = next;
            grow_box(tree->nodes[n].bbox, entry.bbox);
            walk[n].bbox = tree->nodes[n].bbox;
        }
    }
    store_dynamic(*tree, n, entry);
    for (int which = 0; which < 3; ++which)
        if (list_may_hold(tree->intersect[which], tree->state->queries[which], entry))
            tree->intersect[which].intersect_update_needed = 1;
}

// Takes the entry out of its node: the last entry takes its place, the array shrinks by the rules of
// growth, and the boxes on the path shrink where the entry held them out.
void remove_record(bbox_tree &tree, uint32_t r)
{
    bbox_tree_state &st = *tree.state;
    const int n = st.records[r].node;
    const uint32_t slot = st.records[r].slot;
    bbox_tree_node &node = tree.nodes[n];
    bbox_item_array &array = node.dynamic_objects;
    std::vector<uint32_t> &owners = st.node_records[n];
    const aabbox removed = array[slot].bbox;
    const uint32_t last = array.size() - 1;
    if (slot != last) {
        array[slot] = array[last];
        owners[slot] = owners[last];
        st.records[owners[slot]].slot = slot;
    }
    owners.pop_back();
    if (array.size() == 1) {
        array.release();
    } else {
        const uint32_t count_before = array.size();
        array.set_size(last);
        if (count_before < array.capacity() / 2)
            array.reallocate(array.capacity() / 2);
    }
    st.walk[n].own = array.size();
    for (int m = n; m >= 0; m = tree.nodes[m].parent)
        st.walk[m].below = --tree.nodes[m].dynamic_below;
    if (!array.empty() && touches_edge(removed, st.own_box[n])) {
        st.own_box[n] = array[0].bbox;
        for (const bbox_item &e : array)
            grow_box(st.own_box[n], e.bbox);
    }
    if (touches_edge(removed, node.bbox)) {
        for (int m = n; m >= 0; m = tree.nodes[m].parent) {
            const aabbox fresh = node_box(tree, tree.nodes[m], m);
            if (same_box(fresh, tree.nodes[m].bbox))
                break;
            tree.nodes[m].bbox = fresh;
            st.walk[m].bbox = fresh;
        }
    }
    st.records[r].node = -1;
    st.records[r].next = st.free_records;
    st.free_records = r;
}

// Marks the list's entries of the item (found by kind, sort key and id) as removed; they leave their
// range when the list is next read.
void mark_in_list(bbox_intersect_list &list, const bbox_item &item)
{
    const uint8_t kind = item.type;
    if (kind >= BBOX_ITEM_COUNT)
        return;
    const uint32_t start = list.start[kind];
    const uint32_t stop = std::min(list.stop[kind], list.items.size());
    if (start >= stop)
        return;
    auto mark = [&](bbox_item &e) {
        if (e.type == kind && e.id == item.id && e.sort_key == item.sort_key) {
            e.type = BBOX_ITEM_REMOVED;
            list.pending_kinds |= 1u << kind;
        }
    };
    bbox_item *first = list.items.begin() + start, *past = list.items.begin() + stop;
    if (kind == BBOX_ITEM_LIGHT) {
        // Lights are in order of distance: looked for one by one, there are few.
        for (bbox_item *e = first; e != past; ++e)
            mark(*e);
        return;
    }
    // Every other range is in order of sort key and id; a removed entry keeps both.
    auto key_less = [](const bbox_item &a, const bbox_item &b) {
        return a.sort_key != b.sort_key ? a.sort_key < b.sort_key : a.id < b.id;
    };
    auto [lo, hi] = std::equal_range(first, past, item, key_less);
    for (bbox_item *e = lo; e != hi; ++e)
        mark(*e);
}

void delete_from_abt(bbox_tree *tree, uint8_t item_class, uint32_t id)
{
    if (tree == nullptr || tree->nodes.empty())
        return;
    bbox_tree_state &st = *tree->state;
    const uint64_t key = removal_key(item_class, id);
    // Every item the removal names, static or dynamic: their entries are what the lists may hold.
    st.targets.clear();
    make_static_keys(*tree);
    if (auto group = st.static_groups.find(key); group != st.static_groups.end())
        for (uint32_t i = group->second.first; i < group->second.second; ++i)
            st.targets.push_back(tree->items[st.static_by_key[i]]);
    auto dynamic = st.by_key.find(key);
    if (dynamic != st.by_key.end())
        for (uint32_t r = dynamic->second; r != no_record; r = st.records[r].next)
            st.targets.push_back(tree->nodes[st.records[r].node].dynamic_objects[st.records[r].slot]);
    for (auto &list : tree->intersect)
        for (const bbox_item &target : st.targets)
            mark_in_list(list, target);
    if (dynamic != st.by_key.end()) {
        for (uint32_t r = dynamic->second; r != no_record;) {
            const uint32_t next = st.records[r].next;
            remove_record(*tree, r);
            r = next;
        }
        st.by_key.erase(dynamic);
    }
}

} // namespace

void settle_intersect_list(bbox_intersect_list &list)
{
    for (int kind = 0; kind < BBOX_ITEM_COUNT; ++kind) {
        if (!(list.pending_kinds & (1u << kind)))
            continue;
        const uint32_t stop = std::min(list.stop[kind], list.items.size());
        uint32_t kept = list.start[kind];
        for (uint32_t i = list.start[kind]; i < stop; ++i)
            if (list.items[i].type != BBOX_ITEM_REMOVED)
                list.items[kept++] = list.items[i];
        list.stop[kind] = kept;
    }
    list.pending_kinds = 0;
}

void add_light_to_abt(bbox_tree *tree, uint32_t light_id, const aabbox &bbox, int)
{
    add_to_abt(tree, make_item(light_id, bbox, BBOX_ITEM_LIGHT, 0));
}

void add_3dobject_to_abt(bbox_tree *tree, uint32_t id, const aabbox &bbox, int blended, int ground,
                         int alpha_test, int self_lit, uint32_t texture, int)
{
    add_to_abt(tree, make_item(id, bbox, bbox_3d_object_kind(blended, ground, alpha_test, self_lit), texture));
}

void add_2dobject_to_abt(bbox_tree *tree, uint32_t id, const aabbox &bbox, int alpha_test, uint32_t texture, int)
{
    add_to_abt(tree, make_item(id, bbox, alpha_test ? BBOX_ITEM_2D_ALPHA_OBJECT : BBOX_ITEM_2D_OBJECT, texture));
}

void add_particle_to_abt(bbox_tree *tree, uint32_t id, const aabbox &bbox, uint32_t source_blend,
                         uint32_t destination_blend, int)
{
    add_to_abt(tree, make_item(id, bbox, BBOX_ITEM_PARTICLE_SYSTEM, particle_blend_key(source_blend, destination_blend)));
}

void delete_3dobject_from_abt(bbox_tree *tree, uint32_t object_id, int blended, int self_lit)
{
    const uint8_t item_class = blended ? (self_lit ? 2 : 3) : (self_lit ? 4 : 5);
    delete_from_abt(tree, item_class, object_id);
}

void delete_2dobject_from_abt(bbox_tree *tree, uint32_t id, int class_selector)
{
    delete_from_abt(tree, class_selector ? 1 : 0, id);
}

void delete_particle_from_abt(bbox_tree *tree, uint32_t id)
{
    delete_from_abt(tree, bbox_item_class[BBOX_ITEM_PARTICLE_SYSTEM], id);
}

void delete_light_from_abt(bbox_tree *tree, uint32_t id)
{
    delete_from_abt(tree, bbox_item_class[BBOX_ITEM_LIGHT], id);
}

// ---------------------------------------------------------------------------------------------------
// Visibility queries

namespace {

// The planes of a query with each plane's corners chosen once: a box's floats are min x, y, z then max x,
// y, z, so a corner is three indices into them. The sums are those of box_against_plane, term for term.
struct query_planes {
    float plane[FRUSTUM_MAX_PLANES][4];
    uint8_t outer[FRUSTUM_MAX_PLANES][3];
    uint8_t inner[FRUSTUM_MAX_PLANES][3];

    explicit query_planes(const frustum &f)
    {
        static_assert(sizeof(aabbox) == 6 * sizeof(float), "a box is its six floats");
        for (int i = 0; i < FRUSTUM_MAX_PLANES; ++i) {
            for (int k = 0; k < 4; ++k)
                plane[i][k] = f.planes[i].plane[k];
            for (int a = 0; a < 3; ++a) {
                outer[i][a] = static_cast<uint8_t>(f.planes[i].mask[a] ? 3 + a : a);
                inner[i][a] = static_cast<uint8_t>(f.planes[i].mask[a] ? a : 3 + a);
            }
        }
    }
    float at(const float *b, int i, const uint8_t (&corner)[FRUSTUM_MAX_PLANES][3]) const
    {
        const float *n = plane[i];
        return n[0] * b[corner[i][0]] + n[1] * b[corner[i][1]] + n[2] * b[corner[i][2]] + n[3];
    }
    // False when the box is outside a plane of `mask`; `cut` gets the planes that cut it.
    bool holds(const aabbox &box, uint32_t mask, uint32_t &cut) const
    {
        const float *b = box.bbox_min;
        cut = 0;
        for (uint32_t left = mask & ((1u << FRUSTUM_MAX_PLANES) - 1); left != 0; left &= left - 1) {
            const int i = __builtin_ctz(left);
            if (at(b, i, outer) < 0.0f)
                return false;
            if (at(b, i, inner) < 0.0f)
                cut |= 1u << i;
        }
        return true;
    }
    bool not_outside(const aabbox &box, uint32_t mask) const
    {
        const float *b = box.bbox_min;
        for (uint32_t left = mask & ((1u << FRUSTUM_MAX_PLANES) - 1); left != 0; left &= left - 1)
            if (at(b, __builtin_ctz(left), outer) < 0.0f)
                return false;
        return true;
    }
    // The same answer without a branch on it, for runs of boxes whose answers do not follow a pattern.
    bool not_outside_flat(const aabbox &box, uint32_t mask) const
    {
        const float *b = box.bbox_min;
        bool inside = true;
        for (uint32_t left = mask & ((1u << FRUSTUM_MAX_PLANES) - 1); left != 0; left &= left - 1)
            inside &= !(at(b, __builtin_ctz(left), outer) < 0.0f);
        return inside;
    }
};

bool passes_cluster(uint16_t cluster)
{
    return cluster == 0 || cluster == static_cast<uint16_t>(current_cluster);
}


// What a query found: static items by their rank in the lists' order, dynamic ones by copy.
struct finds {
    bbox_tree &tree;
    bbox_tree_state &st;
    uint32_t static_count = 0;

    void start()
    {
        st.dynamic_hits.clear();
        static_count = 0;
    }
    void any_static(uint32_t i)
    {
        const uint32_t r = st.rank[i];
        st.found_ranks[r >> 6] |= uint64_t(1) << (r & 63);
        ++static_count;
    }
    void static_item(uint32_t i)
    {
        if (passes_cluster(st.clusters[i]))
            any_static(i);
    }
    // A static item that is found when `seen`, set without a branch on it.
    void static_item_if(uint32_t i, bool seen)
    {
        const uint16_t cluster = st.clusters[i];
        const uint64_t take = seen & (cluster == 0 || cluster == static_cast<uint16_t>(current_cluster));
        const uint32_t r = st.rank[i];
        st.found_ranks[r >> 6] |= take << (r & 63);
        static_count += static_cast<uint32_t>(take);
    }
    void dynamic_item(const bbox_item &e)
    {
        if (passes_cluster(e.cluster))
            st.dynamic_hits.push_back(e);
    }
    // The dynamic entries of the nodes below `n` (not its own), each tested against the planes of `mask`.
    void dynamic_below_tested(int n, const query_planes &planes, uint32_t mask)
    {
        st.inner_stack.clear();
        for (int c : st.walk[n].child)
            if (c >= 0 && st.walk[c].below > 0)
                st.inner_stack.push_back({c, 0});
        while (!st.inner_stack.empty()) {
            const int m = st.inner_stack.back().node;
            st.inner_stack.pop_back();
            const walk_node &below = st.walk[m];
            if (below.own != 0)
                for (const bbox_item &e : tree.nodes[m].dynamic_objects)
                    if (planes.not_outside(e.bbox, mask))
                        dynamic_item(e);
            for (int c : below.child)
                if (c >= 0 && st.walk[c].below > 0)
                    st.inner_stack.push_back({c, 0});
        }
    }
    // Everything below a node that lies wholly inside: its static range, and the entries of every node
    // below it that holds any.
    void whole_subtree(int n)
    {
        const walk_node &node = st.walk[n];
        const uint32_t first = node.first, past = node.first + node.count;
        if (st.clusters_zero[n]) {
            uint64_t *ranks = st.found_ranks.data();
            const uint32_t *rank = st.rank.data();
            for (uint32_t i = first; i < past; ++i) {
                const uint32_t r = rank[i];
                ranks[r >> 6] |= uint64_t(1) << (r & 63);
            }
            static_count += past - first;
        } else {
            for (uint32_t i = first; i < past; ++i)
                static_item(i);
        }
        if (node.below == 0)
            return;
        st.inner_stack.clear();
        st.inner_stack.push_back({n, 0});
        while (!st.inner_stack.empty()) {
            const int m = st.inner_stack.back().node;
            st.inner_stack.pop_back();
            const walk_node &below = st.walk[m];
            if (below.own != 0)
                for (const bbox_item &e : tree.nodes[m].dynamic_objects)
                    dynamic_item(e);
            for (int c : below.child)
                if (c >= 0 && st.walk[c].below > 0)
                    st.inner_stack.push_back({c, 0});
        }
    }
};

void frustum_visit(bbox_tree &tree, bbox_intersect_list &list, finds &found)
{
    bbox_tree_state &st = *tree.state;
    const query_planes planes(list.planes);
    // The walk's stack in locals (the vector only keeps its room between queries): a node pushes at most
    // its two children, so room for two more before each push is enough.
    if (st.stack.size() < 64)
        st.stack.resize(64);
    visit *stack = st.stack.data();
    size_t top = 0;
    stack[top++] = {0, list.mask};
    while (top != 0) {
        const visit v = stack[--top];
        const walk_node &node = st.walk[v.node];
        uint32_t cut;
        if (!planes.holds(node.bbox, v.mask, cut))
            continue;
        if (cut == 0) {
            found.whole_subtree(v.node);
            continue;
        }
        if (node.own != 0)
            for (const bbox_item &entry : tree.nodes[v.node].dynamic_objects)
                if (planes.not_outside(entry.bbox, cut))
                    found.dynamic_item(entry);
        // A small subtree is cheaper to test item by item, without a branch on each answer, than to walk:
        // its items are one run, and the walk's choices would mostly be guessed wrong at the frustum's edge.
        if (node.count <= flat_subtree_items || (node.child[0] < 0 && node.child[1] < 0)) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i)
                found.static_item_if(i, planes.not_outside_flat(tree.items[i].bbox, cut));
            if (node.below > node.own)
                found.dynamic_below_tested(v.node, planes, cut);
            continue;
        }
        if (top + 2 > st.stack.size()) {
            st.stack.resize(st.stack.size() * 2);
            stack = st.stack.data();
        }
        if (node.child[1] >= 0)
            stack[top++] = {node.child[1], cut};
        if (node.child[0] >= 0)
            stack[top++] = {node.child[0], cut};
    }
}

float light_distance(uint32_t id)
{
    const local_light *light = id < MAX_LIGHTS ? lights_list[id] : nullptr;
    if (light == nullptr)
        return INFINITY;
    const float x = light->pos_x + camera_x;
    const float y = light->pos_y + camera_y;
    const float d = x * x + y * y + light->pos_z * light->pos_z;
    return std::isnan(d) ? INFINITY : d;
}

void rebuild_ranges(bbox_intersect_list &list)
{
    std::fill(std::begin(list.start), std::end(list.start), 0u);
    std::fill(std::begin(list.stop), std::end(list.stop), 0u);
    const uint32_t count = list.items.size();
    if (count == 0 || list.items[0].type >= BBOX_ITEM_COUNT)
        return;
    uint32_t previous = list.items[0].type;
    list.start[previous] = 0;
    list.changed[previous] |= 1;
    uint32_t i = 1;
    for (; i < count; ++i) {
        const uint32_t kind = list.items[i].type;
        if (kind == previous)
            continue;
        if (kind >= BBOX_ITEM_COUNT)
            break;
        list.start[kind] = i;
        list.stop[previous] = i;
        list.changed[kind] |= 1;
        previous = kind;
    }
    list.stop[previous] = i;
}

// Makes the list from what the query found: the static finds in rank order, which is the lists' order
// (kind, sort key, id), read off their bits, with the dynamic finds merged in; then the lights put in order
// of their distance from the camera's focus.
void fill_list(bbox_tree &tree, bbox_intersect_list &list, const finds &found)
{
    bbox_tree_state &st = *tree.state;
    std::sort(st.dynamic_hits.begin(), st.dynamic_hits.end(), list_order);
    const uint32_t count = found.static_count + static_cast<uint32_t>(st.dynamic_hits.size());
    // Lists grow by half their size at a time and never shrink, so that warm queries allocate nothing.
    if (count >= list.items.capacity())
        list.items.reallocate(std::max(count + 1, list.items.capacity() + list.items.capacity() / 2));
    list.items.set_size(0);
    // The ranks in order first, so that the items can be fetched ahead of their copy.
    st.found_order.resize(found.static_count);
    uint32_t *ranks = st.found_order.data(), *ranks_end = ranks;
    uint64_t *words = st.found_ranks.data();
    for (size_t w = 0, n = st.found_ranks.size(); w < n; ++w) {
        if (words[w] == 0)
            continue;
        for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
            *ranks_end++ = static_cast<uint32_t>((w << 6) + static_cast<size_t>(__builtin_ctzll(bits)));
        words[w] = 0;
    }
    const bbox_item *dyn = st.dynamic_hits.data(), *dyn_end = dyn + st.dynamic_hits.size();
    const bbox_item *ranked = st.ranked.data();
    bbox_item *out = list.items.begin();
    constexpr ptrdiff_t fetch_ahead = 16;
    std::fill(std::begin(list.start), std::end(list.start), 0u);
    std::fill(std::begin(list.stop), std::end(list.stop), 0u);
    uint32_t kind = BBOX_ITEM_COUNT;   // the kind of the range being filled
    auto put = [&](const bbox_item &item) {
        if (item.type != kind && item.type < BBOX_ITEM_COUNT) {
            if (kind < BBOX_ITEM_COUNT)
                list.stop[kind] = static_cast<uint32_t>(out - list.items.begin());
            kind = item.type;
            list.start[kind] = static_cast<uint32_t>(out - list.items.begin());
            list.changed[kind] |= 1;
        }
        *out++ = item;
    };
    for (const uint32_t *r = ranks; r != ranks_end; ++r) {
        if (ranks_end - r > fetch_ahead)
        {
            const char *ahead = reinterpret_cast<const char *>(ranked + r[fetch_ahead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(bbox_item) - 1);
        }
        const bbox_item &item = ranked[*r];
        while (dyn != dyn_end && list_order(*dyn, item))
            put(*dyn++);
        put(item);
    }
    while (dyn != dyn_end)
        put(*dyn++);
    if (kind < BBOX_ITEM_COUNT)
        list.stop[kind] = static_cast<uint32_t>(out - list.items.begin());
    list.items.set_size(static_cast<uint32_t>(out - list.items.begin()));
    if (list.start[BBOX_ITEM_LIGHT] < list.stop[BBOX_ITEM_LIGHT])
        std::sort(list.items.begin() + list.start[BBOX_ITEM_LIGHT], list.items.begin() + list.stop[BBOX_ITEM_LIGHT],
                  comp_items);
    list.intersect_update_needed = 0;
    list.pending_kinds = 0;
}

void record_query(bbox_tree &tree, int which, query_kind kind, const frustum &planes, uint32_t mask)
{
    query_record &q = tree.state->queries[which];
    q.kind = kind;
    q.planes = planes;
    q.mask = mask;
    q.cluster = static_cast<uint16_t>(current_cluster);
}

// ---- the shadow casters ------------------------------------------------------------------------------

constexpr float parallel_limit = 0.0001f;
constexpr float ray_far = 1e31f;

struct shadow_query {
    const frustum *light;
    const frustum *view;
    uint32_t view_mask;
    float sun[3];             // as given
    float direction[3];       // unit length
    float slope[FRUSTUM_MAX_PLANES];
    bool parallel[FRUSTUM_MAX_PLANES];
    bool faces_away[FRUSTUM_MAX_PLANES];
    int test_corners[6];
    float t_max[FRUSTUM_MAX_PLANES];
};

void box_corner(const aabbox &box, int b, float out[3])
{
    out[0] = (b & 4) ? box.bbox_min[0] : box.bbox_max[0];
    out[1] = (b & 2) ? box.bbox_min[1] : box.bbox_max[1];
    out[2] = (b & 1) ? box.bbox_min[2] : box.bbox_max[2];
}

// Whether the shadow ray from p (towards -direction) enters the view volume; t_max keeps the largest
// parameter at which a ray crosses each view plane.
bool corner_ray_enters(shadow_query &q, const float p[3])
{
    bool hit = true;
    float lower = 0.0f, upper = ray_far;
    for (uint32_t i = 0; i < FRUSTUM_MAX_PLANES; ++i) {
        if (!(q.view_mask & (1u << i)))
            continue;
        const float *n = q.view->planes[i].plane;
        const float dist = n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + n[3];
        if (q.parallel[i]) {
            hit = hit && dist >= 0.0f;
            continue;
        }
        const float t = dist / q.slope[i];
        if (t < 0.0f) {
            hit = hit && dist >= 0.0f;
            continue;
        }
        q.t_max[i] = std::max(q.t_max[i], t);
        if (hit) {
            if (q.faces_away[i])
                lower = std::max(lower, t);
            else
                upper = std::min(upper, t);
            hit = lower <= upper;
        }
    }
    return hit;
}

int corners_entering(shadow_query &q, const aabbox &box, bool stop_at_first)
{
    std::fill(std::begin(q.t_max), std::end(q.t_max), 0.0f);
    int entering = 0;
    for (int b : q.test_corners) {
        float p[3];
        box_corner(box, b, p);
        if (corner_ray_enters(q, p)) {
            ++entering;
            if (stop_at_first)
                return entering;
        }
    }
    return entering;
}

aabbox shifted_box(const shadow_query &q, const aabbox &box, uint32_t plane)
{
    aabbox moved = box;
    for (int a = 0; a < 3; ++a) {
        moved.bbox_min[a] += q.t_max[plane] * q.sun[a];
        moved.bbox_max[a] += q.t_max[plane] * q.sun[a];
    }
    return moved;
}

// The first view plane the box is outside of or cut by; `side` says which (inside: none).
plane_side first_view_side(const shadow_query &q, const aabbox &box)
{
    for (uint32_t i = 0; i < FRUSTUM_MAX_PLANES; ++i) {
        if (!(q.view_mask & (1u << i)))
            continue;
        const plane_side side = box_against_plane(box, q.view->planes[i]);
        if (side != plane_side::inside)
            return side;
    }
    return plane_side::inside;
}

bool item_casts_into_view(shadow_query &q, const aabbox &box, uint32_t light_mask)
{
    if (!box_not_outside(box, *q.light, light_mask))
        return false;
    if (q.view_mask == 0)
        return true;
    if (corners_entering(q, box, true) > 0)
        return true;
    if (box_not_outside(box, *q.view, q.view_mask))
        return true;
    for (uint32_t i = 0; i < FRUSTUM_MAX_PLANES; ++i)
        if ((q.view_mask & (1u << i)) && q.t_max[i] > 0.0f &&
            box_not_outside(shifted_box(q, box, i), *q.view, q.view_mask))
            return true;
    return false;
}

enum class node_verdict { skip, partial, accept_all };

node_verdict shadow_node_verdict(shadow_query &q, const aabbox &box)
{
    const int entering = corners_entering(q, box, false);
    if (entering == 6)
        return node_verdict::accept_all;
    if (entering > 0)
        return node_verdict::partial;
    plane_side state = first_view_side(q, box);
    if (state == plane_side::inside)
        return node_verdict::accept_all;
    for (uint32_t i = 0; i < FRUSTUM_MAX_PLANES; ++i) {
        if (!(q.view_mask & (1u << i)) || !(q.t_max[i] > 0.0f))
            continue;
        const plane_side moved = first_view_side(q, shifted_box(q, box, i));
        if (moved == plane_side::inside)
            return node_verdict::accept_all;
        if (moved == plane_side::cut)
            state = plane_side::cut;
    }
    return state == plane_side::outside ? node_verdict::skip : node_verdict::partial;
}


void shadow_visit(bbox_tree &tree, shadow_query &q, uint32_t light_mask, finds &found)
{
    bbox_tree_state &st = *tree.state;
    st.stack.clear();
    st.stack.push_back({0, light_mask});
    while (!st.stack.empty()) {
        const visit v = st.stack.back();
        st.stack.pop_back();
        const walk_node &node = st.walk[v.node];
        uint32_t cut;
        if (!box_in_planes(node.bbox, *q.light, v.mask, cut))
            continue;
        const node_verdict verdict = shadow_node_verdict(q, node.bbox);
        if (verdict == node_verdict::skip)
            continue;
        if (verdict == node_verdict::accept_all) {
            found.whole_subtree(v.node);
            continue;
        }
        if (node.own != 0)
            for (const bbox_item &entry : tree.nodes[v.node].dynamic_objects)
                if (item_casts_into_view(q, entry.bbox, cut))
                    found.dynamic_item(entry);
        if (node.child[0] < 0 && node.child[1] < 0) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i)
                if (item_casts_into_view(q, tree.items[i].bbox, cut))
                    found.static_item(i);
            continue;
        }
        if (node.child[1] >= 0)
            st.stack.push_back({node.child[1], cut});
        if (node.child[0] >= 0)
            st.stack.push_back({node.child[0], cut});
    }
}

} // namespace

bool comp_items(const bbox_item &a, const bbox_item &b)
{
    if (a.type != b.type)
        return a.type < b.type;
    if (a.type != BBOX_ITEM_LIGHT)
        return a.sort_key < b.sort_key;
    // Lights whose slot is empty go last, so that the order stays a strict weak one for the sort.
    return light_distance(a.id) < light_distance(b.id);
}

bbox_tree *set_frustum(bbox_tree *tree, const frustum &planes, uint32_t mask)
{
    if (tree == nullptr)
        return nullptr;
    bbox_intersect_list &list = tree->intersect[tree->cur_intersect_type];
    list.planes = planes;
    list.mask = mask;
    return tree;
}

void check_bbox_tree(bbox_tree *tree)
{
    if (tree == nullptr || tree->nodes.empty())
        return;
    bbox_intersect_list &list = tree->intersect[tree->cur_intersect_type];
    if (!list.intersect_update_needed)
        return;
    finds found{*tree, *tree->state};
    found.start();
    frustum_visit(*tree, list, found);
    fill_list(*tree, list, found);
    record_query(*tree, static_cast<int>(tree->cur_intersect_type), query_kind::frustum, list.planes, list.mask);
}

void check_bbox_tree_shadow(bbox_tree *tree, const frustum &light_planes, uint32_t light_mask,
                            const frustum &view_planes, uint32_t view_mask, const float sun[3])
{
    if (tree == nullptr || tree->nodes.empty() || tree->cur_intersect_type != FRUSTUM_SHADOW)
        return;
    bbox_intersect_list &list = tree->intersect[tree->cur_intersect_type];
    if (!list.intersect_update_needed)
        return;
    shadow_query q{};
    q.light = &light_planes;
    q.view = &view_planes;
    q.view_mask = view_mask;
    const int g = (sun[0] >= 0.0f ? 1 : 0) + (sun[1] >= 0.0f ? 2 : 0) + (sun[2] >= 0.0f ? 4 : 0);
    for (int b = 0, k = 0; b < 8; ++b)
        if (b != g && b != 7 - g)
            q.test_corners[k++] = b;
    const float length = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
    for (int a = 0; a < 3; ++a) {
        q.sun[a] = sun[a];
        q.direction[a] = length > 0.0f ? sun[a] / length : 0.0f;
    }
    for (uint32_t i = 0; i < FRUSTUM_MAX_PLANES; ++i) {
        const float *n = view_planes.planes[i].plane;
        q.slope[i] = n[0] * q.direction[0] + n[1] * q.direction[1] + n[2] * q.direction[2];
        q.parallel[i] = std::fabs(q.slope[i]) < parallel_limit;
        q.faces_away[i] = q.slope[i] < 0.0f;
    }
    finds found{*tree, *tree->state};
    found.start();
    shadow_visit(*tree, q, light_mask, found);
    fill_list(*tree, list, found);
    record_query(*tree, FRUSTUM_SHADOW, query_kind::shadow, light_planes, light_mask);
}

void reflection_portal_check(bbox_tree *tree, const reflection_portal *portals, uint32_t portal_count)
{
    if (tree == nullptr)
        return;
    bbox_intersect_list &list = tree->intersect[tree->cur_intersect_type];
    if (list.intersect_update_needed)
        return;
    settle_intersect_list(list);
    // Entries outside every range (left behind by removals) and those no portal sees are dropped; the
    // others keep their order, which is the lists' order already.
    const uint32_t count = list.items.size();
    uint32_t next_range = 0;
    for (int kind = 0; kind < BBOX_ITEM_COUNT; ++kind) {
        const uint32_t start = std::min(list.start[kind], count), stop = std::min(list.stop[kind], count);
        if (start >= stop)
            continue;
        for (uint32_t i = next_range; i < start; ++i)
            list.items[i].type = BBOX_ITEM_REMOVED;
        for (uint32_t i = start; i < stop; ++i) {
            bool seen = false;
            for (uint32_t p = 0; p < portal_count && !seen; ++p)
                seen = box_not_outside(list.items[i].bbox, portals[p].planes, 0xf);
            if (!seen)
                list.items[i].type = BBOX_ITEM_REMOVED;
        }
        next_range = std::max(next_range, stop);
    }
    for (uint32_t i = next_range; i < count; ++i)
        list.items[i].type = BBOX_ITEM_REMOVED;
    // The dropped entries go behind the kept ones: the count still holds them, the ranges do not.
    std::vector<bbox_item> &dropped = tree->state->scratch;
    dropped.clear();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (list.items[i].type == BBOX_ITEM_REMOVED)
            dropped.push_back(list.items[i]);
        else
            list.items[kept++] = list.items[i];
    }
    std::copy(dropped.begin(), dropped.end(), list.items.begin() + kept);
    rebuild_ranges(list);
    list.intersect_update_needed = 0;
}
