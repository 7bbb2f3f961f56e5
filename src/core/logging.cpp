#include "core/logging.h"

#include "core/held_output.h"
#include "core/version.h"

#include <SDL_thread.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace quenvar_dovri {

namespace {

struct DebugMark {
    std::string name;
    int64_t position;   // where the mark's enter line starts in the file
    // The repeat state before the enter line, restored when the mark is rolled back so that the
    // folding never refers to, or swallows a repeat of, a line that is no longer in the file.
    std::string last_message;
    unsigned repeat_count;
};

// What one source line may still write of a flood.
struct SiteBudget {
    double tokens = log_site_burst;
    unsigned long long refilled_at = 0;   // ms of the flood clock
    unsigned long long batch = 0;         // the batch in which it last wrote
    unsigned held_back = 0;               // lines not written since its last written one
};

struct ThreadData {
    std::vector<DebugMark> marks;
    std::string last_message;   // the key of the last line written
    unsigned repeat_count = 0;
    unsigned kept_depth = 0;    // open marks, counted from the outermost, that must stay in the file
    int fd = -1;
    int64_t size = 0;           // the write position, which is the file's size but for a rollback
    bool full = false;          // the size limit was reached: nothing more is written
    std::map<std::pair<std::string, unsigned>, SiteBudget> sites;
    std::string path;
    unsigned long long owner = 0;   // the serial of the thread that opened it (this_thread_serial)
};

// The calling thread's log batches, its own so that opening one (once for every server message) takes
// no lock: only that thread's lines read them.
thread_local unsigned batch_depth = 0;
thread_local unsigned long long batch_serial = 0;

// A number of the calling thread's own, never given to another thread: the system gives the id of a
// thread that ended to a later one, and a log keyed by the id alone passed to whichever came next.
unsigned long long this_thread_serial()
{
    static std::atomic<unsigned long long> next{1};
    thread_local unsigned long long serial = next.fetch_add(1, std::memory_order_relaxed);
    return serial;
}

std::atomic<int> log_levels{llt_info};
std::atomic<long long> size_limit{default_log_size_limit};

unsigned long long monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1000ull +
           static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
}

std::atomic<unsigned long long (*)()> flood_clock{monotonic_ms};

struct LogState {
    std::string log_dir;
    std::mutex log_mutex;
    std::map<SDL_threadID, ThreadData> thread_datas;
    bool logging_ended = false;
};

// Built on first use and never destroyed, so that code running in static destructors at exit can
// still log (or be dropped) safely.
LogState &state()
{
    struct Holder {
        union {
            LogState value;
        };
        Holder() : value() {}
        ~Holder() {}
    };
    static Holder holder;
    return holder.value;
}

const char *level_name(LogLevelType level)
{
    switch (level) {
    case llt_error: return "Error";
    case llt_warning: return "Warning";
    case llt_info: return "Info";
    default: return "Debug";
    }
}

std::string time_stamp()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char buffer[128];
    size_t len = strftime(buffer, sizeof(buffer), "%Y-%m-%d %X", &local);
    if (log_levels.load(std::memory_order_relaxed) == llt_debug_verbose)
        snprintf(buffer + len, sizeof(buffer) - len, ".%03d", static_cast<int>(now.tv_nsec / 1000000));
    return buffer;
}

ThreadData *own_record()
{
    auto found = state().thread_datas.find(SDL_ThreadID());
    return found == state().thread_datas.end() ? nullptr : &found->second;
}

// Writes the text unless the file is full; the line that would pass the size limit is replaced by the
// one that says so. log_mutex is held.
void put(ThreadData &data, std::string text, const std::string &time)
{
    if (data.fd == -1 || data.full)
        return;
    const long long limit = size_limit.load(std::memory_order_relaxed);
    if (data.size + static_cast<long long>(text.size()) > limit) {
        text = "[" + time + ", " + std::string(__FILE__) + ":" + std::to_string(__LINE__) +
               "] Error: The log reached its size limit of " + std::to_string(limit) +
               " bytes; what follows is left out\n";
        data.full = true;
        data.kept_depth = static_cast<unsigned>(data.marks.size());   // no rollback takes the note away
    }
    ssize_t written;
    do
        written = ::write(data.fd, text.data(), text.size());
    while (written < 0 && errno == EINTR);
    if (written > 0)
        data.size += written;
    if (written < 0 || static_cast<size_t>(written) < text.size())
        fprintf(stderr, "Failed to write the log file: %s", text.c_str());
}

std::string left_out_note(const std::string &time, const std::pair<std::string, unsigned> &site, unsigned count)
{
    return "[" + time + "] Left out " + std::to_string(count) + " more line" + (count > 1 ? "s" : "") + " from " +
           site.first + ":" + std::to_string(site.second) + "\n";
}

