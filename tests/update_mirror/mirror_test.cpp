// The update mirror: which request targets name a file below its folder, what it answers, and the bound on
// a request over a real connection.
#include "update_mirror/mirror.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using update_mirror::answer;
using update_mirror::target_path;

TEST(UpdateMirror, ATargetNamesAPathBelowTheFolderOrIsRefused)
{
    const struct {
        const char *target;
        const char *path;   // nullptr: refused
    } cases[] = {
        {"/updates197/files.lst", "updates197/files.lst"},
        {"http://127.0.0.1/updates/custom_files.lst", "updates/custom_files.lst"},
        {"http://127.0.0.1:8080/updates/a/b.dds", "updates/a/b.dds"},
        {"HTTP://host/x", "x"},
        {"/", nullptr},
        {"", nullptr},
        {"updates/files.lst", nullptr},
        {"http://127.0.0.1", nullptr},
        {"/../etc/passwd", nullptr},
        {"/updates/../../etc/passwd", nullptr},
        {"/updates/..", nullptr},
        {"/./updates/x", nullptr},
        {"//etc/passwd", nullptr},
        {"http://host//etc/passwd", nullptr},
        {"/updates//x", nullptr},
        {"/updates/x/", nullptr},
        {"/updates\\..\\x", nullptr},
        {"/updates/%2e%2e/x", nullptr},
        {"/updates/x?y=1", nullptr},
    };
    for (const auto &c : cases) {
        const auto path = target_path(c.target);
        // value_or() lets a failing row print what came back instead of reading an empty optional,
        // in both branches.
        if (c.path == nullptr)
            EXPECT_FALSE(path.has_value()) << c.target << " gave " << path.value_or("");
        else
            EXPECT_EQ(path.value_or("(refused)"), c.path) << c.target;
    }
}

// root_ is the folder being served and outside_ holds a file that no reply may contain. Tests call
// answer() directly with a request head, or start a server on the same folder.
class MirrorFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.write("updates/list.txt", "CCCF\n");
        outside_.write("secret.txt", "not to be served");
        // The link's own name is a plain path below the folder, so checking the target's text
        // can't catch it; the place it leads to has to be checked too.
        fs::create_symlink(outside_.file("secret.txt"), root_.file("updates/link.txt"));
        fs::create_directories(root_.file("updates/folder"));
    }
    static std::string head(const std::string &target, const std::string &extra = "")
    {
        // `extra` is zero or more whole header lines, each with its own "\r\n"; the last "\r\n"
        // here is the blank line that ends the head.
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n" + extra + "\r\n";
    }
    static std::string status_line(const std::string &answer) { return answer.substr(0, answer.find("\r\n")); }
    static std::string header(const std::string &answer, const std::string &name)
    {
        // Searching with the line break before the name and ": " after it keeps a longer header
        // that ends in the same word from matching. Those four extra characters are the 4 added
        // below: for "ETag" the value starts 8 characters after the match.
        const size_t at = answer.find("\r\n" + name + ": ");
        if (at == std::string::npos)
            return "";
        const size_t from = at + name.size() + 4;
        return answer.substr(from, answer.find("\r\n", from) - from);
    }
    static std::string body(const std::string &answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }

    qd_test::TempDir root_, outside_;
};

// The tag from the first reply goes back in If-None-Match. The same tag brings 304 with an empty
// body, another tag brings the whole file again.
TEST_F(MirrorFolder, AFileIsSentWholeWithItsLengthAndTagAndTheTagAnswers304)
{
    const std::string ok = answer(root_.path(), head("http://127.0.0.1:8080/updates/list.txt"));
    EXPECT_EQ(status_line(ok), "HTTP/1.1 200 OK");
    EXPECT_EQ(header(ok, "Content-Length"), "5");
    EXPECT_EQ(body(ok), "CCCF\n");
    const std::string tag = header(ok, "ETag");
    // Two quotes and at least one character between them. This is an ASSERT because front() and
    // back() below need a string that isn't empty.
    ASSERT_GE(tag.size(), 3u);
    EXPECT_EQ(tag.front(), '"');
    EXPECT_EQ(tag.back(), '"');
    const std::string same = answer(root_.path(), head("/updates/list.txt", "If-None-Match: " + tag + "\r\n"));
    EXPECT_EQ(status_line(same), "HTTP/1.1 304 Not Modified");
    EXPECT_EQ(body(same), "");
    const std::string other = answer(root_.path(), head("/updates/list.txt", "If-None-Match: \"old\"\r\n"));
    EXPECT_EQ(status_line(other), "HTTP/1.1 200 OK");
}

