// eye_candy/gl_backend.h: the engine's OpenGL back-end, the one the client draws with. Its buffers are
// HardwareBuffer objects made at their first use, so effects built before a context exists touch no GL; without
// the vertex-buffer extension every mapping fails and the engine draws nothing.
#pragma once
#include "eye_candy/backend.h"
#include "eye_candy/burn_ramp.h"

namespace ec {

Backend &gl_backend();

} // namespace ec
