// The DDS reader: header checks and their messages, the size limits, level selection, and the block and
// mask decoders checked against the GL driver's own decompression.
#include <functional>

#include <GL/gl.h>
#include <GL/glext.h>

#include "render/dds.h"
#include "render/textures.h"
#include "support/fuzz_seeds.h"
#include "texture_fixtures.h"

namespace {

using dds_writer::Format;
namespace off = dds_writer::offset;

// Owns the image one load_dds_bytes call fills in, so a test can stop at a failed ASSERT without
// leaking the pixels. load() writes the result to ok and the image to image, and the destructor
// gives the buffer back through free_image. Copy construction is deleted because two copies would
// free the same buffer. Declaring that constructor also removes the implicit default one, hence
// the explicit default.
struct Loaded {
    int ok = 0;
    image_data image{};
    Loaded() = default;
    Loaded(const Loaded &) = delete;
    ~Loaded()
    {
        // A refused load leaves the pointer null, as the header tests check, and then there is
        // nothing to free.
        if (image.image)
            free_image(&image);
    }
};

// Runs the reader on bytes in memory under the name t.dds, which the expected log messages quote.
// With compression 0 the block formats are decoded, while IMAGE_COMPRESSION_S3TC keeps DXT blocks
// as stored. The tests that compare decoded pixels set unpack_flag to 1 to get RGBA8 from the
// other layouts too. The buffer is released only when out is destroyed, so each call is given a
// fresh Loaded.
void load(const std::string &file, Loaded &out, int compression = 0, int unpack_flag = 0, int strip = 0,
          int base_level = 0)
{
    out.ok = load_dds_bytes(reinterpret_cast<const unsigned char *>(file.data()), file.size(), "t.dds", compression,
                            unpack_flag, strip, base_level, &out.image);
}

// Builds the well-formed file that the header cases then damage. The default 16 x 16 chain has
// five levels of 128, 32, 8, 8 and 8 bytes, because a level smaller than 4 x 4 still takes a whole
// 8-byte block. That makes 184 bytes of data and, with the 128 bytes in front, a file of 312
// bytes.
std::string valid_dxt1(uint32_t w = 16, uint32_t h = 16, bool mipmaps = true)
{
    const uint8_t c[4] = {10, 200, 30, 255};
    return dds_writer::write_dds(Format::DXT1, tex_test::solid(w, h, c), mipmaps);
}

// One way to alter the valid file. The patch edits the bytes in place and may also change their
// number. The message is searched for as a substring, so a case may give only a part of the logged
// line.
struct HeaderCase {
    const char *what;
    std::function<void(std::string &)> patch;
    const char *message;   // what the log must hold afterwards
};

// Loads a copy of the valid DXT1 file changed by the case's patch; returns what the load logged.
std::string load_patched(const HeaderCase &c, Loaded &img)
{
    std::string file = valid_dxt1();
    c.patch(file);
    // The capture has to exist before the load, and its text is taken before it goes out of scope.
    tex_test::LogCapture log;
    // S3TC is allowed here so the blocks are kept as stored. The outcome then depends on the
    // header and the data size, not on the decoder.
    load(file, img, IMAGE_COMPRESSION_S3TC);
    return log.text();
}

// Each case breaks the valid file in one respect and expects three things: a result of 0, no image
// buffer and its own message in the log. The message matters because a result of 0 alone would not
// show which check refused the file. The short data case drops one byte of the 312, so the message
// must name 311 and 312.
TEST(DdsHeader, MalformedHeadersAreRefusedWithTheirMessage)
{
    const HeaderCase cases[] = {
        {"magic", [](std::string &f) { f[3] = 'X'; }, "File 't.dds' is invalid. Wrong magic number for a valid DDS."},
        {"header size", [](std::string &f) { dds_writer::set_u32(f, off::header_size, 100); },
         "File 't.dds' is invalid. Size of header is 100 bytes, but must be 124 bytes for valid DDS files."},
        {"pixel format size", [](std::string &f) { dds_writer::set_u32(f, off::pf_size, 10); },
         "File 't.dds' is invalid. Size of pixe format header is 10 bytes, but must be 32 bytes for valid DDS files."},
        {"required flags", [](std::string &f) { dds_writer::set_u32(f, off::flags, 0x1 | 0x2 | 0x1000); },
         "File 't.dds' is invalid. At least the DDSD_CAPS, DDSD_PIXELFORMAT, DDSD_WIDTH and DDSD_HEIGHT flags must "
         "be set for a valid DDS file."},
        {"texture cap", [](std::string &f) { dds_writer::set_u32(f, off::caps, 0x8 | 0x400000); },
         "File 't.dds' is invalid. At least DDSCAPS_TEXTURE cap must be set for a valid DDS file."},
        {"cube without faces", [](std::string &f) { dds_writer::set_u32(f, off::caps2, 0x200); },
         "File 't.dds' is invalid. At least one cube map face must be set for a valid cube map DDS file."},
        {"cube and volume", [](std::string &f) { dds_writer::set_u32(f, off::caps2, 0x200 | 0x400 | 0x200000); },
         "File 't.dds' is invalid. A valid DDS file can only be a cube map or a volume, not both."},
        {"depth without volume",
         [](std::string &f) { dds_writer::set_u32(f, off::flags, dds_writer::get_u32(f, off::flags) | 0x800000); },
         "File 't.dds' is invalid. Only volmue images can have a detph value in a valid DDS file."},
        {"fourcc and rgb", [](std::string &f) { dds_writer::set_u32(f, off::pf_flags, 0x4 | 0x40); },
         "File 't.dds' is invalid. A valid DDS file must set either DDPF_FORCC or DDPF_RGB as pixel format flags."},
        {"neither fourcc nor rgb", [](std::string &f) { dds_writer::set_u32(f, off::pf_flags, 0); },
         "File 't.dds' is invalid. A valid DDS file must set either DDPF_FORCC or DDPF_RGB as pixe format flags."},
        {"mipmaps without count", [](std::string &f) { dds_writer::set_u32(f, off::mipmap_count, 0); },
         "File 't.dds' is invalid. Mipmaped images must have a mipmap count greather than zero."},
        {"volume of depth 0",
         [](std::string &f) {
             // The depth flag and the volume cap are set together. With the flag alone the file
             // would be refused for having a depth without being a volume, and the zero depth
             // would not be the reason.
             dds_writer::set_u32(f, off::flags, dds_writer::get_u32(f, off::flags) | 0x800000);
             dds_writer::set_u32(f, off::caps2, 0x200000);
             dds_writer::set_u32(f, off::depth, 0);
         },
         "File 't.dds' is invalid. Volmue images must have a depth greather than zero."},
        {"width 0", [](std::string &f) { dds_writer::set_u32(f, off::width, 0); },
         "File 't.dds' is invalid. Its size <0, 16> must lie between 1 and 16384."},
        {"65536 x 65536",
         [](std::string &f) {
             // The product of these two sizes is 2^32, which wraps to 0 in 32 bits, so a limit
             // applied to a 32-bit pixel count would miss it. The message shows that the sizes
             // themselves are held to the range.
             dds_writer::set_u32(f, off::width, 65536);
             dds_writer::set_u32(f, off::height, 65536);
         },
         "File 't.dds' is invalid. Its size <65536, 65536> must lie between 1 and 16384."},
        {"16385 high", [](std::string &f) { dds_writer::set_u32(f, off::height, 16385); },
         "must lie between 1 and 16384."},
        {"short data", [](std::string &f) { f.resize(f.size() - 1); },
         "File 't.dds' is invalid. It holds 311 bytes, but its levels need 312 bytes."},
        {"cut inside the header", [](std::string &f) { f.resize(60); },
         "File 't.dds' is invalid. It ends inside the DDS header."},
    };
    // The trace names the failing case, and the EXPECT checks let the remaining cases run after a
    // failure.
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.what);
        Loaded img;
        const std::string logged = load_patched(c, img);
        EXPECT_EQ(img.ok, 0);
        EXPECT_EQ(img.image.image, nullptr);
        EXPECT_NE(logged.find(c.message), std::string::npos) << logged;
    }
}

