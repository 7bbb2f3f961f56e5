// A gallery of the effect kinds under the test display: one effect of each kind, each on an engine of its
// own drawn with the sample data's atlas and burn textures into its own cell of the window, seen from the
// south, for a third of a second of frames and engine steps. Read back, every cell with an effect differs
// from the empty scene and the cells without one do not. The frame is kept as
// test_output/eye_candy_gallery_<test>_0.png in the build folder.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "core/cache.h"
#include "eye_candy/effect_bag.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_fireflies.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_mine.h"
#include "eye_candy/effect_missile.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/eye_candy.h"
#include "render/framebuffer.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "support/eye_candy_harness.h"

namespace {

constexpr int columns = 5;
constexpr int rows = 3;

// One cell of the gallery: an engine with one effect at the engine's origin, and the view of it.
struct Exhibit {
    std::string name;
    std::unique_ptr<ec::EyeCandy> engine = std::make_unique<ec::EyeCandy>();
    ec::Vec3 position;
    ec::Vec3 target;                           // what a breath aims at
    ec::SmoothPolygonBoundingRange outline;    // of the area kinds
    bool dead = false;
    double distance = 3.0;                     // of the eye, south of the effect
    double height = 0.3;                       // of the eye and the point looked at, in game units
    std::function<void(Exhibit &)> move;       // between frames, for the missile
};

class EyeCandyGallery : public testing::Test {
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
        exhibits_.clear();
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        free_color_framebuffer(&framebuffer_, &depth_, nullptr, &texture_);
        free_texture_cache();
        qd_gl_test::close_window();
    }

    int cell_width() const { return window_width / columns; }
    int cell_height() const { return window_height / rows; }

    template <typename Kind, typename... Args> Exhibit &show(const std::string &name, Args &&...args)
    {
        auto exhibit = std::make_unique<Exhibit>();
        Exhibit &e = *exhibit;
        e.name = name;
        e.engine->load_textures();
        e.engine->push_back_effect(
            std::make_unique<Kind>(e.engine.get(), &e.dead, &e.position, std::forward<Args>(args)...));
        exhibits_.push_back(std::move(exhibit));
        return e;
    }

    // Cell i counts from the top left, row by row; GL's rows count from the bottom.
    void select_cell(int i)
    {
        const int x = (i % columns) * cell_width();
        const int y = window_height - (i / columns + 1) * cell_height();
        glViewport(x, y, cell_width(), cell_height());
        glScissor(x, y, cell_width(), cell_height());
    }

