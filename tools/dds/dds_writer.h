// tools/dds/dds_writer.h: writes DDS files of every layout the client reads (S3TC DXT1/3/5, ATI1/2 and the
// mask layouts), with full mip chains. Header-only so the tests, the benchmarks, the sample-data generator and
// the command-line tool share one writer. The block encoders are simple (bounding-box end points, nearest
// palette entry); they aim at valid, predictable data, not at best quality.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace dds_writer {

// The order is part of the code: format_name and make_header use the value as a table index, and
// is_block_format counts everything up to ATI2 as block-compressed. A new block layout must go
// before or at that limit, and the tables must change with it.
enum class Format {
    DXT1,    // four-colour blocks, opaque
    DXT1A,   // three-colour blocks with transparent black for alpha below 128
    DXT3,
    DXT5,
    ATI1,    // red channel
    ATI2,    // red, then alpha
    A8,
    L8,      // red channel as luminance
    LA8,
    RGBA4,
    R5G6B5,
    RGB5A1,
    RGB8,
    RGBA8,
    BGR8,
    BGRA8,
    X8R8G8B8,   // 32-bit pixels, blue in the lowest byte, the top byte unused
    X8B8G8R8,   // 32-bit pixels, red in the lowest byte, the top byte unused
};

// format_from_name searches only this list, so a layout left out of it cannot be chosen by name.
inline const Format all_formats[] = {Format::DXT1,     Format::DXT1A,   Format::DXT3,   Format::DXT5,
                                     Format::ATI1,     Format::ATI2,    Format::A8,     Format::L8,
                                     Format::LA8,      Format::RGBA4,   Format::R5G6B5, Format::RGB5A1,
                                     Format::RGB8,     Format::RGBA8,   Format::BGR8,   Format::BGRA8,
                                     Format::X8R8G8B8, Format::X8B8G8R8};

// The names stand in enum order, not in the order of all_formats.
inline const char *format_name(Format f)
{
    static const char *const names[] = {"dxt1", "dxt1a", "dxt3",   "dxt5",   "ati1", "ati2",  "a8",   "l8",
                                        "la8",  "rgba4", "r5g6b5", "rgb5a1", "rgb8", "rgba8", "bgr8", "bgra8",
                                        "x8r8g8b8", "x8b8g8r8"};
    return names[int(f)];
}

// The match is exact and case-sensitive. On false, out keeps its former value.
inline bool format_from_name(const std::string &name, Format &out)
{
    for (Format f : all_formats) {
        if (name == format_name(f)) {
            out = f;
            return true;
        }
    }
    return false;
}

inline bool is_block_format(Format f)
{
    return f <= Format::ATI2;
}

// An RGBA8 picture, rows top first.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
    // Nothing is checked here: x and y must be inside the picture, which gather and make_mip_chain
    // ensure by clamping. The pointer is good only until rgba is resized.
    const uint8_t *pixel(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Offsets of the header fields, counted from the start of the file (magic included).
namespace offset {
// The pixels start at 128: 4 bytes of magic and the 124-byte header.
constexpr size_t header_size = 4, flags = 8, height = 12, width = 16, pitch = 20, depth = 24, mipmap_count = 28,
                 pf_size = 76, pf_flags = 80, fourcc = 84, bpp = 88, red_mask = 92, green_mask = 96,
                 blue_mask = 100, alpha_mask = 104, caps = 108, caps2 = 112, data = 128;
}

// Writes the lowest byte first whatever the host's byte order, and grows the file with zero bytes
// when the field lies past its end.
inline void set_u32(std::string &file, size_t at, uint32_t value)
{
    if (file.size() < at + 4)
        file.resize(at + 4, '\0');
    for (int i = 0; i < 4; i++)
        file[at + i] = char((value >> (8 * i)) & 0xff);
}

// The counterpart of set_u32, but it does not grow anything: at + 4 must not exceed the file size.
// The cast to uint8_t keeps bytes of 0x80 and above from being sign-extended into the higher bits.
inline uint32_t get_u32(const std::string &file, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        v |= uint32_t(uint8_t(file[at + i])) << (8 * i);
    return v;
}

// Counts halvings of the longer side, which matches the length of make_mip_chain: 16 x 4 gives 16,
// 8, 4, 2, 1, so 5 levels.
inline uint32_t level_count(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1)
        levels++;
    return levels;
}

