// core/xmlhelper.cpp: element walking for the class-based readers.
#include "core/xmlhelper.h"

#include <cstring>

#include "core/extendedexception.h"

namespace quenvar_dovri {

namespace {

void require_node(const xmlNode *node)
{
    if (node == nullptr)
        QD_THROW_EXTENDED_EXCEPTION(ExtendedException::ec_item_not_found, "Node is zero");
}

// The search starts with the given node itself, so callers pass a sibling or child link, not the
// node they stand on. Text, comments and other non-elements are skipped, and null gives null,
// which ends a walk.
xmlNode *first_element_from(xmlNode *node)
{
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            return node;
    }
    return nullptr;
}

} // namespace

bool is_node(const xmlNode *node, const char *name)
{
    // strcmp may not be given null, so a missing name on either side counts as no match.
    if (node == nullptr || node->name == nullptr || name == nullptr)
        return false;
    return std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

xmlNode *get_next_element_node(const xmlNode *node)
{
    require_node(node);
    return first_element_from(node->next);
}

xmlNode *get_node_element_children(const xmlNode *node)
{
    require_node(node);
    return first_element_from(node->children);
}

std::string get_node_name(const xmlNode *node)
{
    require_node(node);
    return node->name != nullptr ? reinterpret_cast<const char *>(node->name) : "";
}

} // namespace quenvar_dovri
