// One client connection's byte pipe: a non-blocking TCP socket, upgraded in place to TLS (server side)
// after the server has agreed to REQUEST_ENCRYPTION.
#pragma once
#include "frame.h"

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace local_server {

enum class io { done, want_read, want_write, closed, failed };

struct io_result {
    io state = io::done;
    size_t count = 0;
};

struct ssl_ctx_free {
    void operator()(SSL_CTX *ctx) const { SSL_CTX_free(ctx); }
};
using ssl_ctx_ptr = std::unique_ptr<SSL_CTX, ssl_ctx_free>;

// A TLS server context with the certificate chain and key of the two PEM files; null with `error` set
// when either cannot be used.
ssl_ctx_ptr make_server_context(const std::string &certificate_file, const std::string &key_file,
                                std::string &error);

// The reason text of the first queued OpenSSL error (the queue is emptied), or `fallback`.
std::string openssl_reason(const std::string &fallback);

class transport {
public:
    explicit transport(int fd);   // takes the socket and makes it non-blocking
    ~transport();
    transport(const transport &) = delete;
    transport &operator=(const transport &) = delete;

    int fd() const { return fd_; }
    bool tls() const { return ssl_ != nullptr; }
    bool handshake_done() const { return ssl_ != nullptr && handshake_done_; }
    const std::string &error() const { return error_; }
    std::string tls_summary() const;   // protocol version and cipher, once the handshake is done

    // Starts the server side of a TLS handshake on the connection; false when OpenSSL refuses.
    bool begin_tls(SSL_CTX *context);
    io_result handshake();
    io_result read(uint8_t *buffer, size_t size);
    io_result write(const uint8_t *data, size_t size);
    // Best effort: a TLS close notification, then the socket is shut down both ways.
    void close();

private:
    io_result ssl_outcome(int code, const char *what);

    int fd_;
    SSL *ssl_ = nullptr;
    bool handshake_done_ = false;
    bool ssl_fatal_ = false;
    bool closed_ = false;
    std::string error_;
};

// Waits at most until `deadline` for the socket to be ready for `events` (poll flags); false on time-out.
bool wait_ready(int fd, short events, std::chrono::steady_clock::time_point deadline);

// Framed bytes waiting to be written to one connection.
class outbox {
public:
    bytes &buffer() { return buffer_; }   // append frames here
    size_t pending() const { return buffer_.size() - sent_; }
    // Writes as much as the connection takes now.
    io_result flush(transport &to);

private:
    bytes buffer_;
    size_t sent_ = 0;
};

} // namespace local_server
