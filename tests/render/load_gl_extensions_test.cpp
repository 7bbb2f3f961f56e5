// The GL entry points and the capability set: the real driver, and drivers played through a lookup.
#include "render/load_gl_extensions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gl_test_window.h"
#include "render/gl_init.h"
#include "support/log_capture.h"

namespace {

// A played driver: every name is found except the missing ones; every name asked is recorded.
std::set<std::string> missing_names;
// Filled by played_lookup in call order, so a test can show that a name was not looked up. Tests
// that check for absence must clear it after earlier loads.
std::vector<std::string> asked_names;

// Only the address matters: a non-null pointer is what makes an entry point count as found.
void played_function()
{
}

// Stands in for the driver's name lookup. The name is recorded before the decision, so names
// reported as missing appear in asked_names too.
void *played_lookup(const char *name)
{
    asked_names.push_back(name);
    if (missing_names.count(name))
        return nullptr;
    return reinterpret_cast<void *>(&played_function);
}

// Runs the loader against played_lookup. Since the lookup, the workaround flags and both lists are
// global, SetUp clears them and TearDown takes the lookup out again, so that later tests are not
// handed the address of played_function.
class PlayedDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        missing_names.clear();
        asked_names.clear();
        set_gl_proc_lookup(played_lookup);
        vertex_program_problem = 0;
        multitexture_problem = 0;
    }
    void TearDown() override { set_gl_proc_lookup(nullptr); }
    // Compares whole names, so a longer name that merely contains this one does not count.
    static bool asked(const char *name)
    {
        for (const std::string &n : asked_names)
            if (n == name)
                return true;
        return false;
    }
};

TEST_F(PlayedDriverTest, AllCoreGroupsFoundReachGl30)
{
    // The context version is major * 100 + minor, so 303 is GL 3.3. gl_version counts the complete
    // core groups instead: 1 is GL 1.2, 4 is GL 1.5, 5 is GL 2.0 and 7 is GL 3.0.
    load_core_versions(303);
    EXPECT_EQ(gl_version, 7);
    EXPECT_TRUE(supports_gl_version(3, 0));
    // The ladder ends at GL 3.0, so 3.1 is refused even though the context is 3.3.
    EXPECT_FALSE(supports_gl_version(3, 1));
    EXPECT_TRUE(supports_gl_version(1, 2));
    EXPECT_EQ(is_GL_VERSION_3_0, 1);
}

TEST_F(PlayedDriverTest, AMissingEntryPointStopsTheLadderAtItsGroup)
{
    // Each case takes away one entry point, and version is the number of groups completed before
    // it. Without glWindowPos3sv, a GL 1.4 name, the count stops at 2: the 1.2 and 1.3 flags are
    // set and the later ones are clear.
    struct Case {
        const char *missing;
        int version;
    } cases[] = {
        {"glCopyTexSubImage3D", 0}, // the GL 1.2 group
        {"glSampleCoverage", 1},    // GL 1.3
        {"glWindowPos3sv", 2},      // GL 1.4
        {"glGetBufferPointerv", 3}, // GL 1.5
        {"glValidateProgram", 4},   // GL 2.0
        {"glUniformMatrix4x3fv", 5},
        {"glGetStringi", 6},
    };
    for (const Case &c : cases) {
        missing_names = {c.missing};
        asked_names.clear();
        load_core_versions(303);
        EXPECT_EQ(gl_version, c.version) << c.missing;
        // The flags are copied after the load and listed in ladder order, so flag i must be set
        // exactly when i is below the group count. This also catches a flag left over from an
        // earlier load.
        const uint8_t flags[] = {is_GL_VERSION_1_2, is_GL_VERSION_1_3, is_GL_VERSION_1_4, is_GL_VERSION_1_5,
                                 is_GL_VERSION_2_0, is_GL_VERSION_2_1, is_GL_VERSION_3_0};
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(flags[i], i < c.version ? 1 : 0) << c.missing << " flag " << i;
    }
}

