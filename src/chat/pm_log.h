// chat/pm_log.h: the away-from-keyboard state: going away after an idle time or on request, sitting down,
// answering private messages once per person with the away message, the log of what was said while away
// and its summary on return.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern int afk;                      // non-zero while away
// 1 while our own actor sits. The actors write it as they see it sit down and stand up; it lives here, with
// its lowest reader: going away sits down unless it already sits.
extern int you_sit;
extern int afk_time;                 // away delay in ms, 0 for off
extern uint32_t last_action_time;    // tick of the player's last input while afk_time is not 0
extern char afk_title[100];          // the summary's column titles

struct pm_log_sender {
    int msg_count = 0;
    std::string name;
    std::vector<std::string> messages;   // in arrival order
};

// The log of the current away period; senders in the order they first appeared.
struct pm_log_record {
    int total_msgs = 0;
    int sender_count = 0;
    std::vector<pm_log_sender> senders;
};
extern pm_log_record pm_log;

void go_afk();
void go_ifk();                 // prints the summary and ends the away state
void check_afk_state();        // from the frame, at most every 500 ms: away by idle time, back on input
// Records a received private message (the whole line, the PM channel) or a local line that mentions the
// player (the text after the colour code, CHAT_LOCAL); a new sender gets the away message first.
void add_message_to_pm_log(const char *text, int len, uint8_t channel);
void send_afk_message(const char *text, int len, uint8_t channel);
int is_talking_about_me(const char *text, int len, int flag);   // flag 0 for local chat
void afk_sound_warning();      // the "AFK Message" sound when afk_snd_warning is on
void print_message(int index);   // the messages of sender index (0-based)
void print_all_messages();
void free_pm_log();
int have_name(const char *name, int len);            // the sender with that whole name, -1 for none
int add_name_to_pm_log(const char *name, int len);   // appends a sender; its index
void print_title(const char *first, const char *second, const char *third);

// Option variables registered by options/qdconfig.
extern int afk_time_conf;          // "auto_afk_time", minutes
extern char afk_message[160];
extern int afk_local;
extern int afk_snd_warning;
