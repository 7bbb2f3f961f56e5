// Registers arbitrary bytes as a zip archive, reads every entry it lists through the data-file layer and
// runs the updater's checks on them, then unregisters it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <minizip/unzip.h>

#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "core/ziputil.h"

namespace {

std::string archive_path;
// Caps the names kept from one archive, and with them the lookups and opens one input can cause.
constexpr int MAX_NAMES = 64;

// Uses a minizip handle of its own, closed before returning. An archive that cannot be opened
// gives an empty list.
std::vector<std::string> entry_names(const char *path)
{
    std::vector<std::string> names;
    unzFile archive = unzOpen64(path);
    if (!archive)
        return names;
    // Any result but UNZ_OK, the end of the list included, stops the loop. An entry whose info
    // cannot be read is passed over and does not count towards the limit.
    for (int err = unzGoToFirstFile(archive); err == UNZ_OK && names.size() < MAX_NAMES;
         err = unzGoToNextFile(archive)) {
        // minizip leaves out the terminator when a name fills the buffer it was told of. With 299
        // of the 300 zeroed bytes offered, a 400-byte name is cut to 299 characters and still ends
        // in a zero.
        char name[300] = {};
        if (unzGetCurrentFileInfo64(archive, nullptr, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.emplace_back(name);
    }
    unzClose(archive);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string home = qd_fuzz::private_home("zip_archive");
    std::snprintf(datadir, sizeof(datadir), "%s/data/", home.c_str());
    archive_path = home + "/a.zip";
    init_zip_archives();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (!qd_fuzz::write_bytes(archive_path, bytes, size))
        return 0;

    std::vector<std::string> names = entry_names(archive_path.c_str());
    load_zip_archive(archive_path.c_str());
    for (const std::string &name : names) {
        qd_zip_file_exists(name.c_str());
        qd_close(qd_open(name.c_str()));
    }
    // The next input reuses this path, so the registration must not outlive the contents it was
    // made from.
    unload_zip_archive(archive_path.c_str());

    if (unzFile archive = unzOpen64(archive_path.c_str())) {
        // A fixed digest of MD5's 16 bytes. The result of the check is ignored, so a mismatch is
        // no failure.
        static const uint8_t digest[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                           0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
        for (size_t i = 0; i < names.size() && i < 4; ++i)
            check_md5_from_zip(archive, names[i].c_str(), digest);
        unzClose(archive);
    }
    return 0;
}
