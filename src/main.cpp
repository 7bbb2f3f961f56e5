// The process entry: the raw command line is rebuilt from the arguments so that the word split and
// the last-word rules see what the system would show.
#include "app/entry.h"
#include "core/command_line.h"
#include "platform/platform.h"

int main(int argc, char **argv)
{
    take_large_blocks_from_the_heap();
    set_command_line(argc, argv);
    split_command_line(get_command_line());
    return run_entry_sequence();
}
