// render/gl_init.cpp: the window, its GL context and everything about the window afterwards.
#include "render/gl_init.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/asc.h"
#include "core/errors.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "platform/platform.h"
#include "render/camera.h"
#include "render/fsaa.h"
#include "render/textures.h"

// Opens the game window through SDL, gets an OpenGL context for it, and later resizes it, moves it
// in and out of full screen and sets its projection. init_video runs the startup steps in a fixed
// order: size and colour depth, GL attributes, window, context, then placement, scale and first GL
// state. The steps hand results on through globals such as bpp, qd_gl_window and gl_context_info,
// so a step moved earlier would read values not yet set. After startup, size changes go through
// set_client_window_size, and update_window_size_and_scale reads back what the window system
// granted.
video_mode_t video_modes[video_modes_count] = {
    {640, 480, 16, nullptr},   {640, 480, 32, nullptr},   {800, 600, 16, nullptr},
    {800, 600, 32, nullptr},   {1024, 768, 16, nullptr},  {1024, 768, 32, nullptr},
    {1152, 864, 16, nullptr},  {1152, 864, 32, nullptr},  {1280, 1024, 16, nullptr},
    {1280, 1024, 32, nullptr}, {1600, 1200, 16, nullptr}, {1600, 1200, 32, nullptr},
    {1280, 800, 16, nullptr},  {1280, 800, 32, nullptr},  {1440, 900, 16, nullptr},
    {1440, 900, 32, nullptr},  {1680, 1050, 16, nullptr}, {1680, 1050, 32, nullptr},
    {1400, 1050, 16, nullptr}, {1400, 1050, 32, nullptr}, {800, 480, 16, nullptr},
    {800, 480, 32, nullptr},   {1920, 1200, 16, nullptr}, {1920, 1200, 32, nullptr},
    {1024, 600, 16, nullptr},  {1024, 600, 32, nullptr},  {1920, 1080, 16, nullptr},
    {1920, 1080, 32, nullptr}, {1366, 768, 16, nullptr},  {1366, 768, 32, nullptr},
    {2560, 1440, 16, nullptr}, {2560, 1440, 32, nullptr}, {3840, 2160, 16, nullptr},
    {3840, 2160, 32, nullptr},
};

gl_context_info_t gl_context_info = {0, 0, 0, ""};

SDL_Window *qd_gl_window = nullptr;
SDL_GLContext qd_gl_context = nullptr;
SDL_Surface *icon_bmp = nullptr;

// Size of the drawable in pixels, not in window units; on a high-DPI display the two differ by the
// scale factors below.
int window_width = 640;
int window_height = 480;
float window_highdpi_scale_width = 1.0f;
float window_highdpi_scale_height = 1.0f;
int bpp = 32;
namespace {
bool frame_cleared = false;
} // namespace

void note_frame_clear() { frame_cleared = true; }

// Reading the flag also resets it, so several clears noted since the last call are reported once.
bool take_frame_clear()
{
    const bool cleared = frame_cleared;
    frame_cleared = false;
    return cleared;
}

// Starts as 1 and drops to 0 only when open_window had to give up the stencil buffer to get a
// window.
int have_stencil = 1;
int video_mode_set = 0;
// A one-shot request: set_client_window_size sets it, and the next update_window_size_and_scale
// tells the player the new size and clears it.
int log_next_window_resize = 0;

int full_screen = 0;
// 0 means the user-defined size; other values are a row of video_modes counted from 1. Odd numbers
// are 16-bit rows and even ones 32-bit, so 4 is row index 3, 800 x 600 x 32. choose_colour_depth
// depends on this pairing, so new sizes must be added as a 16-bit row followed by a 32-bit one.
int video_mode = 4;
int video_user_width = 640;
int video_user_height = 480;
int disable_focus_clickthrough = 0;
int enable_screensaver = 0;
int disable_gamma_adjust = 0;
float gamma_var = 1.0f;
float perspective = 0.15f;
float near_plane = 0.1f;
float far_plane = 100.0f;
int isometric = 1;

// Projection matrix with a far plane of 1000, saved by resize_root_window before it builds the
// projection of the scene itself.
double skybox_view[16];

// Carries the ratio of the real drawable size to the size asked for, as width and height factors.
quenvar_dovri::event_signal<float, float> window_resized_proportionally;
quenvar_dovri::event_signal<> highdpi_scale_changed;

