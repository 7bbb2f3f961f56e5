#include "log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace local_server {

void log_line(const char *format, ...)
{
    // Tests run several servers in one process; a line is written whole.
    static std::mutex lock;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(lock);
    std::fprintf(stderr, "qd_local_server: %s\n", text);
    std::fflush(stderr);
}

} // namespace local_server
