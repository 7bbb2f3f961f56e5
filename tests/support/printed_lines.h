// The lines printed for the player while a PrintedLines lives: it stands in for the chat behind the print
// sink, from any thread, and puts the chat back at its end.
#pragma once
#include "chat/text.h"
#include "core/print_sink.h"

#include <SDL.h>

#include <mutex>
#include <string>
#include <vector>

namespace qd_test {

// Text sent to the print sink lands in a static callback, which copies it with its colour, channel
// and calling thread into one mutex-guarded list. That list belongs to the process, not to an
// instance, so the static readers work without an object.
struct printed_line {
    uint8_t colour;
    uint8_t channel;
    std::string text;
    SDL_threadID thread;
};

class PrintedLines {
public:
    PrintedLines()
    {
        // Emptied before the sink is set, since the destructor leaves the lines of an earlier
        // instance in the list.
        clear();
        set_print_sink(capture);
    }
    ~PrintedLines() { set_print_sink(put_colored_text_in_buffer); }
    PrintedLines(const PrintedLines &) = delete;
    PrintedLines &operator=(const PrintedLines &) = delete;

    // Returns a copy made under the lock, so a caller can walk it while other threads print.
    static std::vector<printed_line> lines()
    {
        std::lock_guard<std::mutex> lock(guard());
        return store();
    }
    static void clear()
    {
        std::lock_guard<std::mutex> lock(guard());
        store().clear();
    }
    // The needle must lie within one printed line; text split over two is not found.
    static bool contains(const std::string &needle)
    {
        for (const printed_line &line : lines())
            if (line.text.find(needle) != std::string::npos)
                return true;
        return false;
    }

private:
    static std::mutex &guard()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<printed_line> &store()
    {
        static std::vector<printed_line> s;
        return s;
    }
    static int capture(uint8_t colour, uint8_t channel, const unsigned char *text, int len)
    {
        // A negative len means zero-terminated text; otherwise exactly len bytes are taken, so
        // "hello" with 3 is kept as "hel".
        std::string line = len < 0 ? std::string(reinterpret_cast<const char *>(text))
                                   : std::string(reinterpret_cast<const char *>(text), static_cast<size_t>(len));
        std::lock_guard<std::mutex> lock(guard());
        store().push_back({colour, channel, line, SDL_ThreadID()});
        return 1;
    }
};

} // namespace qd_test
