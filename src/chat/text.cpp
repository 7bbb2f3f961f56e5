#include "chat/text.h"

#include "core/qdloggingwrapper.h"

#include <cstring>
#include <string>

// TODO(chat): the display buffers, their wrapping and the chat log file. Until then every line goes to
// the log at info level so no message is lost.

namespace {

// Colour codes (127 and up) mean nothing in a log file.
std::string printable_line(const unsigned char *text, int len)
{
    std::string line;
    if (text == nullptr)
        return line;
    size_t length = len < 0 ? std::strlen(reinterpret_cast<const char *>(text)) : static_cast<size_t>(len);
    line.reserve(length);
    for (size_t i = 0; i < length && text[i] != 0; ++i)
        if (text[i] < 127 || text[i] > 127 + 27)
            line.push_back(static_cast<char>(text[i]));
    return line;
}

} // namespace

int put_colored_text_in_buffer(uint8_t colour, uint8_t channel, const unsigned char *text, int len)
{
    log_info(__FILE__, __LINE__, "[channel %u, colour %u] %s", channel, colour, printable_line(text, len).c_str());
    return 1;
}

void init_text_buffers() {}
void cleanup_text_buffers() {}

void write_to_log(uint8_t channel, const unsigned char *text, int len)
{
    log_info(__FILE__, __LINE__, "[chat log %u] %s", channel, printable_line(text, len).c_str());
}

void open_chat_log() {}

// Option variables; registration sets them to their defaults again.
int show_timestamp = 0;
int log_chat = 2;

int put_text_in_buffer(uint8_t channel, const unsigned char *text, int len)
{
    return put_colored_text_in_buffer(6, channel, text, len);
}
