// The texture cache on Mesa: handles by name key, lazy loading, redundant binds, idle compaction on an
// injected clock, unloading, and the formats build_texture hands to GL.
#include <GL/gl.h>
#include <filesystem>
#include <GL/glext.h>

#include "app/main_loop.h"
#include "core/cache.h"
#include "options/qdconfig.h"
#include "render/dds.h"
#include "render/textures.h"
#include "texture_fixtures.h"

namespace {

using dds_writer::Format;

// The cache's clock and cur_time move together; every test starts in a later epoch, so the shared cache
// system never sees time run backwards.
uint32_t test_now = 1000;
// Raised by 10,000,000 ms in each SetUp; a test's own times are offsets from it. The idle test
// reaches 421,000, far below the next step.
uint32_t epoch = 0;
uint32_t test_clock()
{
    return test_now;
}

void set_time(uint32_t ms)
{
    test_now = ms;
    cur_time = ms;
}

// Each test gets a hidden GL context, a data folder of its own and a fresh texture table, while
// the cache system underneath is created once and stays for later tests. TearDown puts changed
// globals back, except extensions, which the tests that change it restore themselves.
class TextureCache : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the lines below and the test body do not run without a
        // context.
        if (!gl_.open())
            GTEST_SKIP() << "no GL context";
        // The clock goes in before the caches are set up, so a time they take there is already
        // test time.
        cache_set_clock(test_clock);
        epoch += 10000000;
        set_time(epoch + 1000);
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        // No GL name equals -1, so the first bind cannot pass for a redundant one. A value left by
        // an earlier test could match a name that the new context gives out again.
        last_texture = -1;
        // A graphics card's storage: a test's earlier GL start may have found the software rasteriser.
        saved_software_ = software_rasteriser;
        software_rasteriser = 0;
    }
    // The context member is destroyed only after TearDown, so the textures are freed while GL can
    // still delete them.
    void TearDown() override
    {
        free_texture_cache();
        cache_set_clock(nullptr);
        software_rasteriser = saved_software_;
        poor_man = 0;
    }
    // Looks the entry up afresh at each call, so a check after a bind or unload sees the current
    // fields. The pointer is not tested: pass only handles that load_texture_cached gave out.
    const texture_cache_entry &entry(texture_handle h) { return *get_texture_cache_entry(h); }

    tex_test::GlContext gl_;
    tex_test::DataFolder data_;
    int saved_software_ = 0;
};

// A 4x4 picture of this colour takes 4 * 4 * 4 = 64 bytes as RGBA8, the size the idle and unload
// tests expect.
const uint8_t textures_red[4] = {255, 0, 0, 255};

// The key is the name without its extension, so the .dds, .png and bare spellings share one entry,
// while a leading "./" stays part of the name. The kind of the first call stays with the entry.
TEST_F(TextureCache, OneHandlePerNameKeyWhateverTheExtensionAndKind)
{
    const texture_handle a = load_texture_cached("textures/a.dds", TEXTURE_KIND_UI);
    EXPECT_EQ(load_texture_cached("textures/a.png", TEXTURE_KIND_WORLD), a);
    EXPECT_EQ(load_texture_cached("textures/a", TEXTURE_KIND_FONT), a);
    EXPECT_EQ(entry(a).kind, TEXTURE_KIND_UI);
    EXPECT_STREQ(entry(a).file_name, "textures/a");
    const texture_handle b = load_texture_cached("./textures/paper1", TEXTURE_KIND_UI);
    EXPECT_NE(b, a);
    EXPECT_STREQ(entry(b).file_name, "./textures/paper1");
    // Nothing is read before the first bind.
    EXPECT_EQ(entry(a).id, 0u);
    EXPECT_EQ(entry(a).load_err, 0);
    // Many names in random order all find themselves again (the sorted index stays sorted).
    std::vector<texture_handle> handles;
    // 7919 shares no factor with 1000, so the 500 names are distinct and come out of order: n/0,
    // n/919, n/838, n/757 and so on. New keys therefore have to be inserted between old ones.
    for (int i = 0; i < 500; i++)
        handles.push_back(load_texture_cached(("n/" + std::to_string(i * 7919 % 1000) + ".dds").c_str(),
                                              TEXTURE_KIND_WORLD));
    for (int i = 0; i < 500; i++)
        EXPECT_EQ(load_texture_cached(("n/" + std::to_string(i * 7919 % 1000)).c_str(), TEXTURE_KIND_UI),
                  handles[size_t(i)]);
}

