#include "render/bbox_tree.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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
constexpr uint8_t path_first_child = 1;    // the path goes on into the first child
constexpr uint8_t path_second_child = 2;   // ... into the second child (our own mark, for listing once)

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

void init_bbox_tree(bbox_tree *tree, const bbox_items *list)
{
    if (tree == nullptr || list == nullptr || list->items.empty())
        return;
    tree->items = list->items;
    build_nodes(*tree, static_cast<uint32_t>(tree->items.size()));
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
// Items added and removed at run time

namespace {

bool node_accepts(const bbox_tree_node &node, const aabbox &box)
{
    aabbox both = node.orig_bbox;
    grow_box(both, box);
    // A flat node (volume 0) gives 0 / 0 for a flat union, which is not above the limit.
    return !(box_volume(both) / box_volume(node.orig_bbox) > dynamic_ratio_limit);
}

void append_dynamic(bbox_tree_node &node, bbox_item entry, uint8_t path)
{
    bbox_item_array &array = node.dynamic_objects;
    if (array.size() == array.capacity())
        array.reallocate(2 * std::max(array.capacity(), 4u));
    entry.flags = path;
    array.push_back(entry);
    grow_box(node.bbox, entry.bbox);
}

void remove_dynamic(bbox_item_array &array, uint32_t index)
{
    if (array.size() == 1) {
        array.release();
        return;
    }
    const uint32_t count_before = array.size();
    array.erase(index);
    if (count_before < array.capacity() / 2)
        array.reallocate(array.capacity() / 2);
}

void add_to_abt(bbox_tree *tree, const bbox_item &entry)
{
    if (tree == nullptr || tree->nodes.empty())
        return;
    // The root keeps every dynamic item, even one far outside the map; below it the item goes down
    // through every node that accepts it, the first child preferred.
    int n = 0;
    bool accepted = node_accepts(tree->nodes[0], entry.bbox);
    while (n >= 0) {
        bbox_tree_node &node = tree->nodes[n];
        int next = -1;
        uint8_t path = 0;
        if (accepted) {
            if (node.nodes[0] >= 0 && node_accepts(tree->nodes[node.nodes[0]], entry.bbox)) {
                next = node.nodes[0];
                path = path_first_child;
            } else if (node.nodes[1] >= 0 && node_accepts(tree->nodes[node.nodes[1]], entry.bbox)) {
                next = node.nodes[1];
                path = path_second_child;
            }
        }
        append_dynamic(tree->nodes[n], entry, path);
        n = next;
        accepted = true;
    }
    set_all_intersect_update_needed(tree);
}

using entry_match = bool (*)(const bbox_item &entry, uint32_t id);

bool match_id(const bbox_item &entry, uint32_t id)
{
    return entry.id == id;
}

bool match_object(const bbox_item &entry, uint32_t id)
{
    return (entry.id >> BBOX_SUB_ID_SHIFT) == id;
}

bool entry_matches(const bbox_item &entry, uint8_t item_class, uint32_t id, entry_match match)
{
    return entry.type < BBOX_ITEM_COUNT && bbox_item_class[entry.type] == item_class && match(entry, id);
}

// Takes the matching entries out of the lists in place, so they stay usable without a new query.
void remove_from_lists(bbox_tree &tree, uint8_t item_class, uint32_t id, entry_match match)
{
    for (auto &list : tree.intersect) {
        for (int kind = 0; kind < BBOX_ITEM_COUNT; ++kind) {
            if (bbox_item_class[kind] != item_class)
                continue;
            uint32_t i = list.start[kind];
            while (i < list.stop[kind] && i < list.items.size()) {
                if (!entry_matches(list.items[i], item_class, id, match)) {
                    ++i;
                    continue;
                }
                std::copy(list.items.begin() + i + 1, list.items.begin() + list.stop[kind], list.items.begin() + i);
                --list.stop[kind];
            }
        }
    }
}

void recompute_node_box(bbox_tree &tree, bbox_tree_node &node)
{
    if (node.nodes[0] >= 0 && node.nodes[1] >= 0) {
        node.bbox = tree.nodes[node.nodes[0]].bbox;
        grow_box(node.bbox, tree.nodes[node.nodes[1]].bbox);
    } else {
        node.bbox = node.orig_bbox;
    }
    for (const bbox_item &entry : node.dynamic_objects)
        grow_box(node.bbox, entry.bbox);
}

void remove_from_nodes(bbox_tree &tree, uint8_t item_class, uint32_t id, entry_match match)
{
    // Children are emptied before their parents, whose boxes are rebuilt from the children's.
    std::vector<int> visited;
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (n < 0)
            continue;
        const bbox_tree_node &node = tree.nodes[n];
        bool any = false, first = false, second = false;
        for (const bbox_item &entry : node.dynamic_objects) {
            if (!entry_matches(entry, item_class, id, match))
                continue;
            any = true;
            if (entry.flags & path_first_child)
                first = true;
            else
                second = true;
        }
        if (!any)
            continue;
        visited.push_back(n);
        if (second)
            stack.push_back(node.nodes[1]);
        if (first)
            stack.push_back(node.nodes[0]);
    }
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) {
        bbox_tree_node &node = tree.nodes[*it];
        for (uint32_t i = 0; i < node.dynamic_objects.size();) {
            if (entry_matches(node.dynamic_objects[i], item_class, id, match))
                remove_dynamic(node.dynamic_objects, i);
            else
                ++i;
        }
        recompute_node_box(tree, node);
    }
}

