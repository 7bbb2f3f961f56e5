// 1,000,000 small server messages (SYNC_CLOCK, 7 bytes, whose handler only records the stamp) from a
// loopback socket through the network thread's framing, the locked queue and the dispatcher into a
// recording handler (the dispatcher's observer counts them), as the main loop takes them. Baseline in the
// same run: recv() of the same bytes from the same kind of socket, walking the frames. Targets: at least
// 5,000,000 messages/s, and at most 6 times the walk's time.
#include <benchmark/benchmark.h>

#include "app/main_loop.h"
#include "app/multiplayer.h"
#include "core/queue.h"
#include "net/connection.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t messages = 1'000'000;
constexpr size_t batch = 64 * 1024;   // bytes per send() of the writing side

using clock_type = std::chrono::steady_clock;

std::atomic<size_t> dispatched{0};

std::vector<uint8_t> clock_stamps()
{
    std::vector<uint8_t> bytes;
    bytes.reserve(messages * 7);
    for (size_t i = 0; i < messages; ++i)
        bytes.insert(bytes.end(), {4, 5, 0, static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>((i >> 8) & 0xFF),
                                   static_cast<uint8_t>((i >> 16) & 0xFF), 0});
    return bytes;
}

struct listening_socket {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    uint16_t port = 0;
    listening_socket()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            std::abort();
        port = ntohs(address.sin_port);
    }
    ~listening_socket() { close(fd); }
};

void send_all(int fd, const std::vector<uint8_t> &bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        ssize_t n = send(fd, bytes.data() + sent, std::min(batch, bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            std::abort();
        sent += size_t(n);
    }
}

// The client connected to the listener through the game connection, with its network thread running.
struct game_client {
    listening_socket server;
    int accepted = -1;
    queue_t *queue = nullptr;
    int done = 0;
    message_thread_data data{};
    SDL_Thread *thread = nullptr;

    game_client()
    {
        connection_set_server("127.0.0.1", server.port, 0);
        connect_to_server();
        accepted = accept(server.fd, nullptr, nullptr);
        if (accepted < 0 || is_disconnected())
            std::abort();
        uint8_t first_batch[64];
        if (recv(accepted, first_batch, sizeof first_batch, 0) <= 0)   // the version and the announcement
            std::abort();
        if (!queue_initialise(&queue))
            std::abort();
        data = {queue, &done};
        thread = SDL_CreateThread(get_message_from_server, "NetworkThread", &data);
        set_dispatch_observer([](uint8_t) { dispatched.fetch_add(1, std::memory_order_relaxed); });
    }
    ~game_client()
    {
        set_dispatch_observer(nullptr);
        __atomic_store_n(&done, 1, __ATOMIC_RELEASE);
        SDL_WaitThread(thread, nullptr);
        destroy_server_message_queue(queue);
        cleanup_tcp();
        close(accepted);
    }
};

double client_seconds(game_client &client, const std::vector<uint8_t> &bytes)
{
    dispatched = 0;
    const auto start = clock_type::now();
    std::thread writer([&] { send_all(client.accepted, bytes); });
    while (dispatched.load(std::memory_order_relaxed) < messages)
        handle_server_messages(client.queue);
    const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    writer.join();
    return seconds;
}

// The baseline: recv() into a buffer the size of the client's, walking the frames in it as the network
// thread cuts them (each frame's type and length read, a partial frame kept for the next read), and
// nothing else.
double walk_seconds(const std::vector<uint8_t> &bytes)
{
    listening_socket server;
    int reader = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(reader, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        std::abort();
    int writer_fd = accept(server.fd, nullptr, nullptr);
    const auto start = clock_type::now();
    std::thread writer([&] { send_all(writer_fd, bytes); });
    static uint8_t buffer[MAX_SERVER_FRAME];
    size_t used = 0, frames = 0;
    uint64_t types = 0;
    while (frames < messages) {
        ssize_t n = recv(reader, buffer + used, sizeof buffer - used, 0);
        if (n <= 0)
            std::abort();
        used += size_t(n);
        size_t at = 0;
        while (used - at >= 3) {
            const size_t size = size_t(buffer[at + 1] | (buffer[at + 2] << 8)) + 2;
            if (used - at < size)
                break;
            types += buffer[at];
            ++frames;
            at += size;
        }
        std::memmove(buffer, buffer + at, used - at);
        used -= at;
    }
    benchmark::DoNotOptimize(types);
    const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    writer.join();
    close(writer_fd);
    close(reader);
    return seconds;
}

void BM_ServerMessagesThroughThreadQueueAndDispatcher(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = clock_stamps();
    game_client client;
    double ours = 0, baseline = 0;
    for (auto _ : state) {
        const double seconds = client_seconds(client, bytes);
        state.SetIterationTime(seconds);
        ours += seconds;
        baseline += walk_seconds(bytes);
    }
    const double runs = double(state.iterations());
    state.counters["messages_per_s"] = double(messages) * runs / ours;
    state.counters["walk_messages_per_s"] = double(messages) * runs / baseline;
    state.counters["times_the_walk"] = ours / baseline;
}
BENCHMARK(BM_ServerMessagesThroughThreadQueueAndDispatcher)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
