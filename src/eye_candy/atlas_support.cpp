#include "eye_candy/atlas_support.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

// A pixel changes when a value it receives reaches half an 8-bit step; the margin keeps well below it.
constexpr float least_change = 0.45f;

struct TexelBox {
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    bool empty() const { return x1 < x0; }
    void add(int x, int y)
    {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    void add(const TexelBox &b)
    {
        if (b.empty())
            return;
        add(b.x0, b.y0);
        add(b.x1, b.y1);
    }
};

// The parts of one cell for every faintest texel alpha, from the boxes of the texels of each alpha.
void fill_cell(CellPart *parts, const std::vector<uint8_t> &alpha, int width, int height, const AtlasCell &c)
{
    const float left = c.u[0] * float(width), right = c.u[1] * float(width);
    const float top = c.v[0] * float(height), bottom = c.v[2] * float(height);
    const bool inside = left >= 0.5f && right <= float(width) - 0.5f && top >= 0.5f && bottom <= float(height) - 0.5f;
    if (!inside || !(right > left) || !(bottom > top)) {
        std::fill(parts, parts + AtlasSupport::levels, CellPart{});
        return;
    }
    TexelBox of_alpha[256];
    // Every texel the filter reaches from within the cell, its neighbours' edges included.
    const int xa = std::max(0, int(std::floor(left - 0.5f))), xb = std::min(width, int(std::floor(right - 0.5f)) + 2);
    const int ya = std::max(0, int(std::floor(top - 0.5f))), yb = std::min(height, int(std::floor(bottom - 0.5f)) + 2);
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x)
            of_alpha[alpha[size_t(y) * size_t(width) + size_t(x)]].add(x, y);
    TexelBox at_least;   // the texels of the current alpha or more
    parts[256] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int a = 255; a >= 0; --a) {
        at_least.add(of_alpha[a]);
        if (at_least.empty()) {
            parts[a] = {0.0f, 0.0f, 0.0f, 0.0f};
            continue;
        }
        // The filter mixes the four texels round a point: a point more than a texel's centre distance
        // outside the box mixes none of them. Texel x has its centre at x + 0.5.
        const float x0 = float(at_least.x0) - 0.5f, x1 = float(at_least.x1) + 1.5f;
        const float y0 = float(at_least.y0) - 0.5f, y1 = float(at_least.y1) + 1.5f;
        const auto s = [&](float x) { return std::clamp((x - left) / (right - left), 0.0f, 1.0f); };
        const auto t = [&](float y) { return std::clamp((y - top) / (bottom - top), 0.0f, 1.0f); };
        parts[a] = {s(x0), s(x1), t(y0), t(y1)};
    }
    parts[0] = CellPart{};   // every texel counts: the whole quad, as written without a support
}

} // namespace

AtlasSupport::AtlasSupport(const std::vector<uint8_t> &alpha, int width, int height, const AtlasCell *cells,
                           int count)
{
    if (width <= 0 || height <= 0 || count <= 0 || cells == nullptr ||
        alpha.size() < size_t(width) * size_t(height))
        return;
    cells_ = unsigned(count);
    parts_.resize(size_t(count) * levels);
    for (int i = 0; i < count; ++i)
        fill_cell(&parts_[size_t(i) * levels], alpha, width, height, cells[i]);
}

int AtlasSupport::faintest_needed(float peak)
{
    if (!(peak > 0.0f))
        return 256;
    // A texel of alpha a gives at most a * (peak * 255 + 0.5) / 255 of a step, should the renderer round the
    // vertex value to 8 bits first.
    const float a = least_change * 255.0f / (std::min(peak, 1.0f) * 255.0f + 0.5f);
    return std::clamp(int(std::ceil(a)), 1, 256);
}

} // namespace ec
