// Sound effects through OpenAL Soft's wave back-end: the sources placed by priority, the stages a variant
// queues, the sample cache and its 1 MiB cut, the gain rule with rain, sounds that leave and come back in
// range, the listener, what the wave file holds where a sound plays and where none does, and bringing
// OpenAL up on what it gives.
#include "sound_fixtures.h"

#include "app/multiplayer.h"
#include "support/printed_lines.h"

#include <AL/alc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_sound_test;
using ogg_writer::tone;

// Generated tones are played through a running OpenAL, and the results are read back from the
// source table, from OpenAL itself and from the wave file it writes. A test adds an object by type
// number and gets a cookie, and the cookie leads to an entry in sound_source_data that holds the
// OpenAL source. The sound thread runs beside the tests, so they take sound_list_lock before
// looking into the tables and let it go before the next update. Tests that need OpenAL configured
// differently run in a child process without this fixture.
class OpenAlSounds : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        tone("sound/intro.ogg", {22050, 1, 0.2, 300.0, 0.5});
        tone("sound/main.ogg", {22050, 1, 0.3, 440.0, 0.5});
        tone("sound/outro.ogg", {22050, 1, 0.2, 550.0, 0.5});
        tone("sound/beep.ogg", {44100, 2, 0.3, 880.0, 0.5});
        const std::string positional = "<distance>20</distance>";
        // Beep stands first so that it can be added as type 0; the others are looked up by name.
        load(sound_element("Beep", "sound/beep.ogg", "<type>client</type><positional>0</positional>") +
             "<sound name=\"IntroEndless\"><loops>0</loops><variant><intro_sound>sound/intro.ogg</intro_sound>"
             "<main_sound>sound/main.ogg</main_sound><outro_sound>sound/outro.ogg</outro_sound></variant></sound>" +
             sound_element("Endless", "sound/main.ogg", "<loops>0</loops>") +
             "<sound name=\"ThreeAndOutro\"><loops>3</loops><variant><main_sound>sound/main.ogg</main_sound>"
             "<outro_sound>sound/outro.ogg</outro_sound></variant></sound>"
             "<sound name=\"IntroThreeOutro\"><loops>3</loops><variant><intro_sound>sound/intro.ogg</intro_sound>"
             "<main_sound>sound/main.ogg</main_sound><outro_sound>sound/outro.ogg</outro_sound></variant></sound>" +
             sound_element("Far", "sound/main.ogg", positional + "<loops>10</loops>") +
             sound_element("FarForever", "sound/main.ogg", positional + "<loops>0</loops>") +
             sound_element("Map", "sound/main.ogg", "<type>map</type><positional>0</positional>") +
             sound_element("Urgent", "sound/main.ogg", "<priority>1</priority><positional>0</positional>") +
             sound_element("FireBig", "sound/beep.ogg", "<type>actor</type><distance>40</distance>") +
             "<sound name=\"Soft\"><type>client</type><positional>0</positional><variant>"
             "<main_sound>sound/beep.ogg</main_sound><gain>0.4</gain></variant></sound>");
        // Comes after the configuration, so that the sound thread finds the types on its first
        // pass.
        init_sound();
        ASSERT_EQ(sound_inited.load(), 1);
    }

    // The pointer leads into the table, whose entries move when a source is placed. Use it under
    // the lock and fetch it again after sounds are added or stopped.
    const sound_source *source_of(unsigned int cookie)
    {
        const int index = find_sound_source_from_cookie(cookie);
        return index >= 0 ? &sound_source_data[index] : nullptr;
    }
    // The gain OpenAL holds for a cookie's source; -1 when the cookie has none.
    float gain_of(unsigned int cookie)
    {
        // OpenAL gains are not negative, so -1 cannot be mistaken for one.
        const sound_source *s = source_of(cookie);
        return s != nullptr ? source_gain(s->source) : -1.0f;
    }
};

