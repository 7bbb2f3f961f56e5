#include "core/init.h"

#include "chat/text.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/main_loop.h"
#include "core/qdloggingwrapper.h"
#include "core/timers.h"
#include "platform/platform.h"
#include "render/gl_init.h"

#include <SDL.h>
#include <cstdlib>

SDL_TimerID draw_scene_timer = 0;
SDL_TimerID misc_timer = 0;

// TODO(core): full start-up order (folders, server choice, qd.ini, translations, caches, root windows,
// data lists, client state, SDL_net, updaters, rules and the first screen). This keeps what the main
// loop needs: events, the window, the command-line options and the two timers.
void init_stuff()
{
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        log_error(__FILE__, __LINE__, "SDL_Init failed: %s", SDL_GetError());
        fatal_error_window(__FILE__, __LINE__, "SDL_Init failed: %s", SDL_GetError());
        std::exit(1);
    }
    init_text_buffers();
    read_command_line();
    max_fps = limit_fps;
    if (!display_available()) {
        log_error(__FILE__, __LINE__, "No display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        fatal_error_window(__FILE__, __LINE__,
                           "No display found: set DISPLAY (X11) or WAYLAND_DISPLAY to the display to open the window on.");
        std::exit(1);
    }
    init_video();

    if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) {
        log_error(__FILE__, __LINE__, "Couldn't initialize the timer: %s", SDL_GetError());
        fatal_error_window(__FILE__, __LINE__, "Couldn't initialize the timer: %s", SDL_GetError());
        std::exit(1);
    }
    draw_scene_timer = SDL_AddTimer(FAST_TIMER_FIRST_MS, my_timer, nullptr);
    misc_timer = SDL_AddTimer(MISC_TIMER_MS, check_misc, nullptr);
}
