#include "game/hud.h"

#include "chat/console.h"
#include "chat/consolewin.h"
#include "chat/text.h"
#include "commands/user_menus.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "game/gamewin.h"
#include "game/tabs.h"
#include "session/login.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "sky/cursors.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"
#include "world/mapwin.h"

#include <cstdint>
#include <cstring>

// TODO(game): the HUD windows and their drawing. Until then only the saved settings are kept, so that
// they survive a save and a later read unchanged.

int quickbar_dir = 1;
int hud_timer_keep_state = 0;   // TODO(game): the HUD timer
int quickbar_draggable = 0;
int quickbar_relocatable = 0;
int quickspells_relocatable = 0;

namespace {
constexpr int watched_count = 5;
constexpr int max_watched_stat = 13;
int watched_stats[watched_count] = {max_watched_stat, 0, 0, 0, 0};
unsigned indicators_options = 0, indicators_position = 0;
unsigned quickspell_options = 1;   // vertical, fixed
}

void build_levels_table() {}
void cleanup_hud() {}
void init_quickspell() {}
void init_stats_display() {}
void hide_moved_hud_windows() {}
void update_hud_timer() {}

void toggle_hud_indicators_window(int *show)
{
    if (show != nullptr)
        *show = !*show;
}

void get_statsbar_watched_stats(int *values)
{
    if (values == nullptr)
        return;
    for (int i = 0; i < watched_count; ++i)
        values[i] = watched_stats[i];
}

void set_statsbar_watched_stats(const int *values)
{
    if (values == nullptr)
        return;
    for (int i = 0; i < watched_count; ++i)
        watched_stats[i] = (values[i] < 0 || values[i] > max_watched_stat) ? 0 : values[i];
    if (watched_stats[0] == 0)
        watched_stats[0] = max_watched_stat;
}

namespace {
constexpr unsigned indicators_relocated_bit = 1u << 24;
constexpr unsigned indicators_background_bit = 1u << 25;
constexpr unsigned indicators_border_bit = 1u << 26;
constexpr unsigned indicators_disabled_bits = (1u << 24) - 1;
constexpr int quickspells_window = 17;
} // namespace

void get_settings_hud_indicators(unsigned *options, unsigned *position)
{
    if (options != nullptr)
        *options = indicators_options;
    if (position != nullptr)
        *position = indicators_position;
}

void set_settings_hud_indicators(unsigned options, unsigned position)
{
    indicators_options = options;
    indicators_position = position;
}

void read_settings_hud_indicators(const char *section)
{
    unsigned options = json_cstate_get_unsigned_int(section, "disabled_flags", 0) & indicators_disabled_bits;
    if (json_cstate_get_bool(section, "relocated", 0))
        options |= indicators_relocated_bit;
    if (json_cstate_get_bool(section, "background_on", 0))
        options |= indicators_background_bit;
    if (json_cstate_get_bool(section, "border_on", 0))
        options |= indicators_border_bit;
    const unsigned x = unsigned(json_cstate_get_int(section, "pos_x", 0)) & 0xFFFFu;
    const unsigned y = unsigned(json_cstate_get_int(section, "pos_y", 0)) & 0xFFFFu;
    set_settings_hud_indicators(options, x | y << 16);
}

void write_settings_hud_indicators(const char *section)
{
    unsigned options = 0, position = 0;
    get_settings_hud_indicators(&options, &position);
    json_cstate_set_unsigned_int(section, "disabled_flags", options & indicators_disabled_bits);
    json_cstate_set_int(section, "pos_x", int(position & 0xFFFFu));
    json_cstate_set_int(section, "pos_y", int(position >> 16));
    json_cstate_set_bool(section, "relocated", (options & indicators_relocated_bit) != 0);
    json_cstate_set_bool(section, "background_on", (options & indicators_background_bit) != 0);
    json_cstate_set_bool(section, "border_on", (options & indicators_border_bit) != 0);
}

void get_quickspell_options(unsigned *options, unsigned *position)
{
    if (options != nullptr)
        *options = quickspell_options;
    if (position != nullptr) {
        // The bar's place is managed window 17's.
        int x = 0, y = 0;
        set_save_pos_MW(quickspells_window, &x, &y);
        *position = (unsigned(x) & 0xFFFFu) | unsigned(y) << 16;
    }
}

void set_quickspell_options(unsigned options, unsigned position)
{
    if (!quickspells_relocatable)
        return;
    quickspell_options = options & 3u;
    set_pos_MW(quickspells_window, int(position & 0xFFFFu), int(position >> 16));
}

// The position is the managed window's own, in its window section.
void read_quickspell_options(const char *section)
{
    if (!quickspells_relocatable)
        return;
    quickspell_options = (json_cstate_get_bool(section, "vertical", 1) ? 1u : 0u) |
                         (json_cstate_get_bool(section, "movable", 0) ? 2u : 0u);
}

void write_quickspell_options(const char *section)
{
    json_cstate_set_bool(section, "vertical", (quickspell_options & 1u) != 0);
    json_cstate_set_bool(section, "movable", (quickspell_options & 2u) != 0);
}
namespace {
constexpr int quickspell_slots = 12;
int quickspells_loaded = 0;
// TODO(game): the quick-spell slot records; until then the bar keeps the spell ids of slots 1 to 12.
uint16_t quickspell_ids[quickspell_slots] = {};
int quickspell_count = 0;

bool quickspells_path(char *path, size_t size)
{
    const char *user = get_lowercase_username();
    return safe_snprintf(path, size, "%sspells_%s.json", get_path_config(), user ? user : "") < int(size);
}
} // namespace

