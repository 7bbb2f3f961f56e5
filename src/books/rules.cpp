#include "books/rules.h"

#include "core/asc.h"
#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"

// TODO(books): parsing the rules and the rules window. Until then the rules count as read when the
// language's rules file, or the English one, exists.

int rules_root_win = -1;
int has_accepted = 0;
std::atomic<int> countdown{0};

int read_rules()
{
    char name[128];
    safe_snprintf(name, sizeof(name), "languages/%s/rules.xml", lang);
    if (qd_file_exists(name))
        return 1;
    return qd_file_exists("languages/en/rules.xml") ? 1 : 0;
}
void cleanup_rules() {}
int create_rules_root_window(int, int, int, int time)
{
    countdown = time;
    return rules_root_win;
}

void highlight_rule(int, const unsigned char *, int) {}   // TODO(books): the rules window's highlights
