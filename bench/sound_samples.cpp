// Starting a sound whose sample the cache holds, beside decoding its Ogg file into an OpenAL buffer each
// time (what the sound system would do without the cache); the same half second of 22.05 kHz mono. OpenAL
// Soft runs on its silent back-end. The ratio of the two is what the cache saves a sound that plays again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <AL/al.h>

#include "ogg_writer.h"
#include "sound/sound.h"
#include "sound/sound_config.h"
#include "sound/sound_sources.h"
#include "sound/sound_system.h"

namespace {

namespace fs = std::filesystem;

// A data folder of one sound type, read and with OpenAL up; the working folder is it from then on.
bool sound_world()
{
    static const bool ready = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        const fs::path folder = fs::temp_directory_path() / ("qd_bench_sound_" + std::to_string(getpid()));
        fs::create_directories(folder / "sound");
        std::ofstream(folder / "sound/beep.ogg", std::ios::binary) << ogg_writer::write_tone({22050, 1, 0.5, 440.0, 0.4});
        std::ofstream(folder / "sound/sound_config.xml")
            << "<sound_config><sound name=\"Beep\"><positional>0</positional><variant>"
               "<main_sound>sound/beep.ogg</main_sound></variant></sound></sound_config>";
        fs::current_path(folder);
        initial_sound_init();
        load_sound_config_data("sound/sound_config.xml");
        sound_on = 1;
        music_on = 0;
        init_sound();
        std::atexit([] { destroy_sound(); });
        return sound_inited && num_types == 1;
    }();
    return ready;
}

void PlayCachedSound(benchmark::State &state)
{
    if (!sound_world()) {
        state.SkipWithError("OpenAL or the sound configuration is not up");
        return;
    }
    for (auto _ : state) {
        const unsigned int cookie = add_sound_object(0, 0, 0, 1);
        benchmark::DoNotOptimize(cookie);
        stop_sound(cookie);
    }
}
BENCHMARK(PlayCachedSound);

void DecodeIntoABufferEachTime(benchmark::State &state)
{
    if (!sound_world()) {
        state.SkipWithError("OpenAL or the sound configuration is not up");
        return;
    }
    for (auto _ : state) {
        ALenum format = AL_FORMAT_MONO16;
        ALfloat frequency = 0.0f;
        const std::vector<char> pcm = load_ogg_into_memory("./sound/beep.ogg", &format, &frequency);
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, format, pcm.data(), ALsizei(pcm.size()), ALsizei(frequency));
        benchmark::DoNotOptimize(buffer);
        alDeleteBuffers(1, &buffer);
    }
}
BENCHMARK(DecodeIntoABufferEachTime);

} // namespace
