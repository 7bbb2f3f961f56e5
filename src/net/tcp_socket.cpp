/*
 * Connects over plain TCP, can upgrade the same descriptor to TLS, and moves bytes either way. The
 * order is connect, then optionally begin_encrypt and repeated continue_encrypt until it returns
 * true, then send and receive_or_peek, which pick the plain or TLS path from the atomic state and
 * refuse during the handshake. The mutex guards the OpenSSL objects and the changes of connection;
 * state, descriptor and generation are atomic so that some paths can read them without it. A
 * failed operation throws but leaves the descriptor open, so the owner still has to close it with
 * close_locked.
 */
#include "net/tcp_socket.h"

#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "platform/sockets.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace quenvar_dovri {

const std::string TCPSocket::certificates_directory_name = "certificates";
int TCPSocket::_nr_sockets = 0;
bool TCPSocket::_initialized = false;
// Guards the count and the flag above, which all sockets of the process share; the per-socket
// mutex cannot protect them.
std::mutex TCPSocket::_init_mutex;

namespace {

// Takes the oldest entry off OpenSSL's error queue of the calling thread, so a second call reports
// the next entry or the fallback. Call it on the thread where the failing call ran.
std::string openssl_reason(const char *fallback)
{
    unsigned long code = ERR_get_error();
    const char *reason = code != 0 ? ERR_reason_error_string(code) : nullptr;
    return reason != nullptr ? reason : fallback;
}

struct free_x509 {
    void operator()(X509 *cert) const { X509_free(cert); }
};

std::string common_name_of(X509 *cert)
{
    X509_NAME *subject = X509_get_subject_name(cert);
    // The -1 starts the search before the first entry, so a subject with several common names
    // yields the first one.
    int index = subject != nullptr ? X509_NAME_get_index_by_NID(subject, NID_commonName, -1) : -1;
    if (index < 0)
        return "<unknown>";
    ASN1_STRING *data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char *text = nullptr;
    int length = data != nullptr ? ASN1_STRING_to_UTF8(&text, data) : -1;
    if (length < 0)
        return "<unknown>";
    // Copies by length because the text may hold a zero byte. The buffer was allocated by OpenSSL
    // and must go back through OPENSSL_free.
    std::string name(reinterpret_cast<char *>(text), static_cast<size_t>(length));
    OPENSSL_free(text);
    return name;
}

// A name from the peer's certificate as it may go into the log: control bytes would forge lines.
std::string printable(std::string text)
{
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, count as below 32
    // and be replaced. As 195 it stays, while a newline (10) becomes '?'.
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return text;
}

} // namespace

void IPAddress::set(const sockaddr_storage &address) { _address = address; }

void IPAddress::clear() { _address = sockaddr_storage{}; }

const uint8_t *IPAddress::host_bytes() const
{
    if (_address.ss_family == AF_INET6)
        return reinterpret_cast<const sockaddr_in6 *>(&_address)->sin6_addr.s6_addr;
    return reinterpret_cast<const uint8_t *>(&reinterpret_cast<const sockaddr_in *>(&_address)->sin_addr);
}

uint16_t IPAddress::port() const
{
    if (_address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&_address)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in *>(&_address)->sin_port);
}

std::string IPAddress::to_string() const
{
    char text[INET6_ADDRSTRLEN] = "";
    bool v6 = _address.ss_family == AF_INET6;
    const char *shown = inet_ntop(v6 ? AF_INET6 : AF_INET, host_bytes(), text, sizeof text);
    std::string host = shown != nullptr ? shown : "<unknown>";
    // The brackets keep the port apart from the colons of an IPv6 address, as in "[::1]:80".
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port());
}

TCPSocket::TCPSocket() { initialize(); }

TCPSocket::~TCPSocket()
{
    {
        // The inner block releases the socket's mutex before clean_up takes the shared one, so the
        // two are not held together here.
        std::lock_guard<std::mutex> lock(_mutex);
        close_locked();
    }
    clean_up();
}

