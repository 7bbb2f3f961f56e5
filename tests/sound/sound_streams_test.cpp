// The streamed sounds: their fades, the backgrounds and crowds chosen by place and people, a background
// that starts over, the playlists and "current_song", the sound thread's give-up when it cannot keep up,
// and the playlists rewritten on the main thread while the sound thread plays them.
#include "sound_fixtures.h"

#include "core/qdrand.h"
#include "support/printed_lines.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_sound_test;
using ogg_writer::tone;

// Fixture with a small world whose numbers the tests rely on. Sounds load as 0 BgA, 1 BgB, 2 BgC,
// 3 Crowd, and the first three boundaries name sounds 0 to 2 in that order. Point (25, 25) lies in
// all three background boxes, (12, 12) only in BgA's, and (70, 70) in none, so that only defaults
// apply there. Moving a box or reordering a sound changes what nearly every test expects.
class Streams : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        tone("sound/bg_a.ogg", {44100, 2, 2.0, 220.0, 0.3});
        tone("sound/bg_b.ogg", {22050, 2, 4.0, 250.0, 0.3});
        tone("sound/bg_c.ogg", {44100, 2, 2.0, 280.0, 0.3});
        tone("sound/crowd.ogg", {44100, 2, 2.0, 330.0, 0.3});
        tone("music/song.ogg", {44100, 2, 3.0, 262.0, 0.3}, {{"ARTIST", "The Band"}, {"TITLE", "Island Theme"}});
        tone("music/plain.ogg", {44100, 2, 3.0, 294.0, 0.3});
        write("music/1.pll", "song.ogg\nplain.ogg\n");
        write("music/2.pll", "plain.ogg\n");
        // An entry is min_x, min_y, max_x, max_y, time and file name; text after the name is
        // ignored.
        write("music/isle.pll", "10 10 90 90 2 plain.ogg -- the whole island\n");
        const std::string endless = "<loops>0</loops>";
        // BgA is the one sound with two variants, which the restart test needs, and BgC the one
        // with a priority of its own.
        load("<sound name=\"BgA\"><loops>0</loops><variant><main_sound>sound/bg_a.ogg</main_sound></variant>"
             "<variant><main_sound>sound/bg_b.ogg</main_sound></variant></sound>" +
             sound_element("BgB", "sound/bg_b.ogg", endless) +
             sound_element("BgC", "sound/bg_c.ogg", endless + "<priority>7</priority>") +
             sound_element("Crowd", "sound/crowd.ogg", "<type>crowd</type>" + endless) +
             "<defaults><crowd>Crowd</crowd></defaults>"
             "<map file_name=\"./maps/isle.qdm\" name=\"Isle\">"
             "<boundary_def><background>BgA</background><point1>10,10</point1><point2>30,30</point2></boundary_def>"
             "<boundary_def><background>BgB</background><point1>15,15</point1><point2>35,35</point2></boundary_def>"
             "<boundary_def><background>BgC</background><point1>20,20</point1><point2>40,40</point2></boundary_def>"
             "<boundary_def><crowd>Crowd</crowd><point1>50,50</point1><point2>60,60</point2></boundary_def>"
             "<boundary_def><background>BgB</background><is_default>1</is_default></boundary_def>"
             "</map>");
        music_on = 1;
        init_sound();
        ASSERT_EQ(sound_inited.load(), 1);
        // With the thread stopped, fades and refills advance only when a test calls check_stream
        // and process_stream, so exact gains and intervals can be expected.
        if (!thread_)
            stop_sound_thread();   // these tests run the thread's passes themselves
        setup_map_sounds("./maps/isle.qdm", -1, 0);
    }

    // Finds a stream by its slot's type, not by whether it is playing, so a stopped music stream
    // still matches. The result points into the streams array, so a test can go on reading the
    // slot after the stream in it was destroyed.
    stream_data *stream_playing(int kind, int sound)
    {
        for (int i = 0; i < max_streams; ++i)
            if (streams[i].type == kind && streams[i].sound == sound)
                return &streams[i];
        return nullptr;
    }
    // Counts slots by type, so a stream that is still fading out is included.
    int count(int kind)
    {
        int n = 0;
        for (int i = 0; i < max_streams; ++i)
            n += streams[i].type == kind;
        return n;
    }

    // Read once in SetUp, so a derived fixture has to set it before it calls Streams::SetUp.
    bool thread_ = false;
};

