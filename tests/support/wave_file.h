// The wave file that OpenAL Soft's wave back-end writes, read back while it is still being written: its
// format, its frames mixed down to one channel, and their loudness over a stretch.
#pragma once
#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qd_test {

struct wave_data {
    int rate = 0;
    int channels = 0;
    std::vector<float> frames;   // the channels' mean, -1..1
};

namespace wave_detail {
inline uint32_t u32(const std::string &b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
inline uint16_t u16(const std::string &b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
} // namespace wave_detail

// 16-bit integer and 32-bit float samples, plain or in the extensible layout. The data chunk's length is
// only written when the device closes, so the data runs to the end of what the file holds now.
inline wave_data read_wave(const std::string &path)
{
    using namespace wave_detail;
    wave_data wave;
    const std::string b = read_file(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return wave;
    int format = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const size_t length = u32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= b.size()) {
            format = u16(b, body);
            wave.channels = u16(b, body + 2);
            wave.rate = int(u32(b, body + 4));
            bits = u16(b, body + 14);
            if (format == 0xFFFE && body + 26 <= b.size())
                format = u16(b, body + 24);   // the sub-format's first two bytes
        } else if (id == "data") {
            const size_t bytes_per_frame = size_t(bits / 8) * size_t(wave.channels);
            if (bytes_per_frame == 0 || (format != 1 && format != 3))
                return wave;
            const size_t end = b.size() - (b.size() - body) % bytes_per_frame;
            for (size_t f = body; f + bytes_per_frame <= end; f += bytes_per_frame) {
                double sum = 0.0;
                for (int c = 0; c < wave.channels; ++c) {
                    const size_t s = f + size_t(c) * size_t(bits / 8);
                    if (format == 3 && bits == 32) {
                        float v;
                        std::memcpy(&v, &b[s], sizeof v);
                        sum += v;
                    } else if (format == 1 && bits == 16) {
                        sum += int16_t(u16(b, s)) / 32768.0;
                    }
                }
                wave.frames.push_back(float(sum / wave.channels));
            }
            return wave;
        }
        at = body + length + (length & 1);
    }
    return wave;
}

// Frames the file holds now (the wave back-end writes them as it mixes, in real time).
inline size_t wave_frames_now(const std::string &path) { return read_wave(path).frames.size(); }

// The root mean square of frames [from, to) (clipped to what there is); 0 for none.
inline double wave_rms(const wave_data &wave, size_t from, size_t to)
{
    to = std::min(to, wave.frames.size());
    if (from >= to)
        return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(wave.frames[i]) * double(wave.frames[i]);
    return std::sqrt(sum / double(to - from));
}

// The root mean square of the one tone of `hz` in frames [from, to) (clipped to what there is), through a
// Hann window: other tones a few bins away add next to nothing.
inline double wave_tone_rms(const wave_data &wave, size_t from, size_t to, double hz)
{
    to = std::min(to, wave.frames.size());
    if (from >= to || wave.rate <= 0)
        return 0.0;
    const double pi = 3.14159265358979323846, n = double(to - from);
    double re = 0.0, im = 0.0, weights = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double k = double(i - from), w = 0.5 - 0.5 * std::cos(2.0 * pi * k / n);
        const double phase = 2.0 * pi * hz * double(i) / wave.rate;
        re += w * wave.frames[i] * std::cos(phase);
        im += w * wave.frames[i] * std::sin(phase);
        weights += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / weights / std::sqrt(2.0);
}

} // namespace qd_test
