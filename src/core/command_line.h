// core/command_line.h: the argument list built from the raw command line, its readers of the log level
// and the server argument, and the restart request. The option switches are read by the option layer
// (read_command_line, options/qdconfig.h) and the entry sequence is the client's top (app/entry.h).
#pragma once

extern int gargc;        // words in the argument list; -1 when the command line could not be had
extern char **gargv;     // gargc + 1 entries, the last null; null when gargc is -1
extern int restart_required;   // > 0 after the main loop: start a fresh copy of the program

// Cuts a raw command line into gargc/gargv at blanks, tabs and newlines, without quote handling. A null
// text gives gargc -1 and gargv null. Replaces any earlier list.
void split_command_line(const char *command_line);
void free_command_line();

void check_log_level_on_command_line();
int log_level_of_switch(const char *word);       // the level a log-level switch sets, -1 for another word
const char *check_server_id_on_command_line();   // "" when the last word names no server
