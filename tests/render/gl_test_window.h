// Opens the game window for a test under the test display and closes it again afterwards.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/asc.h"
#include "core/qdpathwrapper.h"
#include "render/gl_init.h"
#include "options/translate.h"
#include "render/load_gl_extensions.h"
#include "render/screenshot.h"
#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qd_gl_test {

// The GL driver keeps a few blocks of its own for the life of the process; they are not ours to free.
class driver_allocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    driver_allocations() { __lsan_disable(); }
    ~driver_allocations() { __lsan_enable(); }
#else
    driver_allocations() {}
    ~driver_allocations() {}
#endif
    driver_allocations(const driver_allocations &) = delete;
    driver_allocations &operator=(const driver_allocations &) = delete;
};

// The texts the window shows hold their English defaults only once they are registered.
inline void ensure_translatables()
{
    static const bool done = [] {
        init_translatables();
        return true;
    }();
    (void)done;
}

// Opens the window with init_video for the given mode; false when no display can be had.
inline bool open_window(int mode, int user_width = 640, int user_height = 480)
{
    ensure_translatables();
    if (!qd_test::ensure_display())
        return false;
    full_screen = 0;
    video_mode = mode;
    video_user_width = user_width;
    video_user_height = user_height;
    driver_allocations driver;
    init_video();
    return qd_gl_window != nullptr;
}

// init_video leaves the context to SDL's shutdown; a test that opens several windows deletes it.
inline void close_window()
{
    if (qd_gl_context) {
        SDL_GL_MakeCurrent(qd_gl_window, nullptr);
        SDL_GL_DeleteContext(qd_gl_context);
        qd_gl_context = nullptr;
    }
    gl_window_cleanup();
    // SDL_Quit also closes the session-bus connection SDL opened for the video subsystem.
    SDL_Quit();
}

// The interface's 2D state over the whole window, as the windows draw in it: y down from the top, no depth,
// no lighting, no culling (its quads turn either way), textures modulated by the colour.
inline void use_interface_projection()
{
    glViewport(0, 0, window_width, window_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window_width, window_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Reads the drawn window back into `pixels` (RGBA, bottom row first) and keeps the frame as
// test_output/<name>_<test>_<frame>.png in the build folder, to look at when a test fails.
inline void read_and_keep_frame(std::vector<uint8_t> &pixels, const std::string &name, int frame)
{
    pixels.assign(size_t(window_width) * size_t(window_height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, window_width, window_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::string folder = qd_test::binary_dir() + "/test_output";
    std::filesystem::create_directories(folder);
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    save_screenshot((folder + "/" + name + "_" + test + "_" + std::to_string(frame) + ".png").c_str());
}

// The repository's sample data folder, which holds the water shaders.
inline void use_sample_data_folder()
{
    safe_strncpy(datadir, QD_SOURCE_DIR "/tools/sample_data/", sizeof(datadir));
}

// The window with the capability set loaded and the water shaders built from the sample data.
inline bool open_window_with_extensions()
{
    use_sample_data_folder();
    if (!open_window(2))
        return false;
    init_gl_extensions();
    return true;
}

} // namespace qd_gl_test
