// core/xmlvalues.h: values taken out of libxml2 element trees by the C-style readers. Texts are copied as
// libxml2 holds them (UTF-8); readers that need ISO-8859-1 convert with my_xmlStrncopy (core/asc.h).
// Element and attribute names compare ignoring case.
#pragma once
#include <libxml/tree.h>

// One pair of a description table; a table ends with a pair whose name is nullptr.
struct description_pair {
    const char *name;
    int value;
};

// Copies the text of the node's first child (bounded, always terminated; empty without a child or node).
void get_string_value(char *text, int size, const xmlNode *node);
// Like get_string_value for the first child element called `name`; leaves `text` unchanged when there
// is no such element.
void get_item_string_value(char *text, int size, const xmlNode *node, const char *name);
int get_bool_value(const xmlNode *node);   // "yes", "true" or "1" (any case) give 1
int get_int_value(const xmlNode *node);    // 0 without a text
float get_float_value(const xmlNode *node);  // 0 without a text
int get_int_property(const xmlNode *node, const char *name);   // -1 when absent, 0 for a null node
// libxml2's own storage, valid as long as the tree; "" when absent.
const char *get_string_property(const xmlNode *node, const char *name);
// The table's value for the attribute's text; -1 (logged) when absent or unknown; 0 for a null node.
int get_property(const xmlNode *node, const char *name, const char *kind, const description_pair *table);
// The value of the first pair whose name equals `name` ignoring case; -1 (logged) when none does.
int find_description_index(const description_pair *table, const char *name, const char *kind);
int xmlGetInt(const xmlNode *node, const char *name);  // 0 when absent
float xmlGetFloat(const xmlNode *node, const char *name, float default_value);