TEST_F(PlayedDriverTest, GroupIsLookedUpWholeButHigherGroupsNotAtAll)
{
    missing_names = {"glCopyTexSubImage3D"};
    load_core_versions(303);
    EXPECT_FALSE(supports_gl_version(1, 2));
    // GL 1.1 is the floor: it counts as supported even when no group above it is complete.
    EXPECT_TRUE(supports_gl_version(1, 1));
    EXPECT_TRUE(asked("glTexSubImage3D")) << "the rest of the group is still looked up";
    EXPECT_FALSE(asked("glActiveTexture")) << "GL 1.3 is not looked up after GL 1.2 failed";
}

// Every name is found on Linux whatever the context offers: the context's own version caps the flags.
TEST_F(PlayedDriverTest, FlagsStopAtTheContextsOwnVersion)
{
    // No name is missing here, so the context version alone sets the limit: 104 stops after three
    // groups, 1.2 to 1.4, while 300 and 460 both reach the top at 7.
    struct Case {
        int context_version, reached;
    } cases[] = {{101, 0}, {102, 1}, {104, 3}, {105, 4}, {201, 6}, {300, 7}, {460, 7}};
    for (const Case &c : cases) {
        asked_names.clear();
        load_core_versions(c.context_version);
        EXPECT_EQ(gl_version, c.reached) << c.context_version;
        EXPECT_EQ(is_GL_VERSION_1_5, c.reached >= 4 ? 1 : 0) << c.context_version;
        EXPECT_EQ(is_GL_VERSION_3_0, c.reached >= 7 ? 1 : 0) << c.context_version;
    }
    // The loads for newer contexts have already asked for glBindBuffer. Without this clear, the
    // last check would find those old entries.
    asked_names.clear();
    load_core_versions(104);
    EXPECT_TRUE(supports_gl_version(1, 4));
    EXPECT_FALSE(supports_gl_version(1, 5));
    EXPECT_FALSE(asked("glBindBuffer")) << "a group above the context is not looked up";
}

TEST_F(PlayedDriverTest, ExtensionBitsFollowNamesEntryPointsAndWorkarounds)
{
    struct Case {
        const char *what;
        const char *vendor;
        const char *renderer;
        // The text is searched as a whole rather than split into names, which is why
        // GL_ARB_shadow_ambient alone sets arb_shadow.
        const char *extension_text;
        const char *missing; // entry point the driver lacks, or nullptr
        int bit;
        // A bit needs three things: the name in the text, the entry points that belong to it, and
        // no workaround against it for this vendor and renderer.
        bool set;
    } cases[] = {
        {"plain name", "Mesa", "llvmpipe", "GL_ARB_point_sprite", nullptr, arb_point_sprite, true},
        {"prefix of a longer name counts", "Mesa", "llvmpipe", "GL_ARB_shadow_ambient", nullptr, arb_shadow, true},
        {"entry points found", "Mesa", "llvmpipe", "GL_ARB_vertex_buffer_object", nullptr,
         arb_vertex_buffer_object, true},
        {"one entry point missing", "Mesa", "llvmpipe", "GL_ARB_vertex_buffer_object", "glMapBufferARB",
         arb_vertex_buffer_object, false},
        {"absent extension", "Mesa", "llvmpipe", "GL_EXT_abgr", nullptr, ext_fog_coord, false},
        {"Intel 945 vertex programs", "Intel Open Source Technology Center", "Mesa DRI Intel(R) 945GM",
         "GL_ARB_vertex_program", nullptr, arb_vertex_program, false},
        {"Intel 965 vertex programs", "Intel", "965 Express", "GL_ARB_vertex_program", nullptr,
         arb_vertex_program, false},
        {"other Intel keeps vertex programs", "Intel", "HD Graphics 620", "GL_ARB_vertex_program", nullptr,
         arb_vertex_program, true},
        {"S3 multitexturing", "S3 Graphics", "Chrome", "GL_ARB_multitexture", nullptr, arb_multitexture, false},
        {"SiS multitexturing", "SiS", "Mirage", "GL_ARB_multitexture", nullptr, arb_multitexture, false},
        {"S3 without a blank is another vendor", "S3G", "x", "GL_ARB_multitexture", nullptr, arb_multitexture,
         true},
    };
    if (!qd_gl_test::open_window(2)) // glGetIntegerv of the texture units needs a context
        GTEST_SKIP() << "no display";
    for (const Case &c : cases) {
        missing_names.clear();
        if (c.missing)
            missing_names.insert(c.missing);
        // The workaround flags must be decided before the extensions are loaded. They must also be
        // cleared for a driver without the problem: the Intel HD 620 case follows the 965 one and
        // expects vertex programs back.
        check_vendor_workarounds(c.vendor, c.renderer);
        load_extensions(c.extension_text);
        EXPECT_EQ(have_extension(c.bit) != 0, c.set) << c.what;
        // When multitexturing is refused, the unit count must drop to 1, whatever number the real
        // context would report.
        if (c.bit == arb_multitexture && !c.set) {
            EXPECT_EQ(get_texture_units(), 1) << c.what;
        }
    }
    qd_gl_test::close_window();
}

