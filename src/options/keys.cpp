/*
 * Holds the client's keyboard bindings as global records that start with built-in values and can
 * be overridden by lines of key.ini. The records are reached by their variables or through
 * key_def_store, the list that the lookups, the reset and the loader walk. read_key_config
 * restores the defaults, applies the file line by line, then gives each binding still lacking a
 * key a code of its own. The defaults come from a copy taken during static initialisation, so the
 * configuration can be read again at any time afterwards. The last two functions fetch a binding
 * by name and turn one into text for display.
 */
#include "options/keys.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {
// The built-in bindings use left-hand modifiers only; right-hand ones and mixtures can come in
// through key.ini.
constexpr uint16_t lshift = KMOD_LSHIFT;
constexpr uint16_t lctrl = KMOD_LCTRL;
constexpr uint16_t lalt = KMOD_LALT;
} // namespace

// Each record is a key code, a modifier mask (0 for none) and the name used in key.ini. The name
// must begin with the three characters "#K_", because find_binding skips exactly three before
// comparing.
key_def K_ADVANCE = {SDLK_HOME, 0, "#K_ADVANCE"};
// Not LCTRL a, which K_STATS has as well and is tested first, so AFK could never be reached.
key_def K_AFK = {SDLK_a, lalt, "#K_AFK"};
key_def K_BROWSER = {SDLK_F2, 0, "#K_BROWSER"};
key_def K_BROWSERWIN = {SDLK_F2, lctrl, "#K_BROWSERWIN"};
key_def K_BUDDY = {SDLK_b, lctrl, "#K_BUDDY"};
key_def K_CAMERADOWN = {SDLK_DOWN, 0, "#K_CAMERADOWN"};
key_def K_CAMERAUP = {SDLK_UP, 0, "#K_CAMERAUP"};
key_def K_CHAT = {SDLK_c, lalt, "#K_CHAT"};
key_def K_CONSOLE = {SDLK_F1, 0, "#K_CONSOLE"};
key_def K_COPY = {SDLK_c, lctrl, "#K_COPY"};
key_def K_COPY_ALT = {SDLK_INSERT, lctrl, "#K_COPY_ALT"};
key_def K_COUNTERS = {0, 0, "#K_COUNTERS"};
key_def K_CUT = {SDLK_x, lctrl, "#K_CUT"};
key_def K_EMOTES = {SDLK_j, lctrl, "#K_EMOTES"};
key_def K_ENCYCLOPEDIA = {SDLK_e, lctrl, "#K_ENCYCLOPEDIA"};
key_def K_ESCAPE = {SDLK_ESCAPE, 0, "#K_ESCAPE"};
key_def K_ETHERBARS = {SDLK_j, lalt, "#K_ETHERBARS"};
key_def K_EXTEND_CAM = {SDLK_e, lalt, "#K_EXTEND_CAM"};
key_def K_FIRST_PERSON = {SDLK_f, lalt, "#K_FIRST_PERSON"};
key_def K_FROTATELEFT = {SDLK_LEFT, lshift, "#K_FROTATELEFT"};
key_def K_FROTATERIGHT = {SDLK_RIGHT, lshift, "#K_FROTATERIGHT"};
key_def K_GRAB_MOUSE = {SDLK_g, lalt, "#K_GRAB_MOUSE"};
key_def K_HEALTHBAR = {SDLK_h, lalt, "#K_HEALTHBAR"};
key_def K_HELP = {SDLK_h, lctrl, "#K_HELP"};
key_def K_HELPSKILLS = {0, 0, "#K_HELPSKILLS"};
key_def K_HIDEWINS = {SDLK_d, lalt, "#K_HIDEWINS"};
// The twelve item keys run along the number row: 1 to 9, then 0 for item 10, minus for 11 and
// equals for 12. The spell keys take the same row with left Alt.
key_def K_ITEM1 = {SDLK_1, lctrl, "#K_ITEM1"};
key_def K_ITEM2 = {SDLK_2, lctrl, "#K_ITEM2"};
key_def K_ITEM3 = {SDLK_3, lctrl, "#K_ITEM3"};
key_def K_ITEM4 = {SDLK_4, lctrl, "#K_ITEM4"};
key_def K_ITEM5 = {SDLK_5, lctrl, "#K_ITEM5"};
key_def K_ITEM6 = {SDLK_6, lctrl, "#K_ITEM6"};
key_def K_ITEM7 = {SDLK_7, lctrl, "#K_ITEM7"};
key_def K_ITEM8 = {SDLK_8, lctrl, "#K_ITEM8"};
key_def K_ITEM9 = {SDLK_9, lctrl, "#K_ITEM9"};
key_def K_ITEM10 = {SDLK_0, lctrl, "#K_ITEM10"};
key_def K_ITEM11 = {SDLK_MINUS, lctrl, "#K_ITEM11"};
key_def K_ITEM12 = {SDLK_EQUALS, lctrl, "#K_ITEM12"};
key_def K_ITEMS = {SDLK_i, lctrl, "#K_ITEMS"};
key_def K_KNOWLEDGE = {SDLK_k, lctrl, "#K_KNOWLEDGE"};
key_def K_LOOK = {SDLK_l, lctrl, "#K_LOOK"};
key_def K_MANUFACTURE = {SDLK_m, lctrl, "#K_MANUFACTURE"};
key_def K_MAP = {SDLK_TAB, 0, "#K_MAP"};
key_def K_MARKFILTER = {SDLK_f, lctrl, "#K_MARKFILTER"};
key_def K_MINIMAP = {SDLK_m, lalt, "#K_MINIMAP"};
key_def K_NEXT_CHAT_TAB = {SDLK_PAGEDOWN, lctrl, "#K_NEXT_CHAT_TAB"};
key_def K_NOTEPAD = {SDLK_n, lctrl, "#K_NOTEPAD"};
key_def K_OPAQUEWIN = {SDLK_d, lctrl, "#K_OPAQUEWIN"};
key_def K_OPTIONS = {SDLK_o, lctrl, "#K_OPTIONS"};
key_def K_PASTE = {SDLK_v, lctrl, "#K_PASTE"};
key_def K_PASTE_ALT = {SDLK_INSERT, lshift, "#K_PASTE_ALT"};
key_def K_PREV_CHAT_TAB = {SDLK_PAGEUP, lctrl, "#K_PREV_CHAT_TAB"};
key_def K_QUESTLOG = {SDLK_g, lctrl, "#K_QUESTLOG"};
key_def K_QUIT = {SDLK_x, lalt, "#K_QUIT"};
key_def K_QUIT_ALT = {SDLK_x, lalt, "#K_QUIT_ALT"};
key_def K_RANGINGLOCK = {SDLK_r, lalt, "#K_RANGINGLOCK"};
key_def K_RANGINGWIN = {SDLK_t, lctrl, "#K_RANGINGWIN"};
key_def K_REPEATSPELL = {SDLK_r, lctrl, "#K_REPEATSPELL"};
key_def K_ROTATELEFT = {SDLK_LEFT, 0, "#K_ROTATELEFT"};
key_def K_ROTATERIGHT = {SDLK_RIGHT, 0, "#K_ROTATERIGHT"};
key_def K_RULES = {SDLK_F5, 0, "#K_RULES"};
key_def K_SCREENSHOT = {SDLK_p, lctrl, "#K_SCREENSHOT"};
key_def K_SESSION = {SDLK_z, lctrl, "#K_SESSION"};
key_def K_SHADOWS = {SDLK_F3, 0, "#K_SHADOWS"};
key_def K_SIGILS = {SDLK_s, lctrl, "#K_SIGILS"};
key_def K_SIT = {SDLK_s, lalt, "#K_SIT"};
key_def K_SPELL1 = {SDLK_1, lalt, "#K_SPELL1"};
key_def K_SPELL2 = {SDLK_2, lalt, "#K_SPELL2"};
key_def K_SPELL3 = {SDLK_3, lalt, "#K_SPELL3"};
key_def K_SPELL4 = {SDLK_4, lalt, "#K_SPELL4"};
key_def K_SPELL5 = {SDLK_5, lalt, "#K_SPELL5"};
key_def K_SPELL6 = {SDLK_6, lalt, "#K_SPELL6"};
key_def K_SPELL7 = {SDLK_7, lalt, "#K_SPELL7"};
key_def K_SPELL8 = {SDLK_8, lalt, "#K_SPELL8"};
key_def K_SPELL9 = {SDLK_9, lalt, "#K_SPELL9"};
key_def K_SPELL10 = {SDLK_0, lalt, "#K_SPELL10"};
key_def K_SPELL11 = {SDLK_MINUS, lalt, "#K_SPELL11"};
key_def K_SPELL12 = {SDLK_EQUALS, lalt, "#K_SPELL12"};
key_def K_STATS = {SDLK_a, lctrl, "#K_STATS"};
key_def K_SUMMONINGMENU = {SDLK_u, lalt, "#K_SUMMONINGMENU"};
key_def K_TABCOMPLETE = {SDLK_SPACE, lctrl, "#K_TABCOMPLETE"};
key_def K_TARGET_CLOSE = {SDLK_t, lalt, "#K_TARGET_CLOSE"};
key_def K_TURNLEFT = {SDLK_INSERT, 0, "#K_TURNLEFT"};
key_def K_TURNRIGHT = {SDLK_DELETE, 0, "#K_TURNRIGHT"};
key_def K_USE = {SDLK_u, lctrl, "#K_USE"};
key_def K_VIEWETHER = {SDLK_k, lalt, "#K_VIEWETHER"};
key_def K_VIEWHP = {SDLK_b, lalt, "#K_VIEWHP"};
key_def K_VIEWNAMES = {SDLK_n, lalt, "#K_VIEWNAMES"};
key_def K_VIEWTEXTASOVERTEXT = {SDLK_o, lalt, "#K_VIEWTEXTASOVERTEXT"};
key_def K_WALK = {SDLK_w, lctrl, "#K_WALK"};
key_def K_WINDOWS_ON_TOP = {SDLK_w, lalt, "#K_WINDOWS_ON_TOP"};
key_def K_WINSCALEDEF = {SDLK_HOME, lctrl, "#K_WINSCALEDEF"};
key_def K_WINSCALEDOWN = {SDLK_DOWN, lctrl, "#K_WINSCALEDOWN"};
key_def K_WINSCALEINIT = {SDLK_END, lctrl, "#K_WINSCALEINIT"};
key_def K_WINSCALEUP = {SDLK_UP, lctrl, "#K_WINSCALEUP"};
key_def K_ZOOMIN = {SDLK_PAGEUP, 0, "#K_ZOOMIN"};
key_def K_ZOOMOUT = {SDLK_PAGEDOWN, 0, "#K_ZOOMOUT"};
key_def K_FOODBAR = {SDLK_y, lalt, "#K_FOODBAR"};
key_def K_VIEWFOOD = {SDLK_y, lctrl, "#K_VIEWFOOD"};

