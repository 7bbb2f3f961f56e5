/*
 * Builds, shows, hides and destroys the game's HUD windows, paints the strips beside the 3D view,
 * and routes requests to open managed windows and their tabs. Building goes through
 * init_hud_interface, which lays out either the in-game HUD or the character-creation panel and
 * records the kind in last_interface; drawing and later rebuilds read it from there. A window id
 * below zero stands for a window not created yet, and the show, view and cleanup code relies on
 * that. The strip sizes in layout are shared by drawing, mouse handling and the root window's
 * resizing.
 */
#include "game/hud.h"

#include "character/stats.h"
#include "chat/calc.h"
#include "chat/console.h"
#include "chat/console_view.h"
#include "chat/text.h"
#include "chat/url.h"
#include "commands/user_menus.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "game/gamewin.h"
#include "game/hud_misc_window.h"
#include "game/icon_window.h"
#include "game/new_character_window.h"
#include "game/tabs.h"
#include "session/login.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/cursors.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"
#include "world/map_view.h"
#include "world/minimap.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>

int quickbar_dir = 1;
int quickbar_draggable = 0;
int quickbar_relocatable = 0;


// Levels 0 to 10 come from the list; each later level adds a percentage of the level before it,
// with the fraction dropped. Level 11 is 2881 + 2881 * 30 / 100 = 2881 + 864 = 3745, and level 12
// is 3745 + 1123 = 4868.
void build_levels_table()
{
    static constexpr uint32_t first_levels[] = {0, 140, 196, 274, 383, 536, 750, 1050, 1470, 2058, 2881};
    struct growth {
        int last_level;
        int percent;
    };
    static constexpr growth steps[] = {{20, 30}, {30, 20}, {40, 14}, {90, 7}, {MAX_EXP_LEVEL, 5}};
    uint32_t *levels = calc_xp.exp_level;
    int level = 0;
    for (uint32_t value : first_levels)
        levels[level++] = value;
    // The running value is 64 bits wide because value times percent can pass 32 bits at the high
    // levels, even where the sum itself still fits the table.
    uint64_t value = first_levels[std::size(first_levels) - 1];
    // The level counter is not reset between bands: the first band fills 11 to 20, the next 21 to
    // 30, and so on. The bands must therefore stay in rising order of last_level.
    for (const growth &g : steps)
        for (; level <= g.last_level; ++level) {
            value += value * static_cast<uint64_t>(g.percent) / 100;
            levels[level] = static_cast<uint32_t>(value);
        }
}

int show_exp(char *, int)
{
    for (const skill_stat_info &s : statsinfo) {
        // Entries without an experience counter have nothing to report and would be dereferenced
        // below.
        if (s.exp == nullptr)
            continue;
        char line[128];
        const int n = safe_snprintf(line, sizeof(line), "%s: level %u, %u/%u exp (%u to go)", s.skillnames->name,
                                    static_cast<unsigned>(s.skillattr->base), *s.exp, *s.next_exp,
                                    *s.next_exp - *s.exp);
        // The formatted length is capped at 127, the most text the buffer holds, so a cut-off line
        // is not printed past its end.
        print_to_player(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line),
                        std::min(n, static_cast<int>(sizeof(line)) - 1));
    }
    return 1;
}
// Ids are set back to -1 after destruction because show_hud_windows and view_window take a
// non-negative id for an existing window.
void cleanup_hud()
{
    destroy_icon_window();
    destroy_window(icon_bar.icons_win);
    icon_bar.icons_win = -1;
    destroy_window(statsbar.stats_bar_win);
    statsbar.stats_bar_win = -1;
    destroy_window(misc_window.misc_win);
    misc_window.misc_win = -1;
    destroy_window(get_id_MW(MW_QUICKBAR));
    set_id_MW(MW_QUICKBAR, -1);
    destroy_hud_indicators();
}

// Starting as the game kind means that a first init_hud_interface() without an argument builds the
// in-game HUD.
int last_interface = HUD_INTERFACE_GAME;

namespace {

// The HUD windows a player may drag over the 3D view.
constexpr int moveable_hud_windows[] = {MW_QUICKBAR, MW_QUICKSPELLS};

} // namespace

// The map and console views draw no 3D scene: a quickbar or quick-spell window left over the scene's
// place would float over their pictures, while one kept beside it on the HUD's strips stays.
void hide_moved_hud_windows()
{
    for (int managed : moveable_hud_windows) {
        const int id = get_id_MW(managed);
        const window_info *win = window_from_id(id);
        if (win == nullptr || !get_show_window(id))
            continue;
        // Only the window's position is tested, not its size. In a 1024x768 window with margins of
        // 64 and 48, a quickbar at (500, 300) is hidden, since 500 < 960 and 468 > 48; at (970,
        // 300) it lies on the side strip and stays.
        if (win->pos_x < window_width - layout.HUD_MARGIN_X && window_height - win->pos_y > layout.HUD_MARGIN_Y)
            hide_window(id);
    }
}

