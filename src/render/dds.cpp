// render/dds.cpp: DDS header checks, level selection and the S3TC / ATI block decoders.
#include "render/dds.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"

namespace {

constexpr uint32_t FOURCC_DXT1 = dds_fourcc('D', 'X', 'T', '1');
constexpr uint32_t FOURCC_DXT2 = dds_fourcc('D', 'X', 'T', '2');
constexpr uint32_t FOURCC_DXT3 = dds_fourcc('D', 'X', 'T', '3');
constexpr uint32_t FOURCC_DXT4 = dds_fourcc('D', 'X', 'T', '4');
constexpr uint32_t FOURCC_DXT5 = dds_fourcc('D', 'X', 'T', '5');
constexpr uint32_t FOURCC_ATI1 = dds_fourcc('A', 'T', 'I', '1');
constexpr uint32_t FOURCC_ATI2 = dds_fourcc('A', 'T', 'I', '2');

// Little-endian reads over the file layer's buffer; every read is checked against the end.
class ByteReader {
public:
    ByteReader(const unsigned char *data, uint64_t size) : data_(data), size_(size) {}
    bool u32(uint32_t &value)
    {
        // pos_ does not pass size_, so this unsigned difference cannot wrap, whereas adding a
        // large count to pos_ could.
        if (size_ - pos_ < 4)
            return false;
        // Built byte by byte, so the value depends neither on the host's byte order nor on the
        // alignment of the buffer.
        value = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 | uint32_t(data_[pos_ + 2]) << 16 |
                uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    bool bytes(void *out, uint64_t count)
    {
        if (size_ - pos_ < count)
            return false;
        std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }

private:
    const unsigned char *data_;
    uint64_t size_;
    uint64_t pos_ = 0;
};

bool is_block_fourcc(uint32_t fourcc)
{
    return fourcc == FOURCC_DXT1 || fourcc == FOURCC_DXT2 || fourcc == FOURCC_DXT3 || fourcc == FOURCC_DXT4 ||
           fourcc == FOURCC_DXT5 || fourcc == FOURCC_ATI1 || fourcc == FOURCC_ATI2;
}

// Bytes for one block of 4x4 pixels. An unknown FourCC gives 0, so its levels count as empty in
// the length check and the file is turned down later, in decode_levels.
uint32_t block_bytes(uint32_t fourcc)
{
    if (fourcc == FOURCC_DXT1 || fourcc == FOURCC_ATI1)
        return 8;
    if (is_block_fourcc(fourcc))
        return 16;
    return 0;
}

uint32_t mask_bits(const DdsPixelFormat &pf)
{
    // The masks are merged before counting, so a bit shared by several masks counts once: a
    // luminance layout with 0xff in red, green and blue has 8 bits, not 24.
    return uint32_t(std::popcount(pf.red_mask | pf.green_mask | pf.blue_mask | pf.alpha_mask));
}

// The most levels a width x height picture can have: 1 + floor(log2(max(w, h))), at most 16.
uint32_t max_levels(uint32_t width, uint32_t height)
{
    const uint32_t largest = std::max(width, height);
    // For 300 x 20 the bit width of 300 is 9, which gives 9 levels: 300, 150, 75, 37, 18, 9, 4, 2,
    // 1. The zero case is split off because bit_width(0) - 1 is negative.
    const uint32_t levels = largest == 0 ? 1 : 1 + uint32_t(std::bit_width(largest) - 1);
    return std::min<uint32_t>(levels, MAX_IMAGE_LEVELS);
}

struct MaskRow {
    uint32_t red, green, blue, alpha;
    image_format format;
    uint32_t bpp; // the format's own pixel size
};

// Columns are the red, green, blue and alpha masks. format_of_masks takes the first row that fits
// and treats the first three rows more loosely by index, so rows cannot be reordered or inserted
// at the top without changing it.
constexpr MaskRow mask_rows[] = {
    {0, 0, 0, 0xff, IMAGE_FORMAT_A8, 8},
    {0xff, 0xff, 0xff, 0, IMAGE_FORMAT_L8, 8},
    {0xff, 0xff, 0xff, 0xff00, IMAGE_FORMAT_LA8, 16},
    {0x0f00, 0x00f0, 0x000f, 0xf000, IMAGE_FORMAT_RGBA4, 16},
    {0xf800, 0x07e0, 0x001f, 0, IMAGE_FORMAT_R5G6B5, 16},
    {0x7c00, 0x03e0, 0x001f, 0x8000, IMAGE_FORMAT_RGB5_A1, 16},
    {0xff, 0xff00, 0xff0000, 0, IMAGE_FORMAT_RGB8, 24},
    {0xff, 0xff00, 0xff0000, 0xff000000, IMAGE_FORMAT_RGBA8, 32},
    {0xff0000, 0xff00, 0xff, 0, IMAGE_FORMAT_BGR8, 24},
    {0xff0000, 0xff00, 0xff, 0xff000000, IMAGE_FORMAT_BGRA8, 32},
};

// The image_format of an RGB layout, or -1 when its masks match no row.
int format_of_masks(const DdsPixelFormat &pf)
{
    const uint32_t all = pf.red_mask | pf.green_mask | pf.blue_mask;
    for (size_t i = 0; i < std::size(mask_rows); i++) {
        const MaskRow &row = mask_rows[i];
        // The alpha and luminance rows also accept a colour mask that holds all three colour masks.
        const bool loose = i < 3;
        // With 0xff in all four masks and 8 bits a pixel, the first row matches although it wants
        // zero colour masks. A true RGB layout cannot match this way, since none of its masks
        // equals the union of the three.
        auto same = [&](uint32_t mask, uint32_t want) { return mask == want || (loose && mask == all); };
        // The stored pixel size follows the masks (complete_header); a row whose pixels are of another size
        // would make GL read past the level or misread it, so such masks take the unpack path instead.
        if (same(pf.red_mask, row.red) && same(pf.green_mask, row.green) && same(pf.blue_mask, row.blue) &&
            pf.alpha_mask == row.alpha)
            return pf.bpp == row.bpp ? int(row.format) : -1;
    }
    return -1;
}

// Reads the header without changing it. Structural errors end with false; the inconsistent
// DDSCAPS_COMPLEX combinations near the end are logged and the file is still accepted.
bool check_header(const DdsHeader &h, const char *name)
{
    if (h.size != DDS_HEADER_SIZE) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. Size of header is %u bytes, but must be %u bytes for valid DDS files.", name,
                  h.size, DDS_HEADER_SIZE);
        return false;
    }
    if (h.pixel_format.size != DDS_PIXEL_FORMAT_SIZE) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. Size of pixe format header is %u bytes, but must be %u bytes for valid DDS "
                  "files.",
                  name, h.pixel_format.size, DDS_PIXEL_FORMAT_SIZE);
        return false;
    }
    const uint32_t required = DDSD_CAPS | DDSD_PIXELFORMAT | DDSD_WIDTH | DDSD_HEIGHT;
    // Comparing with the whole set demands all four flags; a plain nonzero test would be content
    // with one.
    if ((h.flags & required) != required) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. At least the DDSD_CAPS, DDSD_PIXELFORMAT, DDSD_WIDTH and DDSD_HEIGHT flags "
                  "must be set for a valid DDS file.",
                  name);
        return false;
    }
    if (!(h.caps & DDSCAPS_TEXTURE)) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. At least DDSCAPS_TEXTURE cap must be set for a valid DDS file.", name);
        return false;
    }
    const bool cube = h.caps2 & DDSCAPS2_CUBEMAP;
    const bool volume = h.caps2 & DDSCAPS2_VOLUME;
    if (cube && !(h.caps2 & DDSCAPS2_CUBEMAP_ALL_FACES)) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. At least one cube map face must be set for a valid cube map DDS file.",
                  name);
        return false;
    }
    if (cube && volume) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. A valid DDS file can only be a cube map or a volume, not both.", name);
        return false;
    }
    // Refusing a depth on other images means that complete_header can give them a depth of 1.
    if ((h.flags & DDSD_DEPTH) && !volume) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. Only volmue images can have a detph value in a valid DDS file.", name);
        return false;
    }
    const bool complex = h.caps & DDSCAPS_COMPLEX;
    const bool mipmap = h.caps & DDSCAPS_MIPMAP;
    if (cube && !complex)
        log_warning(__FILE__, __LINE__,
                    "File '%s' is invalid. DDSCAPS_COMPLEX cap should be set for a valid cube map DDS file.", name);
    if (volume && !complex)
        log_warning(__FILE__, __LINE__,
                    "File '%s' is invalid. DDSCAPS_COMPLEX cap should be set for a valid volume DDS file.", name);
    if (mipmap && !complex)
        log_warning(__FILE__, __LINE__,
                    "File '%s' is invalid. DDSCAPS_COMPLEX cap should be set for a valid DDS file with mipmaps.", name);
    if (complex && !mipmap && !cube && !volume)
        log_warning(__FILE__, __LINE__,
                    "File '%s' is invalid. DDSCAPS_COMPLEX cap should be set only if the DDS file is a cube map, a "
                    "volume and/or has mipmaps.",
                    name);
    return true;
}