// These headers break a recommendation rather than a rule: the load must succeed and still log the
// warning. The patches rewrite the caps field as a whole, so a bit missing from the new value is
// thereby cleared.
TEST(DdsHeader, WarningsDoNotStopTheLoad)
{
    const HeaderCase cases[] = {
        {"volume without complex",
         [](std::string &f) {
             // The caps value leaves out 0x8, the complex bit, while the second capability field
             // marks the file as a volume. The texture bit 0x1000 stays, since a file without it
             // would be refused instead of warned about.
             dds_writer::set_u32(f, off::caps2, 0x200000);
             dds_writer::set_u32(f, off::caps, 0x1000 | 0x400000);
         },
         "DDSCAPS_COMPLEX cap should be set for a valid volume DDS file."},
        {"mipmaps without complex", [](std::string &f) { dds_writer::set_u32(f, off::caps, 0x1000 | 0x400000); },
         "DDSCAPS_COMPLEX cap should be set for a valid DDS file with mipmaps."},
        {"complex without reason",
         [](std::string &f) {
             // The reverse case keeps the complex bit but takes away what would justify it: the
             // mipmap bit is gone from the caps and the count is down to 1.
             dds_writer::set_u32(f, off::caps, 0x1000 | 0x8);
             dds_writer::set_u32(f, off::mipmap_count, 1);
         },
         "DDSCAPS_COMPLEX cap should be set only if the DDS file is a cube map, a volume and/or has mipmaps."},
    };
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.what);
        Loaded img;
        const std::string logged = load_patched(c, img);
        EXPECT_EQ(img.ok, 1);
        EXPECT_NE(logged.find(c.message), std::string::npos) << logged;
    }
}

