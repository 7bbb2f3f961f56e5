#include "books/questlog.h"

#include <GL/gl.h>

#include "options/json_io.h"

// TODO(books): the quest log window and files. Until then only the option bits are kept.

namespace {
unsigned questlog_options = 0;
const char *const option_keys[] = {"no_auto_open", "hide_completed", "list_left_of_entries"};
}

unsigned get_options_questlog() { return questlog_options; }
void set_options_questlog(unsigned options) { questlog_options = options; }
void read_options_questlog(const char *section)
{
    unsigned options = 0;
    for (unsigned bit = 0; bit < 3; ++bit)
        if (json_cstate_get_bool(section, option_keys[bit], 0))
            options |= 1u << bit;
    set_options_questlog(options);
}

void write_options_questlog(const char *section)
{
    const unsigned options = get_options_questlog();
    for (unsigned bit = 0; bit < 3; ++bit)
        json_cstate_set_bool(section, option_keys[bit], (options >> bit) & 1u);
}
void unload_questlog() {}

int waiting_for_questlog_entry() { return 0; }
void clear_waiting_for_questlog_entry() {}
void add_questlog(char *, int) {}
void set_next_quest_entry_id(uint16_t) {}
void set_quest_title(const char *, int) {}
void set_quest_finished(uint16_t) {}
void load_questlog() {}

void draw_highlight(int x, int y, int width, int height, int scheme)
{
    // Top and bottom colours of each scheme.
    static const float schemes[3][2][3] = {
        {{0.11f, 0.11f, 0.11f}, {0.33f, 0.33f, 0.33f}},
        {{0.11f, 0.11f, 0.30f}, {0.30f, 0.30f, 0.66f}},
        {{0.10f, 0.30f, 0.10f}, {0.25f, 0.66f, 0.25f}},
    };
    const float(&colours)[2][3] = schemes[scheme < 0 || scheme > 2 ? 0 : scheme];
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glColor3fv(colours[0]);
    glVertex2i(x, y);
    glVertex2i(x + width, y);
    glColor3fv(colours[1]);
    glVertex2i(x + width, y + height);
    glVertex2i(x, y + height);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