// Steps after the checks: pixel-format fix-ups, level count, depth, and our own size limits.
bool complete_header(DdsHeader &h, const char *name)
{
    DdsPixelFormat &pf = h.pixel_format;
    const bool fourcc = pf.flags & DDPF_FOURCC;
    const bool rgb = pf.flags & DDPF_RGB;
    if (fourcc && rgb) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. A valid DDS file must set either DDPF_FORCC or DDPF_RGB as pixel format "
                  "flags.",
                  name);
        return false;
    }
    if (!fourcc && !rgb) {
        if (pf.flags & DDPF_LUMINANCE) {
            // A luminance file describes its grey in the red mask. Copying that to green and blue
            // makes the layout fit the luminance rows and makes the unpack path write grey. It
            // must precede the pixel-size step, which reads the masks.
            pf.green_mask = pf.red_mask;
            pf.blue_mask = pf.red_mask;
        } else if (!(pf.flags & DDPF_ALPHA)) {
            log_error(__FILE__, __LINE__,
                      "File '%s' is invalid. A valid DDS file must set either DDPF_FORCC or DDPF_RGB as pixe format "
                      "flags.",
                      name);
            return false;
        }
    }
    // Without the mipmap cap the stored count is ignored. From here on the count is at least 1,
    // which load_dds_bytes needs when it subtracts 1 from it.
    if (!(h.caps & DDSCAPS_MIPMAP)) {
        h.mipmap_count = 1;
    } else if (h.mipmap_count == 0) {
        log_error(__FILE__, __LINE__,
                  "File '%s' is invalid. Mipmaped images must have a mipmap count greather than zero.", name);
        return false;
    }
    if (!(h.flags & DDSD_DEPTH)) {
        h.depth = 1;
    } else if (h.depth == 0) {
        log_error(__FILE__, __LINE__, "File '%s' is invalid. Volmue images must have a depth greather than zero.",
                  name);
        return false;
    }
    // A mask layout is read at its stored pixel size when that is a whole number of bytes (at most four)
    // that holds every mask bit: X8R8G8B8 stores 24 bits of colour in four bytes. Any other size is the
    // one the masks need, so a level's byte size always matches what the decoder and GL read from it.
    if (!fourcc) {
        const uint32_t all = pf.red_mask | pf.green_mask | pf.blue_mask | pf.alpha_mask;
        // One more than the position of the highest mask bit. Masks 0xff0000, 0xff00 and 0xff
        // reach 24, so a stored size of 32 is kept and 16 is replaced.
        const uint32_t reach = all == 0 ? 0 : 32 - uint32_t(std::countl_zero(all));
        const bool stored_fits = pf.bpp % 8 == 0 && pf.bpp >= 8 && pf.bpp <= 32 && pf.bpp >= reach;
        // Rounds the number of mask bits up to whole bytes: 15 bits become (15 + 7) / 8 * 8 = 16.
        // Masks without bits give 0, which load_dds_bytes refuses.
        const uint32_t bpp = (mask_bits(pf) + 7) / 8 * 8;
        if (!stored_fits && bpp != pf.bpp)
            pf.bpp = bpp;
    }
    // This bound comes before the level arithmetic because get_dds_sizes_and_offsets narrows its
    // results to 32 bits.
    if (h.width == 0 || h.height == 0 || h.width > DDS_MAX_DIMENSION || h.height > DDS_MAX_DIMENSION) {
        log_error(__FILE__, __LINE__, "File '%s' is invalid. Its size <%u, %u> must lie between 1 and %u.", name,
                  h.width, h.height, DDS_MAX_DIMENSION);
        return false;
    }
    const uint32_t levels = max_levels(h.width, h.height);
    if (h.mipmap_count > levels) {
        log_warning(__FILE__, __LINE__, "File '%s' claims %u mipmaps; a <%u, %u> image holds at most %u.", name,
                    h.mipmap_count, h.width, h.height, levels);
        // An exaggerated count is cut, not refused: a 64 x 16 image claiming 10 levels goes on
        // with 7, and the file length is then checked against those 7.
        h.mipmap_count = levels;
    }
    return true;
}