void TCPSocket::initialize()
{
    std::lock_guard<std::mutex> lock(_init_mutex);
    // The postfix increment compares the old count: the first socket sees 0 and starts the layer,
    // a second sees 1 and only counts itself.
    if (_nr_sockets++ == 0 && !_initialized) {
        socket_layer_start();
        _initialized = true;
    }
}

void TCPSocket::clean_up()
{
    std::lock_guard<std::mutex> lock(_init_mutex);
    // Each call must match one initialize. With the last socket gone the flag drops, so the next
    // socket made starts the layer again.
    if (--_nr_sockets == 0 && _initialized)
        _initialized = false;
}

bool TCPSocket::is_connected() const
{
    // One load serves all three comparisons; separate loads could straddle a change of state made
    // by another thread.
    socket_state state = get_state();
    return state == SOCKET_TLS_HANDSHAKE || state == SOCKET_CONNECTED || state == SOCKET_ENCRYPTED;
}

void TCPSocket::connect(const std::string &host, uint16_t port, int time_limit_s)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The lock is dropped again before resolving and connecting, which can take long, so other
        // threads using the mutex are not held up meanwhile.
        close_locked();
    }
    std::vector<socket_address> candidates;
    std::string error;
    if (!socket_resolve(host.c_str(), port, candidates, error)) {
        log_warning(__FILE__, __LINE__, "Cannot resolve %s: %s", host.c_str(), error.c_str());
        throw ResolutionFailure(host);
    }
    for (const socket_address &candidate : candidates) {
        // The limit is turned from seconds to milliseconds and holds for each candidate: with 5
        // seconds and three silent addresses the call can last about 15 seconds.
        int fd = socket_connect(candidate, time_limit_s * 1000, SERVER_RECEIVE_BUFFER);
        if (fd < 0) {
            log_info(__FILE__, __LINE__, "Connecting to %s failed: %s", host.c_str(),
                     socket_error_text(errno).c_str());
            continue;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        _address.set(candidate.address);
        _fd.store(fd, std::memory_order_release);
        set_no_delay();
        set_blocking(true);
        _generation.fetch_add(1, std::memory_order_acq_rel);
        // The state is published last, with release order, so a thread that reads SOCKET_CONNECTED
        // also sees the new descriptor and generation.
        set_state(SOCKET_CONNECTED);
        return;
    }
    throw ConnectionFailure(host);
}

void TCPSocket::close_locked()
{
    // Without a descriptor only the state is set, so closing twice is harmless and leaves the
    // generation alone.
    int fd = _fd.load(std::memory_order_acquire);
    if (fd >= 0) {
        if (_ssl != nullptr) {
            // OpenSSL forbids SSL_shutdown after a fatal error on the connection, hence the flag.
            // The notification also needs the descriptor, so it goes out before socket_close.
            if (!_ssl_fatal) {
                // The peer may be gone: the notification must not wait for it.
                socket_set_blocking(fd, false);
                SSL_shutdown(_ssl);
            }
            SSL_free(_ssl);
            _ssl = nullptr;
        }
        if (_ssl_ctx != nullptr) {
            SSL_CTX_free(_ssl_ctx);
            _ssl_ctx = nullptr;
        }
        _ssl_fatal = false;
        // Cleared before the close, so a later load gets -1 rather than a number the system may
        // already have given to another file.
        _fd.store(-1, std::memory_order_release);
        socket_close(fd);
        _address.clear();
        // Closing counts as well as connecting: a first connection has generation 1, its close
        // makes 2 and the next connection 3. Compare generations for equality only; they do not
        // number the connections.
        _generation.fetch_add(1, std::memory_order_acq_rel);
    }
    set_state(SOCKET_CLOSED);
}

// Turns a failed OpenSSL call into text and records whether the TLS session is beyond use. The
// caller holds the mutex and passes the errno it saved right after the call, since later calls may
// overwrite it.
std::string TCPSocket::check_ssl_error_locked(int result, int saved_errno)
{
    int code = SSL_get_error(_ssl, result);
    switch (code) {
    case SSL_ERROR_NONE:
        return "Success";
    case SSL_ERROR_SSL:
        _ssl_fatal = true;
        return openssl_reason("Unknown error");
    case SSL_ERROR_SYSCALL: {
        _ssl_fatal = true;
        // A reason in OpenSSL's queue takes precedence over the system's errno, which is only
        // consulted when the queue gives none.
        std::string reason = openssl_reason("");
        if (!reason.empty())
            return reason;
        return saved_errno != 0 ? socket_error_text(saved_errno) : "Unknown error";
    }
    case SSL_ERROR_ZERO_RETURN:
        return "SSL connection closed by peer";
    default:
        return openssl_reason("Unknown error");
    }
}