// A new binding has to be listed here as well, with key_def_count matching: a list that is too
// long does not compile, and one that is too short ends in null pointers that the loops below
// would dereference. The order also decides which unreachable code a keyless binding gets.
key_def *const key_def_store[key_def_count] = {
    &K_ADVANCE, &K_AFK, &K_BROWSER, &K_BROWSERWIN, &K_BUDDY, &K_CAMERADOWN, &K_CAMERAUP, &K_CHAT, &K_CONSOLE,
    &K_COPY, &K_COPY_ALT, &K_COUNTERS, &K_CUT, &K_EMOTES, &K_ENCYCLOPEDIA, &K_ESCAPE, &K_ETHERBARS,
    &K_EXTEND_CAM, &K_FIRST_PERSON, &K_FROTATELEFT, &K_FROTATERIGHT, &K_GRAB_MOUSE, &K_HEALTHBAR, &K_HELP,
    &K_HELPSKILLS, &K_HIDEWINS, &K_ITEM1, &K_ITEM10, &K_ITEM11, &K_ITEM12, &K_ITEM2, &K_ITEM3, &K_ITEM4,
    &K_ITEM5, &K_ITEM6, &K_ITEM7, &K_ITEM8, &K_ITEM9, &K_ITEMS, &K_KNOWLEDGE, &K_LOOK, &K_MANUFACTURE, &K_MAP,
    &K_MARKFILTER, &K_MINIMAP, &K_NEXT_CHAT_TAB, &K_NOTEPAD, &K_OPAQUEWIN, &K_OPTIONS, &K_PASTE, &K_PASTE_ALT,
    &K_PREV_CHAT_TAB, &K_QUESTLOG, &K_QUIT, &K_QUIT_ALT, &K_RANGINGLOCK, &K_RANGINGWIN, &K_REPEATSPELL,
    &K_ROTATELEFT, &K_ROTATERIGHT, &K_RULES, &K_SCREENSHOT, &K_SESSION, &K_SHADOWS, &K_SIGILS, &K_SIT,
    &K_SPELL1, &K_SPELL10, &K_SPELL11, &K_SPELL12, &K_SPELL2, &K_SPELL3, &K_SPELL4, &K_SPELL5, &K_SPELL6,
    &K_SPELL7, &K_SPELL8, &K_SPELL9, &K_STATS, &K_SUMMONINGMENU, &K_TABCOMPLETE, &K_TARGET_CLOSE, &K_TURNLEFT,
    &K_TURNRIGHT, &K_USE, &K_VIEWETHER, &K_VIEWHP, &K_VIEWNAMES, &K_VIEWTEXTASOVERTEXT, &K_WALK,
    &K_WINDOWS_ON_TOP, &K_WINSCALEDEF, &K_WINSCALEDOWN, &K_WINSCALEINIT, &K_WINSCALEUP, &K_ZOOMIN, &K_ZOOMOUT,
    &K_FOODBAR, &K_VIEWFOOD,
};