TEST(DdsHeader, LevelCountIsClampedToWhatTheSizeHolds)
{
    // 256 x 256 holds 9 levels; a header claiming 40 is read as 9, and the data of those 9 must be there.
    std::string file = valid_dxt1(256, 256);
    // Makes sure the writer stored the full chain, 256 down to 1 in nine halvings and sizes,
    // before the count is falsified.
    ASSERT_EQ(dds_writer::get_u32(file, off::mipmap_count), 9u);
    dds_writer::set_u32(file, off::mipmap_count, 40);
    {
        tex_test::LogCapture log;
        Loaded img;
        load(file, img, IMAGE_COMPRESSION_S3TC);
        ASSERT_EQ(img.ok, 1);
        EXPECT_EQ(img.image.mipmaps, 9u);
        // The last level must end exactly where the file does, with the 128 bytes in front of the
        // data taken off. This shows that the offsets were laid out for nine levels and not for
        // the claimed 40.
        EXPECT_EQ(img.image.offsets[8] + img.image.sizes[8], file.size() - 128);
        EXPECT_TRUE(log.contains("claims 40 mipmaps; a <256, 256> image holds at most 9.")) << log.text();
    }
    // Clamping the count must not relax the data check: with only the smallest level missing, the
    // whole file is refused.
    file.resize(file.size() - 8); // the 1 x 1 level's block is missing
    Loaded img;
    load(file, img, IMAGE_COMPRESSION_S3TC);
    EXPECT_EQ(img.ok, 0);
    EXPECT_EQ(img.image.image, nullptr);
}

TEST(DdsHeader, SixteenLevelsAtMostEvenForTheLargestSize)
{
    // A 16384 x 1 header with 40 levels: 15 levels exist; the info answers the clamped count without data.
    std::string file = dds_writer::make_header(Format::DXT1, 16384, 1, 40);
    image_data info{};
    // The information call accepts a header with nothing behind it, while the full load of the
    // same bytes has to fail.
    ASSERT_EQ(get_dds_information_bytes(reinterpret_cast<const unsigned char *>(file.data()), file.size(), "t.dds",
                                        &info),
              1);
    EXPECT_EQ(info.mipmaps, 15u);
    Loaded img;
    load(file, img, IMAGE_COMPRESSION_S3TC);
    EXPECT_EQ(img.ok, 0); // no data behind the header
}

// Checks that strip and base level select whole stored levels and renumber them from offset 0.
// Noise is used so that bytes taken from the wrong place would show up in the comparison.
TEST(DdsLevels, BaseLevelAndStripChooseTheLevelsKept)
{
    const std::string file = dds_writer::write_dds(Format::DXT5, tex_test::noise(256, 256, 1));
    // Each row gives strip, base level, the expected number of levels and the expected width.
    // Strip 1 keeps a single level, the base one. A base past the end falls back to the last
    // level, so base 20 gives the same 1 x 1 image as base 8.
    struct {
        int strip, base;
        uint32_t levels, width;
    } cases[] = {{0, 0, 9, 256}, {0, 1, 8, 128}, {1, 1, 1, 128}, {0, 8, 1, 1}, {0, 20, 1, 1}, {1, 0, 1, 256}};
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "strip " << c.strip << " base " << c.base);
        Loaded img;
        load(file, img, IMAGE_COMPRESSION_S3TC, 0, c.strip, c.base);
        ASSERT_EQ(img.ok, 1);
        EXPECT_EQ(img.image.format, IMAGE_FORMAT_DXT5);
        EXPECT_EQ(img.image.mipmaps, c.levels);
        EXPECT_EQ(img.image.width, c.width);
        EXPECT_EQ(img.image.offsets[0], 0u);
        // The kept levels are the file's bytes from the first kept level on.
        uint64_t skip = 0;
        // Adds up the levels in front of the first kept one, with the same limit of 8 as the
        // reader's fallback. For base 1 that is level 0 alone: 64 x 64 blocks of 16 bytes, or
        // 65536 bytes.
        for (int l = 0; l < std::min(c.base, 8); l++)
            skip += dds_writer::stored_level_size(Format::DXT5, 256, 256, uint32_t(l));
        for (uint32_t l = 0; l < c.levels; l++) {
            EXPECT_EQ(img.image.sizes[l],
                      dds_writer::stored_level_size(Format::DXT5, 256, 256, uint32_t(std::min(c.base, 8)) + l));
            // Levels must follow each other without gaps, so each offset is the previous offset
            // plus the previous size.
            if (l > 0) {
                EXPECT_EQ(img.image.offsets[l], img.image.offsets[l - 1] + img.image.sizes[l - 1]);
            }
        }
        EXPECT_EQ(std::memcmp(img.image.image, file.data() + 128 + skip, img.image.sizes[0]), 0);
    }
}

