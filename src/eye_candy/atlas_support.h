// eye_candy/atlas_support.h: how much of each atlas cell a particle's quad needs to cover. A soft picture
// fades to nothing towards its cell's edges, and a faint particle's image of those texels rounds to no
// change of the pixel: the quad can stop where its texels still give something, and draw the same picture.
#pragma once
#include <cstdint>
#include <vector>

namespace ec {

constexpr int atlas_cells = 32;

// The four (u, v) corners of an atlas cell: (left, top), (right, top), (right, bottom), (left, bottom).
struct AtlasCell {
    float u[4];
    float v[4];
};

// A part of a cell as fractions of its width (s, from its left) and height (t, from its top).
struct CellPart {
    float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
    bool empty() const { return !(s1 > s0 && t1 > t0); }
    bool whole() const { return s0 <= 0.0f && s1 >= 1.0f && t0 <= 0.0f && t1 >= 1.0f; }
};

// For each cell and each particle strength, the part of the cell outside of which the linear filter finds
// only texels too faint to change an 8-bit pixel under the particles' blending.
class AtlasSupport {
public:
    AtlasSupport() = default;
    // `alpha`: the atlas's alpha bytes, width x height, rows from the first (t = 0). A cell within half a
    // texel of the image's edge keeps its whole quad: the filter may wrap round to the other side there.
    AtlasSupport(const std::vector<uint8_t> &alpha, int width, int height, const AtlasCell *cells, int count);

    // The part of `cell` that an image needs whose strongest value written to the pixel (a colour channel
    // times the atlas colour and alpha, or the alpha times the atlas alpha) is at most `peak` times the
    // texel's alpha; `peak` 0 to 1. Empty when nothing of the image can show.
    const CellPart &part(unsigned cell, float peak) const
    {
        if (parts_.empty() || cell >= cells_)
            return whole_;
        return parts_[size_t(cell) * levels + size_t(faintest_needed(peak))];
    }

    // The faintest texel alpha (1 to 255; 256 for none) that can still change a pixel at that peak. With a
    // margin: the renderer may round the vertex colour to 8 bits before it multiplies.
    static int faintest_needed(float peak);

    static constexpr int levels = 257;   // texel alphas 0 to 256

private:
    std::vector<CellPart> parts_;   // cells_ x levels
    unsigned cells_ = 0;
    CellPart whole_;
};

} // namespace ec
