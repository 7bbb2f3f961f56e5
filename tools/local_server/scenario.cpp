/*
 * Reads a scenario script into steps and plays them against one client connection. Script text
 * passes through parse_scenario, which checks a line completely before adding its step, and
 * run_scenario then accepts a client and gives its socket to a runner. The runner keeps one
 * transport and one frame_reader for the whole run, so bytes read past one expected frame wait
 * there for the next expect step. Steps run strictly in order and the first failure ends the run.
 * A failure travels as a false return with its reason in a string, which describe finally turns
 * into a single line.
 */
#include "scenario.h"

#include "protocol.h"
#include "transport.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

#include <poll.h>

namespace local_server {

using steady_clock_point = std::chrono::steady_clock::time_point;

namespace {

// Accepts plain decimal digits only, so signs and blanks fail and the value cannot be negative.
// The limit of nine digits keeps std::stol from throwing, as 999999999 fits even a 32-bit long.
// With a maximum of 255, "256" is still written to value, but the result is false.
bool parse_number(const std::string &word, long maximum, long &value)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stol(word);
    return value <= maximum;
}

// Takes the rest of the line. Each word must have an even number of digits, so "0a ff" and "0aff"
// give the same two bytes while "0 aff" fails. With no words left it succeeds and adds nothing,
// which is why raw tests for empty data itself.
bool parse_hex(std::istringstream &words, bytes &out)
{
    std::string word;
    while (words >> word) {
        if (word.size() % 2 != 0)
            return false;
        for (size_t i = 0; i < word.size(); i += 2) {
            // The cast matters because std::isxdigit is undefined for negative values, which a
            // plain char above 127 may be. Testing both digits first also means std::stoul always
            // has something to convert.
            if (!std::isxdigit(static_cast<unsigned char>(word[i])) ||
                !std::isxdigit(static_cast<unsigned char>(word[i + 1])))
                return false;
            out.push_back(uint8_t(std::stoul(word.substr(i, 2), nullptr, 16)));
        }
    }
    return true;
}

// Cuts long data at 32 bytes to keep a failure message readable: 40 bytes show the first 32 and
// then " ... (40 bytes)", where the number is the full count.
std::string hex_of(const uint8_t *data, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    size_t shown = std::min<size_t>(count, 32);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += ' ';
        // The high half comes first, so the byte 0x3c is written as "3c".
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    if (shown < count)
        text += " ... (" + std::to_string(count) + " bytes)";
    return text;
}

std::string frame_text(uint8_t type, const bytes &data)
{
    std::string text = "type " + std::to_string(type);
    if (!data.empty())
        text += " [" + hex_of(data.data(), data.size()) + "]";
    return text;
}

} // namespace

// All or nothing: a bad line empties steps, sets error with the line's number and ends the parse.
// Text without any step succeeds with an empty list.
bool parse_scenario(std::string_view text, std::vector<scenario_step> &steps, std::string &error)
{
    steps.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    bool closed = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Cutting the comment before splitting into words lets one follow a step on the same line.
        // Lines left blank are skipped but still counted, so the numbers in errors match the file.
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string verb, argument;
        if (!(words >> verb))
            continue;
        // Returns false itself, so that a caller can report the error and leave parse_scenario in
        // one statement.
        auto fail = [&](const std::string &why) {
            error = "line " + std::to_string(number) + ": " + why;
            steps.clear();
            return false;
        };
        if (closed)
            return fail("no step can follow \"close\"");
        scenario_step step;
        step.line = number;
        long value = 0;
        if (verb == "send" || verb == "expect" || verb == "exact") {
            step.what = verb == "send"     ? scenario_step::kind::send
                        : verb == "expect" ? scenario_step::kind::expect
                                           : scenario_step::kind::exact;
            // The bound of 255 makes the later cast to uint8_t lossless.
            if (!(words >> argument) || !parse_number(argument, 255, value))
                return fail(verb + " needs a message type from 0 to 255");
            step.type = uint8_t(value);
            if (!parse_hex(words, step.data))
                return fail("the data are not pairs of hexadecimal digits");
            if (step.data.size() > MAX_FRAME_DATA)
                return fail("more data than one frame holds (use raw)");
        } else if (verb == "raw") {
            step.what = scenario_step::kind::raw;
            if (!parse_hex(words, step.data) || step.data.empty())
                return fail("raw needs pairs of hexadecimal digits");
        } else if (verb == "sleep") {
            step.what = scenario_step::kind::sleep;
            // The last test succeeds in reading only when a further word follows, so "sleep 100
            // 200" is refused.
            if (!(words >> argument) || !parse_number(argument, 600000, value) || (words >> argument))
                return fail("sleep needs a number of milliseconds up to 600000");
            step.milliseconds = int(value);
        } else if (verb == "close") {
            step.what = scenario_step::kind::close;
            if (words >> argument)
                return fail("close takes nothing more");
            closed = true;
        } else {
            return fail("unknown step \"" + verb + "\"");
        }
        steps.push_back(std::move(step));
    }
    return true;
}

