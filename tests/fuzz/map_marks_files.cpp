// The two map-marks files as the client reads them from the configuration folder: the first byte's low bit
// chooses the user marks file of the current map (0) or the user's server markers file (1); the rest is
// the file. Each is read, written back and read again, so what the writer makes of a damaged file is read
// too. Seeds: fuzz_seeds/map_marks_files/ from the tests.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/asc.h"
#include "core/hash.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "session/login.h"
#include "options/translate.h"
#include "world/map_io.h"
#include "world/marks.h"

namespace {

std::string user_file, server_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::private_home("map_marks_files");
    init_translatables();
    tile_map_size_x = tile_map_size_y = 16;
    safe_strncpy(map_file_name, "./maps/fuzzed.qdm", sizeof map_file_name);
    const std::string config = get_path_config();
    std::filesystem::create_directories(config + "maps");
    user_file = config + "maps/fuzzed.qdm.txt";
    server_file = config + "servermarks_" + get_lowercase_username() + ".dat";
    std::atexit([] {
        destroy_hash_table(server_marks);
        server_marks = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    if ((bytes[0] & 1) == 0) {
        if (!qd_fuzz::write_bytes(user_file, bytes + 1, size - 1))
            return 0;
        load_map_marks();
        save_markings();
        load_map_marks();
    } else {
        if (!qd_fuzz::write_bytes(server_file, bytes + 1, size - 1))
            return 0;
        load_server_markings();
        save_server_markings();
        load_server_markings();
    }
    return 0;
}
