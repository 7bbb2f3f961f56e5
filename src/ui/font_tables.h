// ui/font_tables.h: the glyph tables shared by the font module's sources (not for other modules): which
// byte has which glyph position, which code point a TrueType font renders there, the bitmap fonts' glyph
// widths and ink rows, and the rounding every metric uses.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "ui/font.h"

namespace quenvar_dovri::font_tables {

// The GL colour for text: inside a glyph batch it applies to the quads that follow and becomes the GL
// colour when the batch ends; outside one it is set at once.
void text_colour(float r, float g, float b);

// The GL state and the one GL_QUADS batch of a text in this font (alpha test, blending for TrueType, the
// font's texture), as Font::draw sets them up and takes them down.
void begin_glyph_batch(const Font &font);
void end_glyph_batch(const Font &font);

// Nearest integer, halves away from zero. Every glyph drawn rounds a few products, so this stays inline
// instead of calling the library: the truncation and the fraction left are exact for these magnitudes.
inline int rnd(float x)
{
    if (!(std::fabs(x) < 1.0e9f))
        return static_cast<int>(std::lround(x));
    int whole = static_cast<int>(x);
    const float fraction = x - static_cast<float>(whole);
    if (fraction >= 0.5f)
        ++whole;
    else if (fraction <= -0.5f)
        --whole;
    return whole;
}

using position_table = std::array<int, NUM_GLYPH_POSITIONS>;

// The Latin-1 letters with a glyph: (byte, position). 236 and 237 share a position, as do 242 and 243.
inline constexpr std::pair<unsigned char, int> latin1_positions[] = {
    {233, 96},  {226, 97},  {224, 98},  {231, 99},  {234, 100}, {235, 101}, {232, 102}, {239, 103}, {244, 104},
    {249, 105}, {228, 106}, {246, 107}, {252, 108}, {196, 109}, {214, 110}, {220, 111}, {223, 112}, {230, 113},
    {248, 114}, {229, 115}, {198, 116}, {216, 117}, {197, 118}, {241, 119}, {209, 120}, {225, 121}, {193, 122},
    {201, 123}, {236, 124}, {237, 124}, {205, 125}, {242, 126}, {243, 126}, {211, 127}, {250, 128}, {218, 129},
};

inline constexpr std::array<int, 256> pos_table = [] {
    std::array<int, 256> table{};
    for (int &p : table)
        p = -1;
    for (int c = 32; c <= 126; ++c)
        table[static_cast<size_t>(c)] = c - 32;
    for (const auto &[byte, pos] : latin1_positions)
        table[byte] = pos;
    return table;
}();

// The code point a TrueType font renders at each position.
inline constexpr std::array<uint16_t, NUM_GLYPH_POSITIONS> glyphs = [] {
    std::array<uint16_t, NUM_GLYPH_POSITIONS> table{};
    for (int p = 0; p <= 94; ++p)
        table[static_cast<size_t>(p)] = static_cast<uint16_t>(0x20 + p);
    table[95] = 0xFC;   // reached by no byte
    for (const auto &[byte, pos] : latin1_positions)
        if (byte != 236 && byte != 242)   // the shared positions render the second byte's letter
            table[static_cast<size_t>(pos)] = byte;
    table[130] = 0xFB;
    table[131] = 0xEE;
    return table;
}();

inline constexpr position_table widths_1 = [] {
    position_table w{};
    const int first[98] = {
        4,  2,  7,  11, 8,  12, 12, 2,  7,  7, 9,  10, 3,  8,    // 0-13
        2,  10, 10, 10, 8,  8,  10, 7,  9,  9, 9,  9,  3,  3,    // 14-27
        10, 10, 10, 9,  12, 12, 9,  10, 10, 9, 9,  10, 9,  8,    // 28-41
        7,  11, 8,  11, 10, 11, 9,  11, 11, 9, 10, 9,  12, 12,   // 42-55
        12, 12, 10, 6,  10, 6,  10, 12, 3,  11, 9, 9,  9,  9,    // 56-69
        8,  9,  9,  4,  6,  10, 4,  11, 9,  10, 9, 9,  8,  8,    // 70-83
        8,  9,  10, 12, 10, 10, 9,  8,  2,  8, 10, 8,  12, 12,   // 84-97
    };
    for (size_t p = 0; p < w.size(); ++p)
        w[p] = p < 98 ? first[p] : 12;
    return w;
}();

inline constexpr position_table widths_2 = [] {
    position_table w{};
    const int first[118] = {
        8,  8,  8,  10, 8,  10, 10, 8,  8,  8,  8,  10, 8,  8,    // 0-13
        8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,    // 14-27
        10, 10, 10, 8,  12, 10, 10, 10, 10, 10, 10, 10, 10, 10,   // 28-41
        10, 10, 10, 10, 10, 10, 10, 10, 8,  10, 10, 10, 10, 10,   // 42-55
        10, 10, 10, 10, 10, 10, 10, 8,  8,  8,  8,  8,  8,  8,    // 56-69
        10, 8,  8,  8,  8,  8,  8,  10, 8,  8,  8,  8,  8,  8,    // 70-83
        8,  8,  8,  10, 8,  8,  8,  10, 8,  10, 10, 8,  10, 8,    // 84-97
        8,  8,  10, 10, 10, 8,  10, 10, 8,  8,  8,  12, 12, 12,   // 98-111
        10, 10, 12, 10, 12, 12,                                   // 112-117
    };
    for (size_t p = 0; p < w.size(); ++p)
        w[p] = p < 118 ? first[p] : 0;
    return w;
}();

// First ink row of each glyph of bitmap fonts 0 and 1.
inline constexpr position_table top_1 = {
    15, 2,  2,  2,  1,  2,  3,  2,  2,  2,  2,  6,  11, 8,    // 0-13
    11, 0,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  6,  6,    // 14-27
    6,  7,  6,  2,  3,  2,  2,  2,  2,  2,  2,  2,  2,  2,    // 28-41
    2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,    // 42-55
    2,  2,  2,  1,  0,  1,  -1, 4,  1,  5,  2,  5,  2,  5,    // 56-69
    2,  5,  2,  1,  1,  2,  2,  5,  5,  5,  5,  5,  5,  5,    // 70-83
    3,  5,  5,  5,  5,  5,  5,  2,  2,  2,  8,  2,  1,  1,    // 84-97
    1,  6,  1,  2,  1,  2,  1,  1,  2,  2,  2,  -1, -1, -1,   // 98-111
    2,  5,  5,  1,  2,  2,  -1, 2,  0,  1,  0,  0,  1,  0,    // 112-125
    1,  0,  1,  0,  1,  1,                                    // 126-131
};

// Last ink row of each glyph of bitmap fonts 0 and 1.
inline constexpr position_table bottom_1 = {
    15, 15, 9,  17, 18, 15, 15, 9,  17, 17, 12, 15, 18, 11,   // 0-13
    15, 17, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 17,   // 14-27
    15, 13, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,   // 28-41
    15, 15, 15, 15, 15, 15, 15, 18, 15, 15, 15, 15, 15, 15,   // 42-55
    15, 15, 15, 17, 17, 17, 6,  17, 6,  15, 15, 15, 15, 15,   // 56-69
    15, 18, 15, 15, 18, 15, 15, 15, 15, 15, 18, 18, 15, 15,   // 70-83
    15, 15, 15, 15, 15, 18, 15, 19, 19, 19, 12, 15, 15, 15,   // 84-97
    15, 19, 15, 15, 15, 15, 15, 15, 15, 15, 15, 16, 16, 16,   // 98-111
    15, 15, 15, 15, 15, 15, 16, 15, 15, 15, 16, 16, 15, 16,   // 112-125
    15, 16, 15, 16, 15, 15,                                   // 126-131
};

inline constexpr int asterisk_centers[7] = {7, 7, 7, 7, 6, 5, 6};

constexpr position_table letter_freqs()
{
    constexpr std::pair<int, int> weights[] = {
        {0, 1647}, {2, 33},   {4, 6},    {6, 1},    {7, 24},   {8, 6},    {9, 6},    {10, 2},   {12, 116},
        {13, 30},  {14, 111}, {15, 1},   {16, 64},  {17, 54},  {18, 39},  {19, 22},  {20, 23},  {21, 44},
        {22, 18},  {23, 14},  {24, 21},  {25, 33},  {26, 6},   {27, 4},   {31, 1},   {33, 33},  {34, 20},
        {35, 27},  {36, 15},  {37, 16},  {38, 12},  {39, 11},  {40, 15},  {41, 26},  {42, 9},   {43, 5},
        {44, 13},  {45, 31},  {46, 24},  {47, 12},  {48, 17},  {49, 1},   {50, 17},  {51, 36},  {52, 38},
        {53, 7},   {54, 4},   {55, 13},  {56, 1},   {57, 11},  {58, 1},   {65, 619}, {66, 102}, {67, 231},
        {68, 279}, {69, 911}, {70, 153}, {71, 142}, {72, 348}, {73, 533}, {74, 8},   {75, 54},  {76, 300},
        {77, 173}, {78, 534}, {79, 556}, {80, 148}, {81, 6},   {82, 487}, {83, 492}, {84, 648}, {85, 190},
        {86, 77},  {87, 119}, {88, 15},  {89, 125}, {90, 8},
    };
    position_table f{};
    for (const auto &[pos, weight] : weights)
        f[static_cast<size_t>(pos)] = weight;
    return f;
}

static_assert([] {
    int total = 0;
    for (int w : letter_freqs())
        total += w;
    return total == 9999;
}(), "the letter weights add up to 9999");

} // namespace quenvar_dovri::font_tables
