/*
 * Resolves a host name into addresses, connects to one of them within a time limit and moves bytes
 * over the connection. The entries socket_resolve collects are the ones socket_connect takes, one
 * per call. A connection is made on a non-blocking descriptor, which is switched to blocking
 * before the caller gets it. The timed waits for connecting, reading and writing all go through
 * poll_for, so they share one treatment of interruptions and errors.
 */
#include "platform/sockets.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace {

using steady = std::chrono::steady_clock;

// The deadline is fixed once at entry, so interruptions cannot lengthen the wait: with 500 ms and
// a signal after 200 ms, the next poll gets about 300 ms.
int poll_for(int fd, short events, int timeout_ms)
{
    const steady::time_point until = steady::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        pollfd entry{fd, events, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - steady::now()).count();
        // poll takes a negative time as "wait for ever", so an expired deadline becomes 0, a last
        // look without waiting.
        int ready = ::poll(&entry, 1, left < 0 ? 0 : static_cast<int>(left));
        if (ready > 0) {
            // poll counts a descriptor that is not open as a ready entry; here it becomes an
            // ordinary failure with errno set.
            if ((entry.revents & POLLNVAL) != 0) {
                errno = EBADF;
                return -1;
            }
            return 1;
        }
        if (ready == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace

void socket_layer_start()
{
    static std::once_flag started;
    std::call_once(started, [] { std::signal(SIGPIPE, SIG_IGN); });
}

bool socket_resolve(const char *host, uint16_t port, std::vector<socket_address> &out, std::string &error)
{
    out.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    int result = ::getaddrinfo(host, service.c_str(), &hints, &found);
    if (result != 0) {
        // EAI_SYSTEM means that the reason is in errno, not in the resolver's own code.
        error = result == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(result);
        return false;
    }
    for (addrinfo *entry = found; entry != nullptr; entry = entry->ai_next) {
        if ((entry->ai_family != AF_INET && entry->ai_family != AF_INET6) ||
            entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        socket_address address;
        address.family = entry->ai_family;
        address.type = entry->ai_socktype;
        address.protocol = entry->ai_protocol;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        out.push_back(address);
    }
    ::freeaddrinfo(found);
    return true;
}

int socket_connect(const socket_address &to, int timeout_ms, int receive_buffer)
{
    // Non-blocking from the start, so that connect returns at once and poll_for can limit the
    // wait.
    int fd = ::socket(to.family, to.type | SOCK_CLOEXEC | SOCK_NONBLOCK, to.protocol);
    if (fd < 0)
        return -1;
    if (receive_buffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&to.address), to.length);
    if (result != 0 && errno == EINPROGRESS) {
        int ready = poll_for(fd, POLLOUT, timeout_ms);
        int pending = 0;
        socklen_t size = sizeof pending;
        if (ready == 0) {
            errno = ETIMEDOUT;
        } else if (ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) == 0) {
            if (pending == 0)
                result = 0;
            else
                errno = pending;
        }
    }
    if (result != 0 || socket_set_blocking(fd, true) != 0) {
        // close may overwrite errno, and the caller needs the reason of the first failure.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int socket_set_blocking(int fd, bool blocking)
{
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return -1;
    flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return ::fcntl(fd, F_SETFL, flags) < 0 ? -1 : 0;
}

int socket_set_no_delay(int fd)
{
    int on = 1;
    return ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int socket_wait_readable(int fd, int timeout_ms) { return poll_for(fd, POLLIN, timeout_ms); }

int socket_wait_writable(int fd, int timeout_ms) { return poll_for(fd, POLLOUT, timeout_ms); }

long socket_send(int fd, const void *data, size_t count)
{
    return static_cast<long>(::send(fd, data, count, MSG_NOSIGNAL));
}

long socket_receive(int fd, void *buffer, size_t size, bool peek)
{
    // The descriptor is normally in blocking mode, so not waiting has to be asked for on each
    // call.
    return static_cast<long>(::recv(fd, buffer, size, MSG_DONTWAIT | (peek ? MSG_PEEK : 0)));
}

void socket_close(int fd)
{
    if (fd < 0)
        return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

std::string socket_error_text(int error_number)
{
    char text[256] = "";
    // The GNU form returns the text, which need not be the buffer.
    const char *message = ::strerror_r(error_number, text, sizeof text);
    return message != nullptr ? message : "Unknown error";
}
