// The text-defined particle systems: the ".part" reader and its cache, systems and their boxes, the motion
// rules of the update tick, drawing as quads, the eye-candy stand-ins, and the placements by the server's
// messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/multiplayer.h"
#include "options/translate.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "render/lights.h"
#include "sky/particles.h"
#include "sound/sound.h"
#include "support/data_folder.h"
#include "support/gl_context.h"
#include "support/log_capture.h"
#include "world/map_io.h"
#include "world/pathfinder.h"

namespace {

// The lines of a ".part" file with every field set by name; `text()` writes them in file order.
struct part_file {
    // The defaults make a valid endless fire of ten particles, so a test changes only the field it
    // is about. The blend factors are read as hexadecimal: "302" becomes 0x302.
    std::string version = "2", kind = "4", blend = "302,1", count = "10", life = "-1", texture = "0", size = "1.0",
                random = "0", spawn_min = "0,0,0", spawn_max = "0,0,0", radius = "0", vel_min = "0,0,0",
                vel_max = "0,0,0", col_min = "1,1,1,1", col_max = "1,1,1,1", acc_min = "0,0,0", acc_max = "0,0,0",
                step_min = "0,0,0,-0.1", step_max = "0,0,0,-0.1";
    // These lines follow the 19 required ones and may be missing altogether. The first switches
    // the light on, the last is the reserved value.
    std::vector<std::string> optional = {"0", "0,0,0", "0,0,0", "7"};
    std::string text() const
    {
        std::string t;
        // The reader goes by position, so this order is the file format. vel_min is the 12th line,
        // the number the reader's error message must name when that field is bad.
        for (const std::string *l : {&version, &kind, &blend, &count, &life, &texture, &size, &random, &spawn_min,
                                     &spawn_max, &radius, &vel_min, &vel_max, &col_min, &col_max, &acc_min, &acc_max,
                                     &step_min, &step_max})
            t += *l + "\n";
        for (const std::string &l : optional)
            t += l + "\n";
        return t;
    }
};

class Particles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The initialiser of a function's static runs once in the whole process, so the texts are
        // set up for the first test and not again for later ones.
        static const bool translated = [] {
            init_translatables();
            return true;
        }();
        (void)translated;
        no_sound = 1;
        // With eye candy on, well-known files such as fire_big.part may be replaced by an effect;
        // off, they become the text-defined systems these tests look for.
        use_eye_candy = 0;
        particles_percentage = 100;
        // The systems and the cached definitions are global. Emptying both here lets the tests
        // count on ids from 0 and on no definition slot being in use.
        end_particles();
    }
    void TearDown() override
    {
        // This runs before a derived fixture's own def member is destroyed, so no system is left
        // pointing at a definition that is gone.
        end_particles();
        use_eye_candy = 1;
        particles_percentage = 100;
    }
    // Writes ./particles/<name> in the data folder and returns the path callers pass.
    std::string write(const std::string &name, const part_file &f) { return write_text(name, f.text()); }
    // The returned path is the name the loader is called with and also the one it stores as
    // file_name, so later comparisons must spell it the same way, with the leading "./particles/".
    std::string write_text(const std::string &name, const std::string &text)
    {
        data.write("particles/" + name, text);
        return "./particles/" + name;
    }
    static int used_def_slots()
    {
        int n = 0;
        for (const auto &d : defs_list)
            n += d != nullptr;
        return n;
    }
    // The id must belong to a living system, since the slot is dereferenced without a check; tests
    // that expect a removal look at particles_list itself.
    static particle_sys &system(int id) { return *particles_list[id]; }
    qd_test::DataFolder data;
};

