// Loads arbitrary bytes as client_state.json and reads keys of every type from them.
#include "json_fuzz_file.h"
#include "options/json_io.h"

// Puts each input through a scratch file and a fresh state object: keys are read only when the
// load returns 0, but the change and the save to a second file also follow a failed load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = qd_fuzz::write_input("client_state", data, size);
    if (path.empty())
        return 0;
    JSON_IO_Client_State::Client_State file;
    if (file.load(path.c_str()) == 0) {
        for (const char *section : {"camera", "quantities", "invent_window", "MW_windows_state"})
            for (const char *key : {"zoom", "x", "0", "selected", "pos_x", "last_width"}) {
                (void)file.get_bool(section, key, false);
                (void)file.get_int(section, key, -1);
                (void)file.get_unsigned_int(section, key, 0);
                (void)file.get_float(section, key, 0.0f);
            }
    }
    file.set_int("camera", "zoom", 1);
    (void)file.save((path + ".out").c_str());
    // The clean-up in write_input removes only the input file, so this copy has to go here.
    std::remove((path + ".out").c_str());
    return 0;
}
