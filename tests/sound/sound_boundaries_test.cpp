// The areas of a map's sound entry: how two and four points become a box or an angled area, which tiles
// lie inside, which entry is the current map's, and the walking sound an actor gets from the place, the
// ground under it or the default.
#include "sound_fixtures.h"

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qd_sound_test;

using points = std::vector<std::pair<int, int>>;

// Starts from a cleared boundary, so each point not given keeps the -1 that marks it unset.
// is_default is written after the clearing, which would otherwise wipe it. Points past the fourth
// are dropped. The result still has no box and no angles: validate_boundary must run before a tile
// is tested against it.
sound_boundary boundary_of(const points &p, int is_default = 0)
{
    sound_boundary b;
    clear_boundary(&b);
    b.is_default = is_default;
    for (size_t i = 0; i < p.size() && i < 4; ++i) {
        b.points[i].x = p[i].first;
        b.points[i].y = p[i].second;
    }
    return b;
}

// The tiles of 0..10 x 0..10 inside the boundary.
std::set<std::pair<int, int>> inside_of(const sound_boundary &b)
{
    // The fixed grid is larger than most of the boxes tested, so a boundary that lets in tiles
    // outside its box shows up as too large a set.
    std::set<std::pair<int, int>> inside;
    for (int x = 0; x <= 10; ++x)
        for (int y = 0; y <= 10; ++y)
            if (sound_bounds_check(x, y, &b))
                inside.insert({x, y});
    return inside;
}

// A quarter turn and three quarter turns on a scale where a full turn is 6.283: 4 * 1.57075 =
// 6.283 and 3 * 1.57075 = 4.71225. The exact half of pi, 1.570796, differs by about 0.00005 and
// would fail the 1e-9 tolerance used below.
constexpr double Q = 1.57075, T = 4.71225;
const double diamond = std::atan2(-5.0, -5.0) + 6.283;    // 3.9268055098...
const double up_left = std::atan2(5.0, -5.0);             // 2.3561944901...
const double down_right = std::atan2(-5.0, 5.0) + 6.283;  // 5.4976018366...

// One row of the validation table. A refused row is compared no further than the return value and
// the log line, so its remaining fields are placeholders.
struct boundary_case {
    const char *name;
    points given;
    bool accepted;
    int point_count;            // points left set after validation
    std::vector<double> angles; // empty: no angles
    int skipped;
    int min_x, min_y, max_x, max_y;
    std::vector<std::pair<int, int>> in, out;
    bool all_of_box_inside;     // every tile of the bounding box is inside
    bool nothing_inside;
};

