// The update mirror: GET of a file below one folder over HTTP/1.1, one answer per connection. A request
// head is at most `max_request_size` bytes and must come within `request_time_limit`; a target that would
// leave the folder (a ".." or "." part, an empty part, a backslash, a "%", a "?", or a link that leads
// out) is refused, and so is anything but a regular file. A file goes out in pieces, so its size costs
// no memory; a reader that takes nothing for `answer_time_limit` loses the connection.
#pragma once
#include "local_server/listener.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace update_mirror {

constexpr size_t max_request_size = 8192;
constexpr int max_connections = 32;
constexpr std::chrono::seconds request_time_limit{5};
constexpr std::chrono::seconds answer_time_limit{30};

// The path below the served folder that a request target names, absolute ("http://host[:port]/path", as
// the updaters send it) or not ("/path"); none when it is refused.
std::optional<std::string> target_path(const std::string &target);

// The answer to one request head (the request line and the header lines): its status line and header, and
// for a 200 the file whose `size` bytes follow them. 304 when If-None-Match names the file's current tag;
// 400, 404 or 405 otherwise.
struct reply {
    std::string head;
    std::string file;   // empty: nothing follows the head
    uint64_t size = 0;
};
reply prepare(const std::string &root, const std::string &head);
// The same answer whole, the file read in.
std::string answer(const std::string &root, const std::string &head);

class mirror_server {
public:
    mirror_server() = default;
    ~mirror_server();
    mirror_server(const mirror_server &) = delete;
    mirror_server &operator=(const mirror_server &) = delete;

    // Listens on 127.0.0.1:port (0: a free one) and serves `root`.
    bool open(const std::string &root, uint16_t port, std::string &error);
    uint16_t port() const { return listener_.port(); }
    // Serves until stop(); returns once the connections still open have ended.
    void run();
    void stop() { stopping_ = true; }

private:
    void serve(int fd);

    local_server::listener listener_;
    std::string root_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> active_{0};
};

} // namespace update_mirror