// Box-filtered chain from the picture down to 1 x 1.
inline std::vector<Image> make_mip_chain(const Image &base)
{
    std::vector<Image> chain{base};
    while (chain.back().width > 1 || chain.back().height > 1) {
        const Image &src = chain.back();
        Image dst;
        // A side that has reached 1 stays there while the other goes on shrinking: 4 x 1 is
        // followed by 2 x 1, then 1 x 1.
        dst.width = std::max<uint32_t>(1, src.width / 2);
        dst.height = std::max<uint32_t>(1, src.height / 2);
        dst.rgba.resize(size_t(dst.width) * dst.height * 4);
        for (uint32_t y = 0; y < dst.height; y++) {
            for (uint32_t x = 0; x < dst.width; x++) {
                // The clamp matters when a side is 1: both columns or rows are then the same one,
                // counted twice, and the divisor of 4 still holds. A source 5 wide gives a level 2
                // wide that reads columns 0 to 3.
                const uint32_t x0 = std::min(x * 2, src.width - 1), x1 = std::min(x * 2 + 1, src.width - 1);
                const uint32_t y0 = std::min(y * 2, src.height - 1), y1 = std::min(y * 2 + 1, src.height - 1);
                for (int c = 0; c < 4; c++) {
                    const unsigned sum = src.pixel(x0, y0)[c] + src.pixel(x1, y0)[c] + src.pixel(x0, y1)[c] +
                                         src.pixel(x1, y1)[c];
                    // Adding 2 rounds to nearest: a sum of 10 gives 3. The largest sum, 1020,
                    // gives 255, so the byte cannot overflow.
                    dst.rgba[(size_t(y) * dst.width + x) * 4 + c] = uint8_t((sum + 2) / 4);
                }
            }
        }
        // This must come last in the loop, since push_back may move the chain's elements and leave
        // src dangling.
        chain.push_back(std::move(dst));
    }
    return chain;
}

