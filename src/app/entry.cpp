/*
 * Runs the start-up steps in a fixed order, stays in the main loop until it returns, then releases
 * the command line and starts a fresh copy if one is wanted.
 */
#include "app/entry.h"

#include "app/hooks.h"
#include "app/init.h"
#include "app/main_loop.h"
#include "app/qdconfig_handlers.h"
#include "core/command_line.h"
#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "platform/platform.h"
#include "render/fsaa.h"

int run_entry_sequence()
{
    install_hooks();
    subscribe_listeners();
    init_logging("log");
    check_log_level_on_command_line();
    init_translatables();
    init_fsaa_modes();
    init_vars();
    enter_debug_mark(__FILE__, __LINE__, "init stuff");
    init_stuff();
    leave_debug_mark(__FILE__, __LINE__, "init stuff");
    keep_large_blocks_in_own_mappings();   // start-up took them from the heap: see take_large_blocks_from_the_heap
    start_rendering();
    free_command_line();
    // Tested after the loop has returned, so a restart requested while it ran is honoured.
    if (restart_required > 0)
        restart_detached_copy();
    return 0;
}

int Main(int argc, char **argv)
{
    free_command_line();
    gargc = argc;
    gargv = argv;
    return run_entry_sequence();
}
