// session/http_response.h: one HTTP GET of the updaters over SDL_net, and the reader of its response. The
// header is gathered across reads until its blank line, so a header cut anywhere still ends; the status
// comes from the status line, the entity tag and Content-Length from their header lines; the body goes
// to a sink, and with a Content-Length a body that ends early is a failed transfer, not a short file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Transfer results besides an HTTP status (0 stands for status 200).
constexpr int HTTP_NOT_RESOLVED = 1;
constexpr int HTTP_NOT_CONNECTED = 2;
constexpr int HTTP_NOT_SENT = 3;
constexpr int HTTP_READ_ERROR = 5;   // no status line, a read error, or a body cut short

// The port of an update server named by its host alone; tests point it at their own server.
extern uint16_t http_server_port;
// How long a transfer waits for the server's next bytes before it counts as a read error.
extern unsigned http_silence_limit_ms;

class http_response {
public:
    using body_sink = std::function<bool(const char *bytes, size_t count)>;   // false: stop, failed
    static constexpr size_t max_header_size = 65536;
    static constexpr size_t max_etag_size = 1023;

    explicit http_response(body_sink sink, bool read_etag = false) : sink_(std::move(sink)), read_etag_(read_etag) {}

    // Takes the next bytes received; false once the transfer is over (done or failed).
    bool feed(const char *bytes, size_t count);
    // The connection was closed by the server.
    void end_of_stream();
    // 0 for a complete 200 response, the status for another one, HTTP_READ_ERROR otherwise.
    int result() const;

    int status() const { return status_; }
    const std::string &etag() const { return etag_; }
    bool has_etag() const { return has_etag_; }
    int64_t content_length() const { return content_length_; }
    int64_t body_size() const { return body_size_; }
    bool header_done() const { return header_done_; }

private:
    bool parse_header();
    bool take_body(const char *bytes, size_t count);

    body_sink sink_;
    bool read_etag_;
    std::string header_;
    bool header_done_ = false;
    bool failed_ = false;
    bool finished_ = false;
    int status_ = -1;
    std::string etag_;
    bool has_etag_ = false;
    int64_t content_length_ = -1;
    int64_t body_size_ = 0;
};

// Where a mirror's name leads: "host:port" with a port of 1 to 65535 in digits only reaches that port
// (a server that a user without root rights can run); any other name, IPv6 text with its several colons
// among them, is a host on http_server_port.
struct http_endpoint {
    std::string host;
    uint16_t port;
};
http_endpoint http_endpoint_of(const char *name);

// Sends `request` to the mirror `host` names (http_endpoint_of) and reads the answer into `response`; the
// transfer's result (HTTP_NOT_RESOLVED, HTTP_NOT_CONNECTED, HTTP_NOT_SENT, or response.result()).
int http_transfer(const char *host, const std::string &request, http_response &response);