namespace {

constexpr int compatibility_profile = SDL_GL_CONTEXT_PROFILE_COMPATIBILITY; // 2
constexpr const char *window_title = "Quenvar Dovri";

struct context_version {
    int profile;
    int major;
    int minor;
};

// create_context tries these from the top and stops at the first that works, so the order is the
// order of preference.
constexpr context_version context_version_ladder[] = {
    {compatibility_profile, 3, 3}, {compatibility_profile, 3, 2}, {compatibility_profile, 3, 1},
    {compatibility_profile, 3, 0}, {compatibility_profile, 2, 1}, {compatibility_profile, 2, 0},
    {compatibility_profile, 1, 5}, {compatibility_profile, 1, 4}, {compatibility_profile, 1, 3},
    {compatibility_profile, 1, 2}, {compatibility_profile, 1, 1}, {compatibility_profile, 1, 0},
};

int sdl_version_number = 0; // major * 1000 + minor * 100 + patch

// Border clamping, centring and the click-through hint need functions that arrived after 2.0.4.
bool sdl_newer_than_2_0_4()
{
    return sdl_version_number > 2004;
}

void print_line(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The log line and the place on standard error name the step that failed, not this function.
[[noreturn]] void fatal_video_error(const char *logged, const char *shown, bool also_stderr,
                                    const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    // The error text has to be fetched before SDL_Quit shuts down the library that holds it. The
    // file and line defaults are evaluated at the call, which is how the caller's place gets
    // logged.
    const char *sdl_error = SDL_GetError();
    log_error(file, line, "%s: %s\n", logged, sdl_error);
    if (also_stderr)
        fprintf(stderr, "%s: %s\n", logged, sdl_error);
    SDL_Quit();
    fatal_error_window(file, line, "%s", shown);
    exit(1);
}

void log_gl_errors_as_opengl()
{
    // The place logged is this line for every caller, so an entry does not tell which startup step
    // raised the error.
    print_gl_errors(__FILE__, __LINE__);
}

Uint32 window_flags()
{
    // With high DPI allowed, the drawable may have more pixels than the window has units, which is
    // why the scale factors exist. Full screen uses the desktop's own resolution instead of
    // changing the display mode.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (full_screen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return flags;
}

SDL_Window *create_game_window(int width, int height)
{
    return SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            window_flags());
}

// The window gets the desktop's colour depth, so the mode moves to the table row of that depth.
void choose_colour_depth()
{
    SDL_DisplayMode mode;
    // If SDL cannot give the display mode, 32 bits are assumed. Other depths are rounded up to 8,
    // 16 or 32, so 15 becomes 16 and 24 becomes 32.
    int bits = 32;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0)
        bits = SDL_BITSPERPIXEL(mode.format);
    bpp = bits <= 8 ? 8 : (bits <= 16 ? 16 : 32);
    // Mode 0 has no row in the table and is left alone. On a 16-bit desktop mode 4 becomes 3, on a
    // 32-bit one 3 becomes 4; the size is the same in both rows. An 8-bit desktop also gets the
    // 32-bit row.
    if (video_mode != 0) {
        if (bpp == 16 && video_mode % 2 == 0)
            video_mode--;
        else if (bpp != 16 && video_mode % 2 == 1)
            video_mode++;
    }
}

