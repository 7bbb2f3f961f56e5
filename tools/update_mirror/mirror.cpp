/*
 * Answers GET requests for files below one folder, closing each connection after its answer. open
 * checks the folder and starts listening, and must succeed before run, which accepts connections
 * and gives them to detached threads. In such a thread serve collects the head with read_head,
 * lets prepare decide the answer without sending anything, then writes the head and streams the
 * file. The threads share the server object: stopping_ ends their loops, and active_ counts them
 * so that neither run nor the destructor finishes while one still uses it.
 */
#include "mirror.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update_mirror {

namespace {

using steady = std::chrono::steady_clock;

// `extra` is placed between header lines, so it must be empty or consist of whole lines that each
// end in "\r\n", such as "Allow: GET\r\n".
std::string status_only(int status, const char *reason, const std::string &extra = "")
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: 0\r\n" + extra +
           "Connection: close\r\n\r\n";
}

// The value of the header line `name` (case ignored), without the blanks around it.
std::optional<std::string> header_value(const std::string &head, const char *name)
{
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);   // the request line
    const size_t length = std::strlen(name);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The size test comes first so that line[length] is in range; the colon test keeps a
        // longer header that merely starts with `name` from matching.
        if (line.size() <= length || line[length] != ':' || strncasecmp(line.c_str(), name, length) != 0)
            continue;
        const size_t from = line.find_first_not_of(" \t", length + 1);
        const size_t to = line.find_last_not_of(" \t");
        // A header with nothing but blanks after the colon gives an empty string, which differs
        // from the nullopt of an absent header.
        return from == std::string::npos ? std::string() : line.substr(from, to - from + 1);
    }
    return std::nullopt;
}

// The file's tag: its size and time of change, so a file written again gets a new one.
std::string entity_tag(const struct stat &status)
{
    char tag[64];
    // Both numbers are in hex, the time in nanoseconds: 26 bytes changed at second 1 give
    // "1a-3b9aca00". The quotes that HTTP wants are added by prepare.
    std::snprintf(tag, sizeof tag, "%llx-%llx", static_cast<unsigned long long>(status.st_size),
                  static_cast<unsigned long long>(status.st_mtim.tv_sec) * 1000000000ull +
                      static_cast<unsigned long long>(status.st_mtim.tv_nsec));
    return tag;
}

// The real path of `relative` below `root` when it is a regular file inside it, links resolved.
std::optional<std::string> inside(const std::string &root, const std::string &relative)
{
    // realpath fails for a path that does not exist, so a missing file ends here as nullopt.
    // Whether the result is a regular file is checked in prepare.
    char real_root[PATH_MAX], real_file[PATH_MAX];
    if (realpath(root.c_str(), real_root) == nullptr)
        return std::nullopt;
    const std::string wanted = std::string(real_root) + "/" + relative;
    if (realpath(wanted.c_str(), real_file) == nullptr)
        return std::nullopt;
    // The prefix ends in a slash so that a sibling folder does not pass: with root /srv/a, the
    // file /srv/ab/x starts with "/srv/a" but not with "/srv/a/".
    const std::string file = real_file, prefix = std::string(real_root) + "/";
    if (file.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return file;
}

// True when poll reports anything for `fd`, errors and hangups included, so the caller's next recv
// or send finds out which. False at `limit` or when poll fails; an interrupted poll is retried
// with the time left worked out anew.
bool wait_for(int fd, short events, steady::time_point limit)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - steady::now()).count();
        if (left <= 0)
            return false;
        pollfd one{fd, events, 0};
        const int ready = ::poll(&one, 1, static_cast<int>(std::min<long long>(left, 200)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Reads the request head into `head`: 0, or 413 when it is too long, 408 when it is too slow, -1 when the
// peer went away or the mirror stops.
int read_head(int fd, const std::atomic<bool> &stopping, std::string &head)
{
    char buffer[2048];
    // One deadline covers the whole head, so a peer sending a byte at a time gains no extra time.
    const auto limit = steady::now() + request_time_limit;
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > max_request_size)
            return 413;
        if (stopping)
            return -1;
        if (!wait_for(fd, POLLIN, limit))
            return 408;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            return -1;
        head.append(buffer, static_cast<size_t>(got));
    }
    // The last read can pass the limit and complete the head at once: 8000 bytes followed by 500
    // that hold the blank line leave the loop at 8500, which is still a 413.
    return head.size() > max_request_size ? 413 : 0;
}

// False once the peer stopped taking bytes for `answer_time_limit`, went away, or the mirror stops.
bool send_all(int fd, const char *bytes, size_t count, const std::atomic<bool> &stopping)
{
    // The deadline counts from the start of this call. send_file calls once per piece, so each
    // piece of a file gets its own.
    const auto limit = steady::now() + answer_time_limit;
    for (size_t at = 0; at < count;) {
        if (stopping)
            return false;
        // MSG_NOSIGNAL makes a closed peer show up as an error here; otherwise SIGPIPE could end
        // the whole process.
        const ssize_t sent = ::send(fd, bytes + at, count - at, MSG_NOSIGNAL);
        if (sent > 0) {
            at += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EINTR) && steady::now() < limit) {
            // In short waits, so that a stop is seen while a slow reader holds the connection.
            wait_for(fd, POLLOUT, std::min(limit, steady::now() + std::chrono::milliseconds(200)));
            continue;
        }
        return false;
    }
    return true;
}

bool send_all(int fd, const std::string &bytes, const std::atomic<bool> &stopping)
{
    return send_all(fd, bytes.data(), bytes.size(), stopping);
}

