// options/qdconfig.h: the option table (every user-adjustable setting registered once with its change
// handler), the option file qd.ini, options from the command line and the console, the change handlers
// and the checks that settle the options at start-up.
#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

enum option_type : int32_t {
    OPT_BOOL = 1,
    OPT_STRING = 2,
    OPT_FLOAT = 3,
    OPT_INT = 4,
    OPT_MULTI = 5,
    OPT_MULTI_H = 6,
    OPT_PASSWORD = 7,
    OPT_FLOAT_F = 8,
    OPT_INT_F = 9,
    OPT_BOOL_INI = 10,
    OPT_STRING_INI = 11,
    OPT_INT_INI = 12,
};

// Where a value comes from; also the kind of name a lookup compares (0: short names, else ini names).
enum option_source : int32_t {
    COMMAND_LINE_SHORT_VAR = 0,
    COMMAND_LINE_LONG_VAR = 1,
    INI_FILE_VAR = 2,
    IN_GAME_VAR = 3,
};

// Change handlers, one form per kind of type. A bool handler toggles the variable.
using option_bool_func = void (*)(int *var);
using option_string_func = void (*)(char *var, const char *value, int len);
using option_float_func = void (*)(float *var, const float *value);
using option_int_func = void (*)(int *var, int value);
using option_func =
    std::variant<std::monostate, option_bool_func, option_string_func, option_float_func, option_int_func>;

struct option_multi_item {
    const char *label; // shown in the options window; "" is shown as "??"
    const char *value; // identifier written to qd.ini in parentheses; nullptr for registration choices
};

constexpr int OPTION_DISPLAY_NAME_SIZE = 51;
constexpr int OPTION_DESCRIPTION_SIZE = 251;

// The translatable texts of an option: the name and description areas lie back to back, as the
// "options" group of the translations fills them.
struct option_texts {
    char display_name[OPTION_DISPLAY_NAME_SIZE];
    char description[OPTION_DESCRIPTION_SIZE];
};

struct option_var {
    option_type type;
    const char *name; // ini name; static text
    int32_t name_len;
    const char *short_name; // command-line name after "-"; static text
    int32_t short_name_len;
    option_func func;
    void (*validator)(); // called after each key typed into the option's text field
    void *var;
    float default_val;
    float initial_val; // the value last given by name (command line, qd.ini, console, deferred value)
    int32_t len;       // string options: size of the variable, terminator included
    int32_t explicitly_set;
    int32_t character_override;
    int32_t saved; // 0: the next write of qd.ini must write this option
    option_texts texts;
    int32_t tab_id;
    int32_t label_id;
    int32_t widget_id;
    // Limits by type.
    float min_f, max_f, interval;          // OPT_FLOAT (interval also OPT_FLOAT_F)
    int32_t min_i, max_i;                  // OPT_INT
    float (*min_func_f)(), (*max_func_f)(); // OPT_FLOAT_F
    int (*min_func_i)(), (*max_func_i)();   // OPT_INT_F
    std::vector<option_multi_item> items;  // OPT_MULTI, OPT_MULTI_H
    uint32_t count() const { return static_cast<uint32_t>(items.size()); }

    const char *display_name() const { return texts.display_name; }
    const char *description() const { return texts.description; }
};

struct var_struct {
    int32_t count = 0;
    std::vector<std::unique_ptr<option_var>> list; // registration order is display order
};
extern var_struct our_vars;

// Registration. The default is passed as a float for every type; the trailing arguments are the limits:
// OPT_FLOAT: minimum, maximum, step; OPT_INT: minimum, maximum; OPT_FLOAT_F: two functions and a step;
// OPT_INT_F: two functions; multi-select types: the labels of the first choices (possibly none).
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func,
             float def, const char *short_desc, const char *long_desc, int tab);
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func,
             float def, const char *short_desc, const char *long_desc, int tab, double min, double max,
             double step);
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func,
             float def, const char *short_desc, const char *long_desc, int tab, int min, int max);
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func,
             float def, const char *short_desc, const char *long_desc, int tab, float (*min)(),
             float (*max)(), double step);
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func,
             float def, const char *short_desc, const char *long_desc, int tab, int (*min)(), int (*max)());
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func,
             float def, const char *short_desc, const char *long_desc, int tab,
             std::initializer_list<const char *> labels);

