// A hidden window with a compatibility context on the X display (Xvfb when needed), for tests that need
// GL objects but draw nothing they read back; the capability set is loaded from the context as start-up
// does.
#pragma once
#include <SDL.h>
#include <GL/gl.h>

#include "render/load_gl_extensions.h"
#include "support/test_support.h"

namespace qd_test {

class GlContext {
public:
    GlContext() = default;
    GlContext(const GlContext &) = delete;
    GlContext &operator=(const GlContext &) = delete;
    bool open()
    {
        if (!ensure_display() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        video_ = true;
        window_ = SDL_CreateWindow("tex", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_)
            return false;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_)
            return false;
        load_core_versions(gl_string_version());
        load_extensions(reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)));
        return true;
    }
    ~GlContext()
    {
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
        // SDL counts the starts of its video: a test after this one finds it as it was before.
        if (video_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        extensions = 0;
    }

private:
    SDL_Window *window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool video_ = false;
};

} // namespace qd_test
