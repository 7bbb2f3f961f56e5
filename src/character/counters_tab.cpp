// The counters tab of the statistics window and the printing of categories into the chat.
#include "character/counters.h"

#include "core/asc.h"
#include "core/print_sink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

void say(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

int by_name(const Counter &a, const Counter &b)
{
    return strcasecmp(a.name != nullptr ? a.name : "", b.name != nullptr ? b.name : "");
}

int by_count(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

int sort_counter_func(int id, const Counter &a, const Counter &b)
{
    if (id < 1 || id > NUM_COUNTERS)
        return 0;
    const int s = sort_by[id - 1];
    const Counter &x = s < 0 ? b : a;
    const Counter &y = s < 0 ? a : b;
    switch (std::abs(s)) {
    case 1:
        return by_name(x, y);
    case 2:
        if (const int c = by_count(x.n_session, y.n_session))
            return c;
        return by_name(x, y);
    case 3:
        if (const int c = by_count(x.n_total, y.n_total))
            return c;
        if (const int c = by_count(x.n_session, y.n_session))
            return c;
        return by_name(x, y);
    default:
        return 0;
    }
}

void sort_category(int id)
{
    if (id < 1 || id > NUM_COUNTERS || counters[id - 1] == nullptr)
        return;
    std::stable_sort(counters[id - 1], counters[id - 1] + entries[id - 1],
                     [id](const Counter &a, const Counter &b) { return sort_counter_func(id, a, b) < 0; });
}

void print_category(int id, int with_session)
{
    if (id < 1 || id > NUM_COUNTERS)
        return;
    char line[256];
    safe_snprintf(line, sizeof line, "%s:", cat_str[id - 1]);
    say(c_green2, line);
    for (int k = 0; k < entries[id - 1]; ++k) {
        const Counter &c = counters[id - 1][k];
        const char *name = c.name != nullptr ? c.name : "";
        if (!with_session)
            safe_snprintf(line, sizeof line, "%11u  %s", c.n_total, name);
        else if (c.n_session != 0)
            safe_snprintf(line, sizeof line, "%11u %11u  %s", c.n_session, c.n_total, name);
        else
            continue;
        say(c_grey1, line);
    }
}

// TODO(character): the counters tab; until then it is empty.
int fill_counters_win(int window) { return window; }