TEST_F(Streams, FadingInAndOut)
{
    sound_list_lock lock;
    // Boundary -1 stands for no boundary, and the stream is then marked as a default.
    ASSERT_EQ(add_stream(0, STREAM_BACKGROUND, -1), 1);
    stream_data *s = stream_playing(STREAM_BACKGROUND, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->is_default, 1);
    EXPECT_EQ(s->fade, 1);
    int interval = 100;
    // Each pass is check_stream followed by process_stream, and the gain is the volume times the
    // share of ten steps done: at step 3 it is 0.5 * 3 / 10 = 0.15.
    for (int step = 1; step <= 10; ++step) {
        ASSERT_EQ(check_stream(s, 1, 70, 70), 1);
        process_stream(s, 0.5f, &interval);
        EXPECT_NEAR(source_gain(s->source), 0.5f * float(step) / 10.0f, 1e-6) << "fade-in step " << step;
    }
    // Ten passes from 100 give 100 + 10 * 3 = 130. This counts on no queued buffer finishing
    // during the loop, because a refill would change the interval differently.
    EXPECT_EQ(interval, 130) << "3 ms longer for each pass without a buffer to refill";
    check_stream(s, 1, 70, 70);
    EXPECT_EQ(s->fade, 0) << "steady";
    // Starts the fade-out by hand, as leaving a boundary would. Step 1 gives 0.45 and step 10
    // gives 0; the check after that ends the stream.
    s->fade = -1;
    for (int step = 1; step <= 10; ++step) {
        ASSERT_EQ(check_stream(s, 1, 70, 70), 1);
        process_stream(s, 0.5f, &interval);
        EXPECT_NEAR(source_gain(s->source), 0.5f * float(10 - step) / 10.0f, 1e-6) << "fade-out step " << step;
    }
    EXPECT_EQ(check_stream(s, 1, 70, 70), 0);
    EXPECT_EQ(s->type, STREAM_NONE) << "a faded background is destroyed";
    // Destroying the stream must also give its source back, or the count would stay at 1.
    EXPECT_EQ(used_sources, 0);

    play_music(1);
    ASSERT_NE(music_stream, nullptr);
    stream_data *music = music_stream;
    // A value of -11 lies past the ten fade-out steps that begin at -1, so the next check ends the
    // song at once.
    music->fade = -11;
    EXPECT_EQ(check_stream(music, 1, 70, 70), 0);
    EXPECT_EQ(music->type, STREAM_MUSIC) << "music stays, stopped, for the next song";
    EXPECT_EQ(music->playing, 0);
}

TEST_F(Streams, BoundaryStreamsByPlaceAndTheThirdOfAKindByItsPriority)
{
    sound_list_lock lock;
    check_for_new_streams(25, 25);
    ASSERT_EQ(count(STREAM_BACKGROUND), 3) << "three boundaries hold (25, 25)";
    // BgC's source carries its configured 7, while the first two backgrounds come out at 1.
    const int priorities[] = {1, 1, 7};
    for (int sound = 0; sound < 3; ++sound) {
        const stream_data *s = stream_playing(STREAM_BACKGROUND, sound);
        ASSERT_NE(s, nullptr) << sound;
        EXPECT_EQ(s->is_default, 0);
        EXPECT_EQ(s->boundary, sound);
        // A stream and its source data are linked through the cookie; a negative index would mean
        // that no source belongs to it.
        const int source = find_sound_source_from_cookie(s->cookie);
        ASSERT_GE(source, 0);
        EXPECT_EQ(sound_source_data[source].priority, priorities[sound]) << sound;
        EXPECT_EQ(sound_source_data[source].stage, STAGE_STREAM);
    }
    check_for_new_streams(25, 25);
    EXPECT_EQ(count(STREAM_BACKGROUND), 3) << "nothing is started twice";
    stream_data *a = stream_playing(STREAM_BACKGROUND, 0);
    // A new stream is still fading in. Setting it steady first makes the change to -1 below
    // attributable to the place alone.
    a->fade = 0;
    check_stream(a, 1, 12, 12);
    EXPECT_EQ(a->fade, 0) << "still inside its box";
    check_stream(a, 1, 45, 45);
    EXPECT_EQ(a->fade, -1) << "outside it";
}

