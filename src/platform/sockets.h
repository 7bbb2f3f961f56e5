// platform/sockets.h: the few socket calls the game connection needs, over POSIX sockets: name
// resolution, a connect with a time limit, blocking mode, Nagle's algorithm, waiting for data, sending,
// receiving (with peeking) and closing. Every call reports failure with the system's error number.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/socket.h>

// One result of a name lookup, ready to connect to.
struct socket_address {
    int family = 0;   // AF_INET or AF_INET6
    int type = 0;
    int protocol = 0;
    sockaddr_storage address{};
    socklen_t length = 0;
};

// Starts the socket layer once per process: a write to a connection the peer closed must fail with an
// error, not end the process with SIGPIPE (TLS writes go through OpenSSL, which cannot ask for that).
void socket_layer_start();

// The IPv4 and IPv6 addresses of `host` for a stream connection to `port`, in the system's order; false
// with the resolver's error text when the name cannot be resolved.
bool socket_resolve(const char *host, uint16_t port, std::vector<socket_address> &out, std::string &error);

// A socket connected to `to` within `timeout_ms`, left in blocking mode; -1 with errno set on failure
// (ETIMEDOUT when the time ran out). A `receive_buffer` above 0 fixes the kernel's receive buffer at
// that many bytes before the connection is made, so the window the peer is offered says so.
int socket_connect(const socket_address &to, int timeout_ms, int receive_buffer = 0);

int socket_set_blocking(int fd, bool blocking);   // 0, or -1 with errno
int socket_set_no_delay(int fd);                  // TCP_NODELAY on; 0, or -1 with errno

// Waits at most `timeout_ms` for `fd` to become readable (or to report an error or the peer's close),
// retrying when interrupted: 1 readable, 0 not, -1 with errno on failure.
int socket_wait_readable(int fd, int timeout_ms);
// Waits for `fd` to become writable the same way.
int socket_wait_writable(int fd, int timeout_ms);

// One send without SIGPIPE; the count sent, or -1 with errno (EINTR included).
long socket_send(int fd, const void *data, size_t count);
// One read that never waits: the count read, 0 when the peer closed, -1 with errno (EAGAIN when nothing
// is there).
long socket_receive(int fd, void *buffer, size_t size, bool peek);

// Shuts the connection down both ways and closes the handle; errors are ignored.
void socket_close(int fd);

// The system's text for an error number.
std::string socket_error_text(int error_number);
