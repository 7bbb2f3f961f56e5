/*
 * Copies a handler's counted text into a string, picks words out of it, and formats and prints the
 * reply, with no state kept between calls.
 */
#include "chat/console_args.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/print_sink.h"

#include <cctype>
#include <cstring>
#include <vector>

std::string command_text(const char *text, int len)
{
    return text != nullptr && len > 0 ? std::string(text, strnlen(text, static_cast<size_t>(len))) : std::string();
}

std::string skip_blanks(const std::string &text)
{
    const size_t at = text.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : text.substr(at);
}

std::string after_first_word(const std::string &text)
{
    // Text that starts with a blank has an empty first word: " a b" gives "a b", while "a b" gives
    // "b".
    size_t p = 0;
    while (p < text.size() && !std::isspace(static_cast<unsigned char>(text[p])))
        ++p;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
        ++p;
    return text.substr(p);
}

std::string formatted_reply(const char *format, const std::string &value, size_t cut)
{
    // The extra byte holds the terminator, so a cut of 99 leaves at most 99 characters.
    std::vector<char> line(cut + 1);
    safe_snprintf(line.data(), line.size(), format, value.c_str());
    return line.data();
}

void print_command_reply(uint8_t colour, const std::string &text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()),
                    static_cast<int>(text.size()));
}