TEST_F(Streams, TheDefaultsAndTheCrowd)
{
    sound_list_lock lock;
    set_sound_near_actors(3, 16.0f);
    check_for_new_streams(70, 70);   // in no boundary
    stream_data *background = stream_playing(STREAM_BACKGROUND, 1);
    ASSERT_NE(background, nullptr) << "the map's default boundary";
    EXPECT_EQ(background->is_default, 1);
    EXPECT_EQ(count(STREAM_CROWD), 0) << "four or fewer people make no crowd";
    // Six people are over the limit of four. Since (70, 70) is outside the crowd's box of 50 to
    // 60, the stream can only come from the defaults element.
    set_sound_near_actors(6, 16.0f);
    check_for_new_streams(70, 70);
    EXPECT_NE(stream_playing(STREAM_CROWD, 3), nullptr) << "the crowd default";
    EXPECT_EQ(count(STREAM_BACKGROUND), 1);
    stream_data *crowd = stream_playing(STREAM_CROWD, 3);
    crowd->fade = 0;
    set_sound_near_actors(1, 16.0f);
    check_stream(crowd, 1, 70, 70);
    EXPECT_EQ(crowd->fade, -1) << "one person near is no crowd";

    background->fade = 0;
    // check_stream starts the boundary streams itself. The default BgB is still counted while it
    // fades, and its sound is not started a second time although BgB's own box holds (25, 25): 1
    // old + 2 new = 3.
    check_stream(background, 1, 25, 25);   // into the boundaries
    EXPECT_EQ(background->fade, -1) << "a default gives way to the boundary streams it found";
    EXPECT_EQ(count(STREAM_BACKGROUND), 3) << "BgB already plays, BgA and BgC start";
}

TEST_F(Streams, ABackgroundWhoseFileEndsStartsOverWithAVariantChosenAgain)
{
    sound_list_lock lock;
    int seed = 1;
    // Tries seeds until the first draw is even, which picks variant 0 of two. This works only
    // while the variant is the first number drawn after seeding.
    while ([&] {
        qd_srand(unsigned(seed));
        return qd_rand() % 2 != 0;
    }())
        ++seed;
    // The search used up the draw it tested, so the seed is set again to make add_stream receive
    // that same number.
    qd_srand(unsigned(seed));   // variant 0 now ...
    ASSERT_EQ(add_stream(0, STREAM_BACKGROUND, -1), 1);
    stream_data *s = stream_playing(STREAM_BACKGROUND, 0);
    ASSERT_EQ(s->variant, 0);
    // The file read to its end, as if its last buffers were queued.
    ALuint scratch = 0;
    // Decoding into a buffer that is never queued moves the decoder to the end of the file without
    // touching the source's queue. The 2 s file holds about 352800 bytes of PCM, of which the four
    // queued buffers took 262144, so a couple of reads finish it.
    alGenBuffers(1, &scratch);
    while (stream_ogg(scratch, s))
        ;
    // A refill needs a buffer that has been played, and only a refill finds the end of the file,
    // so wait for the first one.
    EXPECT_TRUE(eventually([&] { return source_int(s->source, AL_BUFFERS_PROCESSED) > 0; }));
    const int next_seed = [] {
        for (int candidate = 1;; ++candidate) {
            qd_srand(unsigned(candidate));
            if (qd_rand() % 2 == 1)
                return candidate;
        }
    }();
    // Seeded right before the pass, because the restart draws the variant again.
    qd_srand(unsigned(next_seed));   // ... and variant 1 at the restart
    int interval = 300;
    EXPECT_EQ(process_stream(s, 1.0f, &interval), 1);
    EXPECT_EQ(s->playing, 1);
    EXPECT_EQ(s->variant, 1);
    EXPECT_EQ(s->sound, 0);
    // The new file has 4 s at 22050 Hz stereo, also about 352800 bytes, enough to fill all four
    // buffers.
    EXPECT_EQ(source_int(s->source, AL_BUFFERS_QUEUED), NUM_STREAM_BUFFERS) << "four fresh buffers of the new file";
    alDeleteBuffers(1, &scratch);
}

