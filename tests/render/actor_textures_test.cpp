// Actor skins: the composite's scale and format from the part files, the pixels placed, blended and block
// copied, the slots' upload and swap, and the workers' start and stop.
#include <memory>

#include <GL/gl.h>
#include <GL/glext.h>

#include "actors/actors.h"
#include "app/main_loop.h"
#include "options/qdconfig.h"
#include "render/actor_textures.h"
#include "render/textures.h"
#include "texture_fixtures.h"

namespace {

using dds_writer::Format;

char (enhanced_actor::*const part_fields[25])[128] = {
    &enhanced_actor::pants_tex,  &enhanced_actor::pants_mask, &enhanced_actor::boots_tex,
    &enhanced_actor::boots_mask, &enhanced_actor::torso_tex,  &enhanced_actor::arms_tex,
    &enhanced_actor::torso_mask, &enhanced_actor::arms_mask,  &enhanced_actor::hands_tex,
    &enhanced_actor::head_tex,   &enhanced_actor::hands_mask, &enhanced_actor::head_mask,
    &enhanced_actor::head_base,  &enhanced_actor::body_base,  &enhanced_actor::arms_base,
    &enhanced_actor::legs_base,  &enhanced_actor::boots_base, &enhanced_actor::hair_tex,
    &enhanced_actor::eyes_tex,   &enhanced_actor::weapon_tex, &enhanced_actor::shield_tex,
    &enhanced_actor::helmet_tex, &enhanced_actor::neck_tex,   &enhanced_actor::cape_tex,
    &enhanced_actor::hands_tex_save};

enum part_index { LEGS = 0, LEGS_MASK = 1, LEGS_SKIN = 15, HAIR = 17, EYES = 18, CAPE = 23 };

struct Rect {
    uint32_t x, y, w, h;
};
const Rect hair_rect{0, 0, 34, 48}, eyes_rect{50, 32, 6, 6}, cape_rect{66, 0, 62, 38}, legs_rect{39, 88, 40, 40};

const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, blue[4] = {0, 0, 255, 255};

class ActorSkins : public testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.open())
            GTEST_SKIP() << "no GL context";
        saved_extensions_ = extensions;
        // The skins of a graphics card: a test's earlier GL start may have found the software rasteriser.
        saved_software_ = software_rasteriser;
        software_rasteriser = 0;
        log_ = std::make_unique<tex_test::LogCapture>(); // before the workers open their logs
        init_texture_cache();
        std::memset(&parts_, 0, sizeof(parts_));
    }
    void TearDown() override
    {
        free_texture_cache();
        log_.reset();
        extensions = saved_extensions_;
        software_rasteriser = saved_software_;
        poor_man = 0;
    }
    void set_s3tc(bool on)
    {
        const uint64_t bit = 1ull << ext_texture_compression_s3tc;
        extensions = on ? (saved_extensions_ | bit) : (saved_extensions_ & ~bit);
    }
    void part(int index, const std::string &name) { std::snprintf(parts_.*part_fields[index], 128, "%s", name.c_str()); }
    // A DDS part file of `f` measuring the rect times `m`, with or without its mip chain.
    std::string put_dds(const std::string &name, Format f, const Rect &r, uint32_t m, const uint8_t colour[4],
                        bool mipmaps = true)
    {
        data_.write(name + ".dds", dds_writer::write_dds(f, tex_test::solid(r.w * m, r.h * m, colour), mipmaps));
        return name;
    }
    // Waits for the workers and uploads; returns the composite read back from GL.
    std::vector<uint8_t> composite(int handle, GLint *width = nullptr, GLenum *internal = nullptr)
    {
        char alpha = 0;
        for (int i = 0; i < 4000 && !bind_actor_texture(unsigned(handle), &alpha); i++)
            SDL_Delay(5);
        EXPECT_EQ(bind_actor_texture(unsigned(handle), &alpha), 1) << "no composite arrived";
        has_alpha_ = alpha;
        GLint w = 0, fmt = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &fmt);
        if (width)
            *width = w;
        if (internal)
            *internal = GLenum(fmt);
        return tex_test::read_back(0);
    }
    static void expect_rect(const std::vector<uint8_t> &img, uint32_t side, uint32_t s, const Rect &r,
                            const uint8_t colour[4])
    {
        int wrong = 0;
        for (uint32_t y = r.y * s; y < (r.y + r.h) * s; y++)
            for (uint32_t x = r.x * s; x < (r.x + r.w) * s; x++)
                wrong += std::memcmp(&img[(size_t(y) * side + x) * 4], colour, 4) != 0;
        EXPECT_EQ(wrong, 0) << "rect at " << r.x << "," << r.y;
    }

    tex_test::GlContext gl_;
    tex_test::DataFolder data_;
    std::unique_ptr<tex_test::LogCapture> log_;
    enhanced_actor parts_;
    uint64_t saved_extensions_ = 0;
    int saved_software_ = 0;
    char has_alpha_ = 0;
};

