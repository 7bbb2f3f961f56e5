// Seeds for the fuzz targets over the actor definitions and the cal3d data source: the sample data's files
// and the hand-written model fixtures.
#include <gtest/gtest.h>

#include <filesystem>

#include "actors_env.h"
#include "cal3d_fixtures.h"
#include "support/fuzz_seeds.h"
#include "world_env.h"

namespace {

namespace fs = std::filesystem;

// The purpose of this test is its output: each file is stored under the name of the target that is
// to read it. The order of the steps does not matter.
TEST(ActorFuzzSeeds, WriteTheSampleFilesAndFixtures)
{
    const std::string sample = qd_actors_test::sample_folder();
    ASSERT_FALSE(sample.empty());
    int model_files = 0;
    for (const auto &entry : fs::directory_iterator(sample + "actors")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".csf" || ext == ".cmf" || ext == ".caf") {
            qd_test::copy_fuzz_seed("cal3d_data_source", entry.path().string());
            ++model_files;
        }
    }
    // Without this count a sample folder that has lost its models would pass unnoticed, as the
    // loop would simply copy nothing.
    EXPECT_GE(model_files, 10);
    using namespace qd_cal3d_fixtures;
    qd_test::write_fuzz_seed("cal3d_data_source", "fixture.csf", two_bone_skeleton());
    qd_test::write_fuzz_seed("cal3d_data_source", "fixture.cmf", mesh());
    qd_test::write_fuzz_seed("cal3d_data_source", "fixture.caf", animation());
    qd_test::write_fuzz_seed("cal3d_data_source", "fixture.crf", material());
    for (const char *file : {"actor_defs.xml", "horses.xml"})
        qd_test::copy_fuzz_seed("actor_defs", sample + "actor_defs/" + file);
    qd_test::copy_fuzz_seed("actor_defs", sample + "emotes.xml");
}

void write_seed(const std::string &target, const std::string &name, const qd_actors_test::bytes &b)
{
    qd_test::write_fuzz_seed(target, name, b);
}

// The actor message targets start from the tests' messages.
TEST(ActorFuzzSeeds, WriteTheActorMessages)
{
    using namespace qd_actors_test;
    simple_actor_fields simple;
    write_seed("add_new_actor", "guard", simple_actor_message(simple));
    // A mounted actor is the simple message with three more bytes at the end, a 16-bit value and
    // the type of the mount.
    bytes mounted = simple_actor_message(simple);
    put_u16(mounted, 16384);
    put_u8(mounted, horse_type);
    write_seed("add_new_actor", "mounted", mounted);
    // The same fields object is changed from seed to seed, so whatever is not set again carries
    // over.
    simple.frame = 2;
    simple.buffs = 0x400;
    write_seed("add_new_actor", "dead_fast", simple_actor_message(simple));

    enhanced_actor_fields enhanced;
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, ABC would become part of the escape.
    enhanced.name = "Bob \x8a" "ABC";
    enhanced.skin = 1;
    enhanced.weapon = 2;
    enhanced.shield = 1;
    write_seed("add_new_enhanced_actor", "bob", enhanced_actor_message(enhanced));
    enhanced.attachment = horse_type;
    enhanced.frame = 15;
    write_seed("add_new_enhanced_actor", "bob_riding", enhanced_actor_message(enhanced));

    // type index, length, data, time: the types 1, 2, 3, 6, 9, 47, 48, 51, 52, 53, 58, 73 are indices 0 to 11.
    bytes stream;
    // Appends one record to the stream. Length and time get one byte each, so data may hold at
    // most 255 bytes and ms may be at most 255.
    auto message = [&](int index, const bytes &data, int ms) {
        put_u8(stream, index);
        put_u8(stream, int(data.size()));
        stream.insert(stream.end(), data.begin(), data.end());
        put_u8(stream, ms);
    };
    message(1, commands(2, {20, 21, 22, 18, 46, 19, 52, 55, 53, 13, 14, 150, 38}), 200);
    message(1, commands(1, {20, 20, 20, 24, 3}), 250);
    message(5, {2, 0, 10, 0, 1, 0, 50, 0}, 100);
    message(6, {2, 0, 5, 0}, 100);
    message(10, {2, 0, 'h', 'i'}, 100);
    message(11, {2, 0, 80, 0}, 100);
    // 256 & 0xFF is 0, so the list includes a command 0.
    message(1, commands(2, {56, 54, 59, 256 & 0xFF, 30, 99}), 250);
    message(3, {2, 0, 1, 0}, 30);
    // A record of length 0: the time follows the length directly.
    message(4, {}, 10);
    write_seed("actor_messages", "walk_fight_remove", stream);
}

} // namespace
