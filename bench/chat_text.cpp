// 100,000 server lines (local chat, server messages, private messages, guild and channel lines) through
// filter_or_ignore_text with 50 word filters and 50 ignored names and into the display buffer, as the
// RAW_TEXT handler does, against copying the same lines into a preallocated ring of 5,000 slots (the limit
// of any store). Goal: at least 250,000 lines/s (items_per_second), so that a burst of 1,000 lines costs
// under 4 ms of a frame. The chat log is off: its flush per line is the file system's cost, not the
// chat's.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/text.h"
#include "net/connection.h"
#include "options/translate.h"

namespace {

constexpr int LINES = 100000;
constexpr int RAW_TEXT_BUFFER = 8192;

struct server_line {
    uint8_t channel;
    std::string text;
};

const std::vector<server_line> &lines()
{
    static const std::vector<server_line> all = [] {
        const char *const names[] = {"Alice", "Bob", "Carl", "Dora", "Eddy", "Fay", "Gus", "Hana"};
        const char *const words[] = {"hello", "anyone", "selling", "iron", "swords", "cheap", "near", "the",
                                     "market", "tonight", "darn", "quest", "help", "please", "thanks", "guild"};
        std::vector<server_line> made;
        made.reserve(LINES);
        for (int i = 0; i < LINES; ++i) {
            std::string said;
            for (int w = 0; w < 4 + i % 9; ++w)
                said += std::string(w ? " " : "") + words[(i * 7 + w * 3) % 16];
            const std::string who = names[i % 8] + std::to_string(i % 97);
            switch (i % 8) {
            case 0: case 1: case 2:
                made.push_back({CHAT_LOCAL, "\x85" + who + ": \x85" + said});
                break;
            case 3:
                made.push_back({CHAT_SERVER, "\x82" "You gained " + std::to_string(i % 500) + " experience in " + said});
                break;
            case 4:
                made.push_back({CHAT_PERSONAL, "\x85" "[PM from " + who + ": " + said + "]"});
                break;
            case 5:
                made.push_back({CHAT_GUILD, "\x85" "#GM from " + who + ": " + said});
                break;
            default:
                made.push_back({CHAT_CHANNEL1, "[" + who + "]: " + said + " see www.example.com/" + std::to_string(i % 40)});
                break;
            }
        }
        return made;
    }();
    return all;
}

void setup_chat()
{
    static const bool done = [] {
        init_translatables();
        init_text_buffers();
        log_chat = 0;
        set_client_message_tap([](const unsigned char *, int n) { return n; });
        own_actor_name.known = 1;
        std::snprintf(own_actor_name.name, sizeof own_actor_name.name, "Zed");
        for (int i = 0; i < 50; ++i) {
            const std::string entry = (i % 5 == 0 ? "*" : "") + std::string("word") + std::to_string(i) +
                                      (i % 7 == 0 ? "*" : "") + " = filtered";
            add_to_filter_list(entry.c_str(), 1, 0);
            add_to_ignore_list(("Ignored" + std::to_string(i)).c_str(), 0);
        }
        add_to_filter_list("darn = heck", 1, 0);   // one of the lines' words is filtered
        add_to_ignore_list("Bob13", 0);            // and a few speakers ignored
        return true;
    }();
    (void)done;
}

void BM_ServerLinesThroughTheChat(benchmark::State &state)
{
    setup_chat();
    const std::vector<server_line> &all = lines();
    std::vector<char> buffer(RAW_TEXT_BUFFER, 0);
    int64_t shown = 0;
    for (auto _ : state) {
        for (const server_line &line : all) {
            std::memcpy(buffer.data(), line.text.c_str(), line.text.size() + 1);
            const int kept = filter_or_ignore_text(buffer.data(), static_cast<int>(line.text.size()), RAW_TEXT_BUFFER,
                                                   line.channel);
            if (kept > 0) {
                put_text_in_buffer(line.channel, reinterpret_cast<const unsigned char *>(buffer.data()), kept);
                ++shown;
            }
        }
        benchmark::DoNotOptimize(last_message);
    }
    state.SetItemsProcessed(state.iterations() * LINES);
    state.counters["shown"] = double(shown) / double(state.iterations());
}
BENCHMARK(BM_ServerLinesThroughTheChat)->Unit(benchmark::kMillisecond);

// The limit: the same lines copied into a ring of fixed slots allocated once.
void BM_ServerLinesIntoARingBaseline(benchmark::State &state)
{
    const std::vector<server_line> &all = lines();
    std::vector<char> buffer(RAW_TEXT_BUFFER, 0);
    static std::array<std::array<char, 512>, DISPLAY_TEXT_BUFFER_SIZE> ring;
    size_t next = 0;
    for (auto _ : state) {
        for (const server_line &line : all) {
            std::memcpy(buffer.data(), line.text.c_str(), line.text.size() + 1);
            std::memcpy(ring[next].data(), buffer.data(), std::min(line.text.size() + 1, ring[next].size()));
            next = (next + 1) % ring.size();
        }
        benchmark::DoNotOptimize(ring.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_ServerLinesIntoARingBaseline)->Unit(benchmark::kMillisecond);

} // namespace
