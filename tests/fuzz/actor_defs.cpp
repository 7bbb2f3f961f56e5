// Reads arbitrary bytes as "actor_defs/actor_defs.xml" from memory, with the sample data's models, skins
// and included files in the data folder, so the bytes reach every reader of the definitions and cal3d's
// loaders through the data source. Seeds: fuzz_seeds/actor_defs/ from the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <libxml/parser.h>

#include "actors/actor_defs.h"
#include "actors/cal3d_io_wrapper.h"
#include "actors/emotes.h"
#include "actors/gpu_skinning.h"
#include "actors/skeletons.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "fuzz_files.h"

#ifndef QD_SAMPLE_DATA_GENERATOR
#error "QD_SAMPLE_DATA_GENERATOR names the sample data generator"
#endif

namespace {

void ignore_libxml_errors(void *, const char *, ...) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("actor_defs") + "/data/";
    const std::string command = std::string("'") + QD_SAMPLE_DATA_GENERATOR + "' '" + data + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_libxml_errors);
    xml_register_qd_input_callbacks();
    use_animation_program = 0;
    set_invert_v_coord();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 20)
        return 0;
    read_actor_defs_from_memory(reinterpret_cast<const char *>(bytes), int(size), "actor_defs/actor_defs.xml");
    free_emotes();
    free_actor_defs();
    clear_actors_defs();
    skeletons_count = 0;
    return 0;
}
