// actors/emotes.h: the emote definitions of "emotes.xml": every emote's frame lists per kind of actor, pose
// and held state, the chat words that trigger emotes, and the emote frames it adds to the actor types.
#pragma once
#include <libxml/tree.h>

#include <cstdint>

struct hash_table;

constexpr int EMOTE_ACTOR_TYPES = 13;   // 2 x race + sex for the six races, 12 for every monster
constexpr int EMOTE_POSES = 4;          // sitting, walking, running, standing
constexpr int EMOTE_HELD = 2;
constexpr int MAX_EMOTE_FRAMES = 8;

enum emote_pose { EMOTE_SITTING = 0, EMOTE_WALKING, EMOTE_RUNNING, EMOTE_STANDING, EMOTE_ANY_POSE };
enum emote_barehanded { EMOTE_BARE_NONE = 0, EMOTE_BARE_L = 2, EMOTE_BARE_R = 4, EMOTE_BARE_BOTH = 6 };

struct emote_frame_step {
    int nframes;
    int ids[MAX_EMOTE_FRAMES];   // keys of the actor type's emote_frames
    emote_frame_step *next;
};

struct emote_data {
    int id;
    uint8_t barehanded;
    uint8_t pose;
    int timeout;   // ms
    emote_frame_step *anims[EMOTE_ACTOR_TYPES][EMOTE_POSES][EMOTE_HELD];
    char name[20];
    char desc[80];
};

struct emote_command {
    char command[24];
    emote_data *emote;
};

extern hash_table *emotes;       // emote id -> emote_data
extern hash_table *emote_cmds;   // chat word -> emote_command

// The emote actor type of a race (0..5, 6 monster) and sex (0 female, 1 male); 12 for anything else.
int emote_actor_type(int race, int sex);

// The emote actor type of an actor type: the row of an emote's frame lists that its actors play.
int actor_emote_type(int actor_type);

// An emote for an actor to play (ACTOR_EMOTE, and emote codes in the command stream); id 0 asks to stop
// the current emote. Locks the actor by id.
struct actor;
void add_emote_to_actor(int actor_id, int emote_id);
void unqueue_emote(actor *a);
// Starts the front emote of the actor's queue when its pose and hands allow, drops expired ones.
void serve_emote_queue(actor *a, actor *partner);

// Emote requests from the emotes window and the chat's emote words share one clock: a request goes to
// the server (DO_EMOTE) only when more than 1,000 ms have passed since the previous one went.
extern uint32_t last_emote_time;
void send_emote(int emote_id);
void init_emote_requests();   // ... for the emotes our own local text names (own_text_emote)

// The emotes window (managed window 6, "emotewin"): opened, or shown and brought to the front.
void display_emotes_menu();
// Refills the nine emotes the window shows from its scroll position, and the selected one's texts.
void update_selectables();
const emote_data *emotes_window_selectable(int line);   // what line 0..8 shows, or null

// Reads "emotes.xml", 1 when read; binds the console's "#emotes" first.
int read_emotes_defs();
int print_emotes(char *text, int len);   // "#emotes": every emote word under a heading; 1
int parse_emotes_defs(xmlNode *node);
emote_data *new_emote(int id);
int parse_emote_def(emote_data *emote, xmlNode *node);
void get_emote_props(xmlNode *node, int *sex, int *race, int *held);
emote_frame_step *get_emote_frames(xmlNode *node);
void set_emote_anim(emote_data *emote, emote_frame_step *frames, int sex, int race, int held, int pose);
void free_emote_data(void *data);
void free_emotes();
