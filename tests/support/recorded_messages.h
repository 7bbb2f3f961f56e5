// The client messages a test's code sends, caught instead of sent: while a RecordedClientMessages lives,
// every message of my_tcp_send, move_to and send_ping_request (and so the renderer's sends) is recorded as
// the frame it would become (type byte, 16-bit little-endian length of data + 1, data) and never reaches
// the connection.
#pragma once
#include "net/connection.h"

#include <vector>

namespace qd_test {

// For a test that puts its own recorder in as the tap: the connection gets the messages back when it ends.
struct message_tap_reset {
    message_tap_reset() = default;
    ~message_tap_reset() { set_client_message_tap(nullptr); }
    message_tap_reset(const message_tap_reset &) = delete;
    message_tap_reset &operator=(const message_tap_reset &) = delete;
};

class RecordedClientMessages {
public:
    RecordedClientMessages()
    {
        frames().clear();
        sending() = false;
        set_client_message_tap(record);
    }
    ~RecordedClientMessages()
    {
        set_client_message_tap(nullptr);
        frames().clear();
    }
    RecordedClientMessages(const RecordedClientMessages &) = delete;
    RecordedClientMessages &operator=(const RecordedClientMessages &) = delete;

    // Whether a send reports the message queued (data + 3 bytes), as a connected client does, or 0.
    void set_sending(bool on) { sending() = on; }
    static const std::vector<std::vector<unsigned char>> &get() { return frames(); }
    static void clear() { frames().clear(); }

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
};

} // namespace qd_test

// What the tests that hold a RecordedClientMessages read.
inline const std::vector<std::vector<unsigned char>> &get_recorded_client_messages()
{
    return qd_test::RecordedClientMessages::get();
}
inline void clear_recorded_client_messages() { qd_test::RecordedClientMessages::clear(); }

// The recorded frames but the keep-alives (PING_RESPONSE) that clicks on windows send once a minute.
inline std::vector<std::vector<unsigned char>> recorded_client_messages_but_keep_alives()
{
    std::vector<std::vector<unsigned char>> frames;
    for (const auto &frame : get_recorded_client_messages())
        if (frame != std::vector<unsigned char>{60, 1, 0})
            frames.push_back(frame);
    return frames;
}
