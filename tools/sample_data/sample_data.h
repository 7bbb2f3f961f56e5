// The sample data generator's shared pieces: the writer of the data folder, small picture helpers, and
// the registry through which each part of the generator (one source file per area) adds what it writes.
#pragma once
#include "dds_writer.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace sample_data {

namespace fs = std::filesystem;

class data_writer {
public:
    explicit data_writer(fs::path root) : root_(std::move(root)) {}

    bool ok() const { return ok_; }

    void text(const std::string &name, const std::string &contents) { bytes(name, contents); }

    void bytes(const std::string &name, const std::string &contents)
    {
        fs::path path = prepare(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!out)
            fail("cannot write " + path.string());
    }

    // A file that only its owner may read (private keys): it is made private while still empty.
    void secret(const std::string &name, const std::string &contents)
    {
        fs::path path = prepare(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        if (ec) {
            fail("cannot make " + path.string() + " private: " + ec.message());
            return;
        }
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!out)
            fail("cannot write " + path.string());
    }

    void copy(const fs::path &from, const std::string &name)
    {
        fs::path path = prepare(name);
        std::error_code ec;
        fs::copy_file(from, path, fs::copy_options::overwrite_existing, ec);
        if (ec)
            fail("cannot copy " + from.string() + " to " + path.string() + ": " + ec.message());
    }

    void bmp(const std::string &name, const dds_writer::Image &image)
    {
        fs::path path = prepare(name);
        SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t *>(image.rgba.data()), int(image.width), int(image.height), 32, int(image.width * 4),
            SDL_PIXELFORMAT_ABGR8888);
        if (surface == nullptr || SDL_SaveBMP(surface, path.string().c_str()) != 0)
            fail("cannot write " + path.string() + ": " + SDL_GetError());
        SDL_FreeSurface(surface);
    }

    void fail(const std::string &message)
    {
        std::fprintf(stderr, "sample_data: %s\n", message.c_str());
        ok_ = false;
    }

private:
    fs::path prepare(const std::string &name)
    {
        fs::path path = root_ / name;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            fail("cannot make " + path.parent_path().string() + ": " + ec.message());
        return path;
    }

    fs::path root_;
    bool ok_ = true;
};

// A picture of w x h made by `colour(x, y, rgba)`.
template <typename Colour> inline dds_writer::Image picture(uint32_t w, uint32_t h, Colour colour)
{
    dds_writer::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            colour(x, y, &image.rgba[(size_t(y) * w + x) * 4]);
    return image;
}

inline void set(uint8_t *p, int r, int g, int b, int a = 255)
{
    p[0] = uint8_t(r);
    p[1] = uint8_t(g);
    p[2] = uint8_t(b);
    p[3] = uint8_t(a);
}

// The face of the labels drawn into the interface's pictures.
inline constexpr const char *label_face = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Writes `text` (UTF-8) into the box [x0, x1) x [y0, y1) of the picture, centred, white over a dark shadow,
// in the label face at the largest size up to `largest_points` that fits; "" when drawn, else what failed.
std::string draw_label(dds_writer::Image &image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const char *text,
                       int largest_points);

// The kinds of thing a sample icon shows (icon_shapes.cpp).
enum class icon_shape {
    coin, loaf, sword, shield, helmet, staff, axe, rope, flask, ring, rock, book, boot, letter, flower, brick, heap,
    cross, sun, eye, chevrons, flame, star, bust, footprints,
};
// Fills the shape, fitted to the box [x0, x1) x [y0, y1), in the colour (r, g, b).
void draw_icon_shape(dds_writer::Image &image, icon_shape shape, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                     int r, int g, int b);
// The word as a label in the box (draw_label), or as many of its first letters as fit there.
std::string draw_icon_word(dds_writer::Image &image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                           const std::string &word, int largest_points);

// One area of the sample data. Parts run in the order of their names, so the folder is the same on
// every run.
// The creation screen's actor types (new_character.cpp), which the actor definitions take in.
std::string new_character_actor_defs();
std::string new_character_extra_looks_of_type_1();

using part_writer = void (*)(data_writer &out);
bool register_part(const char *name, part_writer write);

} // namespace sample_data

// Adds an area to the generator: SAMPLE_DATA_PART(fonts) { out.text(...); }
#define SAMPLE_DATA_PART(name)                                                                                 \
    static void sample_data_part_##name(sample_data::data_writer &out);                                        \
    [[maybe_unused]] static const bool sample_data_registered_##name =                                         \
        sample_data::register_part(#name, sample_data_part_##name);                                            \
    static void sample_data_part_##name(sample_data::data_writer &out)