TEST_F(OpenAlSounds, SourcesArePlacedByPriorityAndTheLastOneOnlyForTheMostImportant)
{
    sound_list_lock lock;
    // A small table makes the limit quick to reach. The value is global and is put back at the
    // end.
    max_sources = 16;
    for (int i = 0; i < 15; ++i) {
        sound_source *s = get_available_source(1);
        ASSERT_NE(s, nullptr);
        // The number only marks the entry, so that the moves can be followed: after the loop entry
        // 0 holds 14 and entry 14 holds 0.
        s->object = i;
    }
    EXPECT_EQ(used_sources, 15);
    // One entry of the 16 is free, but it is kept for the most important sounds, so priority 5 is
    // turned away where priority 1 still gets in.
    EXPECT_EQ(get_available_source(5), nullptr) << "a priority 5 sound finds no source";
    // Noted before the insertion, since that moves the free entry's OpenAL source to the front
    // while entries 0 to 14 shift to 1 to 15. No two entries may end up with the same source.
    const ALuint last_free = sound_source_data[15].source;
    sound_source *urgent = get_available_source(1);
    ASSERT_NE(urgent, nullptr);
    EXPECT_EQ(urgent, &sound_source_data[0]) << "the newest of a priority goes first";
    EXPECT_EQ(urgent->source, last_free) << "with the free entry's OpenAL source";
    EXPECT_EQ(used_sources, 16);
    EXPECT_EQ(sound_source_data[1].object, 14) << "the others moved down, the newest first";
    EXPECT_EQ(sound_source_data[15].object, 0);
    EXPECT_EQ(get_available_source(0), nullptr) << "a full table drops nothing";
    // The other fifteen entries already carry an object number; the last one gets its own before
    // they are all released.
    urgent->object = 15;
    release_effect_sources();
    max_sources = ABS_MAX_SOURCES;
}