TEST_F(Streams, PlaylistFilesAndTheirEntries)
{
    qd_test::LogLines log;
    // Seven lines leave two entries, packed into slots 0 and 1 without gaps. A name ends at a
    // space or at "--", even when nothing separates the two, and an entry with an empty name ends
    // the list.
    read_map_playlist("10 20 30 40 2 song.ogg--from here on a comment\n"
                      "a line that is not an entry\n"
                      "1 2 3 4 0 /etc/passwd\n"
                      "1 2 3 4 0 ../secret.ogg\n"
                      "1 2 3 4 1 ./sound/bg_a.ogg\n"
                      "1 2 3 4 1 night/../../x.ogg\n"
                      "0 0 96 96 1 ./music/plain.ogg and words after it\n");
    EXPECT_STREQ(playlist[0].file_name, "song.ogg");
    EXPECT_EQ(playlist[0].min_x, 10);
    EXPECT_EQ(playlist[0].min_y, 20);
    EXPECT_EQ(playlist[0].max_x, 30);
    EXPECT_EQ(playlist[0].max_y, 40);
    EXPECT_EQ(playlist[0].time, 2);
    EXPECT_STREQ(playlist[1].file_name, "./music/plain.ogg");
    EXPECT_STREQ(playlist[2].file_name, "") << "names outside the music folder are dropped";
    EXPECT_EQ(loop_list, 1);
    // The position stands before the first entry, so that the next step reaches entry 0.
    EXPECT_EQ(list_pos, -1);
    for (const char *name : {"/etc/passwd", "../secret.ogg", "./sound/bg_a.ogg", "night/../../x.ogg"})
        EXPECT_TRUE(log.contains(std::string("Playlist entry outside the music folder ignored: ") + name)) << name;

    struct row {
        const char *name;
        const char *path;   // nullptr: refused
    };
    // A leading "./music/" is accepted and not doubled. Any other leading dot, a leading slash, a
    // backslash and an empty name are refused.
    const row rows[] = {{"song.ogg", "./music/song.ogg"}, {"./music/song.ogg", "./music/song.ogg"},
                        {"night/song.ogg", "./music/night/song.ogg"}, {"/song.ogg", nullptr},
                        {".hidden.ogg", nullptr}, {"a\\b.ogg", nullptr}, {"", nullptr}};
    for (const row &r : rows) {
        char path[128];
        const bool inside = music_file_path(r.name, path, sizeof path);
        EXPECT_EQ(inside, r.path != nullptr) << r.name;
        if (inside) {
            EXPECT_STREQ(path, r.path);
        }
    }
}

TEST_F(Streams, AMapSongStartsStrictlyInsideItsAreaAndPlaysOnAtItsEdge)
{
    sound_list_lock lock;
    get_map_playlist();   // "music/isle.pll": plain.ogg from 10 to 90
    ASSERT_STREQ(playlist[0].file_name, "plain.ogg");
    // Starting needs x > min_x, so 10 fails and 11 below succeeds, while a playing song is kept
    // for x >= min_x, so 10 keeps it and 9 fades it. A player standing on the edge therefore
    // doesn't make the song start and stop.
    find_next_song(10, 50, 1);
    EXPECT_EQ(music_stream, nullptr) << "on min_x is not inside";
    find_next_song(10, 50, 1);
    EXPECT_EQ(list_pos, -1) << "the end of a map playlist starts it over";
    find_next_song(11, 50, 1);
    ASSERT_NE(music_stream, nullptr);
    music_stream->fade = 0;
    check_stream(music_stream, 1, 10, 50);
    EXPECT_EQ(music_stream->fade, 0) << "a song that plays keeps playing on the edge";
    check_stream(music_stream, 1, 9, 50);
    EXPECT_EQ(music_stream->fade, -1);
}

// Before the first map change, and on a map without a playlist of its own, the map's playlist is empty and
// nothing is logged: a missing map playlist is no error.
TEST_F(Streams, NoMapOrAMapWithoutAPlaylistLogsNothing)
{
    sound_list_lock lock;
    qd_test::LogLines log;
    for (const char *map : {"", "./maps/plain.qdm"}) {
        SCOPED_TRACE(map);
        // Replaces the isle map chosen in SetUp, whose playlist would otherwise be found.
        setup_map_sounds(map, -1, 0);
        get_map_playlist();
        EXPECT_STREQ(playlist[0].file_name, "");
        EXPECT_EQ(loop_list, 1);
    }
    EXPECT_FALSE(log.contains("Can't open file")) << log.text();
}

TEST_F(Streams, TheServersPlaylistGivesWayToTheMapsAtItsEnd)
{
    sound_list_lock lock;
    play_music(1);
    ASSERT_NE(music_stream, nullptr);
    EXPECT_EQ(loop_list, 0);
    EXPECT_EQ(list_pos, 0);
    // For music, the stream's sound is the index of the entry in the playlist, not that of a
    // configured sound.
    EXPECT_EQ(music_stream->sound, 0);
    // A server playlist gives only names, so its entries get an area wide enough that the player's
    // place doesn't matter.
    EXPECT_EQ(playlist[0].max_x, 10000);
    find_next_song(25, 25, 0);
    EXPECT_EQ(music_stream->sound, 1) << "plain.ogg, the second entry";
    // The list has two entries: position 0 was played, then 1, and this third step runs off the
    // end. As loop_list is 0, the map's list is loaded instead of starting over.
    find_next_song(25, 25, 0);
    EXPECT_EQ(loop_list, 1) << "the map's playlist again";
    EXPECT_STREQ(playlist[0].file_name, "plain.ogg");
    EXPECT_EQ(playlist[0].max_x, 90);
}

