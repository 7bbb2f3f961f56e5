// render/hardwarebuffer.h: one GL buffer object of the vertex-buffer-object extension.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdint>

namespace quenvar_dovri {

enum HardwareBufferType : GLenum {
    hbt_vertex = GL_ARRAY_BUFFER_ARB,
    hbt_index = GL_ELEMENT_ARRAY_BUFFER_ARB,
};

enum HardwareBufferUsageType : GLenum {
    hbut_static_draw = GL_STATIC_DRAW_ARB,
    hbut_dynamic_draw = GL_DYNAMIC_DRAW_ARB,
    hbut_stream_draw = GL_STREAM_DRAW_ARB,
};

enum HardwareBufferAccessType : GLenum {
    hbat_read_only = GL_READ_ONLY_ARB,
    hbat_write_only = GL_WRITE_ONLY_ARB,
    hbat_read_write = GL_READ_WRITE_ARB,
};

// Needs a current context for its whole life; makes no capability test of its own.
class HardwareBuffer {
public:
    HardwareBuffer();
    ~HardwareBuffer();
    HardwareBuffer(const HardwareBuffer &) = delete;
    HardwareBuffer &operator=(const HardwareBuffer &) = delete;

    uint64_t get_size() const { return size; }
    GLuint get_id() const { return id; }

    // Stores the size and gives the buffer bound to `type` new storage of that size; bind first.
    void set_size(HardwareBufferType type, uint64_t new_size, HardwareBufferUsageType usage);
    void bind(HardwareBufferType type) const;
    static void unbind(HardwareBufferType type);
    static void *map(HardwareBufferType type, HardwareBufferAccessType access);
    // True when GL reports the contents intact.
    static bool unmap(HardwareBufferType type);

private:
    uint64_t size = 0;
    GLuint id = 0;
};

} // namespace quenvar_dovri
