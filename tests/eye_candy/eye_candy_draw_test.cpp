// The engine on its GL back-end under the test display: a lamp drawn with the sample data's atlas and burn
// textures into a framebuffer the size of the window, seen from 2 units south of it, and read back where
// the projection puts its flame; a summon, a smoke column and a teleporter side by side, read back at their
// places; and the three lights it is handed, on at night with bright particles and off by day. Frames are
// kept as test_output/eye_candy_<test>_<frame>.png in the build folder.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "../render/gl_test_window.h"
#include "core/cache.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_teleporter.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/gl_backend.h"
#include "render/framebuffer.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "support/eye_candy_harness.h"

namespace {

// One particle of the pictures compared: where, how large, which atlas cell, its colour and its burn.
struct particle {
    float x, y, size;
    unsigned cell;
    float r, g, b, a, burn;
};

// The flat view and the background colour the particle pictures compared are drawn over.
void clear_to_background()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, window_width, window_height);
    glClearColor(0.25f, 0.4f, 0.55f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws the quads written into `buffer` and reads the picture back, keeping it as frame `frame`.
void draw_and_read(ec::Backend &backend, ec::DrawBuffer &buffer, int quads, bool folded, std::vector<uint8_t> &pixels,
                   int frame)
{
    ASSERT_TRUE(buffer.unmap());
    backend.draw_particle_buffer(buffer, quads, folded);
    backend.unbind_buffers();
    backend.end_draw(false);
    qd_gl_test::read_and_keep_frame(pixels, "eye_candy", frame);
}

class EyeCandyDraw : public testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        opened_ = true;
        init_opengl_extensions();
        ASSERT_TRUE(have_extension(ext_framebuffer_object));
        ASSERT_TRUE(have_extension(arb_vertex_buffer_object));
        ASSERT_TRUE(qd_test::write_sample_data(data_.path()));
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        make_color_framebuffer(window_width, window_height, &framebuffer_, &depth_, nullptr, &texture_);
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        free_color_framebuffer(&framebuffer_, &depth_, nullptr, &texture_);
        free_texture_cache();
        qd_gl_test::close_window();
    }

    // The game's view: `eye_distance_` units south of the origin, looking north at the height `eye_height_`,
    // z up; the engine's coordinates turned into the game's as the game interface does (90 degrees about x).
    void view()
    {
        glViewport(0, 0, window_width, window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(30.0, double(window_width) / window_height, 0.1, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.0, -eye_distance_, eye_height_, 0.0, 0.0, eye_height_, 0.0, 0.0, 1.0);
    }
    void draw(ec::EyeCandy &engine)
    {
        qd_gl_test::driver_allocations driver;
        view();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        engine.draw();
        glPopMatrix();
    }
    // One frame and one engine step of 20 ms after it, as the game alternates them.
    void frames(ec::EyeCandy &engine, int n)
    {
        for (int i = 0; i < n; ++i) {
            draw(engine);
            clock_.advance(20000);
            engine.time_diff = 20000;
            engine.idle();
        }
        draw(engine);
    }
    // The window position of a game point under the view.
    void project(double x, double y, double z, int &px, int &py)
    {
        view();
        GLdouble model[16], projection[16], wx, wy, wz;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
        px = int(wx);
        py = int(wy);
    }
    static const uint8_t *at(const std::vector<uint8_t> &pixels, int x, int y)
    {
        return &pixels[(size_t(y) * size_t(window_width) + size_t(x)) * 4];
    }

    // The brightest pixel (largest r + g + b) of a square around a window position.
    static const uint8_t *brightest(const std::vector<uint8_t> &pixels, int cx, int cy, int half)
    {
        const uint8_t *best = at(pixels, std::clamp(cx, 0, window_width - 1), std::clamp(cy, 0, window_height - 1));
        for (int y = std::max(cy - half, 0); y <= std::min(cy + half, window_height - 1); ++y)
            for (int x = std::max(cx - half, 0); x <= std::min(cx + half, window_width - 1); ++x) {
                const uint8_t *p = at(pixels, x, y);
                if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2])
                    best = p;
            }
        return best;
    }

    double eye_distance_ = 2.0;
    double eye_height_ = 0.3;
    qd_test::DataFolder data_;
    qd_ec_test::ScriptedClock clock_;
    qd_ec_test::ScriptedRandom random_{3};
    bool opened_ = false;
    GLuint framebuffer_ = 0, depth_ = 0, texture_ = 0;
};

