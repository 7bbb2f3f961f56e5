// core/logging.h: per-thread log files with repeat folding and debug marks that roll back quiet stretches.
// C-style code uses the printf-style wrapper in core/qdloggingwrapper.h instead.
#pragma once
#include <string>

namespace quenvar_dovri {

enum LogLevelType : int {
    llt_error = 0,
    llt_warning = 1,
    llt_info = 2,
    llt_debug = 3,
    llt_debug_verbose = 4,
};

// Empties and creates the folder `dir` and opens the calling thread's log there under the name "main".
void init_logging(const std::string &dir);
// Gives the calling thread its own log file "<name>_<hex thread id>.log"; a thread that never calls
// it (nor init_logging) has its messages dropped.
void init_thread_log(const std::string &name);
// Cuts every log at its write position and closes it; later messages are dropped.
void exit_logging();

LogLevelType get_log_level();
void set_log_level(LogLevelType level);

void log_message(LogLevelType level, const std::string &message, const char *file, unsigned line);

// While the level is info or lower, a flood from one source line (a server repeating a bad record) is
// held back: each source line writes at most `log_site_burst` lines at once and `log_site_rate` a second
// after that, and at most one within a log batch. What is held back is counted in a note written before
// that line's next written line, or when logging ends. At the debug levels every line is written.
constexpr unsigned log_site_burst = 20;
constexpr unsigned log_site_rate = 5;

// The lines the calling thread logs while the outermost batch lives (one server message's handling)
// count as one burst: each source line writes once in it.
class log_batch {
public:
    log_batch();
    ~log_batch();
    log_batch(const log_batch &) = delete;
    log_batch &operator=(const log_batch &) = delete;
};

// A log file grows to this size; one more line then says so, and what follows is dropped.
constexpr long long default_log_size_limit = 32ll << 20;
void set_log_size_limit(long long bytes);
// The clock of the flood limit, in milliseconds (nullptr: the system's monotonic clock); for tests.
void set_log_clock(unsigned long long (*milliseconds)());

// Only active at the debug levels. At level 3 a mark whose stretch logged nothing above debug level
// is rolled back out of the file when it is left.
void enter_debug_mark(const std::string &name, const char *file, unsigned line);
void leave_debug_mark(const std::string &name, const char *file, unsigned line);

} // namespace quenvar_dovri
