// options/character_options.h: options kept per character, and the switch between the JSON user files
// and the older fixed-layout files.
#pragma once
#include "core/signal.h"

// 1 while the JSON user files are used (ini-only option "use_json_user_files_v1").
extern int use_json_user_files;
// 0 until the server has accepted the log-in; before that no per-character file is read or written.
extern int ready_for_user_files;
// The active user name in lower case, which names the per-character files ("" before one is given); the
// login (session/login.h) writes it with the user name.
extern char lower_username_str[16];
const char *get_lowercase_username();

// At the first call of the run, when the option was not given explicitly, chooses JSON unless the
// character's fixed-layout counters file is newer than its JSON one.
int get_use_json_user_files();
// The automatic choice: 1 (JSON) unless "<folder>counters_<user>.dat" exists and is newer than
// "<folder>counters_<user>.json".
int prefer_json_user_files(const char *folder, const char *user);
void set_ready_for_user_files();
// Once per run after the log-in: applies the character's stored values to the options marked for it.
void load_character_options();
// At every save of the local data: stores the marked options' values, drops the unmarked ones.
void save_character_options();
// At the end of every save of the local data: switches to the JSON user files once they are ready.
void check_using_json_files();
// The handler of "use_json_user_files_v1": once the files are ready, the switch saves all local data again
// in the form now chosen.
void change_use_json_user_files(int *var);

// Saves the local per-character files of every subsystem: the client state, the quick spells, the recipes,
// qd.ini (with "write_ini_on_exit"), the counters, the item lists, the channel colours and the character
// options, then check_using_json_files. That reaches nearly every subsystem, so the work is the client's
// top's, which listens to local_data_save_asked; shutdown, the JSON switch and the console's saves call this.
void save_local_data();
extern quenvar_dovri::event_signal<> local_data_save_asked;
// The per-character options set the user-defined window size: the window is to open again in video_mode.
extern quenvar_dovri::event_signal<> character_video_size_read;