// Option variables; registration sets them to their defaults again.
int independant_quickbar_action_modes = 0;
int show_action_bar = 0;
int show_hud_indicators = 1;
char LOGO_URL_LINK[128] = "https://quenvardovri.example/";
int num_quickbar_slots = 6;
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



void hide_hud_windows()
{
    hide_window(icon_bar.icons_win);
    hide_window(statsbar.stats_bar_win);
    hide_window(misc_window.misc_win);
    for (int managed : moveable_hud_windows)
        hide_window(get_id_MW(managed));
    hide_hud_indicators_window();
}

// view_tab toggles, so a second call while the help tab is showing closes the window again.
void open_help_window() { view_tab(MW_HELP, tabbed.tab_help_collection_id, 0); }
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

// The sizes start above zero because init_hud_interface leaves a strip of width 0 alone, and
// hud_mouse_over and hud_click take 0 for a hidden strip.
void init_hud_strips()
{
    layout.hud_x = 64;
    layout.hud_y = 48;
}

// Registers commands and notices only; the windows are made later by init_hud_interface.
void init_hud()
{
    add_command(help_cmd_str, command_help);
    add_command(cmd_reload_icons, command_reload_icons);
    add_command("exp", show_exp);
    init_icon_window_notices();
}
void show_hud_windows()
{
    if (icon_bar.icons_win >= 0)
        show_window(icon_bar.icons_win);
    if (statsbar.stats_bar_win >= 0)
        show_window(statsbar.stats_bar_win);
    if (misc_window.misc_win >= 0)
        show_window(misc_window.misc_win);
    for (int managed : moveable_hud_windows)
        if (get_id_MW(managed) >= 0)
            show_window(get_id_MW(managed));
    show_hud_indicators_window();
}

// Leaves the icon bar, stats bar and misc window as they are, unlike show_hud_windows.
void show_moveable_hud_windows()
{
    for (int managed : moveable_hud_windows)
        if (get_id_MW(managed) >= 0)
            show_window(get_id_MW(managed));
    show_hud_indicators_window();
}

namespace {
// The logo's corner, a little inside the logo drawn.
bool in_logo(const window_info *win, int mx, int my)
{
    // With a margin of 64 and scale 1 the corner is 64 - 10 = 54 pixels: in a 1024-wide window it
    // covers mx above 970 and my below 54. Without a window the scale counts as 1.
    const float scale = win != nullptr ? win->current_scale : 1.0f;
    const int size = layout.HUD_MARGIN_X - static_cast<int>(10.0f * scale + 0.5f);
    return mx > window_width - size && my < size;
}
// Set once and not cleared here, so rebuilding the HUD does not reopen a minimap through the start
// option a second time.
bool minimap_opened_at_start = false;
} // namespace

int hud_mouse_over(window_info *win, int mx, int my)
{
    if (layout.hud_x == 0)
        return 0;
    // The logo lies on the side strip, so it is tested first; otherwise the strip test below would
    // claim the point with the arrow cursor.
    if (logo_click_to_url && in_logo(win, mx, my)) {
        qdwin_mouse = CURSOR_USE;
        return 1;
    }
    if (layout.hud_y == 0)
        return 0;
    if (mx > window_width - layout.hud_x || my > window_height - layout.hud_y) {
        qdwin_mouse = CURSOR_ARROW;
        return 1;
    }
    return 0;
}

// A click on the logo is reported as handled even when the link option is off; elsewhere it
// returns 0.
int hud_click(window_info *win, int mx, int my, uint32_t)
{
    if (layout.hud_x == 0 || !in_logo(win, mx, my))
        return 0;
    if (logo_click_to_url)
        open_web_link(LOGO_URL_LINK);
    return 1;
}

int get_hud_logo_size() { return layout.HUD_MARGIN_X; }

void draw_hud_interface(window_info *)
{
    if (hud_text == TEXTURE_HANDLE_NONE)
        return;
    const int w = window_width, h = window_height;
    glColor3f(1.0f, 1.0f, 1.0f);
    bind_texture(hud_text);
    glBegin(GL_QUADS);
    // The long texture coordinate advances by 1 per 256 pixels, so the strip's pattern repeats
    // instead of being stretched: a width of 1024 with a 64-pixel side strip gives 960 / 256 =
    // 3.75.
    draw_2d_thing_r(0.5625f, static_cast<float>(w - layout.hud_x) / 256.0f, 0.74609375f, 0.0f, 0, h, w,
                    h - layout.hud_y);
    // The side strip and the logo belong to the in-game HUD; for character creation just the
    // bottom strip is painted here.
    if (last_interface == HUD_INTERFACE_GAME) {
        draw_2d_thing(0.75f, 0.0f, 1.0f, static_cast<float>(h) / 256.0f, w - layout.hud_x, 0, w, h);
        if (layout.hud_x != 0)
            draw_2d_thing(0.25f, 0.5f, 0.49609375f, 0.74609375f, w - layout.HUD_MARGIN_X, 0, w,
                          layout.HUD_MARGIN_X);
    }
    glEnd();
}

