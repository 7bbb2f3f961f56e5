// The updaters' response reader: a header split anywhere, Content-Length, the entity tag, cut bodies.
#include "session/http_response.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/fuzz_seeds.h"
#include "support/held_port.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

#include <SDL.h>
#include <SDL_net.h>

namespace {

// What one run of the reader produced. body is what reached the sink and can be filled even when
// result is an error; has_etag tells an empty tag from none.
struct read_result {
    int result;
    std::string body;
    std::string etag;
    bool has_etag;
};

// Feeds `text` in pieces of `piece` bytes (0: whole), then the end of the stream unless `stopped` early.
read_result read_in_pieces(const std::string &text, size_t piece, bool etag = true)
{
    read_result out{};
    http_response response(
        [&](const char *bytes, size_t count) {
            out.body.append(bytes, count);
            return true;
        },
        etag);
    bool going = true;
    // With an empty text step is 0, but the loop below is then never entered.
    const size_t step = piece == 0 ? text.size() : piece;
    for (size_t at = 0; going && at < text.size(); at += step)
        going = response.feed(text.data() + at, std::min(step, text.size() - at));
    // A reader that stopped by itself, at the full length or on an error, already has its result;
    // only one still waiting is told that the stream ended.
    if (going)
        response.end_of_stream();
    out.result = response.result();
    out.etag = response.etag();
    out.has_etag = response.has_etag();
    return out;
}

// A piece of 1 cuts between each \r and \n and inside each name and value; the largest piece is
// the whole text. The result must not depend on where the cuts fall.
TEST(HttpResponse, AHeaderCutAtAnyByteStillEndsAndTheBodyIsWhole)
{
    const std::string text =
        "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nETag: \"abc-123\"\r\nX-Other: y\r\n\r\nhello world";
    for (size_t piece = 1; piece <= text.size(); ++piece) {
        SCOPED_TRACE(piece);
        const read_result r = read_in_pieces(text, piece);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.body, "hello world");
        EXPECT_EQ(r.etag, "abc-123");
    }
}

// A complete 200 becomes result 0, 404 and 304 are passed on as they are, and HTTP_READ_ERROR
// stands for an answer that is malformed or cut.
TEST(HttpResponse, ContentLengthEndsTheBodyAndACutBodyFails)
{
    struct length_case {
        const char *text;
        int result;
        const char *body;
    };
    // With Content-Length 3 the body abcdef ends after abc. With 5 and only abc sent, the sink has
    // three bytes before the close shows that two are missing, so a body counts only with result
    // 0. Without a length the close is the regular end. Bodies that come with another status, or
    // with a length that is not plain digits, never reach the sink.
    const length_case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", 0, "abc"},
        {"HTTP/1.1 200 OK\r\ncontent-length:5\r\n\r\nabc", HTTP_READ_ERROR, "abc"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0, ""},
        {"HTTP/1.1 200 OK\r\n\r\nuntil the close", 0, "until the close"},
        {"HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nabc", HTTP_READ_ERROR, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4x\r\n\r\nabc", HTTP_READ_ERROR, ""},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", 404, ""},
        {"HTTP/1.1 304 Not Modified\r\n\r\n", 304, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", HTTP_READ_ERROR, ""},
        {"", HTTP_READ_ERROR, ""},
        {"garbage\r\n\r\nbody", HTTP_READ_ERROR, ""},
        {"HTTP/1.1 OK\r\n\r\nbody", HTTP_READ_ERROR, ""},
        // Only three digits from 100 are a status: 0 would read as success, 1 to 5 as a transfer failure.
        {"HTTP/1.1 000 x\r\nContent-Length: 2\r\n\r\nab", HTTP_READ_ERROR, ""},
        {"HTTP/1.1 0 x\r\n\r\nab", HTTP_READ_ERROR, ""},
        {"HTTP/1.1 2 x\r\n\r\nab", HTTP_READ_ERROR, ""},
        {"HTTP/1.1 99999999999 x\r\n\r\nab", HTTP_READ_ERROR, ""},
        {"HTTP/1.0 200\r\n\r\nab", 0, "ab"},
    };
    for (const length_case &c : cases) {
        SCOPED_TRACE(c.text);
        for (size_t piece : {size_t{0}, size_t{1}, size_t{7}}) {
            const read_result r = read_in_pieces(c.text, piece);
            EXPECT_EQ(r.result, c.result) << piece;
            EXPECT_EQ(r.body, c.body) << piece;
        }
    }
}

