// core/qdloggingwrapper.h: printf-style logging for the C-style code, with the caller's source file and line.
#pragma once

#ifdef __GNUC__
#define QD_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define QD_PRINTF(fmt_index, first_arg)
#endif

// Each returns at once when its level (0 error .. 4 debug_verbose) is above the current one; a message
// is cut at 511 characters.
void log_error(const char *file, int line, const char *format, ...) QD_PRINTF(3, 4);
void log_warning(const char *file, int line, const char *format, ...) QD_PRINTF(3, 4);
void log_info(const char *file, int line, const char *format, ...) QD_PRINTF(3, 4);
void log_debug(const char *file, int line, const char *format, ...) QD_PRINTF(3, 4);
void log_debug_verbose(const char *file, int line, const char *format, ...) QD_PRINTF(3, 4);

void enter_debug_mark(const char *file, int line, const char *name);
void leave_debug_mark(const char *file, int line, const char *name);

// Opens the logs in the folder `name` below the configuration folder of the moment.
void init_logging(const char *name);
void init_thread_log(const char *name);
void exit_logging();
int get_log_level();
void set_log_level(int level);
