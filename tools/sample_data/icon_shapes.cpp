// The simple shapes that the sample icons carry over their cell's colour, so that a player tells a potion
// from a sword, a heal from a shield, a face from a book; each shape is a test of a point of the unit box.
#include "sample_data.h"

#include <cmath>
#include <string>

namespace sample_data {

namespace {

constexpr float pi = 3.14159265f;

float sq(float v) { return v * v; }

bool in_disc(float u, float v, float cu, float cv, float r) { return sq(u - cu) + sq(v - cv) < r * r; }

// The lower edges belong to the box and the upper ones do not, so a part that starts where the box
// ends neither overlaps it nor leaves a gap, as at v 0.52 in the shield.
bool in_box(float u, float v, float u0, float v0, float u1, float v1) { return u >= u0 && u < u1 && v >= v0 && v < v1; }

// Within `half` of the segment from (u0, v0) to (u1, v1).
bool on_segment(float u, float v, float u0, float v0, float u1, float v1, float half)
{
    const float du = u1 - u0, dv = v1 - v0;
    // The point's projection on the segment, clamped to 0..1 so that past either end the distance
    // is taken to that end; without the clamp the stroke would run on as an endless line. The ends
    // come out round.
    const float t = std::fmax(0.0f, std::fmin(1.0f, ((u - u0) * du + (v - v0) * dv) / (du * du + dv * dv)));
    return sq(u - (u0 + t * du)) + sq(v - (v0 + t * dv)) < half * half;
}

// v grows with the row number, so the flask's neck at v 0.10 is drawn in earlier rows than its
// body at 0.64. Parts are joined with "or"; a part excluded with "not" leaves the picture's own
// colour showing through.
bool inside(icon_shape shape, float u, float v)
{
    const float r = std::sqrt(sq(u - 0.5f) + sq(v - 0.5f)), angle = std::atan2(v - 0.5f, u - 0.5f);
    switch (shape) {
    case icon_shape::coin: return r < 0.40f && !(r > 0.28f && r < 0.33f);
    case icon_shape::loaf: return sq((u - 0.5f) / 0.46f) + sq((v - 0.58f) / 0.30f) < 1.0f;
    case icon_shape::sword:
        return on_segment(u, v, 0.22f, 0.78f, 0.88f, 0.12f, 0.07f) || on_segment(u, v, 0.12f, 0.62f, 0.38f, 0.88f, 0.06f) ||
               on_segment(u, v, 0.05f, 0.95f, 0.22f, 0.78f, 0.06f);
    case icon_shape::shield:
        // The lower part starts at the box's half width, 0.32 at v 0.52, and narrows to a point at
        // v 0.92; at v 0.72 it is 0.16.
        return in_box(u, v, 0.18f, 0.10f, 0.82f, 0.52f) ||
               (v >= 0.52f && v < 0.92f && std::fabs(u - 0.5f) < 0.32f * (0.92f - v) / 0.40f);
    case icon_shape::helmet:
        return (v < 0.62f && in_disc(u, v, 0.5f, 0.62f, 0.38f)) || in_box(u, v, 0.06f, 0.62f, 0.94f, 0.74f);
    case icon_shape::staff: return on_segment(u, v, 0.5f, 0.2f, 0.5f, 0.96f, 0.06f) || in_disc(u, v, 0.5f, 0.16f, 0.14f);
    case icon_shape::axe:
        return on_segment(u, v, 0.2f, 0.95f, 0.62f, 0.1f, 0.06f) ||
               (in_disc(u, v, 0.58f, 0.3f, 0.34f) && u > 0.58f && !in_disc(u, v, 0.98f, 0.3f, 0.18f));
    case icon_shape::rope: return (r > 0.30f && r < 0.42f) || (r > 0.12f && r < 0.22f);
    case icon_shape::flask: return in_disc(u, v, 0.5f, 0.64f, 0.30f) || in_box(u, v, 0.40f, 0.10f, 0.60f, 0.40f);
    case icon_shape::ring: return r > 0.24f && r < 0.38f;
    case icon_shape::rock:
        return in_disc(u, v, 0.34f, 0.64f, 0.24f) || in_disc(u, v, 0.62f, 0.62f, 0.26f) || in_disc(u, v, 0.48f, 0.40f, 0.22f);
    case icon_shape::book:
        return in_box(u, v, 0.18f, 0.10f, 0.82f, 0.90f) && !in_box(u, v, 0.26f, 0.10f, 0.30f, 0.90f);
    case icon_shape::boot: return in_box(u, v, 0.28f, 0.08f, 0.58f, 0.70f) || in_box(u, v, 0.28f, 0.62f, 0.90f, 0.88f);
    case icon_shape::letter:
        return in_box(u, v, 0.08f, 0.26f, 0.92f, 0.76f) && !on_segment(u, v, 0.12f, 0.30f, 0.5f, 0.56f, 0.03f) &&
               !on_segment(u, v, 0.5f, 0.56f, 0.88f, 0.30f, 0.03f);
    // The cosine peaks five times a turn, which gives five petals, each about 14 degrees to either
    // side of its middle.
    case icon_shape::flower: return r < 0.16f || (r < 0.44f && std::cos(5.0f * angle) > 0.35f && r > 0.16f);
    case icon_shape::brick: return in_box(u, v, 0.08f, 0.34f, 0.92f, 0.72f);
    case icon_shape::heap: return v > 0.45f && in_disc(u, v, 0.5f, 0.95f, 0.46f);
    case icon_shape::cross: return in_box(u, v, 0.38f, 0.10f, 0.62f, 0.90f) || in_box(u, v, 0.10f, 0.38f, 0.90f, 0.62f);
    case icon_shape::sun: return r < 0.22f || (r < 0.44f && std::cos(8.0f * angle) > 0.6f);
    case icon_shape::eye:
        // The lids are two parabolas, 0.26 from the middle line at u 0.5 and meeting at u 0.06 and
        // 0.94; beyond these the bound is negative and nothing matches.
        return std::fabs(v - 0.5f) < 0.26f * (1.0f - sq((u - 0.5f) / 0.44f)) && !(r > 0.09f && r < 0.14f);
    case icon_shape::chevrons:
        return on_segment(u, v, 0.15f, 0.2f, 0.45f, 0.5f, 0.07f) || on_segment(u, v, 0.45f, 0.5f, 0.15f, 0.8f, 0.07f) ||
               on_segment(u, v, 0.5f, 0.2f, 0.8f, 0.5f, 0.07f) || on_segment(u, v, 0.8f, 0.5f, 0.5f, 0.8f, 0.07f);
    case icon_shape::flame:
        return in_disc(u, v, 0.5f, 0.64f, 0.26f) ||
               (v >= 0.12f && v < 0.64f && std::fabs(u - 0.5f) < 0.26f * (v - 0.12f) / 0.52f);
    case icon_shape::star: {
        // The quarter turn puts one spike at angle -pi/2, towards v 0. Squaring narrows the arms,
        // whose reach runs from 0.18 between spikes to 0.44 at a tip.
        const float spike = 0.5f + 0.5f * std::cos(5.0f * (angle + pi / 2.0f));
        return r < 0.18f + 0.26f * spike * spike;
    }
    case icon_shape::bust:
        return in_disc(u, v, 0.5f, 0.36f, 0.19f) || (v > 0.62f && sq((u - 0.5f) / 0.42f) + sq((v - 1.0f) / 0.4f) < 1.0f);
    case icon_shape::footprints:
        return sq((u - 0.35f) / 0.12f) + sq((v - 0.62f) / 0.2f) < 1.0f ||
               sq((u - 0.65f) / 0.12f) + sq((v - 0.36f) / 0.2f) < 1.0f;
    }
    return false;
}

} // namespace

// x1 and y1 are exclusive. Clipping to the image does not change the scale, so a shape over the
// edge is cut off, not squeezed.
void draw_icon_shape(dds_writer::Image &image, icon_shape shape, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                     int r, int g, int b)
{
    for (uint32_t y = y0; y < y1 && y < image.height; ++y)
        for (uint32_t x = x0; x < x1 && x < image.width; ++x) {
            // Sampled at pixel centres: across 32 pixels u runs from 0.016 to 0.984, which keeps
            // the shape centred.
            const float u = (float(x - x0) + 0.5f) / float(x1 - x0), v = (float(y - y0) + 0.5f) / float(y1 - y0);
            if (inside(shape, u, v))
                set(&image.rgba[(size_t(y) * image.width + x) * 4], r, g, b);
        }
}

// Draws the longest beginning of the word that fits, dropping one byte from the end after each
// failed try. An empty word draws nothing and counts as success.
std::string draw_icon_word(dds_writer::Image &image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                           const std::string &word, int largest_points)
{
    std::string why;
    for (size_t length = word.size(); length > 0; --length) {
        why = draw_label(image, x0, y0, x1, y1, word.substr(0, length).c_str(), largest_points);
        if (why.empty())
            return "";
    }
    // The reason given is that of the last and shortest try, a single byte.
    return why;
}

} // namespace sample_data
