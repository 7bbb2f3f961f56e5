// app/qdconfig_handlers.cpp: the change handlers of the options, the capability set they check, the
// frame-buffer refresh that the shadow, reflection and water handlers share, and the low-end preset.
#include <SDL.h>
#include <GL/gl.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/qdconfig_handlers.h"

#include "actors/actors.h"
#include "app/main_loop.h"
#include "character/spells.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "game/hud.h"
#include "net/servers.h"
#include "session/custom_update.h"
#include "session/update.h"
#include "options/translate.h"
#include "render/actor_textures.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/fsaa.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "sky/skybox.h"
#include "sky/water.h"
#include "sound/sound.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"

#ifndef GL_MAX_RENDERBUFFER_SIZE_EXT
// Fallback for GL headers that lack the EXT_framebuffer_object token; the value is the one the
// extension assigns.
#define GL_MAX_RENDERBUFFER_SIZE_EXT 0x84E8
#endif

namespace {

// Answers each question from the rendering core's globals at the moment of the call and caches
// nothing, so an answer can change once the window is made or the extensions are loaded.
class real_capabilities final : public option_capabilities {
public:
    bool known() const override { return gl_extensions_loaded != 0; }
    bool window_exists() const override { return video_mode_set != 0; }
    bool has(option_gl_ext ext) const override { return have_extension(bit(ext)) != 0; }
    bool gl_version(int major, int minor) const override
    {
        // The casts keep only the low eight bits, so major and minor must lie in 0 to 255.
        return supports_gl_version(static_cast<uint8_t>(major), static_cast<uint8_t>(minor));
    }
    int texture_units() const override { return get_texture_units(); }
    int colour_bits() const override { return bpp; }
    int max_renderbuffer_size() const override
    {
        // On an error glGetIntegerv leaves its output alone, so the zero here becomes the answer.
        // change_shadow_map_size then finds every size too large and ends at its first entry.
        GLint size = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &size);
        return size;
    }
    int drawable_width() const override { return window_width; }
    int drawable_height() const override { return window_height; }
    int glsl_version() const override { return max_supported_glsl_version(); }
    int max_water_shader_quality() const override { return get_max_supported_water_shader_quality(); }

private:
    static int bit(option_gl_ext ext)
    {
        switch (ext) {
        case OPT_EXT_POINT_SPRITE: return arb_point_sprite;
        case OPT_EXT_COMPILED_VERTEX_ARRAY: return ext_compiled_vertex_array;
        case OPT_EXT_VERTEX_BUFFER_OBJECT: return arb_vertex_buffer_object;
        case OPT_EXT_TEXTURE_ENV_COMBINE: return arb_texture_env_combine;
        case OPT_EXT_FRAMEBUFFER_OBJECT: return ext_framebuffer_object;
        case OPT_EXT_SHADOW: return arb_shadow;
        case OPT_EXT_TEXTURE_NON_POWER_OF_TWO: return arb_texture_non_power_of_two;
        case OPT_EXT_VERTEX_PROGRAM: return arb_vertex_program;
        }
        // Reached only by a value outside option_gl_ext, because the switch names every
        // enumerator. A new enumerator needs its own case above.
        return -1;
    }
};

const real_capabilities the_real_capabilities;
// Never null: it starts at the real set, and set_option_capabilities puts that set back when it is
// given nullptr. option_caps can therefore dereference it unchecked.
const option_capabilities *capabilities = &the_real_capabilities;

void print_line(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// Flips the flag and returns the new state, so a handler can act on the result in the same
// condition. Any non-zero value counts as on and becomes 0.
bool toggle(int *var)
{
    *var = !*var;
    return *var != 0;
}

// Finds another option's variable by its name, which lets handlers consult each other's settings
// without sharing globals. The cast is unchecked, so the name must belong to an int option. An
// unknown name gives nullptr, which callers have to test.
int *option_int_var(const char *name)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    return o ? static_cast<int *>(o->var) : nullptr;
}

// The float counterpart of option_int_var. It returns the value rather than the address, and the
// fallback stands in when the option is not registered or has no variable.
float option_float_value(const char *name, float fallback)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    return o && o->var ? *static_cast<float *>(o->var) : fallback;
}


