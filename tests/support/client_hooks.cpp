// Every test binary runs with the hooks and the listeners the client installs at start-up, so the lower
// layers reach the subsystems above them as they do in the client. A test that needs other answers installs its own.
#include "app/hooks.h"
#include "support/files_env.h"

#include <gtest/gtest.h>

namespace {

class ClientHooks : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The per-user folder is fixed at its first naming: whichever test names it first, it lies in the
        // temporary home, and no test of the files below it is skipped for a folder fixed elsewhere.
        qd_test::temp_base_folder();
        install_hooks();
        static bool subscribed = false;   // a repeated run sets the environment up again
        if (!subscribed)
            subscribe_listeners();
        subscribed = true;
    }
};

// GoogleTest takes the environment over and deletes it at the end of the run.
[[maybe_unused]] const ::testing::Environment *const client_hooks =
    ::testing::AddGlobalTestEnvironment(new ClientHooks);

} // namespace