void init_hud_interface(int kind)
{
    // Resolved before any branch, so last_interface never ends up holding the "last" marker
    // itself.
    if (kind == HUD_INTERFACE_LAST)
        kind = last_interface;
    if (kind == HUD_INTERFACE_GAME) {
        // The 3D projection follows the strips only when they change: the console's layout calls this
        // while it draws in 2D, where a new projection would replace the one it draws with.
        if (layout.hud_x > 0 && layout.hud_x != layout.HUD_MARGIN_X) {
            layout.hud_x = layout.HUD_MARGIN_X;
            resize_root_window(layout.hud_x, layout.hud_y);
        }
        init_icon_window(MAIN_WINDOW_ICONS);
        show_window(icon_bar.icons_win);
        init_stats_display();
        init_misc_display();
        init_quickbar();
        init_quickspell();
        init_hud_indicators();
        // Set before the menus are displayed, and set even when the option is off.
        ready_for_user_menus = 1;
        if (enable_user_menus)
            display_user_menus();
        if (!minimap_opened_at_start && get_id_MW(MW_MINIMAP) < 0 && open_minimap_on_start) {
            minimap_opened_at_start = true;
            call_display_MW(MW_MINIMAP);
        }
    } else if (const window_info *creation = window_from_id(layout.newchar_root_win)) {
        // The panel is 270 pixels wide at scale 1, rounded to the nearest pixel; a scale of 1.5
        // gives 405.
        const int width = static_cast<int>(270.0f * creation->current_scale + 0.5f);
        // The panel is built again only for a new width: the console's layout calls this while drawing.
        if (width != layout.hud_x) {
            layout.hud_x = width;
            resize_root_window(layout.hud_x, layout.hud_y);
            resize_newchar_hud_window();
        }
        init_icon_window(NEW_CHARACTER_ICONS);
        show_window(icon_bar.icons_win);
    }
    // Recorded even if no creation root window was found, so the drawing follows the requested
    // kind.
    last_interface = kind;
}

void init_hud_interface() { init_hud_interface(HUD_INTERFACE_LAST); }

void view_window(int i)
{
    if (i < 0 || i >= MW_MAX)
        return;
    if (i == MW_MAP) {
        // Asking for the map while it is showing acts as a toggle back to the game view, unless
        // the player is locked to the console.
        if (get_show_window(get_id_MW(MW_MAP)) && !locked_to_console) {
            return_to_gamewin_common();
            return;
        }
        // The lock is tested first, so no map switch is attempted while locked. If the switch
        // fails, the visible windows stay as they were.
        if (locked_to_console || !switch_to_game_map())
            return;
        hide_window(layout.game_root_win);
        hide_window(get_id_MW(MW_CONSOLE));
        show_window(get_id_MW(MW_MAP));
        return;
    }
    if (i == MW_CONSOLE) {
        // While locked to the console this toggle is skipped and the code below simply keeps the
        // console shown.
        if (get_show_window(get_id_MW(MW_CONSOLE)) && !locked_to_console) {
            return_to_gamewin_common();
            return;
        }
        hide_window(layout.game_root_win);
        hide_window(get_id_MW(MW_MAP));
        show_window(get_id_MW(MW_CONSOLE));
        return;
    }
    // The spell and manufacture windows are refused while a trade window is showing; the player
    // gets a message instead.
    if ((i == MW_SPELL || i == MW_MANU) && get_show_window(get_id_MW(MW_TRADE))) {
        put_colored_text_in_buffer(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(no_open_on_trade),
                                   static_cast<int>(std::strlen(no_open_on_trade)));
        return;
    }
    // A window without an id has to be created first; an existing one just changes visibility.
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
        // The id is read again because view_window may have just created the window, leaving
        // win_id at its old negative value.
        tab_collection_select_tab(get_id_MW(i), collection, tab);
    } else if (tab_collection_get_tab(win_id, collection) == tab) {
        // Asking for the tab that is already showing closes the window; any other tab is switched
        // to in place.
        hide_window(win_id);
    } else {
        tab_collection_select_tab(win_id, collection, tab);
    }
}