// The header name is matched whole and in either case, and blanks before the quote are skipped.
// The tag runs from the opening quote to the closing one or to the first blank, so "two words"
// gives two. A value that does not start with a quote, such as W/"weak", gives no tag, nor does a
// lone quote.
TEST(HttpResponse, TheEntityTagIsTakenOnlyWhenAskedForAndAnEmptyOneIsEmpty)
{
    struct tag_case {
        const char *header;
        bool has;
        const char *tag;
    };
    const tag_case cases[] = {
        {"ETag: \"v1\"", true, "v1"},
        {"etag:   \"v2\"  ", true, "v2"},
        {"ETag: \"\"", true, ""},
        {"ETag: \"", false, ""},
        {"ETag: \"two words\"", true, "two"},
        {"ETag: W/\"weak\"", false, ""},
        {"X-ETag: \"no\"", false, ""},
    };
    for (const tag_case &c : cases) {
        SCOPED_TRACE(c.header);
        const read_result r = read_in_pieces("HTTP/1.1 304 x\r\n" + std::string(c.header) + "\r\n\r\n", 3);
        EXPECT_EQ(r.has_etag, c.has);
        EXPECT_EQ(r.etag, c.tag);
    }
    EXPECT_FALSE(read_in_pieces("HTTP/1.1 200 OK\r\nETag: \"v1\"\r\n\r\n", 0, false).has_etag);
    // A tag longer than the tag buffer is cut to it.
    const read_result long_tag = read_in_pieces("HTTP/1.1 304 x\r\nETag: \"" + std::string(2000, 't') + "\"\r\n\r\n", 0);
    EXPECT_EQ(long_tag.etag.size(), http_response::max_etag_size);
}

// The blank line never comes, so the reader must give up at its own limit. end_of_stream is not
// called here: the error has to come from feed.
TEST(HttpResponse, AHeaderThatNeverEndsIsRefused)
{
    std::string text = "HTTP/1.1 200 OK\r\n";
    text += std::string(http_response::max_header_size + 100, 'x');
    http_response response([](const char *, size_t) { return true; });
    bool going = true;
    for (size_t at = 0; going && at < text.size(); at += 1000)
        going = response.feed(text.data() + at, std::min<size_t>(1000, text.size() - at));
    EXPECT_FALSE(going);
    EXPECT_EQ(response.result(), HTTP_READ_ERROR);
}

// The answer itself is complete and valid, so the error can only come from the sink's false.
TEST(HttpResponse, ASinkThatFailsEndsTheTransfer)
{
    http_response response([](const char *, size_t) { return false; });
    const std::string text = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc";
    EXPECT_FALSE(response.feed(text.data(), text.size()));
    EXPECT_EQ(response.result(), HTTP_READ_ERROR);
}

