// character/session.h: the session statistics: experience gained since log-in or the last reset, the
// largest and last gains, the tiles walked, and the session tab of the statistics window.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int SESSION_SKILLS = 13;   // statsinfo order, overall last

// The module's state; `session = {}` starts it afresh.
struct session_state {
    uint32_t session_exp[SESSION_SKILLS] = {};   // each skill's experience when the session began
    uint32_t last_exp[SESSION_SKILLS] = {};
    uint32_t max_exp[SESSION_SKILLS] = {};
    uint32_t session_start_time = 0;   // game clock, ms
    int distance_moved = 0;
    int last_x = -1, last_y = -1;
    int last_port = -1;
    char last_server_address[60] = {};
    int reconnecting = 0;   // a session exists: a new log-in to the same server continues it
    int last_mouse_over_skill = -1, last_mouse_click_skill = -1;
    int show_reset_help = 0;
    uint32_t reset_button_id = 0;
    uint32_t last_reset_click = 0;
};
extern session_state session;

void init_session();                          // a full stats message arrived
// The same for a log-in to the server at (port, address): another server than the session's starts a
// new session, the same one continues it without the time spent disconnected.
void init_session_on(int port, const char *address);
void set_last_skill_exp(int skill, int gain);   // skill: its statsinfo index 0-12
uint32_t get_session_exp_ranging();
void init_ranging_experience();   // ... kept at each of our shots (own_shot_counted)
void update_session_distance();   // counts a step each time the player's tile changes
// The Reset button: a confirmed click starts the session and its counts afresh.
void reset_session();

// What the tab shows: the session's length as hours (not wrapped), minutes and seconds; the experience
// per minute of the twelve skills' gains.
void get_session_time_str(char *buffer, size_t size);
float get_session_exp_per_minute();
uint32_t get_session_skills_gain();   // the twelve skills' gains together

int fill_session_win(int window);   // returns the window
