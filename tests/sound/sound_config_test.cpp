// Reading "sound/sound_config.xml" and "sound_warnings.txt": every faulty element with the line it logs,
// the limits of each table, the order rule (a sound must be defined before it is named), the lookups, and
// the warnings that play on chat lines.
#include "sound_fixtures.h"

#include "support/files_env.h"
#include "support/fuzz_seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace qd_sound_test;

// The prefix shared by the configuration's error lines. Tests also search for it alone to show
// that no such error was logged.
const std::string E = "Error loading sound configuration: ";

// Supplies three stage files, so that a test using them fails on the fault it is about and not on
// a missing file.
class SoundConfig : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        // The reader only checks that stage files exist; they are not decoded here.
        for (const char *name : {"sound/a.ogg", "sound/b.ogg", "sound/c.ogg"})
            write(name, "not decoded");
    }
};

// A configuration the tests read, kept as a seed of the configuration's fuzz target.
void keep_seed(const std::string &name, const std::string &xml) { qd_test::write_fuzz_seed("sound_config", name, xml); }

// A comma-separated list with both ends included. numbers(1, 31) and numbers(0, 30) each hold 31
// values, one more than the 30 an item or tile entry takes. It is empty when to is below from.
std::string numbers(int from, int to)
{
    std::string list;
    for (int i = from; i <= to; ++i)
        list += (i > from ? "," : "") + std::to_string(i);
    return list;
}

// One faulty piece of configuration and the log lines it must cause. Further lines in the log are
// not an error, except when the list is empty: then no line with the common prefix may appear.
struct bad_case {
    const char *name;
    std::string body;
    std::vector<std::string> lines;   // each logged, exactly as written
};

// Placed first in a body, this sound gets type index 0, which is what the tests below expect
// wherever they look up Known.
const std::string known = sound_element("Known", "sound/a.ogg");
// The sound element is left open after a usable variant. Each case appends the setting under test
// and the closing tag, so that setting is the one fault in it.
const std::string beep_open = "<sound name=\"Beep\"><variant><main_sound>sound/a.ogg</main_sound></variant>";
// Also left open: the caller adds the map's children and the closing tag.
const std::string isle_open = "<map file_name=\"./maps/isle.qdm\" name=\"Isle\">";

