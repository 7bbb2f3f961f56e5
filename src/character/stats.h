// character/stats.h: the player's own attributes, skills and experience (your_info) with the stats
// messages that fill them, the skills in the order the windows list them (statsinfo), the statistics tab,
// the floating texts over actors and the plain display switches kept in the client state.
#pragma once
#include <cstdint>
#include <string>

#include "actors/actor_banner.h"
#include "core/signal.h"

struct actor;
struct stat_names;

extern int floating_counter_flags, lock_skills_selection, start_mini_spells;
// The banner switches live with the banner, which draws them (actors/actor_banner.h).

// ---- The record ----

// The messages send cur first, then base.
struct attrib_pair {
    int16_t base;
    int16_t cur;
};
// A cross attribute is never stored: (a + b) / 2 of two base attributes, base or current values.
struct cross_attrib {
    int (*base)();
    int (*cur)();
};
struct exp_pair {
    uint32_t exp;
    uint32_t next_exp;   // the experience at which the next level is reached
};

struct player_attribs {
    attrib_pair phy, coo, rea, wil, ins, vit;
    cross_attrib might, matter, tough, charm, react, perc, rat, dext, eth;
    attrib_pair human_nex, animal_nex, vegetal_nex, inorganic_nex, artificial_nex, magic_nex;
    attrib_pair material_points, ethereal_points, action_points;
    attrib_pair manufacturing_skill, harvesting_skill, alchemy_skill, overall_skill, attack_skill, defense_skill,
        magic_skill, potion_skill, summoning_skill, crafting_skill, engineering_skill, tailoring_skill,
        ranging_skill;
    attrib_pair carry_capacity;
    int8_t food_level;
    exp_pair manufacturing_exp, harvesting_exp, alchemy_exp, overall_exp, attack_exp, defense_exp, magic_exp,
        potion_exp, summoning_exp, crafting_exp, engineering_exp, tailoring_exp, ranging_exp;
    uint16_t researching;   // the knowledge id; 65535 or 1024 and above: none
    int32_t research_completed;
    int32_t research_total;
};
extern player_attribs your_info;
extern int have_stats;   // 1 from the first full stats message on

int get_base_might();
int get_cur_might();
int get_base_matter();
int get_cur_matter();
int get_base_tough();
int get_cur_tough();
int get_base_charm();
int get_cur_charm();
int get_base_react();
int get_cur_react();
int get_base_perc();
int get_cur_perc();
int get_base_rat();
int get_cur_rat();
int get_base_dext();
int get_cur_dext();
int get_base_eth();
int get_cur_eth();

// The thirteen skills in the windows' order; the position is the skill index of the session statistics.
constexpr int NUM_WATCH_STAT = 13;
enum skill_index : int {
    SI_ATTACK = 0, SI_DEFENSE, SI_HARVESTING, SI_ALCHEMY, SI_MAGIC, SI_POTION, SI_SUMMONING, SI_MANUFACTURING,
    SI_CRAFTING, SI_ENGINEERING, SI_TAILORING, SI_RANGING, SI_OVERALL,
};
struct skill_stat_info {
    uint32_t *exp;
    uint32_t *next_exp;
    attrib_pair *skillattr;   // its base is the level
    stat_names *skillnames;
    int selected;             // watched in the stats bar
};
extern skill_stat_info statsinfo[NUM_WATCH_STAT];
// The fields of skill `index` (statsinfo order) in a record: your_info or a copy of it.
struct skill_fields {
    exp_pair *exp;
    attrib_pair *level;
    stat_names *names;
};
skill_fields skill_in(player_attribs &record, int index);

void init_attribf();          // the cross getters into your_info
void init_statsinfo_array();

// HERE_YOUR_STATS: the body after the frame header.
void get_the_stats(const unsigned char *stats, int len);
// One record of SEND_PARTIAL_STAT.
void get_partial_stat(unsigned char name, int value);
// A SEND_PARTIAL_STAT body of `size` bytes, five a record (a number, a 32-bit little-endian value); what
// depends on all stats together is worked out once, after the last.
void get_partial_stats(const unsigned char *records, int size);

// ---- The statistics tab ----

int fill_stats_win(int window);   // returns the window
// The tab's Pickpoints: the overall skill's base level less its current one.
int stats_pickpoints(const player_attribs &y);
// Where the last draw put the columns, for its clicks; all 0 before the first draw.
struct stats_tab_layout {
    int max_label_width, sep_width, max_lvl_width, max_exp_width, stats_y_step;
    int check_grid_x_left, check_grid_y_top;   // the right column's left edge, the first skill row's top
};
extern stats_tab_layout stats_tab;
// A click on skill row n (1-13, statsinfo index + 1) of the tab, with the click flags: the stats bar, which
// keeps the watched skills, subscribes.
extern quenvar_dovri::event_signal<int, uint32_t> stats_skill_clicked;

// ---- Floating texts over actors ----

constexpr int MAX_FLOATING_MESSAGES = 25;
constexpr int MAX_FLOATING_HISTORY = 5;
struct floating_message {
    int actor_id = 0;
    std::string message;
    uint32_t time_start = 0;      // cur_time at which it is first shown; may lie ahead
    uint32_t time_duration = 0;   // ms
    int direction = 0;
    uint16_t active = 0;
    float color[3] = {};
};
struct floating_history {
    int actor_id = 0;
    uint32_t time_start = 0;
    int direction = 0;
};
struct floating_messages_state {
    floating_message floating_messages[MAX_FLOATING_MESSAGES];
    floating_history history[MAX_FLOATING_HISTORY];   // the last texts added, oldest first
};
extern floating_messages_state floating;

void init_floating_messages();
void cleanup_floating_messages();
// A text rising (1), sliding right (2), sinking (3), sliding left (4) or sinking a little (5) over the actor
// for duration ms; dropped when all 25 slots are in use.
void add_floating_message(int actor_id, const char *text, int direction, float r, float g, float b, int duration);
void init_missed_shot_text();   // "miss" over our actor at each of our missed shots (own_shot_counted)
// Draws the actor's texts; called by the banner while the actors list is held.
void drawactor_floatingmessages(int actor_id, actor *a, float height);
// Whether the actor's pass of drawactor_floatingmessages would draw a text now (one ended may still count).
bool actor_has_floating_messages(int actor_id);

// One text's look with f of its life left (1 at the start, 0 at the end): its alpha, and its lower-left
// corner from the anchor (x0, y0) for a text w wide in a window W x H (y upwards).
float floating_message_alpha(float f, uint32_t duration);
void floating_message_position(int direction, float f, float x0, float y0, float w, float W, float H, float &x,
                               float &y);


// Option variables registered by options/qdconfig. The actors read floatingmessages_enabled, so it lives in
// actors/actors.h.
extern int exp_log_threshold;
