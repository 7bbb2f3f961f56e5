// Loads arbitrary bytes as the named-colour file of the data folder. Seeds: fuzz_seeds/named_colours/
// from the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <libxml/parser.h>

#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "fuzz_files.h"
#include "ui/named_colours.h"

namespace {

std::string file_path;

void ignore_libxml_errors(void *, const char *, ...) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("named_colours") + "/";
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    file_path = data + "named_colours.xml";
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_libxml_errors);
    xml_register_qd_input_callbacks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!qd_fuzz::write_bytes(file_path, data, size))
        return 0;
    QDGL_Colour::Colour_Container colours;
    colours.load_xml();
    colours.load_default();
    // Every name the defaults give has a colour afterwards, from the file or built in.
    if (colours.get("minimap.npc") == 0 || colours.get("banner.food.zero") == 0)
        std::abort();
    (void)colours.tuple(colours.get("null"));
    std::remove(file_path.c_str());
    return 0;
}