TEST_F(Particles, DefinitionsAreCachedByNameWithEitherSlash)
{
    const std::string path = write("fire_small.part", part_file{});
    particle_sys_def *first = load_particle_def(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(load_particle_def(path.c_str()), first);
    // The same pointer must come back for backslashes, otherwise one file would fill two slots,
    // which the slot count further down would show.
    EXPECT_EQ(load_particle_def(".\\particles\\fire_small.part"), first);
    EXPECT_EQ(first->kind, PARTICLE_KIND_FIRE);
    EXPECT_EQ(first->src_blend, 0x302u);
    EXPECT_EQ(first->dst_blend, 1u);
    EXPECT_EQ(first->reserved_value, 7);
    EXPECT_EQ(used_def_slots(), 1);
    EXPECT_EQ(part_strcmp("./a/b", "./a/bc"), 1) << "names of different lengths differ";
}

TEST_F(Particles, AWrongVersionOrAMissingFileTakesNoSlot)
{
    part_file v3;
    v3.version = "3";
    const std::string path = write("v3.part", v3);
    // The capture starts before the two loads, so both messages land in it: the version refusal
    // first, then the missing file.
    qd_test::LogCapture log;
    EXPECT_EQ(load_particle_def(path.c_str()), nullptr);
    EXPECT_EQ(load_particle_def("./particles/none.part"), nullptr);
    EXPECT_EQ(used_def_slots(), 0);
    const std::string text = log.text();
    EXPECT_NE(text.find("Particle file ./particles/v3.part version (3) doesn't match file reader version (2)!"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Can't open file \"./particles/none.part\""), std::string::npos) << text;
}

TEST_F(Particles, TheOptionalLinesAndTheRequiredOnes)
{
    part_file short_file;
    short_file.optional.clear();
    part_file bad12;
    // The text has no number to convert, so reading stops at the 12th line while the values of the
    // 11 lines before it are kept.
    bad12.vel_min = "x,y,z";
    part_file many;
    many.count = "5000";
    const std::string short_path = write("short.part", short_file);
    const std::string bad_path = write("bad12.part", bad12);
    const std::string many_path = write("many.part", many);
    {
        qd_test::LogCapture log;
        const particle_sys_def *d = load_particle_def(short_path.c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->has_light, 0);
        // Without the optional lines the light is off and the reserved value is -1, not the 0 that
        // a cleared structure would give.
        EXPECT_EQ(d->reserved_value, -1);
        EXPECT_EQ(log.text().find("error"), std::string::npos) << "a file cut after line 19 is no fault";
    }
    {
        qd_test::LogCapture log;
        const particle_sys_def *d = load_particle_def(bad_path.c_str());
        ASSERT_NE(d, nullptr) << "the definition is used with what was read";
        EXPECT_EQ(d->particle_count, 10);
        EXPECT_FLOAT_EQ(d->colour_min[0], 0.0f) << "the fields after the bad line stay 0";
        EXPECT_FLOAT_EQ(d->colour_step_max[3], 0.0f);
        EXPECT_EQ(log.count("fscanf error file=[./particles/bad12.part] line 12"), 1u);
    }
    {
        qd_test::LogCapture log;
        const particle_sys_def *d = load_particle_def(many_path.c_str());
        ASSERT_NE(d, nullptr);
        // A count above the limit is cut down to it rather than refused: 5000 becomes 2000, with a
        // warning in the log.
        EXPECT_EQ(d->particle_count, MAX_PARTICLES);
        EXPECT_TRUE(log.contains("tries to define 5000 particles, when 2000 is the maximum!"));
    }
}

TEST_F(Particles, AStartBoxOutsideItsCylinderIsFittedOnce)
{
    part_file f;
    f.radius = "1.0";
    // The x range from 2 to 3 lies wholly outside a cylinder of radius 1, so no start point could
    // satisfy both limits and the loader has to change the box.
    f.spawn_min = "2,0,0";
    f.spawn_max = "3,0,0";
    const std::string path = write("strange.part", f);
    qd_test::LogCapture log;
    const particle_sys_def *d = load_particle_def(path.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->spawn_min[0], 0.9f);
    // The upper end 3 is scaled by radius / 3 less 0.1, which gives 3 * 0.2333 = 0.7.
    EXPECT_NEAR(d->spawn_max[0], 3.0 * (1.0 / 3.0 - 0.1), 1e-6);
    EXPECT_EQ(log.count("contained strange position/constraint values. Tried to fix."), 1u);
}

TEST_F(Particles, ATinyCylinderInAWideBoxStillStartsEveryParticleInside)
{
    // Written by hand so the loader does not fit the box first: a radius of 0.01 in a box of 100.
    particle_sys_def def = {};
    def.kind = PARTICLE_KIND_FIRE;
    def.particle_count = 200;
    // The limit is kept squared: 0.01 * 0.01. A point drawn evenly from the 200 by 200 square
    // would hit this disc less than once in a hundred million tries, so drawing again until one
    // fits cannot be relied on.
    def.radius_sq = 0.0001f;
    def.spawn_min[0] = def.spawn_min[1] = -100.0f;
    def.spawn_max[0] = def.spawn_max[1] = 100.0f;
    const int id = create_particle_sys(&def, 1.0f, 2.0f, 0.0f, 1);
    ASSERT_GE(id, 0);
    for (int i = 0; i < def.particle_count; ++i) {
        const particle &p = system(id).particles[i];
        const float dx = p.x - 1.0f, dy = p.y - 2.0f;
        // The factor 1.001 leaves room for float rounding, as the offset is won back by
        // subtracting the system's position from the particle's.
        ASSERT_LE(dx * dx + dy * dy, 0.0001f * 1.001f) << "particle " << i;
    }
    // def is a local variable that the system points to, so the system has to go before this
    // function returns.
    destroy_all_particles();
}

TEST_F(Particles, TheFiveHundredAndFirstSystemIsRefused)
{
    part_file f;
    f.count = "1";
    const std::string path = write("one.part", f);
    particle_sys_def *def = load_particle_def(path.c_str());
    // Ids are handed out from the lowest free slot, so filling an empty table gives 0 to 499 in
    // order.
    for (int i = 0; i < MAX_PARTICLE_SYSTEMS; ++i)
        ASSERT_EQ(create_particle_sys(def, 0.0f, 0.0f, 0.0f, 1), i);
    EXPECT_EQ(create_particle_sys(def, 0.0f, 0.0f, 0.0f, 1), -1);
    EXPECT_EQ(create_particle_sys(nullptr, 0.0f, 0.0f, 0.0f, 1), -1);
    // This removes the systems but leaves the definition cache alone, so the pointer from the
    // first load is still valid and is handed out again.
    destroy_all_particles();
    EXPECT_EQ(load_particle_def(path.c_str()), def) << "the definition outlives its systems";
    EXPECT_EQ(create_particle_sys(def, 0.0f, 0.0f, 0.0f, 1), 0) << "slots are reused";
}

TEST_F(Particles, BoxesByKind)
{
    struct row {
        const char *what;
        particle_sys_def def;
        // The sides come in the order least x, y, z, then greatest x, y, z, in world coordinates.
        float expected[6];
    };
    particle_sys_def burst = {};
    burst.kind = PARTICLE_KIND_BURST;
    // The radius is 2 and a burst reaches three radii, so each side lies 6 from the centre: x from
    // 4 to 16, z from -16 to -4.
    burst.radius_sq = 4.0f;
    particle_sys_def fire = {};
    fire.kind = PARTICLE_KIND_FIRE;
    fire.colour_min[3] = 0.5f;
    fire.colour_max[3] = 1.0f;
    fire.colour_step_min[3] = -0.05f;
    fire.colour_step_max[3] = -0.02f;
    fire.velocity_min[2] = fire.velocity_max[2] = 0.1f;
    // The rise is 0.1 * 25 for the speed plus 0.01 * 650 / 2 for the acceleration, 2.5 + 3.25 =
    // 5.75. The product 25 * 26 = 650 is twice the sum of 1 to 25, because the speed grows a step
    // in every tick.
    fire.accel_min[2] = fire.accel_max[2] = 0.01f;   // N = 25, M = 650
    particle_sys_def still_fire = fire;               // an alpha that never falls: the start range
    // A step of 0 gives no number of ticks to multiply the speed by, so speed and acceleration are
    // left out and only the start range of 1 to either side in x remains.
    still_fire.colour_step_min[3] = still_fire.colour_step_max[3] = 0.0f;
    still_fire.spawn_min[0] = -1.0f;
    still_fire.spawn_max[0] = 1.0f;
    particle_sys_def bag = {};
    bag.kind = PARTICLE_KIND_BAG;
    bag.random_mode = 1;
    // A bag's particles die 1 above the system, and at 0.25 a tick they get there in 1 / 0.25 = 4
    // ticks. That puts the top at -9.
    bag.velocity_min[2] = bag.velocity_max[2] = 0.25f;   // N = 4
    bag.velocity_min[0] = -0.1f;
    // The range is 0.2 wide and weighting can overshoot each end by half of that, 0.1. Over 4
    // ticks at 0.2 the particles drift 0.8 to either side.
    bag.velocity_max[0] = 0.1f;   // x velocity range [-0.2, 0.2] centre-weighted
    particle_sys_def flat_bag = {};
    flat_bag.kind = PARTICLE_KIND_BAG;
    // With no upward speed there is no time to the top to work out, so the box is the start range
    // alone: z from -10 to -9.5.
    flat_bag.spawn_max[2] = 0.5f;
    particle_sys_def other = {};
    // For an unknown kind the expected box is all zeros, not a box of no size at the system's
    // position.
    other.kind = 9;
    const row rows[] = {
        {"burst", burst, {4, 4, -16, 16, 16, -4}},
        {"fire", fire, {10, 10, -10, 10, 10, -10 + 5.75f}},
        {"fire whose alpha never falls", still_fire, {9, 10, -10, 11, 10, -10}},
        {"bag", bag, {10 - 0.8f, 10, -10, 10 + 0.8f, 10, -9}},
        {"bag that never rises", flat_bag, {10, 10, -10, 10, 10, -9.5f}},
        {"kind without a rule", other, {0, 0, 0, 0, 0, 0}},
    };
    for (const row &r : rows) {
        // Only the definition and the position are filled in, so the box has to follow from these
        // two and not from any particle.
        particle_sys sys = {};
        sys.def = const_cast<particle_sys_def *>(&r.def);
        sys.x = 10.0f;
        sys.y = 10.0f;
        sys.z = -10.0f;
        float box[6];
        calc_bounding_box_for_particle_sys(box, sys);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(box[i], r.expected[i], 1e-4) << r.what << " side " << i;
    }
}

// One system of `def` at the origin with all particles free; `place` puts the particles to test.
class ParticleRules : public Particles {
protected:
    particle_sys_def def = {};   // outlives the systems, which TearDown removes
    particle_sys &make(particle_sys_def &def, float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        // The check is an EXPECT because an ASSERT returns without a value and cannot stand in a
        // function that returns a reference. The system keeps pointing at the definition passed
        // in, so that must stay alive and unmoved.
        const int id = create_particle_sys(&def, x, y, z, 1);
        EXPECT_GE(id, 0);
        return system(id);
    }
};

// Start values come from their ranges, uniformly or weighted to the middle (which may reach half a range
// past either end); and a burning fire keeps its particles inside the box it was given in the scene tree.
TEST_F(ParticleRules, ParticlesStartInTheirRangesAndAFireStaysInItsBox)
{
    // Mode 0 draws evenly and stays within the range; mode 1 is weighted to the middle and may
    // overshoot, so the limits below depend on it.
    for (int mode : {0, 1}) {
        def = {};
        def.kind = PARTICLE_KIND_FIRE;
        def.particle_count = 200;
        def.life_ticks = -1;
        def.random_mode = mode;
        def.size = 1.0f;
        for (int i = 0; i < 3; ++i) {
            def.spawn_min[i] = -0.2f;
            def.spawn_max[i] = 0.2f;
            // Only the z speed has a positive lower end. Weighted, its range of width 0.02 may
            // start 0.01 lower, at 0, which is the bound checked for mode 1.
            def.velocity_min[i] = i == 2 ? 0.01f : -0.002f;
            def.velocity_max[i] = i == 2 ? 0.03f : 0.002f;
            def.accel_min[i] = -0.004f;
            def.accel_max[i] = 0.004f;
        }
        const float colour_min[4] = {1, 0.6f, 0.1f, 0.8f}, colour_max[4] = {1, 0.9f, 0.3f, 1};
        std::memcpy(def.colour_min, colour_min, sizeof colour_min);
        std::memcpy(def.colour_max, colour_max, sizeof colour_max);
        def.colour_step_min[3] = -0.04f;
        def.colour_step_max[3] = -0.02f;
        particle_sys &sys = make(def, 5.0f, 6.0f, 0.0f);
        // The start range is 0.4 wide, so a weighted particle may lie 0.2 + 0.2 = 0.4 from the
        // system; the 1e-5 covers rounding.
        const float slack = mode == 0 ? 1e-5f : 0.2f + 1e-5f;   // half the spawn range when weighted
        for (int i = 0; i < def.particle_count; ++i) {
            const particle &p = sys.particles[i];
            ASSERT_NEAR(p.x, 5.0f, 0.2f + slack) << "mode " << mode;
            ASSERT_NEAR(p.z, 0.0f, 0.2f + slack) << "mode " << mode;
            ASSERT_GE(p.vz, mode == 0 ? 0.01f - 1e-6f : 0.0f) << "mode " << mode;
            // Alpha starts between 0.8 and 1; weighting adds at most half of that width, 0.1,
            // hence 1.1.
            ASSERT_LE(p.a, mode == 0 ? 1.0f + 1e-6f : 1.1f) << "mode " << mode;
        }
        if (mode == 0) {
            float box[6];
            // The box is worked out once, before any tick, and must then hold for the whole run.
            // Sixty ticks outlast the first particles, since even alpha 1 falling by 0.02 is used
            // up after about 50, so refilled ones are checked too.
            calc_bounding_box_for_particle_sys(box, sys);
            for (int tick = 0; tick < 60; ++tick)
                update_fire_sys(sys);
            for (int i = 0; i < def.particle_count; ++i) {
                const particle &p = sys.particles[i];
                // A free slot holds no living particle, and its old position may lie anywhere.
                if (p.free)
                    continue;
                ASSERT_TRUE(p.x >= box[0] && p.x <= box[3] && p.y >= box[1] && p.y <= box[4] && p.z >= box[2] &&
                            p.z <= box[5])
                    << "particle " << i << " at " << p.x << "," << p.y << "," << p.z;
                ASSERT_LE(p.a, 1.0f) << "a fire's alpha only falls";
            }
        }
        // The next round clears def in place, so no system may still be using it.
        destroy_all_particles();
    }
}

TEST_F(ParticleRules, AFountainParticleBouncesOffTheGround)
{
    def = {};
    def.kind = PARTICLE_KIND_FOUNTAIN;
    def.particle_count = 1;
    def.life_ticks = 0;   // no refill
    def.accel_min[2] = def.accel_max[2] = 0.05f;
    def.colour_min[3] = def.colour_max[3] = 1.0f;
    particle_sys &sys = make(def);
    particle &p = sys.particles[0];
    // The particle is put below the ground and still falling, which is what sets off the bounce.
    p.z = -0.2f;
    p.vz = -0.1f;
    update_fountain_sys(sys);
    // 0.101 is 0.001 above the ground plus one step at the reversed speed of 0.1, so the move
    // comes before the acceleration of 0.05 is added to the speed.
    EXPECT_FLOAT_EQ(p.z, 0.101f);
    EXPECT_FLOAT_EQ(p.vz, 0.15f) << "0.1 after the bounce plus the acceleration";
    p.a = -0.01f;
    update_fountain_sys(sys);
    EXPECT_EQ(p.free, 1) << "below alpha 0 it dies";
    EXPECT_EQ(sys.live_count, 0);
}

TEST_F(ParticleRules, ABurstFliesOutAQuarterAPerTickAndEndsBeyondThreeRadii)
{
    def = {};
    def.kind = PARTICLE_KIND_BURST;
    def.particle_count = 2;
    def.life_ticks = 5;
    def.radius_sq = 1.0f;
    particle_sys &sys = make(def, 5.0f, 5.0f, 1.0f);
    // The values run x, y, z, red, green, blue, alpha, the three speeds and the free flag. All
    // speeds are 0, so the distance covered below comes from the burst's own outward push.
    sys.particles[0] = {6.0f, 5.0f, 1.0f, 1, 1, 1, 1, 0, 0, 0, 0};      // still, 1 from the centre
    sys.particles[1] = {5.05f, 5.0f, 1.0f, 1, 1, 1, 1, 0, 0, 0, 0};     // within 0.1
    update_burst_sys(sys);
    EXPECT_FLOAT_EQ(sys.particles[0].x, 6.25f);
    EXPECT_EQ(sys.particles[1].free, 1) << "too near the centre: it dies at once";
    update_burst_sys(sys);
    EXPECT_FLOAT_EQ(sys.particles[0].x, 6.5f);
    // From 1.5 out, seven more ticks of 0.25 give 3.25, the first distance past three radii, so
    // ten are enough.
    for (int i = 0; i < 10; ++i)
        update_burst_sys(sys);
    EXPECT_EQ(sys.particles[0].free, 1) << "past 3 units out";
    // Both particles stay dead although the system was given five ticks of life: a burst is not
    // refilled.
    EXPECT_EQ(sys.live_count, 0);
}

TEST_F(ParticleRules, RisingKindsStartWhereTheirKindSays)
{
    struct row {
        int kind;
        float top;   // dies above the system by
    };
    const row rows[] = {{PARTICLE_KIND_TELEPORTER, 2.0f}, {PARTICLE_KIND_TELEPORT, 2.0f}, {PARTICLE_KIND_BAG, 1.0f}};
    for (const row &r : rows) {
        def = {};
        def.kind = r.kind;
        def.particle_count = 50;
        def.life_ticks = -1;
        def.random_mode = 1;
        def.spawn_min[0] = def.spawn_min[2] = -1.0f;
        // The z range from -1 to 0 is 1 wide, and weighting widens it by 0.5 at each end. Many
        // drawn heights are thus below the system, which is what the check on the start height
        // needs.
        def.spawn_max[0] = 1.0f;   // z from -1.5 to 0.5 around the system: below it, never above the top
        particle_sys &sys = make(def, 3.0f, 4.0f, 2.0f);
        // Freeing every slot by hand means the counter has to be set to 0 as well, because the
        // update keeps it in step only for births and deaths it makes itself.
        for (particle &p : sys.particles)
            p.free = 1;
        sys.live_count = 0;
        update_particles();
        ASSERT_EQ(sys.live_count, 0) << "an endless system out of view does not move";
        // A system with a limited life is updated whether it is in view or not. Three ticks cover
        // the three updates that follow.
        sys.life_ticks = 3;
        // At 100 percent one tick refills the whole empty system, so every slot is expected to be
        // in use afterwards.
        update_particles();
        for (int i = 0; i < def.particle_count; ++i) {
            const particle &p = sys.particles[i];
            ASSERT_EQ(p.free, 0) << r.kind;
            if (r.kind == PARTICLE_KIND_TELEPORT) {
                EXPECT_FLOAT_EQ(p.x, 3.0f);
                EXPECT_FLOAT_EQ(p.z, 2.0f);
            } else {
                EXPECT_GE(p.z, 2.0f) << "kind " << r.kind << " never starts below the system";
            }
        }
        // Placed 0.01 above the kind's limit, this particle dies in the next tick, and the gap it
        // leaves is filled only in the tick after that.
        sys.particles[0].z = 2.0f + r.top + 0.01f;
        update_particles();
        EXPECT_EQ(sys.live_count, def.particle_count - 1) << "the one that rose too high died";
        update_particles();
        EXPECT_EQ(sys.live_count, def.particle_count) << "and the refill made it again";
        destroy_all_particles();
    }
}

TEST_F(ParticleRules, ASystemOfTenTicksRefillsThenFadesAndIsRemoved)
{
    def = {};
    def.kind = PARTICLE_KIND_FIRE;
    def.particle_count = 100;
    def.life_ticks = 10;
    def.colour_min[3] = def.colour_max[3] = 1.0f;
    // Seven steps take alpha from 1 to -0.05, and the next tick finds it below 0 and frees the
    // particle. One born in a tick takes its first step in that same tick.
    def.colour_step_min[3] = def.colour_step_max[3] = -0.15f;   // dies in the 8th tick after its birth, the 7th when born in a tick
    particles_percentage = 50;
    const int id = create_particle_sys(&def, 0.0f, 0.0f, 0.0f, 1);
    ASSERT_GE(id, 0);
    for (int tick = 1; tick <= 8; ++tick)
        update_particles();
    // A system without particles stays in the list as long as it has life left; here two of its
    // ten ticks remain.
    ASSERT_TRUE(particles_list[id]);
    EXPECT_EQ(system(id).live_count, 0) << "the first hundred died in tick 8";
    update_particles();
    EXPECT_EQ(system(id).live_count, 50) << "tick 9 refills half of the count";
    for (int tick = 10; tick <= 15; ++tick)
        update_particles();
    ASSERT_TRUE(particles_list[id]) << "no refill after tick 10, the last ones fade";
    EXPECT_EQ(system(id).live_count, 50);
    // The life stops at 0 and does not run on to -1, which would mean an endless system.
    EXPECT_EQ(system(id).life_ticks, 0);
    // This is tick 16. The particles born in tick 9 took their seventh step in tick 15, so they
    // die now, and with no life left the system goes with them.
    update_particles();
    EXPECT_FALSE(particles_list[id]) << "removed in the tick its last particle died";
}

TEST_F(ParticleRules, PercentageZeroStopsEverything)
{
    def = {};
    def.kind = PARTICLE_KIND_FIRE;
    def.particle_count = 3;
    def.life_ticks = 2;
    const int id = create_particle_sys(&def, 0.0f, 0.0f, 0.0f, 1);
    particles_percentage = 0;
    // Five updates are more than the two ticks of life, so a system that still aged would have run
    // out.
    for (int i = 0; i < 5; ++i)
        update_particles();
    ASSERT_TRUE(particles_list[id]);
    EXPECT_EQ(system(id).life_ticks, 2) << "systems neither move nor age";
}

TEST_F(ParticleRules, QuadsAreDrawnForEveryFifthSlot)
{
    qd_test::GlContext gl;
    if (!gl.open())
        GTEST_SKIP() << "no display";
    def = {};
    def.kind = PARTICLE_KIND_FIRE;
    def.particle_count = 7;
    def.texture_index = 99;   // no such slot: binds nothing
    const int id = create_particle_sys(&def, 0.0f, 0.0f, 0.0f, 1);
    // The return value is the number of quads drawn. Slots are visited in steps of five, so seven
    // particles give two.
    EXPECT_EQ(draw_text_particle_sys(system(id)), 2) << "slots 0 and 5";
    // A free slot on the step is left out and no neighbour takes its place, which leaves slot 0
    // alone.
    system(id).particles[5].free = 1;
    EXPECT_EQ(draw_text_particle_sys(system(id)), 1);
}

TEST(ParticleReplacements, WellKnownFilesBecomeEyeCandy)
{
    using K = particle_replacement_kind;
    struct row {
        const char *path;
        // The smoke files are replaced only when this is set; smoke2.part is listed with both
        // values to show the difference.
        int fancy_smoke;
        K kind;
        float dy, scale;
    };
    // A file that is not replaced still reports an offset of 0 and a scale of 1. A forge fire is
    // the only row moved sideways, by -0.2 in y.
    const row rows[] = {
        {"./particles/fountain1.part", 0, K::fountain, 0, 1.0f},
        {"./particles/smoke2.part", 1, K::smoke, 0, 0.45f},
        {"./particles/smoke2.part", 0, K::none, 0, 1.0f},
        {"./particles/smoke_big.part", 1, K::smoke, 0, 1.1f},
        {"./particles/smokey.part", 1, K::smoke, 0, 0.5f},
        {"./particles/teleport_in.part", 0, K::portals_room, 0, 1.0f},
        {"./particles/teleport_out.part", 0, K::portals_room, 0, 1.0f},
        {"./particles/teleporter.part", 0, K::teleporter, 0, 1.0f},
        {"./particles/fire_big.part", 0, K::campfire, 0, 1.5f},
        {"./particles/fire_forge.part", 0, K::campfire, -0.2f, 2.0f},
        {"./particles/fire_min.part", 0, K::campfire, 0, 0.4f},
        {"./particles/fire_small.part", 0, K::campfire, 0, 0.6f},
        {"./particles/fire_torch.part", 0, K::lamp, 0, 1.6f},
        {"./particles/fire_odd.part", 0, K::none, 0, 1.0f},
        {"./particles/candle.part", 0, K::candle, 0, 0.7f},
        {"./particles/bag_in.part", 0, K::none, 0, 1.0f},
        {"./particles/fir", 0, K::none, 0, 1.0f},   // a name cut short is read only as far as it goes
        {"./particles/tel", 0, K::teleporter, 0, 1.0f},
        {"fire_big.part", 0, K::none, 0, 1.0f},     // not in the particles folder
        {"", 0, K::none, 0, 1.0f},
    };
    for (const row &r : rows) {
        const particle_replacement got = choose_particle_replacement(r.path, r.fancy_smoke);
        EXPECT_EQ(got.kind, r.kind) << r.path;
        EXPECT_FLOAT_EQ(got.dy, r.dy) << r.path;
        EXPECT_FLOAT_EQ(got.scale, r.scale) << r.path;
    }
}

TEST(ParticleRotation, ALampPostTurnedAQuarterGetsItsFirefliesAside)
{
    float v[3] = {-0.33f, 0.0f, 3.5f};
    // The vector is turned in place and the angles are in degrees. A quarter turn about z takes -x
    // to -y and leaves the height alone.
    rotate_vector3f(v, 0.0f, 0.0f, 90.0f);
    EXPECT_NEAR(v[0], 0.0f, 1e-6);
    EXPECT_NEAR(v[1], -0.33f, 1e-6);
    EXPECT_NEAR(v[2], 3.5f, 1e-6);
    float w[3] = {0.0f, 1.0f, 0.0f};
    rotate_vector3f(w, 90.0f, 0.0f, 0.0f);
    EXPECT_NEAR(w[2], 1.0f, 1e-6) << "right-handed about x";
}

// The server's particle messages through the dispatcher, on a map of 2 x 2 tiles.
class ParticleMessages : public Particles {
protected:
    void SetUp() override
    {
        // The base has to run first: it empties the global tables before this fixture adds its map
        // and files.
        Particles::SetUp();
        tile_map_size_x = tile_map_size_y = 2;
        // A tile is six cells wide, so 2 x 2 tiles give 12 x 12 cells, numbered 0 to 11 each way.
        // The heights are 0, and so is the z expected of a fire.
        height_map.assign(12 * 12, 0);
        pf_tile_map.assign(12 * 12, pf_tile{});
        // Every cell starts out walkable, so a 0 found later can only have come from the message
        // under test.
        for (pf_tile &t : pf_tile_map)
            t.z = 1;
        part_file fire;
        fire.optional = {"1", "0,0,0.5", "1,0.5,0", "-1"};   // with a light
        write("fire_big.part", fire);
        write("fire_small.part", part_file{});
        part_file tele;
        tele.kind = "0";
        write("teleporter.part", tele);
        write("teleport_in.part", tele);
    }
    void TearDown() override
    {
        height_map.clear();
        pf_tile_map.clear();
        tile_map_size_x = tile_map_size_y = 0;
        Particles::TearDown();
    }
    static void send(uint8_t type, const std::vector<uint8_t> &payload)
    {
        // The length counts the type byte but not itself and goes low byte first. A payload of 6
        // bytes is sent as the type, 7, 0 and the payload, 9 bytes in all.
        std::vector<uint8_t> frame = {type, static_cast<uint8_t>(payload.size() + 1),
                                      static_cast<uint8_t>((payload.size() + 1) >> 8)};
        frame.insert(frame.end(), payload.begin(), payload.end());
        process_message_from_server(frame.data(), static_cast<int>(frame.size()));
    }
    static std::vector<int> systems_of(const char *path)
    {
        std::vector<int> ids;
        // Empty slots are tested first because the name is reached through the system's
        // definition. The path must match file_name exactly.
        for (int i = 0; i < MAX_PARTICLE_SYSTEMS; ++i)
            if (particles_list[i] && std::strcmp(particles_list[i]->def->file_name, path) == 0)
                ids.push_back(i);
        return ids;
    }
};

TEST_F(ParticleMessages, ABigFireComesAndGoesWithItsLight)
{
    // The payload holds x, y and the kind, two bytes each with the low byte first: cell 10, 8 and
    // kind 2. Half a unit per cell plus a quarter gives 5.25 and 4.25.
    send(61, {10, 0, 8, 0, 2, 0});
    const std::vector<int> fires = systems_of("./particles/fire_big.part");
    ASSERT_EQ(fires.size(), 1u);
    const particle_sys &sys = system(fires[0]);
    EXPECT_FLOAT_EQ(sys.x, 5.25f);
    EXPECT_FLOAT_EQ(sys.y, 4.25f);
    EXPECT_FLOAT_EQ(sys.z, 0.0f);
    // The index is copied because the system, and the reference to it, is gone once the removal
    // message has been handled.
    const int light = sys.light_index;
    ASSERT_TRUE(light >= 0 && light < MAX_LIGHTS && lights_list[light] != nullptr);
    send(61, {11, 0, 8, 0});
    EXPECT_EQ(systems_of("./particles/fire_small.part").size(), 1u) << "without a kind: a small fire";
    // The small fire stands one cell further along x, so a removal that matched less than the
    // exact cell would take it too.
    send(62, {10, 0, 8, 0});
    EXPECT_TRUE(systems_of("./particles/fire_big.part").empty());
    EXPECT_EQ(lights_list[light], nullptr);
    EXPECT_EQ(systems_of("./particles/fire_small.part").size(), 1u) << "only the fire at that tile";
}

// The random cells of a forged or broken message lie mostly outside the map, where a fire would never be
// seen nor taken away again; a warning tells of them once, not once a fire.
TEST_F(ParticleMessages, AFireOutsideTheMapIsLeftOut)
{
    qd_test::LogCapture log;
    // Valid cells end at 11, so 12 is the first one outside in either direction. The last entry
    // has a good x, but its y is 200 + 1 * 256 = 456.
    const std::vector<uint8_t> outside[] = {
        {12, 0, 0, 0, 2, 0}, {0, 0, 12, 0}, {0xff, 0xff, 0xff, 0xff}, {11, 0, 200, 1, 2, 0}};
    for (const std::vector<uint8_t> &cell : outside)
        send(61, cell);
    for (const auto &s : particles_list)
        EXPECT_FALSE(s) << "no fire placed";
    // The count may also be 0, when the one warning was already given earlier in the same process.
    EXPECT_LE(log.count("A fire outside the map"), 1u) << "told once a run, not once a fire";
    send(61, {11, 0, 11, 0});
    EXPECT_EQ(systems_of("./particles/fire_small.part").size(), 1u) << "the map's last cell still burns";
}

TEST_F(ParticleMessages, TeleportsAndTheTeleporterList)
{
    // Cell 3, 4 is placed at 3 / 2 + 0.25 = 1.75 and 4 / 2 + 0.25 = 2.25.
    send(12, {3, 0, 4, 0});
    const std::vector<int> in = systems_of("./particles/teleport_in.part");
    ASSERT_EQ(in.size(), 1u);
    EXPECT_FLOAT_EQ(system(in[0]).x, 1.75f);
    EXPECT_FLOAT_EQ(system(in[0]).y, 2.25f);
    // Three entries, the last outside the 12 x 12 grid.
    send(10, {3, 0, 1, 0, 2, 0, 9, 5, 0, 6, 0, 9, 40, 0, 1, 0, 9});
    EXPECT_EQ(systems_of("./particles/teleporter.part").size(), 2u);
    // The grid is stored row by row, x + y * 12, so cell 1, 2 is entry 25 and cell 5, 6 is entry
    // 77.
    EXPECT_EQ(pf_tile_map[1 + 2 * 12].z, 0) << "a teleporter's point is not walkable";
    EXPECT_EQ(pf_tile_map[5 + 6 * 12].z, 0);
    EXPECT_EQ(pf_tile_map[0].z, 1);
}

TEST_F(ParticleMessages, ShortMessagesAreRefusedAsForged)
{
    struct row {
        uint8_t type;
        std::vector<uint8_t> payload;
        const char *warning;
    };
    // The first list is too short for its two-byte count. The second announces two entries of five
    // bytes but carries only one, which earns the separate second warning. The other payloads end
    // before the fourth byte that a pair of coordinates needs.
    const row rows[] = {
        {10, {1}, "CAUTION: Possibly forged GET_TELEPORTERS_LIST packet received."},
        {10, {2, 0, 1, 0, 1, 0, 0}, "CAUTION(2): Possibly forged GET_TELEPORTERS_LIST packet received."},
        {12, {1, 0, 1}, "CAUTION: Possibly forged TELEPORT_IN packet received."},
        {13, {1, 0, 1}, "CAUTION: Possibly forged TELEPORT_OUT packet received."},
        {61, {1, 0, 1}, "CAUTION: Possibly forged FIRE_PARTICLES packet received."},
        {62, {1, 0, 1}, "CAUTION: Possibly forged REMOVE_FIRE_AT packet received."},
    };
    for (const row &r : rows) {
        // A new capture for each row keeps one message's warning from satisfying the check of the
        // next.
        qd_test::LogCapture log;
        send(r.type, r.payload);
        EXPECT_TRUE(log.contains(r.warning)) << int(r.type);
        for (const auto &s : particles_list)
            EXPECT_FALSE(s) << int(r.type) << " placed nothing";
    }
}

} // namespace
