#include "core/qdloggingwrapper.h"

#include <cstdarg>
#include <cstdio>

// TODO(core): minimal stand-in until the logging core exists; it writes to stderr.
static int current_log_level = 2;

static void vlog(int level, const char *file, int line, const char *format, va_list ap)
{
    if (level > current_log_level)
        return;
    char buffer[512];
    if (format)
        vsnprintf(buffer, sizeof(buffer), format, ap);
    else
        buffer[0] = '\0';
    std::fprintf(stderr, "%s:%d: %s\n", file, line, buffer);
}

#define QD_LOG_FN(name, level)                                                                     \
    void name(const char *file, int line, const char *format, ...)                                 \
    {                                                                                              \
        va_list ap;                                                                                \
        va_start(ap, format);                                                                      \
        vlog(level, file, line, format, ap);                                                       \
        va_end(ap);                                                                                \
    }
QD_LOG_FN(log_error, 0)
QD_LOG_FN(log_warning, 1)
QD_LOG_FN(log_info, 2)
QD_LOG_FN(log_debug, 3)
QD_LOG_FN(log_debug_verbose, 4)

void enter_debug_mark(const char *, int, const char *) {}
void leave_debug_mark(const char *, int, const char *) {}
void init_logging(const char *) {}
void init_thread_log(const char *) {}
void exit_logging() {}
int get_log_level() { return current_log_level; }
void set_log_level(int level) { current_log_level = level; }