TEST_F(ActorSkins, Rgba8CompositeAtEachScale)
{
    set_s3tc(false); // composites stay RGBA8 and reach GL uncompressed, so pixels compare exactly
    for (uint32_t scale : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const std::string k = std::to_string(scale);
        part(HAIR, put_dds("hair" + k, Format::RGBA8, hair_rect, scale, red));
        part(EYES, put_dds("eyes" + k, Format::RGBA8, eyes_rect, scale, green));
        // The cape as PNG (one level) only where a single level is the scale wanted.
        if (scale == 2) {
            data_.write("cape2.png", tex_test::encode_picture(tex_test::solid(62 * 2, 38 * 2, blue), "png"));
            part(CAPE, "cape2");
        } else {
            part(CAPE, put_dds("cape" + k, Format::RGBA8, cape_rect, scale, blue));
        }
        // Legs: picture over the skin through a mask with a different value in every pixel.
        const uint8_t over[4] = {200, 100, 0, 255}, under[4] = {0, 50, 250, 255};
        part(LEGS, put_dds("legs" + k, Format::RGBA8, legs_rect, scale, over));
        part(LEGS_SKIN, put_dds("legskin" + k, Format::RGBA8, legs_rect, scale, under));
        dds_writer::Image mask = tex_test::noise(40 * scale, 40 * scale, scale);
        data_.write("legmask" + k + ".dds", dds_writer::write_dds(Format::A8, mask));
        part(LEGS_MASK, "legmask" + k);
        const int h = load_enhanced_actor(&parts_, ("actor" + k).c_str());
        ASSERT_LT(h, 256);
        GLint side = 0;
        const std::vector<uint8_t> img = composite(h, &side);
        ASSERT_EQ(side, GLint(128 * scale));
        expect_rect(img, 128 * scale, scale, hair_rect, red);
        expect_rect(img, 128 * scale, scale, eyes_rect, green);
        expect_rect(img, 128 * scale, scale, cape_rect, blue);
        const uint8_t white[4] = {255, 255, 255, 255};
        expect_rect(img, 128 * scale, scale, {40, 48, 10, 26}, white); // the neck is not worn
        for (uint32_t y = 0; y < 40 * scale; y++)
            for (uint32_t x = 0; x < 40 * scale; x++) {
                const unsigned m = mask.pixel(x, y)[3];
                const uint8_t *p = &img[((size_t(88 * scale + y)) * 128 * scale + 39 * scale + x) * 4];
                for (int c = 0; c < 4; c++)
                    ASSERT_EQ(p[c], (over[c] * m + under[c] * (255 - m)) / 255) << x << "," << y;
            }
        free_actor_texture(unsigned(h));
    }
}