TEST(HaveExtension, OutOfRangeBitsAreClear)
{
    const uint64_t saved = extensions;
    // With every bit set, a 0 can only come from the range check. Bit 63 is the last one in the
    // 64-bit mask; shifting by 64 or by -1 would be undefined.
    extensions = ~uint64_t(0);
    EXPECT_EQ(have_extension(63), 1);
    EXPECT_EQ(have_extension(64), 0);
    EXPECT_EQ(have_extension(-1), 0);
    extensions = saved;
    EXPECT_STREQ(get_gl_extension_name(0), "GL_ARB_multitexture");
    // The names run from index 0 to 33, and the first index past them gives a null pointer.
    EXPECT_STREQ(get_gl_extension_name(33), "GL_EXT_gpu_program_parameters");
    EXPECT_EQ(get_gl_extension_name(34), nullptr);
}

TEST(Anisotropy, SoftwareRenderersAreCappedAndHardwareKeepsTheDriversMaximum)
{
    // The driver's maximum is kept for hardware, lowered to the cap for software, and raised to 1
    // when it is below that. Some hardware names mention LLVM, as the AMD one does, so that word
    // alone must not mark a renderer as software.
    const struct {
        const char *renderer;
        float driver_maximum;
        float expected;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 16.0f, SOFTWARE_RENDERER_MAX_ANISOTROPY, true},
        {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", 16.0f, SOFTWARE_RENDERER_MAX_ANISOTROPY, true},
        {"softpipe", 16.0f, SOFTWARE_RENDERER_MAX_ANISOTROPY, true},
        {"Software Rasterizer", 8.0f, SOFTWARE_RENDERER_MAX_ANISOTROPY, true},
        {"Mesa DRI swrast", 4.0f, SOFTWARE_RENDERER_MAX_ANISOTROPY, true},
        {"SWR (LLVM 12.0.0, 256 bits)", 16.0f, SOFTWARE_RENDERER_MAX_ANISOTROPY, true},
        {"Google SwiftShader", 16.0f, SOFTWARE_RENDERER_MAX_ANISOTROPY, true},
        {"GDI Generic", 2.0f, SOFTWARE_RENDERER_MAX_ANISOTROPY, true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 16.0f, 16.0f, false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 16.0f, 16.0f, false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 16.0f, 16.0f, false},
        {"Mesa DRI Intel(R) HD Graphics 4000 (IVB GT2)", 4.0f, 4.0f, false},
        {"Answer SWRenderer", 16.0f, 16.0f, false}, // "swr" inside a hardware name is not the software one
        {"", 16.0f, 16.0f, false},
        {nullptr, 16.0f, 16.0f, false},
        {"llvmpipe", 0.0f, 1.0f, true}, // a driver that answers nothing sensible: no anisotropy
        {"NVIDIA", -3.0f, 1.0f, false},
    };
    for (const auto &c : cases) {
        // A null renderer is one of the cases, and a null pointer must not be streamed into the
        // failure message.
        const std::string name = c.renderer != nullptr ? c.renderer : "(none)";
        EXPECT_EQ(anisotropy_for_renderer(c.driver_maximum, c.renderer), c.expected) << name;
        EXPECT_EQ(is_software_renderer(c.renderer), c.software) << name;
    }
}

