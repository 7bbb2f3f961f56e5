// The project's local game server run as a process beside the client: started on a free port of its own
// on the generated sample data, and the sample data's "local" profile pointed at that port.
#pragma once
#include "support/test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace qd_e2e {

struct server_process {
    pid_t pid = -1;
    uint16_t port = 0;
    ~server_process()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Starts the local server on a free port with the extra arguments; its port is what it prints once it
// listens.
inline bool start_server(const std::string &data, const qd_test::TempDir &home, server_process &server,
                         const std::vector<std::string> &extra = {})
{
    const std::string program = qd_test::binary_dir() + "/tools/local_server/qd_local_server";
    const std::string out = home.file("server_out.txt"), err = home.file("server_err.txt");
    server.pid = fork();
    if (server.pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        std::vector<std::string> words = {program, "--data", data, "--port", "0"};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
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
