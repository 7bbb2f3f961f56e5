// character/spells.h: the spell and sigil definitions of "spells.xml", which sigils the player has, why a
// spell cannot be cast now, the cast message and the server's answers to it.
#pragma once
#include <cstdint>
#include <memory>

#include "actors/actor_banner.h"
#include "character/quickspells.h"
#include "core/signal.h"

struct attrib_pair;

// view_buffs, the switch of buff icons above actors, lives with the banner (actors/actor_banner.h).

constexpr int SPELLS_NO = 32;
constexpr int SIGILS_NO = 64;
constexpr int GROUPS_NO = 8;
constexpr int MAX_SPELL_SIGILS = 6;
constexpr int MAX_SPELL_LEVELS = 14;
constexpr int MAX_SPELL_REAGENTS = 4;
// The longest cast message kept and sent, from any caller.
constexpr int MAX_SPELL_MESSAGE = 30;

enum spell_uncastable_bit : int {
    SPELL_NO_REAGENT = 1,
    SPELL_MISSING_SIGIL = 2,
    SPELL_NO_MANA = 4,
    SPELL_LEVEL_TOO_LOW = 8,
};

struct spell_info {
    int id;                                      // -1 none
    char name[60];
    char desc[120];
    int image;                                   // icon index, -1 none
    int sigils[MAX_SPELL_SIGILS];                // in casting order, -1 empty
    int mana;
    const attrib_pair *lvls_attr[MAX_SPELL_LEVELS];   // null ends the list
    int lvls[MAX_SPELL_LEVELS];
    int reagents_id[MAX_SPELL_REAGENTS];         // item image ids, -1 ends the list
    uint16_t reagents_uid[MAX_SPELL_REAGENTS];   // unset_item_uid: any item of the image
    int reagents_qt[MAX_SPELL_REAGENTS];
    int buff;                                    // -1 none
    int uncastable;                              // spell_uncastable_bit, 0 castable
};

struct sigil_info {
    int sigil_img;   // its id and icon index, -1 not defined
    char name[32];
    char description[64];
    int have_sigil;
};

struct spell_group {
    char name[120];
    int spells;                 // how many of spells_id are used
    int spells_id[SPELLS_NO];   // indices into spells_list, in file order
    int x, y;                   // the group's grid in the spells window
};

struct spells_state {
    spell_info spells_list[SPELLS_NO];
    int num_spells;
    sigil_info sigils_list[SIGILS_NO];
    spell_group groups_list[GROUPS_NO];
    int num_groups;
    uint8_t on_cast[MAX_SPELL_SIGILS];   // the sigils window's cast row, 255 empty
    unsigned char last_spell_str[MAX_SPELL_MESSAGE];
    int last_spell_len;                  // 0: none
    char raw_spell_text[256];            // the last spell text or casting error
    int have_error_message;              // raw_spell_text is new
    int init_ok;                         // "spells.xml" was read
    int we_have_spell;                   // the spell chosen in the spell windows, -1 none
    int spell_window_is_sigils;          // the spell window in use is the sigils window
};
extern spells_state spells;

// What a prepared spell waits for: a location or a target to click (the game window's clicks read it).
enum spell_result_value : int {
    SPELL_RESULT_NONE = 0,
    SPELL_RESULT_OK = 1,
    SPELL_RESULT_LOCATION = 2,
    SPELL_RESULT_TARGET = 3,
};
extern int spell_result;

// The game window's cast mode follows the server's answers: true enters it (saving the mode left), false
// leaves it when it is on.
extern quenvar_dovri::event_signal<bool> spell_target_mode_wanted;

// Option variables registered by options/qdconfig.
extern int buff_icon_size;

// Loads "./spells.xml" and binds the console's "show_spell".
void init_spells();
// Subscribes the castability check to the inventory's changes (its reagents).
void init_castability();
// Reads a definitions file into the tables (emptied first); false when the fallback sigils were used.
bool read_spells_file(const char *path);
// Recomputes every spell's uncastable bits.
void check_castability();
// The short skill name of a "lvl" element, in the current language, to the player's skill; null unknown.
const attrib_pair *spell_level_attribute(const char *short_name);

int command_show_spell(char *text, int len);   // the last spell's message; always 1
// "#cast_spell": sends the spell message written in hexadecimal from its "27" on (a show_spell line
// works); always 1.
int command_cast_spell(char *text, int len);

// The sigils window's cast row into quick-spell record 0; the number of sigils, 0 after an error.
int prepare_for_cast();
int cast_handler();   // the sigils window's cast button; 1
// Sends a ready cast message and keeps it as the last spell; longer than MAX_SPELL_MESSAGE is refused.
void send_spell(const unsigned char *message, int length);
void repeat_spell();

// The server's messages.
void get_sigils_we_have(uint32_t sigils_we_have, uint32_t sigils2);
void spell_text_from_server(const unsigned char *text, int len);
void process_network_spell(const unsigned char *data, int len);

// A quick-spell record of a spell of the list (its name, icon and cast message); null for an unknown id.
std::unique_ptr<mqb_entry> build_quickspell_data(int spell_id);
