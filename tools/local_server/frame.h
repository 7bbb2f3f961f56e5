// Framing of the game protocol on the server's side: cutting the client's byte stream into frames and
// appending framed messages to an outgoing buffer.
#pragma once
#include "protocol.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace local_server {

using bytes = std::vector<uint8_t>;

struct frame {
    uint8_t type = 0;
    bytes data;
};

// Collects received bytes and hands out whole frames in arrival order. A length field of 0 cannot
// describe a frame (it counts the type byte's successor too), so it breaks the stream for good: nothing
// after it can be framed again.
class frame_reader {
public:
    enum class status { frame, need_more, malformed };

    void feed(const uint8_t *data, size_t count);
    status next(frame &out);
    size_t buffered() const { return buffer_.size() - start_; }
    bool broken() const { return broken_; }

private:
    bytes buffer_;
    size_t start_ = 0;
    bool broken_ = false;
};

// Appends one frame; `count` must not pass MAX_FRAME_DATA (the caller's message writers keep to it).
void append_frame(bytes &out, uint8_t type, const uint8_t *data, size_t count);
inline void append_frame(bytes &out, uint8_t type, std::string_view data)
{
    append_frame(out, type, reinterpret_cast<const uint8_t *>(data.data()), data.size());
}

// Little-endian pieces of a message's data.
inline void put_u8(bytes &out, unsigned value) { out.push_back(uint8_t(value)); }
inline void put_u16(bytes &out, unsigned value)
{
    out.push_back(uint8_t(value & 0xff));
    out.push_back(uint8_t((value >> 8) & 0xff));
}
inline void put_u32(bytes &out, uint32_t value)
{
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}
inline uint16_t get_u16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get_u32(const uint8_t *p) { return uint32_t(get_u16(p)) | (uint32_t(get_u16(p + 2)) << 16); }

} // namespace local_server
