/*
 * Redirects a thread's log lines and prints into a held_output and replays them later. A
 * thread-local pointer names the current target; holding_output sets it and puts the previous one
 * back, so scopes must end in reverse order, on the thread that began them. With no target, the
 * hold functions return false and the line is left to the caller.
 */
#include "core/held_output.h"

#include "core/print_sink.h"

#include <cstring>

namespace quenvar_dovri {

namespace {

thread_local held_output *holder = nullptr;

} // namespace

holding_output::holding_output(held_output &into) : outer(holder)
{
    holder = &into;
}

holding_output::~holding_output()
{
    holder = outer;
}

bool hold_log_line(LogLevelType level, const std::string &message, const char *file, unsigned line)
{
    if (holder == nullptr)
        return false;
    holder->keep({false, level, 0, 0, message, file, line});
    return true;
}

bool hold_print(uint8_t colour, uint8_t channel, const unsigned char *text, int len)
{
    if (holder == nullptr)
        return false;
    // Copied because the line outlives this call; a negative len means NUL-terminated text, and
    // null text gives an empty line.
    std::string copy;
    if (text != nullptr)
        copy.assign(reinterpret_cast<const char *>(text),
                    len < 0 ? std::strlen(reinterpret_cast<const char *>(text)) : static_cast<size_t>(len));
    holder->keep({true, llt_info, colour, channel, std::move(copy), nullptr, 0});
    return true;
}

void held_output::keep(line &&l)
{
    if (lines.size() < max_lines)
        lines.push_back(std::move(l));
    else
        ++dropped;
}

void held_output::give_out()
{
    // Taken out first: if the calling thread holds into this same object, log_message would add to
    // lines during the loop.
    std::vector<line> taken;
    taken.swap(lines);
    const size_t not_kept = dropped;
    dropped = 0;
    for (const line &l : taken) {
        if (l.printed)
            print_to_player(l.colour, l.channel, reinterpret_cast<const unsigned char *>(l.text.c_str()),
                            static_cast<int>(l.text.size()));
        else
            log_message(l.level, l.text, l.file, l.source_line);
    }
    if (not_kept > 0)
        log_message(llt_warning,
                    std::to_string(not_kept) + " more lines logged or printed on another thread were left out",
                    __FILE__, __LINE__);
}

} // namespace quenvar_dovri
