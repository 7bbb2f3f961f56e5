// core/errors.h: the fatal-error message box and the raw trace of what the server sent.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/player_files.h"
#include "core/qdloggingwrapper.h" // for QD_PRINTF

// Shows the message in a modal error box, and "[file:line] message" on stderr (for runs without a
// display). A process the box needs ends with the calling thread.
// It neither logs nor exits: callers log first and call exit with their code afterwards.
void fatal_error_window(const char *file, int line, const char *format, ...) QD_PRINTF(3, 4);

// Opens `name` in the configuration folder (only there) as the owner's alone, appended to or with
// `truncate` started afresh, and writes the opening header; false on failure (logged).
bool open_log(appended_log &log, const char *name, bool truncate);
// Starts a fresh "connection_log.txt" (called once at start-up).
void clear_conn_log();
// Appends the bytes of one server frame to the connection log and flushes it: 1 when written. When the
// log cannot be opened, the log and the player are told once and 0 is answered from then on without
// trying again, so the caller switches the trace off.
// Passwords never reach the trace: the words after a "change_pass" command are masked (see below).
int log_conn(const unsigned char *data, uint16_t length);
// Overwrites with "*" every byte of the words that follow "change_pass" (any letter case) up to the end of
// that line (a zero byte, a line feed or the end), keeping the length, so a password change typed in the
// console never lands in a log in the clear.
void mask_password_change(unsigned char *data, size_t length);