TEST(CompressedTextures, StayCompressedOnHardwareAndAreDecodedForSoftwareRasterisers)
{
    // check_vendor_workarounds and the loop below overwrite these globals, so they are saved here
    // and put back at the end for the tests that follow.
    const uint64_t saved_extensions = extensions;
    const int saved_software = software_rasteriser, saved_multitexture = multitexture_problem,
              saved_vertex_program = vertex_program_problem;
    // The extension constants are bit numbers, so the mask needs a shift, done in 64 bits to suit
    // the type of extensions.
    const uint64_t s3tc = uint64_t(1) << ext_texture_compression_s3tc;
    // Textures stay compressed only when the driver has S3TC and the renderer is hardware.
    // llvmpipe offers S3TC but still gets decoded textures.
    const struct {
        const char *renderer;
        bool has_s3tc;
        bool kept;
    } cases[] = {
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", true, true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", true, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true, false},
        {"Mesa DRI swrast", true, false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false, false},
    };
    for (const auto &c : cases) {
        check_vendor_workarounds("Some Vendor", c.renderer);
        // Starts from the saved mask and changes the S3TC bit alone, so one case does not affect
        // the next.
        extensions = c.has_s3tc ? saved_extensions | s3tc : saved_extensions & ~s3tc;
        EXPECT_EQ(keep_textures_compressed(), c.kept) << c.renderer << (c.has_s3tc ? " with" : " without") << " S3TC";
    }
    extensions = saved_extensions;
    software_rasteriser = saved_software;
    multitexture_problem = saved_multitexture;
    vertex_program_problem = saved_vertex_program;
}

// Tests against the machine's own driver. The window is closed in TearDown, so it also goes away
// when a test skips or stops at a failed assertion.
class RealDriverTest : public ::testing::Test {
protected:
    void TearDown() override { qd_gl_test::close_window(); }
};

TEST_F(RealDriverTest, CapabilityReport)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    // Has to follow open_window: versions, extension names and limits are asked of the current
    // context.
    init_gl_extensions();
    EXPECT_EQ(gl_extensions_loaded, 1);
    EXPECT_EQ(gl_version, 7) << "a 3.3 context has every core group";
    EXPECT_TRUE(supports_gl_version(3, 0));
    EXPECT_TRUE(have_extension(arb_multitexture));
    EXPECT_GE(get_texture_units(), 2);
    EXPECT_TRUE(have_extension(ext_framebuffer_object));
    EXPECT_TRUE(have_extension(arb_vertex_buffer_object));
    EXPECT_TRUE(have_extension(arb_shader_objects));
    EXPECT_NE(QDglActiveTexture, nullptr);
    EXPECT_NE(QDglBindFramebufferEXT, nullptr);
    EXPECT_GE(anisotropic_filter, 1.0f);

    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    // The exact value is known only for a software renderer. For hardware it depends on the
    // driver, so the lower bound above is the only check.
    if (is_software_renderer(renderer)) {
        EXPECT_EQ(anisotropic_filter, SOFTWARE_RENDERER_MAX_ANISOTROPY) << renderer;
    }

    // The report is for whoever reads the test output and asserts nothing. gl_version indexes the
    // version names directly.
    std::printf("GL %s, %d texture units, anisotropy %.1f\n", gl_versions_str[gl_version], get_texture_units(),
                anisotropic_filter);
    for (int bit = 0; bit < gl_extension_count; bit++)
        std::printf("  %2d %-36s %s\n", bit, get_gl_extension_name(bit), have_extension(bit) ? "yes" : "no");
}