std::string repeat_note(const std::string &time, unsigned count)
{
    std::string text = "[" + time;
    if (log_levels.load(std::memory_order_relaxed) == llt_debug_verbose)
        text += ", " + std::string(__FILE__) + ":" + std::to_string(__LINE__);
    return text + "] Last message repeated " + std::to_string(count) + " time" + (count > 1 ? "s" : "") + "\n";
}

// Whether the source line may write now: one line a batch, and the tokens its flood has left.
bool admit(SiteBudget &site)
{
    const unsigned long long now = flood_clock.load(std::memory_order_relaxed)();
    if (now > site.refilled_at) {
        const double refill = static_cast<double>(now - site.refilled_at) * log_site_rate / 1000.0;
        site.tokens = std::min<double>(log_site_burst, site.tokens + refill);
        site.refilled_at = now;
    }
    if (batch_depth > 0 && site.batch == batch_serial)
        return false;
    if (site.tokens < 1.0)
        return false;
    site.tokens -= 1.0;
    if (batch_depth > 0)
        site.batch = batch_serial;
    return true;
}

// Writes one line (or folds it into the repeat count, or holds it back when `limited` and its source line
// floods); log_mutex is held.
void write_line(ThreadData &data, const char *name, const std::string &message, const char *file, unsigned line,
                bool limited = false)
{
    if (data.fd == -1 || data.full)
        return;
    std::string key = ", " + std::string(file ? file : "") + ":" + std::to_string(line) + "] " + name + ": " + message;
    if (key == data.last_message) {
        ++data.repeat_count;
        return;
    }
    SiteBudget *site = nullptr;
    const std::pair<std::string, unsigned> where{file ? file : "", line};
    if (limited) {
        auto [found, added] = data.sites.try_emplace(where);
        if (added)
            found->second.refilled_at = flood_clock.load(std::memory_order_relaxed)();
        site = &found->second;
        if (!admit(*site)) {
            ++site->held_back;
            return;
        }
    }
    // Only written lines need the (comparatively costly) local time.
    std::string time = time_stamp();
    std::string text;
    if (data.repeat_count != 0)
        text = repeat_note(time, data.repeat_count);
    if (site != nullptr && site->held_back != 0) {
        text += left_out_note(time, where, site->held_back);
        site->held_back = 0;
    }
    text += "[" + time + key;
    if (message.empty() || message.back() != '\n')
        text += "\n";
    data.last_message = std::move(key);
    data.repeat_count = 0;
    put(data, std::move(text), time);
}

// The notes of what each source line held back since its last written line; log_mutex is held.
void write_left_out_notes(ThreadData &data)
{
    for (auto &[where, site] : data.sites) {
        if (site.held_back == 0)
            continue;
        const std::string time = time_stamp();
        put(data, left_out_note(time, where, site.held_back), time);
        site.held_back = 0;
    }
}

void log_locked(ThreadData &data, LogLevelType level, const std::string &message, const char *file, unsigned line)
{
    // An interesting line keeps every mark around it, even when it is folded or cannot be written.
    if (level <= llt_info)
        data.kept_depth = static_cast<unsigned>(data.marks.size());
    write_line(data, level_name(level), message, file, line, get_log_level() <= llt_info);
}

// Writes what the file still owes (the last line's repeats, the lines left out) and closes it. log_mutex
// is held.
void close_record(ThreadData &data)
{
    if (data.fd == -1)
        return;
    // The repeats of a thread's last line would otherwise go with it: no later line writes their note.
    if (data.repeat_count != 0) {
        const std::string time = time_stamp();
        put(data, repeat_note(time, data.repeat_count), time);
        data.repeat_count = 0;
    }
    write_left_out_notes(data);
    off_t end = ::lseek(data.fd, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(data.fd, end) != 0)
        fprintf(stderr, "Failed to truncate log file: %s\n", strerror(errno));
    ::close(data.fd);
    data.fd = -1;
}

// log_mutex is held.
void open_thread_log(const std::string &name)
{
    LogState &st = state();
    // Before init_logging there is no log folder: a thread's file would land in the working folder.
    if (st.logging_ended || st.log_dir.empty())
        return;
    SDL_threadID id = SDL_ThreadID();
    char hex_id[2 * sizeof(SDL_threadID) + 1];
    snprintf(hex_id, sizeof(hex_id), "%lx", static_cast<unsigned long>(id));
    std::string path = st.log_dir + name + "_" + hex_id + ".log";
    const unsigned long long me = this_thread_serial();
    if (auto found = st.thread_datas.find(id); found != st.thread_datas.end()) {
        ThreadData &old = found->second;
        // A thread that ended had this id. One of the same name goes on in its file, as one thread would;
        // another name gets a file of its own.
        if (old.owner == me || old.path == path) {
            old.owner = me;
            return;
        }
        close_record(old);
        st.thread_datas.erase(found);
    }
    ThreadData &data = st.thread_datas[id];
    data.path = path;
    data.owner = me;
    // Owner-only: a log may hold what the player typed or the server sent.
    data.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (data.fd >= 0)
        (void)fchmod(data.fd, 0600);   // a file left from before keeps its old bits otherwise

    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char started[128];
    strftime(started, sizeof(started), "%c %Z", &local);
    write_line(data, "Log started at", started, __FILE__, __LINE__);
    write_line(data, "version", qd_version(), __FILE__, __LINE__);
}

