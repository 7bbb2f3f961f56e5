// eye_candy/burn_ramp.h: the burn texture's alpha along its row as GL's linear filter gives it, so that a
// back-end can hand the burn to the vertices instead of sampling that texture for every fragment.
#pragma once
#include <cstdint>
#include <vector>

namespace ec {

// The alpha (0 to 1) that GL's linear filter gives at (s, t) of a width x height image of alpha bytes in rows
// from the first; repeat says the coordinates wrap, else they clamp to the edge texels. 1 for an empty image.
float linear_alpha_at(const std::vector<uint8_t> &alpha, int width, int height, float s, float t, bool repeat);

// The burn texture's alpha at a particle's burn coordinate (0.25 + burn / 2, along the first row as a
// one-coordinate lookup reads it). The two ends every particle class uses are kept; a burn between them is
// filtered from the image.
class BurnRamp {
public:
    BurnRamp() = default;
    BurnRamp(std::vector<uint8_t> alpha, int width, int height, bool repeat);

    float alpha_at(float burn) const
    {
        if (burn == 0.0f)
            return additive_;
        if (burn == 1.0f)
            return covering_;
        return filtered(burn);
    }

private:
    float filtered(float burn) const;

    std::vector<uint8_t> alpha_;
    int width_ = 0;
    int height_ = 0;
    bool repeat_ = true;
    float additive_ = 1.0f;
    float covering_ = 1.0f;
};

// The burn coordinate the vertices carry for a burn.
inline float burn_coordinate(float burn)
{
    return 0.5f * burn + 0.25f;
}

} // namespace ec
