// The local server sending 1,000,000 small actor-command frames (ADD_ACTOR_COMMAND, one move each) to a
// client socket on 127.0.0.1 that only reads, through its message writer, outgoing buffer and transport.
// Baseline in the same run: the same bytes, built beforehand, written with plain send() calls. The server
// must never be what limits a client benchmark: the target is at least 2 M frames/s.
#include <benchmark/benchmark.h>

#include "local_server/listener.h"
#include "local_server/messages.h"
#include "local_server/transport.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t frames = 1'000'000;
constexpr size_t frame_size = 6;          // type, length, actor id, command
constexpr size_t batch = 64 * 1024;       // bytes gathered before a write

using clock_type = std::chrono::steady_clock;

// A connected pair on 127.0.0.1: the server's transport and the reading client's socket.
struct connection {
    local_server::listener on;
    int client = -1;
    std::unique_ptr<local_server::transport> server;

    connection()
    {
        std::string error;
        if (!on.open(0, error))
            std::abort();
        client = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(on.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            std::abort();
        int fd = -1;
        while ((fd = on.accept_one()) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server = std::make_unique<local_server::transport>(fd);
    }
    ~connection() { close(client); }
};

// Reads `total` bytes on its own thread, as a client that does nothing else.
std::thread reader(int fd, size_t total)
{
    return std::thread([fd, total] {
        static thread_local uint8_t sink[1 << 16];
        size_t got = 0;
        while (got < total) {
            ssize_t n = recv(fd, sink, sizeof sink, 0);
            if (n <= 0)
                std::abort();
            got += size_t(n);
        }
    });
}

void wait_writable(int fd)
{
    pollfd entry{fd, POLLOUT, 0};
    poll(&entry, 1, 1000);
}

double server_seconds(connection &c)
{
    std::thread read = reader(c.client, frames * frame_size);
    auto start = clock_type::now();
    local_server::outbox out;
    for (size_t i = 0; i < frames; ++i) {
        local_server::add_actor_command(out.buffer(), int16_t(i % 100), uint8_t(20 + i % 8));
        if (out.pending() >= batch || i + 1 == frames) {
            while (out.flush(*c.server).state == local_server::io::want_write)
                wait_writable(c.server->fd());
            if (out.pending() != 0)
                std::abort();
        }
    }
    read.join();
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

double raw_seconds(connection &c, const std::vector<uint8_t> &prebuilt)
{
    std::thread read = reader(c.client, prebuilt.size());
    auto start = clock_type::now();
    for (size_t sent = 0; sent < prebuilt.size();) {
        ssize_t n = send(c.server->fd(), prebuilt.data() + sent, std::min(batch, prebuilt.size() - sent), 0);
        if (n > 0)
            sent += size_t(n);
        else
            wait_writable(c.server->fd());
    }
    read.join();
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void BM_ServerSendsActorCommands(benchmark::State &state)
{
    connection c;
    std::vector<uint8_t> prebuilt;
    for (size_t i = 0; i < frames; ++i)
        local_server::add_actor_command(prebuilt, int16_t(i % 100), uint8_t(20 + i % 8));
    double ours = 0, baseline = 0;
    for (auto _ : state) {
        double seconds = server_seconds(c);
        state.SetIterationTime(seconds);
        ours += seconds;
        baseline += raw_seconds(c, prebuilt);
    }
    double runs = double(state.iterations());
    state.counters["frames_per_s"] = double(frames) * runs / ours;
    state.counters["raw_send_frames_per_s"] = double(frames) * runs / baseline;
    state.counters["ratio_to_raw_send"] = baseline / ours;
}
BENCHMARK(BM_ServerSendsActorCommands)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