void set_colour_attributes()
{
    // SDL treats these sizes as minimums and applies them when the window is created, so this must
    // run before open_window. At 16 bits, 5-5-5 is asked for, which a 5-6-5 format also satisfies.
    int red = 8, green = 8, blue = 8;
    if (bpp == 8) {
        red = 2; green = 3; blue = 3;
    } else if (bpp == 16) {
        red = 5; green = 5; blue = 5;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// A driver may refuse the multisample or stencil attributes: each is given up in turn before the run ends.
void open_window(int width, int height)
{
    if (fsaa > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, fsaa);
        qd_gl_window = create_game_window(width, height);
        if (!qd_gl_window) {
            char text[100];
            safe_snprintf(text, sizeof(text), "Can't use fsaa mode x%d, disabling it.", fsaa);
            print_line(c_yellow1, text);
            log_warning(__FILE__, __LINE__, "%s", text);
            // The multisample attributes stay set in SDL until changed, so they are cleared here
            // or the plain attempt below would ask for them again. Setting fsaa to 0 lets later
            // code see that multisampling is off.
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
            fsaa = 0;
        }
    }
    if (qd_gl_window)
        return;
    qd_gl_window = create_game_window(width, height);
    if (qd_gl_window)
        return;
    print_line(c_red1, no_hardware_stencil_str);
    log_error(__FILE__, __LINE__, "%s", no_hardware_stencil_str);
    if (bpp != 32) {
        print_line(c_grey1, suggest_24_or_32_bit);
        log_error(__FILE__, __LINE__, "%s", suggest_24_or_32_bit);
    }
    // Last attempt: a 16-bit depth buffer and no stencil. have_stencil is cleared only after this
    // window has opened, since failure ends the program.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    qd_gl_window = create_game_window(width, height);
    if (!qd_gl_window)
        fatal_video_error(fail_opengl_mode, "Failed to create game window, going to exit.", false);
    have_stencil = 0;
}

// Highest version first; a context that cannot even name its extensions is no use to the loader.
void create_context()
{
    SDL_GLContext last = nullptr;
    const int entries = static_cast<int>(sizeof(context_version_ladder) / sizeof(context_version_ladder[0]));
    for (int i = 0; i < entries; i++) {
        const context_version &v = context_version_ladder[i];
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, v.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, v.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, v.minor);
        SDL_GLContext context = SDL_GL_CreateContext(qd_gl_window);
        const GLubyte *ext = nullptr;
        if (context) {
            // glGetString works on the current context, so the new one has to be made current
            // before it can be tested.
            SDL_GL_MakeCurrent(qd_gl_window, context);
            ext = glGetString(GL_EXTENSIONS);
        }
        log_gl_errors_as_opengl();
        if (context && ext) {
            qd_gl_context = context;
            return;
        }
        // The context of the last rung is kept even without an extension string, as there is
        // nothing lower to try; check_vendor_string then decides whether the run can go on.
        // Contexts rejected on higher rungs are deleted before the next attempt.
        if (i == entries - 1) {
            last = context;
        } else if (context) {
            SDL_GL_DeleteContext(context);
        }
    }
    if (!last)
        fatal_video_error("SDL_GL_CreateContext() Failed", "Failed to create game GL context, going to exit.",
                          false);
    qd_gl_context = last;
    SDL_GL_MakeCurrent(qd_gl_window, last);
}

void check_vendor_string()
{
    if (glGetString(GL_VENDOR))
        return;
    log_gl_errors_as_opengl();
    const char *text = "glGetString(GL_VENDOR) failed, going to exit.";
    fatal_video_error(text, text, false);
}

void read_context_info()
{
    // Fills the record that gl_context_version and max_supported_glsl_version work from, so both
    // give meaningful answers only after init_video has come this far.
    int profile = 0, major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    gl_context_info.profile = profile;
    gl_context_info.major = major;
    gl_context_info.minor = minor;
    const char *format = "Unknown %d.%d";
    if (profile == SDL_GL_CONTEXT_PROFILE_COMPATIBILITY)
        format = "OpenGL Compatibility %d.%d";
    else if (profile == SDL_GL_CONTEXT_PROFILE_ES)
        format = "OpenGL ES %d.%d";
    else if (profile == SDL_GL_CONTEXT_PROFILE_CORE)
        format = "OpenGL Core %d.%d";
    safe_snprintf(gl_context_info.description, sizeof(gl_context_info.description), format, major, minor);
}

constexpr Uint32 startup_events_limit_ms = 100;
constexpr Uint32 startup_events_quiet_ms = 1;

