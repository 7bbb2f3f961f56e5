// Sound objects before OpenAL plays them: cookies, the refusals, the server's sound numbers and PLAY_SOUND,
// the map sounds that would double, and the first second within which a finite sound must start.
#include "sound_fixtures.h"

#include "app/multiplayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace qd_sound_test;

// These tests work on the list of sound objects without calling init_sound, so a cookie and a list
// entry are all that an added sound gets. The configuration holds five types, and their order
// gives the numbers the tests pass: Once 0, Forever 1, Dawn 2, Rain 3 and FireBig 4. Adding
// returns a cookie, or 0 when refused, and the cookie then finds the entry in sounds_list, with a
// negative index when it is gone. Time passes only through the milliseconds given to the update.
class SoundObjects : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        // One byte is enough: the file has to be there, but nothing decodes it in these tests.
        write("sound/a.ogg", "x");
        load(sound_element("Once", "sound/a.ogg", "<distance>20</distance>") +
             sound_element("Forever", "sound/a.ogg", "<distance>20</distance><loops>0</loops>") +
             sound_element("Dawn", "sound/a.ogg", "<time_of_day_flags>0001</time_of_day_flags>") +
             sound_element("Rain", "sound/a.ogg") + sound_element("FireBig", "sound/a.ogg"));
    }
    void TearDown() override
    {
        sound_game_minute = 0;
        SoundWorld::TearDown();
    }
};

