#include "session/http_response.h"

#include "core/qdloggingwrapper.h"

#include <SDL_net.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

uint16_t http_server_port = 80;
unsigned http_silence_limit_ms = 30000;

namespace {

// The value of the header line named `name` (case ignored), without the blanks around it; false when the
// header has no such line.
bool header_value(const std::string &header, const char *name, std::string &value)
{
    const size_t name_length = std::strlen(name);
    for (size_t at = header.find("\r\n"); at != std::string::npos; at = header.find("\r\n", at + 2)) {
        const size_t start = at + 2;
        if (header.size() - start <= name_length || strncasecmp(header.c_str() + start, name, name_length) != 0 ||
            header[start + name_length] != ':')
            continue;
        size_t from = start + name_length + 1;
        const size_t end = header.find("\r\n", from);
        const size_t stop = end == std::string::npos ? header.size() : end;
        while (from < stop && (header[from] == ' ' || header[from] == '\t'))
            ++from;
        size_t to = stop;
        while (to > from && (header[to - 1] == ' ' || header[to - 1] == '\t'))
            --to;
        value.assign(header, from, to - from);
        return true;
    }
    return false;
}

} // namespace

bool http_response::parse_header()
{
    // "HTTP/<version> <status> ..."
    if (header_.compare(0, 5, "HTTP/") != 0)
        return false;
    size_t at = header_.find(' ');
    if (at == std::string::npos || at > header_.find("\r\n"))
        return false;
    while (at < header_.size() && header_[at] == ' ')
        ++at;
    // A status is three digits from 100 up: a status of 0 would pass for the success result, and 1 to 5
    // for the transfer's own failures.
    int status = 0, digits = 0;
    for (; at < header_.size() && std::isdigit(static_cast<unsigned char>(header_[at])) && digits < 4; ++at, ++digits)
        status = status * 10 + (header_[at] - '0');
    if (digits != 3 || status < 100)
        return false;
    status_ = status;
    std::string value;
    if (header_value(header_, "Content-Length", value)) {
        char *end = nullptr;
        const long long length = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || length < 0)
            return false;
        content_length_ = length;
    }
    // ETag: "<tag>"; a weak tag (W/"...") is not what the update servers send and is left alone.
    if (read_etag_ && header_value(header_, "ETag", value) && value.size() >= 2 && value.front() == '"') {
        size_t end = 1;
        while (end < value.size() && value[end] != ' ' && value[end] != '\t' && end - 1 < max_etag_size)
            ++end;
        std::string tag = value.substr(1, end - 1);
        if (!tag.empty() && tag.back() == '"')
            tag.pop_back();
        etag_ = tag;
        has_etag_ = true;
    }
    return true;
}

bool http_response::take_body(const char *bytes, size_t count)
{
    if (content_length_ >= 0) {
        const int64_t wanted = content_length_ - body_size_;
        if (static_cast<int64_t>(count) > wanted)
            count = static_cast<size_t>(wanted);
    }
    if (count > 0) {
        if (!sink_(bytes, count)) {
            failed_ = true;
            return false;
        }
        body_size_ += static_cast<int64_t>(count);
    }
    if (content_length_ >= 0 && body_size_ >= content_length_) {
        finished_ = true;
        return false;
    }
    return true;
}

bool http_response::feed(const char *bytes, size_t count)
{
    if (failed_ || finished_)
        return false;
    if (header_done_)
        return take_body(bytes, count);
    const size_t before = header_.size();
    // Only what can still hold the blank line is kept; the rest is body.
    header_.append(bytes, std::min(count, max_header_size + 4 - std::min(before, max_header_size + 4)));
    const size_t search_from = before >= 3 ? before - 3 : 0;
    const size_t blank = header_.find("\r\n\r\n", search_from);
    if (blank == std::string::npos) {
        if (header_.size() > max_header_size)
            failed_ = true;
        return !failed_;
    }
    header_done_ = true;
    const size_t body_start = blank + 4 - before;   // offset of the body in this chunk
    header_.resize(blank + 2);
    if (!parse_header()) {
        failed_ = true;
        return false;
    }
    if (status_ != 200) {
        finished_ = true;
        return false;
    }
    if (content_length_ == 0) {
        finished_ = true;
        return false;
    }
    return body_start < count ? take_body(bytes + body_start, count - body_start) : true;
}

void http_response::end_of_stream()
{
    if (failed_ || finished_)
        return;
    if (!header_done_ || content_length_ >= 0)
        failed_ = true;   // a header or a counted body cut short
    else
        finished_ = true; // no length given: the close ends the body
}

int http_response::result() const
{
    if (status_ < 0 || !header_done_)
        return HTTP_READ_ERROR;
    if (status_ != 200)
        return status_;
    return failed_ || !finished_ ? HTTP_READ_ERROR : 0;
}

http_endpoint http_endpoint_of(const char *name)
{
    const std::string given = name != nullptr ? name : "";
    const size_t colon = given.find(':');
    if (colon == std::string::npos || colon == 0 || given.find(':', colon + 1) != std::string::npos)
        return {given, http_server_port};
    const std::string digits = given.substr(colon + 1);
    unsigned port = 0;
    if (digits.empty() || digits.size() > 5)
        return {given, http_server_port};
    for (char c : digits) {
        if (c < '0' || c > '9')
            return {given, http_server_port};
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port == 0 || port > 65535)
        return {given, http_server_port};
    return {given.substr(0, colon), static_cast<uint16_t>(port)};
}

int http_transfer(const char *host, const std::string &request, http_response &response)
{
    const http_endpoint endpoint = http_endpoint_of(host);
    IPaddress address;
    if (SDLNet_ResolveHost(&address, endpoint.host.c_str(), endpoint.port) != 0)
        return HTTP_NOT_RESOLVED;
    TCPsocket socket = SDLNet_TCP_Open(&address);
    if (socket == nullptr)
        return HTTP_NOT_CONNECTED;
    const int length = static_cast<int>(request.size());
    if (SDLNet_TCP_Send(socket, request.data(), length) < length) {
        SDLNet_TCP_Close(socket);
        return HTTP_NOT_SENT;
    }
    SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
    if (set != nullptr)
        SDLNet_TCP_AddSocket(set, socket);
    std::array<char, 1024> buffer{};
    for (;;) {
        // A server that goes silent ends the transfer, so no updater thread waits for ever.
        if (set != nullptr && SDLNet_CheckSockets(set, http_silence_limit_ms) <= 0) {
            log_error(__FILE__, __LINE__, "Read error: no data for %u ms", http_silence_limit_ms);
            break;
        }
        const int received = SDLNet_TCP_Recv(socket, buffer.data(), static_cast<int>(buffer.size()));
        if (received < 0) {
            log_error(__FILE__, __LINE__, "Read error: %d", received);
            break;
        }
        if (received == 0) {
            response.end_of_stream();
            break;
        }
        if (!response.feed(buffer.data(), static_cast<size_t>(received)))
            break;
    }
    if (set != nullptr)
        SDLNet_FreeSocketSet(set);
    SDLNet_TCP_Close(socket);
    return response.result();
}
