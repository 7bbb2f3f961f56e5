// Shapes drawn through quenvar_dovri::ShapeBatch against the same shapes in immediate mode, read back.
#include "render/shape_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "gl_test_window.h"

namespace {

using quenvar_dovri::ShapeBatch;

// A rectangle at one depth, with one colour along the y0 edge and another along y1, blended
// between them by GL.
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
// The first two follow the edges of the first two quads; the others are a single unit square and a
// strip one unit high, where an outline's opposite sides fall on neighbouring pixels.
const std::vector<box> frames = {{10, 10, 110, 30}, {60, 20, 160, 50}, {300, 40, 301, 41}, {250, 200, 330, 201}};

void set_state()
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    // Frames lie at z 0, the depth of the first quad, and GL_LESS rejects equal depths. Which line
    // pixels survive therefore depends on the quads being drawn first, in both versions.
    glDepthFunc(GL_LESS);
}

// The reference picture: one glBegin for each shape, quads first and frames after. draw_batched
// must keep this order, as blending and the depth test both make it visible.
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
        // The batch's colour holds for the vertices that follow, as glColor does, so it is set
        // twice for a quad to give the gradient.
        batch.colour(q.top[0], q.top[1], q.top[2], q.top[3]);
        batch.quad_vertex(q.x0, q.y0, q.z);
        batch.quad_vertex(q.x1, q.y0, q.z);
        batch.colour(q.bottom[0], q.bottom[1], q.bottom[2], q.bottom[3]);
        batch.quad_vertex(q.x1, q.y1, q.z);
        batch.quad_vertex(q.x0, q.y1, q.z);
    }
    // Outlines are gathered apart from the quads and wait for draw_outlines, so adding them before
    // draw_quads doesn't change what is drawn first.
    for (const box &b : frames)
        batch.outline({{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}});
    batch.draw_quads();
    // Outlines are given no colour of their own and have to come out in GL's current one. Set it
    // after draw_quads, which may leave another behind.
    glColor3f(0.9f, 0.7f, 0.3f);
    batch.draw_outlines();
}

// A dial as the HUD draws it: a face, and over it a pointer turned about the face's centre, both from one
// sheet under the alpha test, the pointer at angles that put its corners between pixels.
struct dial {
    float cx, cy, degrees;
};
// Centres lie 100 apart and faces are 80 wide, so dials never overlap. The angles 0 and 90 keep
// the pointer's edges along the pixel rows; the other three don't.
const std::vector<dial> dials = {{60, 260, 0.0f}, {160, 260, 37.5f}, {260, 260, 90.0f}, {360, 260, 203.0f},
                                 {460, 260, -71.25f}};
// Corner i belongs to corner i of face_corners, as pointer_uv does to pointer_xy; reordering one
// array alone would twist the picture.
constexpr float face_uv[4][2] = {{0.0f, 0.75f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.75f}};
constexpr float pointer_uv[4][2] = {{0.6f, 1.0f}, {0.6f, 0.1f}, {0.9f, 0.1f}, {0.9f, 1.0f}};
constexpr float pointer_xy[4][2] = {{-5.0f, 28.0f}, {-5.0f, -28.0f}, {5.0f, -28.0f}, {5.0f, 28.0f}};

// A sheet of colours and alphas that change every texel, so a coordinate off by a texel shows.
GLuint make_sheet()
{
    std::vector<uint8_t> texels(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t *t = &texels[static_cast<size_t>(y * 32 + x) * 4];
            t[0] = static_cast<uint8_t>(x * 8);
            t[1] = static_cast<uint8_t>(y * 8);
            // The product reaches 31 * 31 = 961, so it is cut to its low byte, here 193.
            t[2] = static_cast<uint8_t>((x * y) & 0xff);
            // Every third diagonal is fully clear and falls to the alpha test; elsewhere alpha
            // runs from 255 down to 131 at x 31.
            t[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 255 - x * 4);
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL's default minifying filter wants mipmaps. With level 0 alone the texture would be
    // incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

void set_dial_state(GLuint sheet)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sheet);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.09f);
    // Under GL's default texture environment the texel is multiplied by this colour, so white
    // leaves the sheet's colours as they are.
    glColor3f(1.0f, 1.0f, 1.0f);
}

