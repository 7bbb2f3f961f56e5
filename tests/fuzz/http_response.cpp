// An update server's answer, cut into reads at places the input's first byte picks: the reader must end on
// any bytes, pass on exactly the body it counted, keep the entity tag within its bound, and call a
// complete answer with a Content-Length complete only when the whole body came.
#include <cstddef>
#include <cstdint>
#include <string>

#include "session/http_response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > (1 << 18))
        return 0;
    const size_t piece = 1 + data[0] % 64;   // 1 to 64 bytes a read
    const char *text = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    std::string body;
    http_response response(
        [&](const char *bytes, size_t count) {
            body.append(bytes, count);
            return true;
        },
        (data[0] & 0x80) != 0);
    bool going = true;
    for (size_t at = 0; going && at < length; at += piece)
        going = response.feed(text + at, piece < length - at ? piece : length - at);
    if (going)
        response.end_of_stream();
    const int result = response.result();
    if (static_cast<int64_t>(body.size()) != response.body_size())
        __builtin_trap();
    if (response.etag().size() > http_response::max_etag_size)
        __builtin_trap();
    if (result == 0 && response.content_length() >= 0 && response.body_size() != response.content_length())
        __builtin_trap();
    if (result == 0 && !response.header_done())
        __builtin_trap();
    return 0;
}
