// A plain client of the local server for the tests: its own framing (type, u16 little-endian length of
// the data plus one, data), written apart from the server's so that a fault on either side shows.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ls_test {

using bytes = std::vector<uint8_t>;

struct msg {
    int type = -1;   // -1: nothing came
    bytes data;
};

inline bytes frame_of(uint8_t type, const bytes &data)
{
    bytes out = {type, uint8_t((data.size() + 1) & 0xff), uint8_t((data.size() + 1) >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline bytes text_bytes(const std::string &text) { return bytes(text.begin(), text.end()); }

inline int connect_to(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One connection, read with time limits. Reading and writing go through the two hooks so that a TLS
// layer can replace the plain socket calls.
class client {
public:
    explicit client(uint16_t port) : fd_(connect_to(port)) {}
    ~client()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    client(const client &) = delete;
    client &operator=(const client &) = delete;

    int fd() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    std::function<long(const uint8_t *, size_t)> write_hook;
    std::function<long(uint8_t *, size_t)> read_hook;

    bool send_raw(const bytes &data)
    {
        size_t sent = 0;
        while (sent < data.size()) {
            long put = write_hook ? write_hook(data.data() + sent, data.size() - sent)
                                  : ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            sent += size_t(put);
        }
        return true;
    }
    bool send(uint8_t type, const bytes &data = {}) { return send_raw(frame_of(type, data)); }

    // The next frame, or type -1 when none comes within the time limit or the server closed.
    msg next(int milliseconds = 5000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            if (buffer_.size() >= 3) {
                size_t total = size_t(buffer_[1] | (buffer_[2] << 8)) + 2;
                if (buffer_.size() >= total) {
                    msg m{buffer_[0], bytes(buffer_.begin() + 3, buffer_.begin() + long(total))};
                    buffer_.erase(buffer_.begin(), buffer_.begin() + long(total));
                    return m;
                }
            }
            if (!fill(until))
                return {};
        }
    }

    // The next frame of `type`, passing over others (the world's walking characters talk meanwhile).
    msg next_of(int type, int milliseconds = 5000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            msg m = next(int(std::max<long>(0, left.count())));
            if (m.type == type || m.type == -1)
                return m;
        }
    }

    // True when the server closes the connection within the time limit (frames before are passed over).
    bool closed_by_server(int milliseconds = 5000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < until) {
            buffer_.clear();
            if (!fill(until))
                return eof_;
        }
        return false;
    }

    bytes &buffered() { return buffer_; }

private:
    bool fill(std::chrono::steady_clock::time_point until)
    {
        if (!read_hook) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLIN, 0};
            if (left.count() < 0 || ::poll(&entry, 1, int(left.count()) + 1) <= 0)
                return false;
        }
        uint8_t chunk[65536];
        long got = read_hook ? read_hook(chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) {
            eof_ = true;
            return false;
        }
        buffer_.insert(buffer_.end(), chunk, chunk + got);
        return true;
    }

    int fd_;
    bytes buffer_;
    bool eof_ = false;
};

inline std::string hex(const bytes &data)
{
    std::string text;
    char two[4];
    for (uint8_t b : data) {
        std::snprintf(two, sizeof two, "%02x ", b);
        text += two;
    }
    return text;
}

// Logs `c` in as the tester and reads the welcome up to its fourth and last line.
inline void log_in_as_tester(client &c)
{
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.send(140, text_bytes(std::string("tester password") + '\0')));
    ASSERT_EQ(c.next().type, 250);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(c.next_of(0).type, 0);
}

} // namespace ls_test
