// Everything the client logs while a LogLines lives, read back as text (the logs stay open), for the tests
// of lines a module must or must not log.
#pragma once
#include "core/logging.h"
#include "support/test_support.h"

#include <filesystem>
#include <string>

namespace qd_test {

class LogLines {
public:
    explicit LogLines(quenvar_dovri::LogLevelType level = quenvar_dovri::llt_debug)
    {
        quenvar_dovri::init_logging(dir_.file("log"));
        quenvar_dovri::set_log_level(level);
    }
    ~LogLines() { quenvar_dovri::exit_logging(); }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    std::string text() const
    {
        std::string all;
        for (const auto &entry : std::filesystem::directory_iterator(dir_.file("log")))
            all += read_file(entry.path().string());
        return all;
    }
    size_t count(const std::string &needle) const
    {
        const std::string all = text();
        size_t n = 0;
        for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1))
            ++n;
        return n;
    }
    bool contains(const std::string &needle) const { return count(needle) > 0; }
    // Logs a line of its own, so that the next line is never folded into a repeat of the one before.
    void mark()
    {
        quenvar_dovri::log_message(quenvar_dovri::llt_error, "mark " + std::to_string(++marks_), __FILE__, __LINE__);
    }

private:
    TempDir dir_;
    int marks_ = 0;
};

} // namespace qd_test
