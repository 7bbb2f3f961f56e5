// Shapes drawn through quenvar_dovri::ShapeBatch against the same shapes in immediate mode, read back.
#include "render/shape_batch.h"

#include <gtest/gtest.h>

#include <vector>

#include "gl_test_window.h"

namespace {

using quenvar_dovri::ShapeBatch;

struct quad {
    float x0, y0, x1, y1, z;
    float top[4], bottom[4];
};
struct box {
    int x0, y0, x1, y1;
};

// Overlapping quads (blended, so their order shows), a quad under the depth of another, gradients,
// frames that share corners with their quads, and a frame of one pixel's height.
const std::vector<quad> quads = {
    {10, 10, 110, 30, 0.0f, {1.0f, 0.2f, 0.2f, 1.0f}, {0.5f, 0.2f, 0.2f, 1.0f}},
    {60, 20, 160, 50, -0.5f, {0.1f, 0.8f, 0.1f, 0.6f}, {0.1f, 0.4f, 0.1f, 0.3f}},
    {50, 15, 90, 60, 0.5f, {0.2f, 0.2f, 1.0f, 0.9f}, {1.0f, 1.0f, 0.2f, 0.5f}},
    {200, 100, 201, 180, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
};
const std::vector<box> frames = {{10, 10, 110, 30}, {60, 20, 160, 50}, {300, 40, 301, 41}, {250, 200, 330, 201}};

void set_state()
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
}

void draw_immediately()
{
    set_state();
    for (const quad &q : quads) {
        glBegin(GL_QUADS);
        glColor4fv(q.top);
        glVertex3f(q.x0, q.y0, q.z);
        glVertex3f(q.x1, q.y0, q.z);
        glColor4fv(q.bottom);
        glVertex3f(q.x1, q.y1, q.z);
        glVertex3f(q.x0, q.y1, q.z);
        glEnd();
    }
    glColor3f(0.9f, 0.7f, 0.3f);
    for (const box &b : frames) {
        glBegin(GL_LINE_LOOP);
        glVertex3i(b.x0, b.y0, 0);
        glVertex3i(b.x1, b.y0, 0);
        glVertex3i(b.x1, b.y1, 0);
        glVertex3i(b.x0, b.y1, 0);
        glEnd();
    }
}

void draw_batched(ShapeBatch &batch)
{
    set_state();
    for (const quad &q : quads) {
        batch.colour(q.top[0], q.top[1], q.top[2], q.top[3]);
        batch.quad_vertex(q.x0, q.y0, q.z);
        batch.quad_vertex(q.x1, q.y0, q.z);
        batch.colour(q.bottom[0], q.bottom[1], q.bottom[2], q.bottom[3]);
        batch.quad_vertex(q.x1, q.y1, q.z);
        batch.quad_vertex(q.x0, q.y1, q.z);
    }
    for (const box &b : frames)
        batch.outline({{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}});
    batch.draw_quads();
    glColor3f(0.9f, 0.7f, 0.3f);
    batch.draw_outlines();
}

class ShapeBatchFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        init_opengl_extensions();
        qd_gl_test::use_interface_projection();
    }
    void TearDown() override
    {
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        qd_gl_test::close_window();
    }
    static std::vector<uint8_t> frame(const char *name)
    {
        std::vector<uint8_t> pixels;
        qd_gl_test::read_and_keep_frame(pixels, name, 0);
        return pixels;
    }
    static void clear()
    {
        glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

TEST_F(ShapeBatchFrame, DrawsThePixelsOfTheSameShapesInImmediateMode)
{
    clear();
    draw_immediately();
    const std::vector<uint8_t> immediate = frame("shape_batch_immediate");
    GLfloat immediate_colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, immediate_colour);

    ShapeBatch batch;
    clear();
    draw_batched(batch);
    EXPECT_TRUE(batch.empty()) << "drawing empties the batch";
    const std::vector<uint8_t> batched = frame("shape_batch_batched");
    GLfloat batched_colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, batched_colour);

    ASSERT_EQ(batched.size(), immediate.size());
    size_t differing = 0, drawn = 0;
    for (size_t i = 0; i < batched.size(); i += 4) {
        differing += batched[i] != immediate[i] || batched[i + 1] != immediate[i + 1] || batched[i + 2] != immediate[i + 2];
        drawn += immediate[i] != batched[0] || immediate[i + 1] != batched[1];
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(drawn, 5000u) << "the shapes covered the window's corner";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(batched_colour[i], immediate_colour[i]) << "GL's colour after the shapes, component " << i;

    clear();
    draw_batched(batch);   // a second frame from the same batch draws the same again
    EXPECT_EQ(frame("shape_batch_again"), batched);
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

TEST_F(ShapeBatchFrame, AnEmptyBatchDrawsNothingAndLeavesTheColour)
{
    clear();
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    ShapeBatch batch;
    batch.draw_quads();
    batch.draw_outlines();
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 0.25f);
    EXPECT_EQ(colour[2], 0.75f);
    const std::vector<uint8_t> pixels = frame("shape_batch_empty");
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(pixels[i], pixels[0]) << "pixel " << i / 4;
}

} // namespace