bool load_scenario(const std::string &path, std::vector<scenario_step> &steps, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parse_scenario(text.str(), steps, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

namespace {

// One running scenario: the connection and the frames read from it so far.
class runner {
public:
    // Takes over the descriptor, which the destructor closes. The settings are held by reference
    // and must outlive the runner.
    runner(int fd, const scenario_settings &settings) : link_(fd), settings_(settings) {}
    // Covers each way out of run_scenario. It also runs after a close step, so link_.close() has
    // to bear a second call.
    ~runner() { link_.close(); }

    bool run(const scenario_step &step, std::string &why)
    {
        switch (step.what) {
        case scenario_step::kind::send: {
            bytes frame;
            append_frame(frame, step.type, step.data.data(), step.data.size());
            if (!write_all(frame, why))
                return false;
            // TLS starts only after write_all has handed over the whole frame, since the client
            // must read this answer in the clear. LETS_ENCRYPT with no data or a first byte of 0
            // leaves the connection plain.
            bool agreed = step.type == server_msg::LETS_ENCRYPT && !step.data.empty() && step.data[0] != 0;
            return !agreed || encrypt(why);
        }
        case scenario_step::kind::raw:
            return write_all(step.data, why);
        case scenario_step::kind::expect:
        case scenario_step::kind::exact:
            return expect(step, why);
        case scenario_step::kind::sleep:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds));
            return true;
        case scenario_step::kind::close:
            link_.close();
            return true;
        }
        return false;
    }

private:
    // Callers take this once per operation and pass the fixed time to each wait, so a client that
    // trickles bytes cannot stretch the timeout.
    steady_clock_point deadline() const { return std::chrono::steady_clock::now() + settings_.expect_timeout; }

    // Polls for what the transport asked for, not for what the caller is doing: under TLS a write
    // may have to wait for incoming data and a read for room to send.
    bool wait(io state, steady_clock_point until)
    {
        return wait_ready(link_.fd(), state == io::want_write ? POLLOUT : POLLIN, until);
    }

    // The transport may take just part of the data, so the loop goes on from the count already
    // sent until all is gone or the deadline passes.
    bool write_all(const bytes &data, std::string &why)
    {
        steady_clock_point until = deadline();
        size_t sent = 0;
        while (sent < data.size()) {
            io_result put = link_.write(data.data() + sent, data.size() - sent);
            if (put.state == io::done) {
                sent += put.count;
            } else if (put.state == io::want_read || put.state == io::want_write) {
                if (!wait(put.state, until)) {
                    why = "the client took no data for " + std::to_string(settings_.expect_timeout.count()) + " ms";
                    return false;
                }
            } else {
                why = "cannot send: " + link_.error();
                return false;
            }
        }
        return true;
    }

    bool encrypt(std::string &why)
    {
        if (settings_.tls == nullptr) {
            why = "no certificate to encrypt with";
            return false;
        }
        // Bytes already in the reader were taken off the socket as plain data, where the handshake
        // could no longer find them, so the step fails instead of starting TLS.
        if (reader_.buffered() > 0) {
            why = "the client sent bytes before the answer to REQUEST_ENCRYPTION";
            return false;
        }
        if (!link_.begin_tls(settings_.tls)) {
            why = link_.error();
            return false;
        }
        steady_clock_point until = deadline();
        for (;;) {
            io_result step = link_.handshake();
            if (step.state == io::done)
                return true;
            if (step.state != io::want_read && step.state != io::want_write) {
                why = link_.error();
                return false;
            }
            if (!wait(step.state, until)) {
                why = "the TLS handshake did not end within " + std::to_string(settings_.expect_timeout.count()) + " ms";
                return false;
            }
        }
    }

    // Asks the reader for a frame before touching the socket. If one read brought two frames, the
    // second is still buffered and the next expect step gets it without waiting.
    bool expect(const scenario_step &step, std::string &why)
    {
        const bool exact = step.what == scenario_step::kind::exact;
        std::string wanted = (exact ? "exactly " : "") + frame_text(step.type, step.data);
        steady_clock_point until = deadline();
        frame got;
        for (;;) {
            frame_reader::status status = reader_.next(got);
            if (status == frame_reader::status::frame)
                break;
            if (status == frame_reader::status::malformed) {
                why = "expected " + wanted + ", got a frame with length field 0";
                return false;
            }
            uint8_t buffer[16384];
            io_result read = link_.read(buffer, sizeof buffer);
            if (read.state == io::done) {
                reader_.feed(buffer, read.count);
            } else if (read.state == io::want_read || read.state == io::want_write) {
                if (!wait(read.state, until)) {
                    why = "expected " + wanted + ", got nothing within " +
                          std::to_string(settings_.expect_timeout.count()) + " ms";
                    return false;
                }
            } else {
                why = "expected " + wanted + ", but " + link_.error();
                return false;
            }
        }
        // The size test must come before std::equal, which would otherwise run past the end of the
        // received data. For a wanted "01 02", received data "01 02 03" satisfy expect but not
        // exact; with no wanted data, expect checks the type alone.
        bool matches = got.type == step.type && got.data.size() >= step.data.size() &&
                       (!exact || got.data.size() == step.data.size()) &&
                       std::equal(step.data.begin(), step.data.end(), got.data.begin());
        if (!matches)
            why = "expected " + wanted + ", got " + frame_text(got.type, got.data);
        return matches;
    }

    transport link_;
    const scenario_settings &settings_;
    frame_reader reader_;
};

} // namespace