// A capability-checked toggle: turning off always succeeds; turning on needs `supported` once the
// capability set is known, else the option stays off and `message` (when any) is printed.
void checked_toggle(int *var, bool supported, const char *message, uint8_t colour)
{
    if (*var) {
        *var = 0;
        return;
    }
    // Before the extensions are loaded the request is stored unchecked. The caller has already
    // computed `supported` by then, but its value is ignored.
    if (!option_caps().known() || supported) {
        *var = 1;
        return;
    }
    if (message)
        print_line(colour, message);
}

// An option value is an index into this table. The sizes must stay in ascending order, because
// change_shadow_map_size steps the index down to find a smaller size, and the first must be a
// power of two, because power_of_two_index stops there without testing it.
constexpr int shadow_sizes[] = {256, 512, 768, 1024, 1280, 1536, 1792, 2048, 3072, 4096};
constexpr int shadow_size_count = static_cast<int>(sizeof(shadow_sizes) / sizeof(shadow_sizes[0]));

bool is_power_of_two(int v)
{
    // A power of two has a single bit set, and v & (v - 1) clears the lowest one: 1024 & 1023 is
    // 0, while 768 & 767 leaves 512. Zero would pass the bit test, hence v > 0.
    return v > 0 && (v & (v - 1)) == 0;
}

// The largest table index whose size is a power of two and not above the size at `index`.
int power_of_two_index(int index)
{
    // Without non-power-of-two support, index 5 (1536) steps over 1280 and ends at index 3 (1024).
    while (index > 0 && !is_power_of_two(shadow_sizes[index]))
        --index;
    return index;
}

} // namespace

void set_option_capabilities(const option_capabilities *caps)
{
    // Only the pointer is kept, so the caller's object must outlive its use or be replaced first.
    capabilities = caps ? caps : &the_real_capabilities;
}

const option_capabilities &option_caps()
{
    return *capabilities;
}

// ---- toggles that refresh another module ----

void change_sky_var(int *var)
{
    toggle(var);
    skybox_update_colors();
}

void change_custom_clothing(int *var)
{
    toggle(var);
    unload_actor_texture_cache();
}

void change_separate_flag(int *var)
{
    toggle(var);
    // A negative id means the window has not been made, so there is nothing to refresh and the
    // flag alone changes. The quickspell, quickbar and action bar handlers below follow the same
    // rule.
    if (get_id_MW(MW_CHAT) >= 0)
        update_chat_win_buffers();
}

void change_enable_chat_show_hide(int *var)
{
    toggle(var);
    enable_chat_shown();
}

void change_console_input_at_top(int *var)
{
    toggle(var);
    update_console_input_size_and_position();
}

void change_quickspells_relocatable(int *var)
{
    toggle(var);
    if (get_id_MW(MW_QUICKSPELLS) >= 0)
        init_quickspell();
}

void change_quickbar_relocatable(int *var)
{
    toggle(var);
    if (get_id_MW(MW_QUICKBAR) >= 0)
        init_quickbar();
}

void change_show_action_bar(int *var)
{
    toggle(var);
    if (stats_bar_win >= 0)
        init_stats_display();
}

void change_focus_clickthrough(int *var)
{
    toggle(var);
    if (option_caps().window_exists())
        update_SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH();
}

void change_windows_autoscale(int *var)
{
    if (toggle(var))
        set_windows_autoscale_needed();
}

void change_use_ttf(int *var)
{
    if (toggle(var))
        enable_ttf();
    else
        disable_ttf();
}

void change_custom_update(int *var)
{
    if (toggle(var))
        start_custom_update();
}

void change_global_filters(int *var)
{
    // The toggle comes first in the condition so that the flag flips even while options_set is
    // still zero; only the loading of the list is held back.
    if (toggle(var) && options_set)
        load_filters_list("global_filters.txt", 0);
}

// Picks how many actor textures to keep from two settings: 32 normally or 16 with the small cache,
// and 4 or 1 when poor_man is set. An unregistered small-cache option counts as off.
int actor_texture_slots()
{
    int *small = option_int_var("small_actor_texture_cache");
    const bool small_on = small && *small;
    if (poor_man)
        return small_on ? 1 : 4;
    return small_on ? 16 : 32;
}

void change_small_actor_texture_cache(int *var)
{
    toggle(var);
    // The slot count is read back through the option record, so the flag has to be flipped before
    // this call.
    max_actor_texture_handles = actor_texture_slots();
}

// ---- other toggles ----

