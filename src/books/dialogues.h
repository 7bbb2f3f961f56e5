// books/dialogues.h: the NPC dialogue window: the NPC's portrait, text and answers, giving an answer (by
// click or key), the ring of the last eight answers given, copying the dialogue, and the NPCs whose text
// is also written to the console.
#pragma once
#include <cstdint>
#include <string>

struct window_info;

struct dialogue_response {
    char text[200];
    int pos_x, pos_y, width;
    int to_actor;
    int response_id;
    int in_use;
    int mouse_over;
};

constexpr int MAX_RESPONSES = 40;
constexpr int MAX_SAVED_RESPONSES = 8;

extern dialogue_response dialogue_responces[MAX_RESPONSES];

// The answers given, newest at `top`, oldest at `bot`; `cur` is what "[repeat]" gives again.
struct saved_response_ring {
    dialogue_response slots[MAX_SAVED_RESPONSES];
    int init;   // holds at least one answer
    int top, bot, cur;
};
extern saved_response_ring saved_responses;

// What copying a dialogue leaves out; kept in the client state.
extern int dialogue_copy_excludes_responses;
extern int dialogue_copy_excludes_newlines;

void load_dialogue_portraits();
void cleanup_dialogues();
void close_dialogue();             // hides the NPC dialogue window
void clear_dialogue_responses();   // a click in the 3D view ends the answers
void init_dialogues();             // the dialogue closes when the map switch leaves its map

// Option variables registered by options/qdconfig.
extern int use_keypress_dialogue_boxes;
extern int use_full_dialogue_window;
extern char npc_mark_str[26];

extern char npc_name[26];   // the NPC talking
extern int cur_portrait;    // -1: no portrait
extern char dialogue_string[2048];

// NPC_TEXT: shows the text (making the window on first use).
void display_dialogue(const unsigned char *text, int len);
// NPC_RESPONSES: fills the answers from the message's data (data_length bytes).
void build_response_entries(const unsigned char *data, int data_length);
// SEND_NPC_INFO: the NPC's name (at most 20 bytes of the data) and portrait; data_length bytes of data.
void set_npc_info(const unsigned char *data, int data_length);

// Sends RESPOND_TO_NPC for the answer and files it in the ring of saved answers.
void send_response(window_info *win, const dialogue_response *response);
// The answer slot a typed character chooses: "1".."9", "0" the tenth, letters the 11th to 36th; else -1.
int response_for_key(unsigned char c);
// The clipboard text of the dialogue: the text, then (unless excluded) a blank line and the answers.
std::string dialogue_copy_text();
// The map-mark text from the template, its first "%s" replaced by the name; empty when it cannot be made.
std::string npc_mark_text(const char *mark_template, const char *name);
int dialogue_window_id();
