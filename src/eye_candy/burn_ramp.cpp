/*
 * Works out the burn texture's alpha on the CPU with a bilinear filter. A BurnRamp takes over the
 * image and filters it at construction for burns 0 and 1, which sit at coordinates 0.25 and 0.75.
 * Its inline alpha_at answers those two from the stored results and calls filtered for other
 * burns.
 */
#include "eye_candy/burn_ramp.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ec {

float linear_alpha_at(const std::vector<uint8_t> &alpha, int width, int height, float s, float t, bool repeat)
{
    if (width <= 0 || height <= 0 || alpha.size() < size_t(width) * size_t(height))
        return 1.0f;
    if (!std::isfinite(s) || !std::isfinite(t))
        return 1.0f;
    // Into one period (or onto the edge) first, so that a far coordinate gives the same texels as GL and
    // stays within an int.
    const auto reduce = [repeat](float c) { return repeat ? c - std::floor(c) : std::clamp(c, 0.0f, 1.0f); };
    s = reduce(s);
    t = reduce(t);
    const auto texel = [repeat](int i, int n) {
        // C++ keeps the sign in a remainder, hence the second step: for n = 4, texel -1 gives -1,
        // then 3, the last texel.
        if (repeat)
            return ((i % n) + n) % n;
        return std::clamp(i, 0, n - 1);
    };
    // Texel i has its centre at i + 0.5. With width 4, s = 0.25 gives x = 0.5, an even mix of
    // texels 0 and 1.
    const float x = s * float(width) - 0.5f;
    const float y = t * float(height) - 0.5f;
    const float x0 = std::floor(x);
    const float y0 = std::floor(y);
    const float fx = x - x0;
    const float fy = y - y0;
    const auto at = [&](int i, int j) {
        return float(alpha[size_t(texel(j, height)) * size_t(width) + size_t(texel(i, width))]) / 255.0f;
    };
    const int i0 = int(x0);
    const int j0 = int(y0);
    const float top = at(i0, j0) * (1.0f - fx) + at(i0 + 1, j0) * fx;
    const float bottom = at(i0, j0 + 1) * (1.0f - fx) + at(i0 + 1, j0 + 1) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

BurnRamp::BurnRamp(std::vector<uint8_t> alpha, int width, int height, bool repeat)
    : alpha_(std::move(alpha)), width_(width), height_(height), repeat_(repeat)
{
    additive_ = filtered(0.0f);
    covering_ = filtered(1.0f);
}

float BurnRamp::filtered(float burn) const
{
    return linear_alpha_at(alpha_, width_, height_, burn_coordinate(burn), 0.0f, repeat_);
}

} // namespace ec
