// The client messages the renderer sends, caught for a test: while a RecordedClientMessages lives, the
// renderer's send hook records each message as the frame it would become (type byte, 16-bit little-endian
// length of data + 1, data) instead of handing it to the connection.
#pragma once
#include "render/render_hooks.h"

#include <vector>

namespace qd_test {

class RecordedClientMessages {
public:
    RecordedClientMessages() : saved_(render_hooks)
    {
        frames().clear();
        sending() = false;
        render_hooks.send_to_server = record;
        render_hooks.flush_to_server = [] { return 0; };
    }
    ~RecordedClientMessages()
    {
        render_hooks = saved_;
        frames().clear();
    }
    RecordedClientMessages(const RecordedClientMessages &) = delete;
    RecordedClientMessages &operator=(const RecordedClientMessages &) = delete;

    // Whether the send reports the message queued (data + 3 bytes), as a connected client does, or 0.
    void set_sending(bool on) { sending() = on; }
    const std::vector<std::vector<unsigned char>> &get() const { return frames(); }
    void clear() { frames().clear(); }

private:
    static std::vector<std::vector<unsigned char>> &frames()
    {
        static std::vector<std::vector<unsigned char>> recorded;
        return recorded;
    }
    static bool &sending()
    {
        static bool on = false;
        return on;
    }
    static int record(const unsigned char *buffer, int length)
    {
        if (buffer == nullptr || length < 1)
            return 0;
        std::vector<unsigned char> frame = {buffer[0], static_cast<unsigned char>(length & 0xFF),
                                            static_cast<unsigned char>((length >> 8) & 0xFF)};
        frame.insert(frame.end(), buffer + 1, buffer + length);
        frames().push_back(std::move(frame));
        return sending() ? length + 2 : 0;
    }
    render_hook_table saved_;
};

} // namespace qd_test
