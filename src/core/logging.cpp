#include "core/logging.h"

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

struct ThreadData {
    std::vector<DebugMark> marks;
    std::string last_message;   // the key of the last line written
    unsigned repeat_count = 0;
    unsigned kept_depth = 0;    // open marks, counted from the outermost, that must stay in the file
    int fd = -1;
};

std::atomic<int> log_levels{llt_info};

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

// Writes one line (or folds it into the repeat count); log_mutex is held.
void write_line(ThreadData &data, const char *name, const std::string &message, const char *file, unsigned line)
{
    if (data.fd == -1)
        return;
    std::string key = ", " + std::string(file ? file : "") + ":" + std::to_string(line) + "] " + name + ": " + message;
    if (key == data.last_message) {
        ++data.repeat_count;
        return;
    }
    // Only written lines need the (comparatively costly) local time.
    std::string time = time_stamp();
    std::string text;
    if (data.repeat_count != 0) {
        text = "[" + time;
        if (log_levels.load(std::memory_order_relaxed) == llt_debug_verbose)
            text += ", " + std::string(__FILE__) + ":" + std::to_string(__LINE__);
        text += "] Last message repeated " + std::to_string(data.repeat_count) + " time" +
                (data.repeat_count > 1 ? "s" : "") + "\n";
    }
    text += "[" + time + key;
    if (message.empty() || message.back() != '\n')
        text += "\n";
    data.last_message = std::move(key);
    data.repeat_count = 0;

    ssize_t written;
    do
        written = ::write(data.fd, text.data(), text.size());
    while (written < 0 && errno == EINTR);
    if (written < 0 || static_cast<size_t>(written) < text.size())
        fprintf(stderr, "Failed to write the log file: %s", text.c_str());
}

void log_locked(ThreadData &data, LogLevelType level, const std::string &message, const char *file, unsigned line)
{
    // An interesting line keeps every mark around it, even when it is folded or cannot be written.
    if (level <= llt_info)
        data.kept_depth = static_cast<unsigned>(data.marks.size());
    write_line(data, level_name(level), message, file, line);
}

// log_mutex is held.
void open_thread_log(const std::string &name)
{
    LogState &st = state();
    // Before init_logging there is no log folder: a thread's file would land in the working folder.
    if (st.logging_ended || st.log_dir.empty())
        return;
    SDL_threadID id = SDL_ThreadID();
    if (st.thread_datas.count(id) != 0)
        return;
    ThreadData &data = st.thread_datas[id];
    char hex_id[2 * sizeof(SDL_threadID) + 1];
    snprintf(hex_id, sizeof(hex_id), "%lx", static_cast<unsigned long>(id));
    std::string path = st.log_dir + name + "_" + hex_id + ".log";
    // Owner-only: a log may hold what the player typed or the server sent.
    data.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
    for (auto &[id, data] : st.thread_datas) {
        if (data.fd == -1)
            continue;
        off_t end = ::lseek(data.fd, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(data.fd, end) != 0)
            fprintf(stderr, "Failed to truncate log file: %s\n", strerror(errno));
        ::close(data.fd);
        data.fd = -1;
    }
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

void log_message(LogLevelType level, const std::string &message, const char *file, unsigned line)
{
    if (level > get_log_level())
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
        data->last_message = top.last_message;
        data->repeat_count = top.repeat_count;
    }
    data->marks.pop_back();
    data->kept_depth = std::min(data->kept_depth, static_cast<unsigned>(data->marks.size()));
}

} // namespace quenvar_dovri
