// A small HTTP server for the updaters' tests, on 127.0.0.1 and a free port only. Each path answers with
// raw bytes sent in the given pieces, a short pause between them so that the client reads them apart;
// the connection is closed after the last piece. Unknown paths answer 404.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qd_test {

// Runs one background thread that accepts connections and serves them one after another: it reads
// a request up to its blank line, logs it, looks its path up in a map and sends the pieces found
// there. Tests fill the map and read the log from their own thread while the server runs, so both
// are guarded by one mutex, and a path's answer may change between two requests. The port is known
// once the constructor returns.
class HttpTestServer {
public:
    // Pieces go out exactly as given, status line and headers included; with no pieces the
    // connection closes without a byte sent.
    struct reply {
        std::vector<std::string> pieces;
        int pause_ms = 20;
    };

    // A complete response: status line, Content-Length (unless `with_length` is false), extra header lines
    // (each ending in CR LF), a blank line and the body.
    static std::string response(int status, const std::string &body, const std::string &extra = "",
                                bool with_length = true)
    {
        std::string text = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Other") + "\r\n";
        // Without this header, and with no other framing in `extra`, only the closing of the
        // connection marks the end of the body.
        if (with_length)
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return text + extra + "\r\n" + body;
    }
    static reply ok(const std::string &body, const std::string &extra = "") { return {{response(200, body, extra)}}; }
    static reply status(int code) { return {{response(code, "")}}; }

    HttpTestServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname reads back below.
        address.sin_port = 0;
        // On failure the thread is not started and port() stays 0.
        if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(listener_, 16) != 0)
            return;
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~HttpTestServer()
    {
        // An idle run() sees the flag within its 20 ms poll, but a connection being served is
        // finished first. The listener is closed only after the join because the thread still
        // polls it.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        close(listener_);
    }
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    uint16_t port() const { return port_; }
    // `path` is the request target without "http://host" (for example "/updates197/files.lst").
    void set(const std::string &path, const reply &answer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = answer;
    }
    void remove(const std::string &path)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_.erase(path);
    }
    // Every request received so far, whole.
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // The paths requested so far, in order.
    std::vector<std::string> paths()
    {
        std::vector<std::string> out;
        for (const std::string &request : requests())
            out.push_back(target_path(request));
        return out;
    }

private:
    static std::string target_path(const std::string &request)
    {
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
        // 4, "/a".
        const size_t start = request.find(' ');
        const size_t end = request.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos)
            return "";
        std::string target = request.substr(start + 1, end - start - 1);
        if (target.rfind("http://", 0) == 0) {
            const size_t slash = target.find('/', 7);
            target = slash == std::string::npos ? "/" : target.substr(slash);
        }
        return target;
    }

    void run()
    {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = accept(listener_, nullptr, nullptr);
            if (client >= 0)
                serve(client);
        }
    }

    void serve(int client)
    {
        int yes = 1;
        // Sends small pieces at once instead of holding them back to be merged with later ones.
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::string request;
        char buffer[2048];
        // Bounds the wait for a client that never completes its headers, since it holds up every
        // later connection.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < limit) {
            pollfd readable{client, POLLIN, 0};
            if (poll(&readable, 1, 50) <= 0)
                continue;
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        reply answer = status(404);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Logged even when incomplete or empty; such a request may yield the path "".
            requests_.push_back(request);
            auto found = replies_.find(target_path(request));
            if (found != replies_.end())
                answer = found->second;
        }
        for (size_t i = 0; i < answer.pieces.size(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(answer.pause_ms));
            const std::string &piece = answer.pieces[i];
            // MSG_NOSIGNAL turns a client's early close into an error here instead of a SIGPIPE
            // that would end the test process.
            if (send(client, piece.data(), piece.size(), MSG_NOSIGNAL) < 0)
                break;
        }
        shutdown(client, SHUT_WR);
        close(client);
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, reply> replies_;
    std::vector<std::string> requests_;
};

} // namespace qd_test