void change_sdl_cursor(int *var)
{
    // Tests the value before the flip: a flag that is on is about to go off, so the cursor is
    // hidden. After the call a non-zero flag means a visible cursor.
    SDL_ShowCursor(*var ? SDL_DISABLE : SDL_ENABLE);
    toggle(var);
}

void change_screensaver(int *var)
{
    if (toggle(var)) {
        if (option_caps().window_exists())
            SDL_EnableScreenSaver();
    } else if (option_caps().window_exists()) {
        SDL_DisableScreenSaver();
    }
}

void toggle_full_screen_mode(int *var)
{
    if (option_caps().window_exists())
        toggle_full_screen(); // flips the variable itself
    else
        toggle(var);
}

// Recomputes the projection by resizing the root window to its current layout, then marks the
// intersections of the scene tree stale, since a changed view alters what is visible. Without a
// window it does nothing.
void refresh_projection()
{
    if (!option_caps().window_exists())
        return;
    resize_root_window(layout.hud_x, layout.hud_y);
    set_all_intersect_update_needed(main_bbox_tree);
}

void change_projection_bool(int *var)
{
    const bool on = toggle(var);
    // Before the window exists only the flag changes; extended_cam keeps its value even when this
    // option was turned on.
    if (!option_caps().window_exists())
        return;
    resize_root_window(layout.hud_x, layout.hud_y);
    if (on) {
        // This option and the extended camera exclude each other: turning this one on clears
        // extended_cam, just as toggle_ext_cam clears isometric. The variable is written directly,
        // so the other option's handler does not run and the two cannot call each other in a loop.
        int *ext = option_int_var("extended_cam");
        if (ext)
            *ext = 0;
    }
    set_all_intersect_update_needed(main_bbox_tree);
}

void toggle_ext_cam(int *var)
{
    if (!toggle(var))
        return;
    int *iso = option_int_var("isometric");
    if (iso)
        *iso = 0;
    refresh_projection();
}

void toggle_follow_cam(int *var)
{
    last_kludge = camera_kludge;
    // Still the old state, since the flip comes last. Leaving follow mode takes the current rz as
    // the held angle; entering it adds camera_kludge to the held angle.
    if (*var)
        hold_camera = rz;
    else
        hold_camera += camera_kludge;
    toggle(var);
}

void toggle_follow_cam_behind(int *var)
{
    // As in toggle_follow_cam, the old state is tested before the flip. Turning off folds
    // camera_kludge into hold_camera, and turning on starts last_kludge from the negated rz.
    if (*var) {
        hold_camera += camera_kludge;
        last_kludge = camera_kludge;
    } else {
        last_kludge = -rz;
    }
    toggle(var);
}

// ---- capability-checked toggles ----

void change_point_particles(int *var)
{
    checked_toggle(var, option_caps().has(OPT_EXT_POINT_SPRITE), disabled_point_particles, c_green2);
}

void change_compiled_vertex_array(int *var)
{
    checked_toggle(var, option_caps().has(OPT_EXT_COMPILED_VERTEX_ARRAY), disabled_compiled_vertex_arrays,
                   c_green2);
}

void change_vertex_buffers(int *var)
{
    checked_toggle(var, option_caps().has(OPT_EXT_VERTEX_BUFFER_OBJECT), nullptr, 0);
}

void change_new_selection(int *var)
{
    const option_capabilities &c = option_caps();
    // Texture combining is core since OpenGL 1.3, so either that version or the extension will do.
    // More than one texture unit and 32-bit colour are required as well.
    const bool ok = (c.gl_version(1, 3) || c.has(OPT_EXT_TEXTURE_ENV_COMBINE)) && c.texture_units() > 1 &&
                    c.colour_bits() == 32;
    checked_toggle(var, ok, nullptr, 0);
}

void change_eye_candy(int *var)
{
    const option_capabilities &c = option_caps();
    checked_toggle(var, c.texture_units() > 1 && c.gl_version(1, 5), nullptr, 0);
}

void change_clouds_shadows(int *var)
{
    checked_toggle(var, option_caps().texture_units() > 1, nullptr, 0);
}

void change_frame_buffer(int *var)
{
    checked_toggle(var, option_caps().has(OPT_EXT_FRAMEBUFFER_OBJECT), disabled_framebuffer, c_red1);
    // Runs even when the toggle was refused, so the buffers are rebuilt from whatever value the
    // flag ended with.
    frame_buffer_refresh();
}