TEST_F(EyeCandyDraw, ALampBurnsBrightAtItsFlameAndNowhereElse)
{
    ec::EyeCandy engine;
    engine.load_textures();
    bool dead = false;
    ec::Vec3 position(0.0f, 0.0f, 0.0f);   // the game's (0, 0, 0)
    engine.push_back_effect(std::make_unique<ec::LampEffect>(&engine, &dead, &position, 0.0f, 1.0f, 1.0f, false,
                                                             uint16_t(10)));
    frames(engine, 15);
    std::vector<uint8_t> pixels;
    qd_gl_test::read_and_keep_frame(pixels, "eye_candy", 0);
    ASSERT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);

    // The flames rise from 0.11 * sqrt(1.25) above the lamp; look around 0.15 for the brightest pixel.
    int fx, fy;
    project(0.0, 0.0, 0.15, fx, fy);
    int brightest = 0;
    const uint8_t *best = nullptr;
    for (int y = fy - 12; y <= fy + 12; ++y)
        for (int x = fx - 12; x <= fx + 12; ++x) {
            const uint8_t *p = at(pixels, x, y);
            if (p[0] + p[1] + p[2] > brightest) {
                brightest = p[0] + p[1] + p[2];
                best = p;
            }
        }
    ASSERT_NE(best, nullptr);
    EXPECT_GT(best[0], 200) << "the flame's red";
    EXPECT_GE(best[0], best[2]) << "a warm flame: no more blue than red";
    // Far to the side and below the ground point nothing is drawn.
    int sx, sy;
    project(0.45, 0.0, 0.15, sx, sy);
    const uint8_t *side = at(pixels, sx, sy);
    EXPECT_LT(side[0] + side[1] + side[2], 10);
    EXPECT_LT(at(pixels, 5, 5)[0], 5);
}

// A smoke column at the origin has risen for 2 s when a summon 2 units west and a teleporter 2 units east
// join it; half a second later each shows where the projection puts it: the summon's purple cloud around its
// centre 0.2 up, the smoke's grey over its base, the teleporter's blue columns (radius 0.377628) standing high
// over it, and nothing beside the columns at that height.
TEST_F(EyeCandyDraw, ASummonASmokeColumnAndATeleporterShowAtTheirPlaces)
{
    eye_distance_ = 9.0;
    eye_height_ = 1.5;
    ec::EyeCandy engine;
    engine.load_textures();
    engine.framerate = 60.0f;
    bool smoke_dead = false, summon_dead = false, teleporter_dead = false;
    ec::Vec3 smoke_at(0.0f, 0.0f, 0.0f), summon_at(-2.0f, 0.0f, 0.0f), teleporter_at(2.0f, 0.0f, 0.0f);
    engine.push_back_effect(
        std::make_unique<ec::SmokeEffect>(&engine, &smoke_dead, &smoke_at, 0.0f, 0.0f, 1.0f, uint16_t(10)));
    frames(engine, 100);
    engine.push_back_effect(std::make_unique<ec::SummonEffect>(&engine, &summon_dead, &summon_at,
                                                               ec::SummonEffect::RABBIT, uint16_t(10)));
    engine.push_back_effect(std::make_unique<ec::TeleporterEffect>(&engine, &teleporter_dead, &teleporter_at, 0.0f,
                                                                   25.0f, 1.0f, uint16_t(10)));
    frames(engine, 25);
    std::vector<uint8_t> pixels;
    qd_gl_test::read_and_keep_frame(pixels, "eye_candy", 0);
    ASSERT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);

    int x, y;
    project(-2.0, 0.0, 0.2, x, y);
    const uint8_t *summon = brightest(pixels, x, y, 10);
    EXPECT_GT(summon[0] + summon[2], 200) << "the summon's cloud";
    EXPECT_GT(summon[2], summon[1]) << "purple: more blue than green";
    EXPECT_GT(summon[0], summon[1]) << "purple: more red than green";

    project(0.0, 0.0, 0.4, x, y);
    const uint8_t *smoke = brightest(pixels, x, y, 10);
    EXPECT_GT(smoke[0] + smoke[1] + smoke[2], 30) << "the smoke column";
    EXPECT_LE(std::max({smoke[0], smoke[1], smoke[2]}) - std::min({smoke[0], smoke[1], smoke[2]}), 12)
        << "grey smoke";

    // At 3.3 units up the teleporter's sparks are rare (8 sqrt(10) u u' above 3.3 for about a third of
    // them, spread over the whole column) and the 40 columns all stand: blue leads.
    project(2.0, 0.0, 3.3, x, y);
    const uint8_t *columns = brightest(pixels, x, y, 2);
    EXPECT_GT(columns[2], 20) << "the teleporter's columns";
    EXPECT_GT(columns[2], columns[0]);
    EXPECT_GT(columns[2], columns[1]);
    int bx, by;
    project(2.6, 0.0, 3.3, bx, by);
    const uint8_t *beside = at(pixels, bx, by);
    EXPECT_LT(beside[2], columns[2] / 2) << "beside the widest column";
    EXPECT_LT(at(pixels, 5, window_height - 5)[2], 5);
}