namespace detail {

// Adding 127 before dividing rounds to nearest: a red of 128 becomes (3968 + 127) / 255 = 16. The
// shifts bind more loosely than the division and more tightly than the |, so no further brackets
// are needed.
inline uint16_t to_565(const uint8_t *c)
{
    return uint16_t((c[0] * 31 + 127) / 255 << 11 | (c[1] * 63 + 127) / 255 << 5 | (c[2] * 31 + 127) / 255);
}

// Expands by truncating division, so 31 returns to 255 and 16 becomes 131. encode_colour measures
// distances against these expanded values, not the unrounded end points.
inline void from_565(uint16_t v, int out[3])
{
    out[0] = ((v >> 11) & 31) * 255 / 31;
    out[1] = ((v >> 5) & 63) * 255 / 63;
    out[2] = (v & 31) * 255 / 31;
}

inline void put16(std::string &out, uint16_t v)
{
    out += char(v & 0xff);
    out += char(v >> 8);
}

// The 4 x 4 block at (bx, by), edge pixels repeated for levels smaller than a block.
inline void gather(const Image &img, uint32_t bx, uint32_t by, uint8_t block[16][4])
{
    // In a picture 2 pixels wide, columns 0 to 3 of the block read 0, 1, 1, 1.
    for (uint32_t y = 0; y < 4; y++)
        for (uint32_t x = 0; x < 4; x++)
            std::memcpy(block[y * 4 + x],
                        img.pixel(std::min(bx * 4 + x, img.width - 1), std::min(by * 4 + y, img.height - 1)), 4);
}

// Appends 8 bytes: two 5:6:5 end points, then a 2-bit palette index for each pixel. The end points
// are the per-channel maximum and minimum of the block, so they need not be colours that occur in
// it.
inline void encode_colour(const uint8_t block[16][4], bool transparent_mode, std::string &out)
{
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    bool any_opaque = false;
    for (int i = 0; i < 16; i++) {
        // Transparent pixels are left out so that their hidden colour does not stretch the box and
        // cost the visible ones precision.
        if (transparent_mode && block[i][3] < 128)
            continue;
        any_opaque = true;
        for (int c = 0; c < 3; c++) {
            lo[c] = std::min(lo[c], block[i][c]);
            hi[c] = std::max(hi[c], block[i][c]);
        }
    }
    // With no opaque pixel, lo and hi still hold their inverted start values. Zeroing both gives
    // equal end points, hence a three-colour block in which every index is 3.
    if (!any_opaque)
        std::memset(lo, 0, 3), std::memset(hi, 0, 3);
    uint16_t c0 = to_565(hi), c1 = to_565(lo);
    // Four-colour blocks need c0 > c1, three-colour blocks c0 <= c1.
    if (transparent_mode ? c0 > c1 : c0 < c1)
        std::swap(c0, c1);
    int e0[3], e1[3], palette[4][3];
    from_565(c0, e0);
    from_565(c1, e1);
    // Taken from the packed values, as a decoder does. An opaque block of one colour has c0 == c1
    // and so is not in four-colour mode; its first three entries are equal, and the search below
    // settles on index 0.
    const bool four = c0 > c1;
    for (int c = 0; c < 3; c++) {
        palette[0][c] = e0[c];
        palette[1][c] = e1[c];
        palette[2][c] = four ? (2 * e0[c] + e1[c]) / 3 : (e0[c] + e1[c]) / 2;
        palette[3][c] = four ? (e0[c] + 2 * e1[c]) / 3 : 0;
    }
    uint32_t indices = 0;
    for (int i = 0; i < 16; i++) {
        uint32_t best = 0;
        if (transparent_mode && block[i][3] < 128) {
            best = 3;
        } else {
            int best_d = 1 << 30;
            // Entry 3 is left out in three-colour mode, because it means transparent black there
            // and an opaque pixel must not pick it.
            for (uint32_t p = 0; p < (four ? 4u : 3u); p++) {
                int d = 0;
                for (int c = 0; c < 3; c++)
                    d += (block[i][c] - palette[p][c]) * (block[i][c] - palette[p][c]);
                // The strict comparison gives ties to the lowest index.
                if (d < best_d)
                    best_d = d, best = p;
            }
        }
        // Pixel 0 takes the lowest two bits, pixel 15 the highest.
        indices |= best << (2 * i);
    }
    put16(out, c0);
    put16(out, c1);
    for (int i = 0; i < 4; i++)
        out += char((indices >> (8 * i)) & 0xff);
}

// Appends 8 bytes for one channel: maximum, minimum, then sixteen 3-bit indices. Serves red as
// well as alpha, chosen by channel.
inline void encode_interpolated(const uint8_t block[16][4], int channel, std::string &out)
{
    uint8_t lo = 255, hi = 0;
    for (int i = 0; i < 16; i++)
        lo = std::min(lo, block[i][channel]), hi = std::max(hi, block[i][channel]);
    // Storing the larger value first selects the mode with six steps in between. For 255 and 0,
    // entry 2 is 1530 / 7 = 218 and entry 7 is 36.
    int palette[8] = {hi, lo};
    for (int i = 1; i <= 6; i++)
        palette[i + 1] = ((7 - i) * hi + i * lo) / 7;
    uint64_t bits = 0;
    for (int i = 0; i < 16; i++) {
        uint64_t best = 0;
        int best_d = 1 << 30;
        // When all 16 values are equal only entry 0 is tried. Equal end points select the other
        // mode, where the later entries mean something else, but entry 0 is the first end point in
        // both.
        for (int p = 0; p < (hi > lo ? 8 : 1); p++) {
            const int d = std::abs(block[i][channel] - palette[p]);
            if (d < best_d)
                best_d = d, best = uint64_t(p);
        }
        bits |= best << (3 * i);
    }
    out += char(hi);
    out += char(lo);
    for (int i = 0; i < 6; i++)
        out += char((bits >> (8 * i)) & 0xff);
}

// Four bits per pixel, two pixels to a byte with the earlier one in the low half. Levels are 17
// apart, so 128 becomes 136 / 17 = 8 and 255 becomes 15.
inline void encode_explicit_alpha(const uint8_t block[16][4], std::string &out)
{
    for (int i = 0; i < 16; i += 2) {
        const int a = (block[i][3] + 8) / 17, b = (block[i + 1][3] + 8) / 17;
        out += char(a | b << 4);
    }
}

// The size of a pixel in bits and the mask of each channel within it, read as a little-endian
// value. A mask of 0 means the channel is not stored.
struct Layout {
    uint32_t bits, r, g, b, a;
    uint32_t unused = 0;   // bits the pixel holds but no mask names; written as a pattern a reader must skip
};

// Shared by encode_level, make_header and stored_level_size, so the pixels always agree with the
// masks in the header. Block layouts fall to the default of zero bits and must be handled before
// calling this.
inline Layout layout_of(Format f)
{
    switch (f) {
    case Format::A8: return {8, 0, 0, 0, 0xff};
    case Format::L8: return {8, 0xff, 0, 0, 0};
    case Format::LA8: return {16, 0xff, 0, 0, 0xff00};
    case Format::RGBA4: return {16, 0x0f00, 0x00f0, 0x000f, 0xf000};
    case Format::R5G6B5: return {16, 0xf800, 0x07e0, 0x001f, 0};
    case Format::RGB5A1: return {16, 0x7c00, 0x03e0, 0x001f, 0x8000};
    case Format::RGB8: return {24, 0xff, 0xff00, 0xff0000, 0};
    case Format::RGBA8: return {32, 0xff, 0xff00, 0xff0000, 0xff000000};
    case Format::BGR8: return {24, 0xff0000, 0xff00, 0xff, 0};
    case Format::BGRA8: return {32, 0xff0000, 0xff00, 0xff, 0xff000000};
    case Format::X8R8G8B8: return {32, 0xff0000, 0xff00, 0xff, 0, 0xff000000};
    case Format::X8B8G8R8: return {32, 0xff, 0xff00, 0xff0000, 0, 0xff000000};
    default: return {0, 0, 0, 0, 0};
    }
}

// Scales a byte to the mask's width and moves it into position. For 0x07e0 the shift is 5 and the
// top value 63, so 128 becomes 32, placed as 0x0400. The mask must be one unbroken run of bits.
inline uint32_t place(uint8_t value, uint32_t mask)
{
    // __builtin_ctz is undefined for 0, so absent channels leave here.
    if (!mask)
        return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t width = mask >> shift;
    return ((uint32_t(value) * width + 127) / 255) << shift;
}

} // namespace detail

