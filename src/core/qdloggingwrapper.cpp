/*
 * Turns printf-style calls into finished text and hands it to the logging functions of
 * quenvar_dovri. The five level functions come from one macro and share vlog, which filters and
 * formats; the mark, level and thread calls pass straight through. init_logging builds its folder
 * from the configuration folder of the moment, so a server profile has to be set before it if the
 * logs are to lie in that profile's folder.
 */
#include "core/qdloggingwrapper.h"

#include "core/logging.h"
#include "core/qdpathwrapper.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr size_t log_buffer_size = 512;   // so a message is cut at 511 characters

void vlog(quenvar_dovri::LogLevelType level, const char *file, int line, const char *format, va_list ap)
{
    // A higher number means more detail; testing before the formatting spares a suppressed message
    // that cost.
    if (level > quenvar_dovri::get_log_level())
        return;
    char buffer[log_buffer_size];
    // Keeps the text a valid empty string when the format is NULL.
    buffer[0] = '\0';
    if (format)
        vsnprintf(buffer, sizeof(buffer), format, ap);
    quenvar_dovri::log_message(level, buffer, file, static_cast<unsigned>(line));
}

} // namespace

// A variadic function cannot hand its "..." on, so each generated function wraps the arguments in
// a va_list for vlog.
#define QD_LOG_FN(name, level)                                                                     \
    void name(const char *file, int line, const char *format, ...)                                 \
    {                                                                                              \
        va_list ap;                                                                                \
        va_start(ap, format);                                                                      \
        vlog(level, file, line, format, ap);                                                       \
        va_end(ap);                                                                                \
    }
QD_LOG_FN(log_error, quenvar_dovri::llt_error)
QD_LOG_FN(log_warning, quenvar_dovri::llt_warning)
QD_LOG_FN(log_info, quenvar_dovri::llt_info)
QD_LOG_FN(log_debug, quenvar_dovri::llt_debug)
QD_LOG_FN(log_debug_verbose, quenvar_dovri::llt_debug_verbose)
#undef QD_LOG_FN

void enter_debug_mark(const char *file, int line, const char *name)
{
    quenvar_dovri::enter_debug_mark(name ? name : "", file, static_cast<unsigned>(line));
}

void leave_debug_mark(const char *file, int line, const char *name)
{
    quenvar_dovri::leave_debug_mark(name ? name : "", file, static_cast<unsigned>(line));
}

void init_logging(const char *name)
{
    char dir[1024];
    int len = snprintf(dir, sizeof(dir), "%s%s", get_path_config(), name ? name : "");
    // A cut path names another folder, and this one is emptied: refuse it rather than clear a stranger.
    if (len < 0 || static_cast<size_t>(len) >= sizeof(dir)) {
        // Goes to stderr because this call has not opened a log yet.
        fprintf(stderr, "The log folder name is too long; running without a log\n");
        return;
    }
    quenvar_dovri::init_logging(dir);
}

void init_thread_log(const char *name)
{
    quenvar_dovri::init_thread_log(name ? name : "");
}

void exit_logging()
{
    quenvar_dovri::exit_logging();
}

int get_log_level()
{
    return quenvar_dovri::get_log_level();
}

void set_log_level(int level)
{
    quenvar_dovri::set_log_level(static_cast<quenvar_dovri::LogLevelType>(level));
}