// The light columns' burn constant stands for the texel GL fetched at their coordinate: the sample burn
// texture sampled at one coordinate over the whole window gives the alpha the filter's copy computes.
TEST_F(EyeCandyDraw, TheShapesBurnConstantIsWhatGLFetchesAtOneCoordinate)
{
    ec::EyeCandy engine;
    engine.load_textures();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, window_width, window_height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    bind_texture(engine.burn_texture);
    GLint width = 0, height = 0, wrap = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    std::vector<uint8_t> alpha(size_t(width) * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    // The alpha fetched is written as the colour: the window's buffer may keep no alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_ALPHA);
    for (float s : {0.75f, 0.5f, 0.3f}) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(s, 0.0f);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        uint8_t pixel[4] = {};
        glReadPixels(window_width / 2, window_height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const float expected = ec::linear_alpha_at(alpha, width, height, s, 0.0f, wrap == GL_REPEAT) * 255.0f;
        EXPECT_NEAR(float(pixel[0]), expected, 1.0f) << "at " << s;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    ASSERT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

// The particles take the burn texture's alpha from their vertices where the second unit sampled it: the
// same particles (additive, covering, between, out of range, transparent) over a coloured background,
// written and drawn both ways through the back-end, give the same picture within one 8-bit step, each
// alone; overlapping, the steps of each blend add up (the sampled path is the darker, by one more product
// rounded), still within one step in nearly every channel.
TEST_F(EyeCandyDraw, AFoldedBurnDrawsWhatTheBurnTextureDrew)
{
    ec::EyeCandy engine;
    engine.load_textures();
    ec::Backend &backend = engine.backend();
    auto buffer = backend.make_buffer(ec::BufferKind::vertex);
    const particle particles[] = {
        {-0.3f, 0.0f, 0.5f, 0, 1.0f, 0.6f, 0.2f, 0.8f, 0.0f},    {-0.1f, 0.1f, 0.45f, 3, 0.3f, 0.5f, 1.0f, 0.6f, 1.0f},
        {0.1f, -0.1f, 0.5f, 13, 0.9f, 0.9f, 0.4f, 0.5f, 0.5f},   {0.25f, 0.05f, 0.4f, 26, 1.6f, 0.2f, 0.7f, 1.3f, 1.0f},
        {0.0f, 0.0f, 0.6f, 31, 0.8f, 0.3f, 0.3f, 0.35f, 0.0f},   {0.2f, 0.2f, 0.3f, 19, 0.5f, 1.0f, 0.5f, 0.0f, 1.0f},
        {-0.2f, -0.2f, 0.35f, 7, 0.2f, 0.2f, 0.9f, 0.9f, 0.25f},
        {0.05f, 0.15f, 0.55f, 22, 1.0f, 1.0f, 1.0f, 0.2f, 0.0f},
    };
    const int all = int(std::size(particles));
    int frame = 0;
    const auto picture = [&](bool folded, int first, int quads, std::vector<uint8_t> &pixels) {
        clear_to_background();
        ec::Vec3 right, up;
        backend.start_draw(engine.texture_atlas, engine.burn_texture, false, right, up);
        ASSERT_NE(backend.burn_ramp(), nullptr) << "the sample burn texture is read back";
        buffer->set_size(uint64_t(quads) * ec::bytes_per_quad);
        auto *v = static_cast<ec::ParticleVertex *>(buffer->map());
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < quads; ++i) {
            const particle &p = particles[first + i];
            ec::write_particle_quad(v + size_t(i) * ec::vertices_per_quad, right + up, right - up, p.size, p.cell,
                                    p.r, p.g, p.b, p.a, ec::Vec3(p.x, p.y, 0.0f), p.burn,
                                    folded ? backend.burn_ramp() : nullptr);
        }
        draw_and_read(backend, *buffer, quads, folded, pixels, frame++);
    };
    // The largest difference of a channel, and the channels more than one step apart.
    const auto compare = [](const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, int &worst, int &apart) {
        worst = apart = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); i += 4)
            for (size_t c = 0; c < 3; ++c) {
                const int d = std::abs(int(a[i + c]) - int(b[i + c]));
                worst = std::max(worst, d);
                apart += d > 1;
            }
    };
    std::vector<uint8_t> sampled, folded;
    int worst = 0, apart = 0;
    for (int i = 0; i < all; ++i) {
        picture(false, i, 1, sampled);
        picture(true, i, 1, folded);
        compare(sampled, folded, worst, apart);
        EXPECT_LE(worst, 1) << "particle " << i << " alone";
    }
    picture(false, 0, all, sampled);
    picture(true, 0, all, folded);
    std::vector<uint8_t> again;   // the other way round: each buffer sets the combiner it was written for
    picture(false, 0, all, again);
    ASSERT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
    EXPECT_EQ(again, sampled);
    compare(sampled, folded, worst, apart);
    EXPECT_LE(worst, all / 2) << "all " << all << " overlapping";
    EXPECT_LT(apart, window_width * window_height * 3 / 1000) << "all overlapping";
    const uint8_t background[3] = {64, 102, 140};
    int drawn = 0;
    for (size_t i = 0; i < sampled.size(); i += 4)
        drawn += std::abs(int(sampled[i]) - background[0]) > 8 || std::abs(int(sampled[i + 2]) - background[2]) > 8;
    EXPECT_GT(drawn, window_width * window_height / 20) << "the particles cover a good part of the window";
}

