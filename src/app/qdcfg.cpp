/*
 * Moves the client's settings between the globals and subsystems that hold them and one of two
 * saved forms. For qd.cfg, collect_bin_cfg gathers them into a bin_cfg of 73 words and
 * bin_cfg_bytes lays those out as bytes; parse_bin_cfg and apply_bin_cfg do the reverse. The JSON
 * form has its own pair, apply_json_client_state and save_json_client_state, working key by key.
 * read_client_state and save_bin_cfg pick the form from get_use_json_user_files. A setting kept in
 * both forms therefore has four places that must agree, and in qd.cfg its word or bit number is
 * part of the file format.
 */
#include "app/qdcfg.h"

#include "books/dialogues.h"
#include "books/questlog.h"
#include "books/rules.h"
#include "character/astrology.h"
#include "character/stats.h"
#include "commands/invasion.h"
#include "commands/user_menus.h"
#include "core/asc.h"
#include "core/misc.h"
#include "core/player_files.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "game/hud.h"
#include "game/opening.h"
#include "game/tabs.h"
#include "items/bag_window.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/minimap.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char *const cfg_name = "qd.cfg";
const char *const cstate_name = "client_state.json";

// Word numbers of qd.cfg.
enum cfg_word : int {
    // These numbers are positions in files already on disk, so an existing one cannot move without
    // changing what old files mean. The gaps belong to the window positions in the tables below:
    // words 1 and 2, for example, hold the place of MW_INVENT.
    W_VERSION = 0,
    W_BAGS_X = 3,
    W_BAGS_Y = 4,
    W_QUICKBAR_LAYOUT = 21,
    W_HUD_INDICATORS = 22,
    W_HAS_ACCEPTED = 23,
    // Takes words 24 to 29; word 30 is already the x of MW_STORAGE, so a seventh preset does not
    // fit here.
    W_QUANTITIES = 24,   // six words
    W_QUANTITY_SELECTED = 34,
    W_OVERHEAD = 35,
    W_ITEM_LIST = 36,
    W_HUD_INDICATORS_POS = 37,
    W_MINIMAP_DISTANCE = 42,
    W_SELECTED_TABS = 43,
    W_RX = 44,
    W_RY = 45,
    W_RZ = 46,
    W_ZOOM = 47,
    W_LANGSEL = 52,
    W_WINDOW_FLAGS = 53,
    W_USER_MENUS_FLAGS = 54,
    W_USER_MENUS_X = 55,
    W_USER_MENUS_Y = 56,
    W_START_MINI_SPELLS = 57,
    W_WATCHED_STATS = 60,   // five words
    W_FLOATING_COUNTERS = 65,
    W_QUESTLOG = 66,
    // Word 69 begins at byte 276, exactly where the shortest accepted file ends, and word 71 at
    // byte 284, where the middle layout ends. Settings added later thus sit behind the older ones,
    // and the file size tells which are present.
    W_QUICKSPELLS_POS = 69,
    W_QUICKSPELLS_LAYOUT = 70,
    W_CHAT_X = 71,
};

// Ties a window to the first of its two neighbouring words. The same entry serves collect_position
// and set_position, so saving and loading cannot disagree about where a window is kept.
struct window_words {
    int window;
    int word;   // x; y is the next word
};

// In the order the reader applies them (bags has its own packed words).
constexpr window_words stored_windows[] = {
    {MW_INVENT, 1}, {MW_RANGE, 67}, {MW_TRADE, 7}, {MW_SPELL, 13}, {MW_EMOTEWIN, 58},
    {MW_DIALOGUE, 15}, {MW_MANU, 5}, {MW_ASTRO, 48}, {MW_STATS, 11}, {MW_OPTS, 9},
    {MW_HELP, 17}, {MW_STORAGE, 30}, {MW_BUDDY, 32}, {MW_QUEST, 38}, {MW_MINIMAP, 40},
};
// This entry and the next two stay out of stored_windows because apply_bin_cfg treats them
// differently: info follows the tab selection, the quickbar depends on quickbar_relocatable, and
// chat depends on the file size.
constexpr window_words info_window = {MW_INFO, 50};
constexpr window_words quickbar_window = {MW_QUICKBAR, 19};
constexpr window_words chat_window = {MW_CHAT, W_CHAT_X};