void delete_from_abt(bbox_tree *tree, uint8_t item_class, uint32_t id, entry_match match)
{
    if (tree == nullptr)
        return;
    remove_from_lists(*tree, item_class, id, match);
    if (!tree->nodes.empty())
        remove_from_nodes(*tree, item_class, id, match);
}

} // namespace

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
    delete_from_abt(tree, item_class, object_id, match_object);
}

void delete_2dobject_from_abt(bbox_tree *tree, uint32_t id, int class_selector)
{
    delete_from_abt(tree, class_selector ? 1 : 0, id, match_id);
}

void delete_particle_from_abt(bbox_tree *tree, uint32_t id)
{
    delete_from_abt(tree, bbox_item_class[BBOX_ITEM_PARTICLE_SYSTEM], id, match_id);
}

void delete_light_from_abt(bbox_tree *tree, uint32_t id)
{
    delete_from_abt(tree, bbox_item_class[BBOX_ITEM_LIGHT], id, match_id);
}

// ---------------------------------------------------------------------------------------------------
// Visibility queries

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
    for (uint32_t i = 0; i < FRUSTUM_MAX_PLANES; ++i) {
        if (!(mask & (1u << i)))
            continue;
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

bool box_not_outside(const aabbox &box, const frustum_plane *planes, uint32_t mask)
{
    uint32_t cut;
    return box_in_planes(box, planes, mask, cut);
}

bool box_not_outside(const aabbox &box, const frustum &planes, uint32_t mask)
{
    return box_not_outside(box, planes.planes, mask);
}

bool passes_cluster(const bbox_item &item)
{
    return item.cluster == 0 || item.cluster == static_cast<uint16_t>(current_cluster);
}

void make_room(bbox_item_array &list, uint32_t wanted)
{
    if (list.size() + wanted < list.capacity())
        return;
    list.reallocate(list.capacity() + std::max(list.capacity() / 2, wanted));
}

void append_one(bbox_item_array &list, const bbox_item &item)
{
    if (!passes_cluster(item))
        return;
    make_room(list, 1);
    list.push_back(item);
}

void append_batch(bbox_item_array &list, const bbox_item *items, uint32_t count)
{
    make_room(list, std::max(count, 1u));
    for (uint32_t i = 0; i < count; ++i)
        if (passes_cluster(items[i]))
            list.push_back(items[i]);
}

// The copies of a dynamic item further down its path are handed over by the children, so at a node
// whose children are visited only the items that stop here are listed: each item appears once.
bool stops_here(const bbox_item &entry)
{
    return (entry.flags & (path_first_child | path_second_child)) == 0;
}

void append_subtree(bbox_item_array &list, const bbox_tree &tree, const bbox_tree_node &node)
{
    append_batch(list, tree.items.data() + node.items_index, node.items_count);
    append_batch(list, node.dynamic_objects.begin(), node.dynamic_objects.size());
}

bool is_leaf(const bbox_tree_node &node)
{
    return node.nodes[0] < 0 && node.nodes[1] < 0;
}

struct visit {
    int node;
    uint32_t mask;
};

void frustum_visit(bbox_tree &tree, bbox_intersect_list &list)
{
    std::vector<visit> stack{{0, list.mask}};
    while (!stack.empty()) {
        const visit v = stack.back();
        stack.pop_back();
        if (v.node < 0)
            continue;
        const bbox_tree_node &node = tree.nodes[v.node];
        uint32_t cut;
        if (!box_in_planes(node.bbox, list.planes, v.mask, cut))
            continue;
        if (cut == 0) {
            append_subtree(list.items, tree, node);
            continue;
        }
        const bool leaf = is_leaf(node);
        for (const bbox_item &entry : node.dynamic_objects)
            if ((leaf || stops_here(entry)) && box_not_outside(entry.bbox, list.planes, cut))
                append_one(list.items, entry);
        if (leaf) {
            for (uint32_t i = 0; i < node.items_count; ++i) {
                const bbox_item &item = tree.items[node.items_index + i];
                if (box_not_outside(item.bbox, list.planes, cut))
                    append_one(list.items, item);
            }
            continue;
        }
        stack.push_back({node.nodes[1], cut});
        stack.push_back({node.nodes[0], cut});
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

struct sort_buffers {
    std::vector<uint64_t> keys, swap;
    std::vector<bbox_item> items;
};

sort_buffers &sort_scratch()
{
    static sort_buffers scratch;   // queries run on the main thread only
    return scratch;
}

uint64_t list_key(const bbox_item &item, uint32_t position)
{
    // Kind, then sort key; removed entries (255) go last. Lights are ordered afterwards.
    const uint64_t kind = item.type;
    const uint64_t key = item.type == BBOX_ITEM_LIGHT ? 0 : item.sort_key;
    return (kind << 56) | (key << 24) | position;
}

// The lists' order (comp_items) by a radix sort of kind and key; only the lights need comparisons.
void sort_list(bbox_item_array &items)
{
    const uint32_t count = items.size();
    if (count < 2)
        return;
    sort_buffers &scratch = sort_scratch();
    scratch.keys.resize(count);
    scratch.swap.resize(count);
    scratch.items.resize(count);
    const bool small = count < (1u << 24);
    if (!small) {
        std::stable_sort(items.begin(), items.end(), comp_items);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        scratch.keys[i] = list_key(items[i], i);
    uint64_t *from = scratch.keys.data(), *to = scratch.swap.data();
    for (int shift = 24; shift < 64; shift += 10) {
        uint32_t histogram[1025] = {};
        for (uint32_t i = 0; i < count; ++i)
            ++histogram[((from[i] >> shift) & 0x3ff) + 1];
        if (histogram[((from[0] >> shift) & 0x3ff) + 1] == count)
            continue;
        for (int d = 0; d < 1024; ++d)
            histogram[d + 1] += histogram[d];
        for (uint32_t i = 0; i < count; ++i)
            to[histogram[(from[i] >> shift) & 0x3ff]++] = from[i];
        std::swap(from, to);
    }
    for (uint32_t i = 0; i < count; ++i)
        scratch.items[i] = items[static_cast<uint32_t>(from[i] & 0xffffff)];
    std::copy(scratch.items.begin(), scratch.items.end(), items.begin());
    auto light = [](const bbox_item &item) { return item.type == BBOX_ITEM_LIGHT; };
    bbox_item *first_light = std::find_if(items.begin(), items.end(), light);
    bbox_item *past_lights = std::find_if_not(first_light, items.end(), light);
    std::sort(first_light, past_lights, comp_items);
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

void finish_query(bbox_intersect_list &list)
{
    sort_list(list.items);
    rebuild_ranges(list);
    list.intersect_update_needed = 0;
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

void shadow_visit(bbox_tree &tree, bbox_intersect_list &list, shadow_query &q, uint32_t light_mask)
{
    std::vector<visit> stack{{0, light_mask}};
    while (!stack.empty()) {
        const visit v = stack.back();
        stack.pop_back();
        if (v.node < 0)
            continue;
        const bbox_tree_node &node = tree.nodes[v.node];
        uint32_t cut;
        if (!box_in_planes(node.bbox, *q.light, v.mask, cut))
            continue;
        const node_verdict verdict = shadow_node_verdict(q, node.bbox);
        if (verdict == node_verdict::skip)
            continue;
        if (verdict == node_verdict::accept_all) {
            append_subtree(list.items, tree, node);
            continue;
        }
        const bool leaf = is_leaf(node);
        for (const bbox_item &entry : node.dynamic_objects)
            if ((leaf || stops_here(entry)) && item_casts_into_view(q, entry.bbox, cut))
                append_one(list.items, entry);
        if (leaf) {
            for (uint32_t i = 0; i < node.items_count; ++i) {
                const bbox_item &item = tree.items[node.items_index + i];
                if (item_casts_into_view(q, item.bbox, cut))
                    append_one(list.items, item);
            }
            continue;
        }
        stack.push_back({node.nodes[1], cut});
        stack.push_back({node.nodes[0], cut});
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
    bbox_intersect_list &list = current_intersect_list(tree);
    list.planes = planes;
    list.mask = mask;
    return tree;
}

void check_bbox_tree(bbox_tree *tree)
{
    if (tree == nullptr || tree->nodes.empty())
        return;
    bbox_intersect_list &list = current_intersect_list(tree);
    if (!list.intersect_update_needed)
        return;
    list.items.set_size(0);
    frustum_visit(*tree, list);
    finish_query(list);
}

void check_bbox_tree_shadow(bbox_tree *tree, const frustum &light_planes, uint32_t light_mask,
                            const frustum &view_planes, uint32_t view_mask, const float sun[3])
{
    if (tree == nullptr || tree->nodes.empty() || tree->cur_intersect_type != FRUSTUM_SHADOW)
        return;
    bbox_intersect_list &list = current_intersect_list(tree);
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
    list.items.set_size(0);
    shadow_visit(*tree, list, q, light_mask);
    finish_query(list);
}

void reflection_portal_check(bbox_tree *tree, const reflection_portal *portals, uint32_t portal_count)
{
    if (tree == nullptr)
        return;
    bbox_intersect_list &list = current_intersect_list(tree);
    if (list.intersect_update_needed)
        return;
    std::vector<uint8_t> in_range(list.items.size(), 0);
    for (int kind = 0; kind < BBOX_ITEM_COUNT; ++kind) {
        for (uint32_t i = list.start[kind]; i < list.stop[kind] && i < list.items.size(); ++i) {
            in_range[i] = 1;
            bbox_item &entry = list.items[i];
            bool seen = false;
            for (uint32_t p = 0; p < portal_count && !seen; ++p)
                seen = box_not_outside(entry.bbox, portals[p].planes, 0xf);
            if (!seen)
                entry.type = BBOX_ITEM_REMOVED;
        }
    }
    // Entries left behind by removals lie outside every range; they must not come back with the sort.
    for (uint32_t i = 0; i < list.items.size(); ++i)
        if (!in_range[i])
            list.items[i].type = BBOX_ITEM_REMOVED;
    finish_query(list);
}
