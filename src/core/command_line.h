// core/command_line.h: the process entry sequence, the argument list built from the raw command line,
// its three readers (log level, option switches, server argument) and the restart request.
#pragma once

extern int gargc;        // words in the argument list; -1 when the command line could not be had
extern char **gargv;     // gargc + 1 entries, the last null; null when gargc is -1
extern int restart_required;   // > 0 after the main loop: start a fresh copy of the program

// Cuts a raw command line into gargc/gargv at blanks, tabs and newlines, without quote handling. A null
// text gives gargc -1 and gargv null. Replaces any earlier list.
void split_command_line(const char *command_line);
void free_command_line();

void check_log_level_on_command_line();
void read_command_line();
const char *check_server_id_on_command_line();   // "" when the last word names no server

// The switch texts read_command_line hands to the option parser, with their sources; the parser is a
// parameter so the rule can be checked on its own.
using option_switch_sink = int (*)(const char *text, int source);
void read_command_line_into(option_switch_sink sink);

// The entry sequence on an argument list already in gargc/gargv; returns 0.
int run_entry_sequence();
// Stores its arguments as gargc and gargv and runs the entry sequence; returns 0.
int Main(int argc, char **argv);