TEST_F(SoundWorld, BoundariesAsTheyAreValidatedAndTested)
{
    // The order of the points decides the outcome. The same four corners collapse to two points
    // when listed from (0,0) by way of (0,9), keep four equal angles when started at (0,9), and
    // hold no tile when listed in the opposite direction, where point 3 is reported as skipped.
    const boundary_case cases[] = {
        {"two points", {{2, 3}, {7, 8}}, true, 2, {}, -1, 2, 3, 7, 8, {{2, 3}, {7, 8}, {2, 8}, {5, 5}}, {{1, 3}, {8, 8}, {5, 9}},
         true, false},
        {"two points in either order", {{7, 8}, {2, 3}}, true, 2, {}, -1, 2, 3, 7, 8, {{2, 3}, {7, 8}}, {{1, 1}}, true, false},
        {"four points of the box become two", {{0, 0}, {0, 9}, {9, 9}, {9, 0}}, true, 2, {}, -1, 0, 0, 9, 9,
         {{0, 0}, {9, 9}}, {{10, 0}, {0, 10}}, true, false},
        {"the box from another corner keeps its angles", {{0, 9}, {9, 9}, {9, 0}, {0, 0}}, true, 4, {Q, Q, Q, Q}, -1,
         0, 0, 9, 9, {{0, 0}, {9, 9}, {4, 5}}, {{10, 10}}, true, false},
        {"a diamond", {{5, 0}, {0, 5}, {5, 10}, {10, 5}}, true, 4, {diamond, diamond, diamond, diamond}, -1, 0, 0, 10, 10,
         {{5, 5}, {0, 5}, {10, 5}, {5, 0}, {5, 10}, {3, 2}, {7, 8}}, {{2, 2}, {1, 1}, {8, 8}}, false, false},
        {"the diamond the other way round", {{5, 0}, {10, 5}, {5, 10}, {0, 5}}, true, 4,
         {up_left, down_right, up_left, down_right}, 3, 0, 0, 10, 10, {}, {{5, 5}}, false, true},
        {"the box the other way round", {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, true, 4, {Q, T, Q, T}, 3, 0, 0, 9, 9, {},
         {{4, 4}}, false, true},
        {"one point", {{1, 1}}, false, 0, {}, -1, -1, -1, -1, -1, {}, {}, false, true},
        {"three points", {{1, 1}, {1, 5}, {5, 5}}, false, 0, {}, -1, -1, -1, -1, -1, {}, {}, false, true},
    };
    for (const boundary_case &c : cases) {
        SCOPED_TRACE(c.name);
        sound_boundary b = boundary_of(c.given);
        qd_test::LogLines log;
        EXPECT_EQ(validate_boundary(&b, "Isle") == 1, c.accepted);
        EXPECT_EQ(log.contains("Error loading sound configuration: Point missing for boundary in map 'Isle'. "
                               "Non-default boundaries must contain 2 or 4 points."),
                  !c.accepted);
        // A refused boundary has no derived box or angles worth comparing.
        if (!c.accepted)
            continue;
        // Counts the points that survived validation. For the box listed from (0,0) this gives 2
        // although four were passed in.
        int set = 0;
        for (const boundary_point &p : b.points)
            set += p.x != -1 && p.y != -1;
        EXPECT_EQ(set, c.point_count);
        // Runs over the expected angles, so a row with an empty list makes no claim about them.
        for (size_t i = 0; i < c.angles.size(); ++i)
            EXPECT_NEAR(b.points[i].angle, c.angles[i], 1e-9) << "angle " << i;
        EXPECT_EQ(b.skipped_point, c.skipped);
        EXPECT_EQ(b.min_x, c.min_x);
        EXPECT_EQ(b.min_y, c.min_y);
        EXPECT_EQ(b.max_x, c.max_x);
        EXPECT_EQ(b.max_y, c.max_y);
        for (auto [x, y] : c.in)
            EXPECT_TRUE(sound_bounds_check(x, y, &b)) << x << "," << y;
        for (auto [x, y] : c.out)
            EXPECT_FALSE(sound_bounds_check(x, y, &b)) << x << "," << y;
        const auto inside = inside_of(b);
        if (c.nothing_inside) {
            EXPECT_TRUE(inside.empty());
        }
        // Both edges belong to the box, hence the + 1: from (2,3) to (7,8) there are 6 * 6 = 36
        // tiles. The rows with this flag end at 9 at most, so the 0..10 grid covers them whole.
        if (c.all_of_box_inside) {
            EXPECT_EQ(inside.size(), size_t(c.max_x - c.min_x + 1) * size_t(std::min(c.max_y, 10) - c.min_y + 1));
        }
    }
}

TEST_F(SoundWorld, ADefaultBoundaryHasNoArea)
{
    qd_test::LogLines log;
    sound_boundary b = boundary_of({{0, 0}, {9, 9}}, 1);
    EXPECT_EQ(validate_boundary(&b, "Isle"), 1);
    EXPECT_TRUE(log.contains("Warning: Points defined for default boundary. Points will be ignored."));
    EXPECT_EQ(b.min_x, -1);
    EXPECT_TRUE(inside_of(b).empty());
    // The box of a default boundary stays at -1, so a bare comparison with its corners would
    // accept the tile (-1,-1). The check has to refuse it.
    EXPECT_FALSE(sound_bounds_check(-1, -1, &b));
}

TEST_F(SoundWorld, TheCurrentMapsEntry)
{
    write("sound/a.ogg", "x");
    // The entries get the indexes 0, 1 and 2 in this order. The first has neither a file name nor
    // a usable id and still takes index 0.
    load(sound_element("Known", "sound/a.ogg") +
         "<map id=\"-1\" name=\"Unnamed\"><boundary_def><is_default>1</is_default></boundary_def></map>"
         "<map file_name=\"./maps/isle.qdm\" name=\"Isle\"/>"
         "<map id=\"3\" name=\"Continent\"/>");
    struct row {
        const char *file;
        int continent;
        int entry;
    };
    // A file name must match in case, and the continent id is tried when no file name fits. A
    // continent of -1 stands for none: it must not pick entry 0, whose id is also -1.
    const row rows[] = {
        {"./maps/isle.qdm", -1, 1},  {"./maps/ISLE.qdm", -1, -1}, {"./maps/other.qdm", 3, 2},
        {"./maps/other.qdm", -1, -1}, {"./maps/other.qdm", 5, -1}, {"", -1, -1},
    };
    for (const row &r : rows) {
        setup_map_sounds(r.file, r.continent, 0);
        EXPECT_EQ(snd_cur_map, r.entry) << r.file << " " << r.continent;
        EXPECT_EQ(sound_map.loaded, 1);
    }
}

// Gives the tests four sounds and one map with a walk boundary. The actors built by walker() all
// point at the same cookie_, which carries the playing sound from one call to the next.
class WalkingSounds : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        // The files have to exist before the configuration is loaded, because a sound whose main
        // stage file is missing is disabled and would shift the indexes after it.
        for (const char *file : {"sound/grass.ogg", "sound/stone.ogg", "sound/step.ogg", "sound/hum.ogg"})
            write(file, "x");
        // The order fixes the type indexes the tests compare with: Grass 0, Stone 1, Step 2, Hum
        // 3.
        load(sound_element("Grass", "sound/grass.ogg", "<type>walking</type><loops>0</loops>") +
             sound_element("Stone", "sound/stone.ogg", "<type>walking</type><loops>0</loops>") +
             sound_element("Step", "sound/step.ogg", "<type>walking</type><loops>0</loops>") +
             sound_element("Hum", "sound/hum.ogg", "<type>actor</type><loops>0</loops>") +
             "<defaults><walking>Step</walking></defaults>"
             "<map file_name=\"./maps/isle.qdm\" name=\"Isle\"><walk_boundary_def><sound>Stone</sound>"
             "<time_of_day_flags>0001</time_of_day_flags><point1>20,20</point1><point2>29,29</point2>"
             "</walk_boundary_def></map>"
             "<tile_type><tiles>2</tiles><default>Grass</default></tile_type>");
        setup_map_sounds("./maps/isle.qdm", -1, 0);
        sound_game_minute = 200;   // outside the walk boundary's half hour: its flags do not restrict it
    }
    void TearDown() override
    {
        // The game minute is a global and would otherwise carry over into later tests.
        sound_game_minute = 0;
        SoundWorld::TearDown();
    }
    // An actor walking at world position (x, y), over the tile type given.
    sound_actor walker(double x, double y, int tile)
    {
        sound_actor a;
        a.x_pos = x;
        a.y_pos = y;
        a.moving = 1;
        a.anim_sound_scale = 1.0f;
        a.tile_type = tile;
        a.type_name = "human male";
        a.anim_sound_cookie = &cookie_;
        return a;
    }
    // Type index of the sound the cookie refers to, or -1 when no sound object has that cookie any
    // more.
    int carried_type() const
    {
        const int object = find_sound_from_cookie(cookie_);
        return object >= 0 ? sounds_list[object].type : -1;
    }
    unsigned int cookie_ = 0;
};

