// render/bbox_tree.h: the scene's bounding-box tree: static items built once per map, dynamic items
// added and removed at run time, and the three visibility lists (view, shadow, reflection) that the
// frame's passes read one contiguous range per item kind.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "render/frustum.h"

// Item kinds. The sixteen 3D kinds 2-17 are 2 + (0 self-lit, else 1) + (0 alpha-tested, else 2)
// + (0 ground object, else 4) + (0 blended, else 8); see bbox_3d_object_kind.
enum bbox_item_type : uint8_t {
    BBOX_ITEM_2D_OBJECT = 0,         // 2D ground object whose definition has alpha threshold 0
    BBOX_ITEM_2D_ALPHA_OBJECT = 1,   // 2D ground object with its own alpha threshold
    BBOX_ITEM_3D_OBJECT = 2,         // first of the sixteen 3D material kinds
    BBOX_ITEM_3D_OBJECT_LAST = 17,
    BBOX_ITEM_PARTICLE_SYSTEM = 18,
    BBOX_ITEM_LIGHT = 19,
    BBOX_ITEM_TERRAIN = 20,
    BBOX_ITEM_WATER = 21,
    BBOX_ITEM_REFLECTIVE_WATER = 22,
    BBOX_ITEM_REMOVED = 255,         // an entry dropped from a visibility list
};
inline constexpr int BBOX_ITEM_COUNT = 23;

// The class of each kind, which removal names: 3D classes 2-5 are blended/self-lit combinations.
inline constexpr uint8_t bbox_item_class[BBOX_ITEM_COUNT] = {1, 0, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5,
                                                             4, 5, 4, 5, 4, 5, 6, 7, 8, 9, 10};

constexpr uint8_t bbox_3d_object_kind(int blended, int ground, int alpha_test, int self_lit)
{
    return static_cast<uint8_t>(BBOX_ITEM_3D_OBJECT + (self_lit ? 0 : 1) + (alpha_test ? 0 : 2) +
                                (ground ? 0 : 4) + (blended ? 0 : 8));
}

// The 16-bit sort key of a particle system from its GL source and destination blend factors.
uint32_t particle_blend_key(uint32_t source_factor, uint32_t destination_factor);

inline constexpr uint32_t BBOX_SUB_ID_SHIFT = 12;   // 3D: object id << 12 | material; tiles: row << 12 | column
inline constexpr uint32_t BBOX_SUB_ID_MASK = 0xfff;

struct aabbox {
    float bbox_min[3];
    float bbox_max[3];
};

struct bbox_item {
    aabbox bbox;
    uint32_t sort_key;   // texture (2D, 3D), blend key (particles), tile value (terrain, water), 0 (lights)
    uint32_t id;
    uint8_t type;        // a bbox_item_type
    uint8_t flags;       // in a node's dynamic entries: bit 0 = the path goes on into the first child
    uint16_t cluster;    // map cluster of the thing, 0 for none
};

// A growable array of items whose capacity follows the tree's own growth rules (not the library's).
class bbox_item_array {
public:
    uint32_t size() const { return count_; }
    uint32_t capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }
    bbox_item &operator[](uint32_t i) { return data_[i]; }
    const bbox_item &operator[](uint32_t i) const { return data_[i]; }
    bbox_item *begin() { return data_.get(); }
    bbox_item *end() { return data_.get() + count_; }
    const bbox_item *begin() const { return data_.get(); }
    const bbox_item *end() const { return data_.get() + count_; }
    void reallocate(uint32_t new_capacity);   // keeps the first min(count, new_capacity) entries
    void push_back(const bbox_item &item);    // the caller has made room
    void erase(uint32_t index);               // followers move down one place
    void set_size(uint32_t count) { count_ = count; }
    void release();                           // frees the array, capacity 0
private:
    std::unique_ptr<bbox_item[]> data_;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
};

// The build list a map loader fills before the tree is built in one step.
struct bbox_items {
    std::vector<bbox_item> items;
};

struct bbox_tree_node {
    aabbox bbox;        // everything below the node, dynamic items included
    aabbox orig_bbox;   // the static items as built; never changes afterwards
    int nodes[2];       // children, -1 for none
    // The dynamic items whose path ends here: each item is stored once, in the deepest node that accepted
    // it, and every node on its path grows to enclose it. Their order within the node means nothing.
    bbox_item_array dynamic_objects;
    uint32_t items_index;   // the subtree's contiguous range of static items
    uint32_t items_count;
    int parent = -1;              // -1 for the root
    uint32_t dynamic_below = 0;   // dynamic items stored in this node and all below it
};