TEST_F(ActorSkins, DxtPartsAreAssembledBlockByBlock)
{
    set_s3tc(true);
    struct {
        const char *what;
        Format eyes;
        uint32_t scale;
        GLint side;
        GLenum internal;
    } cases[] = {
        {"all dxt1 at 4x", Format::DXT1, 4, 512, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"all dxt1 at 8x", Format::DXT1, 8, 1024, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"one dxt5 part", Format::DXT5, 4, 512, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    };
    int n = 0;
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string k = std::to_string(n++);
        part(HAIR, put_dds("dhair" + k, Format::DXT1, hair_rect, c.scale, red));
        part(CAPE, put_dds("dcape" + k, Format::DXT1, cape_rect, c.scale, blue));
        // Eyes are 6 x 6 units: at 4x their 24 pixels and offsets (200, 128) fall on block edges.
        part(EYES, put_dds("deyes" + k, c.eyes, eyes_rect, c.scale, green));
        const int h = load_enhanced_actor(&parts_, nullptr);
        GLint side = 0;
        GLenum internal = 0;
        const std::vector<uint8_t> img = composite(h, &side, &internal);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(internal, c.internal);
        expect_rect(img, uint32_t(side), c.scale, hair_rect, red);
        expect_rect(img, uint32_t(side), c.scale, cape_rect, blue);
        expect_rect(img, uint32_t(side), c.scale, eyes_rect, green);
        // The 0xFF fill: a DXT1 block of equal end colours in three-colour mode is transparent black; a
        // 16-byte block of 0xFF is opaque white.
        const uint8_t *fill = &img[(size_t(100 * c.scale) * uint32_t(side) + 100 * c.scale) * 4];
        if (c.internal == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT)
            EXPECT_EQ(fill[3], 0);
        else
            EXPECT_EQ(fill[3], 255);
        free_actor_texture(unsigned(h));
    }
}

TEST_F(ActorSkins, ScaleIsTheLargestEveryFileOffers)
{
    set_s3tc(false);
    // Full chains at 4x, one part at 2x without mipmaps: 2x is the only scale all offer.
    part(HAIR, put_dds("shair", Format::RGBA8, hair_rect, 4, red));
    part(CAPE, put_dds("scape", Format::RGBA8, cape_rect, 2, blue, false));
    // Three times the unit size is no power of two: refused, and the composite is made without it.
    part(EYES, put_dds("seyes", Format::RGBA8, eyes_rect, 3, green));
    const int h = load_enhanced_actor(&parts_, nullptr);
    GLint side = 0;
    const std::vector<uint8_t> img = composite(h, &side);
    EXPECT_EQ(side, 256);
    expect_rect(img, 256, 2, hair_rect, red);
    expect_rect(img, 256, 2, cape_rect, blue);
    const uint8_t white[4] = {255, 255, 255, 255};
    expect_rect(img, 256, 2, eyes_rect, white);
    free_texture_cache(); // the workers' logs are complete once they stopped
    const std::string text = log_->text();
    EXPECT_NE(text.find("seyes.dds' has wrong size <18, 18> instead of being 2 ^ x * <6, 6>."), std::string::npos)
        << text;
    EXPECT_NE(text.find("scape.dds' has no mipmaps"), std::string::npos);
}

TEST_F(ActorSkins, PoorManCompositesAreSmallAndRgba8)
{
    set_s3tc(true);
    poor_man = 1;
    part(HAIR, put_dds("phair", Format::DXT1, hair_rect, 8, red));
    const int h = load_enhanced_actor(&parts_, nullptr);
    GLint side = 0;
    const std::vector<uint8_t> img = composite(h, &side);
    EXPECT_EQ(side, 256);
    expect_rect(img, 256, 2, {0, 0, 30, 40}, red); // GL compressed the RGBA8 composite; solid areas survive
}

