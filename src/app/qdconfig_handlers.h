// app/qdconfig_handlers.h: the option table (every option registered in display order), the change
// handlers that apply an option in the subsystems it concerns, and the scaling, font and window-placement
// handlers. They call into nearly every subsystem, so they are the client's top; the records, qd.ini and
// the plain handlers they build on are in options/qdconfig.h.
#pragma once
#include "options/qdconfig.h"

// The table: registers the 248 options read before qd.ini.
void init_vars();
// Once qd.ini has been read whole (qd_ini_read): the low-end preset applies at once, and the
// default-server option, whose choices come from the server list, is registered.
void after_qd_ini_read();

// The low-end preset.
void change_poor_man(int *var);
void action_poor_man(int *var);
// Shared steps of the handlers: free and rebuild the shadow and reflection frame buffers; recompute the
// projection and mark the scene tree stale when the window exists; the actor texture slots to keep.
void frame_buffer_refresh();
void refresh_projection();
int actor_texture_slots();

// The graphics facts the capability-checked handlers ask. The real set asks the rendering core; tests
// install their own with set_option_capabilities (nullptr restores the real one).
enum option_gl_ext : int {
    OPT_EXT_POINT_SPRITE,
    OPT_EXT_COMPILED_VERTEX_ARRAY,
    OPT_EXT_VERTEX_BUFFER_OBJECT,
    OPT_EXT_TEXTURE_ENV_COMBINE,
    OPT_EXT_FRAMEBUFFER_OBJECT,
    OPT_EXT_SHADOW,
    OPT_EXT_TEXTURE_NON_POWER_OF_TWO,
    OPT_EXT_VERTEX_PROGRAM,
};
struct option_capabilities {
    virtual ~option_capabilities() = default;
    virtual bool known() const = 0;        // the GL extensions have been loaded
    virtual bool window_exists() const = 0;
    virtual bool has(option_gl_ext ext) const = 0;
    virtual bool gl_version(int major, int minor) const = 0;
    virtual int texture_units() const = 0;
    virtual int colour_bits() const = 0;
    virtual int max_renderbuffer_size() const = 0;
    virtual int drawable_width() const = 0;
    virtual int drawable_height() const = 0;
    virtual int glsl_version() const = 0;
    virtual int max_water_shader_quality() const = 0;
};
void set_option_capabilities(const option_capabilities *caps);
const option_capabilities &option_caps();

// Named handlers.
void change_sky_var(int *var);
void change_custom_clothing(int *var);
void change_separate_flag(int *var);
void change_enable_chat_show_hide(int *var);
void change_console_input_at_top(int *var);
void change_quickspells_relocatable(int *var);
void change_quickbar_relocatable(int *var);
void change_show_action_bar(int *var);
void change_focus_clickthrough(int *var);
void change_windows_autoscale(int *var);
void change_use_ttf(int *var);
void change_custom_update(int *var);
void change_global_filters(int *var);
void change_small_actor_texture_cache(int *var);
void change_sdl_cursor(int *var);
void change_screensaver(int *var);
void toggle_full_screen_mode(int *var);
void change_projection_bool(int *var);
void toggle_ext_cam(int *var);
void toggle_follow_cam(int *var);
void toggle_follow_cam_behind(int *var);
void change_point_particles(int *var);
void change_compiled_vertex_array(int *var);
void change_vertex_buffers(int *var);
void change_new_selection(int *var);
void change_eye_candy(int *var);
void change_clouds_shadows(int *var);
void change_frame_buffer(int *var);
void change_shadow_mapping(int *var);
void change_use_animation_program(int *var);
void change_shadows(int *var);
void change_reflection(int *var);
void change_150_water_shader(int *var);
void change_rotate_chat_log(int *var);
void change_fps(int *var, int value);
void set_afk_time(int *var, int value);
void set_buff_icon_size(int *var, int value);
void change_max_chat_lines(int *var, int value);
void change_particles_percentage(int *var, int value);
void change_water_shader_quality(int *var, int value);
void switch_vidmode(int *var, int value);
void change_fsaa(int *var, int value);
void change_def_server(int *var, int value);
void change_shadow_map_size(int *var, int value);
void change_sound_level(float *var, const float *value);
void change_min_ec_framerate(float *var, const float *value);
void change_max_ec_framerate(float *var, const float *value);
void change_tilt_float(float *var, const float *value);
void change_projection_float(float *var, const float *value);
void change_gamma(float *var, const float *value);
void change_dir_name(char *var, const char *value, int len);
int int_zero_func();
int int_max_water_shader_quality();

// Scaling, font and window-placement handlers (the user-interface toolkit applies them).
void change_ui_scale(float *var, const float *value);
void change_text_zoom(float *var, const float *value);
void change_name_zoom(float *var, const float *value);
void change_chat_zoom(float *var, const float *value);
void change_font(int *var, int value);
void change_disable_auto_highdpi_scale(int *var);
void change_minimap_scale(float *var, const float *value);
void change_win_scale_factor(float *var, const float *value);
void change_qdconf_win_scale_factor(float *var, const float *value);
void change_cursor_scale_factor(int *var, int value);
void change_dark_channeltext(int *var, int value);
void change_windows_on_top(int *var);
void change_windowed_chat(int *var, int value);
void update_highdpi_auto_scaling();
// The scaling follows the drawable's high-DPI factors (highdpi_scale_changed); once per process.
void init_highdpi_scaling();
void init_after_ini();   // after_qd_ini_read follows every read of qd.ini
void limit_win_scale_to_default(float *var);
// The options window.
void display_qdconfig_win();
void check_for_config_window_scale(); // once per frame: performs a requested rebuild
void calc_config_windows_autoscale();
void request_qdconfig_rebuild();          // once the window is next hidden, when it exists
extern int force_qdconfig_win_ontop;      // the login and opening screens keep the window on top
// The window of tab 0 .. 9 while the window exists (else -1), and the tab collection's widget id.
int qdconfig_tab_window(int tab);
uint32_t qdconfig_tab_collection();
// The option layer's hook: brings an option's widget up to date while the window exists.
int qdconfig_widget_update(option_var *option, int what);
// qdconfig_widget_update answers every option_widget_outdated.
void init_qdconfig_widgets();
// Validators of the options window's text fields.
void validate_ttf_directory();
void validate_language();
