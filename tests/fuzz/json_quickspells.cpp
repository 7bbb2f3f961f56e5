// Loads arbitrary bytes as a quick-spells file into the bar's twelve slots, then saves them.
#include "json_fuzz_file.h"
#include "options/json_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = qd_fuzz::write_input("quickspells", data, size);
    if (path.empty())
        return 0;
    int32_t ids[12] = {};
    JSON_IO_Quickspells::Quickspells file;
    const int count = file.load(path.c_str(), ids, 12);
    if (count >= 0) {
        uint16_t written[12];
        for (int i = 0; i < count; ++i)
            written[i] = uint16_t(ids[i]);
        (void)file.save(path.c_str(), written, count);
    }
    return 0;
}
