// The half-float and compressed-normal decoders against values worked out by hand from the IEEE 754
// binary16 layout and from the normal code's bit fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "world/half.h"
#include "world/normal.h"

namespace {

// Results are compared as bit patterns because float comparison can't tell -0 from 0 and finds a
// NaN unequal to itself. memcpy reads the bits without breaking the aliasing rules.
uint32_t bits_of(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}

float float_of(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof(f));
    return f;
}

} // namespace

TEST(HalfFloat, DecodesEveryClassOfValue)
{
    // For a normal value the exponent changes bias from 15 to 127 and the mantissa moves up 13
    // bits. 0x3555 has exponent field 13, so 13 - 15 + 127 = 125, and 0x155 << 13 = 0x2aa000;
    // together they make 0x3eaaa000.
    const struct {
        uint16_t half;
        uint32_t float_bits;
        const char *what;
    } cases[] = {
        {0x0000, 0x00000000, "zero"},
        {0x8000, 0x80000000, "negative zero"},
        {0x3c00, 0x3f800000, "1.0"},
        {0xc000, 0xc0000000, "-2.0"},
        {0x3555, 0x3eaaa000, "0.333251953125: exponent -2, mantissa 341"},
        {0x7bff, 0x477fe000, "65504, the largest half"},
        {0x0400, 0x38800000, "2^-14, the smallest normal"},
        {0x0001, 0x33800000, "2^-24, the smallest subnormal"},
        {0x03ff, 0x387fc000, "1023 · 2^-24, the largest subnormal"},
        {0x8001, 0xb3800000, "-2^-24"},
        {0x7c00, 0x7f800000, "infinity"},
        {0xfc00, 0xff800000, "-infinity"},
        {0x7e00, 0x7fc00000, "quiet NaN: mantissa 0x200 shifted by 13"},
        {0xfd01, 0xffa02000, "negative NaN keeps mantissa 0x101"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bits_of(half_to_float(c.half)), c.float_bits) << c.what;
    EXPECT_FLOAT_EQ(half_to_float(0x0001), 5.9604645e-8f);
}

TEST(HalfFloat, EncodesTowardZeroByTheExponentRanges)
{
    // The exponents named in these rows are the float's biased ones, where 1.0 has 127. Fields 113
    // to 142 give normal halves, 103 to 112 subnormal ones, lower ones zero and higher ones
    // infinity.
    const struct {
        float value;
        uint16_t half;
        const char *what;
    } cases[] = {
        {1.0f, 0x3c00, "1.0"},
        {-2.0f, 0xc000, "-2.0"},
        {1.0f + 1.0f / 1024, 0x3c01, "one mantissa step above 1"},
        {1.0f + 1.0f / 2048, 0x3c00, "half a step is cut, not rounded"},
        {65504.0f, 0x7bff, "exponent 142, the last normal range"},
        {65536.0f, 0x7c00, "exponent 143 is infinity"},
        {std::ldexp(1.0f, -14), 0x0400, "exponent 113, the first normal range"},
        {std::ldexp(1.0f, -15), 0x0200, "exponent 112: subnormal 1 << 9"},
        {std::ldexp(1.0f, -23), 0x0002, "exponent 104: 1 << 1"},
        {std::ldexp(1.0f, -24), 0x0001, "exponent 103: the smallest subnormal"},
        {std::ldexp(1.5f, -24), 0x0001, "exponent 103 whatever the mantissa"},
        {std::ldexp(1.0f, -25), 0x0000, "exponent 102 and below: zero"},
        {-std::ldexp(1.0f, -25), 0x8000, "keeping the sign"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(float_to_half(bits_of(c.value)), c.half) << c.what;
    EXPECT_EQ(float_to_half(0x7f800000), 0x7c00) << "infinity";
    // The mantissa must not become zero, since that would turn the NaN into infinity.
    EXPECT_EQ(float_to_half(0x7fc00000), 0x7c01) << "NaN keeps a mantissa bit";
    EXPECT_EQ(float_to_half(0xffc00000), 0xfc01) << "negative NaN";
    // Every finite half survives the round trip.
    for (uint32_t h = 0; h < 0x10000; ++h)
        if ((h & 0x7c00) != 0x7c00) {
            // Exponent field 31 is left out because a NaN doesn't keep its mantissa: 0x7e00
            // decodes to 0x7fc00000, which encodes to 0x7c01. The counter is 32 bits wide since a
            // uint16_t would wrap before it reached 0x10000.
            ASSERT_EQ(float_to_half(bits_of(half_to_float(static_cast<uint16_t>(h)))), h) << std::hex << h;
        }
    (void)float_of;
}

// Bits 0 to 6 hold v, bits 7 to 12 hold u, and 0x8000, 0x4000 and 0x2000 are the signs of x, y and
// z. The third magnitude is 126 - u - v, then the vector is scaled to unit length: u = 10 and v =
// 20 leave 96. When u + v is 127 or more, both are first replaced by 127 minus themselves.
TEST(CompressedNormal, DecodesMagnitudesAndSigns)
{
    const double r = 1.0 / std::sqrt(2.0), l = std::sqrt(10.0 * 10 + 20 * 20 + 96 * 96);
    const struct {
        uint16_t code;
        double x, y, z;
        const char *what;
    } cases[] = {
        {0x0000, 0, 0, 1, "u = v = 0: z = 126"},
        {0x8000 | 0x2000, 0, 0, -1, "the x and z signs on (0, 0, 126)"},
        {63 << 7, r, 0, r, "u = 63, v = 0: (63, 0, 63)"},
        {126, 0, 1, 0, "v = 126: (0, 126, 0)"},
        {(1 << 7) | 127, 1, 0, 0, "u + v = 128 folds to u = 126, v = 0"},
        {(10 << 7) | 20 | 0x4000, 10 / l, -20 / l, 96 / l, "(10, -20, 96) with the y sign"},
    };
    for (const auto &c : cases) {
        float n[3];
        uncompress_normal(c.code, n);
        EXPECT_NEAR(n[0], c.x, 1e-6) << c.what;
        EXPECT_NEAR(n[1], c.y, 1e-6) << c.what;
        EXPECT_NEAR(n[2], c.z, 1e-6) << c.what;
    }
}

TEST(CompressedNormal, MagnitudesAddingUpTo127PointAlongZ)
{
    // u = 63, v = 64 fold to 64 and 63, which still add up to 127: the unsigned 126 - 127 wraps to
    // 4294967295, so the normal is (64, 63, 4294967295) scaled to unit length.
    for (uint16_t sign : {0x0000, 0x2000}) {
        float n[3];
        uncompress_normal(static_cast<uint16_t>((63 << 7) | 64 | sign), n);
        // 64 / 4294967295 is about 1.5e-8, far inside the tolerance, so x and y count as zero and
        // the sign bit alone decides where z points.
        EXPECT_NEAR(n[0], 0.0, 1e-6);
        EXPECT_NEAR(n[1], 0.0, 1e-6);
        EXPECT_NEAR(n[2], sign ? -1.0 : 1.0, 1e-6);
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-6);
    }
}