namespace {
// The built-in bindings, copied before anything can change them (the records above are initialised
// constantly, so this copy sees them).
const std::array<key_def, key_def_count> default_bindings = [] {
    std::array<key_def, key_def_count> copy{};
    for (int i = 0; i < key_def_count; ++i)
        copy[static_cast<size_t>(i)] = *key_def_store[i];
    return copy;
}();

// A code no key produces, for the n-th binding left without a key.
constexpr uint32_t unreachable_code_base = 0x40000000u;
// SDL sets bit 0x40000000 on key codes made from scancodes, and its scancodes stay below 512, so
// numbering from 513 stays clear of them.
constexpr uint32_t first_unreachable = 513;

// Takes the name without "#K_", in either case, and returns the live record so that the caller can
// change it, or null when no binding has that name.
key_def *find_binding(const char *name_after_prefix)
{
    for (key_def *binding : key_def_store)
        if (strcasecmp(binding->name + 3, name_after_prefix) == 0)
            return binding;
    return nullptr;
}

// Matches the upper-case word exactly. An unknown word gives 0, which leaves the caller's mask
// unchanged when it is ORed in.
uint16_t modifier_bit(const char *word)
{
    struct named_modifier {
        const char *name;
        uint16_t bit;
    };
    static const named_modifier modifiers[] = {
        {"LSHIFT", KMOD_LSHIFT}, {"RSHIFT", KMOD_RSHIFT}, {"LCTRL", KMOD_LCTRL}, {"RCTRL", KMOD_RCTRL},
        {"LALT", KMOD_LALT},     {"RALT", KMOD_RALT},     {"LMETA", KMOD_LGUI},  {"RMETA", KMOD_RGUI},
    };
    for (const named_modifier &m : modifiers)
        if (std::strcmp(m.name, word) == 0)
            return m.bit;
    return 0;
}

// A word names a key when SDL knows it, with every "_" read as a blank ("Keypad_Enter").
SDL_Keycode key_of_word(const char *word)
{
    // Works on a copy, since the caller passes the same word to modifier_bit when it is not a key.
    std::string name(word);
    for (char &c : name)
        if (c == '_')
            c = ' ';
    return SDL_GetKeyFromName(name.c_str());
}

// Left Ctrl is tested as a bit and so hides other modifiers held with it. The switch compares the
// whole mask: left and right Shift together give "shift-", while a mixture without a case, such as
// left Alt with left Shift, gives no prefix.
const char *modifier_prefix(uint16_t mod)
{
    if (mod & KMOD_LCTRL)
        return "lctrl-";
    switch (mod) {
    case KMOD_RCTRL: return "rctrl-";
    case KMOD_LALT: return "lalt-";
    case KMOD_RALT: return "ralt-";
    case KMOD_LALT | KMOD_RALT: return "alt-";
    case KMOD_LSHIFT: return "lshift-";
    case KMOD_RSHIFT: return "rshift-";
    case KMOD_LSHIFT | KMOD_RSHIFT: return "shift-";
    default: return "";
    }
}
} // namespace

