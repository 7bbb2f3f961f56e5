// Fixtures of the image, DDS, texture-cache and skin tests: a data folder in a temporary folder, a log
// capture, picture writers, and a hidden GL context on Mesa with the capability set loaded from it (the
// last two shared with other test folders through support/).
#pragma once
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/logging.h"
#include "core/qdpathwrapper.h"
#include "render/image.h"
#include "render/load_gl_extensions.h"
#include "support/data_folder.h"
#include "support/file_fixtures.h"
#include "support/gl_context.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "../../tools/dds/dds_writer.h"

namespace tex_test {

namespace fs = std::filesystem;

using qd_fixtures::write_bytes;

inline size_t count_in(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        n++;
    return n;
}

using qd_test::LogCapture;
using qd_test::DataFolder;

inline dds_writer::Image solid(uint32_t w, uint32_t h, const uint8_t rgba[4])
{
    dds_writer::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; i++)
        std::memcpy(&img.rgba[i * 4], rgba, 4);
    return img;
}

inline dds_writer::Image noise(uint32_t w, uint32_t h, uint32_t seed)
{
    std::mt19937 rng(seed);
    dds_writer::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (uint8_t &b : img.rgba)
        b = uint8_t(rng());
    return img;
}

inline std::string random_bytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char &c : s)
        c = char(rng());
    return s;
}

// Writes an RGBA picture (rows top first) through SDL2_image: "png", "jpg" or "bmp" (bmp keeps no alpha).
inline std::string encode_picture(const dds_writer::Image &img, const std::string &kind, bool with_alpha = true)
{
    SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, int(img.width), int(img.height), 32,
                                                    with_alpha ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_XBGR8888);
    for (uint32_t y = 0; y < img.height; y++)
        std::memcpy(static_cast<uint8_t *>(s->pixels) + y * s->pitch, &img.rgba[size_t(y) * img.width * 4],
                    size_t(img.width) * 4);
    qd_test::TempDir tmp;
    const std::string path = tmp.file("p." + kind);
    if (kind == "png") {
        IMG_SavePNG(s, path.c_str());
    } else if (kind == "jpg") {
        IMG_SaveJPG(s, path.c_str(), 95);
    } else {
        SDL_Surface *rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        SDL_SaveBMP(rgb, path.c_str());
        SDL_FreeSurface(rgb);
    }
    SDL_FreeSurface(s);
    return qd_test::read_file(path);
}

// An 8-bit palette BMP whose pixel (x, y) uses palette entry index(x, y).
template <typename F>
inline std::string palette_bmp(uint32_t w, uint32_t h, const std::vector<SDL_Color> &colours, F index)
{
    SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, int(w), int(h), 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetPaletteColors(s->format->palette, colours.data(), 0, int(colours.size()));
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++)
            static_cast<uint8_t *>(s->pixels)[y * s->pitch + x] = uint8_t(index(x, y));
    qd_test::TempDir tmp;
    const std::string path = tmp.file("p.bmp");
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    return qd_test::read_file(path);
}

using qd_test::GlContext;

// The texture bound to GL_TEXTURE_2D now.
inline GLuint bound_texture()
{
    GLint id = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    return GLuint(id);
}

// Level `level` of the bound texture read back as RGBA8.
inline std::vector<uint8_t> read_back(GLint level)
{
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

} // namespace tex_test
