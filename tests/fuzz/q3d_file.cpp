// Reads arbitrary bytes as a 3D-object file from memory, twice (the second read is the reload of a
// record whose arrays the cache dropped). The MD5 digest in the header is set to match the bytes from the
// stated data offset on, so that the mutations reach the reader behind the check. Seeds:
// fuzz_seeds/q3d_file/ from the tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/asc.h"
#include "core/md5.h"
#include "world/q3d_io.h"
#include "world_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::world_start("q3d_file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::vector<uint8_t> file(bytes, bytes + size);
    if (size >= 28) {
        int32_t offset;
        std::memcpy(&offset, file.data() + 24, sizeof(offset));
        if (offset >= 28 && static_cast<size_t>(offset) <= size) {
            md5_context context;
            MD5Open(&context);
            MD5Digest(&context, file.data() + offset, static_cast<uint32_t>(size - static_cast<size_t>(offset)));
            MD5Close(&context, file.data() + 8);
        }
    }
    q3d_object object;
    safe_strncpy(object.file_name, "./3dobjects/fuzz.q3d", sizeof(object.file_name));
    if (read_q3d_data(&object, file.data(), file.size())) {
        free_q3d_arrays(&object);
        read_q3d_data(&object, file.data(), file.size());
    }
    return 0;
}