TEST_F(ActorSkins, FirstUploadDrawsFromTheNextBindAndChangesSwapLater)
{
    set_s3tc(false);
    part(HAIR, put_dds("chair", Format::RGBA8, hair_rect, 1, red));
    const int h = load_enhanced_actor(&parts_, "change");
    char alpha = 0;
    bool uploaded = false;
    for (int i = 0; i < 4000 && !uploaded; i++) {
        glBindTexture(GL_TEXTURE_2D, 0);
        last_texture = 0;
        EXPECT_EQ(bind_actor_texture(unsigned(h), &alpha), 0);
        uploaded = tex_test::bound_texture() != 0; // build_texture binds the texture it makes
        if (!uploaded)
            SDL_Delay(5);
    }
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(bind_actor_texture(unsigned(h), &alpha), 1);
    const GLuint drawn = tex_test::bound_texture();
    ASSERT_NE(drawn, 0u);
    // Same names: nothing to do. New names: the old texture stays drawn until the swap.
    change_enhanced_actor(unsigned(h), &parts_);
    EXPECT_EQ(get_actor_texture_ready(unsigned(h)), 0);
    part(HAIR, put_dds("chair2", Format::RGBA8, hair_rect, 1, blue));
    change_enhanced_actor(unsigned(h), &parts_);
    int ready = 0;
    for (int i = 0; i < 4000 && !ready; i++) {
        last_texture = -1;
        EXPECT_EQ(bind_actor_texture(unsigned(h), &alpha), 1);
        EXPECT_EQ(tex_test::bound_texture(), drawn);
        ready = get_actor_texture_ready(unsigned(h));
        if (!ready)
            SDL_Delay(5);
    }
    ASSERT_EQ(ready, 1);
    use_ready_actor_texture(unsigned(h));
    EXPECT_FALSE(glIsTexture(drawn));
    last_texture = -1;
    EXPECT_EQ(bind_actor_texture(unsigned(h), &alpha), 1);
    EXPECT_EQ(tex_test::read_back(0)[2], 255); // blue now
}

TEST_F(ActorSkins, FreedSlotsKeepTheirTextureOnlyBelowTheKeptCount)
{
    set_s3tc(false);
    part(HAIR, put_dds("khair", Format::RGBA8, hair_rect, 1, red));
    const int kept = load_enhanced_actor(&parts_, "kept");
    composite(kept);
    const GLuint kept_tex = tex_test::bound_texture();
    free_actor_texture(unsigned(kept));
    // The same parts find the slot again and draw at once, with no new composite.
    const int again = load_enhanced_actor(&parts_, "other");
    EXPECT_EQ(again, kept);
    last_texture = -1;
    EXPECT_EQ(bind_actor_texture(unsigned(again), nullptr), 1);
    EXPECT_EQ(tex_test::bound_texture(), kept_tex);
    // With every kept slot held, the next actor takes one beyond; releasing it deletes its texture.
    const int saved_max = max_actor_texture_handles;
    max_actor_texture_handles = 1;
    part(HAIR, put_dds("khair2", Format::RGBA8, hair_rect, 1, blue));
    const int beyond = load_enhanced_actor(&parts_, "beyond");
    EXPECT_EQ(beyond, 1);
    composite(beyond);
    const GLuint beyond_tex = tex_test::bound_texture();
    free_actor_texture(unsigned(beyond));
    EXPECT_FALSE(glIsTexture(beyond_tex));
    free_actor_texture(unsigned(again));
    EXPECT_TRUE(glIsTexture(kept_tex));
    max_actor_texture_handles = saved_max;
}

TEST_F(ActorSkins, HandlesAbove255AreRefused)
{
    EXPECT_EQ(bind_actor_texture(256, nullptr), 0);
    EXPECT_EQ(get_actor_texture_ready(257), 0);
    use_ready_actor_texture(258);
    free_actor_texture(259);
    change_enhanced_actor(260, &parts_);
    const std::string text = log_->text();
    for (int h = 256; h <= 260; h++)
        EXPECT_NE(text.find("handle: " + std::to_string(h) + ", max_handle: 256"), std::string::npos) << h;
}

TEST(ActorSkinWorkers, StartAndStopNeverHang)
{
    // Each cycle starts both workers, gives them requests for parts that do not exist (so they compose and
    // log), and stops them at once: a worker that misses the stop signal hangs the test.
    enhanced_actor parts{};
    std::snprintf(parts.hair_tex, sizeof(parts.hair_tex), "no/such/file");
    for (int cycle = 0; cycle < 100; cycle++) {
        init_actor_texture_slots();
        if (cycle % 2 == 0) {
            for (int i = 0; i < 3; i++) {
                parts.eyes_tex[0] = char('a' + i);
                free_actor_texture(unsigned(load_enhanced_actor(&parts, nullptr)));
            }
        }
        free_actor_texture_slots();
    }
    SUCCEED();
}

} // namespace