unsigned TCPSocket::send(const uint8_t *data, unsigned count)
{
    switch (get_state()) {
    case SOCKET_TLS_HANDSHAKE:
        throw InTlsHandshake();
    case SOCKET_CLOSED:
    case SOCKET_CERT_REJECTED:
        throw NotConnected();
    case SOCKET_ENCRYPTED: {
        std::lock_guard<std::mutex> lock(_mutex);
        // The state was read before the lock was taken, so another thread may have closed the
        // connection in between and freed the TLS object.
        if (_ssl == nullptr)
            throw NotConnected();
        // SSL_get_error also looks at the thread's error queue, so an entry left by an earlier
        // call would make a later result look like a failure of this one.
        ERR_clear_error();
        errno = 0;
        size_t written = 0;
        int result = SSL_write_ex(_ssl, data, count, &written);
        if (result <= 0)
            throw SendError(check_ssl_error_locked(result, errno));
        return static_cast<unsigned>(written);
    }
    case SOCKET_CONNECTED:
        break;
    }
    int fd = _fd.load(std::memory_order_acquire);
    unsigned sent = 0;
    // The kernel may take only part of the data: of 1000 bytes it may accept 600, and the next
    // round offers the remaining 400. An interrupted call is repeated at once; a full buffer waits
    // up to 100 ms for room before the next try.
    while (sent < count) {
        long put = socket_send(fd, data + sent, count - sent);
        if (put < 0 && errno != EINTR && errno != EAGAIN)
            throw SendError(socket_error_text(errno));
        if (put > 0)
            sent += static_cast<unsigned>(put);
        else if (put < 0 && errno == EAGAIN)
            socket_wait_writable(fd, 100);
    }
    return count;
}

bool TCPSocket::wait_incoming(int ms)
{
    socket_state state = get_state();
    if (state == SOCKET_CLOSED || state == SOCKET_CERT_REJECTED)
        throw NotConnected();
    // This sees only the descriptor. Under TLS, ask has_pending_data first, or bytes already
    // decrypted could sit unread while this waits for new ones.
    int ready = socket_wait_readable(_fd.load(std::memory_order_acquire), ms);
    if (ready < 0)
        throw PollError(socket_error_text(errno));
    return ready > 0;
}

// OpenSSL reads a whole record before it hands anything over; with the socket non-blocking for the
// read, half a record gives WANT_READ instead of holding the socket lock, and with it every write of the
// main thread, until the rest comes.
unsigned TCPSocket::receive_tls_locked(uint8_t *buffer, unsigned size)
{
    if (_ssl == nullptr)
        throw NotConnected();
    int fd = _fd.load(std::memory_order_acquire);
    socket_set_blocking(fd, false);
    ERR_clear_error();
    errno = 0;
    size_t got = 0;
    int result = SSL_read_ex(_ssl, buffer, size, &got);
    // Saved before the socket is put back to blocking, which may itself change errno.
    int saved_errno = errno;
    socket_set_blocking(fd, true);
    if (result > 0)
        return static_cast<unsigned>(got);
    int code = SSL_get_error(_ssl, result);
    // The record is not complete yet, which is no error: the caller gets 0 and tries again when
    // more has arrived.
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE)
        return 0;
    throw ReceiveError(check_ssl_error_locked(result, saved_errno));
}