    void draw_frame()
    {
        qd_gl_test::driver_allocations driver;
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, window_width, window_height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        for (size_t i = 0; i < exhibits_.size(); ++i) {
            Exhibit &e = *exhibits_[i];
            select_cell(int(i));
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(30.0, double(cell_width()) / cell_height(), 0.1, 100.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            // The engine's (x, height, -y) turned into the game's axes, as the game interface does.
            const double gx = e.position.x, gy = -e.position.z, gz = e.position.y;
            gluLookAt(gx, gy - e.distance, gz + e.height, gx, gy, gz + e.height, 0.0, 0.0, 1.0);
            glPushMatrix();
            glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
            e.engine->draw();
            glPopMatrix();
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // Frames and engine steps of 20 ms in turn, as the game alternates them.
    void run(int frames)
    {
        for (int f = 0; f < frames; ++f) {
            draw_frame();
            clock_.advance(20000);
            for (auto &e : exhibits_) {
                if (e->move)
                    e->move(*e);
                e->engine->center = e->position;
                e->engine->time_diff = 20000;
                e->engine->idle();
            }
        }
        draw_frame();
    }

    // Pixels of the cell that differ from black (the empty scene) by more than a trace.
    int lit_pixels(const std::vector<uint8_t> &pixels, int i) const
    {
        const int x0 = (i % columns) * cell_width();
        const int y0 = window_height - (i / columns + 1) * cell_height();
        int lit = 0;
        for (int y = y0; y < y0 + cell_height(); ++y)
            for (int x = x0; x < x0 + cell_width(); ++x) {
                const uint8_t *p = &pixels[(size_t(y) * size_t(window_width) + size_t(x)) * 4];
                lit += p[0] + p[1] + p[2] > 6;
            }
        return lit;
    }

    qd_test::DataFolder data_;
    qd_ec_test::ScriptedClock clock_;
    qd_ec_test::ScriptedRandom random_{5};
    std::vector<std::unique_ptr<Exhibit>> exhibits_;
    bool opened_ = false;
    GLuint framebuffer_ = 0, depth_ = 0, texture_ = 0;
};

TEST_F(EyeCandyGallery, EveryKindShowsInItsCell)
{
    using namespace ec;
    show<CampfireEffect>("campfire", &null_obstructions, 0.0f, 1.0f, 1.0f, uint16_t(10));
    show<FountainEffect>("fountain", 0.5f, 1.0f, false, 0.0f, 1.0f, uint16_t(10)).height = 0.4;
    show<BagEffect>("bag drop", false, uint16_t(10)).distance = 1.5;
    {
        auto exhibit = std::make_unique<Exhibit>();
        Exhibit &e = *exhibit;
        e.name = "fire breath";
        e.engine->load_textures();
        e.position = Vec3(-0.6f, 0.5f, 0.0f);
        e.target = Vec3(0.6f, 0.5f, 0.0f);
        e.engine->push_back_effect(std::make_unique<BreathEffect>(e.engine.get(), &e.dead, &e.position, &e.target,
                                                                  &null_obstructions, BreathEffect::FIRE,
                                                                  uint16_t(10), 0.5f));
        e.height = 0.0;
        exhibits_.push_back(std::move(exhibit));
    }
    {
        auto exhibit = std::make_unique<Exhibit>();
        Exhibit &e = *exhibit;
        e.name = "cloud";
        e.engine->load_textures();
        e.outline.elements.push_back({0.0f, 8.0f});
        e.engine->push_back_effect(std::make_unique<CloudEffect>(e.engine.get(), &e.dead, &e.position, 0.5f, 1.0f,
                                                                 0.2f, &e.outline, uint16_t(10)));
        e.distance = 30.0;
        e.height = 2.5;
        exhibits_.push_back(std::move(exhibit));
    }
    {
        auto exhibit = std::make_unique<Exhibit>();
        Exhibit &e = *exhibit;
        e.name = "fireflies";
        e.engine->load_textures();
        e.outline.elements.push_back({0.0f, 0.5f});
        e.engine->push_back_effect(std::make_unique<FireflyEffect>(e.engine.get(), &e.dead, &e.position,
                                                                   &null_obstructions, 0.2f, 1.0f, 1.0f, 2.0f,
                                                                   &e.outline));
        e.distance = 2.0;
        e.height = 0.0;
        exhibits_.push_back(std::move(exhibit));
    }
    Exhibit &glow = show<GlowEffect>("heal glow", GlowEffect::REMOTE_HEAL, uint16_t(10));
    glow.distance = 6.0;
    glow.height = 0.0;
    show<HarvestingEffect>("bag of gold", HarvestingEffect::BAG_OF_GOLD, uint16_t(10)).distance = 2.0;
    Exhibit &impact = show<ImpactEffect>("shield impact", Vec3(0.0f, 0.0f, 1.0f), ImpactEffect::SHIELD, uint16_t(10), 1.0f);
    impact.distance = 2.0;
    impact.height = 0.0;
    Exhibit &mine = show<MineEffect>("mine", MineEffect::MINE_KIND_1, uint16_t(10));
    mine.distance = 5.0;
    mine.height = 0.6;
    Exhibit &missile = show<MissileEffect>("missile", MissileEffect::BLUE_TRAIL, uint16_t(10), 2);
    missile.position = Vec3(-1.0f, 0.0f, 0.0f);
    missile.height = 0.0;
    missile.move = [](Exhibit &e) { e.position.x = std::min(e.position.x + 0.12f, 1.0f); };
    Exhibit &aura = show<OngoingEffect>("protection aura", 0.5f, 1.0f, OngoingEffect::MAGIC_PROTECTION, uint16_t(10), 1.0f, 4u);
    aura.distance = 1.5;
    aura.height = 0.0;
    show<SelfMagicEffect>("self heal", SelfMagicEffect::HEAL, uint16_t(10)).distance = 5.0;
    ASSERT_EQ(exhibits_.size(), 13u);

    run(15);
    std::vector<uint8_t> pixels;
    qd_gl_test::read_and_keep_frame(pixels, "eye_candy_gallery", 0);
    ASSERT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
    for (size_t i = 0; i < exhibits_.size(); ++i) {
        EXPECT_FALSE(exhibits_[i]->dead) << exhibits_[i]->name;
        EXPECT_GT(lit_pixels(pixels, int(i)), 20) << exhibits_[i]->name << " in cell " << i;
    }
    for (int i = int(exhibits_.size()); i < columns * rows; ++i)
        EXPECT_EQ(lit_pixels(pixels, i), 0) << "empty cell " << i;
}

} // namespace
