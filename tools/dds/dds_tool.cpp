// qd_dds_tool: writes a picture (anything SDL2_image reads) as a DDS file of the chosen layout.
//   qd_dds_tool [--no-mipmaps] <format> <input picture> <output.dds>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "dds_writer.h"

namespace {

// Returns 2, so a wrong command line can be told from a failed read or write, which end with 1.
// The formats printed come from all_formats, so the text follows that table.
int usage()
{
    std::fprintf(stderr, "usage: qd_dds_tool [--no-mipmaps] <format> <input picture> <output.dds>\nformats:");
    for (dds_writer::Format f : dds_writer::all_formats)
        std::fprintf(stderr, " %s", dds_writer::format_name(f));
    std::fprintf(stderr, "\n");
    return 2;
}

bool read_picture(const char *path, dds_writer::Image &image)
{
    SDL_Surface *loaded = IMG_Load(path);
    if (!loaded)
        return false;
    // The name gives the channel order within a packed 32-bit value; on a little-endian machine
    // the bytes in memory are then red, green, blue, alpha, as Image::rgba needs.
    SDL_Surface *rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return false;
    image.width = uint32_t(rgba->w);
    image.height = uint32_t(rgba->h);
    image.rgba.resize(size_t(rgba->w) * rgba->h * 4);
    // Copied row by row because a surface's pitch can be larger than width * 4, while Image::rgba
    // has no padding between rows.
    for (int y = 0; y < rgba->h; y++)
        std::memcpy(&image.rgba[size_t(y) * rgba->w * 4], static_cast<const uint8_t *>(rgba->pixels) + y * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // arg ends as the index of the format name. The option is recognised only in first place;
    // elsewhere it counts as an ordinary argument.
    int arg = 1;
    bool mipmaps = true;
    if (arg < argc && std::strcmp(argv[arg], "--no-mipmaps") == 0) {
        mipmaps = false;
        arg++;
    }
    if (argc - arg != 3)
        return usage();
    dds_writer::Format format;
    if (!dds_writer::format_from_name(argv[arg], format))
        return usage();
    dds_writer::Image image;
    if (!read_picture(argv[arg + 1], image)) {
        std::fprintf(stderr, "qd_dds_tool: cannot read %s: %s\n", argv[arg + 1], SDL_GetError());
        return 1;
    }
    // The output is opened only after the picture has been read and encoded, so a bad format name
    // or unreadable input leaves an existing output file untouched.
    const std::string file = dds_writer::write_dds(format, image, mipmaps);
    std::ofstream out(argv[arg + 2], std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    // A failed open also leaves the stream in a failed state, and the write then does nothing, so
    // this test catches both.
    if (!out) {
        std::fprintf(stderr, "qd_dds_tool: cannot write %s\n", argv[arg + 2]);
        return 1;
    }
    return 0;
}