// Bits of word 53.
int *const window_flags[] = {
    &use_small_items_window, &manual_size_items_window, &allow_equip_swap, &items_mix_but_all,
    &items_stoall_nolastrow, &items_dropall_nolastrow, &autoclose_storage_dialogue, &auto_select_storage_option,
    &dialogue_copy_excludes_responses, &items_stoall_nofirstrow, &items_dropall_nofirstrow, &items_auto_get_all,
    &dialogue_copy_excludes_newlines, &open_minimap_on_start, &sort_storage_categories, &disable_manuwin_keypress,
    &always_show_astro_details, &items_list_on_left, &items_mod_click_any_cursor, &disable_storage_filter,
    &hud_timer_keep_state, &items_list_disable_find_list, &lock_skills_selection, &items_disable_text_block,
    &items_buttons_on_left, &items_equip_grid_on_left, &sort_storage_items,
};

// Bits of word 35.
int *const overhead_flags[] = {&view_health_bar, &view_ether_bar, &view_names, &view_hp, &view_ether};

// Both counts are bound to the word layout: six presets fill words 24 to 29 and five stats fill
// words 60 to 64, with other settings directly behind them.
constexpr int quantity_presets = 6;
constexpr int watched_stats = 5;
// The quantity text holds at most nine digits; a stored value outside 1 .. 999,999,999 cannot be a
// preset and leaves the built-in one.
constexpr int max_quantity = 999999999;

// Copies the bit pattern instead of converting the number, so 1.0f is stored as 0x3F800000 and
// float_of returns exactly the same value, fractions included.
uint32_t word_of(float value) { return std::bit_cast<uint32_t>(value); }
float float_of(uint32_t word) { return std::bit_cast<float>(word); }

// Drops the fraction toward zero: 3.7 gives 3 and -3.7 gives -3.
int32_t truncated(float value)
{
    // Converting a NaN, an infinity or a number beyond the int32 range is undefined behaviour in
    // C++, so these become 0 first. The bounds differ on purpose: 2147483648 is one past the
    // largest int32, while -2147483648 is itself representable.
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f)
        return 0;
    return int32_t(value);
}

// Shared by the readers and both writers, so a value that would be refused on loading is not saved
// either.
bool quantity_is_storable(int value)
{
    return value >= 1 && value <= max_quantity;
}

// Fills the number, its text and the text length together, as they must describe the same value:
// 250 gives val 250, str "250" and len 3. A refused value returns false before anything is
// touched, so the earlier preset stays whole.
bool set_quantity(int index, int value)
{
    if (!quantity_is_storable(value))
        return false;
    auto &preset = quantities.quantity[index];
    preset.val = value;
    const int length = safe_snprintf(preset.str, sizeof(preset.str), "%d", value);
    // If the reported length does not fit the buffer, the length is measured from the text that is
    // really there, so len does not point past it.
    preset.len = length < int(sizeof(preset.str)) ? length : int(std::strlen(preset.str));
    return true;
}

void set_position(const bin_cfg &cfg, const window_words &w)
{
    // The casts to a signed type bring negative coordinates back: -5 is stored as 0xFFFFFFFB and
    // reads as -5 again.
    set_pos_MW(w.window, int32_t(cfg.words[w.word]), int32_t(cfg.words[w.word + 1]));
}

// The counterpart of set_position. In spite of its name, set_save_pos_MW serves here to fetch the
// position, through the addresses of x and y.
void collect_position(bin_cfg &cfg, const window_words &w)
{
    int x = 0, y = 0;
    set_save_pos_MW(w.window, &x, &y);
    cfg.words[w.word] = uint32_t(x);
    cfg.words[w.word + 1] = uint32_t(y);
}

// Camera values from a damaged file would poison every later frame.
void set_if_finite(float &target, uint32_t word)
{
    const float value = float_of(word);
    if (std::isfinite(value))
        target = value;
}

} // namespace

