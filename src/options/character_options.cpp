/*
 * Applies one character's stored option values to the registered options and writes the marked
 * ones back, provided the JSON user files are in use and the log-in has made them ready. The
 * JSON-or-older-format choice is made once, from file times, and every load and save asks for it
 * first. Loading sets the file name, fills the document behind the json_character_options calls
 * and marks each option found there; saving relies on those marks to tell which entries to keep.
 * Changing the format therefore loads before it saves.
 */
#include "options/character_options.h"

#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/json_io.h"
#include "options/qdconfig.h"
#include "options/translate.h"

#include <sys/stat.h>

#include <cstring>

int use_json_user_files = 0;
int ready_for_user_files = 0;

quenvar_dovri::event_signal<> local_data_save_asked;
quenvar_dovri::event_signal<> character_video_size_read;

namespace {

const char *const json_switch_name = "use_json_user_files_v1";
bool first_query_done = false;
bool already_loaded = false;

// Modification time of "<folder><pattern with the user>"; false when it does not exist.
bool file_time(const char *folder, const char *pattern, const char *user, struct timespec &time)
{
    char path[QD_PATH_MAX];
    // A result of the buffer size or more means the path was cut, and a cut path could name some
    // other file.
    if (safe_snprintf(path, sizeof(path), pattern, folder, user) >= int(sizeof(path)))
        return false;
    struct stat info {};
    if (stat(path, &info) != 0)
        return false;
    time = info.st_mtim;
    return true;
}

// Seconds decide, and nanoseconds count only when the seconds are equal. Two equal times give
// true, so a tie goes to the JSON file.
bool not_older(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// Each getter is handed the current value as its default, so a stored value that cannot be read as
// a number changes nothing for a bool.
void apply_stored_value(option_var &option, bool &reapply_video_mode)
{
    const char *name = option.name;
    switch (option.type) {
    case OPT_BOOL: {
        int *var = static_cast<int *>(option.var);
        const int stored = json_character_options_get_bool(name, *var);
        // The handler toggles, so it is handed the opposite of the stored value.
        if ((stored != 0) != (*var != 0)) {
            *var = stored ? 0 : 1;
            call_option_bool_handler(&option);
        }
        break;
    }
    // The file is the player's to edit: a stored number keeps to the option's limits, as one from qd.ini does.
    case OPT_FLOAT:
        set_var_OPT_FLOAT(name, clamp_float_option(option, json_character_options_get_float(
                                                               name, *static_cast<float *>(option.var))));
        break;
    case OPT_INT:
    case OPT_INT_F:
        set_var_OPT_INT(name, clamp_int_option(option, json_character_options_get_int(
                                                           name, *static_cast<int *>(option.var))));
        break;
    case OPT_MULTI:
    case OPT_MULTI_H: {
        const int stored = json_character_options_get_int(name, *static_cast<int *>(option.var));
        // With three choices, 0 to 2 pass, while 3 or -1 is logged and the option keeps its value.
        if (stored < 0 || uint32_t(stored) >= option.count()) {
            log_warning(__FILE__, __LINE__, "character option %s: choice %d ignored", name, stored);
            break;
        }
        call_option_int_handler(&option, stored);
        if (std::strcmp(name, "video_mode") == 0 && *static_cast<int *>(option.var) == 0)
            reapply_video_mode = true;
        break;
    }
    default:
        break;
    }
}

// Writes only what is missing or different, because each set marks the document as changed and
// would force a file write. The separate existence test is needed since a getter returns the given
// value for a missing name, which would look unchanged.
void store_value(const option_var &option)
{
    const char *name = option.name;
    const bool stored = json_character_options_exists(name) != 0;
    switch (option.type) {
    case OPT_BOOL: {
        const int value = *static_cast<const int *>(option.var) != 0;
        if (!stored || json_character_options_get_bool(name, value) != value)
            json_character_options_set_bool(name, value);
        break;
    }
    case OPT_FLOAT: {
        const float value = *static_cast<const float *>(option.var);
        if (!stored || json_character_options_get_float(name, value) != value)
            json_character_options_set_float(name, value);
        break;
    }
    case OPT_INT:
    case OPT_INT_F:
    case OPT_MULTI:
    case OPT_MULTI_H: {
        const int value = *static_cast<const int *>(option.var);
        if (!stored || json_character_options_get_int(name, value) != value)
            json_character_options_set_int(name, value);
        break;
    }
    default:
        break;
    }
}

void save_after_switch()
{
    // The load supplies the file name, the document and the override marks, so it has to precede
    // the save. It does nothing if it has already run.
    if (use_json_user_files)
        load_character_options();
    save_local_data();
    print_to_player(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(local_only_save_str), -1);
}

} // namespace

int prefer_json_user_files(const char *folder, const char *user)
{
    if (!folder)
        folder = "";
    if (!user)
        user = "";
    struct timespec json_time {}, dat_time {};
    const bool have_dat = file_time(folder, "%scounters_%s.dat", user, dat_time);
    const bool have_json = file_time(folder, "%scounters_%s.json", user, json_time);
    // With no .dat file the answer is 1, even when the JSON file is missing too. With only the
    // .dat file it is 0. With both, JSON wins unless it is older.
    return !have_dat || (have_json && not_older(json_time, dat_time)) ? 1 : 0;
}

char lower_username_str[16] = "";
const char *get_lowercase_username() { return lower_username_str; }

// The choice is made at the first call and stands for the run, so the user name and the option's
// registration must be in place by then.
int get_use_json_user_files()
{
    if (!first_query_done) {
        first_query_done = true;
        option_var *option = find_option_record(json_switch_name, INI_FILE_VAR);
        if (use_json_user_files == 0 && option && !option->explicitly_set) {
            use_json_user_files = prefer_json_user_files(get_path_config(), get_lowercase_username());
            option->saved = 0;   // qd.ini records the decision
        }
    }
    return use_json_user_files;
}

void set_ready_for_user_files() { ready_for_user_files = 1; }

void load_character_options()
{
    if (!get_use_json_user_files() || !ready_for_user_files || already_loaded)
        return;
    char path[128];
    const char *user = get_lowercase_username();
    if (safe_snprintf(path, sizeof(path), "%scharacter_options_%s.json", get_path_config(), user ? user : "") >=
        int(sizeof(path))) {
        // Returning before already_loaded is set lets a later call try again.
        log_error(__FILE__, __LINE__, "character options file name too long");
        return;
    }
    json_character_options_set_file_name(path);
    json_character_options_load_file();
    // Set whatever the load returned, so a missing or unreadable file is not tried again.
    already_loaded = true;

    bool reapply_video_mode = false;
    for (auto &option : our_vars.list) {
        if (!option || !option->name || !option->var || !json_character_options_exists(option->name))
            continue;
        // Without this mark the next save_character_options would remove the entry from the file.
        option->character_override = 1;
        const int32_t saved = option->saved;
        apply_stored_value(*option, reapply_video_mode);
        option->saved = saved;   // per-character values never make qd.ini dirty
    }
    // The user-defined width and height are registered after "video_mode", so only now are they loaded.
    if (reapply_video_mode)
        character_video_size_read.emit();
}

void save_character_options()
{
    if (!get_use_json_user_files() || !ready_for_user_files)
        return;
    for (const auto &option : our_vars.list) {
        if (!option || !option->name || !option->var)
            continue;
        if (option->character_override)
            store_value(*option);
        else if (json_character_options_exists(option->name))
            json_character_options_remove(option->name);
    }
    // A refused save has already been reported by write_file, so only other failures are logged
    // here.
    if (const int saved = json_character_options_save_file(); saved < 0 && saved != json_save_refused)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\"\n", reg_error_str, cant_open_file, "character options");
}

void save_local_data() { local_data_save_asked.emit(); }

void change_use_json_user_files(int *var)
{
    if (!var)
        return;
    *var = !*var;
    if (ready_for_user_files)
        save_after_switch();
}

void check_using_json_files()
{
    if (use_json_user_files || !ready_for_user_files)
        return;
    log_info(__FILE__, __LINE__, "Forcing JSON files");
    set_var_unsaved(json_switch_name, INI_FILE_VAR);
    // Set before the save, because saving the local data ends by calling this function again; that
    // inner call then returns at once.
    use_json_user_files = 1;
    save_after_switch();
}