// The stored bytes of one level.
inline std::string encode_level(Format f, const Image &img)
{
    std::string out;
    if (is_block_format(f)) {
        uint8_t block[16][4];
        // Rounded up, so a partial block is stored whole: a level 5 wide takes 2 blocks across.
        for (uint32_t by = 0; by < (img.height + 3) / 4; by++) {
            for (uint32_t bx = 0; bx < (img.width + 3) / 4; bx++) {
                detail::gather(img, bx, by, block);
                switch (f) {
                case Format::DXT1: detail::encode_colour(block, false, out); break;
                case Format::DXT1A: detail::encode_colour(block, true, out); break;
                case Format::DXT3:
                    // The alpha half comes before the colour half. The colour is encoded as opaque
                    // because alpha is already held separately.
                    detail::encode_explicit_alpha(block, out);
                    detail::encode_colour(block, false, out);
                    break;
                case Format::DXT5:
                    detail::encode_interpolated(block, 3, out);
                    detail::encode_colour(block, false, out);
                    break;
                case Format::ATI1: detail::encode_interpolated(block, 0, out); break;
                case Format::ATI2:
                    detail::encode_interpolated(block, 0, out);
                    detail::encode_interpolated(block, 3, out);
                    break;
                default: break;
                }
            }
        }
        return out;
    }
    const detail::Layout l = detail::layout_of(f);
    for (uint32_t i = 0; i < img.width * img.height; i++) {
        const uint8_t *p = &img.rgba[size_t(i) * 4];
        // The channels' masks do not overlap, so they can be joined with |. For the X8 layouts the
        // top byte becomes 0x5a, which shows up if a reader takes it for alpha.
        const uint32_t v = detail::place(p[0], l.r) | detail::place(p[1], l.g) | detail::place(p[2], l.b) |
                           detail::place(p[3], l.a) | (0x5a5a5a5au & l.unused);
        // Writes only the bytes the pixel has, lowest first: three for a 24-bit layout. Rows
        // follow each other without padding.
        for (uint32_t b = 0; b < l.bits / 8; b++)
            out += char((v >> (8 * b)) & 0xff);
    }
    return out;
}

