/*
 * Converts between half and single floats: half_to_float reads a table of all 65536 values, built
 * on first use from half_bits_to_float, while float_to_half picks its arithmetic by the float's
 * exponent.
 */
#include "world/half.h"

#include <array>
#include <cstring>

namespace {

float half_bits_to_float(uint32_t h)
{
    const uint32_t sign = (h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1fu;
    const uint32_t mantissa = h & 0x3ffu;
    uint32_t bits;
    if (exponent == 0) {
        // Zero or subnormal: mantissa · 2^-24, which a float holds exactly.
        const float magnitude = static_cast<float>(mantissa) * (1.0f / 16777216.0f);
        return sign != 0 ? -magnitude : magnitude;
    }
    // Exponent 31 means infinity or NaN and becomes the float's all-ones exponent. Otherwise the
    // bias moves from 15 to 127, hence 112: 0x3c00 has exponent 15, gets 127 and reads as 1.0.
    if (exponent == 31)
        bits = sign | 0x7f800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    float out;
    std::memcpy(&out, &bits, sizeof(out));
    return out;
}

const std::array<float, 65536> &half_table()
{
    static const std::array<float, 65536> table = [] {
        std::array<float, 65536> t{};
        for (uint32_t h = 0; h < t.size(); ++h)
            t[h] = half_bits_to_float(h);
        return t;
    }();
    return table;
}

} // namespace

float half_to_float(uint16_t value)
{
    return half_table()[value];
}

uint16_t float_to_half(uint32_t bits)
{
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t mantissa = bits & 0x7fffffu;
    const uint32_t exponent = (bits >> 23) & 0xffu;
    // Normal halves: subtracting 112 << 10 moves the bias back, so 1.0f gives 0x1fc00 - 0x1c000 =
    // 0x3c00.
    if (exponent >= 113 && exponent <= 142)
        return static_cast<uint16_t>(sign | (((bits >> 13) & 0x3ffffu) - 0x1c000u));
    if (exponent >= 143 && exponent <= 254)
        return static_cast<uint16_t>(sign | 0x7c00u);
    if (exponent == 255)
        return static_cast<uint16_t>(sign | 0x7c00u | (mantissa != 0 ? 1u : 0u));
    // Subnormal halves: the implied leading one becomes a stored bit, so 2^-15 (exponent 112)
    // gives 0x200.
    if (exponent >= 104 && exponent <= 112)
        return static_cast<uint16_t>(sign | (1u << (exponent - 103)) | (mantissa >> (126 - exponent)));
    if (exponent == 103)
        return static_cast<uint16_t>(sign | 1u);
    return static_cast<uint16_t>(sign);
}
