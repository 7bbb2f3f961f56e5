// The client run as a process on generated sample data: the data folder, the launch in a home folder of its
// own, and the waits on its logs and its end.
#pragma once
#include "support/test_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qd_e2e {

namespace fs = std::filesystem;

// Writes the sample data folder with the project's generator; "" on success, else what went wrong.
inline std::string write_sample_data(const std::string &folder)
{
    std::string generator = qd_test::binary_dir() + "/tools/sample_data/sample_data";
    if (!fs::exists(generator))
        return "no generator at " + generator;
    std::string command = "'" + generator + "' '" + folder + "' 2>&1";
    return std::system(command.c_str()) == 0 ? "" : "the generator failed for " + folder;
}

struct client_process {
    pid_t pid = -1;
    std::string stdout_file;
    std::string stderr_file;
    std::string documents;   // the per-user documents folder the client was given
};

// Starts the client in `data` (its working folder, so its data folder "./") with HOME at `home` and the
// documents folder at `documents` (empty: "Documents" in `home`). `display` empty removes every display
// variable.
inline client_process start_client_on(const std::string &data, const qd_test::TempDir &home,
                                      const std::vector<std::string> &args, const std::string &display,
                                      const std::string &documents = "")
{
    client_process run;
    run.stdout_file = home.file("stdout.txt");
    run.stderr_file = home.file("stderr.txt");
    run.documents = documents.empty() ? home.path() + "/Documents" : documents;
    std::string program = qd_test::binary_dir() + "/quenvar_dovri";
    run.pid = fork();
    if (run.pid == 0) {
        int out = open(run.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(run.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0)
            dup2(out, STDOUT_FILENO);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", run.documents.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // Sound goes to OpenAL Soft's silent back-end unless the test chose another (a wave file).
        setenv("ALSOFT_DRIVERS", "null", 0);
        // The system's GL driver and D-Bus keep one-time allocations to the end, which a sanitizer build
        // would report as leaks and turn into the exit code that these tests check.
        const char *asan = std::getenv("ASAN_OPTIONS");
        std::string options = asan != nullptr && asan[0] != '\0' ? std::string(asan) + ":" : std::string();
        setenv("ASAN_OPTIONS", (options + "detect_leaks=0").c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        if (display.empty()) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        } else {
            setenv("DISPLAY", display.c_str(), 1);
        }
        if (chdir(data.c_str()) != 0)
            _exit(126);
        std::vector<char *> argv{program.data()};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return run;
}

// Waits for the process to end; false (after killing it) when it is still running after a minute.
inline bool wait_for_exit(pid_t pid, int &status)
{
    for (int i = 0; i < 6000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// The log file of a thread ("main", "server_message", ...) anywhere below `folder`; "" when none.
inline std::string find_thread_log(const std::string &folder, const std::string &thread)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(thread + "_", 0) == 0 && it->path().extension() == ".log")
            return it->path().string();
    }
    return "";
}

// The first file of this name below the folder, "" when there is none.
inline std::string find_file(const std::string &folder, const std::string &name)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().filename() == name)
            return it->path().string();
    return "";
}

// Waits until the log of `thread` appears below the run's documents folder, checking every `poll`;
// "" when the client ended first or it did not appear within a minute (a start on a loaded machine, its
// software renderer's threads among many others, outlasted a wait of 10 s).
inline std::string wait_for_thread_log(const client_process &run, const std::string &thread,
                                       std::chrono::milliseconds poll)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        std::string log = find_thread_log(run.documents, thread);
        if (!log.empty())
            return log;
        int status;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid)
            return "";
        std::this_thread::sleep_for(poll);
    }
    return "";
}

// The network thread opens its log once the main loop has started it, so its log marks the loop.
// "" when the client ended first or the loop never started.
inline std::string wait_for_main_loop(const client_process &run)
{
    return wait_for_thread_log(run, "server_message", std::chrono::milliseconds(2));
}

// Position just after `needle` found at or after `from` in `text`, or npos.
inline size_t find_after(const std::string &text, const std::string &needle, size_t from)
{
    size_t at = text.find(needle, from);
    return at == std::string::npos ? at : at + needle.size();
}

// The first of `lines` that does not follow the ones before it in `text`; "" when all appear in order.
inline std::string first_out_of_order(const std::string &text, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        size_t next = find_after(text, line, at);
        if (next == std::string::npos)
            return line;
        at = next;
    }
    return "";
}

// The local game server as a process of its own, stopped with the test.
struct server_process {
    pid_t pid = -1;
    uint16_t port = 0;
    std::chrono::steady_clock::time_point listening_at;   // when its listening line was seen
    ~server_process()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Starts the local server on a free port with a fast clock (a game second in 20 ms), without showers (the
// frames the tests read are dry unless they ask for rain) and any further options, which come last and so
// win; its port is what it prints once it listens.
inline bool start_server(const std::string &data, const qd_test::TempDir &home, server_process &server,
                         const std::vector<std::string> &options = {})
{
    const std::string program = qd_test::binary_dir() + "/tools/local_server/qd_local_server";
    const std::string out = home.file("server_out.txt"), err = home.file("server_err.txt");
    std::vector<std::string> args = {program, "--data", data, "--port", "0", "--game-second-ms", "20",
                                     "--showers-every", "0"};
    args.insert(args.end(), options.begin(), options.end());
    server.pid = fork();
    if (server.pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    for (int i = 0; i < 500; ++i) {
        std::smatch found;
        const std::string printed = qd_test::read_file(out);
        static const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        if (std::regex_search(printed, found, listening)) {
            server.port = static_cast<uint16_t>(std::stoi(found[1]));
            // The line is printed right after the server made its world; it was looked for every 10 ms.
            server.listening_at = std::chrono::steady_clock::now() - std::chrono::milliseconds(5);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Points the sample data's "local" profile at the server's port.
inline void use_port_for_local_profile(const std::string &data, uint16_t port)
{
    const std::string path = data + "/servers.lst";
    std::istringstream lines(qd_test::read_file(path));
    std::string line, rewritten;
    while (std::getline(lines, line)) {
        if (line.rfind("local ", 0) == 0)
            line = std::regex_replace(line, std::regex("^local local 127\\.0\\.0\\.1 [0-9]+"),
                                      "local local 127.0.0.1 " + std::to_string(port));
        rewritten += line + "\n";
    }
    std::ofstream(path, std::ios::trunc) << rewritten;
}

} // namespace qd_e2e
