/*
 * Moves bytes between a non-blocking socket and the server, plain at first and through OpenSSL
 * once begin_tls has run. Each read, write or handshake step reports done, a direction to wait
 * for, closed or failed, so the caller can poll and call again. The outbox keeps unsent bytes and
 * its place in them across such waits. The transport owns both the descriptor and the SSL object.
 */
#include "transport.h"

#include <openssl/err.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace local_server {

std::string openssl_reason(const std::string &fallback)
{
    // Takes the oldest queued error, then empties the queue so that leftovers are not blamed on a
    // later call. Codes without a known text are given as numbers.
    unsigned long code = ERR_get_error();
    std::string reason;
    if (code != 0) {
        const char *text = ERR_reason_error_string(code);
        reason = text != nullptr ? text : "OpenSSL error " + std::to_string(code);
    }
    ERR_clear_error();
    return reason.empty() ? fallback : reason;
}

ssl_ctx_ptr make_server_context(const std::string &certificate_file, const std::string &key_file,
                                std::string &error)
{
    ERR_clear_error();
    ssl_ctx_ptr context(SSL_CTX_new(TLS_server_method()));
    if (!context) {
        error = "cannot make a TLS context: " + openssl_reason("unknown error");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    // Partial writes let a large buffer go out in pieces that outbox::flush can count. The moving
    // buffer mode is needed because the outbox may reallocate or shift its bytes between a blocked
    // write and its retry, which OpenSSL would otherwise reject.
    SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(context.get(), certificate_file.c_str()) != 1) {
        error = "cannot use the certificate " + certificate_file + ": " + openssl_reason("unknown error");
        return nullptr;
    }
    // The certificate is loaded first because the last check compares the key with it.
    if (SSL_CTX_use_PrivateKey_file(context.get(), key_file.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1) {
        error = "cannot use the key " + key_file + ": " + openssl_reason("unknown error");
        return nullptr;
    }
    return context;
}

transport::transport(int fd) : fd_(fd)
{
    // OpenSSL writes with write(2), not send(2) with MSG_NOSIGNAL: a peer gone away must fail the write,
    // not end the process.
    static std::once_flag quiet_pipes;
    // Ignoring the signal affects the whole process, so it is done once, at the first connection.
    std::call_once(quiet_pipes, [] { std::signal(SIGPIPE, SIG_IGN); });
    int flags = fcntl(fd_, F_GETFL, 0);
    if (flags >= 0)
        fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    // What the system holds unsent for a slow client is kept small, as a game server keeps it, so that
    // what it sends is current: the world waits in our own buffer, where it can be held back.
    const int unsent = 16 * 1024;
    setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &unsent, sizeof unsent);
}

transport::~transport()
{
    // SSL_set_fd does not hand the descriptor over to OpenSSL, so it is closed separately, after
    // the SSL object is gone.
    if (ssl_ != nullptr)
        SSL_free(ssl_);
    if (fd_ >= 0)
        ::close(fd_);
}

// Once ssl_ is set, read and write carry nothing until the handshake is done and then only TLS, so
// bytes meant to go out in the clear must be written before this call.
bool transport::begin_tls(SSL_CTX *context)
{
    ERR_clear_error();
    ssl_ = SSL_new(context);
    if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1) {
        error_ = openssl_reason("cannot start TLS");
        return false;
    }
    SSL_set_accept_state(ssl_);
    return true;
}

// Must directly follow the failed OpenSSL call, since it depends on that call's return code, the
// error queue and errno. Callers clear the last two beforehand so that old errors are not mistaken
// for new ones.
io_result transport::ssl_outcome(int code, const char *what)
{
    int reason = SSL_get_error(ssl_, code);
    switch (reason) {
    case SSL_ERROR_WANT_READ:
        return {io::want_read, 0};
    case SSL_ERROR_WANT_WRITE:
        return {io::want_write, 0};
    case SSL_ERROR_ZERO_RETURN:
        error_ = "TLS connection closed by peer";
        return {io::closed, 0};
    case SSL_ERROR_SYSCALL: {
        // Saved before other calls can change it. Zero means the connection ended without a system
        // error, which counts as closed and not failed.
        int saved = errno;
        ssl_fatal_ = true;
        std::string fallback = saved != 0 ? std::strerror(saved) : "connection lost";
        error_ = std::string(what) + ": " + openssl_reason(fallback);
        return {saved == 0 ? io::closed : io::failed, 0};
    }
    default:
        // After a fatal error OpenSSL forbids SSL_shutdown on the connection; this flag makes
        // close() skip it.
        ssl_fatal_ = true;
        error_ = std::string(what) + ": " + openssl_reason("unknown TLS error");
        return {io::failed, 0};
    }
}

std::string transport::tls_summary() const
{
    if (!handshake_done())
        return "no TLS";
    return std::string(SSL_get_version(ssl_)) + " with " + SSL_get_cipher_name(ssl_);
}