void load_quickspells()
{
    quickspells_loaded = 1;
    char path[QD_PATH_MAX];
    int32_t ids[quickspell_slots];
    const int count = get_use_json_user_files() && quickspells_path(path, sizeof(path))
                          ? json_load_quickspells(path, ids, quickspell_slots) : -1;
    if (count >= 0) {
        // Negative ids leave no gap: the next id goes into the next slot.
        quickspell_count = 0;
        for (int i = 0; i < count && i < quickspell_slots; ++i)
            if (ids[i] >= 0)
                quickspell_ids[quickspell_count++] = uint16_t(ids[i]);
        return;
    }
    // TODO(game): the fixed-layout file "spells_%s.dat", read when the JSON file fails or the JSON user
    // files are off.
}

void save_quickspells()
{
    if (!quickspells_loaded)
        return;
    char path[QD_PATH_MAX];
    if (get_use_json_user_files()) {
        if (!quickspells_path(path, sizeof(path)) || json_save_quickspells(path, quickspell_ids, quickspell_count) < 0)
            log_error(__FILE__, __LINE__, "Failed to save quick spells [%s]", path);
        return;
    }
    // TODO(game): write the fixed-layout file "spells_%s.dat".
}

// Option variables; registration sets them to their defaults again.
int independant_quickbar_action_modes = 0;
int show_action_bar = 0;
int show_hud_indicators = 1;
char LOGO_URL_LINK[128] = "https://quenvardovri.example/";
int num_quickbar_slots = 6;
int num_quickspell_slots = 6;
int max_food_level = 45;
int show_game_seconds = 0;
int show_stats_in_hud = 0;
int show_statbars_in_hud = 0;
int logo_click_to_url = 0;
int show_poison_count = 0;
int view_analog_clock = 1;
int view_digital_clock = 1;
int view_knowledge_bar = 1;
int view_hud_timer = 1;
int always_enlarge_text = 1;

int stats_bar_win = -1;


void hide_hud_windows() {}   // TODO(game): the HUD windows

void open_help_window() { view_tab(MW_HELP, tabbed.tab_help_collection_id, 0); }
// TODO(game): the icon bar read again; until then the command does nothing and sends nothing.
void reload_icon_window() {}

// While a help request or moderator chat has not turned the encyclopedia off, "help" opens the help
// window; afterwards it does nothing and sends nothing.
int command_help(char *, int)
{
    if (auto_open_encyclopedia)
        open_help_window();
    return 1;
}

int command_reload_icons(char *, int)
{
    reload_icon_window();
    return 1;
}

void init_hud()
{
    add_command(help_cmd_str, command_help);
    add_command(cmd_reload_icons, command_reload_icons);
}
void show_hud_windows() {}   // TODO(game): the HUD windows

int hud_mouse_over(window_info *, int mx, int my)
{
    // TODO(game): the logo and its help text.
    if (mx > window_width - layout.hud_x || my > window_height - layout.hud_y) {
        qdwin_mouse = CURSOR_ARROW;
        return 1;
    }
    return 0;
}

int hud_click(window_info *, int, int, uint32_t) { return 0; }   // TODO(game): the logo's click
void draw_hud_interface(window_info *) {}                         // TODO(game): the HUD frame
// TODO(game): the other HUD windows
void init_hud_interface()
{
    init_quickbar();
    ready_for_user_menus = 1;
    if (enable_user_menus)
        display_user_menus();
}

void view_window(int i)
{
    if (i < 0 || i >= MW_MAX)
        return;
    if (i == MW_MAP) {
        if (get_show_window(get_id_MW(MW_MAP)) && !locked_to_console) {
            return_to_gamewin_common();
            return;
        }
        if (locked_to_console || !switch_to_game_map())
            return;
        hide_window(layout.game_root_win);
        hide_window(get_id_MW(MW_CONSOLE));
        show_window(get_id_MW(MW_MAP));
        return;
    }
    if (i == MW_CONSOLE) {
        if (get_show_window(get_id_MW(MW_CONSOLE)) && !locked_to_console) {
            return_to_gamewin_common();
            return;
        }
        hide_window(layout.game_root_win);
        hide_window(get_id_MW(MW_MAP));
        show_window(get_id_MW(MW_CONSOLE));
        return;
    }
    if ((i == MW_SPELL || i == MW_MANU) && get_show_window(get_id_MW(MW_TRADE))) {
        put_colored_text_in_buffer(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(no_open_on_trade),
                                   static_cast<int>(std::strlen(no_open_on_trade)));
        return;
    }
    if (get_id_MW(i) < 0)
        call_display_MW(i);
    else
        toggle_window_MW(i);
}

void view_tab(int i, int collection_id, int tab)
{
    const int win_id = get_id_MW(i);
    const uint32_t collection = static_cast<uint32_t>(collection_id);
    if (!get_show_window(win_id)) {
        view_window(i);
        tab_collection_select_tab(get_id_MW(i), collection, tab);
    } else if (tab_collection_get_tab(win_id, collection) == tab) {
        hide_window(win_id);
    } else {
        tab_collection_select_tab(win_id, collection, tab);
    }
}