// Decoding to pixels needs a base width and height that are multiples of four, and each side has
// its own message. Keeping the blocks compressed has no such limit, so the 6 x 8 file that fails
// first loads at the end.
TEST(DdsDecode, SizesNotMultipleOfFourDecodeOnlyWhenKeptCompressed)
{
    const std::string file = valid_dxt1(6, 8, false);
    {
        tex_test::LogCapture log;
        Loaded img;
        load(file, img, 0);
        EXPECT_EQ(img.ok, 0);
        EXPECT_TRUE(log.contains("Can`t decompressed DDS file t.dds because width is 6 and not a multiple of four."));
    }
    {
        const std::string tall = valid_dxt1(8, 6, false);
        tex_test::LogCapture log;
        Loaded img;
        load(tall, img, 0);
        EXPECT_EQ(img.ok, 0);
        EXPECT_TRUE(log.contains("Can`t decompressed DDS file t.dds because height is 6 and not a multiple of four."));
    }
    Loaded img;
    load(file, img, IMAGE_COMPRESSION_S3TC);
    EXPECT_EQ(img.ok, 1);
    EXPECT_EQ(img.image.format, IMAGE_FORMAT_DXT1);
}

// Feeds hand-made blocks straight to the decoders and compares exact bytes, without a GL context.
// The order of the two end values in a block selects its mode, so each block type with two modes
// is tested with the ends both ways round.
TEST(DdsDecode, BlockDecodersFollowTheFixedExpansion)
{
    uint8_t out[64];
    // DXT1, c0 = pure red (0xf800) <= c1 = pure green (0x07e0) is false (0xf800 > 0x07e0): four-colour mode.
    const unsigned char four[8] = {0x00, 0xf8, 0xe0, 0x07, 0b11100100, 0, 0, 0};
    unpack_dxt1(four, out);
    // Full green is 254 and not 255: its 6-bit value 63 times 4.047619 stays just under 255 and is
    // truncated.
    const uint8_t expect_four[4][4] = {{255, 0, 0, 255}, {0, 254, 0, 255}, {170, 85, 0, 255}, {85, 170, 0, 255}};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(std::memcmp(out + i * 4, expect_four[i], 4), 0) << "index " << i;
    // c0 = green < c1 = red: three colours and transparent black.
    const unsigned char three[8] = {0xe0, 0x07, 0x00, 0xf8, 0b11100100, 0, 0, 0};
    unpack_dxt1(three, out);
    // In this mode index 2 is the truncated average of the ends, so red 255 and 0 give 127. Index
    // 3 is black with alpha 0.
    const uint8_t expect_three[4][4] = {{0, 254, 0, 255}, {255, 0, 0, 255}, {127, 127, 0, 255}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(std::memcmp(out + i * 4, expect_three[i], 4), 0) << "index " << i;
    // DXT5 alpha, both modes; DXT3 alpha nibbles times 17.
    const unsigned char alpha8[8] = {200, 10, 0b10001000, 0b11000110, 0b11111010, 0, 0, 0};
    uint8_t a[16];
    unpack_dxt_interpolated_alpha(alpha8, a);
    // Code 2 is (6 x 200 + 10) / 7 = 172.86, truncated to 172. Code 7 is (200 + 6 x 10) / 7 =
    // 37.14, which gives 37.
    const uint8_t expect8[8] = {200, 10, 172, 145, 118, 91, 64, 37};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(a[i], expect8[i]) << "code " << i;
    const unsigned char alpha6[8] = {10, 200, 0b10001000, 0b11000110, 0b11111010, 0, 0, 0};
    unpack_dxt_interpolated_alpha(alpha6, a);
    // With the smaller end first there are only four values in between, in fifths: code 2 is (4 x
    // 10 + 200) / 5 = 48. Codes 6 and 7 are the constants 0 and 255.
    const uint8_t expect6[8] = {10, 200, 48, 86, 124, 162, 0, 255};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(a[i], expect6[i]) << "code " << i;
    // Alpha nibbles are read low one first, so 0x10 and 0xf2 give 0, 1, 2 and 15, which times 17
    // are 0, 17, 34 and 255. The colour block takes the second half of the 16 bytes.
    unsigned char dxt3[16] = {0x10, 0xf2};
    std::memcpy(dxt3 + 8, four, 8);
    unpack_dxt3(dxt3, out);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[7], 17);
    EXPECT_EQ(out[11], 34);
    EXPECT_EQ(out[15], 255);
}