// Quads cut to what of their cells can show draw the picture the whole quads drew: a halo of faint
// flames piled up over one spot, faint additive blobs and rings round it, and a few strong images, with the
// burn sampled and folded. The cut quads cover markedly less.
TEST_F(EyeCandyDraw, CutQuadsDrawWhatTheWholeQuadsDrew)
{
    ec::EyeCandy engine;
    engine.load_textures();
    ec::Backend &backend = engine.backend();
    auto buffer = backend.make_buffer(ec::BufferKind::vertex);
    std::vector<particle> particles;
    for (int i = 0; i < 160; ++i) {
        const float u = ec::randfloat(), v = ec::randfloat();
        particles.push_back({0.3f * (u - 0.5f) * u, 0.2f * (v - 0.5f) * v, 0.35f, unsigned(3 + i % 3), 1.0f,
                             0.4f + 0.3f * ec::randfloat(), 0.2f, 0.05f - 0.0002f * float(i), 1.0f});
    }
    for (int i = 0; i < 40; ++i)
        particles.push_back({0.4f * (ec::randfloat() - 0.5f), 0.3f * (ec::randfloat() - 0.5f), 0.3f,
                             i % 2 == 0 ? 0u : 10u, 0.9f, 0.9f, 1.0f, 0.02f + 0.002f * float(i), 0.0f});
    particles.push_back({0.1f, 0.05f, 0.4f, 19, 1.0f, 0.8f, 0.3f, 0.8f, 1.0f});
    particles.push_back({-0.15f, -0.05f, 0.3f, 26, 0.4f, 1.0f, 0.6f, 1.0f, 0.0f});
    particles.push_back({0.0f, 0.0f, 0.5f, 31, 0.6f, 0.3f, 0.9f, 0.03f, 1.0f});
    const int quads = int(particles.size());
    int frame = 0;
    double area[2] = {0.0, 0.0};
    const auto picture = [&](bool folded, bool cut, std::vector<uint8_t> &pixels) {
        clear_to_background();
        ec::Vec3 right, up;
        backend.start_draw(engine.texture_atlas, engine.burn_texture, false, right, up);
        ASSERT_NE(backend.atlas_support(), nullptr) << "the sample atlas is read back";
        buffer->set_size(uint64_t(quads) * ec::bytes_per_quad);
        auto *v = static_cast<ec::ParticleVertex *>(buffer->map());
        ASSERT_NE(v, nullptr);
        area[cut] = 0.0;
        for (int i = 0; i < quads; ++i) {
            const particle &p = particles[size_t(i)];
            ec::ParticleVertex *q = v + size_t(i) * ec::vertices_per_quad;
            ec::write_particle_quad(q, right + up, right - up, p.size, p.cell, p.r, p.g, p.b, p.a,
                                    ec::Vec3(p.x, p.y, 0.0f), p.burn, folded ? backend.burn_ramp() : nullptr,
                                    cut ? backend.atlas_support() : nullptr);
            area[cut] += double(std::fabs(q[1].x - q[0].x) * std::fabs(q[3].y - q[0].y));
        }
        draw_and_read(backend, *buffer, quads, folded, pixels, frame++);
    };
    std::vector<uint8_t> whole, cut;
    for (bool folded : {false, true}) {
        picture(folded, false, whole);
        picture(folded, true, cut);
        ASSERT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
        int worst = 0;
        for (size_t i = 0; i < whole.size() && i < cut.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(whole[i + c]) - int(cut[i + c])));
        EXPECT_LE(worst, 1) << (folded ? "folded" : "sampled");
        EXPECT_LT(area[1], 0.9 * area[0]) << (folded ? "folded" : "sampled");
    }
    const uint8_t background[3] = {64, 102, 140};
    int drawn = 0;
    for (size_t i = 0; i < whole.size(); i += 4)
        drawn += std::abs(int(whole[i]) - background[0]) > 8;
    EXPECT_GT(drawn, window_width * window_height / 50) << "the pile shows";
}