// The bodies use "Nope" for a sound that is not defined anywhere. A case that has to get past the
// sound lookup to reach its own fault starts with known.
std::vector<bad_case> bad_cases()
{
    std::string too_many_variants = "<sound name=\"Beep\">";
    // Eleven usable variants, so their number is the only thing to complain about.
    for (int i = 0; i < 11; ++i)
        too_many_variants += "<variant><main_sound>sound/a.ogg</main_sound></variant>";
    too_many_variants += "</sound>";
    std::string six_lists = "<tile_type><tiles>1</tiles>";
    // Six lists against a limit of five. The sound they name exists, so the sixth is refused for
    // its position and not for its sound.
    for (int i = 0; i < 6; ++i)
        six_lists += "<actor_types sound=\"Known\">type" + std::to_string(i) + "</actor_types>";
    six_lists += "</tile_type>";
    // The expected lines also pin down how values are read: time flags are hexadecimal, so 1ffff
    // is logged as 0x1ffff, an effect id of 7.9 becomes 7, and an overlong image id is shortened
    // to its first five characters. Some faults cause a second one. A point given as "5" stays
    // unset, which leaves the boundary with a single point, and a sound whose only variant is
    // disabled is disabled itself.
    return {
        {"no name", "<sound><variant><main_sound>sound/a.ogg</main_sound></variant></sound>",
         {E + "sound has no name", E + "No sound variants defined! This sound type is disabled: "}},
        {"stereo", beep_open + "<stereo>2</stereo></sound>", {E + "stereo = 2 in 'Beep'"}},
        {"distance", beep_open + "<distance>0</distance></sound>", {E + "distance = 0.000000 in 'Beep'"}},
        {"positional", beep_open + "<positional>3</positional></sound>", {E + "positional = 3 in 'Beep'"}},
        {"loops", beep_open + "<loops>-1</loops></sound>", {E + "loops = -1 in 'Beep'"}},
        {"fadeout", beep_open + "<fadeout_time>-5</fadeout_time></sound>", {E + "fadeout_time = -5 in 'Beep'"}},
        {"echo delay", beep_open + "<echo_delay>-1</echo_delay></sound>", {E + "echo_delay = -1 in 'Beep'"}},
        {"echo volume", beep_open + "<echo_volume>-2</echo_volume></sound>", {E + "echo_volume = -2 in 'Beep'"}},
        {"priority", beep_open + "<priority>-3</priority></sound>", {E + "priority = -3 in 'Beep'"}},
        {"time flags", beep_open + "<time_of_day_flags>1ffff</time_of_day_flags></sound>",
         {E + "time_of_the_day_flags = 0x1ffff in 'Beep'"}},
        {"type", beep_open + "<type>loud</type></sound>", {E + "Unknown type 'loud' for sound 'Beep'"}},
        {"setting", beep_open + "<pitch>2</pitch></sound>", {E + "Unknown attribute 'pitch' for sound 'Beep'"}},
        {"case matters", beep_open + "<Stereo>1</Stereo></sound>", {E + "Unknown attribute 'Stereo' for sound 'Beep'"}},
        {"gain", "<sound name=\"Beep\"><variant><main_sound>sound/a.ogg</main_sound><gain>0</gain></variant></sound>",
         {E + "Invalid gain = 0 in 'Beep'"}},
        {"no main", "<sound name=\"Beep\"><variant><intro_sound>sound/a.ogg</intro_sound></variant></sound>",
         {E + "Main stage not defined! A sound variant for this type is disabled: Beep",
          E + "No sound variants defined! This sound type is disabled: Beep"}},
        {"main missing", "<sound name=\"Beep\"><variant><main_sound>sound/none.ogg</main_sound></variant></sound>",
         {E + "Main stage file does not exist! sound/none.ogg",
          E + "We do not have a main stage file so this variant for sound type 'Beep' is disabled"}},
        {"stage twice",
         "<sound name=\"Beep\"><variant><intro_sound>sound/a.ogg</intro_sound><intro_sound>sound/b.ogg</intro_sound>"
         "<main_sound>sound/c.ogg</main_sound></variant></sound>",
         {E + "Intro stage file already set!"}},
        {"eleven variants", too_many_variants, {E + "Too many sound variants defined for this sound type: Beep"}},
        {"unknown element", "<noise/>", {E + "Unknown element found: noise"}},
        {"map without name", "<map><boundary_def><is_default>1</is_default></boundary_def></map>",
         {E + "map has no file_name or id"}},
        {"map child", isle_open + "<area/></map>", {E + "Boundary definition expected. Found: area"}},
        {"boundary background", isle_open + "<boundary_def><background>Nope</background><is_default>1</is_default>"
                                            "</boundary_def></map>",
         {E + "background sound not found for map boundary type 'Nope' in map 'Isle'"}},
        {"boundary crowd", isle_open + "<boundary_def><crowd>Nope</crowd><is_default>1</is_default></boundary_def></map>",
         {E + "crowd sound not found for map boundary type 'Nope' in map 'Isle'"}},
        {"boundary flags", isle_open + "<boundary_def><time_of_day_flags>12345</time_of_day_flags><is_default>1"
                                       "</is_default></boundary_def></map>",
         {E + "time_of_day flags (12345) invalid for map boundary in map 'Isle'"}},
        {"is_default", isle_open + "<boundary_def><is_default>2</is_default><point1>1,1</point1><point2>3,3</point2>"
                                   "</boundary_def></map>",
         {E + "is_default setting (2) invalid for map boundary in map 'Isle'"}},
        {"three points", isle_open + "<boundary_def><point1>1,1</point1><point2>1,5</point2><point3>5,5</point3>"
                                     "</boundary_def></map>",
         {E + "Point missing for boundary in map 'Isle'. Non-default boundaries must contain 2 or 4 points."}},
        {"coordinates", isle_open + "<boundary_def><point1>5</point1><point2>3,3</point2></boundary_def></map>",
         {E + "Error parsing coordinates",
          E + "Point missing for boundary in map 'Isle'. Non-default boundaries must contain 2 or 4 points."}},
        {"walk sound", isle_open + "<walk_boundary_def><sound>Nope</sound><point1>1,1</point1><point2>3,3</point2>"
                                   "</walk_boundary_def></map>",
         {E + "sound not found for walk boundary type 'Nope' in map 'Isle'"}},
        {"walk flags", isle_open + "<walk_boundary_def><time_of_day_flags>zz</time_of_day_flags><point1>1,1</point1>"
                                   "<point2>3,3</point2></walk_boundary_def></map>",
         {}},
        {"effect", "<effect><id>7.9</id><sound>Nope</sound></effect>", {E + "Unknown sound Nope for effect 7"}},
        {"particle", "<particle><file>fire</file><sound>Nope</sound></particle>",
         {E + "Unknown sound Nope for particle fire"}},
        {"crowd default", "<defaults><crowd>Nope</crowd></defaults>", {E + "Unknown sound Nope for crowd default"}},
        {"walking default", "<defaults><walking>Nope</walking></defaults>", {E + "Unknown sound Nope for walking default"}},
        {"background default sound", "<defaults><background><sound>Nope</sound></background></defaults>",
         {E + "Unknown sound Nope in background default", E + "invalid/conflicting background defaults found!"}},
        {"background default flags",
         known + "<defaults><background><sound>Known</sound><time_of_day_flags>0x10000</time_of_day_flags>"
                 "</background></defaults>",
         {E + "time_of_the_day_flags = 0x10000 in background default"}},
        {"background default map type",
         known + "<defaults><background><sound>Known</sound><map_type>-1</map_type></background></defaults>",
         {E + "Unknown map_type -1 in background default"}},
        {"item sound", "<item><image_ids>1</image_ids><sound>Nope</sound></item>",
         {E + "Unknown sound Nope for item sound"}},
        {"31 image ids", known + "<item><image_ids>" + numbers(1, 31) + "</image_ids><sound>Known</sound></item>",
         {E + "Too many image ids defined for item sound: " + numbers(1, 31)}},
        {"long image id", known + "<item><image_ids>1234567,8</image_ids><sound>Known</sound></item>",
         {E + "Invalid image id defined for item sound: 12345..."}},
        {"sixth actor list", known + six_lists, {E + "Too many actor type lists for tile type sound, max: 5"}},
        {"tile actor sound", "<tile_type><tiles>1</tiles><actor_types sound=\"Nope\">human</actor_types></tile_type>",
         {E + "Unknown sound Nope for tile type sound"}},
        {"tile default", "<tile_type><tiles>1</tiles><default>Nope</default></tile_type>",
         {E + "Unknown default sound Nope for tile type sound"}},
        {"31 tiles", "<tile_type><tiles>" + numbers(0, 30) + "</tiles></tile_type>",
         {E + "Too many tile types defined for tile type sound: " + numbers(0, 30) + ", max: 30"}},
        {"long tile", "<tile_type><tiles>9999999</tiles></tile_type>",
         {E + "Invalid tile type defined for tile type sound: 99999..."}},
        {"spell id", known + "<spell_effect id=\"10\">Known</spell_effect>",
         {E + "Unknown spell effect ID 10 for spell effect sound"}},
        {"spell sound", "<spell_effect id=\"3\">Nope</spell_effect>", {E + "Unknown sound Nope for spell effect sound"}},
        {"defined after use", "<tile_type><tiles>2</tiles><default>Later</default></tile_type>" +
                                  sound_element("Later", "sound/b.ogg"),
         {E + "Unknown default sound Later for tile type sound"}},
    };
}

