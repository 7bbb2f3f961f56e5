// options/qdconfig.h: the option records (every user-adjustable setting registered once with its change
// handler), the option file qd.ini, options from the command line and the console, the plain handlers
// and the checks that settle the options at start-up. The table itself, with the handlers that reach
// into the other subsystems, belongs to the client's top (app/qdconfig_handlers.h).
#pragma once
#include "core/qdpathwrapper.h"   // ini_filename
#include "core/signal.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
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

// Option file and command-line options.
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
// What write_qd_ini would write over a file holding `old_contents`, without touching any file: 1 with the
// new contents (the options written are marked saved), 0 when every option is saved and nothing would be.
int rewrite_qd_ini_text(const std::string &old_contents, std::string &new_contents);
// The option switches of the command line (gargc/gargv), each handed to check_var with its source.
void read_command_line();
// The switch texts read_command_line hands to the option parser, with their sources; the parser is a
// parameter so the rule can be checked on its own.
using option_switch_sink = int (*)(const char *text, int source);
void read_command_line_into(option_switch_sink sink);
// 1 when command-line word `index` holds the value of a password option: "-p=x" or "--password=x", or
// the word after a bare "-p". Such a word is never logged or taken for anything else.
int command_line_word_is_secret(int index);
// 1 when command-line word `index` might hold a secret all the same: a password's value as above, a switch
// that names no option (mistyped, or with its value glued to it), or the word after such a switch without
// "=". The logs name such a word by its position, never by its text.
int command_line_word_may_be_secret(int index);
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
void restore_starting_video_mode();
// The window's size becomes the user-defined video mode (video_mode 0 with that width and height).
void set_user_defined_video_mode(int width, int height);
void change_language(const char *new_lang);
void reapply_option(const char *name);
// The low-end preset's switch "poor_man" and the chat-log rotation switch "rotate_chat_log".
extern int poor_man;
extern int rotate_chat_log_config_var;
// 1 when the chat-log rotation marker file exists; tested once per run.
int get_rotate_chat_log();
inline constexpr char ROTATE_CHAT_LOG_MARKER[] = "rotate_chat_log_enabled";   // in the configuration folder

// Plain handlers.
void change_var(int *var);
void change_int(int *var, int value);
void change_float(float *var, const float *value);
void change_string(char *var, const char *value, int len);

// The scale values the scaling handlers keep (app/qdconfig_scaling.cpp applies them).
extern float ui_scale; // the scale in force: local_ui_scale times the high-DPI factor unless that is off
extern int disable_auto_highdpi_scale;
float get_global_scale();
extern float local_ui_scale;
extern float name_font_local_scale;
extern float chat_font_local_scale;
extern float local_minimap_size_coefficient;
extern float qdconf_custom_scale;
extern int local_encyclopedia_font;
void set_custom_scale_unsaved(float *var);
// The console command "set_default_fonts": every font option back to its "def_*_font" value.
int command_set_default_fonts(char *text, int len);

// An option's widget in the options window is out of date: its value (OPTION_WIDGET_VALUE), its newest
// choice (OPTION_WIDGET_ADD_CHOICE) or no choices (OPTION_WIDGET_CLEAR). The options window, while it
// exists, brings the widget up to date and sets *updated to 1 when the option has one.
enum option_widget_change : int { OPTION_WIDGET_VALUE = 0, OPTION_WIDGET_ADD_CHOICE = 1, OPTION_WIDGET_CLEAR = 2 };
extern quenvar_dovri::event_signal<option_var *, int, int *> option_widget_outdated;
extern quenvar_dovri::event_signal<> qd_ini_read;   // qd.ini was read whole
