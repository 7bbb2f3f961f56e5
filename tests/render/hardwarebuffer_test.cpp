// GL buffer objects through quenvar_dovri::HardwareBuffer.
#include "render/hardwarebuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gl_test_window.h"

namespace {

using quenvar_dovri::HardwareBuffer;

// Each test gets a fresh window and context. The extension functions are loaded after the window
// opens because they need a current context, and TearDown runs even when SetUp skips.
class HardwareBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        init_opengl_extensions();
        ASSERT_TRUE(have_extension(arb_vertex_buffer_object));
    }
    void TearDown() override { qd_gl_test::close_window(); }

    // Reads back what GL itself stores for the buffer bound to this target. The buffer must be
    // bound and unmapped, because GL refuses to read a mapped one.
    static std::vector<unsigned char> contents(quenvar_dovri::HardwareBufferType type, size_t size)
    {
        std::vector<unsigned char> bytes(size);
        QDglGetBufferSubDataARB(type, 0, static_cast<GLsizeiptrARB>(size), bytes.data());
        return bytes;
    }
};

TEST_F(HardwareBufferTest, NewBufferHasANameAndNoSize)
{
    HardwareBuffer buffer;
    EXPECT_EQ(buffer.get_size(), 0u);
    EXPECT_NE(buffer.get_id(), 0u);
}

TEST_F(HardwareBufferTest, MappedWritesArriveAndNewSizeReplacesTheStorage)
{
    HardwareBuffer buffer;
    // Storage goes to whatever buffer is bound to the target, so bind has to come before set_size.
    // The static map and unmap find the buffer through the target in the same way.
    buffer.bind(quenvar_dovri::hbt_vertex);
    buffer.set_size(quenvar_dovri::hbt_vertex, 64, quenvar_dovri::hbut_dynamic_draw);
    EXPECT_EQ(buffer.get_size(), 64u);
    void *p = HardwareBuffer::map(quenvar_dovri::hbt_vertex, quenvar_dovri::hbat_write_only);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 64);
    // GL returns false from unmapping if the contents were lost, so true is needed before the
    // bytes can be compared.
    EXPECT_TRUE(HardwareBuffer::unmap(quenvar_dovri::hbt_vertex));
    EXPECT_EQ(contents(quenvar_dovri::hbt_vertex, 64), std::vector<unsigned char>(64, 0xAB));

    // Setting a size again replaces the 64 bytes rather than adding to them. Both the size the
    // object remembers and the size GL reports must become 16.
    buffer.set_size(quenvar_dovri::hbt_vertex, 16, quenvar_dovri::hbut_dynamic_draw);
    EXPECT_EQ(buffer.get_size(), 16u);
    GLint size = 0;
    QDglGetBufferParameterivARB(quenvar_dovri::hbt_vertex, GL_BUFFER_SIZE_ARB, &size);
    EXPECT_EQ(size, 16);
    HardwareBuffer::unbind(quenvar_dovri::hbt_vertex);
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

TEST_F(HardwareBufferTest, VertexAndIndexBuffersMapIndependently)
{
    HardwareBuffer vertices, indices;
    vertices.bind(quenvar_dovri::hbt_vertex);
    vertices.set_size(quenvar_dovri::hbt_vertex, 32, quenvar_dovri::hbut_dynamic_draw);
    indices.bind(quenvar_dovri::hbt_index);
    indices.set_size(quenvar_dovri::hbt_index, 8, quenvar_dovri::hbut_dynamic_draw);
    // Both buffers stay mapped at once. The different fill values, 1 and 2, would show if one
    // mapping reached the other buffer, and unmapping in the opposite order shows that neither
    // depends on the other.
    void *v = HardwareBuffer::map(quenvar_dovri::hbt_vertex, quenvar_dovri::hbat_write_only);
    void *i = HardwareBuffer::map(quenvar_dovri::hbt_index, quenvar_dovri::hbat_write_only);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(i, nullptr);
    std::memset(v, 1, 32);
    std::memset(i, 2, 8);
    EXPECT_TRUE(HardwareBuffer::unmap(quenvar_dovri::hbt_index));
    EXPECT_TRUE(HardwareBuffer::unmap(quenvar_dovri::hbt_vertex));
    EXPECT_EQ(contents(quenvar_dovri::hbt_vertex, 32), std::vector<unsigned char>(32, 1));
    EXPECT_EQ(contents(quenvar_dovri::hbt_index, 8), std::vector<unsigned char>(8, 2));
    HardwareBuffer::unbind(quenvar_dovri::hbt_vertex);
    HardwareBuffer::unbind(quenvar_dovri::hbt_index);
}

} // namespace