// The window system's first events about the new window (shown, exposed, then placed, sized and focused
// by a window manager) are dropped for at most 100 ms. Once the window has been exposed and nothing
// more came for a short while it has settled, and waiting out the rest would only delay the start: a
// window manager answers the window's mapping in one burst, and an event that comes later still reaches
// the main loop like any other.
void discard_startup_events()
{
    const Uint32 start = SDL_GetTicks();
    Uint32 last_event = start;
    bool exposed = false;
    for (;;) {
        const Uint32 now = SDL_GetTicks();
        // The deadline is 100 ms after the start, or 1 ms after the latest event once the window
        // has been exposed, whichever is sooner. With a start at 1000 and an expose event at 1012,
        // the wait ends at 1013 unless another event arrives and pushes it on.
        Uint32 until = start + startup_events_limit_ms;
        if (exposed)
            until = std::min(until, last_event + startup_events_quiet_ms);
        // The tick counts are unsigned, so a deadline already passed would look like a huge wait;
        // the signed cast makes it negative and ends the loop.
        if (static_cast<Sint32>(until - now) <= 0)
            return;
        SDL_Event event;
        // A timeout is not the end by itself: the loop goes back and checks the deadline again.
        if (!SDL_WaitEventTimeout(&event, static_cast<int>(until - now)))
            continue;
        last_event = SDL_GetTicks();
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            exposed = true;
    }
}

void set_swap_interval()
{
    // -1 asks for adaptive vertical sync, which not every driver offers; ordinary vertical sync is
    // the fallback.
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
}

void set_initial_gl_state()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    // Faces wound clockwise as seen by the viewer count as back faces and are culled, so geometry
    // has to be wound counter-clockwise.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    // Makes GL rescale normals to unit length, so lighting stays right when a model matrix
    // contains scaling.
    glEnable(GL_NORMALIZE);
    glClearStencil(0);
    last_texture = -1;
    video_mode_set = 1;
}

void load_window_icon()
{
    char path[QD_PATH_MAX];
    // No separator is put between the directory and the file name, so datadir has to end with one.
    safe_snprintf(path, sizeof(path), "%sicon.bmp", datadir);
    icon_bmp = SDL_LoadBMP(path);
    if (!icon_bmp) {
        log_error(__FILE__, __LINE__, "Failed to load window icon: %s\n", path);
        return;
    }
    // A missing icon is only logged. The surface stays in icon_bmp until gl_window_cleanup frees
    // it.
    SDL_SetWindowIcon(qd_gl_window, icon_bmp);
}

struct display_area {
    SDL_Rect bounds;
    int top, left, bottom, right;
};

// The usable bounds of the window's display and the window's borders, when SDL can give both.
bool get_display_area(display_area &area)
{
    if (!sdl_newer_than_2_0_4() || !qd_gl_window)
        return false;
    const int display = SDL_GetWindowDisplayIndex(qd_gl_window);
    if (display < 0)
        return false;
    if (SDL_GetDisplayUsableBounds(display, &area.bounds) != 0)
        return false;
    if (SDL_GetWindowBordersSize(qd_gl_window, &area.top, &area.left, &area.bottom, &area.right) != 0)
        return false;
    return true;
}

