// A port of this machine held for a test, so a connection can be made without a server behind it.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace qd_test {

// A port of this machine held for the test: a connection to it succeeds, without any server behind it,
// when it listens, and is refused at once when it does not.
class held_port {
public:
    explicit held_port(bool listening)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            (listening && listen(fd_, 4) != 0) || getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~held_port()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    held_port(const held_port &) = delete;
    held_port &operator=(const held_port &) = delete;
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

} // namespace qd_test