void empty_folder(const std::string &dir)
{
    DIR *folder = opendir(dir.c_str());
    if (!folder)
        return;
    std::vector<std::string> names;
    while (dirent *entry = readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(folder);
    // unlink() refuses folders, which is what keeps sub-folders and their contents alive.
    for (const std::string &name : names)
        ::unlink((dir + "/" + name).c_str());
}

} // namespace

void init_logging(const std::string &dir)
{
    LogState &st = state();
    std::lock_guard<std::mutex> lock(st.log_mutex);
    st.logging_ended = false;
    st.log_dir = dir + "/";
    empty_folder(dir);
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        fprintf(stderr, "Unable to create the log folder \"%s\": %s\n", dir.c_str(), strerror(errno));
    open_thread_log("main");
    ThreadData *data = own_record();
    if (data && data->fd == -1)
        fprintf(stderr, "Unable to open the log file in \"%s\"; running without a log\n", dir.c_str());
}

void init_thread_log(const std::string &name)
{
    std::lock_guard<std::mutex> lock(state().log_mutex);
    open_thread_log(name);
}

void exit_logging()
{
    LogState &st = state();
    std::lock_guard<std::mutex> lock(st.log_mutex);
    for (auto &[id, data] : st.thread_datas)
        close_record(data);
    // Without records later messages are dropped, and a later init_logging starts afresh.
    st.thread_datas.clear();
    st.logging_ended = true;
}

LogLevelType get_log_level()
{
    return static_cast<LogLevelType>(log_levels.load(std::memory_order_relaxed));
}

void set_log_level(LogLevelType level)
{
    log_levels.store(level, std::memory_order_relaxed);
}

void set_log_size_limit(long long bytes)
{
    size_limit.store(bytes > 0 ? bytes : default_log_size_limit, std::memory_order_relaxed);
}

void set_log_clock(unsigned long long (*milliseconds)())
{
    flood_clock.store(milliseconds != nullptr ? milliseconds : monotonic_ms, std::memory_order_relaxed);
}

log_batch::log_batch()
{
    if (batch_depth++ == 0)
        ++batch_serial;
}

log_batch::~log_batch()
{
    if (batch_depth > 0)
        --batch_depth;
}

void log_message(LogLevelType level, const std::string &message, const char *file, unsigned line)
{
    if (level > get_log_level())
        return;
    if (hold_log_line(level, message, file, line))
        return;
    std::lock_guard<std::mutex> lock(state().log_mutex);
    if (ThreadData *data = own_record())
        log_locked(*data, level, message, file, line);
}

void enter_debug_mark(const std::string &name, const char *file, unsigned line)
{
    if (get_log_level() < llt_debug)
        return;
    std::lock_guard<std::mutex> lock(state().log_mutex);
    ThreadData *data = own_record();
    if (!data)
        return;
    int64_t position = data->fd == -1 ? -1 : ::lseek(data->fd, 0, SEEK_CUR);
    data->marks.push_back({name, position, data->last_message, data->repeat_count});
    write_line(*data, level_name(llt_debug), "Enter debug mark '" + name + "'", file, line);
}

void leave_debug_mark(const std::string &name, const char *file, unsigned line)
{
    LogLevelType level = get_log_level();
    if (level < llt_debug)
        return;
    std::lock_guard<std::mutex> lock(state().log_mutex);
    ThreadData *data = own_record();
    if (!data)
        return;
    if (data->marks.empty()) {
        log_locked(*data, llt_error, "Can't leave debug mark '" + name + "', because no debug mark entered.",
                   file, line);
        return;
    }
    const DebugMark &top = data->marks.back();
    if (top.name != name) {
        log_locked(*data, llt_error,
                   "Can't leave debug mark '" + name + "', because current debug mark is '" + top.name + "'.",
                   file, line);
    } else if (level == llt_debug_verbose) {
        log_locked(*data, llt_debug_verbose, "Leave debug mark '" + name + "'", file, line);
    } else if (data->kept_depth < data->marks.size() && data->fd != -1 && top.position >= 0) {
        ::lseek(data->fd, top.position, SEEK_SET);
        data->size = top.position;
        data->last_message = top.last_message;
        data->repeat_count = top.repeat_count;
    }
    data->marks.pop_back();
    data->kept_depth = std::min(data->kept_depth, static_cast<unsigned>(data->marks.size()));
}

} // namespace quenvar_dovri
