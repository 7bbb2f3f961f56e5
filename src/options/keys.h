// options/keys.h: the key bindings. Every keyboard shortcut of the client is one named binding: a key code
// and the exact modifier keys it needs. The records live here, at the lowest layer that reads them, so the
// toolkit, the chat and the game windows test a key against them directly.
#pragma once
#include <cstddef>
#include <cstdint>

// One key binding: the key code (an SDL keycode, 0 = unassigned) and the modifiers it needs, compared with
// a key event's modifiers masked with key_mod_mask; the name is "#K_" and the binding's name.
struct key_def {
    uint32_t key_code;
    uint16_t key_mod;
    char name[26];
};

// Both shifts, controls, alts and GUI keys and the mode key: never num lock, caps lock or scroll lock.
constexpr uint16_t key_mod_mask = 0x4FC3;

extern key_def K_ADVANCE, K_AFK, K_BROWSER, K_BROWSERWIN, K_BUDDY, K_CAMERADOWN, K_CAMERAUP, K_CHAT, K_CONSOLE;
extern key_def K_COPY, K_COPY_ALT, K_COUNTERS, K_CUT, K_EMOTES, K_ENCYCLOPEDIA, K_ESCAPE, K_ETHERBARS;
extern key_def K_EXTEND_CAM, K_FIRST_PERSON, K_FROTATELEFT, K_FROTATERIGHT, K_GRAB_MOUSE, K_HEALTHBAR, K_HELP;
extern key_def K_HELPSKILLS, K_HIDEWINS;
extern key_def K_ITEM1, K_ITEM2, K_ITEM3, K_ITEM4, K_ITEM5, K_ITEM6, K_ITEM7, K_ITEM8, K_ITEM9, K_ITEM10;
extern key_def K_ITEM11, K_ITEM12;
extern key_def K_ITEMS, K_KNOWLEDGE, K_LOOK, K_MANUFACTURE, K_MAP, K_MARKFILTER, K_MINIMAP, K_NEXT_CHAT_TAB;
extern key_def K_NOTEPAD, K_OPAQUEWIN, K_OPTIONS, K_PASTE, K_PASTE_ALT, K_PREV_CHAT_TAB, K_QUESTLOG, K_QUIT;
extern key_def K_QUIT_ALT, K_RANGINGLOCK, K_RANGINGWIN, K_REPEATSPELL, K_ROTATELEFT, K_ROTATERIGHT, K_RULES;
extern key_def K_SCREENSHOT, K_SESSION, K_SHADOWS, K_SIGILS, K_SIT;
extern key_def K_SPELL1, K_SPELL2, K_SPELL3, K_SPELL4, K_SPELL5, K_SPELL6, K_SPELL7, K_SPELL8, K_SPELL9;
extern key_def K_SPELL10, K_SPELL11, K_SPELL12;
extern key_def K_STATS, K_SUMMONINGMENU, K_TABCOMPLETE, K_TARGET_CLOSE, K_TURNLEFT, K_TURNRIGHT, K_USE;
extern key_def K_VIEWETHER, K_VIEWHP, K_VIEWNAMES, K_VIEWTEXTASOVERTEXT, K_WALK, K_WINDOWS_ON_TOP;
extern key_def K_WINSCALEDEF, K_WINSCALEDOWN, K_WINSCALEINIT, K_WINSCALEUP, K_ZOOMIN, K_ZOOMOUT, K_FOODBAR;
extern key_def K_VIEWFOOD;

// Every binding: the first 97 sorted by name as byte strings, then K_FOODBAR and K_VIEWFOOD. A look-up
// by name walks it from the start.
constexpr int key_def_count = 99;
extern key_def *const key_def_store[key_def_count];

// 1 when the key and its already masked modifiers are the binding's. A binding without a key (code 0)
// matches nothing, so a typed character that comes without a key code never hits one.
inline int key_def_matches(const key_def &binding, uint32_t key_code, uint16_t masked_modifiers)
{
    return binding.key_code != 0 && binding.key_code == key_code && binding.key_mod == masked_modifiers ? 1 : 0;
}
// The same with the modifiers as the key event gives them.
inline int key_event_matches(const key_def &binding, uint32_t key_code, uint32_t key_mod)
{
    return key_def_matches(binding, key_code, static_cast<uint16_t>(key_mod & key_mod_mask));
}

// Every binding back to its built-in default.
void reset_key_defaults();
// Applies "key.ini" to the defaults, then gives every binding still without a key a code no key produces.
void read_key_config();
// Applies one line of "key.ini"; 1 when it named a binding.
int apply_key_config_line(const char *line);
// A copy of the binding whose full name ("#K_MAP") equals `name` without regard to case; all zero when
// none does.
key_def get_key_value(const char *name);
// The binding as text ("lalt-n"): a modifier prefix and SDL's name of the key, lower-cased, cut to fit
// `size` bytes and always terminated; answers `buf`.
char *get_key_string(const key_def &binding, char *buf, size_t size);

// The byte a typed character puts into a text line: the character itself up to 255, 0 for one beyond
// Latin-1, whose low byte would type an unrelated character.
constexpr unsigned char key_to_char(uint32_t unicode)
{
    return unicode < 256 ? static_cast<unsigned char>(unicode) : 0;
}
