// core/xmlhelper.h: element walking for the class-based readers. The throwing functions raise
// ExtendedException (error "item_not_found", "Node is zero") for a null node.
#pragma once
#include <string>

#include <libxml/tree.h>

namespace quenvar_dovri {

// True when the node's name is exactly `name` (case matters); false for a null node.
bool is_node(const xmlNode *node, const char *name);
// The first element among the node's following siblings, or nullptr.
xmlNode *get_next_element_node(const xmlNode *node);
// The first element among the node's children, or nullptr.
xmlNode *get_node_element_children(const xmlNode *node);
std::string get_node_name(const xmlNode *node);

} // namespace quenvar_dovri