TEST_F(OpenAlSounds, TheStagesAVariantQueues)
{
    struct row {
        const char *type;
        int queued;
        bool looping;
        int first_stage;
    };
    // An intro counts one buffer, each loop one and an outro one: 3 + 1 = 4 and 1 + 3 + 1 = 5. An
    // endless sound queues its main part once and no outro. With an intro before it, OpenAL's
    // looping must stay off, as it would repeat the whole queue, intro included.
    const row rows[] = {{"IntroEndless", 2, false, STAGE_INTRO},
                        {"Endless", 1, true, STAGE_MAIN},
                        {"ThreeAndOutro", 4, false, STAGE_MAIN},
                        {"IntroThreeOutro", 5, false, STAGE_INTRO}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.type);
        // No update is needed: with OpenAL up, adding a sound in range starts it at once.
        const unsigned int cookie = add_sound_object(get_index_for_sound_type_name(r.type), 0, 0, 1);
        sound_list_lock lock;
        const sound_source *s = source_of(cookie);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(source_int(s->source, AL_BUFFERS_QUEUED), r.queued);
        EXPECT_EQ(source_int(s->source, AL_LOOPING) == AL_TRUE, r.looping);
        EXPECT_EQ(s->stage, r.first_stage);
        EXPECT_EQ(source_int(s->source, AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_EQ(s->cookie, cookie);
    }
}

TEST_F(OpenAlSounds, ASampleIsDecodedOnceAndCutAtOneMebibyte)
{
    // 24 s at 44100 samples of 2 bytes are 2116800 bytes, about twice the limit of 1048576.
    tone("sound/long.ogg", {44100, 1, 24.0, 200.0, 0.3});   // 2 MiB of 16-bit PCM
    // Loading again replaces the fixture's definitions, so file number 0 is now the long tone.
    load(sound_element("Long", "sound/long.ogg"));
    sound_list_lock lock;
    const int sample = ensure_sample_loaded(0);
    ASSERT_GE(sample, 0);
    EXPECT_EQ(sound_sample_data[sample].size, 1048576);
    EXPECT_EQ(sound_sample_data[sample].channels, 1);
    EXPECT_EQ(sound_sample_data[sample].bits, 16);
    // The duration is that of the part kept, not of the file: 1048576000 / 88200 gives 11888 ms
    // instead of 24000.
    EXPECT_EQ(sound_sample_data[sample].duration, int(1048576.0f * 1000.0f / (2.0f * 1.0f * 44100.0f)));
    const ALuint buffer = sound_sample_data[sample].buffer;
    EXPECT_EQ(ensure_sample_loaded(0), sample);
    EXPECT_EQ(sound_sample_data[sample].buffer, buffer) << "kept, not decoded again";
}

TEST_F(OpenAlSounds, WhenEverySampleIsNeededANewFileGetsNone)
{
    // 32 types of two variants each: while each plays once, all 64 samples are needed.
    std::string types;
    // One type more than the samples can serve: 33 types make 66 files, numbered so that type t
    // has 2t and 2t + 1. File 64 is thus the first of type 32, which is never played.
    for (int i = 0; i < 33; ++i) {
        const std::string a = "sound/t" + std::to_string(i) + "a.ogg", b = "sound/t" + std::to_string(i) + "b.ogg";
        tone(a, {22050, 1, 0.05, 300.0 + i, 0.3});
        tone(b, {22050, 1, 0.05, 600.0 + i, 0.3});
        // Zero loops keeps these tones of 0.05 s playing; if they ended, their samples would be
        // free and the refusal below would not come.
        types += "<sound name=\"T" + std::to_string(i) + "\"><loops>0</loops><positional>0</positional><variant><main_sound>" +
                 a + "</main_sound></variant><variant><main_sound>" + b + "</main_sound></variant></sound>";
    }
    load(types);
    ASSERT_EQ(num_sound_files, 66);
    // Fills the 64 sample places in order, so each file's place equals its number.
    for (int f = 0; f < 64; ++f)
        ASSERT_EQ(ensure_sample_loaded(f), f);
    for (int t = 0; t < 32; ++t)
        ASSERT_NE(add_sound_object(t, 0, 0, 1), 0u);
    sound_list_lock lock;
    ASSERT_EQ(used_sources, 32);
    // Each of the 32 playing sounds holds both samples of its type, not just the variant it plays,
    // so 32 sources keep all 64 places and none can be given up.
    EXPECT_EQ(ensure_sample_loaded(64), -1);
    stop_sound(sounds_list[0].cookie);   // type 0's samples are free again
    EXPECT_GE(ensure_sample_loaded(64), 0);
}

TEST_F(OpenAlSounds, TheGainRuleAndTheRain)
{
    // Set before the sounds are added, as their sources take their gain when they start. Beep gets
    // 0.8 * 0.5 = 0.4 and Soft, with its variant's 0.4, gets 0.16.
    sound_gain = 0.8f;
    client_gain = 0.5f;
    const unsigned int beep = add_sound_object(0, 0, 0, 1);
    const unsigned int soft = add_sound_object(get_index_for_sound_type_name("Soft"), 0, 0, 1);
    sound_list_lock lock;
    EXPECT_FLOAT_EQ(gain_of(beep), 0.8f * 1.0f * (1.0f * 0.5f));
    EXPECT_FLOAT_EQ(gain_of(soft), 0.8f * 0.4f * (1.0f * 0.5f)) << "its variant's own gain";
    sound_gain = 1.0f;
    // Cookie 0 names no rain sound, so the map sound is lowered like any other: 1 - 0.5 / 2 =
    // 0.75.
    set_sound_rain(0.5f, 0);
    const unsigned int map = add_sound_object(get_index_for_sound_type_name("Map"), 0, 0, 1);
    const unsigned int environmental = add_sound_object(get_index_for_sound_type_name("Endless"), 0, 0, 1);
    EXPECT_FLOAT_EQ(gain_of(map), 0.75f) << "a map sound is lowered by half the rain";
    EXPECT_FLOAT_EQ(gain_of(environmental), 1.0f) << "an environmental one is not";
    set_sound_rain(0.5f, map);
    // The gain is set anew once the map sound's cookie is named as the rain, and the reduction no
    // longer applies to it.
    sound_source_set_gain(map, 1.0f);
    EXPECT_FLOAT_EQ(gain_of(map), 1.0f) << "the rain sound itself is not lowered";
}

TEST_F(OpenAlSounds, TheGainOfOneCookie)
{
    // The names give the places in the source table, not the order of adding: Urgent is added
    // later, but its priority 1 puts it at entry 0.
    const unsigned int second = add_sound_object(get_index_for_sound_type_name("Endless"), 0, 0, 1);
    const unsigned int first = add_sound_object(get_index_for_sound_type_name("Urgent"), 0, 0, 1);
    sound_list_lock lock;
    ASSERT_EQ(find_sound_source_from_cookie(first), 0);
    sound_source_set_gain(first, 0.5f);
    EXPECT_FLOAT_EQ(source_gain(sound_source_data[0].source), 0.5f);
    EXPECT_FLOAT_EQ(gain_of(second), 1.0f);
    stop_sound(first);
    EXPECT_EQ(source_of(first), nullptr);
    EXPECT_EQ(find_sound_from_cookie(first), -1);
    // Stopping takes away both the source and the object of that cookie and leaves the other
    // sound's source in use.
    EXPECT_EQ(used_sources, 1);
}

TEST_F(OpenAlSounds, SoundsThatLeaveAndComeBackIntoRange)
{
    update(13, 10, 10);
    // Ten loops of 0.3 s last 3 s, so the finite sound loses its source below because of the
    // distance and not because it ended.
    const unsigned int finite = add_sound_object(get_index_for_sound_type_name("Far"), 10, 10, 0);
    const unsigned int endless = add_sound_object(get_index_for_sound_type_name("FarForever"), 10, 10, 0);
    const unsigned int distant = add_sound_object(get_index_for_sound_type_name("FarForever"), 50, 10, 0);
    {
        sound_list_lock lock;
        ASSERT_NE(source_of(finite), nullptr);
        ASSERT_NE(source_of(endless), nullptr);
        EXPECT_EQ(source_of(distant), nullptr) << "40 tiles away with a distance of 20";
    }
    // From x = 60 the two sounds at x = 10 are 50 tiles off, beyond their distance of 20, while
    // the one at x = 50 is only 10 away.
    update(100, 60, 10);   // the listener walks 50 tiles away
    {
        sound_list_lock lock;
        EXPECT_EQ(source_of(finite), nullptr);
        EXPECT_EQ(source_of(endless), nullptr);
        EXPECT_NE(source_of(distant), nullptr) << "now in range";
        EXPECT_GE(find_sound_from_cookie(finite), 0) << "out of range, not yet dropped";
    }
    // 113 is the time passed so far, 13 + 100. Nine more updates bring it to 1013, which is 1000
    // ms after the sounds were added at 13.
    for (int elapsed = 113; elapsed < 1000; elapsed += 100)
        update(100, 60, 10);
    EXPECT_LT(find_sound_from_cookie(finite), 0) << "a finite sound not playing after a second is dropped";
    EXPECT_GE(find_sound_from_cookie(endless), 0);
    // Two tiles from the endless sound, whose own position has stayed at (10, 10).
    update(100, 12, 10);
    sound_list_lock lock;
    const sound_source *back = source_of(endless);
    ASSERT_NE(back, nullptr) << "the endless one starts again with its cookie";
    EXPECT_EQ(source_int(back->source, AL_SOURCE_STATE), AL_PLAYING);
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(back->source, AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 10.0f);
}

TEST_F(OpenAlSounds, TheListenerFollowsOurActor)
{
    struct row {
        float rotation;
        float at_x, at_y;
    };
    // Rotation 0 looks along y and 90 along x. Each part of the direction is -1, 0 or 1, so a
    // diagonal is not of unit length. The rows also fix where one direction gives way to the next:
    // 135 still counts as (1, 0), and 150 is (1, -1). -10 and 400 lie outside a full turn and
    // expect (0, 1).
    const row rows[] = {{-10, 0, 1},   {0, 0, 1},     {45, 1, 1},   {90, 1, 0},    {135, 1, 0},
                        {150, 1, -1},  {180, 0, -1},  {200, -1, -1}, {225, -1, 0}, {270, -1, 0},
                        {315, -1, 0},  {330, -1, 1},  {360, 0, 1},  {400, 0, 1}};
    for (const row &r : rows) {
        update(13, 31, 47, r.rotation);
        // OpenAL returns two vectors in one array: the first three values are the direction looked
        // in, the last three the one that is up.
        ALfloat orientation[6] = {};
        alGetListenerfv(AL_ORIENTATION, orientation);
        EXPECT_EQ(orientation[0], r.at_x) << r.rotation;
        EXPECT_EQ(orientation[1], r.at_y) << r.rotation;
        EXPECT_EQ(orientation[5], 1.0f) << "up is z";
    }
    ALfloat x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 31.0f);
    EXPECT_EQ(y, 47.0f);
}