uint32_t level_dim(uint32_t base, uint32_t level)
{
    // Sides halve rounding down but stop at 1, so the two can bottom out at different levels: 64 x
    // 16 at level 5 is 2 x 1, since 16 >> 5 is 0.
    return std::max<uint32_t>(1, base >> level);
}

bool read_header(const unsigned char *data, uint64_t size, const char *name, DdsHeader &h)
{
    ByteReader reader(data, size);
    unsigned char magic[4];
    // The bytes are fetched through the reader first, so check_dds has four of them to compare
    // even when the file is tiny.
    if (!reader.bytes(magic, 4) || !check_dds(magic)) {
        log_error(__FILE__, __LINE__, "File '%s' is invalid. Wrong magic number for a valid DDS.", name);
        return false;
    }
    uint32_t words[DDS_HEADER_SIZE / 4];
    for (uint32_t &word : words) {
        if (!reader.u32(word)) {
            log_error(__FILE__, __LINE__, "File '%s' is invalid. It ends inside the DDS header.", name);
            return false;
        }
    }
    // The words are already in host order, so DdsHeader must consist of 32-bit fields in file
    // order and be no larger than the word array.
    std::memcpy(&h, words, sizeof(h));
    // The order matters: complete_header rewrites fields and takes the flags as already checked.
    return check_header(h, name) && complete_header(h, name);
}

