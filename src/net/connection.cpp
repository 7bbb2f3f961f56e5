#include "net/connection.h"

#include "core/qdloggingwrapper.h"

#include <SDL.h>

#include <vector>

// TODO(net): sockets, TLS, framing, keep-alive and the dispatcher. Until then there is no connection:
// the network thread only waits for the done flag, nothing is sent and no message arrives.

int log_conn_data = 0;

int get_message_from_server(void *thread_data)
{
    auto *data = static_cast<message_thread_data *>(thread_data);
    init_thread_log("server_message");
    // The done flag is a plain int written by the main thread, so read it atomically.
    while (data != nullptr && data->done != nullptr && !__atomic_load_n(data->done, __ATOMIC_ACQUIRE))
        SDL_Delay(20);
    return 0;
}

void process_message_from_server(const unsigned char *, int data_length)
{
    log_debug(__FILE__, __LINE__, "server message of %d bytes not handled", data_length);
}

// TODO(net): frame into the outgoing buffer and send. Until then every message is recorded as the
// frame it would become (type byte, 16-bit little-endian length of data + 1, data), and nothing is
// queued unless a test says the connection is sending.
namespace {
std::vector<std::vector<unsigned char>> recorded_frames;
bool stub_sending = false;
} // namespace

const std::vector<std::vector<unsigned char>> &get_recorded_client_messages() { return recorded_frames; }
void clear_recorded_client_messages() { recorded_frames.clear(); }
void set_stub_connection_sending(bool sending) { stub_sending = sending; }

int my_tcp_send(const unsigned char *buffer, int length)
{
    if (buffer == nullptr || length < 1 || length > 0xFFFF)
        return 0;
    std::vector<unsigned char> frame;
    frame.reserve(static_cast<size_t>(length) + 2);
    frame.push_back(buffer[0]);
    frame.push_back(static_cast<unsigned char>(length & 0xFF));
    frame.push_back(static_cast<unsigned char>((length >> 8) & 0xFF));
    frame.insert(frame.end(), buffer + 1, buffer + length);
    recorded_frames.push_back(std::move(frame));
    return stub_sending ? length + 2 : 0;
}
int my_tcp_flush() { return 0; }

// TODO(net): the pathfinder's walks, duplicate suppression and the walkable answer. Until then every
// request goes out as one MOVE_TO.
int move_to(short *x, short *y, int)
{
    if (x == nullptr || y == nullptr)
        return 0;
    const uint16_t cx = uint16_t(*x), cy = uint16_t(*y);
    const unsigned char message[] = {1,   // MOVE_TO
                                     uint8_t(cx & 0xFF), uint8_t(cx >> 8), uint8_t(cy & 0xFF), uint8_t(cy >> 8)};
    my_tcp_send(message, sizeof message);
    return 0;
}
void check_heart_beat() {}
void connect_to_server() {}
void cleanup_tcp() {}
// TODO(net): the disconnect sequence; until there is a connection nothing is connected to end.
void force_server_disconnect(const char *) {}
void check_if_testing_server_connection() {}
