// Loads arbitrary bytes as a channel-colours file into the chat's 64 entries, then saves them.
#include "json_fuzz_file.h"
#include "chat/chat.h"
#include "options/json_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = qd_fuzz::write_input("channel_colours", data, size);
    if (path.empty())
        return 0;
    channelcolor table[64];
    for (auto &entry : table)
        entry = {0, -1};
    JSON_IO_Channel_Colours::Channel_Colours file;
    if (file.load(path.c_str(), table, 64) >= 0)
        (void)file.save(path.c_str(), table, 64);
    return 0;
}