// Each of these layouts has an image format of its own, so without unpacking the reader must
// return the stored bytes unchanged. The alpha column is the image's flag for having an alpha
// channel.
TEST(DdsDecode, MaskLayoutsMapToTheirFormats)
{
    struct {
        Format f;
        image_format expect;
        unsigned char alpha;
    } cases[] = {{Format::A8, IMAGE_FORMAT_A8, 1},         {Format::L8, IMAGE_FORMAT_L8, 0},
                 {Format::LA8, IMAGE_FORMAT_LA8, 1},       {Format::RGBA4, IMAGE_FORMAT_RGBA4, 1},
                 {Format::R5G6B5, IMAGE_FORMAT_R5G6B5, 0}, {Format::RGB5A1, IMAGE_FORMAT_RGB5_A1, 1},
                 {Format::RGB8, IMAGE_FORMAT_RGB8, 0},     {Format::RGBA8, IMAGE_FORMAT_RGBA8, 1},
                 {Format::BGR8, IMAGE_FORMAT_BGR8, 0},     {Format::BGRA8, IMAGE_FORMAT_BGRA8, 1}};
    for (auto &c : cases) {
        SCOPED_TRACE(dds_writer::format_name(c.f));
        const std::string file = dds_writer::write_dds(c.f, tex_test::noise(8, 4, 3));
        Loaded img;
        load(file, img);
        ASSERT_EQ(img.ok, 1);
        EXPECT_EQ(img.image.format, c.expect);
        EXPECT_EQ(img.image.alpha, c.alpha);
        // 8 x 4 halves to 4 x 2, 2 x 1 and 1 x 1, which makes four levels.
        EXPECT_EQ(img.image.mipmaps, 4u);
        EXPECT_EQ(std::memcmp(img.image.image, file.data() + 128, img.image.sizes[0]), 0);
    }
}

// A table row also admits colour masks equal to all three ORed; the pixel size still comes from the masks.
// Such a file must never be handed on as a row's format whose pixels are larger than the stored ones.
TEST(DdsDecode, MasksMatchingARowOnlyLooselyKeepTheirStoredPixelSize)
{
    struct {
        const char *what;
        uint32_t pf_flags, rgb, alpha;
    } cases[] = {{"alpha-only high byte looks like LA8", 0x2, 0, 0xff00},
                 {"16-bit grey looks like L8", 0x20000, 0xffff, 0},
                 {"grey in the high byte looks like A8", 0x40, 0xff00, 0xff}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share this 8 x 8 file of two bytes a pixel. Only the flags and masks are
        // rewritten, so the stored pixel size stays the same whatever the masks suggest.
        std::string file = dds_writer::write_dds(Format::LA8, tex_test::noise(8, 8, 5), false);
        dds_writer::set_u32(file, off::pf_flags, c.pf_flags);
        dds_writer::set_u32(file, off::red_mask, c.rgb);
        dds_writer::set_u32(file, off::green_mask, c.rgb);
        dds_writer::set_u32(file, off::blue_mask, c.rgb);
        dds_writer::set_u32(file, off::alpha_mask, c.alpha);
        Loaded img;
        load(file, img);
        ASSERT_EQ(img.ok, 1);
        // Bytes per pixel, indexed by the value of image_format, so the entries must stay in the
        // order of that enum. The assertion after it stops a format beyond the table, such as a
        // block format, from indexing past its end.
        const uint32_t bytes_of[] = {2, 3, 2, 4, 3, 4, 2, 1, 1, 2};
        ASSERT_LT(int(img.image.format), int(std::size(bytes_of)));
        // The size of the level must agree with the format reported for it, because code that goes
        // by the format would otherwise read a different number of bytes than the image holds.
        EXPECT_EQ(img.image.sizes[0], 8u * 8u * bytes_of[img.image.format]);
        image_data info{};
        ASSERT_EQ(get_dds_information_bytes(reinterpret_cast<const unsigned char *>(file.data()), file.size(),
                                            "t.dds", &info),
                  1);
        // The information call and the full load must name the same format for the same header.
        EXPECT_EQ(info.format, img.image.format);
    }
}