TEST_F(TextureCache, FullTableAnswersNoTextureAndBindsNothing)
{
    // Starting at the number of handles in use makes the number in each name equal its handle,
    // which the check of t5 below relies on.
    for (uint32_t i = get_texture_handles_used(); i < TEXTURE_CACHE_MAX; i++)
        ASSERT_NE(load_texture_cached(("t" + std::to_string(i)).c_str(), TEXTURE_KIND_UI), TEXTURE_HANDLE_NONE);
    tex_test::LogCapture log;
    EXPECT_EQ(load_texture_cached("one too many", TEXTURE_KIND_UI), TEXTURE_HANDLE_NONE);
    EXPECT_EQ(load_texture_cached("t5", TEXTURE_KIND_UI), 5u); // known names are still found
    glBindTexture(GL_TEXTURE_2D, 0);
    // A marker value: it would change if the refused bind got as far as recording a texture.
    last_texture = 77;
    bind_texture(TEXTURE_HANDLE_NONE);
    EXPECT_EQ(last_texture, 77);
    const std::string text = log.text();
    EXPECT_NE(text.find("Error: out of texture space"), std::string::npos);
    EXPECT_NE(text.find("handle: 8192, max_handle: 8192"), std::string::npos);
}

// A bind whose GL name equals last_texture is skipped. The test unbinds through GL directly, so
// the binding GL reports afterwards tells whether the call went through.
TEST_F(TextureCache, SecondBindOfTheSameTextureMakesNoGlCall)
{
    // A PNG is stored and a .dds is asked for: the extension in the request does not restrict
    // which file is read.
    data_.write("textures/b.png", tex_test::encode_picture(tex_test::noise(8, 4, 2), "png"));
    const texture_handle h = load_texture_cached("textures/b.dds", TEXTURE_KIND_UI);
    bind_texture(h);
    const GLuint id = entry(h).id;
    ASSERT_NE(id, 0u);
    EXPECT_EQ(tex_test::bound_texture(), id);
    EXPECT_EQ(last_texture, int(id));
    // Unbind behind the cache's back: a redundant bind must not reach GL, so 0 stays bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    bind_texture(h);
    EXPECT_EQ(tex_test::bound_texture(), 0u);
    last_texture = -1;
    bind_texture(h);
    EXPECT_EQ(tex_test::bound_texture(), id);
    // The unbuffered bind always binds and leaves last_texture alone; bind_texture_id records its name.
    glBindTexture(GL_TEXTURE_2D, 0);
    // A marker that a recording by the unbuffered bind would overwrite. It also makes the first
    // bind_texture_id below a real bind; the second finds its name recorded and is skipped.
    last_texture = 5;
    bind_texture_unbuffered(h);
    EXPECT_EQ(tex_test::bound_texture(), id);
    EXPECT_EQ(last_texture, 5);
    glBindTexture(GL_TEXTURE_2D, 0);
    bind_texture_id(id);
    EXPECT_EQ(tex_test::bound_texture(), id);
    glBindTexture(GL_TEXTURE_2D, 0);
    bind_texture_id(id);
    EXPECT_EQ(tex_test::bound_texture(), 0u);
}

