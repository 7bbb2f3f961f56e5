#include "core/errors.h"

#include "core/asc.h"
#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdpathwrapper.h"
#include "platform/platform.h"

#include <SDL_messagebox.h>

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <mutex>
#include <strings.h>
#include <vector>

namespace {

constexpr const char *fatal_error_title = "Quenvar Dovri - Fatal Error";
constexpr const char *conn_log_name = "connection_log.txt";

appended_log conn_file;
bool conn_failed = false;   // the trace could not be opened: no frame tries again
std::mutex conn_mutex;      // start-up opens the trace, the network thread writes it

// A trace that cannot be written is given up at once; retrying at every frame would cost each frame an
// open and a log line.
bool open_conn_log(bool truncate)
{
    conn_failed = !open_log(conn_file, conn_log_name, truncate);
    if (conn_failed) {
        char line[200];
        safe_snprintf(line, sizeof(line), "Unable to open log file \"%s\"; the connection trace is off.",
                      conn_log_name);
        print_to_player(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line), -1);
    }
    return !conn_failed;
}

} // namespace

void fatal_error_window(const char *file, int line, const char *format, ...)
{
    char message[512];
    message[0] = '\0';
    if (format) {
        va_list ap;
        va_start(ap, format);
        vsnprintf(message, sizeof(message), format, ap);
        va_end(ap);
    }
    // The box cannot appear without a display, and the user of a terminal should see why we stop; the
    // place is for whoever reads that or the log, the player needs only the message.
    fprintf(stderr, "%s: [%s:%d] %s\n", fatal_error_title, file ? file : "", line, message);
    // The box waits for OK; a client ended meanwhile takes the box's process with it.
    end_forked_children_with_this_thread(true);
    // No parent window: the game window may not exist yet, or may be what failed.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, fatal_error_title, message, nullptr);
    end_forked_children_with_this_thread(false);
}

bool open_log(appended_log &log, const char *name, bool truncate)
{
    // Only the configuration folder: a copy in the data folder would be no one's to read.
    std::string path;
    if (!config_path_for_writing(name, path) || !log.open(path, 0, 0600, truncate)) {
        // A missing trace must not stop the client: it only serves protocol diagnosis.
        log_error(__FILE__, __LINE__, "Unable to open log file \"%s\"", name);
        return false;
    }
    // Owner-only: the trace holds everything the server sent.
    log.make_private();
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    tzset();
    char started[200];
    strftime(started, sizeof(started), "\n\nLog started at %Y-%m-%d %H:%M:%S localtime", &local);
    char header[200];
    safe_snprintf(header, sizeof(header), "%s (%s)\n\n", started, tzname[local.tm_isdst > 0 ? 1 : 0]);
    (void)log.append(header, std::strlen(header));
    return true;
}

void clear_conn_log()
{
    std::lock_guard<std::mutex> lock(conn_mutex);
    if (!conn_file.is_open())
        (void)open_conn_log(true);
}

void mask_password_change(unsigned char *data, size_t length)
{
    static const char command[] = "change_pass";
    const size_t n = sizeof command - 1;
    for (size_t at = 0; data != nullptr && at + n <= length; ++at) {
        if (strncasecmp(reinterpret_cast<const char *>(data + at), command, n) != 0)
            continue;
        size_t p = at + n;
        for (; p < length && data[p] != 0 && data[p] != '\n'; ++p)
            if (data[p] != ' ')
                data[p] = '*';
        at = p;
    }
}

int log_conn(const unsigned char *data, uint16_t length)
{
    std::lock_guard<std::mutex> lock(conn_mutex);
    if (conn_failed)
        return 0;
    if (!conn_file.is_open() && !open_conn_log(false))
        return 0;
    if (!data)
        return 1;
    std::vector<unsigned char> copy(data, data + length);
    mask_password_change(copy.data(), copy.size());
    // Written at once, unbuffered, so that the trace survives a crash.
    (void)conn_file.append(copy.data(), copy.size());
    return 1;
}