void change_shadow_mapping(int *var)
{
    const option_capabilities &c = option_caps();
    const bool ok = c.texture_units() >= 3 && c.has(OPT_EXT_SHADOW) && c.has(OPT_EXT_TEXTURE_ENV_COMBINE);
    checked_toggle(var, ok, disabled_shadow_mapping, c_red1);
    frame_buffer_refresh();
}

// Does not use checked_toggle, because support alone is not enough here: the programs must also be
// prepared, and the flag stays on only if prepare_vertex_programs returns 1.
void change_use_animation_program(int *var)
{
    const option_capabilities &c = option_caps();
    const bool programs = c.has(OPT_EXT_VERTEX_BUFFER_OBJECT) && c.has(OPT_EXT_VERTEX_PROGRAM);
    if (*var) {
        // Unloads only where the turn-on path could have prepared programs, that is with the
        // extensions loaded and both of them present.
        if (c.known() && programs)
            unload_vertex_programs();
        *var = 0;
    } else if (!c.known()) {
        *var = 1;
    } else {
        *var = programs ? (prepare_vertex_programs() == 1 ? 1 : 0) : 0;
    }
    // Before the extensions are loaded the flag is just a stored request, so reporting which path
    // is in use would be premature.
    if (!c.known())
        return;
    if (*var)
        print_line(c_green2, "Using vertex program for actor animation.");
    else
        print_line(c_red1, "Not using vertex program for actor animation.");
}

// ---- shadows, reflection and water ----

void frame_buffer_refresh()
{
    const option_capabilities &c = option_caps();
    if (!c.known())
        return;
    if (c.has(OPT_EXT_FRAMEBUFFER_OBJECT)) {
        // Freed here as well as in change_shadow_map_size, because that handler returns before its
        // own free when use_shadow_mapping is off.
        free_shadow_framebuffer();
        free_reflection_framebuffer();
        const int *fb = option_int_var("use_frame_buffer");
        const int *quality = option_int_var("water_shader_quality");
        const int *reflection = option_int_var("show_reflection");
        // The reflection buffer matches the drawable's size and is made only when frame buffers,
        // reflection and a water shader quality above 0 are all on.
        if (fb && *fb && quality && *quality > 0 && reflection && *reflection)
            make_reflection_framebuffer(c.drawable_width(), c.drawable_height());
    }
    // The allowed shadow size depends on use_frame_buffer and use_shadow_mapping, so the size is
    // applied again after either may have changed. change_shadow_map_size is also where the shadow
    // frame buffer gets made.
    reapply_option("shadow_map_size");
}

void change_shadows(int *var)
{
    toggle(var);
    frame_buffer_refresh();
}

void change_reflection(int *var)
{
    toggle(var);
    frame_buffer_refresh();
}

int int_zero_func()
{
    return 0;
}

int int_max_water_shader_quality()
{
    // Until the extensions are loaded the real limit cannot be asked for, so 2 serves as the
    // provisional maximum.
    return option_caps().known() ? option_caps().max_water_shader_quality() : 2;
}

void change_water_shader_quality(int *var, int value)
{
    if (option_caps().known()) {
        const int top = option_caps().max_water_shader_quality();
        // With a top quality of 1, a request for 2 becomes 1 and a negative one becomes 0. Before
        // the extensions are loaded the value is stored as it comes.
        value = value < 0 ? 0 : (value > top ? top : value);
    }
    *var = value;
    frame_buffer_refresh();
}

void change_150_water_shader(int *var)
{
    const option_capabilities &c = option_caps();
    if (!c.known()) {
        toggle(var);
        return;
    }
    // Only turning on is checked, so the option can be turned off on a system with any GLSL
    // version.
    if (!*var && c.glsl_version() < 150) {
        print_line(c_red1, "Your system does not support the new water shader");
    } else {
        toggle(var);
        // The flag has flipped by now, so the vertex array and the reapplied quality are both set
        // up for the newly chosen shader.
        init_water_vertex_vao();
        reapply_option("water_shader_quality");
        print_line(c_green2, *var ? "Using the new water shader" : "Using the old water shader");
    }
    log_water_shader_version();
}

