// The water shader variants, the noise texture and the filter lookup texture.
#include "render/shader.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/asc.h"
#include "core/qdpathwrapper.h"
#include "core/qdrand.h"
#include "gl_test_window.h"
#include "render/noise.h"
#include "support/file_fixtures.h"
#include "support/test_support.h"
#include "texture_fixtures.h"

namespace {

// The index is a set of bits: 1 for shadow, 2 for fog, 4 for reflection, 8 for noise and 16 for
// the newer set. So 21 = 16 + 4 + 1 is the newer set with reflection and shadow. In the older set
// bit 4 selects another fragment file instead of defining USE_REFLECTION.
TEST(ShaderTable, DefinesAndFilesOfTheVariants)
{
    struct Case {
        int index;
        const char *vertex, *fragment, *defines;
    } cases[] = {
        {0, nullptr, "./shaders/water_fs.glsl", "#version 120\n"},
        {3, nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_FOG\n#define USE_SHADOW\n"},
        {8, nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_NOISE\n"},
        {15, nullptr, "./shaders/reflectiv_water_fs.glsl",
         "#version 120\n#define USE_NOISE\n#define USE_CUBIC_FILTER\n#define USE_FOG\n#define USE_SHADOW\n"},
        {16, "./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n"},
        {21, "./shaders/new_water.vert", "./shaders/new_water.frag",
         "#version 150\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n#define USE_SHADOW\n"},
        {31, "./shaders/new_water.vert", "./shaders/new_water.frag",
         "#version 150\n#define USE_NOISE\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n#define USE_FOG\n"
         "#define USE_SHADOW\n"},
    };
    for (const Case &c : cases) {
        const shader_data &d = shader_data_list[c.index];
        // EXPECT_STREQ accepts a null pointer and matches it only with another null, so the older
        // variants are checked to name no vertex file.
        EXPECT_STREQ(d.vertex_file, c.vertex) << c.index;
        EXPECT_STREQ(d.fragment_file, c.fragment) << c.index;
        EXPECT_STREQ(d.defines, c.defines) << c.index;
    }
}

TEST(ShaderTable, GetShaderPicksTheVariantOfTheCurrentSet)
{
    // Every variant built already, whether or not an earlier test left shaders usable.
    for (int i = 0; i < water_shader_variant_count; i++) {
        // Each made-up handle gives away its index, and marking the variant as tried keeps
        // get_shader from building it, so the test needs no GL context.
        shader[i] = static_cast<GLhandleARB>(1000 + i);
        shader_tried[i] = true;
    }
    use_150_water_shader = 0;
    // Reflection 4, fog 2 and noise 8 add up to 14. The same request in the newer set gives 14 +
    // 16 = 30.
    EXPECT_EQ(get_shader(1, 0, 1, 5), 1000u + 14) << "noise above 1 counts as 1";
    EXPECT_EQ(get_shader(0, 1, 0, -2), 1000u + 1) << "negative noise counts as 0";
    use_150_water_shader = 1;
    EXPECT_EQ(get_shader(1, 0, 1, 5), 1000u + 30);
    EXPECT_EQ(get_shader(1, 1, 1, 1), 1000u + 31);
    use_150_water_shader = 0;
    // The made-up handles must not stay behind: a later test would take them for built shaders,
    // and freeing them would pass them to GL.
    for (int i = 0; i < water_shader_variant_count; i++) {
        shader[i] = 0;
        shader_tried[i] = false;
    }
}

TEST(ShaderTable, WithoutVertexProgramsNoVariantIsBuilt)
{
    const uint64_t saved_extensions = extensions;
    const int saved_version = gl_version;
    gl_version = 7;
    // Sets all extension bits but one, so the refusal can only come from the missing vertex
    // programs.
    extensions = ~uint64_t(0) & ~(uint64_t(1) << arb_vertex_program); // as after the Intel workaround
    // A non-zero value in every slot shows that init_shaders clears the table itself even when
    // shaders are not supported.
    for (GLhandleARB &s : shader)
        s = 99;
    EXPECT_FALSE(is_shader_supported());
    init_shaders();
    for (int i = 0; i < water_shader_variant_count; i++)
        EXPECT_EQ(shader[i], 0u) << i;
    extensions = ~uint64_t(0);
    gl_version = 1; // GL 1.2 only
    EXPECT_FALSE(is_shader_supported()) << "GL 1.3 is needed as well";
    gl_version = 2;
    EXPECT_TRUE(is_shader_supported());
    // The extension bits and the version are globals that other code tests before using GL
    // features, so the real values go back.
    extensions = saved_extensions;
    gl_version = saved_version;
}

// At fraction 0 the cubic B-spline weights are 1/6, 4/6, 1/6 and 0. The first offset is 1 - (4/6)
// / (5/6) = 0.2, the second is 1 + 0 = 1, and the third value is the sum of the last two weights,
// 1/6. At fraction 1 the weights are mirrored, which swaps the offsets and gives 5/6.
TEST(FilterLut, CubicBSplineOffsetsAndWeights)
{
    float texels[128 * 3];
    build_filter_lut_texels(texels);
    EXPECT_NEAR(texels[0], 0.2, 5e-5);
    EXPECT_NEAR(texels[1], 1.0, 5e-5);
    EXPECT_NEAR(texels[2], 0.1667, 5e-5);
    EXPECT_NEAR(texels[127 * 3 + 0], 1.0, 5e-5);
    EXPECT_NEAR(texels[127 * 3 + 1], 0.2, 5e-5);
    EXPECT_NEAR(texels[127 * 3 + 2], 0.8333, 5e-5);
    // The table is uploaded as a texture, and a fixed-point format would clamp anything outside 0
    // to 1. The small allowance is for float rounding.
    for (int i = 0; i < 128 * 3; i++) {
        EXPECT_GE(texels[i], 0.0f) << i;
        EXPECT_LE(texels[i], 1.0f + 1e-6f) << i;
    }
}

TEST(Noise, BytesStayInRangeAndRepeatForTheSameSeed)
{
    const std::vector<uint8_t> a = generate_3d_noise(64, 3, 2);
    ASSERT_EQ(a.size(), 64u * 64u * 64u * 2u);
    // The four octaves weigh 63.75 * (1 + 0.5 + 0.25 + 0.125) = 119.53 together. Noise from -1 to
    // 1, shifted up by 1, can therefore reach 239.06 at most, which is cut to 239.
    EXPECT_LE(*std::max_element(a.begin(), a.end()), 239);
    // Noise around its mean: neither flat nor saturated.
    EXPECT_LT(*std::min_element(a.begin(), a.end()), 100);
    EXPECT_GT(*std::max_element(a.begin(), a.end()), 140);
    EXPECT_EQ(generate_3d_noise(64, 3, 2), a);
}

// The noise as the rule states it, one texel and one component at a time, straight from the tables.
std::vector<uint8_t> reference_noise(int size, int start_frequency, int components)
{
    std::vector<double> sums(static_cast<size_t>(size) * size * size * components, 0.0);
    double amplitude = 63.75;
    // Each octave doubles the frequency and halves the weight: a start of 3 gives 3, 6, 12 and 24.
    for (int octave = 0, b = start_frequency; octave < 4; octave++, amplitude *= 0.5, b *= 2) {
        // The generator is seeded again for each octave, so an octave's tables depend on its
        // frequency alone and not on the draws made before it.
        qd_srand(30757);
        // Twice the frequency plus two leaves room for the repeated entries, so that sums of two
        // indices can be looked up without wrapping.
        std::vector<int> p(2 * b + 2);
        std::vector<std::array<double, 3>> g(2 * b + 2);
        for (int i = 0; i < b; i++) {
            p[i] = i;
            double length = 0;
            for (double &v : g[i]) {
                // The remainder runs from 0 to 2b - 1, so v lies in [-1, 1). For b = 2 the
                // possible values are -1, -0.5, 0 and 0.5.
                v = static_cast<double>(qd_rand() % (2 * b) - b) / b;
                length += v * v;
            }
            length = std::sqrt(length);
            // All three draws can come out as 0. Such a gradient stays zero, since normalising it
            // would divide by zero.
            if (length > 0)
                for (double &v : g[i])
                    v /= length;
        }
        // The shuffle draws from the same generator as the gradients, so it has to start after all
        // of them are drawn; mixing the two loops would change both tables.
        for (int i = 0; i < b; i++)
            std::swap(p[i], p[qd_rand() % b]);
        // The order must be ascending: at i = b this reads p[b], which the first pass has just
        // written.
        for (int i = 0; i < b + 2; i++) {
            p[b + i] = p[i];
            g[b + i] = g[i];
        }
        // The division is between integers: 64 texels at frequency 3 give cells of 21 texels and a
        // step of 1/21. The frequency must not exceed size, or the quotient is 0.
        const double step = 1.0 / (size / b);
        const int mask = b - 1;
        auto lerp = [](double t, double a, double c) { return a + t * (c - a); };
        size_t texel = 0;
        for (int d = 0; d < size; d++)
            for (int r = 0; r < size; r++)
                for (int c = 0; c < size; c++, texel++)
                    for (int k = 0; k < components; k++) {
                        const double point[3] = {d * step, r * step, c * step};
                        int b0[3], b1[3];
                        double r0[3], r1[3], sm[3];
                        for (int a = 0; a < 3; a++) {
                            // The offset leaves the fractional part as it is, and as t is positive
                            // the cast below rounds down.
                            const double t = point[a] + 4096.0;
                            const int whole = static_cast<int>(t);
                            b0[a] = whole & mask;
                            b1[a] = (b0[a] + 1) & mask;
                            r0[a] = t - whole;
                            r1[a] = r0[a] - 1.0;
                            // The smoothing curve 3t^2 - 2t^3 runs from 0 to 1 with zero slope at
                            // both ends, so neighbouring cells join without a crease.
                            sm[a] = r0[a] * r0[a] * (3.0 - 2.0 * r0[a]);
                        }
                        // The first two axes go through the permutation table, and the third is
                        // simply added when the gradient is picked.
                        const int i = p[b0[0]], j = p[b1[0]];
                        const int b00 = p[i + b0[1]], b10 = p[j + b0[1]], b01 = p[i + b1[1]], b11 = p[j + b1[1]];
                        auto corner = [&](int base, int bz, double x, double y, double z) {
                            // Adding k gives each component its own gradients from the same table.
                            // The largest index is (b - 1) + (b - 1) + 2 = 2b, which is inside the
                            // 2b + 2 entries.
                            const std::array<double, 3> &v = g[base + bz + k];
                            return v[0] * x + v[1] * y + v[2] * z;
                        };
                        // Blends along the first axis, then the second, for both neighbours on the
                        // third axis; the last blend joins the two planes.
                        double plane[2];
                        for (int z = 0; z < 2; z++) {
                            const int bz = z == 0 ? b0[2] : b1[2];
                            const double rz = z == 0 ? r0[2] : r1[2];
                            const double lo = lerp(sm[0], corner(b00, bz, r0[0], r0[1], rz), corner(b10, bz, r1[0], r0[1], rz));
                            const double hi = lerp(sm[0], corner(b01, bz, r0[0], r1[1], rz), corner(b11, bz, r1[0], r1[1], rz));
                            plane[z] = lerp(sm[1], lo, hi);
                        }
                        // Adding 1 lifts the noise from around 0 to around 1, so the sum can be
                        // stored in an unsigned byte.
                        sums[texel * components + k] += (lerp(sm[2], plane[0], plane[1]) + 1.0) * amplitude;
                    }
    }
    std::vector<uint8_t> bytes(sums.size());
    for (size_t i = 0; i < sums.size(); i++)
        bytes[i] = static_cast<uint8_t>(sums[i]);
    return bytes;
}

TEST(Noise, EveryTexelIsTheRulesSumOfFourOctaves)
{
    // The fourth octave runs at eight times the start frequency. Starting at 2 with 16 texels, or
    // at 3 with 24, that is one texel per cell, the finest lattice allowed; 64 texels at 3 leave
    // cells of 2.
    const int shapes[][3] = {{16, 2, 1}, {16, 2, 2}, {24, 3, 3}, {64, 3, 2}};
    for (const auto &shape : shapes)
        EXPECT_EQ(generate_3d_noise(shape[0], shape[1], shape[2]), reference_noise(shape[0], shape[1], shape[2]))
            << shape[0] << " texels, frequency " << shape[1] << ", " << shape[2] << " components";
}

// The limits follow from the last octave: 16 texels at 3 would need frequency 24, and a start of
// 64 would reach 512. The last line is the smallest start at its limit, 1 * 8 = 8 texels, and
// still succeeds.
TEST(Noise, UnsupportedShapesGiveNothing)
{
    EXPECT_TRUE(generate_3d_noise(64, 3, 4).empty());
    EXPECT_TRUE(generate_3d_noise(64, 3, 0).empty());
    EXPECT_TRUE(generate_3d_noise(16, 3, 2).empty()) << "the last octave's lattice would be finer than a texel";
    EXPECT_TRUE(generate_3d_noise(1024, 64, 1).empty()) << "frequencies above 256 overrun the tables";
    EXPECT_EQ(generate_3d_noise(8, 1, 3).size(), 8u * 8u * 8u * 3u);
}

// Asks for every variant of both sets, which builds each on its first request.
void request_every_variant()
{
    const int saved = use_150_water_shader;
    for (int set = 0; set < 2; ++set) {
        use_150_water_shader = set;
        // Takes i apart into the bits of the variant index; any non-zero flag counts as set. The
        // returned handles are ignored because the callers look at the shader table, where a
        // failed variant stays 0.
        for (int i = 0; i < 16; ++i)
            get_shader(i & 4, i & 1, i & 2, i >> 3);
    }
    use_150_water_shader = saved;
}

// The shaders are freed before the window closes, because deleting GL objects needs the context.
// This also runs after a test that was skipped.
class ShaderGlTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        free_shaders();
        qd_gl_test::close_window();
    }
};

TEST_F(ShaderGlTest, EveryWaterVariantCompilesFromTheSampleShaders)
{
    if (!qd_gl_test::open_window_with_extensions())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(is_shader_supported());
    for (int i = 0; i < water_shader_variant_count; i++)
        EXPECT_EQ(shader[i], 0u) << "variant " << i << " is built only when first asked for";
    request_every_variant();
    for (int i = 0; i < water_shader_variant_count; i++)
        EXPECT_NE(shader[i], 0u) << "variant " << i << " (see the log for the compiler's text)";
    EXPECT_NE(filter_lut, 0u);
    EXPECT_EQ(noise_tex, 0u) << "the ripples' texture is built only when first asked for";
    const GLuint noise = get_noise_texture();
    EXPECT_NE(noise, 0u);
    EXPECT_EQ(get_noise_texture(), noise) << "built once";
}

TEST_F(ShaderGlTest, MissingNewFragmentShaderLosesOnlyTheNewerSet)
{
    qd_test::TempDir data;
    // Copies three of the four shader files. The absent new_water.frag is used by each variant of
    // the newer set and by none of the older one.
    for (const char *name : {"water_fs.glsl", "reflectiv_water_fs.glsl", "new_water.vert"})
        data.write(std::string("shaders/") + name,
                   qd_test::read_file(std::string(QD_SOURCE_DIR "/tools/sample_data/shaders/") + name));
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    // The folder has to be changed before the variants are requested, since that is when the
    // source files are read.
    safe_snprintf(datadir, sizeof(datadir), "%s/", data.path().c_str());
    init_gl_extensions();
    request_every_variant();
    for (int i = 0; i < 16; i++)
        EXPECT_NE(shader[i], 0u) << i;
    for (int i = 16; i < 32; i++)
        EXPECT_EQ(shader[i], 0u) << i;
    use_150_water_shader = 1;
    // With the newer set selected, four zeros name variant 16, which was requested above and could
    // not be built.
    EXPECT_TRUE(water_shader_missing(0, 0, 0, 0)) << "a variant that failed is known missing";
    use_150_water_shader = 0;
    // The temporary folder goes away at the end of the test, so the global path must not keep
    // pointing at it.
    qd_gl_test::use_sample_data_folder();
}

// A compressed file that unpacks to far more than any shader source is refused as soon as that shows, and
// each source file is read once however many variants use it.
TEST_F(ShaderGlTest, OversizedSourceIsRefusedOnceAndTheOtherSetsStillBuild)
{
    qd_test::TempDir data;
    for (const char *name : {"water_fs.glsl", "reflectiv_water_fs.glsl", "new_water.vert"})
        data.write(std::string("shaders/") + name,
                   qd_test::read_file(std::string(QD_SOURCE_DIR "/tools/sample_data/shaders/") + name));
    // Eight MiB of spaces pack into a tiny file, so only the unpacked size can reveal that it is
    // over the limit of 1048576 bytes.
    data.write("shaders/new_water.frag.gz", qd_fixtures::gzip_bytes(std::string(8u << 20, ' ')));
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    safe_snprintf(datadir, sizeof(datadir), "%s/", data.path().c_str());
    // The capture starts before any shader is requested, so the counts below cover every attempt
    // to read the file.
    tex_test::LogCapture log;
    init_gl_extensions();
    request_every_variant();
    for (int i = 0; i < 16; i++)
        EXPECT_NE(shader[i], 0u) << i;
    for (int i = 16; i < 32; i++)
        EXPECT_EQ(shader[i], 0u) << i;
    const std::string text = log.text();
    // Sixteen variants use the file; it is opened once.
    EXPECT_EQ(tex_test::count_in(text, "new_water.frag.gz' holds more than 1048576 bytes; refused."), 1u) << text;
    // The refused file is then reported as one that cannot be opened, also just once, so the
    // failure is remembered along with the file.
    EXPECT_EQ(tex_test::count_in(text, "Can't open shader file './shaders/new_water.frag'"), 1u) << text;
    qd_gl_test::use_sample_data_folder();
}

TEST_F(ShaderGlTest, NoiseTextureReadsBackInRange)
{
    if (!qd_gl_test::open_window_with_extensions())
        GTEST_SKIP() << "no display";
    const GLuint noise = get_noise_texture();
    ASSERT_NE(noise, 0u);
    glBindTexture(GL_TEXTURE_3D, noise);
    GLint width = 0, depth = 0, compressed = 0, internal_format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal_format);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &depth);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(depth, 64);
    // The buffer starts at 255, above the limit of 239, so a readback that fills only part of it
    // fails the range check. A row is 64 * 2 = 128 bytes, a multiple of 4, so GL adds no padding.
    std::vector<uint8_t> texels(64 * 64 * 64 * 2, 255);
    // A driver without luminance-alpha gets the two channels as red and green.
    const GLenum format = internal_format == GL_RG || internal_format == GL_RG8 ? GL_RG : GL_LUMINANCE_ALPHA;
    std::printf("noise texture internal format 0x%x%s\n", internal_format, compressed ? ", compressed" : "");
    glGetTexImage(GL_TEXTURE_3D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
    EXPECT_LE(*std::max_element(texels.begin(), texels.end()), 239);
    if (!compressed) {
        EXPECT_EQ(texels, generate_3d_noise(64, 3, 2)) << "an uncompressed texture holds the generated bytes";
    } else {
        // Block compression moves each value a little; the mean stays.
        const std::vector<uint8_t> generated = generate_3d_noise(64, 3, 2);
        double difference = 0;
        for (size_t i = 0; i < texels.size(); i++)
            difference += std::abs(int(texels[i]) - int(generated[i]));
        // The average difference is measured in byte steps, so single texels may be further off as
        // long as the whole stays within 4 of 255.
        EXPECT_LT(difference / texels.size(), 4.0);
    }
    // Four components are not supported, so the builder returns 0 and no texture name.
    EXPECT_EQ(build_3d_noise_texture(64, 3, 4), 0u);
}

TEST_F(ShaderGlTest, FilterLutReadsBack)
{
    if (!qd_gl_test::open_window_with_extensions())
        GTEST_SKIP() << "no display";
    ASSERT_NE(filter_lut, 0u);
    // The expected values are computed afresh and compared with the texture within a little over
    // 1/255, one whole step of an 8-bit channel. The zeros in texels make a readback that delivers
    // nothing fail.
    float expected[128 * 3], texels[128 * 3] = {};
    build_filter_lut_texels(expected);
    glBindTexture(GL_TEXTURE_1D, filter_lut);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_FLOAT, texels);
    glBindTexture(GL_TEXTURE_1D, 0);
    EXPECT_EQ(width, 128);
    // The RGB internal format may keep 8 bits per channel.
    for (int i = 0; i < 128 * 3; i++)
        EXPECT_NEAR(texels[i], expected[i], 1.0 / 255 + 1e-4) << i;
}

} // namespace
