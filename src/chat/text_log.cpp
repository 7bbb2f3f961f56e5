// The chat logs: a plain-text record of the lines shown, in the configuration folder, with the server's
// lines optionally in a file of their own and monthly file names when rotation is on. A file that reaches
// log_file_cap goes on in a new one, its older lines kept in "<name>.old".
#include "chat/text.h"

#include "core/player_files.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/qdconfig.h"
#include "sound/sound.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

appended_log chat_log;
appended_log srv_log;

// The chat logs hold private messages: owner only, as the program's own logs, also a file an older run
// left readable to others. Each starts a new file past log_file_cap, the older lines kept in one copy.
bool open_private_log(appended_log &log, const std::string &name)
{
    std::string path;
    if (!config_path_for_writing(name.c_str(), path) || !log.open(path, log_file_cap, 0600))
        return false;
    log.make_private();
    return true;
}

// A line goes to the file it came to, or to the file after it when that one is full.
void append_line(appended_log &log, const std::string &line)
{
    if (log.full_for(line.size()))
        (void)log.start_new_file();
    (void)log.append(line);
}

struct tm local_now()
{
    const time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local;
}

std::string format_time(const char *format, const struct tm &when)
{
    char text[256] = "";
    std::strftime(text, sizeof(text), format, &when);
    return text;
}

// The zone's name as the local time shows it: the daylight-saving name while it is in force.
std::string zone_name(const struct tm &when)
{
    return format_time("%Z", when);
}

void log_file_names(std::string &chat_name, std::string &srv_name)
{
    if (get_rotate_chat_log()) {
        const std::string month = format_time("%Y%m", local_now());
        chat_name = "chat_log_" + month + ".txt";
        srv_name = "srv_log_" + month + ".txt";
    } else {
        chat_name = "chat_log.txt";
        srv_name = "srv_log.txt";
    }
}

void print_server_notice(const char *text)
{
    put_colored_text_in_buffer(c_red3, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The line as it goes to a file: the date and time of writing, then the text without colour codes and
// carriage returns. A time-stamped line already carries the time; only the date is put before it.
std::string log_line(const unsigned char *text, size_t len)
{
    const struct tm now = local_now();
    std::string line;
    size_t from = 0;
    if (!show_timestamp) {
        line = format_time("[%Y-%m-%d %H:%M:%S] ", now);
    } else {
        size_t first = 0;
        while (first < len && is_colour_code(text[first]))
            ++first;
        if (first + 9 < len && text[first] == '[' && text[first + 9] == ']') {
            line = format_time("[%Y-%m-%d ", now);
            from = first + 1;
        }
    }
    line.reserve(line.size() + len + 1);
    for (size_t i = from; i < len; ++i)
        if (!is_colour_code(text[i]) && text[i] != '\r')
            line.push_back(static_cast<char>(text[i]));
    line.push_back('\n');
    return line;
}

void write_line(uint8_t channel, const unsigned char *text, size_t len)
{
    appended_log *log = &chat_log;
    if (channel == CHAT_SERVER && log_chat == 3 && srv_log.is_open())
        log = &srv_log;
    if (log->is_open())
        append_line(*log, log_line(text, len));
}

} // namespace

void open_chat_log()
{
    std::string chat_name, srv_name;
    log_file_names(chat_name, srv_name);
    if (!chat_log.is_open())
        open_private_log(chat_log, chat_name);
    if ((log_chat == 2 || log_chat == 3) && !srv_log.is_open())
        open_private_log(srv_log, srv_name);
    if (!chat_log.is_open()) {
        log_chat = 0;
        print_server_notice("Unable to open log file to write. We will NOT be recording anything.");
        return;
    }
    if ((log_chat == 2 || log_chat == 3) && !srv_log.is_open()) {
        log_chat = 2;
        print_server_notice(
            "Unable to open server log file to write. We will fall back to recording everything in chat_log.txt.");
        return;
    }
    const struct tm now = local_now();
    const std::string started = format_time("\n\nLog started at %Y-%m-%d %H:%M:%S localtime", now);
    append_line(chat_log, started + " (" + zone_name(now) + ")\n\n");
}

void log_chat_line(uint8_t channel, const unsigned char *text, int len)
{
    if (text == nullptr || log_chat == 0 || (log_chat == 1 && channel == CHAT_SERVER))
        return;
    if (!chat_log.is_open())
        open_chat_log();
    if (!chat_log.is_open() || log_chat == 0)
        return;
    const size_t length = len < 0 ? std::strlen(reinterpret_cast<const char *>(text)) : static_cast<size_t>(len);
    write_line(channel, text, length);
}

void write_to_log(uint8_t channel, const unsigned char *text, int len)
{
    if (text == nullptr)
        return;
    const int length = len < 0 ? static_cast<int>(std::strlen(reinterpret_cast<const char *>(text))) : len;
    check_sound_alerts(text, length);
    log_chat_line(channel, text, length);
}

void timestamp_chat_log()
{
    if (log_chat == 0)
        return;
    if (!chat_log.is_open()) {
        open_chat_log();
        return;
    }
    const struct tm now = local_now();
    const std::string stamp = format_time("Hourly time-stamp: log continued at %Y-%m-%d %H:%M:%S localtime", now);
    append_line(chat_log, stamp + " (" + zone_name(now) + ")\n");
}

void close_chat_log()
{
    chat_log.close();
    srv_log.close();
}
