// core/xmlvalues.cpp: values of libxml2 elements and attributes for the C-style readers.
#include "core/xmlvalues.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/asc.h"
#include "core/qdloggingwrapper.h"

namespace {

const xmlChar *as_xml(const char *text) { return reinterpret_cast<const xmlChar *>(text); }
const char *as_text(const xmlChar *text) { return reinterpret_cast<const char *>(text); }

// The content of the node's first child, or nullptr when it has none (or the child has no content).
const char *first_child_content(const xmlNode *node)
{
    // Only the first child is looked at: <a>12<b/>34</a> gives "12", while <a><b/>12</a> gives
    // nullptr, because an element node holds no content of its own.
    if (node == nullptr || node->children == nullptr)
        return nullptr;
    return as_text(node->children->content);
}

// The node must not be null; the callers check that first. Of two attributes that differ only in
// case, the earlier one wins.
const xmlAttr *find_attribute(const xmlNode *node, const char *name)
{
    for (const xmlAttr *attr = node->properties; attr != nullptr; attr = attr->next) {
        if (attr->name != nullptr && xmlStrcasecmp(attr->name, as_xml(name)) == 0)
            return attr;
    }
    return nullptr;
}

// An attribute's value is the content of its first child; an attribute written as name="" has none.
const char *attribute_value(const xmlAttr *attr)
{
    if (attr == nullptr || attr->children == nullptr || attr->children->content == nullptr)
        return nullptr;
    return as_text(attr->children->content);
}

// A null source counts as an empty text, so an old value in the buffer does not outlive a missing
// one.
void copy_text(char *text, int size, const char *source)
{
    if (text == nullptr || size <= 0)
        return;
    safe_strncpy(text, source != nullptr ? source : "", static_cast<size_t>(size));
}

// xmlGetProp's result belongs to the caller; this keeps it for one conversion only.
template <typename Convert> auto with_prop(const xmlNode *node, const char *name, Convert convert, bool &found)
{
    // xmlGetProp respects the case of the name, unlike find_attribute, and returns an allocated
    // copy, which is "" for an attribute written as name="". So `found` is true for an empty
    // attribute.
    xmlChar *value = node != nullptr && name != nullptr ? xmlGetProp(node, as_xml(name)) : nullptr;
    found = value != nullptr;
    // This runs before the copy is freed, so `convert` must not return a pointer into the text.
    auto result = convert(found ? as_text(value) : "");
    xmlFree(value);
    return result;
}

} // namespace

void get_string_value(char *text, int size, const xmlNode *node)
{
    // There is no return here: first_child_content accepts null, so the copy below leaves an empty
    // text.
    if (node == nullptr)
        log_error(__FILE__, __LINE__, "Node is null!");
    copy_text(text, size, first_child_content(node));
}

void get_item_string_value(char *text, int size, const xmlNode *node, const char *name)
{
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Item is null!");
        copy_text(text, size, "");
        return;
    }
    if (name == nullptr)
        return;
    // libxml2 names its text nodes "text", so without the type test a search for an element of
    // that name could hit one. The first match ends the search; if it has no text, the buffer is
    // emptied.
    for (const xmlNode *item = node->children; item != nullptr; item = item->next) {
        if (item->type == XML_ELEMENT_NODE && xmlStrcasecmp(item->name, as_xml(name)) == 0) {
            copy_text(text, size, first_child_content(item));
            return;
        }
    }
}

int get_bool_value(const xmlNode *node)
{
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Node is null!");
        return 0;
    }
    const char *text = first_child_content(node);
    if (text == nullptr)
        return 0;
    // The whole text must match, so "yes " with a trailing blank gives 0.
    return strcasecmp(text, "yes") == 0 || strcasecmp(text, "true") == 0 || strcasecmp(text, "1") == 0;
}

int get_int_value(const xmlNode *node)
{
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Node is null!");
        return 0;
    }
    const char *text = first_child_content(node);
    // atoi skips leading blanks and stops at the first character that is no digit: " 12px" gives
    // 12, "px" gives 0.
    return text != nullptr ? atoi(text) : 0;
}

float get_float_value(const xmlNode *node)
{
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Node is null!");
        return 0.0f;
    }
    const char *text = first_child_content(node);
    return text != nullptr ? static_cast<float>(atof(text)) : 0.0f;
}

// An absent attribute gives -1, x="" gives 0 and x="7" gives 7. A stored "-1" cannot be told from
// an absent attribute.
int get_int_property(const xmlNode *node, const char *name)
{
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Node is null!");
        return 0;
    }
    if (name == nullptr)
        return -1;
    const xmlAttr *attr = find_attribute(node, name);
    if (attr == nullptr)
        return -1;
    const char *value = attribute_value(attr);
    return value != nullptr ? atoi(value) : 0;
}

const char *get_string_property(const xmlNode *node, const char *name)
{
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Node is null!");
        return "";
    }
    if (name == nullptr)
        return "";
    const char *value = attribute_value(find_attribute(node, name));
    return value != nullptr ? value : "";
}

int find_description_index(const description_pair *table, const char *name, const char *kind)
{
    if (table != nullptr && name != nullptr) {
        // The closing pair with a null name is what ends this loop, so each table must have one.
        for (const description_pair *pair = table; pair->name != nullptr; ++pair) {
            if (strcasecmp(pair->name, name) == 0)
                return pair->value;
        }
    }
    log_error(__FILE__, __LINE__, "Unknown %s \"%s\"\n", kind != nullptr ? kind : "",
              name != nullptr ? name : "");
    return -1;
}

int get_property(const xmlNode *node, const char *name, const char *kind, const description_pair *table)
{
    if (node == nullptr) {
        log_error(__FILE__, __LINE__, "Node is null!");
        return 0;
    }
    const xmlAttr *attr = name != nullptr ? find_attribute(node, name) : nullptr;
    if (attr == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to find property %s in node %s\n", name != nullptr ? name : "",
                  node->name != nullptr ? as_text(node->name) : "");
        return -1;
    }
    const char *value = attribute_value(attr);
    // An empty attribute is looked up as "", and an unknown text is logged by
    // find_description_index, not here.
    return find_description_index(table, value != nullptr ? value : "", kind);
}

int xmlGetInt(const xmlNode *node, const char *name)
{
    bool found = false;
    // A missing attribute is converted as "", which atoi turns into 0, so `found` is not needed
    // here.
    return with_prop(node, name, [](const char *text) { return atoi(text); }, found);
}

float xmlGetFloat(const xmlNode *node, const char *name, float default_value)
{
    bool found = false;
    const float value = with_prop(node, name, [](const char *text) { return static_cast<float>(atof(text)); }, found);
    // The default stands in only for a missing attribute: one that is there but is no number, such
    // as "abc", gives 0.
    return found ? value : default_value;
}