// The stored bytes of every level the header names must lie inside the file.
bool check_data_length(const DdsHeader &h, uint64_t file_size, const char *name)
{
    // Covers the full level chain even if the caller wants one level. The copy and decode steps do
    // no bounds checks of their own and depend on this one.
    const uint64_t needed = DDS_DATA_OFFSET + get_dds_size(h, 0, h.mipmap_count, false);
    if (file_size < needed) {
        log_error(__FILE__, __LINE__, "File '%s' is invalid. It holds %llu bytes, but its levels need %llu bytes.",
                  name, static_cast<unsigned long long>(file_size), static_cast<unsigned long long>(needed));
        return false;
    }
    return true;
}

// Makes level `first` the image's own top level: with a 256 x 256 file and first 2, the image is
// 64 x 64 and its offsets start at 0.
void set_levels(image_data *image, const DdsHeader &h, uint32_t first, uint32_t count, bool decoded)
{
    image->width = level_dim(h.width, first);
    image->height = level_dim(h.height, first);
    image->mipmaps = count;
    get_dds_sizes_and_offsets(h, first, count, decoded, image);
}

// Stored levels copied out of the file unchanged.
bool copy_levels(const unsigned char *data, const DdsHeader &h, uint32_t first, uint32_t count, image_data *image)
{
    // The position in the file counts from level 0, while the byte count below covers just the
    // levels wanted.
    const uint64_t start = DDS_DATA_OFFSET + get_dds_offset(h, 0, first, false);
    const uint64_t bytes = get_dds_size(h, first, count, false);
    image->image = image_alloc_pixels(bytes);
    if (!image->image)
        return false;
    std::memcpy(image->image, data + start, bytes);
    set_levels(image, h, first, count, false);
    return true;
}

// Levels first .. first + count - 1 turned into RGBA8, one call of `fill_level(stored, width, height, rgba)`
// a level, each given the level's stored bytes and its place in the output.
template <class FillLevel>
bool fill_rgba_levels(const unsigned char *data, const DdsHeader &h, uint32_t first, uint32_t count,
                      image_data *image, FillLevel fill_level)
{
    // One buffer holds the decoded levels back to back at four bytes a pixel. It passes to the
    // caller through image->image.
    unsigned char *out = static_cast<unsigned char *>(image_alloc_pixels(get_dds_size(h, first, count, true)));
    if (!out)
        return false;
    const unsigned char *src = data + DDS_DATA_OFFSET + get_dds_offset(h, 0, first, false);
    unsigned char *dst = out;
    for (uint32_t level = first; level < first + count; level++) {
        const uint32_t w = level_dim(h.width, level), hgt = level_dim(h.height, level);
        fill_level(src, w, hgt, dst);
        // Source and destination advance by different amounts: the stored size of the level here,
        // its RGBA size on the next line.
        src += get_level_size(h, level, false);
        dst += uint64_t(w) * hgt * 4;
    }
    image->image = out;
    // Overwrites the stored format that load_dds_bytes may have put there, since the pixels are
    // now plain RGBA.
    image->format = IMAGE_FORMAT_RGBA8;
    set_levels(image, h, first, count, true);
    return true;
}

typedef void (*block_decoder)(const unsigned char *block, unsigned char *rgba);

// DXT2 and DXT4 have a block size but no decoder, so they pass the header and length checks and
// end with the error in decode_levels.
block_decoder decoder_of(uint32_t fourcc)
{
    switch (fourcc) {
    case FOURCC_DXT1: return unpack_dxt1;
    case FOURCC_DXT3: return unpack_dxt3;
    case FOURCC_DXT5: return unpack_dxt5;
    case FOURCC_ATI1: return unpack_ati1;
    case FOURCC_ATI2: return unpack_ati2;
    default: return nullptr;
    }
}