unsigned TCPSocket::receive_or_peek(uint8_t *buffer, unsigned size, bool peek, unsigned *generation)
{
    switch (get_state()) {
    case SOCKET_TLS_HANDSHAKE:
        throw InTlsHandshake();
    case SOCKET_CLOSED:
    case SOCKET_CERT_REJECTED:
        throw NotConnected();
    case SOCKET_ENCRYPTED:
    case SOCKET_CONNECTED:
        break;
    }
    // The plain read never waits, so holding the lock costs nothing; it keeps a close and a new
    // connection from slipping in between reading the handle and reading from it.
    std::lock_guard<std::mutex> lock(_mutex);
    if (generation != nullptr)
        *generation = _generation.load(std::memory_order_acquire);
    // The state is read again because it may have changed while this thread waited for the mutex.
    // Only this second reading decides which path is taken.
    switch (get_state()) {
    case SOCKET_ENCRYPTED:
        return receive_tls_locked(buffer, size);
    case SOCKET_CONNECTED:
        break;
    case SOCKET_TLS_HANDSHAKE:
        throw InTlsHandshake();
    default:
        throw NotConnected();
    }
    for (;;) {
        long got = socket_receive(_fd.load(std::memory_order_acquire), buffer, size, peek);
        if (got > 0)
            return static_cast<unsigned>(got);
        // Zero from a stream socket means the peer has ended its side, unlike the 0 this method
        // returns, which means nothing has arrived yet.
        if (got == 0)
            throw LostConnection();
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            throw ReceiveError(socket_error_text(errno));
    }
}

bool TCPSocket::has_pending_data()
{
    if (get_state() != SOCKET_ENCRYPTED)
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    // If a 900-byte record was read with a 500-byte buffer, 400 bytes remain inside OpenSSL and
    // the descriptor may show nothing to read.
    return _ssl != nullptr && SSL_pending(_ssl) > 0;
}

// Takes no lock, so connect can call it while holding the mutex, which is not recursive. Without a
// descriptor it does nothing.
void TCPSocket::set_blocking(bool blocking)
{
    int fd = _fd.load(std::memory_order_acquire);
    if (fd >= 0)
        socket_set_blocking(fd, blocking);
}

void TCPSocket::set_no_delay()
{
    int fd = _fd.load(std::memory_order_acquire);
    if (fd >= 0)
        socket_set_no_delay(fd);
}

void TCPSocket::create_context_locked()
{
    _ssl_ctx = SSL_CTX_new(TLS_client_method());
    if (_ssl_ctx == nullptr)
        throw EncryptError(openssl_reason("Unknown error"));
    X509_STORE *store = SSL_CTX_get_cert_store(_ssl_ctx);
    // A hash directory is searched on demand during verification, by file names derived from the
    // hash of the issuer's name, so certificates must be stored under such names to be found.
    X509_LOOKUP *lookup = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
    if (lookup == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to add lookup to store: %s", openssl_reason("Unknown error").c_str());
        return;
    }
    const std::string folders[] = {get_path_updates(), datadir, get_path_config_base()};
    for (const std::string &base : folders) {
        std::string folder = base;
        // Adds the slash only where it is missing: both "data" and "data/" give
        // "data/certificates".
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        folder += certificates_directory_name;
        // A folder that cannot be added costs only a warning, and the others still serve.
        if (X509_LOOKUP_add_dir(lookup, folder.c_str(), X509_FILETYPE_PEM) != 1)
            log_warning(__FILE__, __LINE__, "Failed to load certificates from directory \"%s\": %s", folder.c_str(),
                        openssl_reason("Unknown error").c_str());
    }
}

void TCPSocket::check_certificate_locked(const std::string &host)
{
    // The call returns a reference of its own, which the pointer releases on the throwing paths
    // too. This test must come before the verdict, because OpenSSL reports X509_V_OK when the peer
    // sent no certificate.
    std::unique_ptr<X509, free_x509> cert(SSL_get1_peer_certificate(_ssl));
    if (!cert) {
        log_error(__FILE__, __LINE__, "The server did not present an encryption certificate");
        set_state(SOCKET_CERT_REJECTED);
        throw InvalidCertificate("No certificate sent by server");
    }
    // A client context by default finishes the handshake even if verification failed, so the
    // verdict has to be fetched and acted on here.
    long verdict = SSL_get_verify_result(_ssl);
    if (verdict == X509_V_OK)
        return;
    set_state(SOCKET_CERT_REJECTED);
    // A numeric server address is checked against the certificate's addresses, with a verdict of its own.
    if (verdict == X509_V_ERR_HOSTNAME_MISMATCH || verdict == X509_V_ERR_IP_ADDRESS_MISMATCH) {
        const std::string name = common_name_of(cert.get());
        log_info(__FILE__, __LINE__, "Certificate verification: %s (the server %s, the certificate %s)",
                 X509_verify_cert_error_string(verdict), printable(host).c_str(), printable(name).c_str());
        throw HostnameMismatch(host, name);
    }
    log_info(__FILE__, __LINE__, "Certificate verification: %s", X509_verify_cert_error_string(verdict));
    throw InvalidCertificate("The server certificate could not be verified");
}

