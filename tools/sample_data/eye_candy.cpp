// The eye-candy engine's two textures. "textures/eye_candy.dds" is the particle atlas, 1024 x 512: a grid of
// 8 columns by 4 rows of 128-pixel cells (column 5 splits its two lower rows into 64-pixel cells); each cell
// holds one white picture whose alpha is the particle's shape, transparent at the cell's edge, so the
// particles take their colour from their vertices. "textures/eye_candy_burn.dds" holds the burn ramp: its alpha
// rises linearly from 0 at a quarter of its width to 1 at three quarters (the coordinates of burn 0 and 1).
#include "sample_data.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace sample_data;
using dds_writer::Format;

constexpr uint32_t atlas_width = 1024;
constexpr uint32_t atlas_height = 512;
constexpr int cell_pixels = 128;

struct cell_box {
    int x, y, size;
};

// Cell n of the atlas in pixels (the engine's table of texture coordinates, read as whole pixels).
cell_box box_of(int n)
{
    if (n < 16)
        return {(n / 4) * cell_pixels, (n % 4) * cell_pixels, cell_pixels};
    if (n < 20)
        return {(4 + n - 16) * cell_pixels, 0, cell_pixels};
    if (n < 23)
        return {4 * cell_pixels, (1 + n - 20) * cell_pixels, cell_pixels};
    if (n < 26)
        return {(5 + n - 23) * cell_pixels, cell_pixels, cell_pixels};
    if (n < 30)
        return {5 * cell_pixels, 2 * cell_pixels + (n - 26) * cell_pixels / 2, cell_pixels / 2};
    return {5 * cell_pixels + cell_pixels / 2, 2 * cell_pixels, cell_pixels / 2};
}

float soft(float r, float power)
{
    return r >= 1.0f ? 0.0f : std::pow(1.0f - r, power);
}

// The shape of cell n at (dx, dy), both -1 to 1 across the cell: opacity 0 to 1.
float shape(int n, float dx, float dy)
{
    const float r = std::sqrt(dx * dx + dy * dy);
    if (n < 3)   // soft round blobs
        return soft(r, 1.5f + 0.5f * float(n));
    if (n < 6)   // flames: a bright core in a soft body
        return std::min(1.0f, soft(r, 1.2f + 0.3f * float(n - 3)) * 1.3f);
    if (n < 10) { // sparkles: four rays round a small core
        const float ray = std::max(soft(std::fabs(dx) * 8.0f, 1.0f) * soft(std::fabs(dy), 1.0f),
                                   soft(std::fabs(dy) * 8.0f, 1.0f) * soft(std::fabs(dx), 1.0f));
        return std::max(soft(r * 3.0f, 2.0f), ray);
    }
    if (n < 13) { // rings
        const float d = (r - 0.6f) / (0.12f + 0.04f * float(n - 10));
        return r >= 1.0f ? 0.0f : std::exp(-d * d);
    }
    if (n == 13) // a lumpy smoke puff
        return soft(r * (1.0f + 0.15f * std::sin(dx * 9.0f) * std::cos(dy * 7.0f)), 1.0f);
    if (n < 19) { // leaves and petals: ellipses at five angles
        const float a = 0.6f * float(n - 14);
        const float u = dx * std::cos(a) + dy * std::sin(a);
        const float v = -dx * std::sin(a) + dy * std::cos(a);
        return soft(std::sqrt(u * u + 4.0f * v * v), 0.5f);
    }
    if (n < 22) { // halos: a bright core, a faint disc and rays
        const float rays = std::pow(std::fabs(std::cos(std::atan2(dy, dx) * float(3 + n - 19))), 8.0f);
        return std::min(1.0f, soft(r * 2.5f, 1.0f) + 0.3f * soft(r, 1.0f) + 0.4f * rays * soft(r, 2.0f));
    }
    if (n < 26) // streaks
        return soft(std::sqrt(dx * dx * 9.0f + dy * dy), 1.0f + 0.5f * float(n - 22));
    if (n < 31) // small dots of several softnesses
        return soft(r, 0.5f + 0.5f * float(n - 26));
    return 0.0f;
}

dds_writer::Image atlas()
{
    dds_writer::Image image = picture(atlas_width, atlas_height, [](uint32_t, uint32_t, uint8_t *p) { set(p, 255, 255, 255, 0); });
    for (int n = 0; n < 31; ++n) {
        const cell_box b = box_of(n);
        const float half = float(b.size) / 2.0f;
        for (int y = 0; y < b.size; ++y)
            for (int x = 0; x < b.size; ++x) {
                const float dx = (float(x) + 0.5f - half) / half;
                const float dy = (float(y) + 0.5f - half) / half;
                const float a = std::clamp(shape(n, dx, dy), 0.0f, 1.0f);
                uint8_t *p = &image.rgba[(size_t(b.y + y) * atlas_width + size_t(b.x + x)) * 4];
                set(p, 255, 255, 255, int(a * 255.0f + 0.5f));
            }
    }
    return image;
}

dds_writer::Image burn_ramp()
{
    constexpr uint32_t width = 256;
    return picture(width, 4, [](uint32_t x, uint32_t, uint8_t *p) {
        const float u = (float(x) + 0.5f) / float(width);
        const float a = std::clamp((u - 0.25f) / 0.5f, 0.0f, 1.0f);
        set(p, 255, 255, 255, int(a * 255.0f + 0.5f));
    });
}

} // namespace

SAMPLE_DATA_PART(eye_candy)
{
    out.bytes("textures/eye_candy.dds", dds_writer::write_dds(Format::DXT5, atlas()));
    out.bytes("textures/eye_candy_burn.dds", dds_writer::write_dds(Format::RGBA8, burn_ramp()));
}
