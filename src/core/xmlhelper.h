// core/xmlhelper.h: element walking for the class-based readers. The throwing functions raise
// ExtendedException (error "item_not_found", "Node is zero") for a null node.
#pragma once
#include <string>
#include <type_traits>

#include <libxml/tree.h>

namespace quenvar_dovri {

// True when the node's name is exactly `name` (case matters); false for a null node.
bool is_node(const xmlNode *node, const char *name);
// The first element among the node's following siblings, or nullptr.
xmlNode *get_next_element_node(const xmlNode *node);
// The first element among the node's children, or nullptr.
xmlNode *get_node_element_children(const xmlNode *node);
std::string get_node_name(const xmlNode *node);

// Visits each element among `first` and its following siblings in document order; an entity reference
// that stayed in the tree is walked as its content. Every element is visited; the answer is false when a
// visit answered false (a visit that answers nothing counts as true).
template <typename Node, typename Visit> bool for_each_element(Node *first, Visit &&visit)
{
    bool ok = true;
    for (Node *node = first; node != nullptr; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE) {
            // The reference's child is the entity's declaration; its content hangs below that.
            const xmlNode *declaration = node->children;
            if (declaration != nullptr && declaration->type == XML_ENTITY_DECL)
                ok = for_each_element(static_cast<Node *>(declaration->children), visit) && ok;
        } else if (node->type == XML_ELEMENT_NODE) {
            if constexpr (std::is_void_v<std::invoke_result_t<Visit &, Node *>>)
                visit(node);
            else
                ok = visit(node) && ok;
        }
    }
    return ok;
}

// The text of an attribute's value, "" when it has none.
inline const char *attribute_text(const xmlAttr *attribute)
{
    const xmlNode *text = attribute != nullptr ? attribute->children : nullptr;
    return text != nullptr && text->content != nullptr ? reinterpret_cast<const char *>(text->content) : "";
}

} // namespace quenvar_dovri