// mode 2 checks the size and the position, mode 1 the position only.
void fix_window_size_and_position(int mode)
{
    display_area area;
    if (!get_display_area(area))
        return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(qd_gl_window, &width, &height);
    // Borders count towards the space taken: a drawable 1024 wide with 4-pixel side borders on a
    // display with 1024 usable pixels is cut to 1016.
    if (mode == 2) {
        bool changed = false;
        if (width + area.left + area.right > area.bounds.w) {
            width = area.bounds.w - area.left - area.right;
            changed = true;
        }
        if (height + area.top + area.bottom > area.bounds.h) {
            height = area.bounds.h - area.top - area.bottom;
            changed = true;
        }
        if (changed) {
            SDL_SetWindowSize(qd_gl_window, width, height);
            SDL_RestoreWindow(qd_gl_window);
        }
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(qd_gl_window, &x, &y);
    const SDL_Rect &b = area.bounds;
    if (x - area.left >= b.x && y - area.top >= b.y && x + width + area.left + area.right <= b.x + b.w &&
        y + height + area.top + area.bottom <= b.y + b.h)
        return;
    // Centres the window with its borders, then adds the left and top border because SDL positions
    // the client area. For 800 x 600 in usable bounds of 1920 x 1040 at 0,0, with borders of 4 at
    // the sides and bottom and 30 on top, x is 4 + 1112 / 2 = 560 and y is 30 + 406 / 2 = 233.
    x = b.x + area.left + (b.w - width - area.left - area.right) / 2;
    y = b.y + area.top + (b.h - height - area.top - area.bottom) / 2;
    SDL_SetWindowPosition(qd_gl_window, x, y);
}

void go_desktop_full_screen()
{
    if (qd_gl_window)
        SDL_SetWindowFullscreen(qd_gl_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

} // namespace

void get_video_mode_size(int mode, int *width, int *height)
{
    // The user-defined size is handed out as it stands; for startup, init_video has it checked by
    // refuse_impossible_window_size.
    if (mode == 0) {
        *width = video_user_width;
        *height = video_user_height;
        return;
    }
    // A number outside the table falls back to mode 1, 640 x 480 x 16, which keeps the index below
    // in range.
    if (mode < 1 || mode > video_modes_count)
        mode = 1;
    *width = video_modes[mode - 1].width;
    *height = video_modes[mode - 1].height;
}

namespace {

// SDL refuses a window side beyond this; the video mode table stays below it.
constexpr int largest_window_side = 16384;
constexpr int default_video_mode = 4;   // 800 x 600 x 32, the option's default

// A user-defined size that no window can have would end the client with a message about the window
// system; the player is told which options hold it and gets the default mode for this run.
void refuse_impossible_window_size(int &width, int &height)
{
    // In full screen init_video passes 0 x 0, which is no error there, so the check is skipped.
    if (full_screen || (width >= 1 && width <= largest_window_side && height >= 1 && height <= largest_window_side))
        return;
    char text[200];
    // The refused numbers are saved first because get_video_mode_size overwrites width and height,
    // and the message needs both pairs.
    const int refused_width = width, refused_height = height;
    video_mode = default_video_mode;
    get_video_mode_size(video_mode, &width, &height);
    safe_snprintf(text, sizeof(text),
                  "The window size %dx%d of the options video_width and video_height cannot be opened; using %dx%d.",
                  refused_width, refused_height, width, height);
    print_line(c_yellow1, text);
    log_warning(__FILE__, __LINE__, "%s", text);
}

} // namespace

namespace {

bool video_started_ahead = false;   // by start_video_subsystem, for the next init_video

void init_video_subsystem()
{
    const int video_started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Runs before the result is checked, so the probe is released whether or not SDL started.
    release_display_probe();   // the window system has its own connection to the display now
    if (video_started != 0)
        fatal_video_error(no_sdl_str, "Failed to initialise SDL, going to exit.", true);
    SDL_version linked;
    SDL_GetVersion(&linked);
    sdl_version_number = linked.major * 1000 + linked.minor * 100 + linked.patch;
}

} // namespace

void start_video_subsystem()
{
    // Lets a caller start SDL's video part before init_video. The flag keeps init_video from
    // starting it a second time, which SDL would count as another reference.
    init_video_subsystem();
    video_started_ahead = true;
}

void init_video()
{
    int width = 0, height = 0;
    if (!full_screen)
        get_video_mode_size(video_mode, &width, &height);
    // Comes before choose_colour_depth, so when the default mode is put in, it is still moved to
    // the row of the desktop's depth.
    refuse_impossible_window_size(width, height);

    if (!video_started_ahead)
        init_video_subsystem();
    video_started_ahead = false;

    choose_colour_depth();
    set_colour_attributes();
    open_window(width, height);
    create_context();
    check_vendor_string();
    read_context_info();
    // 640 x 480 is the smallest size in video_modes, so this limit shuts out none of the table's
    // modes.
    SDL_SetWindowMinimumSize(qd_gl_window, 640, 480);
    discard_startup_events();
    if (!full_screen)
        fix_window_size_and_position(2);
    // Size events from the window's creation may have been dropped above, so the real size is
    // asked for directly.
    update_window_size_and_scale();
    // Tells listeners how far the result is from the request: 1920 x 1080 asked and 1536 x 864
    // received gives 0.8 and 0.8. In full screen no size was requested, so there is no ratio to
    // send.
    if (!full_screen && width > 0 && height > 0)
        window_resized_proportionally.emit(static_cast<float>(window_width) / width,
                                           static_cast<float>(window_height) / height);
    set_swap_interval();
    update_SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH();
    if (enable_screensaver)
        SDL_EnableScreenSaver();
    if (!disable_gamma_adjust)
        SDL_SetWindowBrightness(qd_gl_window, gamma_var);
    SDL_SetWindowTitle(qd_gl_window, win_principal);
    set_initial_gl_state();
    load_window_icon();
    check_options();
    log_gl_errors_as_opengl();
}

int switch_video(int mode, int full_screen_flag)
{
    // In full screen the mode is only remembered; toggle_full_screen uses its size when the window
    // comes back. full_screen itself is not changed here, and the result is 1 in both cases.
    video_mode = mode;
    if (full_screen_flag) {
        go_desktop_full_screen();
    } else {
        int width = 0, height = 0;
        get_video_mode_size(mode, &width, &height);
        set_client_window_size(width, height);
    }
    return 1;
}

void toggle_full_screen()
{
    full_screen = !full_screen;
    if (full_screen) {
        go_desktop_full_screen();
    } else {
        int width = 0, height = 0;
        get_video_mode_size(video_mode, &width, &height);
        set_client_window_size(width, height);
    }
}

void set_client_window_size(int width, int height)
{
    if (!qd_gl_window)
        return;
    display_area area;
    // Without the display's bounds the requested size goes through unclamped. With them, 1920 on a
    // display with 1920 usable pixels and two 4-pixel borders becomes 1912.
    if (get_display_area(area)) {
        if (width > area.bounds.w - area.left - area.right)
            width = area.bounds.w - area.left - area.right;
        if (height > area.bounds.h - area.top - area.bottom)
            height = area.bounds.h - area.top - area.bottom;
    }
    log_next_window_resize = 1;
    // The window leaves its minimised, maximised or full-screen state before it gets a size, and
    // is placed last because the position check needs the new size. Mode 1 is enough there, as the
    // size has been clamped above.
    SDL_RestoreWindow(qd_gl_window);
    SDL_SetWindowFullscreen(qd_gl_window, 0);
    SDL_SetWindowSize(qd_gl_window, width, height);
    fix_window_size_and_position(1);
}

void update_window_size_and_scale()
{
    if (!qd_gl_window)
        return;
    int win_w = 0, win_h = 0, draw_w = 0, draw_h = 0;
    SDL_GetWindowSize(qd_gl_window, &win_w, &win_h);
    SDL_GL_GetDrawableSize(qd_gl_window, &draw_w, &draw_h);
    window_width = draw_w;
    window_height = draw_h;
    const float old_w = window_highdpi_scale_width;
    const float old_h = window_highdpi_scale_height;
    // A side of 0 keeps the previous factor and avoids a division by zero. An 800-unit window with
    // a 1600-pixel drawable gives 2.0.
    if (win_w > 0)
        window_highdpi_scale_width = static_cast<float>(draw_w) / win_w;
    if (win_h > 0)
        window_highdpi_scale_height = static_cast<float>(draw_h) / win_h;
    // The signal goes out after both factors are stored, so a listener that reads them gets the
    // new pair, and a plain resize at the same scale sends nothing.
    if (old_w != window_highdpi_scale_width || old_h != window_highdpi_scale_height)
        highdpi_scale_changed.emit();
    if (log_next_window_resize) {
        char size_text[50];
        char message[200];
        safe_snprintf(size_text, sizeof(size_text), "%dx%d", draw_w, draw_h);
        safe_snprintf(message, sizeof(message), window_size_adjusted_str, size_text);
        print_line(c_yellow1, message);
        log_debug(__FILE__, __LINE__, "%s", message);
        log_next_window_resize = 0;
    }
}

namespace {
int round_half_away(float value)
{
    // The cast cuts towards zero, so half is added away from zero first: 2.5 becomes 3 and -2.5
    // becomes -3.
    return static_cast<int>(value < 0 ? value - 0.5f : value + 0.5f);
}
} // namespace

// Converts window units to drawable pixels in place: 101 at a scale of 1.5 is 151.5 and becomes
// 152.
void highdpi_scale(int *x, int *y)
{
    *x = round_half_away(*x * window_highdpi_scale_width);
    *y = round_half_away(*y * window_highdpi_scale_height);
}

float get_highdpi_scale()
{
    // One factor for uses that cannot scale each axis apart; the larger is taken when they differ.
    return window_highdpi_scale_width > window_highdpi_scale_height ? window_highdpi_scale_width
                                                                    : window_highdpi_scale_height;
}

void resize_root_window(int hud_width, int hud_height)
{
    if (window_height == 0)
        window_height = 1;
    // The view is shaped for the area left beside the HUD: 1024 x 768 less 64 x 48 leaves 960 x
    // 720, an aspect of 1.33.
    const double aspect = static_cast<double>(window_width - hud_width) / (window_height - hud_height);
    // Half the height of the near plane, which makes perspective the tangent of half the vertical
    // viewing angle. The defaults give 0.15 * 0.1 = 0.015.
    const double h = perspective * near_plane;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-aspect * h, aspect * h, -h, h, near_plane, 1000.0);
    glGetDoublev(GL_PROJECTION_MATRIX, skybox_view);
    // glFrustum and glOrtho multiply the current matrix, so the skybox projection has to be
    // cleared before the scene's is built.
    glLoadIdentity();
    if (isometric) {
        glOrtho(-aspect * zoom_level, aspect * zoom_level, -zoom_level, zoom_level,
                -(zoom_level * near_plane), 60.0);
    } else {
        glFrustum(-aspect * h, aspect * h, -h, h, near_plane, far_plane);
        if (!first_person) {
            glTranslatef(0.0f, 0.0f, zoom_level * camera_distance);
            // At a distance of zoom_level / perspective the frustum is zoom_level high to each
            // side of its axis, the same as in the isometric view. With zoom 3 and perspective
            // 0.15, that is 20 units away and 20 * 0.15 = 3.
            glTranslatef(0.0f, 0.0f, -zoom_level / perspective);
        }
    }
    // Later matrix calls expect the modelview stack; left on the projection, they would change
    // what was just set.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    last_texture = -1;
}

unsigned int print_gl_errors(const char *file, int line)
{
    // Empties GL's error queue, logging each entry, and returns the last one read, or GL_NO_ERROR
    // when there was none.
    GLenum last = GL_NO_ERROR;
    // A context that lost itself may report the same error for ever; the count keeps this finite.
    for (int guard = 0; guard < 1000; guard++) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        const GLubyte *text = gluErrorString(error);
        log_error(file, line, "OpenGL %s", text ? reinterpret_cast<const char *>(text) : "unknown error");
        last = error;
    }
    return last;
}