// One level of 4x4 blocks, `step` bytes each, decoded into RGBA rows of `w` pixels.
void decode_blocks(block_decoder decode, uint32_t step, const unsigned char *src, uint32_t w, uint32_t hgt,
                   unsigned char *dst)
{
    // Room for one decoded block: 4 x 4 pixels of four bytes, in rows of 16 bytes.
    unsigned char pixels[64];
    // Block counts round up, because a level narrower or lower than four pixels still occupies a
    // whole block in the file.
    for (uint32_t by = 0; by < (hgt + 3) / 4; by++) {
        for (uint32_t bx = 0; bx < (w + 3) / 4; bx++) {
            decode(src, pixels);
            src += step;
            // Trims blocks that overhang the level: at width 6 the second block contributes 6 - 4
            // = 2 columns. Without it the copy would run into the next row or past the buffer.
            const uint32_t cols = std::min<uint32_t>(4, w - bx * 4), rows = std::min<uint32_t>(4, hgt - by * 4);
            // Output rows are w pixels with no padding. For w 8, block (1, 1) and row 2 inside it,
            // the target is pixel (4 + 2) * 8 + 4 = 52, byte 208.
            for (uint32_t y = 0; y < rows; y++)
                std::memcpy(dst + ((uint64_t(by) * 4 + y) * w + bx * 4) * 4, pixels + y * 16, cols * 4);
        }
    }
}

bool decode_levels(const unsigned char *data, const DdsHeader &h, const char *name, uint32_t first, uint32_t count,
                   image_data *image)
{
    const block_decoder decode = decoder_of(h.pixel_format.fourcc);
    if (!decode) {
        log_error(__FILE__, __LINE__, "Can`t decompressed DDS file %s because its FourCC 0x%08x is not supported.",
                  name, h.pixel_format.fourcc);
        return false;
    }
    // The rule applies to the file's top level, whichever level is loaded. Smaller levels may
    // break it, and decode_blocks trims them. Blocks copied unchanged do not pass through here.
    if (h.height % 4 != 0) {
        log_error(__FILE__, __LINE__,
                  "Can`t decompressed DDS file %s because height is %d and not a multiple of four.", name,
                  int(h.height));
        return false;
    }
    if (h.width % 4 != 0) {
        log_error(__FILE__, __LINE__, "Can`t decompressed DDS file %s because width is %d and not a multiple of four.",
                  name, int(h.width));
        return false;
    }
    // Nonzero here, because the FourCCs with a decoder all have a block size.
    const uint32_t step = block_bytes(h.pixel_format.fourcc);
    return fill_rgba_levels(data, h, first, count, image,
                            [&](const unsigned char *src, uint32_t w, uint32_t hgt, unsigned char *dst) {
                                decode_blocks(decode, step, src, w, hgt, dst);
                            });
}

bool unpack_levels(const unsigned char *data, const DdsHeader &h, uint32_t first, uint32_t count, image_data *image)
{
    const DdsPixelFormat &pf = h.pixel_format;
    return fill_rgba_levels(data, h, first, count, image,
                            [&](const unsigned char *src, uint32_t w, uint32_t hgt, unsigned char *dst) {
                                // bpp / 8 is the distance between stored pixels, which can exceed
                                // what the masks use: with 24 mask bits in a 32-bit pixel it is 4.
                                unpack_stored(src, int(uint64_t(w) * hgt), int(pf.bpp / 8), pf.red_mask,
                                              pf.green_mask, pf.blue_mask, pf.alpha_mask, dst);
                            });
}

// keep_bits lists the compression flags of which any one lets the blocks stay compressed, so ATI2
// is kept with either of its two. Other FourCCs still get all outputs filled, because the callers
// use them without looking at the result; keep_bits 0 then sends the load to decode_levels.
bool fourcc_format(uint32_t fourcc, image_format &format, unsigned char &alpha, int &keep_bits)
{
    switch (fourcc) {
    case FOURCC_DXT1: format = IMAGE_FORMAT_DXT1; alpha = 0; keep_bits = IMAGE_COMPRESSION_S3TC; return true;
    case FOURCC_DXT3: format = IMAGE_FORMAT_DXT3; alpha = 1; keep_bits = IMAGE_COMPRESSION_S3TC; return true;
    case FOURCC_DXT5: format = IMAGE_FORMAT_DXT5; alpha = 1; keep_bits = IMAGE_COMPRESSION_S3TC; return true;
    case FOURCC_ATI1: format = IMAGE_FORMAT_ATI1; alpha = 0; keep_bits = IMAGE_COMPRESSION_LATC; return true;
    case FOURCC_ATI2:
        format = IMAGE_FORMAT_ATI2;
        alpha = 1;
        keep_bits = IMAGE_COMPRESSION_LATC | IMAGE_COMPRESSION_3DC;
        return true;
    default: format = IMAGE_FORMAT_RGBA8; alpha = 0; keep_bits = 0; return false;
    }
}

} // namespace