// Accepts either a table index or a size in pixels, stores the index in *var and the size in
// shadow_map_size, and rebuilds the shadow target when shadow mapping is on. A size the system
// can't provide is lowered and the player is told.
void change_shadow_map_size(int *var, int value)
{
    int index = 0;
    // Anything below the smallest size, 256, is read as an index and clamped to the table: 3 means
    // 1024, and 50 becomes the last entry, 4096. From 256 up it must equal a listed size: 1024
    // gives index 3, while 1000 matches nothing and leaves index 0.
    if (value < shadow_sizes[0]) {
        index = value < 0 ? 0 : (value >= shadow_size_count ? shadow_size_count - 1 : value);
    } else {
        for (int i = 0; i < shadow_size_count; ++i)
            if (shadow_sizes[i] == value)
                index = i;
    }
    const option_capabilities &c = option_caps();
    const int *mapping = option_int_var("use_shadow_mapping");
    // While shadow mapping is off or the extensions are not loaded, the choice is recorded without
    // checking it against the hardware. frame_buffer_refresh applies the option again once that
    // may matter.
    if (!c.known() || !mapping || !*mapping) {
        shadow_map_size = shadow_sizes[index];
        *var = index;
        return;
    }
    const int *fb = option_int_var("use_frame_buffer");
    const bool frame_buffers = fb && *fb;
    // Without frame buffers the limit is the smaller side of the drawable: at 1280 by 720 a
    // request for 1024 steps down to 512, since 768 does not fit either.
    const int largest = frame_buffers ? c.max_renderbuffer_size()
                                      : (c.drawable_width() < c.drawable_height() ? c.drawable_width()
                                                                                  : c.drawable_height());
    // Textures of other sizes are core since OpenGL 2.0, so the version is accepted in place of
    // the extension.
    const bool npot = c.has(OPT_EXT_TEXTURE_NON_POWER_OF_TWO) || c.gl_version(2, 0);
    bool reduced = false;
    if (shadow_sizes[index] > largest) {
        while (index > 0 && shadow_sizes[index] > largest)
            --index;
        // The first size that fits may not be a power of two, so the rule is applied after the
        // limit: a limit of 1600 brings 2048 down to 1536, and this step takes it on to 1024.
        if (!npot)
            index = power_of_two_index(index);
        reduced = true;
    } else if (!npot && !is_power_of_two(shadow_sizes[index])) {
        index = power_of_two_index(index);
        reduced = true;
    }
    if (reduced) {
        char msg[200];
        // The index has already been lowered, so the message names the size that will be used
        // rather than the one asked for.
        safe_snprintf(msg, sizeof(msg), shadow_map_size_not_supported_str, shadow_sizes[index]);
        print_line(c_yellow2, msg);
    }
    shadow_map_size = shadow_sizes[index];
    if (c.has(OPT_EXT_FRAMEBUFFER_OBJECT)) {
        // The old target has the old size, so it is released before a new one is made. Without the
        // extension the depth texture is deleted directly and its id zeroed, so it is not deleted
        // twice.
        free_shadow_framebuffer();
    } else if (depth_map_id != 0) {
        glDeleteTextures(1, &depth_map_id);
        depth_map_id = 0;
    }
    if (c.has(OPT_EXT_FRAMEBUFFER_OBJECT) && frame_buffers)
        make_shadow_framebuffer();
    *var = index;
}

// ---- numeric handlers ----

void change_fps(int *var, int value)
{
    // A negative value leaves both the option and max_fps as they were.
    if (value < 0)
        return;
    *var = value;
    max_fps = value;
}

void set_afk_time(int *var, int value)
{
    constexpr int ms_per_minute = 60000;
    // The integer division gives 35791. That many minutes is 2147460000 ms, which fits an int,
    // while one more would be 2147520000 and overflow. *var keeps the number asked for; only
    // afk_time is capped.
    constexpr int max_minutes = 2147483647 / ms_per_minute;
    if (value <= 0) {
        *var = 0;
        afk_time = 0;
        return;
    }
    *var = value;
    // Minutes beyond what an int of milliseconds holds would overflow; they mean "very long".
    afk_time = (value > max_minutes ? max_minutes : value) * ms_per_minute;
}

void set_buff_icon_size(int *var, int value)
{
    *var = value;
    // The size doubles as the on switch: 0 to 4 hide the buffs, and from 5 up they are shown.
    view_buffs = value > 4 ? 1 : 0;
}

void change_max_chat_lines(int *var, int value)
{
    // A negative count leaves the setting alone, but the chat display is still refreshed.
    if (value >= 0)
        *var = value;
    enable_chat_shown();
}

