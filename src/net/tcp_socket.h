// net/tcp_socket.h: the game connection's socket: one IPv4 or IPv6 TCP connection in blocking mode with
// Nagle's algorithm off, upgraded in place to TLS once the server agreed. Every failure is an exception
// of the TCPSocketError tree, which the connection catches.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

#include <sys/socket.h>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace quenvar_dovri {

// The kernel's receive buffer of the game connection, fixed rather than grown by the kernel (up to tens of
// megabytes): what a flooding server has sent waits here at most, so an answer the server waits for (a
// ping) never queues behind seconds of its messages. A game's stream needs far less, even far away.
constexpr int SERVER_RECEIVE_BUFFER = 128 * 1024;

enum socket_state : int {
    SOCKET_CLOSED = 0,
    SOCKET_TLS_HANDSHAKE = 1,
    SOCKET_CONNECTED = 2,     // plain TCP
    SOCKET_CERT_REJECTED = 3, // the player has not yet chosen to go on with an untrusted certificate
    SOCKET_ENCRYPTED = 4,
};

class TCPSocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class LostConnection : public TCPSocketError {
public:
    LostConnection() : TCPSocketError("Connection lost") {}
};
class InTlsHandshake : public TCPSocketError {
public:
    InTlsHandshake() : TCPSocketError("In TLS handshake process") {}
};
class NotConnected : public TCPSocketError {
public:
    NotConnected() : TCPSocketError("Not connected") {}
};
class ConnectionFailure : public TCPSocketError {
public:
    explicit ConnectionFailure(const std::string &host) : TCPSocketError("Failed to connect to " + host) {}
};
class ResolutionFailure : public TCPSocketError {
public:
    explicit ResolutionFailure(const std::string &host) : TCPSocketError("Failed to resolve host " + host) {}
};
class ReceiveError : public TCPSocketError {
public:
    using TCPSocketError::TCPSocketError;
};
class SendError : public TCPSocketError {
public:
    using TCPSocketError::TCPSocketError;
};
class PollError : public TCPSocketError {
public:
    using TCPSocketError::TCPSocketError;
};
class EncryptError : public TCPSocketError {
public:
    using TCPSocketError::TCPSocketError;
};
class InvalidCertificate : public EncryptError {
public:
    using EncryptError::EncryptError;
};
class HostnameMismatch : public InvalidCertificate {
public:
    HostnameMismatch(std::string requested, std::string certificate_name)
        : InvalidCertificate("The host name of the game server does not match the certificate"),
          _requested(std::move(requested)), _certificate_name(std::move(certificate_name))
    {
    }
    const std::string &requested_name() const { return _requested; }
    const std::string &certificate_name() const { return _certificate_name; }

private:
    std::string _requested;
    std::string _certificate_name;
};

// One system socket address, large enough for IPv6; all zero by default.
class IPAddress {
public:
    IPAddress() = default;
    void set(const sockaddr_storage &address);
    void clear();
    int family() const { return _address.ss_family; }
    const uint8_t *host_bytes() const;   // the 4 IPv4 or 16 IPv6 address bytes, network order
    uint16_t port() const;               // host order
    std::string to_string() const;       // "a.b.c.d:port" or "[v6]:port"

private:
    sockaddr_storage _address{};
};

class TCPSocket {
public:
    TCPSocket();
    ~TCPSocket();
    TCPSocket(const TCPSocket &) = delete;
    TCPSocket &operator=(const TCPSocket &) = delete;

    static void initialize();   // counts the socket; the first starts the socket layer
    static void clean_up();

    // Connects to the first address of `host` that accepts within `time_limit_s` seconds each; raises
    // ResolutionFailure or ConnectionFailure. A connection already open is closed first.
    void connect(const std::string &host, uint16_t port, int time_limit_s);
    // The caller holds mutex(). Never raises; the state is SOCKET_CLOSED afterwards.
    void close_locked();
    unsigned send(const uint8_t *data, unsigned count);
    bool wait_incoming(int ms);
    // At most `size` bytes that have arrived; 0 when there was nothing after all (never waits). The read
    // holds the socket lock, so `generation` (when given) names the connection the bytes came from.
    unsigned receive_or_peek(uint8_t *buffer, unsigned size, bool peek, unsigned *generation = nullptr);
    // TLS holds decrypted bytes that the socket no longer shows as readable.
    bool has_pending_data();
    void set_blocking(bool blocking);
    void set_no_delay();
    // The TLS upgrade in steps that never wait, so that the main loop goes on drawing while a slow or
    // silent server answers: begin_encrypt sets up TLS for `host` and puts the socket in state 1 (nothing
    // for a socket already encrypted); each continue_encrypt takes the handshake as far as the bytes that
    // have arrived allow and is true once it has ended and the certificate was trusted. A handshake not
    // done `time_limit_ms` after it began raises EncryptError.
    void begin_encrypt(const std::string &host, int time_limit_ms);
    bool continue_encrypt();

    socket_state get_state() const { return _state.load(std::memory_order_acquire); }
    void set_state(socket_state state) { _state.store(state, std::memory_order_release); }
    bool is_connected() const;   // states 1, 2 and 4
    // Counts the connections made; the network thread tells one connection's bytes from the next's by it.
    unsigned generation() const { return _generation.load(std::memory_order_acquire); }
    const IPAddress &address() const { return _address; }
    std::mutex &mutex() { return _mutex; }

    static const std::string certificates_directory_name;

private:
    std::string check_ssl_error_locked(int result, int saved_errno);
    void create_context_locked();
    void check_certificate_locked(const std::string &host);
    unsigned receive_tls_locked(uint8_t *buffer, unsigned size);

    std::atomic<int> _fd{-1};
    IPAddress _address;
    SSL_CTX *_ssl_ctx = nullptr;
    SSL *_ssl = nullptr;
    std::mutex _mutex;
    std::atomic<socket_state> _state{SOCKET_CLOSED};
    bool _ssl_fatal = false;
    std::atomic<unsigned> _generation{0};
    std::string _tls_host;                                      // the name the certificate must carry
    std::chrono::steady_clock::time_point _handshake_deadline;

    static int _nr_sockets;
    static bool _initialized;
    static std::mutex _init_mutex;
};

} // namespace quenvar_dovri