TEST_F(SoundConfig, EachFaultyElementLogsItsLineAndTheRestIsRead)
{
    // The cases share one fixture and are loaded one after another, so each load has to replace
    // what the one before it read.
    for (const bad_case &c : bad_cases()) {
        SCOPED_TRACE(c.name);
        keep_seed(std::string("bad_") + c.name, config_of(c.body));
        // A log for each case, created before the load, so that lines from earlier cases cannot
        // satisfy this one.
        qd_test::LogLines log;
        load(c.body);
        // A faulty element does not make the whole file unusable: the configuration still counts
        // as loaded.
        EXPECT_EQ(have_sound_config, 1);
        for (const std::string &line : c.lines)
            EXPECT_TRUE(log.contains(line)) << "missing: " << line << "\n" << log.text();
        if (c.lines.empty()) {
            EXPECT_FALSE(log.contains(E)) << log.text();
        }
    }
}

TEST_F(SoundConfig, WhatEachFaultLeavesBehind)
{
    // Beep mixes valid and invalid settings. Its second variant has no main stage and its third
    // names a main file that does not exist, so one variant of three remains. Gone has no usable
    // variant at all and stands before Next to show what happens to its index.
    load("<sound name=\"Beep\"><stereo>2</stereo><loops>3</loops><type>Crowd</type>"
         "<variant><main_sound>sound/a.ogg</main_sound><gain>-1</gain></variant>"
         "<variant><intro_sound>sound/b.ogg</intro_sound></variant>"
         "<variant><intro_sound>sound/b.ogg</intro_sound><main_sound>sound/none.ogg</main_sound>"
         "<outro_sound>sound/c.ogg</outro_sound></variant></sound>" +
         sound_element("Gone", "sound/none.ogg") + sound_element("Next", "sound/c.ogg"));
    ASSERT_EQ(num_types, 2) << "the type without a usable variant gives its index back";
    const sound_type &beep = sound_type_data[0];
    EXPECT_STREQ(beep.name, "Beep");
    EXPECT_EQ(beep.stereo, 0) << "an invalid value is ignored";
    EXPECT_EQ(beep.loops, 3);
    EXPECT_EQ(beep.type, SOUNDS_CROWD) << "type names ignore case";
    EXPECT_EQ(beep.variant_count, 1) << "the two variants without a main stage are gone";
    // The gain of -1 is refused and the variant keeps the default of 1.
    EXPECT_FLOAT_EQ(beep.variants[0].gain, 1.0f);
    // The second variant had already stored sound/b.ogg as its intro when it was found to have no
    // main stage. Its slot has to be cleared, or a later variant placed there could inherit that
    // intro.
    EXPECT_EQ(beep.variants[1].part[STAGE_INTRO], -1) << "a disabled variant is reset";
    EXPECT_STREQ(sound_type_data[1].name, "Next");
    EXPECT_EQ(get_index_for_sound_type_name("Gone"), -1);
    EXPECT_EQ(get_index_for_sound_type_name("NEXT"), 1);
    // b.ogg is used by disabled variants alone and is still counted: giving up a variant does not
    // take its files out of the table.
    EXPECT_EQ(num_sound_files, 3) << "a.ogg, b.ogg and c.ogg; the missing file takes no entry";
}