void change_particles_percentage(int *var, int value)
{
    // Values outside the range are not clamped to the nearest end: both 0 and 150 store 0, which
    // turns particles off, and the player is told.
    if (value >= 1 && value <= 100) {
        *var = value;
        return;
    }
    *var = 0;
    print_line(c_green2, disabled_particles_str);
}

void change_sound_level(float *var, const float *value) { set_sound_volume(var, *value); }

void change_min_ec_framerate(float *var, const float *value)
{
    // Keeps the minimum below the maximum: with a maximum of 30, a request for 40 or for 30 itself
    // becomes 29. A maximum of 0, or none registered, sets no upper bound.
    const float max = option_float_value("max_ec_framerate", 0.0f);
    if (*value < 0.0f)
        *var = 0.0f;
    else if (*value < max)
        *var = *value;
    else
        *var = max != 0.0f ? max - 1.0f : *value;
}

void change_max_ec_framerate(float *var, const float *value)
{
    // The mirror of change_min_ec_framerate: with a minimum of 10, a request for 5 becomes 11.
    // Anything under 1 becomes 1.
    const float min = option_float_value("min_ec_framerate", 0.0f);
    if (*value < 1.0f)
        *var = 1.0f;
    else if (*value > min)
        *var = *value;
    else
        *var = min + 1.0f;
}

void change_tilt_float(float *var, const float *value)
{
    *var = *value;
    // The options hold positive angles while rx is negative, so the limits swap roles: a maximum
    // of 90 gives the lower bound -90 and a minimum of 30 the upper bound -30. An rx of -20 is
    // then moved to -30. The new value is stored beforehand so that these lookups can see it.
    const float low = -option_float_value("max_tilt_angle", 90.0f);
    const float high = -option_float_value("min_tilt_angle", 30.0f);
    if (rx < low)
        rx = low;
    if (rx > high)
        rx = high;
}

void change_projection_float(float *var, const float *value)
{
    *var = *value;
    refresh_projection();
}

void change_gamma(float *var, const float *value)
{
    *var = *value;
    const int *disabled = option_int_var("disable_gamma_adjust");
    // The value is stored in every case; the window's brightness changes only when the window
    // exists and gamma adjustment has not been disabled.
    if (option_caps().window_exists() && !(disabled && *disabled) && qd_gl_window)
        SDL_SetWindowBrightness(qd_gl_window, *value);
}

void switch_vidmode(int *var, int value)
{
    // Without a window there is no mode to switch, so the number is only remembered. With one,
    // full_screen is cleared before switch_video receives the new mode.
    if (!option_caps().window_exists()) {
        *var = value;
        return;
    }
    full_screen = 0;
    switch_video(value, 0);
}

void change_fsaa(int *var, int value)
{
    int mode = 0, counted = 0;
    // The value counts available modes rather than naming one. If only modes 2 and 4 are
    // available, value 2 picks mode 4. A larger value ends at the last available mode, and *var
    // gets the number actually counted; 0 selects mode 0.
    for (int m = 1; value > 0 && counted < value && m < get_fsaa_mode_count(); ++m) {
        if (get_fsaa_mode(m)) {
            ++counted;
            mode = m;
        }
    }
    fsaa = mode;
    *var = counted;
}

void change_def_server(int *var, int value)
{
    *var = value;
    write_def_server_ID(value);
}

void change_dir_name(char *var, const char *value, int len)
{
    // The shortest result is a slash and its terminator, so a buffer under two bytes is left
    // untouched.
    if (len < 2)
        return;
    const char *text = value ? value : "";
    safe_strncpy(var, text, static_cast<size_t>(len - 1)); // at most len-2 characters
    const size_t n = strlen(var);
    // The copy left room for this slash: with len 8 at most 6 characters are copied, and the slash
    // and the terminator fill the rest. A null value ends up as a lone slash.
    if (n == 0 || var[n - 1] != '/')
        safe_strcat(var, "/", static_cast<size_t>(len));
}

// ---- chat-log rotation ----