scenario_result run_scenario(const listener &on, const std::vector<scenario_step> &steps,
                             const scenario_settings &settings)
{
    scenario_result result;
    // One deadline covers all attempts: if accept_one yields no descriptor after the listener
    // became ready, the loop waits only for the time that remains.
    steady_clock_point until = std::chrono::steady_clock::now() + settings.accept_timeout;
    int fd = -1;
    while (fd < 0) {
        if (!wait_ready(on.fd(), POLLIN, until)) {
            result.message = "no client connected within " + std::to_string(settings.accept_timeout.count()) + " ms";
            return result;
        }
        fd = on.accept_one();
    }
    runner connection(fd, settings);
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string why;
        if (!connection.run(steps[i], why)) {
            // Counted from 1, so that 0 is free to mean that no step was reached; describe relies
            // on this.
            result.step = i + 1;
            result.line = steps[i].line;
            result.message = why;
            return result;
        }
    }
    // An empty list of steps passes as soon as a client has connected.
    result.passed = true;
    return result;
}

std::string describe(const scenario_result &result, size_t step_count)
{
    if (result.passed)
        return "passed: " + std::to_string(step_count) + " steps";
    if (result.step == 0)
        return "failed before the first step: " + result.message;
    return "step " + std::to_string(result.step) + " (line " + std::to_string(result.line) + ") failed: " + result.message;
}

} // namespace local_server