TEST_F(SoundConfig, ASoundMustBeDefinedBeforeItIsNamed)
{
    // The same tile entry before and after the definition of Later. The names are resolved while
    // the file is read from top to bottom, and an unknown one is stored as -1 and not looked up
    // again later.
    load("<tile_type><tiles>2</tiles><default>Later</default></tile_type>" + sound_element("Later", "sound/b.ogg") +
         "<tile_type><tiles>3</tiles><default>Later</default></tile_type>");
    EXPECT_EQ(sound_tile_data[0].default_sound, -1);
    EXPECT_EQ(sound_tile_data[1].default_sound, 0);
    // The entry for tile type 2 exists but has neither an actor list nor a default sound, so the
    // lookup has nothing to return.
    EXPECT_EQ(get_tile_sound(2, "human"), -1);
    EXPECT_EQ(get_tile_sound(3, "human"), 0);
}

TEST_F(SoundConfig, BackgroundDefaultsThatShareAHalfHourOfAMapTypeConflict)
{
    qd_test::LogLines log;
    // Two defaults conflict when they have the same map type and a common flag bit. 0x00ff and
    // 0x0100 share none and both stay. 0x0001 overlaps 0x00ff and is refused for map type 0, while
    // the same flags are accepted for map type 1. Flags are hexadecimal with or without the 0x.
    load(known + "<defaults>"
                 "<background><sound>Known</sound><map_type>0</map_type><time_of_day_flags>00ff</time_of_day_flags></background>"
                 "<background><sound>Known</sound><map_type>0</map_type><time_of_day_flags>0x0100</time_of_day_flags></background>"
                 "<background><sound>Known</sound><map_type>0</map_type><time_of_day_flags>0001</time_of_day_flags></background>"
                 "<background><sound>Known</sound><map_type>1</map_type><time_of_day_flags>0001</time_of_day_flags></background>"
                 "</defaults>");
    ASSERT_EQ(sound_num_background_defaults, 3);
    EXPECT_EQ(sound_background_defaults[0].time_of_day_flags, 0x00ff);
    EXPECT_EQ(sound_background_defaults[1].time_of_day_flags, 0x0100);
    // The fourth background lands in slot 2, the one the refused third had been given.
    EXPECT_EQ(sound_background_defaults[2].map_type, 1) << "the refused one gave its slot back";
    EXPECT_EQ(log.count(E + "invalid/conflicting background defaults found!"), 1u);
}