// A well-formed target that names no regular file inside the folder gets 404; a malformed target
// or request line gets 400; a method other than GET, here POST, gets 405.
TEST_F(MirrorFolder, WhatIsNoFileInsideTheFolderIsRefused)
{
    // The row with "../../" climbs from updates past the root to its parent and then names the
    // other temporary folder, so it would reach secret.txt where both folders share a parent. The
    // absolute path of secret.txt is a well-formed target, but it is looked up below the root,
    // where nothing has that name.
    const struct {
        std::string head;
        const char *status;
    } cases[] = {
        {head("/updates/missing.txt"), "HTTP/1.1 404 Not Found"},
        {head("/updates/folder"), "HTTP/1.1 404 Not Found"},
        {head("/updates/link.txt"), "HTTP/1.1 404 Not Found"},   // a link that leads out of the folder
        {head("/updates/../../" + fs::path(outside_.path()).filename().string() + "/secret.txt"),
         "HTTP/1.1 400 Bad Request"},
        {head(outside_.file("secret.txt")), "HTTP/1.1 404 Not Found"},   // taken as below the folder
        {"POST /updates/list.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"GET /updates/list.txt\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /updates/list.txt FTP/1.0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /updates/list.txt HTTP/1.1 more\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const auto &c : cases) {
        const std::string reply = answer(root_.path(), c.head);
        EXPECT_EQ(status_line(reply), c.status) << c.head;
        // Checked apart from the status, so a refusal that still carried the file's text would
        // fail.
        EXPECT_EQ(reply.find("not to be served"), std::string::npos) << c.head;
    }
}

// Sends `request` to the mirror and reads until it closes; "" when nothing came within 10 s.
std::string exchange(uint16_t port, const std::string &request)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        // The mirror may close the connection while an overlong request is still being sent;
        // without MSG_NOSIGNAL the write could raise SIGPIPE and end the test program.
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        for (;;) {
            pollfd readable{fd, POLLIN, 0};
            // The 10 seconds apply to each wait, not to the whole exchange. On a timeout or error,
            // whatever has arrived so far is returned.
            if (poll(&readable, 1, 10000) <= 0)
                break;
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            reply.append(buffer, static_cast<size_t>(got));
        }
    }
    close(fd);
    return reply;
}

TEST_F(MirrorFolder, OverAConnectionFilesComeWholeAndAnOverlongRequestIsRefused)
{
    update_mirror::mirror_server server;
    std::string error;
    // Port 0 leaves the choice to the system, so parallel runs don't collide; server.port() gives
    // the port to connect to.
    ASSERT_TRUE(server.open(root_.path(), 0, error)) << error;
    // A file of several of the pieces it is sent in, each byte its own.
    std::string big(200 * 1024 + 7, '\0');
    // i * 7 alone repeats every 256 bytes; adding i / 251 shifts the pattern as it goes on, so
    // byte 0 is 0 and byte 256 is 1. A piece sent twice, left out or out of order then changes the
    // content.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    // Written after open(), so the file has to be found when it is requested.
    root_.write("updates/big.bin", big);
    std::thread serving([&] { server.run(); });
    const std::string file = exchange(server.port(), head("http://127.0.0.1/updates/list.txt"));
    const std::string large = exchange(server.port(), head("/updates/big.bin"));
    // The value of X alone is max_request_size long, so the whole head is over the bound although
    // its request line is valid.
    const std::string overlong =
        exchange(server.port(), "GET /updates/list.txt HTTP/1.1\r\nX: " +
                                    std::string(update_mirror::max_request_size, 'x') + "\r\n\r\n");
    // Stop and join come before the expectations. Nothing between starting the thread and joining
    // it may leave the test early, since destroying a joinable std::thread ends the program.
    server.stop();
    serving.join();
    EXPECT_EQ(status_line(file), "HTTP/1.1 200 OK");
    EXPECT_EQ(body(file), "CCCF\n");
    EXPECT_EQ(header(large, "Content-Length"), std::to_string(big.size()));
    // Compared as a bool so that a failure prints the size and not 200 KB of bytes.
    EXPECT_TRUE(body(large) == big) << body(large).size() << " bytes";
    EXPECT_EQ(status_line(overlong), "HTTP/1.1 413 Content Too Large");
    EXPECT_EQ(overlong.find("CCCF"), std::string::npos);
}

TEST(UpdateMirror, AFolderThatIsNotThereIsNotServed)
{
    update_mirror::mirror_server server;
    std::string error;
    EXPECT_FALSE(server.open("/nonexistent/update_mirror", 0, error));
    EXPECT_NE(error.find("/nonexistent/update_mirror"), std::string::npos);
}

} // namespace