TEST_F(OpenAlSounds, PlaySoundFromTheServerPlaysAtItsTile)
{
    // Puts the listener 8 tiles from the sound, well within FireBig's distance of 40.
    update(13, 24, 24);
    const uint8_t frame[] = {14, 7, 0, 9, 0, 16, 0, 24, 0};   // PLAY_SOUND 9 (FireBig) at (16, 24)
    const unsigned int cookie = next_cookie;
    process_message_from_server(frame, int(sizeof frame));
    sound_list_lock lock;
    const sound_source *s = source_of(cookie);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(source_int(s->source, AL_SOURCE_STATE), AL_PLAYING);
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(s->source, AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 16.0f);
    EXPECT_EQ(y, 24.0f);
    // The position is one in the world and not an offset from the listener, so the tile can be
    // compared directly.
    EXPECT_EQ(source_int(s->source, AL_SOURCE_RELATIVE), AL_FALSE);
}

TEST_F(OpenAlSounds, TheWaveFileIsLoudWhereASoundPlaysAndSilentElsewhere)
{
    // Gives the file more than the 200 ms that the first window reaches back. With fewer frames
    // than that, start - rate / 5 would wrap round, as both are unsigned.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t start = qd_test::wave_frames_now(wave_path());
    ASSERT_GT(start, 0u) << "the wave back-end writes as it mixes";
    ASSERT_NE(add_sound_object(0, 0, 0, 1), 0u);   // Beep: 0.3 s of 880 Hz
    // Long enough for the tone and for the last window, which ends 0.7 s after the start, to be
    // written.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    const qd_test::wave_data wave = qd_test::read_wave(wave_path());
    ASSERT_GT(wave.rate, 0);
    const size_t rate = size_t(wave.rate);
    const double before = qd_test::wave_rms(wave, start - rate / 5, start);
    // The windows keep clear of the tone's edges, because the sound starts a little after the
    // frame count was taken. At 44100 frames a second this one covers frames 4410 to 11025, inside
    // the tone's 13230, and the next begins at 22050.
    const double during = qd_test::wave_rms(wave, start + rate / 10, start + rate / 4);
    const double after = qd_test::wave_rms(wave, start + rate / 2, start + rate * 7 / 10);
    EXPECT_LT(before, 1e-4) << "nothing played yet";
    EXPECT_GT(during, 0.05) << "the tone";
    EXPECT_LT(after, 1e-4) << "the tone ended";
}

