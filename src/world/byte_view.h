// world/byte_view.h: bounds-checked little-endian reads from the bytes of a map file, a 3D-object file
// or a server message. Every read says first whether the bytes are there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct byte_view {
    const uint8_t *data = nullptr;
    size_t size = 0;

    // Whether `count` bytes from `offset` lie inside; both may be any value a file or message holds.
    bool has(int64_t offset, int64_t count) const
    {
        return offset >= 0 && count >= 0 && static_cast<uint64_t>(offset) <= size &&
               static_cast<uint64_t>(count) <= size - static_cast<uint64_t>(offset);
    }
    // Whether `count` records of `record_size` bytes from `offset` lie inside, without overflow.
    bool has_records(int64_t offset, int64_t count, int64_t record_size) const
    {
        if (count < 0 || record_size < 0)
            return false;
        if (count == 0)
            return true;
        if (record_size != 0 && static_cast<uint64_t>(count) > size / static_cast<uint64_t>(record_size))
            return false;
        return has(offset, count * record_size);
    }
    // The reads below assume has() said yes.
    uint8_t u8(size_t at) const { return data[at]; }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(data[at] | (data[at + 1] << 8)); }
    uint32_t u32(size_t at) const
    {
        return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
               static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
    }
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    float f32(size_t at) const
    {
        const uint32_t bits = u32(at);
        float out;
        std::memcpy(&out, &bits, sizeof(out));
        return out;
    }
    // The length of the zero-terminated text at `at` within `limit` bytes, or -1 when no zero ends it
    // there.
    int64_t text_length(size_t at, size_t limit) const
    {
        if (at > size)
            return -1;
        const size_t room = size - at < limit ? size - at : limit;
        const void *end = std::memchr(data + at, 0, room);
        return end == nullptr ? -1 : static_cast<const uint8_t *>(end) - (data + at);
    }
    const char *text(size_t at) const { return reinterpret_cast<const char *>(data + at); }
};
