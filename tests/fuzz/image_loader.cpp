// Fuzzes the image loader over arbitrary file contents: the bytes are written as one data file and read
// through the data-file layer, so DDS and SDL2_image paths, information and loading are all reached.
// Seeds: fuzz_seeds/image_loader/ from the tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "core/logging.h"
#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "render/image.h"

namespace {

std::string folder_made;

void remove_folder()
{
    std::remove((folder_made + "/f.png").c_str());
    rmdir(folder_made.c_str());
}

std::string folder()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/qd_fuzz_image_XXXXXX";
        const char *made = mkdtemp(pattern);
        if (!made)
            std::abort();
        std::string d = made;
        folder_made = d;
        std::atexit(remove_folder);
        std::snprintf(datadir, sizeof(datadir), "%s/", d.c_str());
        quenvar_dovri::set_log_level(quenvar_dovri::llt_error);
        // SDL keeps its error text and its loaded codecs for the whole process: make them before the first
        // input, so they are not taken for that input's leak.
        SDL_SetError("start");
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = folder() + "/f.png";
    if (!qd_fuzz::write_bytes(path, data, size))
        return 0;
    if (qd_file *file = qd_open("f.png")) {
        image_data info;
        std::memset(&info, 0, sizeof(info));
        get_image_information(file, &info);
        qd_close(file);
    }
    for (int unpack_flag = 0; unpack_flag < 2; unpack_flag++) {
        image_data image;
        std::memset(&image, 0, sizeof(image));
        if (load_image_data("f", 7, unpack_flag, 0, 0, &image))
            free_image(&image);
    }
    return 0;
}