// Checks the size before reading a byte and the version before handing anything over. A null
// pointer is answered like a wrong size, with -1.
int parse_bin_cfg(const uint8_t *bytes, size_t size, bin_cfg &cfg)
{
    if (!bytes || (size != QD_CFG_SIZE && size != QD_CFG_SIZE_NO_CHAT && size != QD_CFG_SIZE_NO_QUICKSPELLS))
        return -1;
    // Works on a local copy so that the caller's cfg is unchanged when the version is refused. Its
    // words start at 0, and the size is kept because apply_bin_cfg needs it to know which trailing
    // words were really in the file.
    bin_cfg parsed;
    parsed.size = size;
    // Reads 69, 71 or 73 words for the three sizes. Building each word by shifts gives the same
    // result on any host byte order, and widening each byte first keeps the shift by 24 out of the
    // sign bit of an int.
    for (size_t i = 0; i < size / 4; ++i)
        parsed.words[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                          uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
    if (parsed.words[W_VERSION] != uint32_t(QD_CFG_VERSION))
        return -2;
    cfg = parsed;
    return 0;
}

// The inverse of the loop in parse_bin_cfg, lowest byte first: 0x01020304 becomes 04 03 02 01. It
// ignores cfg.size and emits the full layout, so a shorter file grows to 292 bytes at the next
// save.
std::array<uint8_t, QD_CFG_SIZE> bin_cfg_bytes(const bin_cfg &cfg)
{
    std::array<uint8_t, QD_CFG_SIZE> bytes{};
    for (size_t i = 0; i < size_t(QD_CFG_WORDS); ++i)
        for (size_t b = 0; b < 4; ++b)
            bytes[4 * i + b] = uint8_t(cfg.words[i] >> (8 * b));
    return bytes;
}

// Between the window tables and the assignments below, every word from 0 to 72 gets a value; size
// keeps its default, the current layout.
bin_cfg collect_bin_cfg()
{
    bin_cfg cfg;
    auto &w = cfg.words;
    w[W_VERSION] = QD_CFG_VERSION;
    for (const auto &window : stored_windows)
        collect_position(cfg, window);
    collect_position(cfg, info_window);
    collect_position(cfg, quickbar_window);
    collect_position(cfg, chat_window);

    int bags_x = 0, bags_y = 0;
    set_save_pos_MW(MW_BAGS, &bags_x, &bags_y);
    // Two values share each word: the position in the low 16 bits and the grid size in the high
    // 16. An x of 300 with 6 columns gives 0x0006012C. The mask keeps the position from spilling
    // into the grid half.
    w[W_BAGS_X] = (uint32_t(bags_x) & 0xFFFF) | uint32_t(ground_items_visible_grid_cols) << 16;
    w[W_BAGS_Y] = (uint32_t(bags_y) & 0xFFFF) | uint32_t(ground_items_visible_grid_rows) << 16;

    // Direction goes in bits 0 to 7 and the draggable switch in bits 8 to 15, so direction 2 with
    // dragging on gives 0x0102.
    w[W_QUICKBAR_LAYOUT] = (uint32_t(quickbar_dir) & 0xFF) | (uint32_t(quickbar_draggable) & 0xFF) << 8;
    unsigned indicators = 0, indicators_pos = 0;
    get_settings_hud_indicators(&indicators, &indicators_pos);
    w[W_HUD_INDICATORS] = indicators;
    w[W_HUD_INDICATORS_POS] = indicators_pos;
    w[W_HAS_ACCEPTED] = uint32_t(has_accepted);
    // A 0 stands for "no preset stored"; apply_bin_cfg passes over it without a warning and the
    // built-in preset remains.
    for (int i = 0; i < quantity_presets; ++i)
        w[W_QUANTITIES + i] = quantity_is_storable(quantities.quantity[i].val) ? uint32_t(quantities.quantity[i].val) : 0;
    w[W_QUANTITY_SELECTED] = quantities.selected >= 0 && quantities.selected < quantity_presets
                                 ? uint32_t(quantities.selected) : 0;
    // The index in overhead_flags is the bit number: with only view_health_bar and view_names on,
    // bits 0 and 2 give 5. Reordering either flag table would change the meaning of saved files,
    // so new entries belong at the end, within 32 bits.
    uint32_t overhead = 0;
    for (size_t bit = 0; bit < std::size(overhead_flags); ++bit)
        if (*overhead_flags[bit])
            overhead |= 1u << bit;
    w[W_OVERHEAD] = overhead;
    w[W_ITEM_LIST] = item_lists_get_active();
    w[W_MINIMAP_DISTANCE] = uint32_t(truncated(minimap_tiles_distance));
    w[W_SELECTED_TABS] = get_tab_selected();
    w[W_RX] = word_of(rx);
    w[W_RY] = word_of(ry);
    w[W_RZ] = word_of(rz);
    w[W_ZOOM] = word_of(zoom_level);
    w[W_LANGSEL] = uint32_t(have_saved_langsel);
    uint32_t flags = 0;
    for (size_t bit = 0; bit < std::size(window_flags); ++bit)
        if (*window_flags[bit])
            flags |= 1u << bit;
    w[W_WINDOW_FLAGS] = flags;
    unsigned menus_x = 0, menus_y = 0, menus_flags = 0;
    // The getter's order is x, y, flags, whereas the file holds the flags first.
    get_options_user_menus(&menus_x, &menus_y, &menus_flags);
    w[W_USER_MENUS_FLAGS] = menus_flags;
    w[W_USER_MENUS_X] = menus_x;
    w[W_USER_MENUS_Y] = menus_y;
    w[W_START_MINI_SPELLS] = uint32_t(start_mini_spells);
    int stats[watched_stats] = {};
    get_statsbar_watched_stats(stats);
    for (int i = 0; i < watched_stats; ++i)
        w[W_WATCHED_STATS + i] = uint32_t(stats[i]);
    w[W_FLOATING_COUNTERS] = uint32_t(floating_counter_flags);
    w[W_QUESTLOG] = get_options_questlog();
    unsigned spells_layout = 0, spells_pos = 0;
    // Here too the orders differ: the getter gives layout before position, but the position has
    // the lower word, 69.
    get_quickspell_options(&spells_layout, &spells_pos);
    w[W_QUICKSPELLS_LAYOUT] = spells_layout;
    w[W_QUICKSPELLS_POS] = spells_pos;
    return cfg;
}

// Trusts the version and size checks of parse_bin_cfg but still limits individual values, since a
// file of the right size can hold any bits. The order of the steps matters where one setting
// relies on another.
void apply_bin_cfg(const bin_cfg &cfg)
{
    const auto &w = cfg.words;
    // Comes first so that whatever the words set afterwards takes precedence over the fallback
    // state.
    set_cfg_fallback_state();
    // The bags come between the first table entry and the rest, which is why the loop below starts
    // at 1.
    set_position(cfg, stored_windows[0]);   // invent
    set_pos_MW(MW_BAGS, int(w[W_BAGS_X] & 0xFFFF), int(w[W_BAGS_Y] & 0xFFFF));
    // The shift brings the upper half down and the int16_t cast restores its sign.
    ground_items_visible_grid_cols = int16_t(w[W_BAGS_X] >> 16);
    ground_items_visible_grid_rows = int16_t(w[W_BAGS_Y] >> 16);
    for (size_t i = 1; i < std::size(stored_windows); ++i)
        set_position(cfg, stored_windows[i]);
    minimap_tiles_distance = float(int32_t(w[W_MINIMAP_DISTANCE]));
    set_tab_selected(w[W_SELECTED_TABS]);
    set_position(cfg, info_window);
    // When the quickbar cannot be relocated, its three words are skipped and its present place,
    // direction and draggable state stay.
    if (quickbar_relocatable) {
        set_position(cfg, quickbar_window);
        // Any direction other than 2 becomes 1, and any draggable value other than 1 becomes 0, so
        // a damaged word still yields one of the two known states.
        quickbar_dir = (w[W_QUICKBAR_LAYOUT] & 0xFF) == 2 ? 2 : 1;
        quickbar_draggable = ((w[W_QUICKBAR_LAYOUT] >> 8) & 0xFF) == 1 ? 1 : 0;
    }
    int stats[watched_stats];
    for (int i = 0; i < watched_stats; ++i)
        stats[i] = int32_t(w[W_WATCHED_STATS + i]);
    set_statsbar_watched_stats(stats);
    has_accepted = int32_t(w[W_HAS_ACCEPTED]);
    set_if_finite(rx, w[W_RX]);
    set_if_finite(ry, w[W_RY]);
    set_if_finite(rz, w[W_RZ]);
    set_if_finite(zoom_level, w[W_ZOOM]);
    new_zoom_level = zoom_level;
    item_lists_set_active(w[W_ITEM_LIST]);
    for (size_t bit = 0; bit < std::size(overhead_flags); ++bit)
        *overhead_flags[bit] = (w[W_OVERHEAD] >> bit) & 1;
    // Compared as unsigned, one test covers both ends: a stored -1 is 4294967295 here and falls
    // back to preset 0.
    const uint32_t selected = w[W_QUANTITY_SELECTED];
    quantities.selected = selected < uint32_t(quantity_presets) ? int(selected) : 0;
    for (int i = 0; i < quantity_presets; ++i) {
        const int32_t value = int32_t(w[W_QUANTITIES + i]);
        // Only a nonzero value outside the allowed range is reported; the preset then keeps what
        // it had.
        if (value != 0 && !set_quantity(i, value))
            log_warning(__FILE__, __LINE__, "%s: quantity %d of %d ignored", cfg_name, i, value);
    }
    // A stored zoom of 0 is finite and so passes set_if_finite; this test keeps the resize from
    // running with it.
    if (zoom_level != 0.0f)
        resize_root_window(layout.hud_x, layout.hud_y);
    have_saved_langsel = int32_t(w[W_LANGSEL]);
    for (size_t bit = 0; bit < std::size(window_flags); ++bit)
        *window_flags[bit] = (w[W_WINDOW_FLAGS] >> bit) & 1;
    set_options_user_menus(w[W_USER_MENUS_X], w[W_USER_MENUS_Y], w[W_USER_MENUS_FLAGS]);
    floating_counter_flags = int32_t(w[W_FLOATING_COUNTERS]);
    set_options_questlog(w[W_QUESTLOG]);
    set_settings_hud_indicators(w[W_HUD_INDICATORS], w[W_HUD_INDICATORS_POS]);
    // For a 276-byte file both of these steps are skipped, for 284 only the chat step. Without the
    // tests the zeros filling the absent words would be applied as real settings, for example
    // moving the chat window to 0, 0.
    if (cfg.size >= QD_CFG_SIZE_NO_CHAT)
        set_quickspell_options(w[W_QUICKSPELLS_LAYOUT], w[W_QUICKSPELLS_POS]);
    if (cfg.size >= QD_CFG_SIZE)
        set_position(cfg, chat_window);
}

void read_bin_cfg()
{
    FILE *file = open_file_config_no_local(cfg_name, "rb");
    if (!file)
        return;
    // The buffer has the size of the current layout, and the count fread returns is what tells
    // parse_bin_cfg which layout it has.
    uint8_t bytes[QD_CFG_SIZE] = {};
    const size_t size = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    bin_cfg cfg;
    const int result = parse_bin_cfg(bytes, size, cfg);
    // Only an unusable size is logged. A file of another version gives -2 and is passed over
    // quietly, leaving the current settings in place.
    if (result == -1)
        log_error(__FILE__, __LINE__, "%s() failed to read %s\n", "read_bin_cfg", cfg_name);
    if (result == 0)
        apply_bin_cfg(cfg);
}

// ---------------------------------------------------------------- client_state.json

namespace {

struct bool_key {
    const char *key;
    int *var;
};

// A key absent from the file sets its variable to 0; the variable's present value is not used as
// the default.
void get_bools(const char *section, std::initializer_list<bool_key> keys)
{
    for (const auto &k : keys)
        *k.var = json_cstate_get_bool(section, k.key, 0);
}

void set_bools(const char *section, std::initializer_list<bool_key> keys)
{
    for (const auto &k : keys)
        json_cstate_set_bool(section, k.key, *k.var);
}

const char *const quantity_keys[quantity_presets] = {"0", "1", "2", "3", "4", "5"};
const char *const watched_keys[watched_stats] = {"0", "1", "2", "3", "4"};

// These lists are macros so that get_bools and set_bools expand the same braced list, and a key
// added once is both read and written. view_food_bar and view_food have no bit in overhead_flags,
// so only the JSON form keeps them.
#define OVERHEAD_KEYS                                                                                  \
    {{"view_health_bar", &view_health_bar}, {"view_ether_bar", &view_ether_bar},                      \
     {"view_food_bar", &view_food_bar},     {"view_names", &view_names},                              \
     {"view_hp", &view_hp},                 {"view_ether", &view_ether},                              \
     {"view_food", &view_food}}
#define INVENTORY_KEYS                                                                                 \
    {{"small_size", &use_small_items_window},        {"manual_size", &manual_size_items_window},      \
     {"allow_equip_swap", &allow_equip_swap},        {"mix_all", &items_mix_but_all},                 \
     {"stoall_nolastrow", &items_stoall_nolastrow},  {"dropall_nolastrow", &items_dropall_nolastrow}, \
     {"stoall_nofirstrow", &items_stoall_nofirstrow}, {"dropall_nofirstrow", &items_dropall_nofirstrow}, \
     {"auto_get_all", &items_auto_get_all},          {"disable_text_block", &items_disable_text_block}, \
     {"buttons_on_left", &items_buttons_on_left},    {"equip_grid_on_left", &items_equip_grid_on_left}, \
     {"mod_click_any_cursor", &items_mod_click_any_cursor}}
#define STORAGE_KEYS                                                                                   \
    {{"autoclose", &autoclose_storage_dialogue}, {"auto_select", &auto_select_storage_option},        \
     {"sort_categories", &sort_storage_categories}, {"disable_filter", &disable_storage_filter},       \
     {"sort_items", &sort_storage_items}}
#define DIALOGUE_KEYS                                                                                  \
    {{"copy_excludes_responses", &dialogue_copy_excludes_responses},                                   \
     {"copy_excludes_newlines", &dialogue_copy_excludes_newlines}}

// Takes its values from the JSON state that json_load_cstate has filled, so it must run after a
// successful load. Most settings have a default for a missing key, which lets a file lacking newer
// keys still be used.
void apply_json_client_state()
{
    for (int i = 0; i < MAX_MANAGED_WINDOWS; ++i)
        get_json_window_state_MW(i);
    get_json_windows_state();

    // A missing or unusable zoom keeps the camera's own: a zoom of 0 gives GL an empty projection.
    const float zoom = json_cstate_get_float("camera", "zoom", zoom_level);
    if (std::isfinite(zoom) && zoom > 0.0f)
        zoom_level = zoom;
    new_zoom_level = zoom_level;
    rx = json_cstate_get_float("camera", "x", 0.0f);
    ry = json_cstate_get_float("camera", "y", 0.0f);
    rz = json_cstate_get_float("camera", "z", 0.0f);
    hud_timer_keep_state = json_cstate_get_bool("hud_timer", "keep_state", 0);
    has_accepted = json_cstate_get_bool("login", "rules_accepted", 0);
    have_saved_langsel = json_cstate_get_bool("login", "have_language", 0);
    get_bools("overhead", OVERHEAD_KEYS);

    for (int i = 0; i < quantity_presets; ++i) {
        // The default -1 marks a missing key and is skipped silently. A stored 0 is different: it
        // is refused with a warning, whereas in qd.cfg 0 means no preset.
        const int value = json_cstate_get_int("quantities", quantity_keys[i], -1);
        if (value != -1 && !set_quantity(i, value))
            log_warning(__FILE__, __LINE__, "%s: quantity %d of %d ignored", cstate_name, i, value);
    }
    const int selected = json_cstate_get_int("quantities", "selected", 0);
    quantities.selected = selected >= 0 && selected < quantity_presets ? selected : 0;

    int stats[watched_stats];
    for (int i = 0; i < watched_stats; ++i)
        stats[i] = json_cstate_get_int("watched_stats", watched_keys[i], 0);
    set_statsbar_watched_stats(stats);
    lock_skills_selection = json_cstate_get_bool("watched_stats", "lock_selection", 0);

    read_tab_selected();
    always_show_astro_details = json_cstate_get_bool("astro_window", "always_show_details", 0);
    ground_items_visible_grid_rows = json_cstate_get_int("bags_window", "rows", 0);
    ground_items_visible_grid_cols = json_cstate_get_int("bags_window", "cols", 0);
    get_bools("dialogue_window", DIALOGUE_KEYS);
    floating_counter_flags = int(json_cstate_get_unsigned_int("counters_window", "floating_flags", 0));
    read_settings_hud_indicators("hud_indicators_window");
    item_lists_set_active(json_cstate_get_unsigned_int("item_lists_window", "active_list", 0));
    get_bools("item_lists_window", {{"disable_find", &items_list_disable_find_list}, {"on_left", &items_list_on_left}});
    get_bools("invent_window", INVENTORY_KEYS);
    disable_manuwin_keypress = json_cstate_get_bool("manu_window", "disable_keypress", 0);
    minimap_tiles_distance = float(json_cstate_get_int("minimap_window", "tiles_distance", 0));
    open_minimap_on_start = json_cstate_get_bool("minimap_window", "open_on_start", 0);
    read_options_questlog("quest_window");
    if (quickbar_relocatable > 0) {
        // Direction 1 is saved as vertical and 2 as not vertical, matching the test in
        // save_json_client_state. A missing key therefore gives direction 2.
        quickbar_dir = json_cstate_get_bool("quickbar_window", "vertical", 0) ? 1 : 2;
        quickbar_draggable = json_cstate_get_bool("quickbar_window", "draggable", 0);
    }
    read_quickspell_options("quickspells_window");
    start_mini_spells = json_cstate_get_bool("spell_window", "start_mini", 0);
    get_bools("storage_window", STORAGE_KEYS);
    read_options_user_menus("user_menus_window");
    load_invasion_window();
    // Comes after the window states and the zoom are in place. No test for 0 is needed against the
    // file's zoom, as such a value was refused above.
    resize_root_window(layout.hud_x, layout.hud_y);
}

// Puts every setting into the JSON state first and writes the file once at the end. Sections and
// keys must match those in apply_json_client_state, or a setting returns to its default at the
// next start.
void save_json_client_state()
{
    for (int i = 0; i < MAX_MANAGED_WINDOWS; ++i)
        set_json_window_state_MW(i);
    set_json_windows_state();

    json_cstate_set_float("camera", "zoom", zoom_level);
    json_cstate_set_float("camera", "x", rx);
    json_cstate_set_float("camera", "y", ry);
    json_cstate_set_float("camera", "z", rz);
    json_cstate_set_bool("hud_timer", "keep_state", hud_timer_keep_state);
    json_cstate_set_bool("login", "rules_accepted", has_accepted);
    json_cstate_set_bool("login", "have_language", have_saved_langsel);
    set_bools("overhead", OVERHEAD_KEYS);

    // Only what the reader takes back: any other value leaves the built-in preset at the next start.
    for (int i = 0; i < quantity_presets; ++i) {
        // Deleting the key, rather than just not writing it, keeps a value from an earlier load or
        // save from remaining in the state.
        if (quantity_is_storable(quantities.quantity[i].val))
            json_cstate_set_int("quantities", quantity_keys[i], quantities.quantity[i].val);
        else
            json_cstate_delete_var("quantities", quantity_keys[i]);
    }
    json_cstate_set_int("quantities", "selected",
                        quantities.selected >= 0 && quantities.selected < quantity_presets ? quantities.selected : 0);

    int stats[watched_stats] = {};
    get_statsbar_watched_stats(stats);
    for (int i = 0; i < watched_stats; ++i)
        json_cstate_set_int("watched_stats", watched_keys[i], stats[i]);
    json_cstate_set_bool("watched_stats", "lock_selection", lock_skills_selection);

    write_tab_selected();
    json_cstate_set_bool("astro_window", "always_show_details", always_show_astro_details);
    json_cstate_set_int("bags_window", "rows", ground_items_visible_grid_rows);
    json_cstate_set_int("bags_window", "cols", ground_items_visible_grid_cols);
    set_bools("dialogue_window", DIALOGUE_KEYS);
    // The flags pass through unsigned here and back to int in the reader, so a set top bit is not
    // written as a negative number.
    json_cstate_set_unsigned_int("counters_window", "floating_flags", unsigned(floating_counter_flags));
    write_settings_hud_indicators("hud_indicators_window");
    json_cstate_set_unsigned_int("item_lists_window", "active_list", item_lists_get_active());
    set_bools("item_lists_window", {{"disable_find", &items_list_disable_find_list}, {"on_left", &items_list_on_left}});
    set_bools("invent_window", INVENTORY_KEYS);
    json_cstate_set_bool("manu_window", "disable_keypress", disable_manuwin_keypress);
    json_cstate_set_int("minimap_window", "tiles_distance", truncated(minimap_tiles_distance));
    json_cstate_set_bool("minimap_window", "open_on_start", open_minimap_on_start);
    write_options_questlog("quest_window");
    json_cstate_set_bool("quickbar_window", "vertical", quickbar_dir == 1);
    json_cstate_set_bool("quickbar_window", "draggable", quickbar_draggable);
    write_quickspell_options("quickspells_window");
    json_cstate_set_bool("spell_window", "start_mini", start_mini_spells);
    set_bools("storage_window", STORAGE_KEYS);
    write_options_user_menus("user_menus_window");
    save_invasion_window();

    char path[128];
    // A path that does not fit in the buffer counts as a failed save, so a cut-off name is not
    // used for writing. A result of json_save_refused is left out of the error log below.
    const int saved = safe_snprintf(path, sizeof(path), "%s%s", get_path_config(), cstate_name) < int(sizeof(path))
                          ? json_save_cstate(path)
                          : -1;
    if (saved < 0 && saved != json_save_refused)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\"\n", reg_error_str, cant_open_file, path);
}

// Writes qd.cfg beside itself, synced, and renames it into place. Only the configuration folder is
// written: a copy anywhere else would never be read back.
void write_bin_cfg_file(const std::array<uint8_t, QD_CFG_SIZE> &bytes)
{
    // The steps run in order and stop at the first failure: path length, creation of the folders,
    // then replacement of the file. A failure is logged but not returned, so save_bin_cfg's caller
    // is not told.
    const std::string target = std::string(get_path_config()) + cfg_name;
    if (target.size() < QD_PATH_MAX && mkdir_tree(target.c_str(), 0) &&
        replace_file_contents(target.c_str(), bytes.data(), bytes.size()) == 0)
        return;
    log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, target.c_str(),
              std::strerror(errno));
}

} // namespace