int check_dds(const void *data)
{
    // Needs at least four readable bytes behind a non-null pointer.
    return data && std::memcmp(data, "DDS ", 4) == 0 ? 1 : 0;
}

// Needs a header that complete_header has passed. DXT1 at 16 x 16 takes 4 * 4 * 8 = 128 bytes
// stored and 1024 decoded; at 1 x 1 it still takes one block of 8.
uint64_t get_level_size(const DdsHeader &h, uint32_t level, bool decoded)
{
    const uint64_t w = level_dim(h.width, level), hgt = level_dim(h.height, level);
    if (decoded)
        return w * hgt * 4;
    if (h.pixel_format.flags & DDPF_FOURCC)
        return ((w + 3) / 4) * ((hgt + 3) / 4) * block_bytes(h.pixel_format.fourcc);
    return w * hgt * (h.pixel_format.bpp / 8);
}

uint64_t get_dds_size(const DdsHeader &h, uint32_t first, uint32_t count, bool decoded)
{
    uint64_t total = 0;
    for (uint32_t level = first; level < first + count; level++)
        total += get_level_size(h, level, decoded);
    return total;
}

uint64_t get_dds_offset(const DdsHeader &h, uint32_t first, uint32_t level, bool decoded)
{
    // Sums the levels between the two. For DXT1 at 16 x 16, level 2 lies 128 + 32 = 160 bytes
    // after level 0. The comparison keeps level - first from wrapping below zero.
    return level > first ? get_dds_size(h, first, level - first, decoded) : 0;
}

void get_dds_sizes_and_offsets(const DdsHeader &h, uint32_t first, uint32_t count, bool decoded, image_data *image)
{
    uint64_t offset = 0;
    // The second bound protects the record's arrays, whatever count is passed.
    for (uint32_t i = 0; i < count && i < MAX_IMAGE_LEVELS; i++) {
        const uint64_t size = get_level_size(h, first + i, decoded);
        // Below 16384 x 16384 every level and offset fits the record's 32-bit fields.
        image->offsets[i] = uint32_t(offset);
        image->sizes[i] = uint32_t(size);
        offset += size;
    }
}

// On a 0 result the header may already hold values from the file, because they are copied in
// before the checks.
int init_dds_image_bytes(const unsigned char *data, uint64_t size, const char *name, DdsHeader *header)
{
    if (!data || !header)
        return 0;
    return read_header(data, size, name, *header) ? 1 : 0;
}

// Needs just the header: the length of the level data is not checked, so success here does not
// promise that load_dds_bytes will succeed.
int get_dds_information_bytes(const unsigned char *data, uint64_t size, const char *name, image_data *info)
{
    DdsHeader h;
    if (!info || !init_dds_image_bytes(data, size, name, &h))
        return 0;
    info->width = h.width;
    info->height = h.height;
    info->mipmaps = h.mipmap_count;
    if (h.pixel_format.flags & DDPF_FOURCC) {
        int keep_bits;
        fourcc_format(h.pixel_format.fourcc, info->format, info->alpha, keep_bits);
    } else {
        const int format = format_of_masks(h.pixel_format);
        // Masks without a matching row are reported as RGBA8, the format that load_dds_bytes
        // unpacks them into.
        info->format = format < 0 ? IMAGE_FORMAT_RGBA8 : image_format(format);
        info->alpha = h.pixel_format.alpha_mask != 0;
    }
    return 1;
}