int gl_context_version()
{
    // Two digits are kept for the minor number, so 3.3 gives 303.
    return gl_context_info.major * 100 + gl_context_info.minor;
}

const char *gl_context_version_string()
{
    return gl_context_info.description;
}

int max_supported_glsl_version()
{
    const int profile = gl_context_info.profile;
    if (profile == SDL_GL_CONTEXT_PROFILE_CORE || profile == SDL_GL_CONTEXT_PROFILE_COMPATIBILITY) {
        // Versions not listed, such as 1.5 or anything above 3.3, give 0, so callers have to treat
        // 0 as no known shader version.
        switch (gl_context_info.major * 100 + gl_context_info.minor) {
        case 200: return 110;
        case 201: return 120;
        case 300: return 130;
        case 301: return 140;
        case 302: return 150;
        case 303: return 330;
        default: return 0;
        }
    }
    if (profile == SDL_GL_CONTEXT_PROFILE_ES) {
        // ES results carry an offset of 10000 to keep them apart from desktop ones: ES 3.1 gives
        // 10310, that is shader version 310. The key here is major * 10 + minor, unlike the
        // desktop switch above.
        switch (gl_context_info.major * 10 + gl_context_info.minor) {
        case 20: return 10100;
        case 30: return 10300;
        case 31: return 10310;
        default: return 0;
        }
    }
    return 0;
}

void update_SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH()
{
    if (!sdl_newer_than_2_0_4())
        return;
    // With "1" the click that brings the window to the front also reaches the game; with "0" it
    // only gives focus. init_video calls this again because an earlier call, before the SDL
    // version is known, does nothing.
    SDL_SetHint("SDL_MOUSE_FOCUS_CLICKTHROUGH", disable_focus_clickthrough ? "0" : "1");
}

void gl_window_cleanup()
{
    if (qd_gl_window) {
        SDL_DestroyWindow(qd_gl_window);
        // Both pointers are cleared after release, so a second call finds nothing to free and
        // functions that test qd_gl_window return early.
        qd_gl_window = nullptr;
    }
    if (icon_bmp) {
        SDL_FreeSurface(icon_bmp);
        icon_bmp = nullptr;
    }
    // The context is not deleted here: it goes with SDL's shutdown.
}
