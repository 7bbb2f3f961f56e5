// options/character_options.h: options kept per character, and the switch between the JSON user files
// and the older fixed-layout files.
#pragma once

// 1 while the JSON user files are used (ini-only option "use_json_user_files_v1").
extern int use_json_user_files;
// 0 until the server has accepted the log-in; before that no per-character file is read or written.
extern int ready_for_user_files;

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
// change_use_json_user_files, the option's handler, is declared with the other handlers in
// options/qdconfig.h and defined with these functions.