// Picks one of three ways: copy the stored bytes, decode blocks, or unpack masked pixels. On
// failure the format and alpha in the image may already have been written.
int load_dds_bytes(const unsigned char *data, uint64_t size, const char *name, int compression, int unpack_flag,
                   int strip, int base_level, image_data *image)
{
    DdsHeader h;
    if (!image || !init_dds_image_bytes(data, size, name, &h) || !check_data_length(h, size, name))
        return 0;
    // Clamps the requested level into the chain: with 7 levels, -1 becomes 0 and 9 becomes 6.
    const uint32_t first = std::min<uint32_t>(uint32_t(std::max(base_level, 0)), h.mipmap_count - 1);
    const uint32_t count = strip ? 1 : h.mipmap_count - first;
    const DdsPixelFormat &pf = h.pixel_format;
    bool ok;
    if (pf.flags & DDPF_FOURCC) {
        int keep_bits;
        fourcc_format(pf.fourcc, image->format, image->alpha, keep_bits);
        // Blocks stay compressed only if the caller names a matching compression and does not ask
        // for unpacking; otherwise they are decoded to RGBA8.
        if ((compression & keep_bits) && !unpack_flag)
            ok = copy_levels(data, h, first, count, image);
        else
            ok = decode_levels(data, h, name, first, count, image);
    } else {
        image->alpha = pf.alpha_mask != 0;
        const int format = format_of_masks(pf);
        // Zero arises when neither the masks nor the stored size give any bits; the levels would
        // then have no bytes to read.
        if (pf.bpp == 0) {
            log_error(__FILE__, __LINE__, "File '%s' is invalid. Its pixel format has no bits.", name);
            ok = false;
        } else if (format >= 0 && !unpack_flag) {
            image->format = image_format(format);
            ok = copy_levels(data, h, first, count, image);
        } else {
            ok = unpack_levels(data, h, first, count, image);
        }
    }
    return ok && image->image ? 1 : 0;
}

// Reads the header at the file's current position, unlike load_dds, which takes the buffer from
// its start.
int init_dds_image(qd_file *file, DdsHeader *header)
{
    if (!file)
        return 0;
    const int64_t pos = qd_tell(file), size = qd_get_size(file);
    const unsigned char *data = static_cast<const unsigned char *>(qd_get_pointer(file));
    if (pos < 0 || size < pos || !data)
        return 0;
    if (!init_dds_image_bytes(data + pos, uint64_t(size - pos), qd_file_name(file), header))
        return 0;
    // Moves on to the first level's data after a good header; the failure returns above leave the
    // position as it was.
    qd_seek(file, pos + DDS_DATA_OFFSET, 0);
    return 1;
}

int load_dds(qd_file *file, int compression, int unpack_flag, int strip, int base_level, image_data *image)
{
    if (!file)
        return 0;
    // Uses the whole buffer and ignores the current position, so an earlier init_dds_image does
    // not shift what is loaded.
    const unsigned char *data = static_cast<const unsigned char *>(qd_get_pointer(file));
    const int64_t size = qd_get_size(file);
    if (!data || size < 0)
        return 0;
    return load_dds_bytes(data, uint64_t(size), qd_file_name(file), compression, unpack_flag, strip, base_level,
                          image);
}

int get_dds_information(qd_file *file, image_data *info)
{
    if (!file)
        return 0;
    const unsigned char *data = static_cast<const unsigned char *>(qd_get_pointer(file));
    const int64_t size = qd_get_size(file);
    if (!data || size < 0)
        return 0;
    return get_dds_information_bytes(data, uint64_t(size), qd_file_name(file), info);
}

// --- block decoders --------------------------------------------------------------------------------------