TEST_F(WalkingSounds, ThePlaceThenTheGroundThenTheDefault)
{
    // Positions are doubled to get tiles, so 12.0 becomes 24 and lies within 20..29. Stone wins
    // although the ground, tile type 2, would give Grass.
    handle_walking_sound(walker(12.0, 12.0, 2), -1);   // tile (24, 24): inside the walk boundary
    EXPECT_EQ(carried_type(), 1) << "Stone";
    const unsigned int stone = cookie_;
    handle_walking_sound(walker(12.2, 12.2, 2), -1);
    EXPECT_EQ(cookie_, stone) << "the same sound keeps playing";
    // 5.0 becomes tile 10, outside the walk boundary, so the ground decides.
    handle_walking_sound(walker(5.0, 5.0, 2), -1);     // grass, outside the area
    EXPECT_EQ(carried_type(), 0) << "Grass";
    EXPECT_LT(find_sound_from_cookie(stone), 0) << "the earlier walking sound was stopped";
    handle_walking_sound(walker(5.0, 5.0, 7), -1);     // a tile no tile sound lists
    EXPECT_EQ(carried_type(), 2) << "Step, the walking default";
    // The last argument is a sound type index, with -1 for none. Index 0 takes precedence over
    // Step, which the same place and ground gave a moment ago.
    handle_walking_sound(walker(5.0, 5.0, 7), 0);      // the animation's own sound
    EXPECT_EQ(carried_type(), 0);
}

TEST_F(WalkingSounds, AnotherKindOfSoundIsLeftPlaying)
{
    cookie_ = add_sound_object(3, 10, 10, 0);   // Hum, an actor sound
    const unsigned int hum = cookie_;
    handle_walking_sound(walker(5.0, 5.0, 2), -1);
    EXPECT_EQ(carried_type(), 0);
    EXPECT_GE(find_sound_from_cookie(hum), 0) << "not a walking sound: it goes on";
    // Tile type 7 would switch the sound to Step if the call were acted on. With type 2 the cookie
    // would stay the same either way and prove nothing.
    sound_actor quiet = walker(5.0, 5.0, 7);
    quiet.anim_sound_scale = 0.0f;
    const unsigned int grass = cookie_;
    handle_walking_sound(quiet, -1);
    EXPECT_EQ(cookie_, grass) << "an animation without sound scale changes nothing";
}

} // namespace