TEST_F(OpenAlSounds, ANamedDeviceThatCannotOpenFallsBackToTheDefault)
{
    // The fixture has already opened the default device, so sound is taken down first and
    // init_sound opens one by the name set here.
    destroy_sound();
    std::snprintf(sound_device, sizeof sound_device, "%s", "No Such Device");
    qd_test::LogLines log;
    init_sound();
    EXPECT_EQ(sound_inited.load(), 1);
    EXPECT_TRUE(log.contains("Soundcard device specified (No Such Device) failed. Using default device: "));
}

// A file held in memory for libvorbisfile.
struct memory_file {
    std::string bytes;
    // The next byte to hand out. It never passes the size of the data, so the subtraction in
    // memory_read cannot wrap.
    size_t at = 0;
};

// Follows the contract of fread, as libvorbisfile expects: it returns the number of items, and 0
// at the end of the data. The size must not be 0, since the result is divided by it.
size_t memory_read(void *out, size_t size, size_t count, void *source)
{
    memory_file &f = *static_cast<memory_file *>(source);
    const size_t n = std::min(size * count, f.bytes.size() - f.at);
    std::memcpy(out, f.bytes.data() + f.at, n);
    f.at += n;
    return n / size;
}

TEST_F(OpenAlSounds, AFileWhoseReadsKeepFailingIsGivenUp)
{
    // Only tested, not opened: every read of it fails the same way, for as long as it is asked.
    memory_file file{ogg_writer::write_tone({44100, 2, 10.0, 300.0, 0.3})};
    // Only reading is offered. Without a seek function the library treats the data as a stream,
    // and without a close function ov_clear leaves the memory file to its owner.
    const ov_callbacks callbacks = {memory_read, nullptr, nullptr, nullptr};
    OggVorbis_File ogg;
    ASSERT_EQ(ov_test_callbacks(&file, &ogg, nullptr, 0, callbacks), 0);
    qd_test::LogLines log;
    std::vector<char> pcm;
    // The errors in a row are counted, and at OGG_ERROR_LIMIT the decoder stops. Without that
    // limit it would go on asking for ever. The log shows the first error once and the other
    // OGG_ERROR_LIMIT - 1 as repeats.
    const size_t got = decode_ogg(&ogg, "failing.ogg", pcm, MAX_SAMPLE_SIZE);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(log.contains("Ogg error media EINVAL."));
    EXPECT_TRUE(log.contains("Last message repeated " + std::to_string(OGG_ERROR_LIMIT - 1) + " times"))
        << "a few errors in a row, then no more: " << log.text();
    EXPECT_TRUE(log.contains("Error decoding ogg file: failing.ogg"));
    // A return of 0 alone does not tell a reader that gave up from one at its end; this flag does.
    bool gave_up = false;
    char block[4096];
    EXPECT_EQ(read_ogg_pcm(&ogg, block, sizeof block, false, &gave_up), 0u);
    EXPECT_TRUE(gave_up) << "the stream's reader gives up the same way";
    // Frees what the library allocated for the test open, while the memory file it refers to still
    // exists.
    ov_clear(&ogg);

    ASSERT_TRUE(qd_test::write_sample_data(data_.path()));
    load(sound_element("Broken", "sound/broken.ogg"));
    sound_list_lock lock;
    EXPECT_EQ(ensure_sample_loaded(0), -1) << "the sample data's broken file plays nothing";
}

