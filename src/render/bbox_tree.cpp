#include "render/bbox_tree.h"

// TODO(render): the tree itself, items added and removed at run time, and the visibility queries.
// Until then no tree is built, so there is nothing to mark.

bbox_tree *main_bbox_tree = nullptr;

bbox_tree *set_all_intersect_update_needed(bbox_tree *tree)
{
    return tree;
}
