/*
 * Shows progress during a long load, over either a snapshot of the frame buffer or the login
 * picture. create_loading_win prepares the background and the bar, update_loading_win adds to the
 * progress and draws a frame itself when one is due, and destroy_loading_win resets the shared
 * loading state for the next use. The map events subscribed in init_loading_win drive this
 * sequence. Updates made while no window exists do nothing.
 */
#include "game/loading_win.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstring>

#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "game/gamewin.h"
#include "render/gl_init.h"
#include "session/game_clock.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"
#include "world/map.h"

loading_win_state loading;
int loading_win = -1;

namespace {

constexpr uint32_t progress_bar_id = 1;
constexpr size_t longest_message = 255;
constexpr float small_zoom = 0.785f;

// Must run before the loading window is drawn, or that would be in the picture. The texture can be
// larger than the screen, and frac_x and frac_y give the part in use: 1920 x 1080 in 2048 x 2048
// gives 0.9375 and about 0.527.
void take_snapshot(int width, int height)
{
    const snapshot_size size = snapshot_texture_size(width, height);
    GLuint name = 0;
    glGenTextures(1, &name);
    loading.loading_texture = static_cast<int>(name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clears errors left by earlier calls, so the check after glReadBuffer sees just its own. A
    // context without a back buffer refuses GL_BACK, and the front buffer is read instead.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadBuffer(GL_BACK);
    if (glGetError() != GL_NO_ERROR) {
        log_error(__FILE__, __LINE__, "%s: %d glReadBuffer(GL_BACK) problem.\n", "take_snapshot", __LINE__);
        glReadBuffer(GL_FRONT);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    if (glIsTexture(name) != GL_TRUE)
        log_error(__FILE__, __LINE__, "%s: %d texture problem.\n", "take_snapshot", __LINE__);
    // The texture was bound directly with glBindTexture, so the remembered one no longer holds.
    last_texture = -1;
    loading.use_snapshot = 1;
    loading.frac_x = static_cast<float>(width) / static_cast<float>(size.width);
    loading.frac_y = static_cast<float>(height) / static_cast<float>(size.height);
}

// The picture in white over (0, 0)-(right, bottom), drawn from client memory in the texts' vertex layout:
// the software renderer compiles the vertex fetch of each new layout (several milliseconds on llvmpipe),
// and in the loading window's first frame the picture's then serves its two lines of text as well.
void draw_picture_quad(float u_left, float v_top, float u_right, float v_bottom, float right, float bottom)
{
    const quenvar_dovri::text_vertex corners[4] = {
        {u_left, v_bottom, {255, 255, 255, 255}, 0.0f, bottom, 0.0f},
        {u_left, v_top, {255, 255, 255, 255}, 0.0f, 0.0f, 0.0f},
        {u_right, v_top, {255, 255, 255, 255}, right, 0.0f, 0.0f},
        {u_right, v_bottom, {255, 255, 255, 255}, right, bottom, 0.0f},
    };
    quenvar_dovri::draw_text_layout_quads(corners, 4);
}

void draw_background(const window_info *win)
{
    // The snapshot is held by its GL name, the login picture by its cache handle, so each needs
    // its own bind call.
    if (loading.use_snapshot)
        bind_texture_id(static_cast<GLuint>(loading.loading_texture));
    else
        bind_texture(loading.loading_texture_handle);
    // The frame buffer is stored bottom-up.
    const float v_top = loading.use_snapshot ? loading.frac_y : 0.0f;
    const float v_bottom = loading.use_snapshot ? 0.0f : loading.frac_y;
    draw_picture_quad(0.0f, v_top, loading.frac_x, v_bottom, static_cast<float>(win->len_x),
                      static_cast<float>(win->len_y));
    glColor3f(1.0f, 1.0f, 1.0f);
    last_texture = -1;
}

void draw_centred_line(const window_info *win, int y, const unsigned char *text, float zoom)
{
    draw_text(win->len_x / 2, y, text, std::strlen(reinterpret_cast<const char *>(text)), UI_FONT, TDO_MAX_LINES, 1,
              TDO_ALIGNMENT, static_cast<int>(quenvar_dovri::CENTER), TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(zoom), TDO_END);
}

int display_loading_win_handler(window_info *win)
{
    draw_background(win);
    // Must match the height at which make_window puts the bar: the version goes above it and the
    // message below. In a window 768 high this is 512.
    const int bar_y = 2 * win->len_y / 3;
    const float s = win->current_scale;
    draw_centred_line(win, bar_y - win->default_font_len_y - 2,
                      reinterpret_cast<const unsigned char *>(loading.version_str), s);
    draw_centred_line(win, bar_y + loading.progressbar_height + 2, loading.text_buffer, small_zoom * s);
    return 1;
}

void make_window(int width, int height)
{
    loading_win = create_window("Loading window", -1, -1, 0, 0, width, height, WINDOW_SHOW | WINDOW_USE_UI_SCALE);
    const window_info *win = window_from_id(loading_win);
    if (win == nullptr)
        return;
    set_window_handlers(loading_win, {.display = display_loading_win_handler});
    const float s = win->current_scale;
    loading.progressbar_height = static_cast<int>(20.0f * s + 0.5f);
    const int bar_width = static_cast<int>(300.0f * s + 0.5f);
    // The clamps run before the casts: a 200 pixel window with a 300 pixel bar gives -50, which as
    // uint16_t would be 65486.
    loading.loading_win_progress_bar = static_cast<int>(progressbar_add_extended(
        loading_win, progress_bar_id, nullptr, static_cast<uint16_t>(std::max(0, (width - bar_width) / 2)),
        static_cast<uint16_t>(std::max(0, 2 * height / 3)), static_cast<uint16_t>(bar_width),
        static_cast<uint16_t>(loading.progressbar_height), 0, 1.0f, 0.0f, load_bar_colors));
    widget_set_color(loading_win, static_cast<uint32_t>(loading.loading_win_progress_bar), 0.0f, 0.0f, 0.0f);
}

void set_message(const char *message)
{
    const size_t length = std::strlen(message);
    // A longer message is dropped and the former text stays. The window must exist here, which
    // update_loading_win has tested.
    if (length > longest_message)
        return;
    const window_info *win = window_from_id(loading_win);
    put_small_colored_text_in_box_zoomed(c_grey1, reinterpret_cast<const unsigned char *>(message),
                                         static_cast<int>(length), win->len_x, loading.text_buffer,
                                         sizeof loading.text_buffer, 1.0f);
}

// Draws and swaps on the spot, so the window is refreshed while the loading still holds the
// thread.
void draw_now()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Enter2DMode();
    display_window(loading_win);
    Leave2DMode();
    if (qd_gl_window != nullptr)
        SDL_GL_SwapWindow(qd_gl_window);
}

} // namespace

snapshot_size snapshot_texture_size(int width, int height)
{
    // Each side doubles until the screen fits, and an exact fit isn't doubled. For 1920 x 1080 the
    // width goes to 2048 and the height over 1024 to 2048.
    snapshot_size size{1024, 512};
    while (size.width < width)
        size.width *= 2;
    while (size.height < height)
        size.height *= 2;
    return size;
}

int create_loading_win(int width, int height, int snapshot)
{
    // A snapshot has no version line; a window asked for again keeps what it shows.
    if (snapshot) {
        loading.version_str[0] = '\0';
        take_snapshot(width, height);
    }
    // With a window already open, a snapshot call just replaces the background; the bar and its
    // progress stay.
    if (window_from_id(loading_win) != nullptr)
        return loading_win;
    loading.version_str[0] = '\0';
    make_window(width, height);
    if (!snapshot) {
        loading.loading_texture_handle = load_texture_cached("./textures/login_back", TEXTURE_KIND_IMAGE);
        loading.frac_x = loading.frac_y = 1.0f;
        loading.use_snapshot = 0;
        get_version_string(loading.version_str, static_cast<int>(sizeof loading.version_str));
    }
    return loading_win;
}

int update_loading_win(const char *message, float increment)
{
    if (window_from_id(loading_win) == nullptr)
        return 0;
    loading.total_progress += increment;
    if (get_log_level() > 2)
        log_debug(__FILE__, __LINE__, "%s (%.0f%%)", message != nullptr ? message : "",
                  static_cast<double>(loading.total_progress));
    // The margin leaves room for rounding in the summed increments: 100.05 passes, while 101 is
    // logged and set back to 100.
    if (loading.total_progress > 100.1f) {
        log_error(__FILE__, __LINE__, "Loading window progress > 100%%! (%g)", static_cast<double>(loading.total_progress));
        loading.total_progress = 100.0f;
    }
    progressbar_set_progress(loading_win, static_cast<uint32_t>(loading.loading_win_progress_bar),
                             loading.total_progress);
    // A null message moves the bar and leaves the text as it is.
    if (message != nullptr)
        set_message(message);
    const uint32_t now = SDL_GetTicks();
    // Progress and text are stored on every call but drawn only when due, so many small steps
    // don't each cost a frame. The next frame drawn shows the latest values.
    if (loading_draw_due(loading, now)) {
        draw_now();
        ++loading.frames_drawn;
        loading.last_drawn_ms = now;
    }
    return 1;
}

bool loading_draw_due(const loading_win_state &state, uint32_t now)
{
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    return state.frames_drawn == 0 || now - state.last_drawn_ms >= LOADING_DRAW_MS;
}

void destroy_loading_win()
{
    // A value of 0 or more is a snapshot made here, which is deleted here. The login picture came
    // from the texture cache and is left to it.
    if (loading.loading_texture >= 0) {
        const auto name = static_cast<GLuint>(loading.loading_texture);
        glDeleteTextures(1, &name);
        last_texture = -1;
    }
    destroy_window(loading_win);
    loading_win = -1;
    loading.loading_texture = -1;
    loading.loading_win_progress_bar = -1;
    loading.total_progress = 0.0f;
    // Back to 0, so the next window's first update draws at once whatever the clock says.
    loading.frames_drawn = 0;
    loading.last_drawn_ms = 0;
}

void init_loading_win()
{
    // Without the GL window there is no frame to take nor to draw into (a map loaded by a tool or a test).
    map_loading_starts.subscribe([](void *) {
        if (qd_gl_window == nullptr)
            return;
        create_loading_win(window_width, window_height, 1);
        show_window(loading_win);
    });
    // Needs no test for the GL window: when none was created at the start, update_loading_win
    // finds no window and returns.
    map_loading_progress.subscribe([](void *, const char *text, float increment) { update_loading_win(text, increment); });
    map_loaded.subscribe([](void *) { destroy_loading_win(); });
}