TEST_F(Streams, TheCurrentSong)
{
    qd_test::PrintedLines printed;
    display_song_name();
    EXPECT_TRUE(printed.contains("No song is currently playing"));
    play_music(1);   // song.ogg, with artist and title
    display_song_name();
    // The decoder stands after the four buffers it filled: 4 x 65536 bytes of 44.1 kHz stereo PCM.
    const int p = int(4.0 * 65536 / (44100 * 4));
    const std::string position = "(0:0" + std::to_string(p) + "/0:03)";
    EXPECT_TRUE(printed.contains("Currently playing: \"Island Theme\" by The Band " + position));
    play_music(2);   // plain.ogg, without comments
    display_song_name();
    EXPECT_TRUE(printed.contains("Currently playing: \"plain.ogg\" " + position));
    for (const qd_test::printed_line &line : printed.lines())
        EXPECT_EQ(line.colour, c_grey1);
}

// Runs the tests with the real sound thread alive, so shared state is touched under
// sound_list_lock, and the lock is released wherever the thread has to get on.
class StreamThread : public Streams {
protected:
    void SetUp() override
    {
        thread_ = true;
        Streams::SetUp();
        update(13, 25, 25);   // our actor, in the boundaries, for the thread's passes
    }
};

TEST_F(StreamThread, TheThreadsGiveUpIsRunByTheMainThread)
{
    struct row {
        const char *name;
        int effects;
        bool down;   // the whole system goes down, else only the music
    };
    // With effects off, music is all the system is running for and everything goes down, yet
    // music_on stays 1. With effects on, only music is switched off.
    const row rows[] = {{"music alone", 0, true}, {"music beside sound effects", 1, false}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        // The first row leaves the system down, so the second has to start it again.
        if (!sound_inited) {
            sound_on = 1;
            init_sound();
        }
        {
            sound_list_lock lock;
            sound_on = r.effects;
        }
        {
            // The song, the short interval and the stopped source are set under one lock, so the
            // thread meets them together. The block must end before the wait below, or the thread
            // could never make its pass.
            sound_list_lock lock;
            play_music(1);
            ASSERT_NE(music_stream, nullptr);
            // Even a 1 ms pause cannot keep the music going: the next pass gives up.
            sound_thread_interval = 1;
            // A source that stopped by itself while its stream should be playing is how the thread
            // recognises that it was too slow.
            alSourceStop(music_stream->source);
        }
        qd_test::PrintedLines printed;
        // The thread only asks for the switch and sound_main_thread_pass carries it out, so it is
        // called again and again until the effect shows.
        const bool handled = eventually([&] {
            sound_main_thread_pass(0);
            return r.down ? !sound_inited : music_stream == nullptr;
        });
        EXPECT_TRUE(handled) << "the switch ran without the thread waiting for itself";
        EXPECT_TRUE(printed.contains("Sorry, too slow to play music or backgrounds..."));
        EXPECT_EQ(sound_thread_running(), !r.down);
        EXPECT_EQ(sound_inited.load(), r.down ? 0 : 1);
        EXPECT_EQ(music_on, r.down ? 1 : 0) << "music is switched off only beside sound effects";
    }
}

TEST_F(StreamThread, PlaylistsRewrittenWhileTheThreadPlaysThem)
{
    setup_map_sounds("./maps/isle.qdm", -1, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until) {
        {
            // Set anew in each round, since the thread's own passes change the interval; a short
            // one makes them collide with the rewrites as often as possible.
            sound_list_lock lock;
            sound_thread_interval = 1;
        }
        // Alternates between lists 1 and 2 and then loads the map's list over them. The test holds
        // no lock around these calls, so they meet the running thread as they would in play.
        play_music(1 + rounds % 2);
        get_map_playlist();
        add_stream(2, STREAM_BACKGROUND, -1);
        if (rounds % 5 == 0)
            stop_all_sounds();
        ++rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // More than 50 rounds in 1500 ms means under about 30 ms each; a main thread stuck waiting for
    // the lock would fall short.
    EXPECT_GT(rounds, 50);
    EXPECT_TRUE(sound_thread_running());
    // The thread is still running, so the slots are counted under the lock. None is allowed too,
    // as a round may have just stopped everything.
    sound_list_lock lock;
    EXPECT_LE(count(STREAM_MUSIC), 1) << "never a second music stream";
}

} // namespace