// Prepares the upgrade without sending anything; the first handshake bytes leave with the first
// continue_encrypt. The context and TLS object are made only if absent and last until
// close_locked.
void TCPSocket::begin_encrypt(const std::string &host, int time_limit_ms)
{
    if (get_state() == SOCKET_ENCRYPTED)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    const int fd = _fd.load(std::memory_order_acquire);
    if (fd < 0)
        throw EncryptError("Not connected");
    if (_ssl_ctx == nullptr)
        create_context_locked();
    if (_ssl == nullptr) {
        _ssl = SSL_new(_ssl_ctx);
        if (_ssl == nullptr)
            throw EncryptError(openssl_reason("Unknown error"));
        // Refuses certificate names with a wildcard inside a label, such as "w*.example.org";
        // "*.example.org" can still match.
        SSL_set_hostflags(_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    }
    if (SSL_set1_host(_ssl, host.c_str()) != 1)
        throw EncryptError("Failed to set host name for verification: " + openssl_reason("Unknown error"));
    // From here send and receive_or_peek throw InTlsHandshake, which keeps plain game data out of
    // the handshake's byte stream.
    set_state(SOCKET_TLS_HANDSHAKE);
    if (SSL_set_fd(_ssl, fd) != 1)
        throw EncryptError(openssl_reason("Unknown error"));
    _tls_host = host;
    // The steady clock keeps the limit unaffected by changes to the system time. Unlike in
    // connect, the limit is in milliseconds and covers the whole handshake.
    _handshake_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(time_limit_ms);
    // The socket stays non-blocking between the steps; continue_encrypt restores blocking mode
    // when the handshake ends, fails or times out.
    socket_set_blocking(fd, false);
}

bool TCPSocket::continue_encrypt()
{
    if (get_state() == SOCKET_ENCRYPTED)
        return true;
    std::lock_guard<std::mutex> lock(_mutex);
    const int fd = _fd.load(std::memory_order_acquire);
    if (get_state() != SOCKET_TLS_HANDSHAKE || _ssl == nullptr || fd < 0)
        throw EncryptError("Not connected");
    ERR_clear_error();
    errno = 0;
    const int result = SSL_connect(_ssl);
    const int saved_errno = errno;
    if (result != 1) {
        const int code = SSL_get_error(_ssl, result);
        if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE) {
            socket_set_blocking(fd, true);
            throw EncryptError(check_ssl_error_locked(result, saved_errno));
        }
        // The deadline is looked at only after a step that did not finish, so a handshake that
        // completes in a late call still succeeds.
        if (std::chrono::steady_clock::now() < _handshake_deadline)
            return false;
        socket_set_blocking(fd, true);
        _ssl_fatal = true;   // a close notification would wait on the same silent peer
        throw EncryptError("The TLS handshake timed out");
    }
    socket_set_blocking(fd, true);
    // Throws unless the certificate was accepted, leaving the state at SOCKET_CERT_REJECTED, in
    // which sending and receiving raise NotConnected.
    check_certificate_locked(_tls_host);
    log_info(__FILE__, __LINE__, "Set up an encrypted connection to server %s using %s with %s cipher\n",
             _tls_host.c_str(), SSL_get_version(_ssl), SSL_get_cipher_name(_ssl));
    // Set only after the certificate check, so no data passes through send or receive_or_peek
    // before the server's identity is accepted.
    set_state(SOCKET_ENCRYPTED);
    return true;
}

} // namespace quenvar_dovri
