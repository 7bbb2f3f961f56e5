// character/new_character.h: the design of a new character. The twelve race and gender rows, the look
// cycles each row allows, the random start, race and gender changes and the steps of a look; the preview
// actor that shows the design on the creation map; the name and password fields with their typing rules
// and checks, and the create request with the server's answers. The screen that drives this is
// game/new_character_window.
#pragma once
#include <cstdint>
#include <string>

struct wl;

// A look cycle: its first value, the others, and the first value again as the end marker.
using look_cycle = const int *;
constexpr int MAX_CYCLE_ENTRIES = 254;

extern const int normal_skin_enum[], elf_skin_enum[], vesperi_skin_enum[];
extern const int normal_hair_enum[], vesperi_hair_enum[];
extern const int eyes_enum[], normal_shirt_enum[], male_shirt_enum[], normal_pants_enum[], normal_boots_enum[];
extern const int normal_head_enum[], human_head_enum[];

int cycle_next(look_cycle cycle, int value);
int cycle_prev(look_cycle cycle, int value);
// The value itself when the cycle holds it, else the cycle's first value.
int cycle_keep(look_cycle cycle, int value);
// The value `steps` forward from the first.
int cycle_step_from_first(look_cycle cycle, int steps);

struct newchar_race {
    int type;   // actor type
    look_cycle skin, hair, eyes, shirt, pants, boots, head;
    float x, y, z_rot;   // the preview actor's tile and facing on the creation map
};
constexpr int NEWCHAR_RACE_ROWS = 12;   // even rows female, odd male; row / 2 the race
extern const newchar_race races[NEWCHAR_RACE_ROWS];

enum newchar_look { LOOK_SKIN, LOOK_HAIR, LOOK_EYES, LOOK_SHIRT, LOOK_PANTS, LOOK_BOOTS, LOOK_HEAD, NUM_LOOKS };

struct newchar_design {
    int male = 0;
    int race_id = 0;   // row of races
    int race = 0;      // the row's actor type
    int skin = 0, hair = 0, eyes = 0, shirt = 0, pants = 0, boots = 0, head = 0;
    const newchar_race *def = &races[0];
    int our_model = -1;   // the preview actor's id, -1 none; looked up under the list's lock
};
extern newchar_design our_actor;

int &look_value(newchar_design &design, newchar_look look);
look_cycle look_cycle_of(const newchar_race &row, newchar_look look);
// 1 male, 0 female, for an actor type of the table.
int male_of_type(int type);

// The random start: one of rows 0 to 5, each look a random number of steps from its first value.
void newchar_random_start();
// Switches the design to another row, keeping each look the row allows; the preview actor goes.
void change_race(int row);
// The row a race button (0 to 5) or a gender button (0 Male, 1 Female) leads to; -1 for no change.
int race_button_row(int button, const newchar_design &design);
int gender_button_row(int button, const newchar_design &design);
// One look forward or back; the preview actor follows.
void step_look(newchar_look look, bool forward);

// The widgets' clicks (the selectors' value is the button's index).
int click_newchar_race_handler(wl *w);
int click_newchar_gender_handler(wl *w);
int skin_inc_handler(wl *w, int mx, int my, uint32_t flags);
int hair_inc_handler(wl *w, int mx, int my, uint32_t flags);
int eyes_inc_handler(wl *w, int mx, int my, uint32_t flags);
int shirt_inc_handler(wl *w, int mx, int my, uint32_t flags);
int pants_inc_handler(wl *w, int mx, int my, uint32_t flags);
int boots_inc_handler(wl *w, int mx, int my, uint32_t flags);
int head_inc_handler(wl *w, int mx, int my, uint32_t flags);
int skin_dec_handler(wl *w, int mx, int my, uint32_t flags);
int hair_dec_handler(wl *w, int mx, int my, uint32_t flags);
int eyes_dec_handler(wl *w, int mx, int my, uint32_t flags);
int shirt_dec_handler(wl *w, int mx, int my, uint32_t flags);
int pants_dec_handler(wl *w, int mx, int my, uint32_t flags);
int boots_dec_handler(wl *w, int mx, int my, uint32_t flags);
int head_dec_handler(wl *w, int mx, int my, uint32_t flags);

// The preview actor: made when none exists (the camera moves to it and it becomes our own actor, id 0);
// the look updates apply the design's values to it.
void make_preview_actor();
void destroy_preview_actor();
void update_shirt();
void update_pants();
void update_boots();

// ---- name and password ----

struct namepass_input {
    char text[40] = "";
    int length = 0;
};
constexpr int NAMEPASS_MAX_LENGTH = 15;
constexpr uint32_t NAMEPASS_MESSAGE_MS = 3000;

struct namepass_state {
    namepass_input inputs[3];   // name, password, confirm
    int active = 0;
    int hidden = 0;             // 0 masks the password fields
    int clear_player_name = 1;
    int numbers_in_name = 0;
    int creating_char = 1;      // 0 while a create request waits for its answer
    int done_clicked = 0;       // the first Done only asks for a second
    std::string create_char_error_str;   // a colour code, then the text
    uint32_t display_time = 0;           // when the text goes, 0 never
};
extern namepass_state namepass;

// A fresh page: "Player" in the name field, the rest empty. The design screen calls it when it is built.
void reset_namepass();
// Types one key into the focused field: `ch` is the key's character (0 none); `key_code` names Tab,
// Return, keypad Enter and Backspace. 1 when the key was taken.
int namepass_type_key(uint32_t key_code, unsigned char ch, uint32_t now);
// Done on the name and password page: the first click asks for a second; later ones check the fields and
// send the request. 1 when it was sent.
int namepass_done(uint32_t now);
// The page's message in its colour for 3000 ms.
void set_namepass_message(uint8_t colour, const char *text, uint32_t now);
// Clears an expired message (the root window's frame).
void expire_namepass_message(uint32_t now);

// CREATE_CHAR_NOT_OK: the server's text in the chat and the error box; designing again.
void set_create_char_error(const char *message, int len);

// The race books the race button opens (ids 200000 to 200005, never changed).
extern int book_human, book_dwarf, book_elf, book_gnome, book_grolak, book_vesperi;
