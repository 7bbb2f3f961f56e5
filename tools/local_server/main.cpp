// qd_local_server: the project's own game server on 127.0.0.1, for the tests and the demo. See README.md.
#include "log.h"
#include "scenario.h"
#include "server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <strings.h>

namespace {

namespace fs = std::filesystem;
using namespace local_server;

// Goes to the standard error stream when parse() refuses the command line; main() then ends with
// code 2.
const char usage[] =
    "usage: qd_local_server [--data DIR] [--port N] [--accounts FILE] [--cert FILE --key FILE]\n"
    "                       [--map NAME] [--game-second-ms MS] [--ping-ms MS] [--book-at-log-in 0|1]\n"
    "                       [--rules-at-first-log-in SECONDS]\n"
    "                       [--showers-every MINUTES] [--start-minute MINUTE]\n"
    "                       [--random SEED [--random-rate N] [--random-disconnect-ms MS]\n"
    "                                      [--random-stream mix|text|actors|commands|quests|books|book-pages|\n"
    "                                                       effects|stats|overflow]]\n"
    "                       [--scenario FILE [--expect-timeout MS] [--accept-timeout MS]]\n";

// The numbers are long because number() writes through a long reference; main() narrows them after
// parse() has checked their ranges. A port or random_seed of -1 means that the option was not
// given, a value number() cannot store since it refuses negatives.
struct options {
    std::string data = ".";
    long port = -1;
    std::string accounts, cert, key, map, scenario;
    long expect_timeout = 10000, accept_timeout = 60000;
    long game_second_ms = 1000;
    long ping_ms = 30000;
    random_stream stream = random_stream::mix;
    long random_seed = -1, random_rate = 50, random_disconnect_ms = 0;
    long book_at_log_in = 0;
    long rules_at_first_log_in = 0;
    long showers_every = 10;
    long start_minute = world::start_minute;
};

// Accepts a decimal number from 0 to maximum that fills the whole text: "80" passes, "80x" leaves
// end on the x and fails, and an empty text leaves end at its start and fails. On failure out
// keeps its earlier value, so a default survives.
bool number(const char *text, long maximum, long &out)
{
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number look bad.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > maximum)
        return false;
    out = value;
    return true;
}

// Takes the arguments as name and value pairs, so a flag without a value cannot be added without
// changing the loop. An unknown name, a missing value or a bad number gives false, perhaps with
// some fields already set. A repeated option keeps its last value.
bool parse(int argc, char **argv, options &o)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const char *value = argv[++i];
        if (name == "--data")
            o.data = value;
        else if (name == "--port") {
            if (!number(value, 65535, o.port))
                return false;
        } else if (name == "--accounts")
            o.accounts = value;
        else if (name == "--cert")
            o.cert = value;
        else if (name == "--key")
            o.key = value;
        else if (name == "--map")
            o.map = value;
        else if (name == "--scenario")
            o.scenario = value;
        else if (name == "--expect-timeout") {
            if (!number(value, 3600000, o.expect_timeout))
                return false;
        } else if (name == "--accept-timeout") {
            if (!number(value, 3600000, o.accept_timeout))
                return false;
        } else if (name == "--game-second-ms") {
            // number() checks the upper bound and stores the value first; the second test then
            // refuses 0, which number() itself lets through.
            if (!number(value, 60000, o.game_second_ms) || o.game_second_ms < 1)
                return false;
        } else if (name == "--ping-ms") {
            if (!number(value, 3600000, o.ping_ms) || o.ping_ms < 1)
                return false;
        } else if (name == "--random-stream") {
            if (!parse_random_stream(value, o.stream))
                return false;
        } else if (name == "--showers-every") {
            if (!number(value, 100000, o.showers_every))
                return false;
        } else if (name == "--start-minute") {
            if (!number(value, 359, o.start_minute))
                return false;
        } else if (name == "--rules-at-first-log-in") {
            if (!number(value, 65535, o.rules_at_first_log_in))
                return false;
        } else if (name == "--book-at-log-in") {
            if (!number(value, 1, o.book_at_log_in))
                return false;
        } else if (name == "--random") {
            if (!number(value, 0xFFFFFFFFL, o.random_seed))
                return false;
        } else if (name == "--random-rate") {
            if (!number(value, 1000000, o.random_rate))
                return false;
        } else if (name == "--random-disconnect-ms") {
            if (!number(value, 86400000, o.random_disconnect_ms))
                return false;
        } else
            return false;
    }
    // Certificate and key are given together or not at all: with --cert alone this compares false
    // with true, and the command line is refused.
    return o.cert.empty() == o.key.empty();
}

