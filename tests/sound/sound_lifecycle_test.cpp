// The switches behind "enable_sound", "enable_music" and "disable_sound", one after the other as a player
// flips them: what runs after each (OpenAL, the sound thread, the music and background streams, the
// sound effects) and what "disable_sound" takes away and reads again.
#include "sound_fixtures.h"

#include <AL/alc.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qd_sound_test;
using ogg_writer::tone;

// Each test sets up a data folder with two effects, a song and a play list, then flips the sound
// switches and checks what is left running. The base class resets the globals and changes into the
// folder, and its teardown takes sound down again, so every test begins with OpenAL closed.
// play_all gives the tests something to lose: an endless effect, music and a background stream.
// The helpers look at tables that the sound thread shares, so they are read under sound_list_lock.
class SoundSwitches : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        tone("sound/hum.ogg", {22050, 1, 0.5, 300.0, 0.3});
        tone("sound/bg.ogg", {44100, 2, 2.0, 220.0, 0.3});
        tone("music/song.ogg", {44100, 2, 3.0, 262.0, 0.3});
        write("music/1.pll", "song.ogg\n");
        // The order of the elements gives the type numbers that play_all uses: Hum is 0 and Bg is
        // 1. Zero loops means endless, so neither ends by itself while the switches are flipped.
        load(sound_element("Hum", "sound/hum.ogg", "<loops>0</loops><positional>0</positional>") +
             sound_element("Bg", "sound/bg.ogg", "<loops>0</loops>"));
        sound_on = 1;
        // The base class leaves music off. Both flags are on before init_sound, which brings
        // nothing up when neither effects nor music are wanted.
        music_on = 1;
    }

    // Sound effects, music and a background playing, as in the game.
    void play_all()
    {
        hum_ = add_sound_object(0, 0, 0, 1);
        sound_list_lock lock;
        play_music(1);
        add_stream(1, STREAM_BACKGROUND, -1);
    }
    // Takes no lock itself; the caller holds sound_list_lock while the streams are walked.
    bool background() const
    {
        for (const stream_data &s : streams)
            if (s.type == STREAM_BACKGROUND)
                return true;
        return false;
    }
    bool hum_playing() const
    {
        // OneAfterTheOther already holds this lock when it calls here, so the lock has to let one
        // thread take it twice.
        sound_list_lock lock;
        return find_sound_source_from_cookie(hum_) >= 0;
    }

    unsigned int hum_ = 0;
};

TEST_F(SoundSwitches, OneAfterTheOther)
{
    struct state {
        int inited;
        bool thread;
        bool music;        // a music stream with its source
        bool background;
        bool effect;       // the endless effect has a source
    };
    struct step {
        const char *name;
        std::function<void()> action;
        state expected;
    };
    // Every step starts from what the one before it left, so the order matters. The two toggles
    // while disabled leave sound_on as it was, which is why the last step finds effects wanted and
    // comes up again, but without the hum, whose object went with the definitions.
    const std::vector<step> steps = {
        {"start", [this] { init_sound(); play_all(); }, {1, true, true, true, true}},
        {"effects off with music on", [] { toggle_sounds(&sound_on); }, {1, true, true, false, false}},
        {"music off too: all down", [] { toggle_music(&music_on); }, {0, false, false, false, false}},
        {"effects on again: fresh sources", [this] { toggle_sounds(&sound_on); update(13, 5, 5); },
         {1, true, false, false, true}},
        {"music on beside them", [] { toggle_music(&music_on); sound_list_lock lock; play_music(1); },
         {1, true, true, false, true}},
        {"music off beside effects", [] { toggle_music(&music_on); }, {1, true, false, false, true}},
        {"disabled", [] { disable_sound(&no_sound); }, {0, false, false, false, false}},
        {"switches do nothing while disabled", [] { toggle_sounds(&sound_on); toggle_sounds(&sound_on); },
         {0, false, false, false, false}},
        {"enabled again", [] { disable_sound(&no_sound); }, {1, true, false, false, false}},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(s.name);
        s.action();
        EXPECT_EQ(sound_inited.load(), s.expected.inited);
        EXPECT_EQ(have_sound.load(), s.expected.inited);
        EXPECT_EQ(sound_thread_running(), s.expected.thread);
        // Held to the end of this pass only, so the next step's action starts without it.
        sound_list_lock lock;
        const bool music = music_stream != nullptr && find_sound_source_from_cookie(music_stream->cookie) >= 0;
        EXPECT_EQ(music, s.expected.music);
        EXPECT_EQ(background(), s.expected.background);
        EXPECT_EQ(hum_playing(), s.expected.effect);
        if (s.expected.inited)
            EXPECT_EQ(max_sources, ABS_MAX_SOURCES);
        else
            EXPECT_EQ(used_sources, 0);
        EXPECT_EQ(alcGetCurrentContext() != nullptr, s.expected.inited == 1);
    }
}

TEST_F(SoundSwitches, DisablingForgetsTheDefinitionsAndEnablingReadsThemBeforeTheThread)
{
    init_sound();
    hum_ = add_sound_object(0, 0, 0, 1);
    // The same call works both ways: here it disables, and further down it enables again.
    disable_sound(&no_sound);
    EXPECT_EQ(no_sound, 1);
    EXPECT_EQ(num_types, 0);
    EXPECT_EQ(have_sound_config, 0);
    EXPECT_LT(find_sound_from_cookie(hum_), 0) << "the objects are cleared with the definitions";
    // The configuration read again before the sound thread starts: its first pass would see no types.
    write("sound/sound_config.xml", config_of(sound_element("Fresh", "sound/hum.ogg")));
    disable_sound(&no_sound);
    EXPECT_EQ(no_sound, 0);
    EXPECT_EQ(have_sound_config, 1);
    // Two types were loaded at first, so a count of one and the new name show that the rewritten
    // file was read.
    ASSERT_EQ(num_types, 1);
    EXPECT_STREQ(sound_type_data[0].name, "Fresh");
    EXPECT_TRUE(sound_thread_running());
}

TEST_F(SoundSwitches, NoSoundLeavesOpenAlAlone)
{
    no_sound = 1;
    init_sound();
    turn_sound_on();
    turn_music_on();
    EXPECT_EQ(sound_inited.load(), 0);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    no_sound = 0;
    sound_on = 0;
    music_on = 0;
    init_sound();
    EXPECT_EQ(sound_inited.load(), 0) << "nothing is wanted";
}

TEST_F(SoundSwitches, NothingBeforeTheGameWindow)
{
    sound_game_window_ready = 0;
    turn_sound_on();
    turn_music_on();
    EXPECT_EQ(sound_inited.load(), 0);
    sound_game_window_ready = 1;
    turn_sound_on();
    EXPECT_EQ(sound_inited.load(), 1);
}

TEST_F(SoundSwitches, TurningEffectsOffKeepsTheObjectsForLater)
{
    init_sound();
    play_all();
    {
        sound_list_lock lock;
        // The block releases the lock before effects are turned off.
        music_stream->fade = 0;
    }
    turn_sound_off();
    const int object = find_sound_from_cookie(hum_);
    ASSERT_GE(object, 0) << "the object stays";
    EXPECT_EQ(sounds_list[object].playing, 0);
    turn_sound_on();
    // The update hands a source back to a listed endless object that is in range.
    update(13, 5, 5);
    EXPECT_TRUE(hum_playing()) << "an endless sound starts again when effects come back";
}

} // namespace