// The cap is logged once, not at every new context (a new video mode makes one).
TEST_F(RealDriverTest, TheSoftwareCapIsLoggedOnce)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    // A failed query leaves the variable untouched, so a driver without this limit keeps 1 here.
    float driver_maximum = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &driver_maximum);
    // The message is only due when the cap really lowers something, so other drivers skip the
    // test.
    if (!is_software_renderer(renderer) || driver_maximum <= SOFTWARE_RENDERER_MAX_ANISOTROPY)
        GTEST_SKIP() << "the driver draws in hardware or offers no more than the cap: " << renderer;
    const std::string line = "draws in software: anisotropic filtering is capped at 1";
    {
        qd_test::LogCapture first;
        init_gl_extensions();
        // Once in the process: an earlier test of the same run may have been the first.
        EXPECT_LE(first.count(line), 1u) << first.text();
    }
    // Closing and reopening the window gives a new context in the same process, as a change of
    // video mode does.
    qd_gl_test::close_window();
    ASSERT_TRUE(qd_gl_test::open_window(2));
    qd_test::LogCapture second;
    init_gl_extensions();
    // Only the message is limited to once; the cap itself must be applied again for the new
    // context.
    EXPECT_EQ(anisotropic_filter, SOFTWARE_RENDERER_MAX_ANISOTROPY);
    EXPECT_EQ(second.count(line), 0u) << second.text();
}

// A driver told to offer GL 1.4 still exports every entry point by name; the capability set says 1.4. The
// driver reads MESA_GL_VERSION_OVERRIDE once a process, at its first context, so the window opens in a process
// of its own.
TEST_F(RealDriverTest, ContextLimitedTo14ReportsGl14)
{
    // Asks for a display without opening a window, since a context made in this process would be
    // the driver's first and fix the version too early.
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no display";
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // so the child has no driver state from contexts opened by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through stderr, which is matched against the pattern, and exits with 0
    // only if its window opened. Version 104 and group 3 both mean GL 1.4, so the flags for 1.5
    // and above must be 0.
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "1.4", 1);
            const bool opened = qd_gl_test::open_window(2);
            const GLubyte *version = opened ? glGetString(GL_VERSION) : nullptr;
            if (opened)
                init_opengl_extensions();
            std::fprintf(stderr, "driver %.3s; version %d, group %d, 1.4 %d, 1.5 %d, 3.0 %d, 2.0 %d\n",
                         version != nullptr ? reinterpret_cast<const char *>(version) : "none", gl_string_version(),
                         gl_version, supports_gl_version(1, 4), supports_gl_version(1, 5), supports_gl_version(3, 0),
                         int(is_GL_VERSION_2_0));
            std::_Exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "driver 1\\.4; version 104, group 3, 1\\.4 1, 1\\.5 0, 3\\.0 0, 2\\.0 0");
}

TEST_F(RealDriverTest, ExtensionStringJoinsEveryIndexedNameWithSingleBlanks)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    // Must come before the loop below, which calls QDglGetStringi through the pointer loaded here.
    init_opengl_extensions();
    // The caller owns the returned text and releases it with free.
    char *text = get_extensions_string();
    ASSERT_NE(text, nullptr);
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    std::string expected;
    for (GLint i = 0; i < count; i++) {
        // The blank goes before each name except the first, so the expected text has none at
        // either end.
        if (i)
            expected += ' ';
        expected += reinterpret_cast<const char *>(QDglGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    }
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(strstr(text, "  "), nullptr);
    free(text);
}

} // namespace
