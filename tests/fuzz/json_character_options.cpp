// Loads arbitrary bytes as a per-character options file, reads, changes and writes it back whole.
#include "json_fuzz_file.h"
#include "options/json_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = qd_fuzz::write_input("character_options", data, size);
    if (path.empty())
        return 0;
    JSON_IO_Character_Options::Character_Options file;
    file.set_file_name(path.c_str());
    if (file.load() != 0)
        return 0;
    for (const char *name : {"fps", "gamma", "show_fps", ""}) {
        (void)file.exists(name);
        (void)file.get(name, 0);
        (void)file.get(name, 0.0f);
    }
    file.remove("gamma");
    file.set("fps", 30);
    file.set("show_fps", true);
    file.set("gamma", 1.5f);
    (void)file.save();
    return 0;
}
