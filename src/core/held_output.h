// core/held_output.h: the lines a helper thread logs and prints to the player, held in their order and given
// out later on the thread that waits for its work, so that they reach that thread's log file and console as
// if the work had run there (a thread of its own has no log file, and the console is the main thread's).
#pragma once
#include "core/logging.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenvar_dovri {

class held_output {
public:
    held_output() = default;
    held_output(const held_output &) = delete;
    held_output &operator=(const held_output &) = delete;

    // Gives out what was held, in order, through the calling thread's log and the print sink, and forgets it.
    void give_out();
    bool empty() const { return lines.empty() && dropped == 0; }

    // A damaged file can make a reader log a line for each of its records: past this many lines only their
    // count is kept, and given out in a line of its own after them.
    static constexpr size_t max_lines = 10000;

private:
    friend class holding_output;
    friend bool hold_log_line(LogLevelType, const std::string &, const char *, unsigned);
    friend bool hold_print(uint8_t, uint8_t, const unsigned char *, int);

    struct line {
        bool printed;          // a line for the player, else one for the log
        LogLevelType level;
        uint8_t colour;
        uint8_t channel;
        std::string text;
        const char *file;      // a source file name, which lives as long as the program
        unsigned source_line;
    };
    void keep(line &&l);

    std::vector<line> lines;
    size_t dropped = 0;
};

// While one lives, what the calling thread logs or prints goes into `into` instead. Nests; the inner one wins.
class holding_output {
public:
    explicit holding_output(held_output &into);
    ~holding_output();
    holding_output(const holding_output &) = delete;
    holding_output &operator=(const holding_output &) = delete;

private:
    held_output *outer;
};

// For the log and the print sink: true when the calling thread holds its lines, so that this one is held
// (or, past the bound, counted) and not written now.
bool hold_log_line(LogLevelType level, const std::string &message, const char *file, unsigned line);
bool hold_print(uint8_t colour, uint8_t channel, const unsigned char *text, int len);

} // namespace quenvar_dovri
