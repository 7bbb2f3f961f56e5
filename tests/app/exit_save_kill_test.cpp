// The exit save killed at any moment: a child process saves the per-user files over and over, alternating
// between two states, and is killed with SIGKILL at varying moments. Afterwards every file must hold the
// whole contents of one of the two states, never a part of one or nothing.
#include "app/qdcfg.h"
#include "app/qdconfig_handlers.h"
#include "core/qdpathwrapper.h"
#include "options/character_options.h"
#include "options/qdconfig.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "support/files_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char *const saved_files[] = {"qd.ini", "client_state.json", "qd.cfg"};

// One state of everything the exit save writes: an option in qd.ini and the camera in the client state.
void enter_state(int which)
{
    set_var_OPT_FLOAT("gamma", which == 0 ? 1.25f : 2.5f);
    zoom_level = new_zoom_level = which == 0 ? 2.0f : 3.5f;
    rx = which == 0 ? -50.0f : -55.0f;
}

// What the exit save writes: qd.ini, then the client state as JSON, then as qd.cfg.
void save_everything()
{
    write_qd_ini();
    use_json_user_files = 1;
    save_bin_cfg();
    use_json_user_files = 0;
    save_bin_cfg();
    use_json_user_files = 1;
}

std::map<std::string, std::string> files_in(const std::string &folder)
{
    std::map<std::string, std::string> contents;
    for (const char *name : saved_files)
        contents[name] = qd_test::read_file(folder + name);
    return contents;
}

TEST(ExitSave, KilledAtAnyMomentLeavesEveryFileOldOrNewAndWhole)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    set_path_server_profile("exit_save_kill", "exit_save_kill");
    const std::string config = get_path_config();
    fs::remove_all(config);
    fs::create_directories(config);
    // Every line the rewrite touches stands in the file already, so each state's qd.ini is always the same.
    std::ofstream(config + "qd.ini") << "#gamma= 1\n#use_json_user_files_v1= 1\n#video_info_sent= 0\nmine\n";
    free_vars();
    init_vars();
    read_qd_ini();
    options_loaded();
    use_json_user_files = 1;

    std::map<std::string, std::string> state[2];
    for (int which : {0, 1}) {
        enter_state(which);
        save_everything();
        state[which] = files_in(config);
        for (const char *name : saved_files)
            ASSERT_FALSE(state[which][name].empty()) << name;
    }
    ASSERT_NE(state[0]["qd.ini"], state[1]["qd.ini"]);
    ASSERT_NE(state[0]["client_state.json"], state[1]["client_state.json"]);
    ASSERT_NE(state[0]["qd.cfg"], state[1]["qd.cfg"]);

    unsigned seed = 12345;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int which = 0;; which ^= 1) {
                enter_state(which);
                save_everything();
            }
        }
        seed = seed * 1103515245u + 12345u;
        usleep(200 + (seed >> 8) % 15000);   // from 0.2 to 15 ms into the saving
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const auto left = files_in(config);
        for (const char *name : saved_files) {
            const std::string &text = left.at(name);
            EXPECT_TRUE(text == state[0][name] || text == state[1][name])
                << name << " holds " << text.size() << " bytes, neither state's whole contents";
        }
    }
    free_vars();
    set_path_server_profile(nullptr, nullptr);
    fs::remove_all(config);
}

} // namespace