// A 32x32 picture has six levels: 32, 16, 8, 4, 2 and 1. WORLD and FONT upload all six, UI only
// the first. With poor_man set, the 32 level is dropped and five remain, starting at 16.
TEST_F(TextureCache, KindDecidesLevelsFilteringAndStorage)
{
    data_.write("world.dds", dds_writer::write_dds(Format::DXT1, tex_test::noise(32, 32, 1)));
    data_.write("ui.dds", dds_writer::write_dds(Format::DXT5, tex_test::noise(32, 32, 1)));
    // A row gives the file, kind and poor_man value to load with, then what GL must report. levels
    // is a count but GL_TEXTURE_MAX_LEVEL an index, so 6 levels are checked as 5.
    struct {
        const char *name;
        texture_kind kind;
        int poor;
        GLint levels, width, min_filter, wrap;
        GLenum internal;
    } cases[] = {
        {"world", TEXTURE_KIND_WORLD, 0, 6, 32, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"ui", TEXTURE_KIND_UI, 0, 1, 32, GL_LINEAR, GL_REPEAT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {"ui", TEXTURE_KIND_FONT, 0, 6, 32, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {"world", TEXTURE_KIND_WORLD, 1, 5, 16, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT,
         GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " kind " << c.kind << " poor " << c.poor);
        unload_texture_cache();
        poor_man = c.poor;
        // A fresh name per case, so the kind given is the entry's first one.
        const std::string key = std::string(c.name) + "#" + std::to_string(int(c.kind)) + std::to_string(c.poor);
        // The file is looked up by the entry's name, here the case's own key, so each case needs a
        // copy under that key.
        data_.write(key + ".dds", qd_test::read_file(data_.file(std::string(c.name) + ".dds")));
        const texture_handle h = load_texture_cached(key.c_str(), c.kind);
        bind_texture(h);
        ASSERT_NE(entry(h).id, 0u);
        // The start values match no expected result, so a query that writes nothing fails the
        // checks.
        GLint max_level = -1, width = 0, min_filter = 0, wrap = 0, internal = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &max_level);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
        EXPECT_EQ(max_level, c.levels - 1);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(min_filter, c.min_filter);
        EXPECT_EQ(wrap, c.wrap);
        EXPECT_EQ(GLenum(internal), c.internal);
    }
}

// Noise makes a swapped channel or a shifted row show up as a wrong byte. The exact comparison
// needs an upload without lossy compression, which FONT gives for both files.
TEST_F(TextureCache, PicturesReachGlUnchanged)
{
    // One RGB row is 6 * 3 = 18 bytes. At GL's default unpack alignment of 4 it would be taken as
    // 20, and the second row would start 2 bytes late.
    const dds_writer::Image img = tex_test::noise(6, 3, 8); // 3-byte rows of odd width need tight unpacking
    data_.write("pic.png", tex_test::encode_picture(img, "png"));
    data_.write("rgb.dds", dds_writer::write_dds(Format::RGB8, img, false));
    for (const char *name : {"pic", "rgb"}) {
        SCOPED_TRACE(name);
        const texture_handle h = load_texture_cached(name, TEXTURE_KIND_FONT);
        bind_texture(h);
        const std::vector<uint8_t> back = tex_test::read_back(0);
        ASSERT_EQ(back.size(), img.rgba.size());
        const bool alpha = std::string(name) == "pic";
        // Every fourth byte is alpha. The RGB file stores none, so GL gives back 255 there; the
        // PNG must keep its own values.
        for (size_t i = 0; i < back.size(); i++)
            ASSERT_EQ(back[i], i % 4 == 3 && !alpha ? 255 : img.rgba[i]) << i;
        EXPECT_EQ(get_texture_alpha(h), alpha ? 1 : 0);
    }
}

// The idle texture is bound once, at 1,000 ms of the epoch, and the last of seven maintenance
// visits comes at 421,000. By then its GL texture and its counted size must be gone, while its
// handle still works.
TEST_F(TextureCache, IdleTextureIsDroppedAndReloadedAtTheNextBind)
{
    data_.write("idle.png", tex_test::encode_picture(tex_test::solid(4, 4, textures_red), "png"));
    data_.write("busy.png", tex_test::encode_picture(tex_test::solid(4, 4, textures_red), "png"));
    const texture_handle idle = load_texture_cached("idle", TEXTURE_KIND_UI);
    const texture_handle busy = load_texture_cached("busy", TEXTURE_KIND_UI);
    bind_texture(idle);
    bind_texture(busy);
    const GLuint idle_id = entry(idle).id, busy_id = entry(busy).id;
    ASSERT_NE(idle_id, 0u);
    EXPECT_EQ(entry(idle).size, 64u);
    // Maintenance once a minute; "busy" is bound between every two visits, "idle" never again.
    for (uint32_t t = 61000; t <= 1000 + 300000 + 2 * 60000; t += 60000) {
        set_time(epoch + t - 1000);
        // last_texture already holds this name, so the bind makes no GL call. It must count as use
        // all the same, or "busy" would age like "idle".
        bind_texture(busy);
        set_time(epoch + t);
        cache_system_maint();
    }
    EXPECT_EQ(entry(idle).id, 0u);
    EXPECT_EQ(entry(idle).size, 0u);
    // Asks GL itself, so a texture that the cache forgot without deleting it would be noticed.
    EXPECT_FALSE(glIsTexture(idle_id));
    EXPECT_EQ(entry(busy).id, busy_id);
    // The cache system keeps its own size figure beside the entry's; both have to fall to 0.
    EXPECT_EQ(entry(idle).cache_ptr->size, 0u);
    // GL may hand out a deleted name again; with -1 the reloaded texture cannot be taken for the
    // one bound last.
    last_texture = -1;
    bind_texture(idle);
    EXPECT_NE(entry(idle).id, 0u);
    EXPECT_EQ(entry(idle).size, 64u);
    EXPECT_EQ(tex_test::bound_texture(), entry(idle).id);
    EXPECT_EQ(tex_test::read_back(0)[0], 255);
}

// Unloading gives up the GL textures but not the entries, so a handle held by a caller stays valid
// and its next bind reads the file again.
TEST_F(TextureCache, UnloadKeepsHandlesAndReloadsOnDemand)
{
    data_.write("u.png", tex_test::encode_picture(tex_test::solid(4, 4, textures_red), "png"));
    const texture_handle h = load_texture_cached("u", TEXTURE_KIND_UI);
    bind_texture(h);
    const uint32_t size = entry(h).cache_ptr->size;
    EXPECT_EQ(size, 64u);
    unload_texture_cache();
    EXPECT_EQ(entry(h).id, 0u);
    EXPECT_EQ(entry(h).cache_ptr->size, 0u);
    EXPECT_EQ(load_texture_cached("u.jpg", TEXTURE_KIND_WORLD), h);
    last_texture = -1;
    bind_texture(h);
    EXPECT_NE(entry(h).id, 0u);
    // 64 bytes again and not 128: the unload took the first count back.
    EXPECT_EQ(entry(h).cache_ptr->size, size);
}

// get_texture_alpha loads the file when no bind has done so yet. A failed load is marked in
// load_err, and later calls do not try again.
TEST_F(TextureCache, AlphaFlagLoadsOnDemandAndFailuresAreReadOnce)
{
    data_.write("with_alpha.png", tex_test::encode_picture(tex_test::noise(4, 4, 1), "png"));
    data_.write("opaque.jpg", tex_test::encode_picture(tex_test::solid(4, 4, textures_red), "jpg"));
    const texture_handle a = load_texture_cached("with_alpha", TEXTURE_KIND_UI);
    const texture_handle o = load_texture_cached("opaque", TEXTURE_KIND_UI);
    const texture_handle m = load_texture_cached("missing", TEXTURE_KIND_UI);
    EXPECT_EQ(get_texture_alpha(a), 1);
    EXPECT_NE(entry(a).id, 0u);
    EXPECT_EQ(get_texture_alpha(o), 0);
    // Capture starts before the first attempt on the missing file, so the count of 1 covers the
    // alpha query and both binds.
    tex_test::LogCapture log;
    EXPECT_EQ(get_texture_alpha(m), 0);
    bind_texture(m);
    bind_texture(m);
    EXPECT_EQ(entry(m).load_err, 1);
    EXPECT_EQ(last_texture, 0);
    EXPECT_EQ(log.count("Error loading image 'missing'"), 1u);
}

// A refused upload is read and refused once: later binds neither read the file nor log again, and the
// memory it never took is not counted. Clearing the cache asks the driver again.
TEST_F(TextureCache, ARefusedUploadIsRememberedUntilTheCacheIsCleared)
{
    // extensions holds one bit per capability. It is global and TearDown does not restore it, so
    // the test keeps the real set to put back.
    const uint64_t saved = extensions;
    // s3tc without the compression entry points: image textures ask for DXT1 and are refused.
    extensions = saved & ~(1ull << arb_texture_compression);
    data_.write("refused.png", tex_test::encode_picture(tex_test::noise(4, 4, 2), "png"));
    const texture_handle h = load_texture_cached("refused", TEXTURE_KIND_IMAGE);
    tex_test::LogCapture log;
    bind_texture(h);
    EXPECT_EQ(log.count("GL_ARB_texture_compression is not supported"), 1u) << log.text();
    EXPECT_EQ(entry(h).upload_refused, 1);
    // Without the file a new read would fail and say so: the later binds do not read it.
    std::filesystem::remove(data_.path() + "/refused.png");
    for (int i = 0; i < 3; i++)
        bind_texture(h);
    EXPECT_EQ(log.count("GL_ARB_texture_compression is not supported"), 1u) << log.text();
    EXPECT_EQ(log.count("refused"), 0u) << "the file was looked for again:\n" << log.text();
    EXPECT_EQ(get_texture_alpha(h), 1) << "the flag of the one load stays";
    EXPECT_EQ(entry(h).id, 0u);
    // A refused upload is no load error: the file itself was read, so load_err stays 0 and
    // upload_refused records the outcome.
    EXPECT_EQ(entry(h).load_err, 0);
    EXPECT_EQ(entry(h).size, 0u);
    ASSERT_NE(entry(h).cache_ptr, nullptr);
    EXPECT_EQ(entry(h).cache_ptr->size, 0u);
    // Cleared, with the driver able to take it: read again, uploaded, and its size counted once.
    extensions = saved;
    data_.write("refused.png", tex_test::encode_picture(tex_test::noise(4, 4, 2), "png"));
    unload_texture_cache();
    EXPECT_EQ(entry(h).upload_refused, 0);
    bind_texture(h);
    EXPECT_NE(entry(h).id, 0u);
    EXPECT_EQ(entry(h).cache_ptr->size, entry(h).size);
    // Without this, the equality above would also hold for 0 and 0.
    EXPECT_GT(entry(h).size, 0u);
}

// Calls build_texture directly, with no cache entry involved. Each refusal must return 0 and log
// the message that belongs to its cause.
TEST_F(TextureCache, BuildTextureRefusesWhatTheDriverLacks)
{
    const uint64_t saved = extensions;
    std::string dxt = dds_writer::write_dds(Format::DXT1, tex_test::noise(8, 8, 1), false);
    image_data img{};
    ASSERT_EQ(load_dds_bytes(reinterpret_cast<const unsigned char *>(dxt.data()), dxt.size(), "x", 1, 0, 0, 0, &img),
              1);
    // remove is the mask of bits taken out of extensions. The row with format 15 removes nothing,
    // since the format itself is refused there. In the last row the source is plain RGBA8 and only
    // the target needs s3tc.
    struct {
        uint64_t remove;
        int format;
        texture_target_format target;
        const char *message;
    } cases[] = {
        {1ull << ext_texture_compression_s3tc, IMAGE_FORMAT_DXT1, 0,
         "Can't use s3tc compressed source formats because GL_EXT_texture_compression_s3tc is not supported."},
        {1ull << arb_texture_compression, IMAGE_FORMAT_DXT5, 0,
         "Can't use compressed source formats because GL_ARB_texture_compression is not supported."},
        {1ull << ext_texture_compression_latc, IMAGE_FORMAT_ATI1, 0,
         "Can't use s3tc compressed source formats because GL_EXT_texture_compression_latc is not supported."},
        {0, 15, 0, "Unsupported image format (15)"},
        {1ull << ext_texture_compression_s3tc, IMAGE_FORMAT_RGBA8, TEXTURE_TARGET_DXT5,
         "Can't use s3tc compressed texture format, because GL_EXT_texture_compression_s3tc is not supported."},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.message);
        extensions = saved & ~c.remove;
        img.format = image_format(c.format);
        tex_test::LogCapture log;
        EXPECT_EQ(build_texture(&img, 0, GL_LINEAR, 0, c.target), 0u);
        EXPECT_TRUE(log.contains(c.message)) << log.text();
    }
    extensions = saved;
    // A 3dc-only driver takes ATI2 in its own form.
    extensions = (saved & ~(1ull << ext_texture_compression_latc)) | (1ull << ati_texture_compression_3dc);
    img.format = IMAGE_FORMAT_ATI2;
    tex_test::LogCapture log;
    // Only the format label was changed and the data still comes from the DXT1 file, so the
    // returned name is not checked, just the absence of the message.
    build_texture(&img, 0, GL_LINEAR, 0, 0);
    EXPECT_FALSE(log.contains("is not supported"));
    extensions = saved;
    free_image(&img);
    // Reads away an error that the relabelled upload may have left in GL.
    glGetError();
}

} // namespace
