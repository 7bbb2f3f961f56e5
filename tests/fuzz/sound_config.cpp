// Reads arbitrary bytes as "sound/sound_config.xml" from memory, with the sample data's sound files in the
// working folder so the stage files exist, then asks the lookups and the areas what the bytes made.
// Seeds: fuzz_seeds/sound_config/ from the tests and the sample data's configuration.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <libxml/parser.h>

#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "fuzz_files.h"
#include "sound/sound.h"
#include "sound/sound_boundaries.h"
#include "sound/sound_config.h"

#ifndef QD_SAMPLE_DATA_GENERATOR
#error "QD_SAMPLE_DATA_GENERATOR names the sample data generator"
#endif

namespace {

void ignore_libxml_errors(void *, const char *, ...) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("sound_config") + "/data/";
    const std::string command = std::string("'") + QD_SAMPLE_DATA_GENERATOR + "' '" + data + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || chdir(data.c_str()) != 0)
        std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_libxml_errors);
    xml_register_qd_input_callbacks();
    initial_sound_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 20)
        return 0;
    load_sound_config_from_memory(reinterpret_cast<const char *>(bytes), int(size), "sound/sound_config.xml");
    for (int map = -1; map < sound_num_maps && map < 4; ++map) {
        snd_cur_map = map;
        for (int x = -1; x < 100; x += 7)
            for (int y = -1; y < 100; y += 7)
                get_boundary_walk_sound(x, y);
        if (map >= 0)
            for (int i = 0; i < sound_map_data[map].num_boundaries; ++i)
                sound_bounds_check(24, 24, &sound_map_data[map].boundaries[i]);
    }
    get_sound_index_for_particle_file_name("./particles/fire.part");
    get_tile_sound(2, "human male");
    get_index_for_inv_use_item_sound(3);
    clear_sound_data();
    have_sound_config = 0;
    snd_cur_map = -1;
    return 0;
}
