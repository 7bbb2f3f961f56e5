// Opens and loads arbitrary bytes as a recipes file into a small store, then saves the store.
#include "json_fuzz_file.h"
#include "items/manufacture.h"
#include "options/json_io.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = qd_fuzz::write_input("recipes", data, size);
    if (path.empty())
        return 0;
    JSON_IO_Recipes::Recipes file;
    recipe_entry store[8] = {};
    recipe_item pipeline[6] = {};
    if (file.open(path.c_str()) >= 0) {
        const int current = file.load(store, 8, pipeline);
        (void)file.save(path.c_str(), store, 8, current, pipeline);
    }
    for (auto &entry : store)
        std::free(entry.name);
    return 0;
}