// Applies exactly one form per start: once the JSON state loads, qd.cfg is not read at all.
void read_client_state()
{
    if (!get_use_json_user_files()) {
        read_bin_cfg();
        return;
    }
    // With neither file in the configuration folder, the bare name client_state.json is tried. If
    // only qd.cfg is there, the path still names the configuration folder's JSON file; loading
    // that fails and qd.cfg is read instead, so existing settings win over the starting copy.
    char path[256];
    // A new configuration folder starts from the data folder's copy, when there is one.
    if (file_exists_config(cstate_name) != 1 && file_exists_config(cfg_name) != 1)
        safe_strncpy(path, cstate_name, sizeof(path));
    else if (safe_snprintf(path, sizeof(path), "%s%s", get_path_config(), cstate_name) >= int(sizeof(path)))
        path[0] = '\0';
    // An empty path marks one that was too long for the buffer, and is handled like a failed load.
    if (path[0] == '\0' || json_load_cstate(path) < 0) {
        read_bin_cfg();
        return;
    }
    apply_json_client_state();
}

// The choice rests on the setting alone, not on which file was read. A client in JSON mode that
// started from qd.cfg thus saves client_state.json, and the next start finds it there.
void save_bin_cfg()
{
    if (get_use_json_user_files())
        save_json_client_state();
    else
        write_bin_cfg_file(bin_cfg_bytes(collect_bin_cfg()));
}
