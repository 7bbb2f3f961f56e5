// A window with a depth and stencil buffer like the client's, cleared and swapped at a frame cap, and
// nothing else: the floor the client's idle CPU is measured against, and the start the client's start-up
// time is measured against (it prints "first frame" once its first frame is swapped).
//   qd_idle_gl [width height [frames per second]]     (defaults 800 600 60; ends on the window's close)
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 800;
    const int height = argc > 2 ? std::atoi(argv[2]) : 600;
    const int fps = argc > 3 ? std::atoi(argv[3]) : 60;
    if (width <= 0 || height <= 0 || fps <= 0 || fps > 1000) {
        std::fprintf(stderr, "usage: %s [width height [frames per second]]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window *window = SDL_CreateWindow("idle_gl", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window || !SDL_GL_CreateContext(window)) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return 1;
    }
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Frame k falls due at start + k * 1000 / fps ms; in between the program sleeps.
    const uint64_t start = SDL_GetTicks64();
    uint64_t frame = 0;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                return 0;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (frame == 0) {
            // What the start-up measurement waits for: the first frame is on its way to the screen.
            std::printf("first frame\n");
            std::fflush(stdout);
        }
        ++frame;
        const uint64_t due = start + (frame * 1000 + static_cast<uint64_t>(fps) - 1) / static_cast<uint64_t>(fps);
        const uint64_t now = SDL_GetTicks64();
        if (due > now)
            SDL_Delay(static_cast<uint32_t>(due - now));
    }
}