TEST_F(SoundConfig, MapEntriesTheirBoundariesAndDefaults)
{
    std::string many;
    // Twenty-one boundaries, each a proper two-point box such as (0,0) to (1,9), so the last is
    // turned away for its number and not for its points.
    for (int i = 0; i < 21; ++i)
        many += "<boundary_def><point1>" + std::to_string(i) + ",0</point1><point2>" + std::to_string(i + 1) +
                ",9</point2></boundary_def>";
    qd_test::LogLines log;
    // The second boundary is written in capitals because element names are matched without regard
    // to case here, unlike the settings inside a sound.
    load(known + isle_open + "<boundary_def><background>Known</background><point1>0,0</point1><point2>9,9</point2>"
                             "</boundary_def><BOUNDARY_DEF><background>Known</background><is_default>1</is_default>"
                             "</BOUNDARY_DEF></map>"
                             "<map id=\"4\" name=\"Crowded\">" +
         many + "</map>");
    ASSERT_EQ(sound_num_maps, 2);
    const map_sound_data &isle = sound_map_data[0];
    EXPECT_STREQ(isle.file_name, "./maps/isle.qdm");
    // Without an id attribute the entry holds -1, which is not a continent.
    EXPECT_EQ(isle.id, -1);
    EXPECT_EQ(isle.num_boundaries, 2);
    ASSERT_EQ(isle.num_defaults, 1);
    // defaults holds indexes into boundaries, not boundaries, so the value 1 refers to
    // boundaries[1].
    EXPECT_EQ(isle.defaults[0], 1) << "the second boundary is the default";
    const map_sound_data &crowded = sound_map_data[1];
    EXPECT_EQ(crowded.id, 4);
    EXPECT_EQ(crowded.num_boundaries, MAX_SOUND_MAP_BOUNDARIES) << "the 21st is refused";
    EXPECT_TRUE(log.contains(E + "reached max boundaries for map 'Crowded'"));
}

TEST_F(SoundConfig, EachMapStartsEmptyWhateverItsEntryHeld)
{
    // Leaves one entry in use, so that entry 1 lies just past the count and can be filled with
    // leftovers before the next load takes it.
    load(known + isle_open + "</map>");
    ASSERT_EQ(sound_num_maps, 1);
    // What an entry past the count may hold: a map of an earlier reading, or the zeroes it started with.
    map_sound_data &second = sound_map_data[1];
    second.id = 9;
    std::snprintf(second.file_name, sizeof(second.file_name), "./maps/old.qdm");
    second.num_boundaries = second.num_walk_boundaries = second.num_defaults = 3;
    second.defaults[0] = 2;
    // Zeroes are not the same as empty here: 0 is the index of the first sound and also a valid
    // coordinate, while unset is -1. The reader therefore has to clear an entry when it takes it
    // into use.
    for (sound_boundary *b : {&second.boundaries[0], &second.walk_boundaries[0]})
        *b = {};
    load(known + isle_open + "</map><map id=\"7\" name=\"Bare\"></map>");
    ASSERT_EQ(sound_num_maps, 2);
    const map_sound_data &bare = sound_map_data[1];
    EXPECT_EQ(bare.id, 7);
    // Bare gives an id and no file name. A leftover name would make this entry match the old map
    // as well.
    EXPECT_STREQ(bare.file_name, "");
    EXPECT_EQ(bare.num_boundaries, 0);
    EXPECT_EQ(bare.num_walk_boundaries, 0);
    EXPECT_EQ(bare.num_defaults, 0);
    EXPECT_EQ(bare.defaults[0], 0);
    // Checks one boundary of each kind. Had the zeroes stayed, background 0 would mean the sound
    // Known, and flags of 0 would differ from the expected ALL_HALF_HOURS.
    for (const sound_boundary &b : {bare.boundaries[0], bare.walk_boundaries[0]}) {
        EXPECT_EQ(b.background, -1);
        EXPECT_EQ(b.crowd, -1);
        EXPECT_EQ(b.time_of_day_flags, ALL_HALF_HOURS);
        EXPECT_EQ(b.points[0].x, -1);
        EXPECT_EQ(b.max_x, -1);
    }
}

