// Parses arbitrary bytes as an XML data file read through the data-file layer's libxml2 callbacks (plain,
// gzip or xz, as the layer decides), then walks the tree with the value getters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include <libxml/parser.h>

#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlhelper.h"
#include "core/xmlvalues.h"
#include "fuzz_files.h"

namespace {

// Set once at start-up with a trailing slash, so a file name can be appended directly; datadir
// gets the same text.
std::string data_folder;

// Discards libxml2's messages, which malformed input would otherwise print to stderr on run after
// run.
void ignore_libxml_errors(void *, const char *, ...) {}

// Siblings are taken by the loop and children by recursion, so only nesting uses up stack. The
// root is at depth 0 and a call at depth 64 returns at once, which leaves the elements at depths 0
// to 63 visited. A null node, such as a missing child list, ends the loop immediately.
void walk(const xmlNode *node, int depth)
{
    // No length is passed along with the table; the entry with the null name marks its end.
    static const description_pair table[] = {{"red", 1}, {"green", 2}, {nullptr, 0}};
    char text[64];
    for (; node != nullptr && depth < 64; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        get_string_value(text, sizeof text, node);
        get_item_string_value(text, sizeof text, node, "name");
        (void)get_bool_value(node);
        (void)get_int_value(node);
        (void)get_float_value(node);
        (void)get_int_property(node, "id");
        (void)get_string_property(node, "name");
        (void)get_property(node, "colour", "colour", table);
        (void)xmlGetInt(node, "x");
        (void)xmlGetFloat(node, "y", 1.0f);
        (void)quenvar_dovri::get_node_element_children(node);
        (void)quenvar_dovri::get_next_element_node(node);
        walk(node->children, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    data_folder = qd_fuzz::private_home("xml") + "/data/";
    std::string make = data_folder;
    if (mkdir(make.c_str(), 0700) != 0)
        std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data_folder.c_str());
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_libxml_errors);
    // Comes after xmlInitParser, which sets up libxml2's own input handlers; libxml2 asks the most
    // recently registered ones first.
    xml_register_qd_input_callbacks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = data_folder + "fuzz.xml";
    if (!qd_fuzz::write_bytes(path, data, size))
        return 0;
    // Only the bare name is given, and the file lies under datadir, so finding it is left to the
    // registered callbacks. Input that is not well formed yields null and skips the walk.
    if (xmlDoc *doc = xmlReadFile("fuzz.xml", nullptr, 0)) {
        walk(xmlDocGetRootElement(doc), 0);
        xmlFreeDoc(doc);
    }
    return 0;
}
