// Everything logged while a capture lives, read back as text: the tests of messages a module must log.
#pragma once
#include <filesystem>
#include <string>

#include "core/logging.h"
#include "support/test_support.h"

namespace qd_test {

class LogCapture {
public:
    LogCapture()
    {
        quenvar_dovri::init_logging(dir_.file("log"));
        quenvar_dovri::set_log_level(quenvar_dovri::llt_debug);
    }
    ~LogCapture() { quenvar_dovri::exit_logging(); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    // Ends the capture and returns every line written.
    std::string text()
    {
        quenvar_dovri::exit_logging();
        std::string all;
        for (const auto &entry : std::filesystem::directory_iterator(dir_.file("log")))
            all += read_file(entry.path().string());
        return all;
    }
    bool contains(const std::string &needle) { return text().find(needle) != std::string::npos; }
    size_t count(const std::string &needle)
    {
        const std::string t = text();
        size_t n = 0;
        for (size_t at = t.find(needle); at != std::string::npos; at = t.find(needle, at + 1))
            n++;
        return n;
    }

private:
    TempDir dir_;
};

} // namespace qd_test
