// Any bytes as "servers.lst": the list loads without a crash (an empty file is fatal by design and left
// out), and every profile keeps its fields within their widths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "net/servers.h"

namespace {

std::string list_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The list is read from the configuration folder, at this time the per-user base folder.
    qd_fuzz::private_home("servers_list");
    std::filesystem::create_directories(get_path_config());
    list_file = std::string(get_path_config()) + "servers.lst";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > (1 << 16) || !qd_fuzz::write_bytes(list_file, data, size))
        return 0;
    load_server_list("servers.lst");
    for (int i = 0; i < get_num_servers(); ++i) {
        const server_def *server = get_server(i);
        if (server == nullptr || server->id.empty() || server->id.size() > 19 || server->dir.size() > 19 ||
            server->address.size() > 59 || server->description.size() > 99)
            __builtin_trap();
    }
    free_servers();
    return 0;
}
