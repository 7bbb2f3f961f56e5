#include "game/loading_win.h"

#include "core/qdloggingwrapper.h"
#include "render/gl_init.h"
#include "ui/qdwindows.h"
#include "world/map.h"

// TODO(game): the loading window and its drawing. Until then the progress is only kept and logged.

int loading_win = -1;

namespace {
float progress = 0.0f;
}

int create_loading_win(int, int, int) { return loading_win; }

void update_loading_win(const char *text, float increment)
{
    progress += increment;
    if (progress > 100.1f)
        log_error(__FILE__, __LINE__, "loading progress over 100%% (%.1f)", progress);
    if (progress > 100.0f)
        progress = 100.0f;
    log_debug(__FILE__, __LINE__, "%s (%.0f%%)", text != nullptr ? text : "", progress);
}

void destroy_loading_win()
{
    loading_win = -1;
    progress = 0.0f;
}

void init_loading_win()
{
    map_loading_starts.subscribe([](void *) {
        create_loading_win(window_width, window_height, 1);
        show_window(loading_win);
    });
    map_loading_progress.subscribe([](void *, const char *text, float increment) { update_loading_win(text, increment); });
    map_loaded.subscribe([](void *) { destroy_loading_win(); });
}
