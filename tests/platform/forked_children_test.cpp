// Processes forked while the tie is on end with the process that forked them, as a library's helper must
// (SDL's message box on X11), and those forked while it is off outlive it.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What became of a grandchild whose parent ended at once: 1 it ended too (killed, or it saw at its start
// that the parent was gone already), 2 still running a second later, 4 the set-up failed. Run in a
// process of its own that collects the orphan.
int fate_of_orphan(bool tied)
{
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        return 4;
    int fds[2];
    if (pipe(fds) != 0)
        return 4;
    const pid_t parent = fork();
    if (parent == 0) {
        end_forked_children_with_this_thread(tied);
        const pid_t helper = fork();
        if (helper == 0) {
            pause();
            _exit(0);
        }
        (void)!write(fds[1], &helper, sizeof helper);
        _exit(0);
    }
    pid_t helper = -1;
    if (parent < 0 || read(fds[0], &helper, sizeof helper) != sizeof helper)
        return 4;
    waitpid(parent, nullptr, 0);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(helper, &status, WNOHANG) == helper)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
    return 2;
}

TEST(ForkedChildren, EndWithTheirParentOnlyWhileTied)
{
    const struct {
        bool tied;
        int fate;
    } cases[] = {{true, 1}, {false, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tied ? "tied" : "not tied");
        const pid_t runner = fork();
        if (runner == 0)
            _exit(fate_of_orphan(c.tied));
        ASSERT_GT(runner, 0);
        int status = 0;
        ASSERT_EQ(waitpid(runner, &status, 0), runner);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.fate) << "1 ended with its parent, 2 outlived it";
    }
}

} // namespace