// OpenAL giving fewer sources than the 64 wanted, each in a process of its own (OpenAL reads its
// configuration once a process).
TEST(OpenAlSources, AsManyAsOpenAlGives)
{
    // In this style the child starts the test program afresh instead of only forking, so it does
    // not inherit an OpenAL that has already read its configuration.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct row {
        int given, sources, streams;
    };
    // More than 64 sources are not used, so 100 gives 64. The number of streams depends on the
    // sources too: 4 with 12 or 16 of them, 7 from the row of 20 on.
    const row rows[] = {{12, 12, 4}, {16, 16, 4}, {20, 20, 7}, {64, 64, 7}, {100, 64, 7}};
    for (const row &r : rows) {
        // The exit code alone decides, as the empty pattern matches any output; the printed
        // numbers are there to be read on a failure. The child has no fixture, so it sets up the
        // sound state itself, and its process number in the file name keeps the wave files apart.
        EXPECT_EXIT(
            {
                const std::string wave = qd_test::binary_dir() + "/test_output/sources_" + std::to_string(getpid()) + ".wav";
                std::filesystem::create_directories(qd_test::binary_dir() + "/test_output");
                qd_test::use_quiet_openal(wave, "sources = " + std::to_string(r.given) + "\n");
                initial_sound_init();
                sound_on = 1;
                init_sound();
                const bool ok = sound_inited && max_sources == r.sources && max_streams == r.streams;
                std::fprintf(stderr, "sources %d streams %d\n", max_sources, max_streams);
                destroy_sound();
                std::remove(wave.c_str());
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << r.given << " sources";
    }
}

// Without a sound device (a test display, a machine without a card) the player reads that sound is off,
// not OpenAL's words for some other failure; the log keeps those. OpenAL reads its back-ends once a
// process, so the try runs in a process of its own.
TEST(OpenAlDevice, WithoutOneThePlayerIsToldThatSoundIsOff)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The back-end is named in the environment before OpenAL is first used, as it would be ignored
    // later. The message is compared as English text, so the texts are set up here too. Exactly
    // one printed line is accepted, so OpenAL's own wording must reach the log only.
    EXPECT_EXIT(
        {
            qd_test::use_quiet_openal();
            setenv("ALSOFT_DRIVERS", "no_such_backend", 1);
            init_translatables();
            qd_test::PrintedLines printed;
            qd_test::LogLines log;
            initial_sound_init();
            sound_on = 1;
            init_sound();
            const auto lines = printed.lines();
            for (const auto &line : lines)
                std::fprintf(stderr, "printed: %s\n", line.text.c_str());
            const bool ok = !sound_inited && !have_sound && lines.size() == 1 &&
                            lines[0].text == "No sound device found: sound is off" &&
                            log.contains("alcOpenDevice(): Error initializing sound: ");
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// The 13 ms update follows the actors that carry a sound, and a walking one's refresh inside that pass
// takes our tile as it was handed down, without asking for the actors list again.
TEST_F(OpenAlSounds, TheActorPassFollowsAndRefreshesWalkingSounds)
{
    update(13, 20, 20);
    // Not const, because the actors below point to these cookies and the update writes a new one
    // through the pointer when it changes a sound.
    unsigned int own = add_sound_object(get_index_for_sound_type_name("FarForever"), 0, 0, 1);
    unsigned int other = add_sound_object(get_index_for_sound_type_name("FarForever"), 24, 20, 0);
    sound_actor self;
    // Actor positions count two tiles to the unit, so 10.5 is tile 21 and 12.0 is tile 24.
    self.x_pos = 10.5;   // tile (21, 21)
    self.y_pos = 10.5;
    self.is_self = 1;
    self.anim_sound_scale = 1.0f;
    self.anim_sound_cookie = &own;
    sound_actor walker;
    walker.x_pos = 12.0;   // tile (24, 22)
    walker.y_pos = 11.0;
    walker.moving = 1;
    // Differs from the FarForever that the walker carries so far, so the pass has to replace the
    // sound and not just move it.
    walker.anim_sound = get_index_for_sound_type_name("Far");
    walker.anim_sound_scale = 0.5f;
    walker.anim_sound_cookie = &other;
    const unsigned int before = other;
    sound_listener listener;
    listener.have_actor = 1;
    listener.x = 21;
    listener.y = 21;
    const sound_actor carriers[] = {self, walker};
    // Called directly because the fixture's update passes no actors.
    update_sound(13, listener, carriers);
    sound_list_lock lock;
    EXPECT_NE(other, before) << "the walker's sound changed to its animation's";
    const sound_source *walking = source_of(other);
    ASSERT_NE(walking, nullptr);
    EXPECT_EQ(sounds_list[walking->object].type, get_index_for_sound_type_name("Far"));
    EXPECT_FLOAT_EQ(sounds_list[walking->object].base_gain, 0.5f);
    ALfloat x = 0, y = 0, z = 0;
    // The new sound is at the walker's present tile (24, 22), not at (24, 20), where the old one
    // was added.
    alGetSource3f(walking->source, AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 24.0f);
    EXPECT_EQ(y, 22.0f);
    const sound_source *mine = source_of(own);
    ASSERT_NE(mine, nullptr);
    // Our own sound was added at (20, 20), so finding it at (21, 21) shows that the pass moved it.
    alGetSource3f(mine->source, AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 21.0f) << "our own sound sits at the listener";
    EXPECT_EQ(y, 21.0f);
}

} // namespace
