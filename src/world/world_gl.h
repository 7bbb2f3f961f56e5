// world/world_gl.h: the texture-unit switches the world's drawing passes use, through whichever entry
// point the context has.
#pragma once
#include "render/load_gl_extensions.h"

namespace world_gl {

inline void active_texture(GLenum unit)
{
    if (QDglActiveTexture != nullptr)
        QDglActiveTexture(unit);
    else if (QDglActiveTextureARB != nullptr)
        QDglActiveTextureARB(unit);
}

inline bool have_buffer_objects()
{
    return have_extension(arb_vertex_buffer_object) && QDglBindBufferARB != nullptr;
}

} // namespace world_gl
