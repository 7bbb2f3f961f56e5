// Feeds arbitrary qd.ini contents and name-and-value lines from every source to the option parser, then
// rewrites the contents, all in memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/hooks.h"
#include "app/qdconfig_handlers.h"

namespace {

std::string scratch_folder()
{
    char pattern[] = "/tmp/qd_fuzz_options_XXXXXX";
    const char *made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

const std::string &setup()
{
    static const std::string folder = [] {
        std::string f = scratch_folder();
        // Handlers that keep files (the chat-log marker, the default server) stay inside the scratch folder.
        setenv("HOME", f.c_str(), 1);
        install_hooks();   // the handlers run as in the client, the low-end preset after each file too
        init_vars();
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setup();
    const std::string text(reinterpret_cast<const char *>(data), size);

    FILE *ini = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    if (ini)
        read_qd_ini_from(ini);

    // Every line again as a check_var text; its first byte picks the source.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            const int source = static_cast<unsigned char>(text[start]) % 4;
            const std::string line = text.substr(start + 1, end - start - 1);
            check_var(line.c_str(), source);
        }
        start = end + 1;
    }
    check_var(text.c_str(), IN_GAME_VAR);

    // The rewrite of a file that held the input, in memory.
    std::string rewritten;
    rewrite_qd_ini_text(text, rewritten);
    // Deferred values would pile up across runs; settle them and defer again for the next input.
    check_deferred_options();
    do_defer = 1;
    return 0;
}