// Entry i of both arrays belongs to the same binding. Codes handed out by read_key_config go back
// to 0 here. Must not be called from another file's static initialiser, which could run before
// default_bindings is filled.
void reset_key_defaults()
{
    for (int i = 0; i < key_def_count; ++i)
        *key_def_store[i] = default_bindings[static_cast<size_t>(i)];
}

// Applies one line such as "#K_SIT = s LALT" and returns 1, or returns 0 and changes nothing when
// the line has another form or an unknown name. A blank is needed before "=", since the name is
// read up to the next white space.
int apply_key_config_line(const char *line)
{
    char name[100] = {0};
    // Zeroed so that words missing from the line stay empty, which ends the loop below. The width
    // of 99 leaves room for the terminator.
    char words[4][100] = {{0}};
    if (line == nullptr ||
        std::sscanf(line, " #K_%99s = %99s %99s %99s %99s", name, words[0], words[1], words[2], words[3]) < 2)
        return 0;
    key_def *binding = find_binding(name);
    if (binding == nullptr)
        return 0;
    uint32_t key_code = 0;
    uint16_t key_mod = 0;
    for (int i = 0; i < 4 && words[i][0] != '\0'; ++i) {
        // A later word starting with "#" opens a trailing comment. The first word is exempt, so
        // "#" itself can be bound as a key.
        if (i > 0 && words[i][0] == '#')
            break;
        const SDL_Keycode key = key_of_word(words[i]);
        // Key names are tried first, and whatever SDL does not know is taken as a modifier. With
        // "s LALT", "s" sets the code and "LALT" sets KMOD_LALT. If two words name keys, the later
        // one wins.
        if (key != SDLK_UNKNOWN)
            key_code = static_cast<uint32_t>(key);
        else
            key_mod = static_cast<uint16_t>(key_mod | modifier_bit(words[i]));
    }
    // Both fields are replaced, never merged: "#K_QUIT = F10" also drops the default left Alt. A
    // line with no known key stores code 0.
    binding->key_code = key_code;
    binding->key_mod = key_mod;
    return 1;
}