// Call again after each want_read or want_write, once the socket is ready in that direction. Calls
// after success return done at once.
io_result transport::handshake()
{
    if (ssl_ == nullptr)
        return {io::failed, 0};
    if (handshake_done_)
        return {io::done, 0};
    ERR_clear_error();
    errno = 0;
    int code = SSL_do_handshake(ssl_);
    if (code == 1) {
        handshake_done_ = true;
        return {io::done, 0};
    }
    io_result result = ssl_outcome(code, "TLS handshake failed");
    if (result.state == io::closed)
        result.state = io::failed;   // a peer that hangs up mid-handshake refused it
    return result;
}

io_result transport::read(uint8_t *buffer, size_t size)
{
    if (ssl_ != nullptr) {
        if (!handshake_done_)
            return {io::want_read, 0};
        ERR_clear_error();
        errno = 0;
        size_t got = 0;
        // One call may leave decrypted bytes inside OpenSSL, where poll on the socket does not see
        // them, so the caller should read on until want_read. TLS can also answer a read with
        // want_write.
        int code = SSL_read_ex(ssl_, buffer, size, &got);
        if (code == 1)
            return {io::done, got};
        return ssl_outcome(code, "TLS read failed");
    }
    for (;;) {
        ssize_t got = ::recv(fd_, buffer, size, 0);
        if (got > 0)
            return {io::done, size_t(got)};
        // Zero means the peer ended its stream, so the buffer size must not be 0, which would look
        // the same.
        if (got == 0) {
            error_ = "connection closed by peer";
            return {io::closed, 0};
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return {io::want_read, 0};
        error_ = std::string("read failed: ") + std::strerror(errno);
        return {errno == ECONNRESET ? io::closed : io::failed, 0};
    }
}

io_result transport::write(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {io::done, 0};
    if (ssl_ != nullptr) {
        // Progress now depends on the handshake, so nothing is accepted and the caller keeps its
        // bytes.
        if (!handshake_done_)
            return {io::want_read, 0};
        ERR_clear_error();
        errno = 0;
        size_t put = 0;
        int code = SSL_write_ex(ssl_, data, size, &put);
        if (code == 1)
            return {io::done, put};
        return ssl_outcome(code, "TLS write failed");
    }
    for (;;) {
        ssize_t put = ::send(fd_, data, size, MSG_NOSIGNAL);
        // The count may be smaller than the size asked for; the rest is the caller's to send
        // again.
        if (put >= 0)
            return {io::done, size_t(put)};
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return {io::want_write, 0};
        error_ = std::string("write failed: ") + std::strerror(errno);
        return {errno == EPIPE || errno == ECONNRESET ? io::closed : io::failed, 0};
    }
}

// Acts once. The descriptor stays open until the destructor, so its number cannot be reused by
// another connection while this object still holds it.
void transport::close()
{
    if (fd_ < 0 || closed_)
        return;
    closed_ = true;
    if (ssl_ != nullptr && handshake_done_ && !ssl_fatal_) {
        ERR_clear_error();
        // Called once and without waiting for the peer's own notification, as the socket is shut
        // down right after.
        SSL_shutdown(ssl_);
        ERR_clear_error();
    }
    ::shutdown(fd_, SHUT_RDWR);
}

bool wait_ready(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0)
            return false;
        pollfd entry{fd, events, 0};
        // The added millisecond makes up for rounding down: with 0.4 ms left, poll waits 1 ms and
        // does not spin on 0. Each wait is at most a second, so 2500 ms takes several rounds, each
        // measuring the time left anew.
        int ready = ::poll(&entry, 1, int(std::min<long long>(left.count() + 1, 1000)));
        // Also true for an error or hang-up, which poll reports unasked; the next read or write
        // tells which.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true;   // let the following call report the socket's own error
    }
}

io_result outbox::flush(transport &to)
{
    // Written bytes are dropped only now and then, so a slow reader costs no copy per frame.
    if (sent_ > 65536 && sent_ * 2 > buffer_.size()) {
        // With 70000 of 100000 bytes sent, the 30000 left move to the front; with 70000 of 200000
        // nothing moves yet. The remainder moved is always smaller than the part dropped.
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(sent_));
        sent_ = 0;
    }
    size_t total = 0;
    while (pending() > 0) {
        io_result put = to.write(buffer_.data() + sent_, pending());
        if (put.state != io::done) {
            // Reports what earlier rounds wrote even though this one stopped. sent_ stays put, so
            // the next flush offers the same bytes first, as OpenSSL requires for a retried write;
            // new frames may only be appended behind them.
            put.count = total;
            return put;
        }
        sent_ += put.count;
        total += put.count;
    }
    buffer_.clear();
    sent_ = 0;
    return {io::done, total};
}

} // namespace local_server