void end_dial_state()
{
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
}

// Corners 40 to each side of the centre, in the order of face_uv: the dial at 60, 260 spans x 20
// to 100 and y 220 to 300.
void face_corners(const dial &d, float out[4][2])
{
    const float corners[4][2] = {{d.cx - 40, d.cy + 40}, {d.cx - 40, d.cy - 40}, {d.cx + 40, d.cy - 40},
                                 {d.cx + 40, d.cy + 40}};
    for (int i = 0; i < 4; ++i)
        out[i][0] = corners[i][0], out[i][1] = corners[i][1];
}

void draw_dials_immediately(GLuint sheet)
{
    set_dial_state(sheet);
    for (const dial &d : dials) {
        float face[4][2];
        face_corners(d, face);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2fv(face_uv[i]);
            glVertex2fv(face[i]);
        }
        glEnd();
        glPushMatrix();
        // GL applies the later call to the vertex first: the pointer turns about its own origin
        // and is then moved to the centre. At 90 degrees the corner 5, 28 becomes -28, 5, which
        // the dial at 260, 260 puts at 232, 265.
        glTranslatef(d.cx, d.cy, 0.0f);
        glRotatef(d.degrees, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2fv(pointer_uv[i]);
            glVertex2fv(pointer_xy[i]);
        }
        glEnd();
        glPopMatrix();
    }
    end_dial_state();
}

void draw_dials_batched(ShapeBatch &batch, GLuint sheet)
{
    set_dial_state(sheet);
    for (const dial &d : dials) {
        float face[4][2];
        face_corners(d, face);
        for (int i = 0; i < 4; ++i)
            batch.textured_vertex(face_uv[i][0], face_uv[i][1], face[i][0], face[i][1]);
        // Takes the angle and centre as arguments in place of a matrix of its own for each
        // pointer, so all dials can wait for one draw. Each pointer is added right after its face,
        // to be painted over it.
        batch.turned_textured_quad(pointer_uv, pointer_xy, d.degrees, d.cx, d.cy);
    }
    batch.draw_textured_quads();
    end_dial_state();
}

class ShapeBatchFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        // Needs the context that open_window has just made current.
        init_opengl_extensions();
        qd_gl_test::use_interface_projection();
    }
    void TearDown() override
    {
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        qd_gl_test::close_window();
    }
    // Returns the window's pixels at four bytes each, which is why the loops over a frame step by
    // 4; the name tells the kept pictures apart.
    static std::vector<uint8_t> frame(const char *name)
    {
        std::vector<uint8_t> pixels;
        qd_gl_test::read_and_keep_frame(pixels, name, 0);
        return pixels;
    }
    static void clear()
    {
        glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
        // Depth has to be cleared as well: against the depths of the picture before, GL_LESS would
        // reject the same shapes drawn again.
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
        // Counts pixels, not components, and leaves out the fourth byte, alpha.
        differing += batched[i] != immediate[i] || batched[i + 1] != immediate[i + 1] || batched[i + 2] != immediate[i + 2];
        // The first pixel stands for the background, as no shape reaches the window's corner.
        // Without this count two blank frames would pass as equal.
        drawn += immediate[i] != batched[0] || immediate[i + 1] != batched[1];
    }
    EXPECT_EQ(differing, 0u);
    // At one pixel a unit the four quads together cover about 5180 pixels, overlaps counted once.
    EXPECT_GT(drawn, 5000u) << "the shapes covered the window's corner";
    // The batch must leave GL's current colour as immediate mode does, since later drawing may
    // rely on it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(batched_colour[i], immediate_colour[i]) << "GL's colour after the shapes, component " << i;

    clear();
    draw_batched(batch);   // a second frame from the same batch draws the same again
    EXPECT_EQ(frame("shape_batch_again"), batched);
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

