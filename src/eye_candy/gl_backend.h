// eye_candy/gl_backend.h: the engine's OpenGL back-end, the one the client draws with. Its buffers are
// HardwareBuffer objects made at their first use, so effects built before a context exists touch no GL; without
// the vertex-buffer extension every mapping fails and the engine draws nothing.
#pragma once
#include "eye_candy/backend.h"

#include <cstdint>
#include <vector>

namespace ec {

Backend &gl_backend();

// The alpha (0 to 1) that GL's linear filter gives at (s, t) of a width x height image of alpha bytes in rows
// from the first; repeat says the coordinates wrap, else they clamp to the edge texels. 1 for an empty image.
float linear_alpha_at(const std::vector<uint8_t> &alpha, int width, int height, float s, float t, bool repeat);

} // namespace ec