void change_rotate_chat_log(int *var)
{
    // The setting is mirrored by a marker file, checked first so that a file already in the wanted
    // state is not touched and no restart message appears.
    const int exists = file_exists_config(ROTATE_CHAT_LOG_MARKER);
    if (toggle(var)) {
        if (exists == 1)
            return;
        if (replace_file_config(ROTATE_CHAT_LOG_MARKER, "") != 0) {
            log_error(__FILE__, __LINE__, "%s: Failed to create [%s] [%s]\n", "qdconfig", ROTATE_CHAT_LOG_MARKER,
                      strerror(errno));
            return;
        }
    } else {
        if (exists != 1)
            return;
        if (file_remove_config(ROTATE_CHAT_LOG_MARKER) != 0) {
            log_error(__FILE__, __LINE__, "%s: Failed to remove [%s] [%s]\n", "qdconfig", ROTATE_CHAT_LOG_MARKER,
                      strerror(errno));
            return;
        }
    }
    print_line(c_green2, rotate_chat_log_restart_str);
}

// ---- the low-end preset and the video-mode commands ----

void change_poor_man(int *var)
{
    *var = !*var;
    // While delay_poor_man is set only the flag flips; after_qd_ini_read applies the preset later.
    if (!delay_poor_man)
        action_poor_man(var);
}

namespace {

// The low-end preset's options, in the order they are switched; "far_plane" is the last.
const char *const poor_man_options[] = {
    "show_reflection", "shadows_on", "clouds_shadows", "use_shadow_mapping", "special_effects", "use_eye_candy",
    "render_fog", "show_weather", "use_frame_buffer", "skybox_show_clouds", "skybox_show_sun",
    "skybox_show_moons", "skybox_show_stars",
};
constexpr float POOR_MAN_FAR_PLANE = 50.0f;

} // namespace

void action_poor_man(int *var)
{
    unload_texture_cache();
    // actor_texture_slots reads poor_man itself rather than this parameter, so the flag must
    // already hold its new value.
    max_actor_texture_handles = actor_texture_slots();
    const bool on = var && *var;
    // Writes the variables directly instead of running each handler, which avoids a buffer rebuild
    // per option. The int cast means only int options may be listed. Turning the preset off puts
    // back each record's initial_val, not the value in force before it was turned on.
    for (const char *name : poor_man_options) {
        option_var *o = find_option_record(name, INI_FILE_VAR);
        if (!o || !o->var)
            continue;
        *static_cast<int *>(o->var) = on ? 0 : static_cast<int>(o->initial_val);
    }
    option_var *far = find_option_record("far_plane", INI_FILE_VAR);
    if (far && far->var) {
        float *plane = static_cast<float *>(far->var);
        // The preset only shortens the view distance: 200 becomes 50, while 30 stays 30 and needs
        // no new projection.
        if (on && *plane > POOR_MAN_FAR_PLANE) {
            *plane = POOR_MAN_FAR_PLANE;
            refresh_projection();
        } else if (!on) {
            *plane = far->initial_val;
            refresh_projection();
        }
    }
    // One refresh after the loop covers the shadow, reflection and frame-buffer flags it wrote
    // without their handlers.
    frame_buffer_refresh();
}

// ---- after qd.ini ----

namespace {

constexpr const char *AUTOSET_DEF_SERVER = "autoset_def_server_index";
// The default-server index the server list hands out; the option "autoset_def_server_index" edits it.
int def_server_index = 0;

} // namespace

void after_qd_ini_read()
{
    // Runs after the file's values are in, so that the preset overrides them; earlier, the read
    // could switch its options back on.
    action_poor_man(&poor_man);
    // This function follows every read of qd.ini, so without the check a second read would
    // register the option twice.
    if (find_option(AUTOSET_DEF_SERVER, INI_FILE_VAR) >= 0)
        return; // registered by an earlier read
    // Fetched before add_var, which takes it as the option's default. The choices are filled in
    // afterwards, because they are attached to the option by name.
    def_server_index = get_def_server_index();
    add_var(OPT_MULTI, AUTOSET_DEF_SERVER, "adefsrvi", &def_server_index, change_def_server,
            static_cast<float>(def_server_index), "Default Server ID",
            "Set the default server ID when starting the client; stored in a file of the users top level config "
            "folder and shared across all configurations.  If not set the main server ID is used.  Command line "
            "options will overide these values.",
            4, {});
    populate_def_server_options(AUTOSET_DEF_SERVER);
}

void init_highdpi_scaling()
{
    highdpi_scale_changed.subscribe([](void *) { update_highdpi_auto_scaling(); });
}

void init_after_ini()
{
    qd_ini_read.subscribe([](void *) { after_qd_ini_read(); });
}
