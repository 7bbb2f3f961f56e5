// Reads arbitrary bytes as a data file through the data-file layer (xz, gzip or stored, as the layer
// decides from the contents), then walks the handle; also feeds them to the whole-file readers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/fileutil.h"
#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"

namespace {

std::string data_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string home = qd_fuzz::private_home("data_file");
    std::snprintf(datadir, sizeof(datadir), "%s/", home.c_str());
    data_file = home + "/f.bin";
    init_zip_archives();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (!qd_fuzz::write_bytes(data_file, bytes, size))
        return 0;

    if (qd_file *f = qd_open("f.bin")) {
        char line[64];
        while (qd_fgets(line, sizeof(line), f)) {
        }
        qd_seek(f, 0, SEEK_SET);
        int value;
        while (qd_read_int(f, &value)) {
        }
        qd_close(f);
    }
    uint8_t *contents = nullptr;
    int64_t length = 0;
    if (xz_unpack_data(bytes, static_cast<int64_t>(size), &contents, &length) == 0)
        std::free(contents);
    if (FILE *in = std::fopen(data_file.c_str(), "rb")) {
        if (file_read(in, static_cast<int64_t>(size), &contents, &length) == 0)
            std::free(contents);
        std::fclose(in);
    }
    return 0;
}
