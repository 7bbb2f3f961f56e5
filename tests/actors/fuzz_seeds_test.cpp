// Seeds for the fuzz targets over the actor definitions and the cal3d data source: the sample data's files
// and the hand-written model fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actors_env.h"
#include "cal3d_fixtures.h"

namespace {

namespace fs = std::filesystem;

TEST(ActorFuzzSeeds, WriteTheSampleFilesAndFixtures)
{
    const std::string sample = qd_actors_test::sample_folder();
    ASSERT_FALSE(sample.empty());
    const std::string models = qd_test::binary_dir() + "/fuzz_seeds/cal3d_data_source/";
    const std::string defs = qd_test::binary_dir() + "/fuzz_seeds/actor_defs/";
    fs::create_directories(models);
    fs::create_directories(defs);
    int model_files = 0;
    for (const auto &entry : fs::directory_iterator(sample + "actors")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".csf" || ext == ".cmf" || ext == ".caf") {
            fs::copy_file(entry.path(), models + entry.path().filename().string(), fs::copy_options::overwrite_existing);
            ++model_files;
        }
    }
    EXPECT_GE(model_files, 10);
    using namespace qd_cal3d_fixtures;
    std::ofstream(models + "fixture.csf", std::ios::binary) << two_bone_skeleton();
    std::ofstream(models + "fixture.cmf", std::ios::binary) << mesh();
    std::ofstream(models + "fixture.caf", std::ios::binary) << animation();
    std::ofstream(models + "fixture.crf", std::ios::binary) << material();
    for (const char *file : {"actor_defs.xml", "horses.xml"})
        fs::copy_file(sample + "actor_defs/" + file, defs + file, fs::copy_options::overwrite_existing);
    fs::copy_file(sample + "emotes.xml", defs + "emotes.xml", fs::copy_options::overwrite_existing);
    EXPECT_TRUE(fs::exists(defs + "actor_defs.xml"));
}

} // namespace