void read_key_config()
{
    // Resetting first means that bindings absent from the file, or all of them if it cannot be
    // opened, have their built-in values instead of those of an earlier read.
    reset_key_defaults();
    if (FILE *file = open_file_config("key.ini", "rb")) {
        char line[512];
        while (std::fgets(line, sizeof(line), file) != nullptr)
            apply_key_config_line(line);
        std::fclose(file);
    }
    // Runs after the whole file, so that a key given there is kept. Each keyless binding gets a
    // different code: with no file, K_COUNTERS gets 0x40000201 and K_HELPSKILLS 0x40000202.
    uint32_t next = first_unreachable;
    for (key_def *binding : key_def_store)
        if (binding->key_code == 0)
            binding->key_code = unreachable_code_base | next++;
}

// Expects the full name including "#K_", unlike find_binding, and ignores case. Returns a copy, so
// later configuration changes do not reach it; an empty or unknown name gives an empty record, and
// only the empty one is logged.
key_def get_key_value(const char *name)
{
    if (name == nullptr || name[0] == '\0') {
        log_error(__FILE__, __LINE__, "%s() empty name\n", "get_key_value");
        return key_def{};
    }
    for (const key_def *binding : key_def_store)
        if (strcasecmp(binding->name, name) == 0)
            return *binding;
    return key_def{};
}

// Builds the lower-case display text in buf and returns buf: left Alt with SDLK_s becomes
// "lalt-s". A null or zero-sized buffer is returned untouched.
char *get_key_string(const key_def &binding, char *buf, size_t size)
{
    if (buf == nullptr || size == 0)
        return buf;
    std::string text = std::string(modifier_prefix(binding.key_mod)) + SDL_GetKeyName(SDL_Keycode(binding.key_code));
    // The cast to unsigned char is required because tolower is undefined for negative values,
    // which bytes of non-ASCII key names can be.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    safe_strncpy(buf, text.c_str(), size);
    return buf;
}
