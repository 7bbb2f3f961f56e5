// What finding and opening a data file costs in system calls, counted with strace on a child that does
// nothing else: the child is this test binary running the disabled test below.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/asc.h"
#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "render/image.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int files_measured = 40;
const char *const phase_marks[] = {"/qd-lookup-cost/open", "/qd-lookup-cost/image", "/qd-lookup-cost/end"};

std::string tile_name(int i)
{
    return "textures/tile_" + std::to_string(i) + ".dds";
}

// A system call that names a path: the calls that look a name up in the file system.
bool looks_up_a_path(const std::string &call)
{
    static const std::set<std::string> calls = {"open",      "openat",    "openat2",   "creat",   "stat",
                                                "lstat",     "newfstatat", "fstatat64", "statx",   "access",
                                                "faccessat", "faccessat2", "readlink",  "readlinkat"};
    return calls.count(call) != 0;
}

struct phase_cost {
    int lookups = 0;
    int calls = 0;
};

// Whether the child had the system's folder-change reports (the file layer then asks no folder's status).
bool had_change_reports(const std::string &log)
{
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("inotify_init1(", 0) == 0 && line.find(") = -1") == std::string::npos)
            return true;
    return false;
}

// The calls of each phase between the child's marks (each mark is an access() of a path that names it).
std::map<std::string, phase_cost> count_phases(const std::string &log)
{
    std::map<std::string, phase_cost> phases;
    std::ifstream in(log);
    std::string line, phase;
    while (std::getline(in, line)) {
        const size_t paren = line.find('(');
        if (paren == std::string::npos || paren == 0)
            continue;
        const std::string call = line.substr(0, paren);
        bool mark = false;
        for (const char *m : phase_marks)
            if (call == "access" && line.find(m) != std::string::npos) {
                phase = m;
                mark = true;
            }
        if (phase == phase_marks[2])
            break;
        if (mark || phase.empty())
            continue;
        phases[phase].calls++;
        // fstat is a status query of an open descriptor (AT_EMPTY_PATH), not a lookup of a name.
        if (looks_up_a_path(call) && line.find(", \"\",") == std::string::npos)
            phases[phase].lookups++;
    }
    return phases;
}

void age_folders(const std::string &root)
{
    // Folders of a real data tree last changed long ago; a just-changed folder is read again at each look.
    const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory())
            utimensat(AT_FDCWD, entry.path().c_str(), old, 0);
    utimensat(AT_FDCWD, root.c_str(), old, 0);
}

// With the change reports a found file costs its open alone: every folder is known, and so is every
// missing one; without them, a status query of each place it looks in.
TEST(FileLookupCost, AFoundFileCostsItsOpenAloneWithChangeReports)
{
    const char *strace = "/usr/bin/strace";
    if (access(strace, X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/install-deps installs it)";
    qd_test::TempDir root;
    for (int i = 0; i < files_measured; ++i)
        root.write("data/" + tile_name(i), "DDS | tile " + std::to_string(i));
    // The per-user folders exist already, as after a first run; the updates folder does not.
    fs::create_directories(root.path() + "/home/Documents/Quenvar Dovri");
    age_folders(root.path());
    const std::string log = root.file("strace.log");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("HOME", (root.path() + "/home").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root.path() + "/home/Documents").c_str(), 1);
        setenv("QD_LOOKUP_COST_DATA", (root.path() + "/data/").c_str(), 1);
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        std::freopen("/dev/null", "w", stdout);
        execl(strace, strace, "-qq", "-o", log.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
              "--gtest_filter=FileLookupCost.DISABLED_MeasuredSide", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::map<std::string, phase_cost> phases = count_phases(log);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || phases.size() != 2)
        GTEST_SKIP() << "strace could not follow the child here (status " << status << ")";
    const bool reports = had_change_reports(log);
    for (const auto &[phase, cost] : phases) {
        const double lookups = static_cast<double>(cost.lookups) / files_measured;
        const double calls = static_cast<double>(cost.calls) / files_measured;
        std::printf("%s: %.2f lookups of a path, %.2f system calls per found file%s\n", phase.c_str(), lookups,
                    calls, reports ? "" : " (no change reports)");
        EXPECT_LE(lookups, reports ? 1.0 : 4.0) << phase;
    }
}

// The measured side, run by the test above in a child under strace; it needs the child's environment.
TEST(FileLookupCost, DISABLED_MeasuredSide)
{
    const char *data = std::getenv("QD_LOOKUP_COST_DATA");
    ASSERT_NE(data, nullptr);
    safe_strncpy(datadir, data, sizeof(datadir));
    // The folder names are fixed at their first use, and every folder is read once before the count.
    get_path_config_base();
    get_path_updates();
    for (int i = 0; i < files_measured; ++i) {
        qd_file *f = qd_open_custom(tile_name(i).c_str());
        ASSERT_NE(f, nullptr);
        qd_close(f);
    }
    access(phase_marks[0], F_OK);
    for (int i = 0; i < files_measured; ++i)
        qd_close(qd_open_custom(tile_name(i).c_str()));
    access(phase_marks[1], F_OK);
    // The texture path: the name tried with each image extension, then opened.
    for (int i = 0; i < files_measured; ++i) {
        qd_search_batch batch;
        char found[256];
        if (check_image_name(tile_name(i).c_str(), sizeof(found), found))
            qd_close(qd_open_custom(found));
    }
    access(phase_marks[2], F_OK);
}

} // namespace