// A valid header for `levels` levels (mipmap flags only when levels > 1), followed by nothing.
inline std::string make_header(Format f, uint32_t width, uint32_t height, uint32_t levels)
{
    std::string file = "DDS ";
    // Zero-fills the header up to where the data begins, so every field not set below reads as 0.
    file.resize(offset::data, '\0');
    set_u32(file, offset::header_size, 124);
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    uint32_t caps = 0x1000;
    if (levels > 1) {
        flags |= 0x20000;
        caps |= 0x8 | 0x400000;
    }
    set_u32(file, offset::flags, flags);
    set_u32(file, offset::height, height);
    set_u32(file, offset::width, width);
    set_u32(file, offset::mipmap_count, levels);
    set_u32(file, offset::pf_size, 32);
    set_u32(file, offset::caps, caps);
    if (is_block_format(f)) {
        // Indexed by the enum value. DXT1A shares the code of DXT1, since the order of the end
        // points in each block tells the two modes apart.
        static const char *const fourccs[] = {"DXT1", "DXT1", "DXT3", "DXT5", "ATI1", "ATI2"};
        const char *cc = fourccs[int(f)];
        set_u32(file, offset::pf_flags, 0x4);
        // The first letter goes in the lowest byte, so set_u32 writes the code in reading order.
        set_u32(file, offset::fourcc, uint32_t(uint8_t(cc[0])) | uint32_t(uint8_t(cc[1])) << 8 |
                                          uint32_t(uint8_t(cc[2])) << 16 | uint32_t(uint8_t(cc[3])) << 24);
    } else {
        const detail::Layout l = detail::layout_of(f);
        uint32_t pf_flags = 0x40;
        if (f == Format::A8)
            pf_flags = 0x2;
        else if (f == Format::L8 || f == Format::LA8)
            pf_flags = 0x20000;
        // A8 is left out because its own flag already stands for a pixel with alpha alone.
        if (l.a && f != Format::A8)
            pf_flags |= 0x1;
        set_u32(file, offset::pf_flags, pf_flags);
        set_u32(file, offset::bpp, l.bits);
        set_u32(file, offset::red_mask, l.r);
        set_u32(file, offset::green_mask, l.g);
        set_u32(file, offset::blue_mask, l.b);
        set_u32(file, offset::alpha_mask, l.a);
    }
    return file;
}

// A whole file: the picture and, with `mipmaps`, its box-filtered chain down to 1 x 1.
inline std::string write_dds(Format f, const Image &base, bool mipmaps = true)
{
    // Checked before any encoding: with a zero side the clamps to width - 1 or height - 1 would
    // wrap around, and a short rgba would be read past its end.
    if (base.width == 0 || base.height == 0 || base.rgba.size() != size_t(base.width) * base.height * 4)
        throw std::invalid_argument("dds_writer: bad image");
    std::vector<Image> chain = mipmaps ? make_mip_chain(base) : std::vector<Image>{base};
    // The level count comes from the chain itself, so the header matches the levels appended,
    // largest first.
    std::string file = make_header(f, base.width, base.height, uint32_t(chain.size()));
    for (const Image &level : chain)
        file += encode_level(f, level);
    return file;
}

// A file whose levels are given as stored bytes (e.g. random blocks), for decoder tests.
inline std::string write_dds_raw(Format f, uint32_t width, uint32_t height, uint32_t levels, const std::string &data)
{
    // The length of data is not compared with the sizes in the header; stored_level_size gives the
    // bytes needed for each level.
    return make_header(f, width, height, levels) + data;
}

// Stored bytes of one level of `f`, for sizing raw data.
inline size_t stored_level_size(Format f, uint32_t width, uint32_t height, uint32_t level)
{
    // Sides stop at 1, as in make_mip_chain. level must be below 32, the width of the shifted
    // type.
    const size_t w = std::max<uint32_t>(1, width >> level), h = std::max<uint32_t>(1, height >> level);
    if (is_block_format(f)) {
        // A 5 x 5 level takes 2 x 2 blocks: 32 bytes in DXT1, 64 in DXT5.
        const size_t block = (f == Format::DXT1 || f == Format::DXT1A || f == Format::ATI1) ? 8 : 16;
        return ((w + 3) / 4) * ((h + 3) / 4) * block;
    }
    return w * h * detail::layout_of(f).bits / 8;
}

} // namespace dds_writer
