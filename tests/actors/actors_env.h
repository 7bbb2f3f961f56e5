// The actor tests' data: the sample data folder made once per test binary by the project's generator, as
// the program's data folder, with libxml2 reading through the file layer and the actor tables emptied
// between tests.
#pragma once
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "actors/actor_defs.h"
#include "actors/emotes.h"
#include "actors/gpu_skinning.h"
#include "actors/skeletons.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "support/files_env.h"
#include "support/test_support.h"

namespace qd_actors_test {

// "" when the generator failed.
inline const std::string &sample_folder()
{
    static qd_test::TempDir home;
    static const std::string folder = [] {
        const std::string data = home.path() + "/data";
        const std::string command =
            "'" + qd_test::binary_dir() + "/tools/sample_data/sample_data' '" + data + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 ? data + "/" : std::string();
    }();
    return folder;
}

inline void use_xml_through_file_layer()
{
    static const bool done = [] {
        xmlInitParser();
        xml_register_qd_input_callbacks();
        return true;
    }();
    (void)done;
}

// Empty tables before and after, the data folder pointed at `folder`.
class ActorTables : public ::testing::Test {
protected:
    void use_folder(const std::string &folder)
    {
        std::snprintf(datadir, sizeof(datadir), "%s", folder.c_str());
    }
    void SetUp() override
    {
        qd_test::temp_base_folder();
        use_xml_through_file_layer();
        saved_ = datadir;
        saved_program_ = use_animation_program;
        use_animation_program = 0;
        reset();
    }
    void TearDown() override
    {
        reset();
        use_animation_program = saved_program_;
        std::snprintf(datadir, sizeof(datadir), "%s", saved_.c_str());
    }
    static void reset()
    {
        free_emotes();
        free_actor_defs();
        clear_actors_defs();
        skeletons_count = 0;
    }

private:
    std::string saved_;
    int saved_program_ = 1;
};

// The tables with the sample data folder as data folder.
class SampleData : public ActorTables {
protected:
    void SetUp() override
    {
        ActorTables::SetUp();
        ASSERT_FALSE(sample_folder().empty()) << "the sample data generator failed";
        use_folder(sample_folder());
    }
};

// The sample types.
constexpr int dummy_type = 10;
constexpr int human_type = 1;
constexpr int horse_type = 200;

} // namespace qd_actors_test
