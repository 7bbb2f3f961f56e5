/*
 * Opens a non-blocking loopback socket and hands out the connections that reach it. open must
 * succeed before port and accept_one are of use. The listening socket closes with the object,
 * while an accepted descriptor is the caller's to close.
 */
#include "listener.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace local_server {

listener::~listener()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool listener::open(uint16_t port, std::string &error)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    int on = 1;
    // Lets a restarted server bind its port while old connections linger in TIME_WAIT.
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd_);
        // Keeps the destructor from closing the same descriptor again.
        fd_ = -1;
        return false;
    }
    // Reads back the bound address, since for port 0 only the system knows the number.
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &size);
    port_ = ntohs(address.sin_port);
    return true;
}

int listener::accept_one() const
{
    for (;;) {
        int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // A signal interrupted the call, which says nothing about waiting connections, so it is
        // tried again.
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd >= 0) {
            int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        return fd;
    }
}

} // namespace local_server