// Index of the first option whose short name (kind 0) or ini name (any other kind) is the key's part
// before the first blank or "="; -1 when none.
int find_option(const char *key, int kind);
// The same looked up by the variable's address.
int find_option_by_var(const void *var);
option_var *find_option_record(const char *key, int kind);

void add_multi_option_with_id(const char *name, const char *label, const char *value, int add_button);
void clear_multiselect_var(const char *name);
void set_multiselect_var(const char *name, int index, int update_widget);
const char *get_option_description(const char *name, int kind);
int set_var_unsaved(const char *name, int kind);
// A number from outside (a file, the command line, the console) limited to the range the option
// declares; the handler may narrow it further.
int clamp_int_option(const option_var &option, int value);
float clamp_float_option(const option_var &option, float value);
void free_vars();

// The table: registers the 248 options read before qd.ini.
void init_vars();

// Option file and command-line options.
extern const char ini_filename[];
int check_var(const char *text, int source); // 1 applied or deferred, -1 otherwise
int check_multi_select(const char *value, int option_index);
int read_qd_ini();
int write_qd_ini();
void write_var(FILE *file, int option_index);
int toggle_OPT_BOOL_by_name(const char *name);
int set_var_OPT_INT(const char *name, int value);
void set_var_OPT_BOOL(const char *name, int value);
void set_var_OPT_FLOAT(const char *name, float value);
void set_var_OPT_MULTI(const char *name, uint32_t index);
// read_qd_ini on an open stream, which it closes (read_qd_ini opens qd.ini of the configuration folder);
// 1, or 0 for a null stream. write_qd_ini on an explicit path.
int read_qd_ini_from(FILE *file);
int write_qd_ini_to(const char *path);
// Calls an option's handler in the form of its type.
void call_option_bool_handler(option_var *option);
void call_option_int_handler(option_var *option, int value);
void call_option_float_handler(option_var *option, const float *value);
void call_option_string_handler(option_var *option, const char *value);

extern int do_defer;

// Start-up and deferred checks.
extern int options_set;
extern int delay_poor_man;
extern int delay_update_highdpi_auto_scaling;
void options_loaded();
void check_deferred_options();
void check_options();
void change_poor_man(int *var);
void action_poor_man(int *var);
void set_user_defined_video_mode();
void restore_starting_video_mode();
void change_language(const char *new_lang);
void reapply_option(const char *name);
// The low-end preset's switch "poor_man" and the chat-log rotation switch "rotate_chat_log".
extern int poor_man;
extern int rotate_chat_log_config_var;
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

// Plain handlers.
void change_var(int *var);
void change_int(int *var, int value);
void change_float(float *var, const float *value);
void change_string(char *var, const char *value, int len);

// Named handlers of this module.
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
void change_use_json_user_files(int *var);
int int_zero_func();
int int_max_water_shader_quality();
// 1 when the chat-log rotation marker file exists; tested once per run.
int get_rotate_chat_log();

// Scaling, font and window-placement handlers (the user-interface toolkit applies them).
extern float ui_scale; // the scale in force: local_ui_scale times the high-DPI factor unless that is off
extern int disable_auto_highdpi_scale;
float get_global_scale();
extern float local_ui_scale;
extern float name_font_local_scale;
extern float chat_font_local_scale;
extern float local_minimap_size_coefficient;
extern float qdconf_custom_scale;
extern int local_encyclopedia_font;
extern int font_option_idxs[6]; // the font options of categories 0 to 5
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
void step_win_scale_factor(int up, float *var);
void reset_win_scale_factor(int use_default, float *var);
void limit_win_scale_to_default(float *var);
void set_custom_scale_unsaved(float *var);
int command_set_default_fonts(char *text, int len);
// The options window.
void display_qdconfig_win();
void check_for_config_window_scale(); // once per frame: performs a requested rebuild
void calc_config_windows_autoscale();
// Validators of the options window's text fields.
void validate_ttf_directory();
void validate_language();