// 32-bit pixels with 24 bits of colour and no alpha: read four bytes a pixel by the masks, whatever the
// unused byte holds, and opaque.
TEST(DdsDecode, PaddedThirtyTwoBitLayoutsDecodeByTheirMasks)
{
    for (Format f : {Format::X8R8G8B8, Format::X8B8G8R8}) {
        SCOPED_TRACE(dds_writer::format_name(f));
        const dds_writer::Image picture = tex_test::noise(4, 4, 9);
        const std::string file = dds_writer::write_dds(f, picture, false);
        ASSERT_EQ(file.size(), 128u + 64u);
        // These layouts come out as RGBA8 whether or not unpacking is asked for.
        for (int unpack_flag : {0, 1}) {
            Loaded img;
            load(file, img, 0, unpack_flag);
            ASSERT_EQ(img.ok, 1);
            EXPECT_EQ(img.image.format, IMAGE_FORMAT_RGBA8);
            // The format has an alpha channel, yet the flag says there is no transparency, because
            // the fourth byte is filled with 255 instead of being read from the file.
            EXPECT_EQ(img.image.alpha, 0);
            ASSERT_EQ(img.image.sizes[0], 64u);
            const uint8_t *px = static_cast<const uint8_t *>(img.image.image);
            for (size_t i = 0; i < 16; ++i) {
                EXPECT_EQ(px[i * 4 + 0], picture.rgba[i * 4 + 0]) << "pixel " << i;
                EXPECT_EQ(px[i * 4 + 1], picture.rgba[i * 4 + 1]) << "pixel " << i;
                EXPECT_EQ(px[i * 4 + 2], picture.rgba[i * 4 + 2]) << "pixel " << i;
                EXPECT_EQ(px[i * 4 + 3], 255) << "pixel " << i;
            }
        }
        image_data info{};
        ASSERT_EQ(get_dds_information_bytes(reinterpret_cast<const unsigned char *>(file.data()), file.size(),
                                            "t.dds", &info),
                  1);
        EXPECT_EQ(info.format, IMAGE_FORMAT_RGBA8);
        EXPECT_EQ(info.alpha, 0);
    }
}

TEST(DdsDecode, UnknownFourccIsRefusedNotGuessed)
{
    for (const char *cc : {"DXT2", "DXT4", "ABCD"}) {
        SCOPED_TRACE(cc);
        // The extra 64 bytes rule out a refusal for short data. An 8 x 8 image has four blocks,
        // which need 64 bytes at 16 bytes a block, while the DXT1 file holds only 32.
        std::string file = valid_dxt1(8, 8, false) + std::string(64, '\0');
        dds_writer::set_u32(file, off::fourcc, dds_fourcc(cc[0], cc[1], cc[2], cc[3]));
        // Both ways are tried, decoding and keeping the blocks, since an unknown code must not get
        // through by being kept compressed.
        for (int compression : {0, 7}) {
            Loaded img;
            load(file, img, compression);
            EXPECT_EQ(img.ok, 0);
        }
    }
}

// --- the GL driver as the oracle -------------------------------------------------------------------------

// How our RGBA8 decoding may differ from the driver's, per channel. Our end colours use the fixed factors
// x 8.225806 and x 4.047619 truncated (GL replicates bits) and the thirds and sevenths are truncated (GL
// rounds), so a DXT colour can be up to 2 lower; interpolated alpha/luminance up to 1. Mask layouts
// expand by v * 255 / max truncated, GL rounds: 1. Mesa decodes LATC1 with a rounding of its own (its LATC2
// matches ours exactly): 2. Exact formats must match exactly.
struct Oracle {
    Format f;
    GLenum internal;         // 0: uncompressed upload through build_texture
    int colour_tolerance;
    // A negative value leaves alpha out of the comparison, as for ATI1.
    int alpha_tolerance;
    bool compare_gb;         // GL reads luminance back as (L, 0, 0, A)
};

const Oracle oracles[] = {
    {Format::DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 2, 0, true},
    {Format::DXT1A, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 2, 0, true},
    {Format::DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 2, 0, true},
    {Format::DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 2, 1, true},
    {Format::ATI1, GL_COMPRESSED_LUMINANCE_LATC1_EXT, 2, -1, false},
    {Format::ATI2, GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT, 1, 1, false},
    {Format::A8, 0, 0, 0, true},
    {Format::L8, 0, 0, 0, true},
    {Format::LA8, 0, 0, 0, true},
    {Format::RGBA4, 0, 0, 0, true},
    {Format::R5G6B5, 0, 1, 0, true},
    {Format::RGB5A1, 0, 1, 0, true},
    {Format::RGB8, 0, 0, 0, true},
    {Format::RGBA8, 0, 0, 0, true},
    {Format::BGR8, 0, 0, 0, true},
    {Format::BGRA8, 0, 0, 0, true},
};

// Opens a GL context for each test, as the framework builds a new fixture object every time. A
// skip in SetUp keeps the test body from running, so a machine without GL reports a skip and not a
// failure.
class DdsOracle : public testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.open())
            GTEST_SKIP() << "no GL context";
    }
    tex_test::GlContext gl_;
};

