// Image loading: the extension order and the custom folder, SDL2_image decoding to RGBA8, alpha masks,
// and the unpack and blend helpers.
#include "core/qdfilewrapper.h"
#include "render/dds.h"
#include "render/image.h"
#include "support/files_env.h"
#include "support/fuzz_seeds.h"
#include "texture_fixtures.h"

namespace {

using dds_writer::Format;

// The per-user base folder is fixed at its first use: make that a temporary one before any test runs.
const std::string base_folder = qd_test::temp_base_folder();

// Holds the outcome of one load and frees the pixels when it goes out of scope, also when an
// ASSERT leaves the test early. Copying is deleted because two copies would free the same pixels.
struct Picture {
    int ok = 0;
    image_data image{};
    Picture() = default;
    Picture(const Picture &) = delete;
    ~Picture()
    {
        // A failed load leaves the pointer null, and then there is nothing to free.
        if (image.image)
            free_image(&image);
    }
    // Valid only for pixels stored as four bytes each with no padding between rows. In a picture 5
    // wide, pixel (2, 1) starts at byte (1 * 5 + 2) * 4 = 28.
    const uint8_t *px(uint32_t x, uint32_t y) const
    {
        return static_cast<const uint8_t *>(image.image) + (size_t(y) * image.width + x) * 4;
    }
};

class ImageFiles : public testing::Test {
protected:
    // Fills the caller's Picture because the type cannot be copied. Use a new Picture for each
    // load: a second one into the same object would overwrite the pointer to the first pixels.
    void load(const char *name, Picture &p, int compression = 0, int unpack_flag = 0)
    {
        p.ok = load_image_data(name, compression, unpack_flag, 0, 0, &p.image);
    }
    tex_test::DataFolder data_;
};

// Plain opaque colours in RGBA byte order, so that a pixel can tell which of several files was
// loaded.
const uint8_t image_red[4] = {255, 0, 0, 255};
const uint8_t image_green[4] = {0, 255, 0, 255};
const uint8_t image_blue[4] = {0, 0, 255, 255};

TEST_F(ImageFiles, ExtensionsAreTriedInTheirOrder)
{
    // ".jpg" before ".dds" before ".png"; the name asked for may carry any extension or none.
    data_.write("textures/a.png", tex_test::encode_picture(tex_test::solid(4, 4, image_red), "png"));
    data_.write("textures/a.dds", dds_writer::write_dds(Format::RGBA8, tex_test::solid(4, 4, image_green), false));
    char found[128];
    // The extension asked for is only stripped, not preferred: even "textures/a.png", which
    // exists, resolves to the .dds file.
    for (const char *asked : {"textures/a", "textures/a.png", "textures/a.bmp", "textures/a.dds"}) {
        ASSERT_EQ(check_image_name(asked, sizeof(found), found), 1) << asked;
        EXPECT_STREQ(found, "textures/a.dds");
    }
    // Once a .jpg exists it wins over both earlier files.
    data_.write("textures/a.jpg", tex_test::encode_picture(tex_test::solid(4, 4, image_blue), "jpg"));
    ASSERT_EQ(check_image_name("textures/a.png", sizeof(found), found), 1);
    EXPECT_STREQ(found, "textures/a.jpg");
    data_.write("textures/b.jpeg", tex_test::encode_picture(tex_test::solid(4, 4, image_blue), "jpg"));
    ASSERT_EQ(check_image_name("textures/b", sizeof(found), found), 1);
    EXPECT_STREQ(found, "textures/b.jpeg");
    EXPECT_EQ(check_image_name("textures/none", sizeof(found), found), 0);
    // A dot in a folder name is not an extension.
    data_.write("dir.v2/c.png", tex_test::encode_picture(tex_test::solid(4, 4, image_red), "png"));
    ASSERT_EQ(check_image_name("dir.v2/c", sizeof(found), found), 1);
    EXPECT_STREQ(found, "dir.v2/c.png");
    // The length stops before the extension, or covers the whole name if there is none. The dot in
    // the leading "./" must not be taken for the start of one.
    EXPECT_EQ(get_file_name_len("./textures/paper1"), int(std::strlen("./textures/paper1")));
    EXPECT_EQ(get_file_name_len("textures/gamebuttons.dds"), int(std::strlen("textures/gamebuttons")));
}

TEST_F(ImageFiles, CustomFolderComesFirst)
{
    const std::string &base = base_folder;
    if (base.empty())
        GTEST_SKIP() << "the per-user folder was fixed outside the temporary folder";
    // The same name is green in the data folder and red in the per-user folder, so a red pixel
    // proves which one was read.
    data_.write("textures/custom.dds", dds_writer::write_dds(Format::RGBA8, tex_test::solid(4, 4, image_green), false));
    tex_test::write_bytes(base + "textures/custom.dds",
                          dds_writer::write_dds(Format::RGBA8, tex_test::solid(4, 4, image_red), false));
    Picture p;
    load("textures/custom", p, 0, 1);
    // Removed before the first ASSERT, so that a failure cannot leave the file behind for other
    // tests. The pixels are already in memory.
    std::filesystem::remove(base + "textures/custom.dds");
    ASSERT_EQ(p.ok, 1);
    EXPECT_EQ(std::memcmp(p.px(0, 0), image_red, 4), 0);
}

TEST_F(ImageFiles, NamesTooLongForAnExtensionAreRefused)
{
    char found[128];
    // The buffer must hold the bare name, the longest extension ".jpeg" and the terminator: 122 +
    // 5 + 1 = 128 just fits, while 123 is one too many.
    const std::string fits(122, 'a'), too_long(123, 'a');
    tex_test::LogCapture log;
    EXPECT_EQ(check_image_name((fits + ".png").c_str(), sizeof(found), found), 0); // fits, but does not exist
    EXPECT_FALSE(log.contains("Buffer too small!"));
    // A second capture starts here so that its text covers the two refused calls below and not the
    // one that fits.
    tex_test::LogCapture log2;
    EXPECT_EQ(check_image_name((too_long + ".png").c_str(), sizeof(found), found), 0);
    EXPECT_EQ(check_image_name("x", sizeof(found), nullptr), 0);
    const std::string text = log2.text();
    EXPECT_NE(text.find("Buffer too small! 128 bytes needed, but buffer is only 128 bytes big!"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Buffer is zero!"), std::string::npos);
}

TEST_F(ImageFiles, PicturesDecodeToRgba8WithTheirAlphaFlag)
{
    // At 24 bits a row of 5 pixels takes 15 bytes and is padded to 16, so a loader that ignored
    // the padding would shift each following row.
    dds_writer::Image img = tex_test::noise(5, 3, 9); // odd sizes: SDL's pitch differs from width * 4
    data_.write("p.png", tex_test::encode_picture(img, "png"));
    data_.write("o.png", tex_test::encode_picture(img, "png", false));
    data_.write("b.bmp", tex_test::encode_picture(img, "bmp"));
    data_.write("j.jpg", tex_test::encode_picture(tex_test::solid(8, 8, image_red), "jpg"));
    // The alpha flag is expected only for the PNG written with an alpha channel. JPEG is lossy, so
    // its case is checked with a tolerance instead of byte by byte.
    struct {
        const char *name;
        unsigned char alpha;
        bool exact;
    } cases[] = {{"p", 1, true}, {"o", 0, true}, {"b", 0, true}, {"j", 0, false}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        load(c.name, p);
        ASSERT_EQ(p.ok, 1);
        EXPECT_EQ(p.image.format, IMAGE_FORMAT_RGBA8);
        EXPECT_EQ(p.image.mipmaps, 1u);
        EXPECT_EQ(p.image.alpha, c.alpha);
        // The size counts the tightly packed result: 5 * 3 * 4 = 60 bytes for the noise picture.
        EXPECT_EQ(p.image.sizes[0], p.image.width * p.image.height * 4);
        if (!c.exact) {
            EXPECT_NEAR(p.px(3, 3)[0], 255, 4);
            EXPECT_EQ(p.px(3, 3)[3], 255);
            continue;
        }
        // Where the file carries no alpha, the fourth byte must be 255 and not the noise value of
        // the source picture.
        for (uint32_t y = 0; y < 3; y++)
            for (uint32_t x = 0; x < 5; x++)
                for (int ch = 0; ch < 4; ch++)
                    ASSERT_EQ(p.px(x, y)[ch], ch == 3 && !c.alpha ? 255 : img.pixel(x, y)[ch]) << x << "," << y;
    }
}

TEST_F(ImageFiles, PalettePicturesAreOpaque)
{
    // The palette entries carry alpha 0, which must not reach the result: the decoded pixels are
    // expected to have 255.
    const std::vector<SDL_Color> colours = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    // The index alternates by column, so column 0 shows the first colour and column 3 the second.
    data_.write("pal.bmp", tex_test::palette_bmp(4, 2, colours, [](uint32_t x, uint32_t) { return x % 2; }));
    Picture p;
    load("pal", p);
    ASSERT_EQ(p.ok, 1);
    EXPECT_EQ(p.image.alpha, 0);
    const uint8_t c0[4] = {10, 20, 30, 255}, c1[4] = {200, 100, 50, 255};
    EXPECT_EQ(std::memcmp(p.px(0, 1), c0, 4), 0);
    EXPECT_EQ(std::memcmp(p.px(3, 0), c1, 4), 0);
}

TEST_F(ImageFiles, AlphaMaskIsAppliedBottomUp)
{
    data_.write("m.jpg", tex_test::encode_picture(tex_test::solid(4, 2, image_red), "jpg"));
    // Row 0 of the mask (palette grey 90) gives the alpha of the picture's last row, row 1 (grey 30) its first.
    const std::vector<SDL_Color> greys = {{90, 90, 90, 0}, {30, 30, 30, 0}};
    data_.write("m_alpha.bmp", tex_test::palette_bmp(4, 2, greys, [](uint32_t, uint32_t y) { return y; }));
    Picture p;
    // Only the picture is asked for; the loader finds the mask itself by adding "_alpha" to the
    // name.
    load("m", p);
    ASSERT_EQ(p.ok, 1);
    EXPECT_EQ(p.image.alpha, 1);
    for (uint32_t x = 0; x < 4; x++) {
        EXPECT_EQ(p.px(x, 1)[3], 90);
        EXPECT_EQ(p.px(x, 0)[3], 30);
    }
    // A PNG mask gives its own alpha channel (mask rows again bottom-up).
    dds_writer::Image mask = tex_test::noise(4, 2, 4);
    data_.write("n.jpg", tex_test::encode_picture(tex_test::solid(4, 2, image_red), "jpg"));
    data_.write("n_alpha.png", tex_test::encode_picture(mask, "png"));
    Picture q;
    load("n", q);
    ASSERT_EQ(q.ok, 1);
    for (uint32_t x = 0; x < 4; x++)
        EXPECT_EQ(q.px(x, 0)[3], mask.pixel(x, 1)[3]);
}

TEST_F(ImageFiles, MaskOfTheWrongSizeLeavesThePictureOpaque)
{
    // The pictures are written without alpha, so an alpha flag or a value other than 255 could
    // only come from the mask.
    data_.write("w.png", tex_test::encode_picture(tex_test::solid(4, 4, image_red), "png", false));
    data_.write("w_alpha.png", tex_test::encode_picture(tex_test::noise(4, 3, 1), "png"));
    data_.write("v.png", tex_test::encode_picture(tex_test::solid(4, 4, image_red), "png", false));
    data_.write("v_alpha.png", tex_test::encode_picture(tex_test::noise(3, 4, 1), "png"));
    tex_test::LogCapture log;
    Picture w, v;
    load("w", w);
    load("v", v);
    // A mask that does not fit is no reason to fail: the load succeeds, the mask is dropped and
    // only the log mentions it. One mask is too short and the other too narrow, so both checks are
    // exercised.
    for (Picture *p : {&w, &v}) {
        ASSERT_EQ(p->ok, 1);
        EXPECT_EQ(p->image.alpha, 0);
        EXPECT_EQ(p->px(1, 1)[3], 255);
    }
    const std::string text = log.text();
    EXPECT_NE(text.find("Alpha map 'w_alpha.png' had wrong height 3, expected height is 4."), std::string::npos);
    EXPECT_NE(text.find("Alpha map 'v_alpha.png' had wrong width 3, expected width is 4."), std::string::npos);
}

TEST_F(ImageFiles, BrokenFilesFailWithTheirMessages)
{
    // Both files begin like their format and then break off, so the failure comes from decoding
    // and not from an unknown file type.
    data_.write("bad.png", "\x89PNG not really");
    data_.write("bad2.dds", "DDS \x01\x02");
    tex_test::LogCapture log;
    Picture a, b, c;
    load("bad", a);
    load("bad2", b);
    load("missing", c);
    // Each result is 0 or 1, so a sum of 0 means that all three loads failed.
    EXPECT_EQ(a.ok + b.ok + c.ok, 0);
    EXPECT_EQ(a.image.image, nullptr);
    EXPECT_EQ(b.image.image, nullptr);
    const std::string text = log.text();
        // Opened files are named by the path they were found at.
    EXPECT_NE(text.find("load_image() error: [" + data_.file("bad.png") + "]"), std::string::npos) << text;
    EXPECT_NE(text.find("Can't load file '" + data_.file("bad.png") + "'!"), std::string::npos);
    EXPECT_NE(text.find("Can't load file '" + data_.file("bad2.dds") + "'!"), std::string::npos);
    EXPECT_NE(text.find("File 'missing' not found!"), std::string::npos);
}

TEST_F(ImageFiles, HugeSizesInAHeaderAreRefusedBeforeDecoding)
{
    // Each picture's header is patched to claim 20000 pixels in one direction; decoding would allocate
    // gigabytes, so the header alone refuses it.
    const dds_writer::Image img = tex_test::noise(8, 8, 1);
    std::string png = tex_test::encode_picture(img, "png");
    // The PNG width is a big-endian number at byte 16, after the 8-byte signature and the chunk's
    // length and type. 0x4e20 is 20000.
    png[16] = 0, png[17] = 0, png[18] = 0x4e, png[19] = 0x20;
    std::string bmp = tex_test::encode_picture(img, "bmp");
    // BMP stores its height at byte 22 in little-endian order, so the same two bytes are swapped.
    // The upper two are already 0 for a height of 8.
    bmp[22] = 0x20, bmp[23] = 0x4e;
    std::string jpg = tex_test::encode_picture(img, "jpg");
    // The frame header is searched for because other JPEG segments come before it. After the two
    // marker bytes follow two of length and one of precision, which puts the big-endian height at
    // offsets 5 and 6.
    const size_t sof = jpg.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    jpg[sof + 5] = 0x4e, jpg[sof + 6] = 0x20;
    data_.write("huge_png.png", png);
    data_.write("huge_bmp.bmp", bmp);
    data_.write("huge_jpg.jpg", jpg);
    for (const char *name : {"huge_png", "huge_bmp", "huge_jpg"}) {
        SCOPED_TRACE(name);
        tex_test::LogCapture log;
        Picture p;
        load(name, p);
        EXPECT_EQ(p.ok, 0);
        // The BMP and JPEG claim the height, which the message prints last; the PNG claims the
        // width, which it prints first.
        EXPECT_TRUE(log.contains("20000> must lie between 1 and 16384.") ||
                    log.contains("<20000, 8> must lie between 1 and 16384."))
            << log.text();
    }
}

TEST_F(ImageFiles, InformationWithoutPixelsAndTheFileRewound)
{
    data_.write("i.dds", dds_writer::write_dds(Format::DXT5, tex_test::noise(16, 8, 1)));
    data_.write("k.png", tex_test::encode_picture(tex_test::noise(6, 2, 1), "png"));
    qd_file *f = qd_open("i.dds");
    ASSERT_NE(f, nullptr);
    // No pixels are loaded here, so a plain image_data is enough and nothing has to be freed.
    image_data info{};
    ASSERT_EQ(get_image_information(f, &info), 1);
    // The position must be back at the start so that the same open file can be handed on to a
    // loader.
    EXPECT_EQ(qd_tell(f), 0);
    EXPECT_EQ(info.image, nullptr);
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 8u);
    // The full chain for 16 x 8 has the widths 16, 8, 4, 2 and 1, which makes 5 levels.
    EXPECT_EQ(info.mipmaps, 5u);
    EXPECT_EQ(info.format, IMAGE_FORMAT_DXT5);
    EXPECT_EQ(info.alpha, 1);
    qd_close(f);
    f = qd_open("k.png");
    ASSERT_NE(f, nullptr);
    image_data png{};
    ASSERT_EQ(get_image_information(f, &png), 1);
    EXPECT_EQ(png.width, 6u);
    EXPECT_EQ(png.format, IMAGE_FORMAT_RGBA8);
    EXPECT_EQ(png.alpha, 1);
    qd_close(f);
}

TEST(ImagePixels, UnpackExpandsEveryMaskToEightBits)
{
    // The masks apply to the pixel read as a little-endian number: bytes 0x21, 0xf3 form 0xf321,
    // whose red nibble 3 becomes 3 * 255 / 15 = 51. No pixel size is passed to unpack, so the
    // masks alone decide it: 0xf800 needs two bytes, 0xff0000 three.
    struct {
        unsigned r, g, b, a;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> rgba;
    } cases[] = {
        // 565: two bytes per pixel, alpha 255, full 5-bit red is 255.
        {0xf800, 0x07e0, 0x001f, 0, {0x00, 0xf8, 0x1f, 0x00}, {255, 0, 0, 255, 0, 0, 255, 255}},
        // 4444 with alpha in the top nibble.
        {0x0f00, 0x00f0, 0x000f, 0xf000, {0x21, 0xf3}, {51, 34, 17, 255}},
        // Alpha only: colours without a mask read 0.
        {0, 0, 0, 0xff, {7}, {0, 0, 0, 7}},
        // Three bytes, masks not starting at bit 0 of their byte.
        {0xff0000, 0xff00, 0xff, 0, {1, 2, 3}, {3, 2, 1, 255}},
        // No mask at all: nothing is read, nothing is written, nothing divides by zero.
        {0, 0, 0, 0, {}, {}},
    };
    for (auto &c : cases) {
        // The four extra bytes are a guard: if the first of them no longer reads 0xee, unpack
        // wrote past the last pixel.
        std::vector<uint8_t> out(c.rgba.size() + 4, 0xee);
        unpack(c.bytes.data(), int(c.rgba.size() / 4), c.r, c.g, c.b, c.a, out.data());
        EXPECT_TRUE(std::equal(c.rgba.begin(), c.rgba.end(), out.begin())) << std::hex << c.r;
        EXPECT_EQ(out[c.rgba.size()], 0xee);
    }
}

TEST(ImagePixels, FastBlendIsTheExactIntegerFormulaForAnyCount)
{
    // Every (over, under, mask) triple of a channel, then counts around multiples of 16.
    std::vector<uint8_t> mask, under, over;
    // The steps of 5 and 3 keep the number of pixels manageable and still hit both 0 and 255, the
    // ends where blending must return one input unchanged.
    for (int m = 0; m < 256; m += 5)
        for (int u = 0; u < 256; u += 3)
            for (int o = 0; o < 256; o += 1) {
                // There is one mask byte per pixel but four bytes in each picture, which is why
                // the check below looks up mask[i / 4].
                mask.push_back(uint8_t(m));
                for (int c = 0; c < 4; c++) {
                    under.push_back(uint8_t(u));
                    over.push_back(uint8_t(o));
                }
            }
    // 15, 16 and 17 surround one block of 16 pixels, and 33 leaves one pixel after two blocks. A
    // count of 0 must write nothing at all.
    for (unsigned count : {0u, 1u, 15u, 16u, 17u, 33u, unsigned(mask.size())}) {
        std::vector<uint8_t> out(count * 4 + 4, 0xee);
        fast_blend(mask.data(), count, under.data(), over.data(), out.data());
        for (unsigned i = 0; i < count * 4; i++) {
            const unsigned m = mask[i / 4];
            // The division truncates: over 200, under 50 and mask 100 give (20000 + 7750) / 255 =
            // 108, not 109. A faster version has to match this exactly.
            ASSERT_EQ(out[i], (over[i] * m + under[i] * (255 - m)) / 255) << "byte " << i;
        }
        EXPECT_EQ(out[count * 4], 0xee);
    }
}

// Adding 15 to UINT64_MAX - 14 for the rounding wraps to 0, so the allocator has to check the size
// before it rounds.
TEST(ImagePixels, PixelBuffersAreAlignedAndSizesBeyondMemoryAreRefused)
{
    // Size 0 still yields a real pointer, so a null result can only mean failure.
    for (uint64_t size : {uint64_t(0), uint64_t(1), uint64_t(17), uint64_t(4096)}) {
        void *p = image_alloc_pixels(size);
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        // Pixels must go back through the matching function, since an aligned block may not suit
        // plain free.
        image_free_pixels(p);
    }
    // Rounding up to whole 16-byte units must not wrap a size near the top to a tiny buffer.
    for (uint64_t size : {UINT64_MAX, UINT64_MAX - 14, uint64_t(SIZE_MAX) - 3})
        EXPECT_EQ(image_alloc_pixels(size), nullptr) << size;
}

TEST(ImageFuzzSeeds, WriteOnePicturePerKind)
{
    using qd_test::write_fuzz_seed;
    // Small pictures keep the seeds short, which lets a fuzzer change the headers more often than
    // the pixel data.
    const dds_writer::Image img = tex_test::noise(6, 5, 3);
    write_fuzz_seed("image_loader", "p.png", tex_test::encode_picture(img, "png"));
    write_fuzz_seed("image_loader", "j.jpg", tex_test::encode_picture(img, "jpg"));
    write_fuzz_seed("image_loader", "b.bmp", tex_test::encode_picture(img, "bmp"));
    write_fuzz_seed("image_loader", "pal.bmp",
                    tex_test::palette_bmp(3, 3, {{1, 2, 3, 0}}, [](uint32_t, uint32_t) { return 0; }));
    // DXT5 stores blocks of 4 x 4 pixels, so this seed uses an 8 x 8 picture made of whole blocks
    // instead of the 6 x 5 one.
    write_fuzz_seed("image_loader", "d.dds", dds_writer::write_dds(Format::DXT5, tex_test::noise(8, 8, 1)));
}

} // namespace
