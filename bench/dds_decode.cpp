// Decoding a 1024 x 1024 DXT5 file with its whole mip chain to RGBA8: our block decoder against the GL
// driver's own decompression of the same blocks (upload + glGetTexImage of every level). Goal: ours is
// no slower. The driver needs a display (run under Xvfb when there is none); without one its case skips.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include "../tools/dds/dds_writer.h"
#include "render/dds.h"
#include "render/image.h"

namespace {

const std::string &dxt5_file()
{
    static const std::string file = [] {
        dds_writer::Image img;
        img.width = img.height = 1024;
        img.rgba.resize(1024 * 1024 * 4);
        std::mt19937 rng(7);
        for (uint32_t y = 0; y < 1024; y++)
            for (uint32_t x = 0; x < 1024; x++) {
                uint8_t *p = &img.rgba[(y * 1024 + x) * 4];
                p[0] = uint8_t(x / 4), p[1] = uint8_t(y / 4), p[2] = uint8_t(rng() & 0x3f), p[3] = uint8_t(x ^ y);
            }
        return dds_writer::write_dds(dds_writer::Format::DXT5, img);
    }();
    return file;
}

void BM_DecodeDxt5Ours(benchmark::State &state)
{
    const std::string &file = dxt5_file();
    for (auto _ : state) {
        image_data image;
        std::memset(&image, 0, sizeof(image));
        load_dds_bytes(reinterpret_cast<const unsigned char *>(file.data()), file.size(), "bench.dds", 0, 0, 0, 0,
                       &image);
        benchmark::DoNotOptimize(image.image);
        free_image(&image);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_DecodeDxt5Ours)->Unit(benchmark::kMillisecond);

void BM_DecodeDxt5Driver(benchmark::State &state)
{
    const std::string &file = dxt5_file();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window *window = SDL_CreateWindow("bench", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    auto upload = reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE2DPROC>(SDL_GL_GetProcAddress("glCompressedTexImage2D"));
    if (!context || !upload) {
        state.SkipWithError("no GL context");
        return;
    }
    image_data stored;
    std::memset(&stored, 0, sizeof(stored));
    load_dds_bytes(reinterpret_cast<const unsigned char *>(file.data()), file.size(), "bench.dds", 1, 0, 0, 0,
                   &stored);
    std::vector<uint8_t> out(1024 * 1024 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (auto _ : state) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        GLsizei w = 1024;
        for (uint32_t l = 0; l < stored.mipmaps; l++, w = w > 1 ? w / 2 : 1)
            upload(GL_TEXTURE_2D, GLint(l), GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, w, w, 0, GLsizei(stored.sizes[l]),
                   static_cast<const uint8_t *>(stored.image) + stored.offsets[l]);
        for (uint32_t l = 0; l < stored.mipmaps; l++)
            glGetTexImage(GL_TEXTURE_2D, GLint(l), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        benchmark::DoNotOptimize(out.data());
        glDeleteTextures(1, &id);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    free_image(&stored);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_DecodeDxt5Driver)->Unit(benchmark::kMillisecond);

} // namespace
