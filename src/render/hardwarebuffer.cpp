// render/hardwarebuffer.cpp: one GL buffer object of the vertex-buffer-object extension.
#include "render/hardwarebuffer.h"

#include "render/load_gl_extensions.h"

namespace quenvar_dovri {

HardwareBuffer::HardwareBuffer()
{
    QDglGenBuffersARB(1, &id);
}

HardwareBuffer::~HardwareBuffer()
{
    QDglDeleteBuffersARB(1, &id);
}

void HardwareBuffer::set_size(HardwareBufferType type, uint64_t new_size, HardwareBufferUsageType usage)
{
    size = new_size;
    // The null data pointer makes GL allocate without copying anything, so the contents are
    // undefined until something is written, and whatever the buffer held before is gone.
    QDglBufferDataARB(type, static_cast<GLsizeiptrARB>(new_size), nullptr, usage);
}

void HardwareBuffer::bind(HardwareBufferType type) const
{
    QDglBindBufferARB(type, id);
}

void HardwareBuffer::unbind(HardwareBufferType type)
{
    // Name 0 means no buffer: later pointer calls for this target take client memory addresses
    // again instead of offsets.
    QDglBindBufferARB(type, 0);
}

void *HardwareBuffer::map(HardwareBufferType type, HardwareBufferAccessType access)
{
    return QDglMapBufferARB(type, access);
}

bool HardwareBuffer::unmap(HardwareBufferType type)
{
    return QDglUnmapBufferARB(type) == GL_TRUE;
}

} // namespace quenvar_dovri
