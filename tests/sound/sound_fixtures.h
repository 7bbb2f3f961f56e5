// The sound tests' world: a data folder that is also the working folder (the sound files are found as
// "./" paths, as the client finds them after changing to its data folder), sine tones written into it as
// Ogg files, the sound configuration read from it, and OpenAL Soft's wave back-end writing a file of the
// test process's own.
#pragma once
#include "ogg_writer.h"
#include "sound/sound.h"
#include "sound/sound_boundaries.h"
#include "sound/sound_config.h"
#include "sound/sound_objects.h"
#include "sound/sound_sources.h"
#include "sound/sound_streams.h"
#include "sound/sound_system.h"
#include "core/loop_state.h"
#include "options/translate.h"
#include "support/data_folder.h"
#include "support/log_lines.h"
#include "support/test_support.h"
#include "support/wave_file.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace qd_sound_test {

// The wave file of this process. OpenAL reads its configuration once, at its first use, so every test
// asks for this first; a test that needs another configuration runs in a process of its own.
inline const std::string &wave_path()
{
    static qd_test::TempDir dir;
    static const std::string path = [] {
        const std::string file = dir.file("mixed.wav");
        qd_test::use_quiet_openal(file);
        return file;
    }();
    return path;
}

inline std::string config_of(const std::string &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sound_config>\n" + body + "</sound_config>\n";
}

// A sound type element with one variant of `file` and the settings given as elements.
inline std::string sound_element(const std::string &name, const std::string &file, const std::string &settings = "")
{
    return "<sound name=\"" + name + "\">" + settings + "<variant><main_sound>" + file + "</main_sound></variant></sound>\n";
}

class SoundWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        wave_path();
        [[maybe_unused]] static const bool texts = [] {
            init_translatables();   // the English texts of the messages
            return true;
        }();
        saved_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(data_.path());
        initial_sound_init();
        sound_game_window_ready = 1;
        no_sound = 0;
        sound_on = 1;
        music_on = 0;
        sound_device[0] = '\0';
        for (float *gain : {&sound_gain, &music_gain, &crowd_gain, &enviro_gain, &actor_gain, &walking_gain,
                            &gamewin_gain, &client_gain, &warnings_gain})
            *gain = 1.0f;
        sound_game_minute = 0;
        sound_rain_ratio = 0.0f;
        sound_rain_cookie = 0;
        sound_world = {0, 0, 0, 0, 0.0f};
        sound_map = {0, 0, ""};
    }

    void TearDown() override
    {
        destroy_sound();
        clear_sound_data();
        have_sound_config = 0;
        snd_cur_map = -1;
        std::filesystem::current_path(saved_cwd_);
    }

    std::string write(const std::string &name, const std::string &bytes) { return data_.write(name, bytes); }
    void tone(const std::string &name, const ogg_writer::tone &t, const ogg_writer::comments &tags = {})
    {
        write(name, ogg_writer::write_tone(t, tags));
    }
    // Reads the configuration as the client does, from "sound/sound_config.xml" of the data folder.
    void load(const std::string &body)
    {
        write("sound/sound_config.xml", config_of(body));
        load_sound_config_data("sound/sound_config.xml");
    }
    // The listener at a tile, as the 13 ms update would be told of our actor.
    int update(int ms, int x, int y, float rotation = 0.0f)
    {
        sound_listener listener;
        listener.have_actor = 1;
        listener.x = x;
        listener.y = y;
        listener.z_rot = rotation;
        listener.connected = 1;
        return update_sound(ms, listener, {});
    }

    qd_test::DataFolder data_;

private:
    std::filesystem::path saved_cwd_;
};

// Waits up to `limit` for `done`, polling every 10 ms.
template <typename Done> bool eventually(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline ALint source_int(ALuint source, ALenum what)
{
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

inline float source_gain(ALuint source)
{
    ALfloat value = 0.0f;
    alGetSourcef(source, AL_GAIN, &value);
    return value;
}

} // namespace qd_sound_test
