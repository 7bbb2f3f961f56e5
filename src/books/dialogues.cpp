#include "books/dialogues.h"

#include "core/qdloggingwrapper.h"
#include "world/map.h"

// TODO(books): the dialogue window, portraits and logged NPC names.

int dialogue_copy_excludes_responses = 0;
int dialogue_copy_excludes_newlines = 0;

void load_dialogue_portraits() {}
void cleanup_dialogues() {}
void close_dialogue() {}

void init_dialogues()
{
    map_switch_begins.subscribe([](void *) { close_dialogue(); });
}

// Option variables; registration sets them to their defaults again.
int use_keypress_dialogue_boxes = 0;
int use_full_dialogue_window = 0;
char npc_mark_str[26] = "%s (npc)";

char npc_name[26] = "";
int cur_portrait = 8;
void display_dialogue(const unsigned char *, int) {}
void build_response_entries(const unsigned char *, int total_length)
{
    log_debug(__FILE__, __LINE__, "NPC responses of %d bytes not shown", total_length);
}