struct bbox_intersect_list {
    int intersect_update_needed;
    bbox_item_array items;
    uint32_t start[BBOX_ITEM_COUNT];
    uint32_t stop[BBOX_ITEM_COUNT];
    uint32_t changed[BBOX_ITEM_COUNT];   // bit 0: a query left entries of the kind
    uint32_t mask;                       // bit i selects frustum plane i
    frustum planes;                      // what the list was computed against
    // Kinds (bit k) whose range holds entries a removal marked (kind 255) and left in place; the readers
    // below close the gaps before they answer, as if each entry had been taken out at once.
    uint32_t pending_kinds;
};

struct bbox_tree_state;   // the tree's own indexes and the queries' scratch (render/bbox_tree.cpp)

struct bbox_tree {
    std::vector<bbox_item> items;        // static items, reordered by the build
    std::vector<bbox_tree_node> nodes;   // node 0 is the root
    uint32_t cur_intersect_type;         // the list passes draw from, a frustum_type
    bbox_intersect_list intersect[3];
    std::unique_ptr<bbox_tree_state> state;
    bbox_tree();
    ~bbox_tree();
};

extern bbox_tree *main_bbox_tree;
extern bbox_items *main_bbox_tree_items;   // exists only while a map loads

bbox_tree *build_bbox_tree();
bbox_items *create_bbox_items(uint32_t minimum_capacity);
void free_bbox_items(bbox_items *list);

void add_light_to_list(bbox_items *list, uint32_t light_id, const aabbox &bbox);
void add_3dobject_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, int blended, int ground,
                          int alpha_test, int self_lit, uint32_t texture);
void add_2dobject_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, int alpha_test,
                          uint32_t texture);
void add_particle_sys_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, uint32_t source_blend,
                              uint32_t destination_blend);
void add_terrain_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, uint32_t tile_value);
void add_water_to_list(bbox_items *list, uint32_t id, const aabbox &bbox, uint32_t tile_value,
                       int reflective);

void init_bbox_tree(bbox_tree *tree, const bbox_items *list);
void clear_bbox_tree(bbox_tree *tree);
void free_bbox_tree(bbox_tree *tree);
bbox_tree *set_all_intersect_update_needed(bbox_tree *tree);

// Run-time insertion (every item put in here is dynamic; `dynamic` is kept for the callers' symmetry)
// and removal.
void add_light_to_abt(bbox_tree *tree, uint32_t light_id, const aabbox &bbox, int dynamic = 1);
void add_3dobject_to_abt(bbox_tree *tree, uint32_t id, const aabbox &bbox, int blended, int ground,
                         int alpha_test, int self_lit, uint32_t texture, int dynamic = 1);
void add_2dobject_to_abt(bbox_tree *tree, uint32_t id, const aabbox &bbox, int alpha_test,
                         uint32_t texture, int dynamic = 1);
void add_particle_to_abt(bbox_tree *tree, uint32_t id, const aabbox &bbox, uint32_t source_blend,
                         uint32_t destination_blend, int dynamic = 1);
void delete_3dobject_from_abt(bbox_tree *tree, uint32_t object_id, int blended, int self_lit);
void delete_2dobject_from_abt(bbox_tree *tree, uint32_t id, int class_selector);
void delete_particle_from_abt(bbox_tree *tree, uint32_t id);
void delete_light_from_abt(bbox_tree *tree, uint32_t id);

// Visibility queries into the tree's current list.
bbox_tree *set_frustum(bbox_tree *tree, const frustum &planes, uint32_t mask);
void check_bbox_tree(bbox_tree *tree);
void check_bbox_tree_shadow(bbox_tree *tree, const frustum &light_planes, uint32_t light_mask,
                            const frustum &view_planes, uint32_t view_mask, const float sun[3]);
void reflection_portal_check(bbox_tree *tree, const reflection_portal *portals, uint32_t portal_count);

// The entry ordering of the lists (true when a goes first): kind, then sort key, lights by distance
// from the camera's focus on the ground.
bool comp_items(const bbox_item &a, const bbox_item &b);

// Closes the gaps removals left in the list's ranges (see pending_kinds).
void settle_intersect_list(bbox_intersect_list &list);

// Reading the current list: each reader sees it with every removal applied.
inline bbox_intersect_list &current_intersect_list(bbox_tree *tree)
{
    bbox_intersect_list &list = tree->intersect[tree->cur_intersect_type];
    if (list.pending_kinds)
        settle_intersect_list(list);
    return list;
}
// The tree a reader is handed is the program's own (never a const object), whose list may be settled.
inline const bbox_intersect_list &settled_current_list(const bbox_tree *tree)
{
    return current_intersect_list(const_cast<bbox_tree *>(tree));
}
inline uint32_t get_intersect_start(const bbox_tree *tree, int kind)
{
    return settled_current_list(tree).start[kind];
}
inline uint32_t get_intersect_stop(const bbox_tree *tree, int kind)
{
    return settled_current_list(tree).stop[kind];
}
inline const bbox_item &get_intersect_item(const bbox_tree *tree, uint32_t index)
{
    return settled_current_list(tree).items[index];
}