namespace {

uint16_t le16(const unsigned char *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The expansion factors and thirds are fixed in single precision; results are truncated toward zero.
constexpr float EXPAND_5 = 8.225806f;
// About 255 / 63 for the 6-bit green, as EXPAND_5 is about 255 / 31 for red and blue.
constexpr float EXPAND_6 = 4.047619f;
constexpr float THIRD = 0.33333334f;
constexpr float SEVENTH = 0.14285715f;
constexpr float FIFTH = 0.2f;

// Red sits in the top five bits, green in the middle six and blue in the low five. The results
// stay floats so that the blending in unpack_dxt_color works on unrounded values; a field of 16 in
// red gives about 131.61.
void expand_565(uint16_t c, float out[3])
{
    out[0] = float((c >> 11) & 0x1f) * EXPAND_5;
    out[1] = float((c >> 5) & 0x3f) * EXPAND_6;
    out[2] = float(c & 0x1f) * EXPAND_5;
}

unsigned char trunc8(float v)
{
    // Clamped first, because converting a float outside the target's range to an integer type is
    // undefined.
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

void unpack_dxt_color(const unsigned char *block, unsigned char *rgba, bool dxt1_modes)
{
    const uint16_t c0 = le16(block), c1 = le16(block + 2);
    float e0[3], e1[3];
    expand_565(c0, e0);
    expand_565(c1, e1);
    unsigned char palette[4][4];
    // In DXT1 the order of the two packed colours selects the mode, and equal values fall into the
    // three-colour one. Other formats pass false and get four colours in either order.
    const bool four_colours = !dxt1_modes || c0 > c1;
    for (int ch = 0; ch < 3; ch++) {
        palette[0][ch] = trunc8(e0[ch]);
        palette[1][ch] = trunc8(e1[ch]);
        if (four_colours) {
            // Blends at one and two thirds: red fields 16 and 8 expand to about 131.61 and 65.81
            // and give 109 here and 87 next. In three-colour mode the midpoint is 98.
            palette[2][ch] = trunc8((2.0f * e0[ch] + e1[ch]) * THIRD);
            palette[3][ch] = trunc8((e0[ch] + 2.0f * e1[ch]) * THIRD);
        } else {
            palette[2][ch] = trunc8((e0[ch] + e1[ch]) * 0.5f);
            palette[3][ch] = 0;
        }
    }
    palette[0][3] = palette[1][3] = palette[2][3] = 255;
    // Index 3 is transparent black in three-colour mode.
    palette[3][3] = four_colours ? 255 : 0;
    const uint32_t indices = le32(block + 4);
    // Pixels run row by row with the first in the lowest two bits; pixel 5, in row 1 and column 1,
    // uses bits 10 and 11.
    for (int i = 0; i < 16; i++)
        std::memcpy(rgba + i * 4, palette[(indices >> (2 * i)) & 3], 4);
}

void unpack_dxt_interpolated_alpha(const unsigned char *block, unsigned char *values)
{
    const uint32_t a0 = block[0], a1 = block[1];
    unsigned char palette[8];
    palette[0] = static_cast<unsigned char>(a0);
    palette[1] = static_cast<unsigned char>(a1);
    // The order of the two end values selects the palette. With 100 and 50 there are six steps
    // between, the first (600 + 50) / 7 = 92. Otherwise there are four steps, plus fixed 0 and
    // 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; i++)
            palette[i + 1] = trunc8(float((7 - i) * a0 + i * a1) * SEVENTH);
    } else {
        for (uint32_t i = 1; i <= 4; i++)
            palette[i + 1] = trunc8(float((5 - i) * a0 + i * a1) * FIFTH);
        palette[6] = 0;
        palette[7] = 255;
    }
    // The 16 indices of three bits are gathered into one integer because some straddle bytes:
    // pixel 2 uses bits 6 to 8, in the first and second index bytes.
    uint64_t bits = 0;
    for (int i = 0; i < 6; i++)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; i++)
        values[i] = palette[(bits >> (3 * i)) & 7];
}

void unpack_dxt1(const unsigned char *block, unsigned char *rgba)
{
    unpack_dxt_color(block, rgba, true);
}

void unpack_dxt3(const unsigned char *block, unsigned char *rgba)
{
    // Colours come from the second half of the block and must be written first, since that step
    // sets alpha to 255 and the loop below replaces it.
    unpack_dxt_color(block + 8, rgba, false);
    for (int i = 0; i < 16; i++) {
        // The even pixel of a pair has the low half of the byte and the odd pixel the high half.
        const unsigned nibble = (block[i / 2] >> (4 * (i & 1))) & 0xf;
        // Multiplying by 17 stretches 0 to 15 exactly over 0 to 255: 8 becomes 136 and 15 becomes
        // 255.
        rgba[i * 4 + 3] = static_cast<unsigned char>(nibble * 17);
    }
}

void unpack_dxt5(const unsigned char *block, unsigned char *rgba)
{
    unsigned char alpha[16];
    unpack_dxt_interpolated_alpha(block, alpha);
    // Fills in opaque alpha, so the decoded values are stored after it, not before.
    unpack_dxt_color(block + 8, rgba, false);
    for (int i = 0; i < 16; i++)
        rgba[i * 4 + 3] = alpha[i];
}

void unpack_ati1(const unsigned char *block, unsigned char *rgba)
{
    unsigned char value[16];
    unpack_dxt_interpolated_alpha(block, value);
    // The single channel is repeated in red, green, blue and alpha alike.
    for (int i = 0; i < 16; i++)
        std::memset(rgba + i * 4, value[i], 4);
}

void unpack_ati2(const unsigned char *block, unsigned char *rgba)
{
    unsigned char first[16], second[16];
    unpack_dxt_interpolated_alpha(block, first);
    unpack_dxt_interpolated_alpha(block + 8, second);
    for (int i = 0; i < 16; i++) {
        // The first half of the block becomes grey in red, green and blue, and the second half
        // becomes alpha, giving a luminance-alpha picture in RGBA form.
        std::memset(rgba + i * 4, first[i], 3);
        rgba[i * 4 + 3] = second[i];
    }
}
