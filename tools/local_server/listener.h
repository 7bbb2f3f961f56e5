// The listening socket: TCP on 127.0.0.1 only, on a given port or (port 0) on one the system picks.
#pragma once
#include <cstdint>
#include <string>

namespace local_server {

class listener {
public:
    listener() = default;
    ~listener();
    listener(const listener &) = delete;
    listener &operator=(const listener &) = delete;

    bool open(uint16_t port, std::string &error);
    int fd() const { return fd_; }
    uint16_t port() const { return port_; }
    // The next waiting connection (non-blocking, no delay), or -1 when none waits.
    int accept_one() const;

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

} // namespace local_server