TEST_F(SoundConfig, PointValues)
{
    struct row {
        const char *text;
        int x, y;   // -1, -1: the point stays unset
    };
    // A coordinate takes up to five characters, and the character after it is consumed as the
    // separator. "1234567" gives 12345, drops the 6 and reads 7, while "123456,7" gives 12345,
    // drops the 6 and reads 0 from ",7". "12345" has nothing after its five digits and sets no
    // point. A missing second number, as in "7,", counts as 0.
    const row rows[] = {
        {"12,34", 12, 34},   {"0,0", 0, 0},     {"7,", 7, 0},          {"123456,7", 12345, 0},
        {"1234567", 12345, 7}, {"1,1234567", 1, 12345}, {"5", -1, -1}, {"", -1, -1},
        {"12345", -1, -1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        // A new unset point for each row, so a text that is refused shows as -1, -1 and not as the
        // values of the row before.
        boundary_point p{-1, -1, -1.0};
        store_boundary_coords(r.text, &p);
        EXPECT_EQ(p.x, r.x);
        EXPECT_EQ(p.y, r.y);
    }
}

TEST_F(SoundConfig, Lookups)
{
    // The type indexes are Known 0, Fire 1 and "3 on 4" 2. The space in the image id list "5, 6,7"
    // is deliberate input: id 6 must still be found.
    load(known + sound_element("Fire", "sound/b.ogg") + sound_element("3 on 4", "sound/c.ogg") +
         "<effect><id>12</id><sound>Fire</sound></effect>"
         "<particle><file>fire</file><sound>Fire</sound></particle>"
         "<item><image_ids>5, 6,7</image_ids><sound>Known</sound></item>"
         "<spell_effect id=\"9\">Fire</spell_effect>"
         "<tile_type><tiles>1,2</tiles><actor_types sound=\"Known\">human male, gnome</actor_types>"
         "<default>Fire</default></tile_type>");
    EXPECT_EQ(get_sound_index_for_sfx(12), 1);
    EXPECT_EQ(get_sound_index_for_sfx(13), -1);
    EXPECT_EQ(get_index_for_inv_use_item_sound(6), 0);
    EXPECT_EQ(get_index_for_inv_use_item_sound(8), -1);
    // Using one item with another is looked up through a sound named "3 on 4". The order of the
    // two ids matters, so 4 with 3 finds nothing.
    EXPECT_EQ(get_index_for_inv_usewith_item_sound(3, 4), 2);
    EXPECT_EQ(get_index_for_inv_usewith_item_sound(4, 3), -1);
    // The table is indexed by the spell effect's id and holds the sound's type index.
    EXPECT_EQ(sound_spell_data[9], 1);
    EXPECT_EQ(get_tile_sound(2, "Gnome"), 0) << "the actor lists are searched ignoring case";
    EXPECT_EQ(get_tile_sound(1, "horse"), 1) << "other actors get the default";
    EXPECT_EQ(get_tile_sound(3, "human male"), -1);
    EXPECT_EQ(get_tile_sound(-1, "human male"), -1);

    // The particle's name sits between "./particles/" and ".part"; a name of any other form names none.
    struct row {
        std::string path;
        int sound;
    };
    // Both the prefix and the ending must be present and something must stand between them. The
    // comparison ignores case in the name and in the ending. The last row, with 300 letters,
    // checks that an overlong name is simply not found.
    const row rows[] = {{"./particles/fire.part", 1},
                        {"./particles/FIRE.part", 1},
                        {"./particles/fire.PART", 1},
                        {"./particles/.part", -1},
                        {"fire", -1},
                        {"", -1},
                        {"./particles/fire", -1},
                        {"particles/fire.part", -1},
                        {"./particles/" + std::string(300, 'f') + ".part", -1}};
    for (const row &r : rows)
        EXPECT_EQ(get_sound_index_for_particle_file_name(r.path.c_str()), r.sound) << r.path;
    // Tested apart from the table because a std::string cannot hold a null pointer.
    EXPECT_EQ(get_sound_index_for_particle_file_name(nullptr), -1);
}

TEST_F(SoundConfig, TheServerSoundsAreFoundByName)
{
    load(sound_element("Rain", "sound/a.ogg") + sound_element("thunder3", "sound/b.ogg") +
         sound_element("FireBig", "sound/c.ogg"));
    // Position is the server sound's number and value is the type index, with -1 where no sound of
    // that name is defined. Here Rain fills 0, thunder3 fills 6 and FireBig fills 9. If
    // NUM_SERVER_SOUNDS grows, the added elements start as 0 and must be written out, or they
    // would expect Rain.
    const int expected[NUM_SERVER_SOUNDS] = {0, -1, -1, -1, -1, -1, 1, -1, -1, 2};
    for (int i = 0; i < NUM_SERVER_SOUNDS; ++i)
        EXPECT_EQ(server_sound[i], expected[i]) << i;
}

TEST_F(SoundConfig, FilesThatAreNoConfiguration)
{
    {
        qd_test::LogLines log;
        // Cut off in the middle of a tag, so it cannot be parsed and is reported as a file that
        // could not be opened.
        write("sound/sound_config.xml", "<sound_config><sound");
        load_sound_config_data("sound/sound_config.xml");
        EXPECT_TRUE(log.contains("Error opening sound configuration file"));
        EXPECT_EQ(have_sound_config, 0);
    }
    {
        qd_test::LogLines log;
        // Well-formed XML this time, so it gets as far as the check of the root element.
        write("sound/sound_config.xml", "<sounds/>");
        load_sound_config_data("sound/sound_config.xml");
        EXPECT_TRUE(log.contains(E + "Invalid root element 'sounds' in 'sound/sound_config.xml'"));
        EXPECT_EQ(have_sound_config, 0);
    }
    {
        qd_test::LogLines log;
        load_sound_config_data("sound/none.xml");
        EXPECT_FALSE(log.contains("Error")) << "a missing file is no error";
    }
    // Comes last because it switches off reading, which the blocks above depend on.
    no_sound = 1;
    load(known);
    EXPECT_EQ(num_types, 0) << "nothing is read with sound disabled";
}

TEST_F(SoundConfig, TheSampleDataReadsWithoutAFault)
{
    // Writes the sample files into the test's own data folder, replacing the placeholder files
    // where the names are the same. Without them the checks below would be meaningless, hence the
    // assertion.
    ASSERT_TRUE(qd_test::write_sample_data(data_.path()));
    qd_test::LogLines log;
    load_sound_config_data("sound/sound_config.xml");
    EXPECT_FALSE(log.contains(E)) << log.text();
    EXPECT_GE(num_types, 10);
    EXPECT_LE(num_types, 24);   // a small set: the sounds the sample world and its spells play
    // Every server sound must resolve to a defined type, so renaming one in the sample
    // configuration fails here.
    for (int i = 0; i < NUM_SERVER_SOUNDS; ++i)
        EXPECT_GE(server_sound[i], 0) << "server sound " << i;
    // Indexed by category value, with one extra element so that SOUNDS_CLIENT, the last one
    // checked, is itself a valid index.
    bool categories[SOUNDS_CLIENT + 1] = {};
    for (int i = 0; i < num_types; ++i)
        categories[sound_type_data[i].type] = true;
    // The categories are consecutive values, so the loop reaches each one between the two ends. At
    // least one sample sound must belong to each.
    for (int c = SOUNDS_ENVIRO; c <= SOUNDS_CLIENT; ++c)
        EXPECT_TRUE(categories[c]) << "category " << c;
    ASSERT_EQ(sound_num_maps, 1);
    EXPECT_EQ(sound_map_data[0].num_boundaries, 4);
    EXPECT_EQ(sound_map_data[0].num_defaults, 1);
    // The complete sample joins the small faulty bodies as a seed, giving the fuzz target a valid
    // file that uses many elements at once.
    keep_seed("sample_sound_config.xml", qd_test::read_file(data_.file("sound/sound_config.xml")));
}

// Adds a warnings file in the per-user folder, which is outside the fixture's data folder and so
// has to be created and removed here.
class SoundWarnings : public SoundConfig {
protected:
    void SetUp() override
    {
        SoundConfig::SetUp();
        // The test overwrites and then deletes sound_warnings.txt, so it must not run where that
        // could be a user's real file. The skip returns from SetUp at once and leaves
        // warnings_file_ empty.
        if (qd_test::temp_base_folder().empty())
            GTEST_SKIP() << "the per-user folder lies outside the temporary folder";
        warnings_file_ = std::string(get_path_config()) + "sound_warnings.txt";
        std::filesystem::create_directories(std::filesystem::path(warnings_file_).parent_path());
    }
    void TearDown() override
    {
        // The error_code form does not throw, so a file that was not written, or the empty path
        // left by a skipped test, does not disturb the teardown.
        std::error_code ec;
        std::filesystem::remove(warnings_file_, ec);
        SoundConfig::TearDown();
    }
    std::string warnings_file_;
};

TEST_F(SoundWarnings, LinesOfTheWarningsFile)
{
    // One line for each rule: a comment is skipped even though it holds an equals sign, a carriage
    // return is not part of the text, a blank line is ignored, and a text that differs only in
    // case counts as a repeat. "just text" has no equals sign and Nope is no sound, so each of
    // these logs a line.
    std::string lines = "# a comment = not a warning\n"
                        "alert1 = is away\r\n"
                        "\n"
                        "Known=Hello there  \n"
                        "Known = HELLO THERE  \n"
                        "just text\n"
                        "Nope = ghost\n";
    // More than enough to fill the list. Two warnings are already accepted, so word0 to word47
    // take the remaining 48 of the 50 places and word48 meets a full list.
    for (int i = 0; i < 60; ++i)
        lines += "Known = word" + std::to_string(i) + "\n";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(warnings_file_) << lines;
    qd_test::LogLines log;
    // The warnings name their sounds, so these must be defined in the same load. Known becomes
    // type 0 and alert1 type 1.
    load(known + sound_element("alert1", "sound/b.ogg"));
    ASSERT_EQ(num_sound_warnings, MAX_SOUND_WARNINGS);
    EXPECT_EQ(warnings_list[0].sound, 1);
    EXPECT_STREQ(warnings_list[0].string, "is away");
    EXPECT_EQ(warnings_list[1].sound, 0);
    EXPECT_STREQ(warnings_list[1].string, "Hello there  ") << "spaces around the equals sign go, trailing ones stay";
    EXPECT_STREQ(warnings_list[2].string, "word0") << "the same text again is skipped";
    EXPECT_TRUE(log.contains("Invalid sound warning declared: just text. Expected format 'sound = string'."));
    EXPECT_TRUE(log.contains("Sound not found for sound warning: Nope"));
    EXPECT_EQ(log.count("Sound warning list is full. 50 warnings loaded."), 1u) << "reading stops there";

    // The stored text is "is away", so the capitals show that chat lines are searched without
    // regard to case.
    const unsigned char line[] = "Guard: Tester IS AWAY right now";
    // next_cookie is the cookie the next sound object will receive. It is saved before the call so
    // that the new sound can be found by it.
    const unsigned int before = next_cookie;
    // The length leaves out the terminating zero.
    check_sound_alerts(line, int(sizeof(line) - 1));
    const int object = find_sound_from_cookie(before);
    ASSERT_GE(object, 0) << "the first warning found in the line plays";
    EXPECT_EQ(sounds_list[object].type, 1);
    // The first ten bytes are "Guard: Tes", which end before the warning's text. No second sound
    // starts, and the cookie has moved by the one sound of the first call.
    check_sound_alerts(line, 10);
    EXPECT_EQ(next_cookie, before + 1) << "only the first `len` bytes count";
}

} // namespace
