#include "chat/console_commands.h"

#include "chat/filter.h"
#include "chat/ignore.h"

// TODO(chat): the console commands of the server requests and the session, and the list, map-mark,
// display and data-check commands. Until then each does nothing and answers as its command does when
// it has nothing to do: handled, or (for the commands the server also sees) sent.
int command_stats(char *, int) { return 1; }
int command_afk(char *, int) { return 1; }
int command_storage(char *, int) { return 0; }   // no storage listing cached: the server answers
int command_save(char *, int) { return 0; }
int command_cast_spell(char *, int) { return 1; }
int command_keypress(char *, int) { return 1; }
int command_disconnect(char *, int) { return 1; }
int command_quantity(char *, int) { return 1; }
int command_change_pass(char *, int) { return 1; }
int command_summon_attack(char *, int) { return 1; }

int command_mark_color(char *, int) { return 1; }
int command_markpos(char *, int) { return 1; }
int command_mark(char *, int) { return 1; }
int command_unmark(char *, int) { return 1; }
int command_ignore(char *, int) { return 1; }
int command_unignore(char *, int) { return 1; }
int command_filter(char *, int) { return 1; }
int command_unfilter(char *, int) { return 1; }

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

int command_glinfo(char *, int) { return 1; }
int knowledge_command(char *, int) { return 1; }
int command_ckdata(char *, int) { return 1; }
int command_reset_res(char *, int) { return 1; }
int command_set_res(char *, int) { return 1; }
int command_save_res(char *, int) { return 1; }
int command_show_res(char *, int) { return 1; }

// TODO(chat): the pending buddy requests; the line always goes to the server.
int command_accept_buddy(char *, int) { return 0; }