// The file in pieces, never more than `size` bytes (what the header announced).
void send_file(int fd, const std::string &path, uint64_t size, const std::atomic<bool> &stopping)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> piece(64 * 1024);
    for (uint64_t left = size; left > 0 && in;) {
        in.read(piece.data(), static_cast<std::streamsize>(std::min<uint64_t>(left, piece.size())));
        // A short last read sets the stream's fail state but still delivers bytes, so gcount
        // decides. 150000 bytes go out as 65536, 65536 and 18928. A file that has shrunk since
        // prepare ends the loop early.
        const size_t got = static_cast<size_t>(in.gcount());
        if (got == 0 || !send_all(fd, piece.data(), got, stopping))
            return;
        left -= got;
    }
}

} // namespace

std::optional<std::string> target_path(const std::string &target)
{
    std::string path = target;
    if (strncasecmp(path.c_str(), "http://", 7) == 0) {
        const size_t slash = path.find('/', 7);
        if (slash == std::string::npos)
            return std::nullopt;
        path = path.substr(slash);
    }
    if (path.size() < 2 || path[0] != '/')
        return std::nullopt;
    path.erase(0, 1);
    // The length 4 is given explicitly because the set includes a NUL byte, at which a plain C
    // string would end.
    if (path.find_first_of(std::string("\\%?\0", 4)) != std::string::npos)
        return std::nullopt;
    // The added slash makes a trailing one visible: "a/" becomes "a//", whose second part is empty
    // and refused, while "a/b" still yields just "a" and "b".
    std::istringstream parts(path + "/");
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
    return path;
}

reply prepare(const std::string &root, const std::string &head)
{
    const size_t end = head.find("\r\n");
    std::istringstream request_line(head.substr(0, end));
    std::string method, target, version, rest;
    // Exactly three words are accepted; a fourth one, as from a space inside the target, gives
    // 400.
    if (!(request_line >> method >> target >> version) || (request_line >> rest) ||
        version.compare(0, 5, "HTTP/") != 0)
        return {status_only(400, "Bad Request"), "", 0};
    if (method != "GET")
        return {status_only(405, "Method Not Allowed", "Allow: GET\r\n"), "", 0};
    const std::optional<std::string> relative = target_path(target);
    if (!relative)
        return {status_only(400, "Bad Request"), "", 0};
    const std::optional<std::string> file = inside(root, *relative);
    struct stat status {};
    if (!file || ::stat(file->c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {status_only(404, "Not Found"), "", 0};
    const std::string tag = "\"" + entity_tag(status) + "\"";
    // The comparison is exact, quotes included, and an absent header never equals the tag. A list
    // of tags or a weak "W/" form therefore gets the full 200 answer.
    if (header_value(head, "If-None-Match") == tag)
        return {status_only(304, "Not Modified", "ETag: " + tag + "\r\n"), "", 0};
    // This size is both announced in Content-Length and used as the cap in send_file, so a file
    // that grows meanwhile cannot overrun the announced length.
    const uint64_t size = static_cast<uint64_t>(status.st_size);
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\nETag: " + tag +
                "\r\nConnection: close\r\n\r\n",
            *file, size};
}

// Holds the whole file in memory, whereas serve streams it in pieces.
std::string answer(const std::string &root, const std::string &head)
{
    const reply planned = prepare(root, head);
    std::string whole = planned.head;
    if (!planned.file.empty()) {
        std::ifstream in(planned.file, std::ios::binary);
        whole.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return whole;
}

mirror_server::~mirror_server()
{
    // The detached threads use this object's members, so it must outlive them; stop makes their
    // loops give up sooner.
    stop();
    while (active_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool mirror_server::open(const std::string &root, uint16_t port, std::string &error)
{
    struct stat status {};
    if (::stat(root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        error = "no folder " + root + " to serve";
        return false;
    }
    root_ = root;
    return listener_.open(port, error);
}

void mirror_server::run()
{
    while (!stopping_) {
        pollfd waiting{listener_.fd(), POLLIN, 0};
        // The 200 ms timeout bounds how long a stop goes unnoticed, since stop only sets a flag
        // and does not wake the poll.
        if (::poll(&waiting, 1, 200) <= 0)
            continue;
        const int fd = listener_.accept_one();
        if (fd < 0)
            continue;
        // A bounded number at once: one more is turned away rather than queued behind a slow one.
        if (active_ >= max_connections) {
            send_all(fd, status_only(503, "Service Unavailable"), stopping_);
            ::close(fd);
            continue;
        }
        // Counted before the thread exists, so the wait below cannot miss one that has yet to
        // start. Only this loop raises the count, so it cannot pass max_connections between the
        // check and here.
        ++active_;
        std::thread([this, fd] {
            serve(fd);
            --active_;
        }).detach();
    }
    while (active_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void mirror_server::serve(int fd)
{
    std::string head;
    // A result of -1 gets no answer, just the close. This function owns `fd` and closes it on
    // every path.
    const int read = read_head(fd, stopping_, head);
    if (read == 0) {
        const reply planned = prepare(root_, head);
        if (send_all(fd, planned.head, stopping_) && !planned.file.empty())
            send_file(fd, planned.file, planned.size, stopping_);
    } else if (read == 413) {
        send_all(fd, status_only(413, "Content Too Large"), stopping_);
    } else if (read == 408) {
        send_all(fd, status_only(408, "Request Timeout"), stopping_);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

} // namespace update_mirror
