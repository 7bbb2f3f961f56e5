// app/entry.h: the process entry sequence, from the argument list to the end of the main loop and the
// restart of a fresh copy when one was asked for.
#pragma once

// The entry sequence on an argument list already in gargc/gargv; returns 0.
int run_entry_sequence();
// Stores its arguments as gargc and gargv and runs the entry sequence; returns 0.
int Main(int argc, char **argv);
