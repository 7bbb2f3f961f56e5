// world/half.h: IEEE 754 half-precision floats, as 3D-object files store positions and texture
// coordinates.
#pragma once
#include <cstdint>

// The binary32 value of binary16 bits: exact for normal and subnormal values, infinities kept, a NaN
// keeps its sign and its mantissa (shifted up by 13). One table lookup.
float half_to_float(uint16_t value);
// The half bits of float bits, rounding toward zero; values too large become infinity, too small zero.
uint16_t float_to_half(uint32_t bits);