TEST_F(ShapeBatchFrame, TexturedQuadsAndTurnedPointersLookAsDrawnInImmediateMode)
{
    const GLuint sheet = make_sheet();
    clear();
    draw_dials_immediately(sheet);
    const std::vector<uint8_t> immediate = frame("shape_batch_dials_immediate");
    GLfloat immediate_coords[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, immediate_coords);

    ShapeBatch batch;
    clear();
    draw_dials_batched(batch, sheet);
    EXPECT_TRUE(batch.empty());
    const std::vector<uint8_t> batched = frame("shape_batch_dials_batched");
    GLfloat batched_coords[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, batched_coords);
    glDeleteTextures(1, &sheet);

    ASSERT_EQ(batched.size(), immediate.size());
    int largest = 0;
    size_t drawn = 0;
    for (size_t i = 0; i < batched.size(); i += 4) {
        // Looks at the worst single component instead of a count of differing pixels, so one badly
        // wrong pixel is enough to fail.
        for (size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(int(batched[i + c]) - int(immediate[i + c])));
        drawn += immediate[i] != immediate[0] || immediate[i + 1] != immediate[1];
    }
    // One step of 255 is allowed: the batch's turned corners needn't round exactly as those that
    // go through GL's matrix.
    EXPECT_LE(largest, 1) << "the largest difference of a colour component";
    // Five faces of 80 by 80 make 32000 pixels; the alpha test takes out part of them, so the
    // bound sits well below that.
    EXPECT_GT(drawn, 20000u) << "the dials covered their part of the window";
    // Both versions end on the pointer's last corner, so s and t should be left at 0.9 and 1.0.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(batched_coords[i], immediate_coords[i]) << "GL's texture coordinate after the quads, " << i;
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

// A rounded box of many corners, half transparent (a pixel covered twice shows), as a polygon and as its fan.
TEST_F(ShapeBatchFrame, APolygonsFanOfTrianglesLooksAsThePolygon)
{
    // Four quarter circles of ten points each, taken in order of angle, make a convex rim of 40
    // corners. GL_POLYGON needs it convex, and so does a fan from a single corner.
    std::vector<std::pair<float, float>> rim;
    for (const auto &[cx, cy, from] : {std::tuple{300.5f, 120.25f, 0}, std::tuple{120.0f, 120.25f, 90},
                                       std::tuple{120.0f, 60.75f, 180}, std::tuple{300.5f, 60.75f, 270}})
        for (int deg = from; deg <= from + 90; deg += 10)
            rim.emplace_back(cx + 17.3f * std::cos(float(deg) * float(M_PI) / 180.0f),
                             cy + 17.3f * std::sin(float(deg) * float(M_PI) / 180.0f));
    auto state = [] {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 0.9f, 0.8f, 0.5f);
    };
    clear();
    state();
    glBegin(GL_POLYGON);
    for (const auto &[x, y] : rim)
        glVertex3f(x, y, 0.0f);
    glEnd();
    const std::vector<uint8_t> polygon = frame("shape_batch_polygon");

    clear();
    state();
    ShapeBatch batch;
    // Triangles 0, i, i + 1 for i from 1 to 38: 38 of them share corner 0 and cover the polygon
    // without overlap.
    for (size_t i = 1; i + 1 < rim.size(); ++i)
        for (size_t k : {size_t(0), i, i + 1})
            batch.triangle_vertex(rim[k].first, rim[k].second);
    batch.draw_triangles();
    EXPECT_TRUE(batch.empty());
    const std::vector<uint8_t> fan = frame("shape_batch_fan");
    // Equal to the byte: at half alpha, a pixel on a shared edge that was painted twice or missed
    // would have another colour.
    EXPECT_EQ(fan, polygon);
    size_t drawn = 0;
    for (size_t i = 0; i < fan.size(); i += 4)
        drawn += fan[i] != fan[0];
    // The rounded box is about 215 by 94, close to 20000 pixels, so half of that proves that it
    // was drawn.
    EXPECT_GT(drawn, 10000u);
}

TEST_F(ShapeBatchFrame, AnEmptyBatchDrawsNothingAndLeavesTheColour)
{
    clear();
    // Values that a float holds exactly, so the colour can be compared for equality after the
    // empty draws.
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    ShapeBatch batch;
    batch.draw_quads();
    batch.draw_outlines();
    batch.draw_textured_quads();
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 0.25f);
    EXPECT_EQ(colour[2], 0.75f);
    const std::vector<uint8_t> pixels = frame("shape_batch_empty");
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(pixels[i], pixels[0]) << "pixel " << i / 4;
}

} // namespace
