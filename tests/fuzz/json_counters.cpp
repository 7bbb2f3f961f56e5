// Loads arbitrary bytes as a counters file into the tables of the counters window, then saves them.
#include "json_fuzz_file.h"
#include "character/counters.h"
#include "options/json_io.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = qd_fuzz::write_input("counters", data, size);
    if (path.empty())
        return 0;
    static const char *const names[3] = {"Kills", "Deaths", "Harvests"};
    int counts[3] = {};
    Counter *arrays[3] = {};
    JSON_IO_Counters::Counters file;
    if (file.load(path.c_str(), names, counts, 3, arrays) >= 0)
        (void)file.save(path.c_str(), names, counts, 3, arrays);
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < counts[i]; ++k)
            std::free(arrays[i][k].name);
        std::free(arrays[i]);
    }
    return 0;
}