TEST_F(SoundObjects, CookiesCountUpAndNeverAreZero)
{
    EXPECT_EQ(add_sound_object(0, 1, 1, 0), 1u);
    EXPECT_EQ(add_sound_object(0, 1, 1, 0), 2u);
    EXPECT_EQ(add_sound_object(1, 1, 1, 0), 3u);
    // The highest cookie is still handed out. Adding one to it wraps to 0, which stands for no
    // sound, so 0 is skipped and the next is 1.
    next_cookie = 0xFFFFFFFFu;   // -1 as the int it is on the wire of the design
    EXPECT_EQ(add_sound_object(0, 1, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(add_sound_object(0, 1, 1, 0), 1u);
    stop_sound(2);
    EXPECT_LT(find_sound_from_cookie(2), 0);
    EXPECT_GE(find_sound_from_cookie(3), 0);
    stop_sound(0);   // nothing
    // Cookie 3 belongs to Forever, which has zero loops. A finite sound, cookie 0 and an unknown
    // cookie all answer 0.
    EXPECT_EQ(check_sound_loops(3), 1);
    EXPECT_EQ(check_sound_loops(1), 0);
    EXPECT_EQ(check_sound_loops(0), 0);
    EXPECT_EQ(check_sound_loops(12345), 0);
}

TEST_F(SoundObjects, WhatIsRefused)
{
    qd_test::LogLines log;
    // -1 is refused without a word, while other numbers out of range are logged.
    EXPECT_EQ(add_sound_object(-1, 1, 1, 0), 0u);
    EXPECT_EQ(add_sound_object(-5, 1, 1, 0), 0u);
    EXPECT_EQ(add_sound_object(5, 1, 1, 0), 0u) << "not below the number of types";
    EXPECT_EQ(add_sound_object(200, 1, 1, 0), 0u);
    EXPECT_TRUE(log.contains("Got invalid sound number: -5"));
    EXPECT_TRUE(log.contains("Got invalid sound number: 5"));
    EXPECT_TRUE(log.contains("Got invalid sound number: 200"));
    EXPECT_FALSE(log.contains("Got invalid sound number: -1"));
    // Dawn's flags 0001 set only the lowest bit, for minutes 0 to 29. Minute 45 falls in the next
    // half hour, so it is refused, and minute 10 is accepted.
    sound_game_minute = 45;   // the second half hour
    EXPECT_EQ(add_sound_object(2, 1, 1, 0), 0u) << "Dawn is for the first half hour only";
    sound_game_minute = 10;
    EXPECT_NE(add_sound_object(2, 1, 1, 0), 0u);
    // Starts at 1 because the accepted Dawn already holds a place: 1 + 127 fills the 128. The
    // refused sounds took none.
    for (int i = 1; i < MAX_SOUND_OBJECTS; ++i)
        ASSERT_NE(add_sound_object(0, 1, 1, 0), 0u) << i;
    EXPECT_EQ(add_sound_object(0, 1, 1, 0), 0u) << "all 128 objects are listed";
}

TEST_F(SoundObjects, TheServersSoundNumbersAndPlaySound)
{
    qd_test::LogLines log;
    EXPECT_EQ(add_server_sound(10, 1, 1, 1), 0u);
    EXPECT_EQ(add_server_sound(-1, 1, 1, 1), 0u);
    EXPECT_EQ(add_server_sound(1, 1, 1, 1), 0u) << "no Teleport_in in this configuration";
    EXPECT_TRUE(log.contains("Unable to find server sound: 10"));
    EXPECT_TRUE(log.contains("Unable to find server sound: -1"));
    EXPECT_TRUE(log.contains("Unable to find server sound: 1"));

    // PLAY_SOUND as it comes from the server: type, length, then number, x and y, little-endian 16-bit each.
    const uint8_t play_sound[] = {14, 7, 0, 9, 0, 16, 0, 24, 0};
    // The message handler returns no cookie, so the next one to be given is noted beforehand and
    // looked up afterwards.
    const unsigned int cookie = next_cookie;
    process_message_from_server(play_sound, int(sizeof play_sound));
    const int object = find_sound_from_cookie(cookie);
    ASSERT_GE(object, 0);
    // The server's numbers are not type numbers: its 9 leads to type 4 here, and its 0 to Rain,
    // type 3.
    EXPECT_EQ(sounds_list[object].type, 4) << "server sound 9 is FireBig";
    EXPECT_EQ(sounds_list[object].x, 16);
    EXPECT_EQ(sounds_list[object].y, 24);
    EXPECT_FLOAT_EQ(sounds_list[object].base_gain, 1.0f);

    const uint8_t rain_far[] = {14, 7, 0, 0, 0, 0xf4, 0x01, 0xff, 0xff};   // Rain at (500, -1)
    process_message_from_server(rain_far, int(sizeof rain_far));
    const int rain = find_sound_from_cookie(cookie + 1);
    ASSERT_GE(rain, 0);
    EXPECT_EQ(sounds_list[rain].x, 500);
    EXPECT_EQ(sounds_list[rain].y, -1) << "the coordinates are signed";

    // The length counts the type byte too, so 5 means four data bytes: the number and x, with y
    // missing.
    const uint8_t short_sound[] = {14, 5, 0, 9, 0, 16, 0};
    process_message_from_server(short_sound, int(sizeof short_sound));
    EXPECT_EQ(next_cookie, cookie + 2) << "fewer than 6 data bytes are refused";
    EXPECT_TRUE(log.contains("CAUTION: Possibly forged PLAY_SOUND packet received."));
    sound_on = 0;
    process_message_from_server(play_sound, int(sizeof play_sound));
    EXPECT_EQ(next_cookie, cookie + 2) << "ignored while sound effects are off";
}

TEST_F(SoundObjects, AMapSoundIsNotDoubledNearby)
{
    EXPECT_NE(add_map_sound(0, 10, 10), 0u);
    EXPECT_EQ(add_map_sound(0, 15, 15), 0u) << "5 tiles away on both axes";
    EXPECT_EQ(add_map_sound(0, 5, 5), 0u);
    // Both axes have to be within 5 tiles for a refusal; being level in y does not matter once x
    // is 6 away.
    EXPECT_NE(add_map_sound(0, 16, 10), 0u) << "6 tiles away in x";
    EXPECT_NE(add_map_sound(1, 10, 10), 0u) << "another type";
    stop_sound_at_location(10, 10);
    // (7, 7) is 3 tiles from (10, 10) and would be refused if that sound were still listed. The
    // one left at (16, 10) is 9 away in x.
    EXPECT_NE(add_map_sound(0, 7, 7), 0u) << "the two at (10, 10) were stopped";
}

TEST_F(SoundObjects, AFiniteSoundThatNeverStartedIsDroppedAfterASecond)
{
    const unsigned int once = add_sound_object(0, 40, 0, 0);     // 40 tiles from the listener, distance 20
    const unsigned int forever = add_sound_object(1, 40, 0, 0);
    update(500, 0, 0);
    EXPECT_GE(find_sound_from_cookie(once), 0);
    update(499, 0, 0);
    EXPECT_GE(find_sound_from_cookie(once), 0) << "999 ms";
    // 500 + 499 + 1 makes exactly 1000 ms, and reaching the second is enough to be dropped.
    update(1, 0, 0);
    EXPECT_LT(find_sound_from_cookie(once), 0) << "a full second without starting";
    EXPECT_GE(find_sound_from_cookie(forever), 0) << "an endless one waits to come in range";
}

TEST_F(SoundObjects, SoundsForMeTakeTheListenersTile)
{
    // The update stores the listener's tile, which a sound added for ourselves then takes in place
    // of the coordinates passed in.
    update(13, 31, 47);
    const int object = find_sound_from_cookie(add_sound_object(0, 0, 0, 1));
    ASSERT_GE(object, 0);
    EXPECT_EQ(sounds_list[object].x, 31);
    EXPECT_EQ(sounds_list[object].y, 47);
    sound_listener nobody;
    update_sound(13, nobody, {});
    const int second = find_sound_from_cookie(add_sound_object(0, 5, 5, 1));
    EXPECT_EQ(sounds_list[second].x, 0) << "without our actor, (0, 0)";
}

TEST_F(SoundObjects, TheUpdateAsksOnceForTheSpellSounds)
{
    must_restart_spell_sounds = 1;
    sound_listener offline;
    offline.have_actor = 1;
    // The refused request stays pending: the first connected update still returns 1, and that
    // answer clears it.
    EXPECT_EQ(update_sound(13, offline, {}), 0) << "not while disconnected";
    EXPECT_EQ(update(13, 1, 1), 1);
    EXPECT_EQ(update(13, 1, 1), 0);
}

} // namespace
