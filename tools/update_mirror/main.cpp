// qd_update_mirror: serves one folder over HTTP on 127.0.0.1 to the client's updaters, for the demo and
// the tests. It prints "listening on 127.0.0.1:PORT" once it listens; SIGINT or SIGTERM ends it.
#include "mirror.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

update_mirror::mirror_server *running = nullptr;

void on_signal(int) { running->stop(); }

// --root DIR [--port N]; false on anything else.
bool parse(int argc, char **argv, std::string &root, long &port)
{
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        const std::string name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--root") {
            root = value;
        } else if (name == "--port") {
            char *end = nullptr;
            errno = 0;
            port = std::strtol(value, &end, 10);
            if (errno != 0 || end == value || *end != '\0' || port < 0 || port > 65535)
                return false;
        } else {
            return false;
        }
    }
    return !root.empty();
}

} // namespace

int main(int argc, char **argv)
{
    std::string root;
    long port = 0;
    if (!parse(argc, argv, root, port)) {
        std::fputs("usage: qd_update_mirror --root DIR [--port N]\n", stderr);
        return 2;
    }
    update_mirror::mirror_server server;
    std::string error;
    if (!server.open(root, static_cast<uint16_t>(port), error)) {
        std::fprintf(stderr, "qd_update_mirror: %s\n", error.c_str());
        return 2;
    }
    running = &server;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    server.run();
    return 0;
}
