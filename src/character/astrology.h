// character/astrology.h: what an astrology stone's server text says, shown in the "Astrology" window as
// bars centred on zero: an indicator's two current values or a predictor's values for the next 20, 40 and
// 60 minutes, each scaled by its kind (some by our attack or defense level).
#pragma once
#include <string>

struct player_attribs;

constexpr int ASTRO_TEXT_SIZE = 50;

// One report: the kind, the heading and up to three values with their labels.
struct astrology_reading {
    int display_type = 0;   // 0 indicator (two bars), 1 predictor (three)
    int type = 0;           // the kind of value, 0-14
    char stone_name[ASTRO_TEXT_SIZE] = "";
    int value[3] = {};
    char text_item[3][ASTRO_TEXT_SIZE] = {};
};

struct astrology_state {
    astrology_reading reading;
    std::string last_astro_message;
    int capping_already_reported = 0;
    int astrology_win = -1;
    unsigned ok_button = 0;
    int astro_border = 0, bar_left_x = 0, progress_bar_width = 0, progress_bar_height = 0, bar_space_y = 0;
    int bar_top[3] = {};
    int astrology_win_x_len = 0, astrology_win_y_len = 0;
};
extern astrology_state astrology;
extern int always_show_astro_details;   // print every report's details into the chat

// 1 when the server text is an astrology report, which then shows in the window; else 0, nothing changed.
int is_astrology_message(const char *text);
void init_astrology();   // the chat offers every server text it keeps
// Reads a report into `reading`, which keeps what the text does not give; false (reading untouched) when
// the text is no report.
bool parse_astrology_text(const char *text, astrology_reading &reading);
// Bar `bar` (0-2) of the reading as a length from -1 to 1: the value over its kind's amplitude, negated for
// the kinds where less is better, clamped; *clamped tells whether the clamp cut it. 0 for a bar the kind
// does not have.
float astrology_bar_length(const astrology_reading &reading, int bar, const player_attribs &stats, bool *clamped);
void display_astrology_window(const char *text);
void free_astro_buffer();
