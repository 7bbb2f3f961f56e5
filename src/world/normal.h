// world/normal.h: the 16-bit compressed normals of 3D-object files.
#pragma once
#include <cstdint>

// Bits 0-6 and 7-12 are two magnitudes, bits 13, 14 and 15 the signs of z, y and x; the result has
// unit length.
void uncompress_normal(uint16_t code, float normal[3]);
