// Ogg Vorbis files written with libvorbisenc: sine tones in mono or stereo at any rate, with comments.
// Header-only, so the sample data, the sound tests and their fuzz seeds make their files the same way.
#pragma once
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ogg_writer {

struct tone {
    int rate = 22050;
    int channels = 1;
    double seconds = 0.5;
    double frequency = 440.0;
    double amplitude = 0.5;
};

using comments = std::vector<std::pair<std::string, std::string>>;

namespace detail {

inline void append_page(std::string &out, const ogg_page &page)
{
    out.append(reinterpret_cast<const char *>(page.header), size_t(page.header_len));
    out.append(reinterpret_cast<const char *>(page.body), size_t(page.body_len));
}

// Moves every packet the encoder has ready into pages.
inline void drain(vorbis_dsp_state &dsp, vorbis_block &block, ogg_stream_state &stream, std::string &out)
{
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) > 0)
                append_page(out, page);
        }
    }
}

} // namespace detail

// The samples (interleaved, -1..1) as an Ogg Vorbis file; empty when the encoder refuses the format.
inline std::string encode(const std::vector<float> &samples, int channels, int rate, const comments &tags = {},
                          float quality = 0.1f)
{
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const auto &[tag, value] : tags)
        vorbis_comment_add_tag(&comment, tag.c_str(), value.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5d5d + rate + channels);
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0)
        detail::append_page(out, page);

    const size_t frames = samples.size() / size_t(channels);
    constexpr size_t chunk = 1024;
    for (size_t at = 0; at < frames; at += chunk) {
        const size_t count = std::min(chunk, frames - at);
        float **buffer = vorbis_analysis_buffer(&dsp, int(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)];
        vorbis_analysis_wrote(&dsp, int(count));
        detail::drain(dsp, block, stream, out);
    }
    vorbis_analysis_wrote(&dsp, 0);
    detail::drain(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page) > 0)
        detail::append_page(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The interleaved samples of a sine tone, faded in and out over 5 ms so it starts and ends without a click.
inline std::vector<float> tone_samples(const tone &t)
{
    const size_t frames = size_t(t.seconds * t.rate);
    const double fade = 0.005 * t.rate;
    std::vector<float> samples(frames * size_t(t.channels));
    for (size_t i = 0; i < frames; ++i) {
        const double edge = std::min({1.0, double(i) / fade, double(frames - i) / fade});
        const double value = t.amplitude * edge * std::sin(2.0 * M_PI * t.frequency * double(i) / t.rate);
        for (int c = 0; c < t.channels; ++c)
            samples[i * size_t(t.channels) + size_t(c)] = float(value);
    }
    return samples;
}

inline std::string write_tone(const tone &t, const comments &tags = {})
{
    return encode(tone_samples(t), t.channels, t.rate, tags);
}

} // namespace ogg_writer