// The port of the "local" profile in the data folder's servers.lst (id, folder, address, port, ...).
long local_profile_port(const std::string &data)
{
    // A file that cannot be opened makes the first getline fail, so the caller gets the same -1 as
    // for a file without a usable profile.
    std::ifstream in(fs::path(data) / "servers.lst");
    std::string line;
    while (std::getline(in, line)) {
        // Cuts a comment and the carriage return of a CRLF line. Without either, find_first_of
        // gives npos and substr keeps the whole line.
        line = line.substr(0, line.find_first_of("#\r"));
        std::istringstream fields(line);
        std::string id, folder, address;
        long port = -1;
        // Blank and short lines fail the extraction and are passed over, as is a port of 0 or
        // less. The first "local" line that passes wins, in upper or lower case.
        if (fields >> id >> folder >> address >> port && strcasecmp(id.c_str(), "local") == 0 && port > 0)
            return port & 0xffff;
    }
    return -1;
}

// A signal handler receives nothing but the signal number, so the server it has to stop is reached
// through this pointer.
game_server *running = nullptr;

// Does not test the pointer, so main() sets it before installing the handler. stop() runs in
// signal context here, which limits what it may do.
void on_signal(int) { running->stop(); }

} // namespace

// Runs either a scenario or the full game server. The exit code is 2 when setup fails, 1 when a
// scenario ran but did not pass, and 0 otherwise.
int main(int argc, char **argv)
{
    options o;
    if (!parse(argc, argv, o)) {
        std::fputs(usage, stderr);
        return 2;
    }
    fs::path own = fs::path(o.data) / "local_server";
    // The profile is read when no --port was given; an explicit --port 0 is not negative and goes
    // on to open() as it is.
    if (o.port < 0 && (o.port = local_profile_port(o.data)) < 0) {
        log_line("no --port, and no \"local\" profile in %s", (fs::path(o.data) / "servers.lst").c_str());
        return 2;
    }
    server_settings settings;
    settings.accounts_file = o.accounts.empty() ? (own / "accounts.txt").string() : o.accounts;
    settings.certificate_file = o.cert;
    settings.key_file = o.key;
    // The data folder's own pair is taken when both files exist and --cert was not given.
    // Otherwise the paths stay empty, and a scenario then runs with a null TLS context.
    if (o.cert.empty() && fs::exists(own / "server_cert.pem") && fs::exists(own / "server_key.pem")) {
        settings.certificate_file = (own / "server_cert.pem").string();
        settings.key_file = (own / "server_key.pem").string();
    }
    if (!o.map.empty())
        settings.map_name = o.map;
    settings.game_second_ms = int(o.game_second_ms);
    settings.showers_every = int(o.showers_every);
    settings.start_minute = int(o.start_minute);
    settings.book_at_log_in = o.book_at_log_in == 1;
    settings.rules_at_first_log_in = int(o.rules_at_first_log_in);
    // Seed 0 is a valid seed and turns random traffic on. Without --random the -1 turns into
    // 4294967295 on the next line, so this flag, not the seed, tells whether it was asked for.
    settings.random.on = o.random_seed >= 0;
    settings.random.seed = uint32_t(o.random_seed);
    settings.random.messages_per_second = int(o.random_rate);
    settings.random.mean_disconnect_ms = int(o.random_disconnect_ms);
    settings.random.stream = o.stream;
    settings.ping_interval_ms = int(o.ping_ms);

    std::string error;
    // A scenario needs no game_server: of the settings filled above, this branch uses just the
    // certificate and key paths.
    if (!o.scenario.empty()) {
        std::vector<scenario_step> steps;
        scenario_settings run;
        run.expect_timeout = std::chrono::milliseconds(o.expect_timeout);
        run.accept_timeout = std::chrono::milliseconds(o.accept_timeout);
        // Owns the context while run.tls holds a bare pointer to it, so it has to live until
        // run_scenario() returns.
        ssl_ctx_ptr tls;
        if (!settings.certificate_file.empty() &&
            !(tls = make_server_context(settings.certificate_file, settings.key_file, error))) {
            log_line("%s", error.c_str());
            return 2;
        }
        run.tls = tls.get();
        listener on;
        // The script is loaded before the port is opened, so a script that fails to load ends the
        // program without listening.
        if (!load_scenario(o.scenario, steps, error) || !on.open(uint16_t(o.port), error)) {
            log_line("%s", error.c_str());
            return 2;
        }
        // Printed after open() has succeeded, with the port the listener reports. The flush
        // matters when stdout is a pipe: the line would otherwise sit in the buffer while the
        // scenario waits for a client.
        std::printf("listening on 127.0.0.1:%u\n", on.port());
        std::fflush(stdout);
        scenario_result result = run_scenario(on, steps, run);
        std::printf("scenario %s\n", describe(result, steps.size()).c_str());
        return result.passed ? 0 : 1;
    }

    game_server server;
    if (!server.open(settings, uint16_t(o.port), error)) {
        log_line("%s", error.c_str());
        return 2;
    }
    // Set before the two signal calls; a signal arriving in between would otherwise call stop()
    // through a null pointer.
    running = &server;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    server.run();
    return 0;
}