// A mirror's name carries its port only as one colon and 1 to 65535 in digits; everything else is a host
// name on the usual port, unchanged.
TEST(HttpEndpoint, AMirrorNamesItsPortAfterOneColonElseTheUsualPortIsTaken)
{
    const uint16_t usual = http_server_port;
    // A suffix that is no valid port stays part of the host: localhost:65536 is kept whole, on the
    // usual port. A leading zero is accepted (08080 is 8080), while 99999 has five digits but is
    // over the limit. A name with two or more colons, such as ::1, is taken as having no port,
    // even with brackets.
    const struct {
        const char *name;
        const char *host;
        uint16_t port;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", usual},
        {"updates.example.org", "updates.example.org", usual},
        {"127.0.0.1:8080", "127.0.0.1", 8080},
        {"localhost:1", "localhost", 1},
        {"localhost:65535", "localhost", 65535},
        {"localhost:08080", "localhost", 8080},
        {"localhost:0", "localhost:0", usual},
        {"localhost:65536", "localhost:65536", usual},
        {"localhost:99999", "localhost:99999", usual},
        {"localhost:123456", "localhost:123456", usual},
        {"localhost:", "localhost:", usual},
        {"localhost:80a", "localhost:80a", usual},
        {"localhost:+80", "localhost:+80", usual},
        {"localhost:-80", "localhost:-80", usual},
        {"localhost: 80", "localhost: 80", usual},
        {":8080", ":8080", usual},
        {"::1", "::1", usual},
        {"fe80::1:8080", "fe80::1:8080", usual},
        {"[::1]:8080", "[::1]:8080", usual},
        {"", "", usual},
    };
    for (const auto &c : cases) {
        const http_endpoint endpoint = http_endpoint_of(c.name);
        EXPECT_EQ(endpoint.host, c.host) << c.name;
        EXPECT_EQ(endpoint.port, c.port) << c.name;
    }
}

// A transfer to "host:port" reaches that port whatever the usual port is, and the request goes out as the
// caller wrote it, Host line and all.
TEST(HttpEndpoint, ATransferToHostAndPortReachesThatPortAndSendsTheRequestAsWritten)
{
    ASSERT_EQ(SDLNet_Init(), 0);
    qd_test::HttpTestServer server;
    ASSERT_NE(server.port(), 0);
    server.set("/updates/list", qd_test::HttpTestServer::ok("three"));
    qd_test::held_port closed(false);
    const uint16_t usual = http_server_port;
    // The usual port now names one where connecting fails. If the port in the mirror's name were
    // ignored, the first transfer would end there and not at the server.
    http_server_port = closed.port();
    const std::string mirror = "127.0.0.1:" + std::to_string(server.port());
    const std::string request = "GET http://" + mirror + "/updates/list HTTP/1.1\r\nHost: " + mirror + "\r\n\r\n";
    std::string body;
    http_response response([&](const char *bytes, size_t count) {
        body.append(bytes, count);
        return true;
    });
    const int result = http_transfer(mirror.c_str(), request, response);
    http_response plain([](const char *, size_t) { return true; });
    // The counterpart: a name without a port goes to the usual port, so this transfer has to fail.
    const int without_port = http_transfer("127.0.0.1", request, plain);
    // Put back before the checks below, so a failing ASSERT cannot leave the changed port to later
    // tests.
    http_server_port = usual;
    SDLNet_Quit();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(body, "three");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], request);
    EXPECT_EQ(without_port, HTTP_NOT_CONNECTED);
}

// Answers of each kind start the response reader's fuzz corpus; the first byte picks the read size and,
// with its top bit, the entity tag.
TEST(HttpResponse, AnswersSeedTheFuzzCorpus)
{
    // 0x85 and 0x83 have the top bit set and ask for the tag; 0x01, 0x10 and 0x02 do not. The last
    // answer promises 9 bytes and sends 3, which seeds the cut-body path.
    const std::pair<char, std::string> seeds[] = {
        {'\x85', "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nETag: \"v1\"\r\n\r\nhello"},
        {'\x01', "HTTP/1.1 200 OK\r\n\r\nuntil the close"},
        {'\x83', "HTTP/1.1 304 Not Modified\r\nETag: \"\"\r\n\r\n"},
        {'\x10', "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc"},
        {'\x02', "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\ncut"},
    };
    int n = 0;
    // The selector goes in front of the text as a single byte. The counter names the seeds answer1
    // to answer5, so reordering the table changes which answer a name holds.
    for (const auto &[selector, text] : seeds)
        qd_test::write_fuzz_seed("http_response", "answer" + std::to_string(++n), selector + text);
}

} // namespace
