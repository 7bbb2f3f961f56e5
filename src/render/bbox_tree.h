// render/bbox_tree.h: the scene's bounding-box tree and its three visibility lists.
#pragma once

struct bbox_tree;

extern bbox_tree *main_bbox_tree;

// Marks all three visibility lists of the tree as stale; returns the tree (null is ignored).
bbox_tree *set_all_intersect_update_needed(bbox_tree *tree);
