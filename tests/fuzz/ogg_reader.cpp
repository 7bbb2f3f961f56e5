// Reads arbitrary bytes as an Ogg Vorbis file held in memory, as the sample cache decodes a sound (whole,
// at most 1 MiB) and as a stream refills its buffers (64 KiB at a time), and reads its comments as
// "current_song" does. Seeds: the sample data's Ogg files and the tests' fixtures.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "sound/sound_sources.h"
#include "sound/sound_streams.h"

namespace {

struct memory_file {
    const uint8_t *bytes;
    size_t size;
    size_t at;
};

size_t read_memory(void *out, size_t size, size_t count, void *source)
{
    memory_file &f = *static_cast<memory_file *>(source);
    const size_t n = std::min(size * count, f.size - f.at);
    std::memcpy(out, f.bytes + f.at, n);
    f.at += n;
    return size != 0 ? n / size : 0;
}

int seek_memory(void *source, ogg_int64_t offset, int whence)
{
    memory_file &f = *static_cast<memory_file *>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f.at) : ogg_int64_t(f.size);
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > ogg_int64_t(f.size))
        return -1;
    f.at = size_t(target);
    return 0;
}

long tell_memory(void *source) { return long(static_cast<memory_file *>(source)->at); }

bool open_memory(memory_file &file, OggVorbis_File &ogg)
{
    const ov_callbacks callbacks = {read_memory, seek_memory, nullptr, tell_memory};
    return ov_open_callbacks(&file, &ogg, nullptr, 0, callbacks) == 0;
}

} // namespace

// libvorbisfile keeps the headers of some broken chained streams that its open refuses (it has cleared
// the file it was handed by then); the blocks are the library's, allocated in libvorbis for it.
extern "C" const char *__lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 20)
        return 0;
    memory_file whole{bytes, size, 0};
    OggVorbis_File ogg;
    if (!open_memory(whole, ogg))
        return 0;
    std::vector<char> pcm;
    decode_ogg(&ogg, "fuzz.ogg", pcm, MAX_SAMPLE_SIZE);
    ov_clear(&ogg);

    memory_file streamed{bytes, size, 0};
    if (!open_memory(streamed, ogg))
        return 0;
    static char block[STREAM_BUFFER_SIZE];
    bool gave_up = false;
    for (int refill = 0; refill < 64 && !gave_up; ++refill)
        if (read_ogg_pcm(&ogg, block, sizeof block, false, &gave_up) == 0)
            break;
    static volatile int sink = 0;
    if (const vorbis_comment *comments = ov_comment(&ogg, -1))
        for (int i = 0; i < comments->comments; ++i)
            if (comments->user_comments[i] != nullptr && comments->comment_lengths[i] > 6)
                sink = sink + comments->user_comments[i][0];
    ov_time_total(&ogg, -1);
    ov_time_tell(&ogg);
    ov_clear(&ogg);
    return 0;
}