TEST_F(EyeCandyDraw, TheNightLightsFollowBrightParticles)
{
    ec::EyeCandy engine;
    engine.load_textures();
    for (GLenum light : {GL_LIGHT4, GL_LIGHT5, GL_LIGHT6})
        engine.add_light(light);
    for (GLenum light : {GL_LIGHT4, GL_LIGHT5, GL_LIGHT6})
        EXPECT_FALSE(glIsEnabled(light));
    bool dead = false;
    ec::Vec3 position(0.0f, 0.2f, 0.0f);
    auto probe = std::make_unique<qd_ec_test::ProbeEffect>(&engine, &dead, &position);
    auto *bright = probe.get();
    engine.push_back_effect(std::move(probe));
    for (int i = 0; i < 5; ++i)
        bright->spawn(position, {}, 2.0f, 0.01f);

    engine.lights_on = true;   // at night
    frames(engine, 2);
    for (GLenum light : {GL_LIGHT4, GL_LIGHT5, GL_LIGHT6}) {
        EXPECT_TRUE(glIsEnabled(light)) << std::hex << light;
        GLfloat diffuse[4];
        glGetLightfv(light, GL_DIFFUSE, diffuse);
        EXPECT_GT(diffuse[0], 0.0f);
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHT7));

    engine.lights_on = false;   // by day
    frames(engine, 1);
    for (GLenum light : {GL_LIGHT4, GL_LIGHT5, GL_LIGHT6})
        EXPECT_FALSE(glIsEnabled(light)) << std::hex << light;
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

} // namespace

// The light columns take the burn texture's alpha at their one coordinate as a constant; it must be what GL's
// linear filter would have fetched there, wrapping or clamping as the texture does.
TEST(EyeCandyShapeBurn, TheConstantIsTheLinearFilterOfTheTexelsAroundTheCoordinate)
{
    // The sample data's ramp, 256 x 4: 0 up to a quarter, rising to 255 at three quarters.
    std::vector<uint8_t> ramp(256 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x) {
            const float u = (float(x) + 0.5f) / 256.0f;
            ramp[size_t(y) * 256 + size_t(x)] = uint8_t(std::clamp((u - 0.25f) / 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    const std::vector<uint8_t> rows = {0, 255, 100, 200};   // 2 x 2: a row of 0 and 255 over one of 100 and 200
    struct sample {
        const std::vector<uint8_t> &alpha;
        int width, height;
        float s, t;
        bool repeat;
        float expected;
    };
    const sample cases[] = {
        {ramp, 256, 4, 0.75f, 0.0f, true, (254.0f + 255.0f) / 2.0f / 255.0f},   // between texels 191 and 192
        {ramp, 256, 4, 0.25f, 0.0f, true, 0.5f / 255.0f},
        {ramp, 256, 4, 0.5f, 0.5f, false, (127.0f + 128.0f) / 2.0f / 255.0f},
        {rows, 2, 2, 0.25f, 0.25f, false, 0.0f},                                 // a texel's centre
        {rows, 2, 2, 0.5f, 0.25f, false, 0.5f},                                  // between two in a row
        {rows, 2, 2, 0.25f, 0.5f, false, 50.0f / 255.0f},                        // between two rows
        {rows, 2, 2, 0.0f, 0.0f, false, 0.0f},                                   // clamped to the corner
        {rows, 2, 2, 0.0f, 0.0f, true, (0.0f + 255.0f + 100.0f + 200.0f) / 4.0f / 255.0f},   // wrapped
    };
    for (const sample &c : cases)
        EXPECT_NEAR(ec::linear_alpha_at(c.alpha, c.width, c.height, c.s, c.t, c.repeat), c.expected, 1e-4f)
            << c.width << " x " << c.height << " at " << c.s << ", " << c.t << (c.repeat ? " wrapping" : "");
    EXPECT_EQ(ec::linear_alpha_at({}, 0, 0, 0.75f, 0.0f, true), 1.0f) << "no image";
    EXPECT_EQ(ec::linear_alpha_at(rows, 4, 4, 0.75f, 0.0f, true), 1.0f) << "fewer bytes than the size says";
}
