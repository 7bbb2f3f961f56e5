// books/dialogues.h: NPC dialogues.
#pragma once

// What copying a dialogue leaves out; kept in the client state.
extern int dialogue_copy_excludes_responses;
extern int dialogue_copy_excludes_newlines;

void load_dialogue_portraits();
void cleanup_dialogues();
void close_dialogue();   // hides the NPC dialogue window
void init_dialogues();   // the dialogue closes when the map switch leaves its map

// Option variables registered by options/qdconfig.
extern int use_keypress_dialogue_boxes;
extern int use_full_dialogue_window;
extern char npc_mark_str[26];

extern char npc_name[26];   // the NPC talking
extern int cur_portrait;
// TODO(books): the dialogue window; until then NPC texts and answers are not shown.
void display_dialogue(const unsigned char *data, int len);
void build_response_entries(const unsigned char *data, int total_length);
