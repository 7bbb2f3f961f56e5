/*
 * Routes player text and chat log lines through two atomic function pointers that start at the log
 * fallbacks and are never null, so callers need no check. Player text is offered to hold_print
 * first; chat log lines go straight to their sink.
 */
#include "core/print_sink.h"

#include "core/held_output.h"
#include "core/qdloggingwrapper.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Colour codes (127 and up) mean nothing in a log file.
std::string printable_line(const unsigned char *text, int len)
{
    std::string line;
    if (text == nullptr)
        return line;
    const size_t length = len < 0 ? std::strlen(reinterpret_cast<const char *>(text)) : static_cast<size_t>(len);
    line.reserve(length);
    // Stops at a zero byte even inside the given length; codes 127 to 154 are dropped, so 'a',
    // 137, 'b' gives "ab", while 155 stays.
    for (size_t i = 0; i < length && text[i] != 0; ++i)
        if (text[i] < 127 || text[i] > 127 + 27)
            line.push_back(static_cast<char>(text[i]));
    return line;
}

int print_to_log(uint8_t colour, uint8_t channel, const unsigned char *text, int len)
{
    log_info(__FILE__, __LINE__, "[channel %u, colour %u] %s", channel, colour, printable_line(text, len).c_str());
    return 1;
}

void chat_log_to_log(uint8_t channel, const unsigned char *text, int len)
{
    log_info(__FILE__, __LINE__, "[chat log %u] %s", channel, printable_line(text, len).c_str());
}

// Other threads (the texture workers, the network thread) may print while start-up installs the sinks.
std::atomic<print_sink_func> sink{print_to_log};
std::atomic<chat_log_sink_func> chat_log_sink{chat_log_to_log};

} // namespace

void set_print_sink(print_sink_func new_sink)
{
    sink.store(new_sink != nullptr ? new_sink : print_to_log);
}

void set_chat_log_sink(chat_log_sink_func new_sink)
{
    chat_log_sink.store(new_sink != nullptr ? new_sink : chat_log_to_log);
}

int print_to_player(uint8_t colour, uint8_t channel, const unsigned char *text, int len)
{
    // A held line never reaches the sink; the caller gets 1, as from print_to_log.
    if (quenvar_dovri::hold_print(colour, channel, text, len))
        return 1;
    // The pointer is read once per call, so a sink just replaced may still be running on another
    // thread.
    return sink.load()(colour, channel, text, len);
}

void print_to_chat_log(uint8_t channel, const unsigned char *text, int len)
{
    chat_log_sink.load()(channel, text, len);
}
