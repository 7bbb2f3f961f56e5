#include "books/rules.h"

// TODO(books): reading the rules file and the rules window. Until then there are no rules, so the
// rules are never read successfully.

int rules_root_win = -1;
int has_accepted = 0;
int countdown = 0;

int read_rules() { return 0; }
void cleanup_rules() {}
int create_rules_root_window(int, int, int, int time)
{
    countdown = time;
    return rules_root_win;
}
