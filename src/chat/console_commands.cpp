// The list commands that only print a list; the other handlers of chat/console_commands.h are in
// chat/console_requests.cpp and chat/console_lists.cpp.
#include "chat/console_commands.h"

#include "chat/filter.h"
#include "chat/ignore.h"

int command_list_ignores(char *, int)
{
    list_ignores();
    return 1;
}

int command_list_filters(char *, int)
{
    list_filters();
    return 1;
}
