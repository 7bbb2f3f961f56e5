// books/dialogues.h: NPC dialogues.
#pragma once

// What copying a dialogue leaves out; kept in the client state.
extern int dialogue_copy_excludes_responses;
extern int dialogue_copy_excludes_newlines;

void load_dialogue_portraits();
void cleanup_dialogues();
void close_dialogue();   // hides the NPC dialogue window

// Option variables registered by options/qdconfig.
extern int use_keypress_dialogue_boxes;
extern int use_full_dialogue_window;
extern char npc_mark_str[26];
