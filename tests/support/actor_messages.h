// A server message handed to the client's own dispatcher as the connection cuts it from the stream: the
// type byte, the 16-bit little-endian length field (the data's length + 1) and the data. The actor tests
// and the fuzz targets reach the actor handlers through it, so the dispatcher's table (its minimum lengths
// and the fields it reads for each handler) is what they test.
#pragma once
#include <cstdint>
#include <vector>

#include "app/multiplayer.h"

namespace qd_actor_messages {

inline void dispatch(int type, const uint8_t *d, int p)
{
    if (p < 0 || p > 0xFFFE)
        return;
    std::vector<uint8_t> frame = {uint8_t(type), uint8_t((p + 1) & 0xFF), uint8_t((p + 1) >> 8)};
    frame.insert(frame.end(), d, d + p);
    process_message_from_server(frame.data(), int(frame.size()));
}

inline void dispatch(int type, const std::vector<uint8_t> &data) { dispatch(type, data.data(), int(data.size())); }

} // namespace qd_actor_messages
