// Scenario mode: one connection run byte for byte from a small script, for tests that need exact
// exchanges (broken frames included). A scenario file holds one step a line; "#" starts a comment:
//
//   send TYPE [HEX]        a frame of that type (decimal 0-255) with the data bytes; the length is written
//   expect TYPE [HEX]      the client's next frame must have this type and its data must begin with HEX
//   exact TYPE [HEX]       the client's next frame must have this type and exactly these data
//   raw HEX                bytes sent as they stand (broken frames, half frames)
//   sleep MS               wait that many milliseconds
//   close                  close the connection (the last step)
//
// HEX is pairs of hexadecimal digits, blanks allowed between pairs. Sending LETS_ENCRYPT (234) with a
// non-zero first byte starts the server's side of the TLS handshake right after the frame, as agreeing
// to encryption does in the living world.
#pragma once
#include "frame.h"
#include "listener.h"

#include <openssl/ssl.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace local_server {

struct scenario_step {
    enum class kind { send, expect, exact, raw, sleep, close } what = kind::send;
    uint8_t type = 0;
    bytes data;            // the frame's data, the expected prefix or the raw bytes
    int milliseconds = 0;  // sleep
    int line = 0;          // in the scenario file
};

bool parse_scenario(std::string_view text, std::vector<scenario_step> &steps, std::string &error);
bool load_scenario(const std::string &path, std::vector<scenario_step> &steps, std::string &error);

struct scenario_settings {
    std::chrono::milliseconds accept_timeout{60000};
    std::chrono::milliseconds expect_timeout{10000};   // also bounds each write and the TLS handshake
    SSL_CTX *tls = nullptr;                            // none: LETS_ENCRYPT 1 fails its step
};

struct scenario_result {
    bool passed = false;
    size_t step = 0;   // 1-based number of the step that failed; 0 when no client came
    int line = 0;
    std::string message;
};

// Waits for one client on the listener and runs the steps on it.
scenario_result run_scenario(const listener &on, const std::vector<scenario_step> &steps,
                             const scenario_settings &settings);
// "passed: N steps" or "step S (line L) failed: ...".
std::string describe(const scenario_result &result, size_t step_count);

} // namespace local_server