// Uploads the stored levels as the driver takes them and reads every level back as RGBA8.
std::vector<std::vector<uint8_t>> driver_decode(const Oracle &o, const std::string &file)
{
    Loaded stored;
    // The value 7 keeps every block format of the table compressed, so the driver receives the
    // file's own blocks and not our decoding of them.
    load(file, stored, 7, 0);
    // The function returns a value, so it can use only the EXPECT forms; ASSERT needs a function
    // returning void.
    EXPECT_EQ(stored.ok, 1);
    GLuint id = 0;
    if (o.internal == 0) {
        // Stored as RGBA8 so the driver keeps every bit of the source (GL_RGB5 would cut 6-bit green).
        id = build_texture(&stored.image, 0, GL_LINEAR, 0, TEXTURE_TARGET_RGBA8);
    } else {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        uint32_t w = stored.image.width, h = stored.image.height;
        for (uint32_t l = 0; l < stored.image.mipmaps; l++) {
            QDglCompressedTexImage2D(GL_TEXTURE_2D, GLint(l), o.internal, GLsizei(w), GLsizei(h), 0,
                                     GLsizei(stored.image.sizes[l]),
                                     static_cast<const uint8_t *>(stored.image.image) + stored.image.offsets[l]);
            // Each side is halved on its own and stops at 1: 32 x 16 goes through 4 x 2 and 2 x 1
            // to 1 x 1.
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    EXPECT_NE(id, 0u);
    // read_back is given only a level number, so the texture has to be bound here for both ways of
    // uploading.
    glBindTexture(GL_TEXTURE_2D, id);
    std::vector<std::vector<uint8_t>> levels;
    for (uint32_t l = 0; l < stored.image.mipmaps; l++)
        levels.push_back(tex_test::read_back(GLint(l)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &id);
    return levels;
}

// Decodes the same file with our reader and the driver and checks the largest difference in each
// channel over all levels. Keeping the worst value gives one result per channel instead of a
// failure for each pixel. A failed ASSERT leaves only this function, so the caller goes on with
// the next format.
void compare_with_driver(const Oracle &o, const std::string &file)
{
    const auto driver = driver_decode(o, file);
    Loaded ours;
    load(file, ours, 0, 1);
    ASSERT_EQ(ours.ok, 1);
    ASSERT_EQ(ours.image.format, IMAGE_FORMAT_RGBA8);
    ASSERT_EQ(driver.size(), ours.image.mipmaps);
    int worst[4] = {0, 0, 0, 0};
    for (uint32_t l = 0; l < ours.image.mipmaps; l++) {
        ASSERT_EQ(driver[l].size(), ours.image.sizes[l]) << "level " << l;
        const uint8_t *mine = static_cast<const uint8_t *>(ours.image.image) + ours.image.offsets[l];
        for (size_t i = 0; i < driver[l].size(); i++)
            worst[i % 4] = std::max(worst[i % 4], std::abs(int(mine[i]) - int(driver[l][i])));
    }
    EXPECT_LE(worst[0], o.colour_tolerance);
    if (o.compare_gb) {
        EXPECT_LE(worst[1], o.colour_tolerance);
        EXPECT_LE(worst[2], o.colour_tolerance);
    }
    if (o.alpha_tolerance >= 0) {
        EXPECT_LE(worst[3], o.alpha_tolerance);
    }
}

bool driver_takes(const Oracle &o)
{
    // The LATC formats must be tested first, because their internal value is not 0 either and they
    // would otherwise be judged by the S3TC extension.
    if (o.internal == GL_COMPRESSED_LUMINANCE_LATC1_EXT || o.internal == GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT)
        return have_extension(ext_texture_compression_latc);
    if (o.internal)
        return have_extension(ext_texture_compression_s3tc) && QDglCompressedTexImage2D;
    return true;
}

TEST_F(DdsOracle, EncodedPicturesDecodeAsTheDriverDecodesThem)
{
    for (const Oracle &o : oracles) {
        SCOPED_TRACE(dds_writer::format_name(o.f));
        if (!driver_takes(o)) {
            // A missing extension counts as a failure and not a skip, so a format cannot go
            // unchecked unnoticed. The other formats are still compared.
            ADD_FAILURE() << "the driver lacks this format";
            continue;
        }
        // Smooth gradients with a hole of transparency, so every palette entry occurs; 32 x 16 with the whole
        // chain down to 1 x 1 (the levels below 4 x 4 take part of a block).
        dds_writer::Image img = tex_test::noise(32, 16, 11);
        for (uint32_t y = 0; y < 16; y++)
            for (uint32_t x = 0; x < 32; x++) {
                uint8_t *p = &img.rgba[(y * 32 + x) * 4];
                p[0] = uint8_t(x * 8), p[1] = uint8_t(y * 16), p[2] = uint8_t(255 - x * 4);
                // Dividing by 4 makes the hole pattern follow the 4 x 4 blocks: a block of the
                // base level is either fully transparent or has no transparent pixel. Block column
                // 0 in row 0 gives 0, a hole, while x = 4 in the same row gives 1 and an alpha of
                // 144. The largest alpha is 128 + 31 x 4 = 252, so the value does not wrap.
                p[3] = (x / 4 + y / 4) % 3 == 0 ? 0 : uint8_t(128 + x * 4);
            }
        compare_with_driver(o, dds_writer::write_dds(o.f, img));
    }
}

// The padded layouts have no GL format of their own here: the driver reads the stored bytes of each level
// as BGRA or RGBA, and its colours must be ours exactly.
TEST_F(DdsOracle, PaddedLayoutsDecodeAsTheDriverReadsTheirBytes)
{
    // The names list the channels from the highest byte of a little-endian word down. X8R8G8B8 is
    // thus stored as blue, green, red, unused, which GL reads as BGRA.
    const struct {
        Format f;
        GLenum gl_format;
    } cases[] = {{Format::X8R8G8B8, GL_BGRA}, {Format::X8B8G8R8, GL_RGBA}};
    for (const auto &c : cases) {
        SCOPED_TRACE(dds_writer::format_name(c.f));
        const std::string file = dds_writer::write_dds(c.f, tex_test::noise(32, 16, 13));
        Loaded ours;
        load(file, ours, 0, 1);
        ASSERT_EQ(ours.ok, 1);
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // The stored rows follow one another without padding, so GL must not round their length
        // up.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        size_t offset = 128;
        for (uint32_t l = 0; l < ours.image.mipmaps; l++) {
            // The shift may reach 0 for the shorter side, as 16 >> 5 does at the last level, while
            // GL needs at least 1.
            const GLsizei w = GLsizei(std::max(1u, 32u >> l)), h = GLsizei(std::max(1u, 16u >> l));
            glTexImage2D(GL_TEXTURE_2D, GLint(l), GL_RGBA8, w, h, 0, c.gl_format, GL_UNSIGNED_BYTE,
                         file.data() + offset);
            offset += dds_writer::stored_level_size(c.f, 32, 16, l);
        }
        // The levels must use up the file exactly; otherwise the driver was given bytes from the
        // wrong place.
        ASSERT_EQ(offset, file.size());
        for (uint32_t l = 0; l < ours.image.mipmaps; l++) {
            const std::vector<uint8_t> driver = tex_test::read_back(GLint(l));
            ASSERT_EQ(driver.size(), ours.image.sizes[l]) << "level " << l;
            const uint8_t *mine = static_cast<const uint8_t *>(ours.image.image) + ours.image.offsets[l];
            for (size_t i = 0; i < driver.size(); i++) {
                // The driver reads the unused byte as alpha, so its fourth channel is noise. Ours
                // is checked against 255 instead.
                if (i % 4 == 3)
                    EXPECT_EQ(mine[i], 255) << "level " << l << " byte " << i;
                else
                    EXPECT_EQ(mine[i], driver[i]) << "level " << l << " byte " << i;
            }
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteTextures(1, &id);
    }
}

TEST_F(DdsOracle, RandomBlocksDecodeAsTheDriverDecodesThem)
{
    // Random bytes are valid blocks of every block format and reach every mode and index.
    for (const Oracle &o : oracles) {
        // The mask layouts are left out, as they have no blocks with modes and indices to reach.
        if (!dds_writer::is_block_format(o.f))
            continue;
        SCOPED_TRACE(dds_writer::format_name(o.f));
        if (!driver_takes(o)) {
            ADD_FAILURE() << "the driver lacks this format";
            continue;
        }
        size_t bytes = 0;
        // A 64 x 64 image has seven levels. For DXT1 they take 2048 + 512 + 128 + 32 + 8 + 8 + 8 =
        // 2744 bytes, and the raw writer gets exactly that many.
        for (uint32_t l = 0; l < 7; l++)
            bytes += dds_writer::stored_level_size(o.f, 64, 64, l);
        compare_with_driver(o, dds_writer::write_dds_raw(o.f, 64, 64, 7, tex_test::random_bytes(bytes, 5)));
    }
}

// Runs over the writer's whole format list, including the padded layouts, and needs no GL context.
// Each file is handed over as a seed before it is loaded, so a format that fails to load still
// reaches the seed writer.
TEST(DdsFuzzSeeds, WriteOneFilePerFormat)
{
    for (Format f : dds_writer::all_formats) {
        const std::string file = dds_writer::write_dds(f, tex_test::noise(8, 8, 2));
        qd_test::write_fuzz_seed("dds_reader", std::string(dds_writer::format_name(f)) + ".dds", file);
        Loaded img;
        load(file, img, 0, 1);
        EXPECT_EQ(img.ok, 1) << dds_writer::format_name(f);
    }
}

} // namespace
