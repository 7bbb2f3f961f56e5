// app/qdconfig_table.cpp: the option table: every option's ini name, short name, default, limits,
// tab and change handler, registered in display order.
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/qdconfig_handlers.h"

#include "actors/actors.h"
#include "app/events.h"
#include "character/achievements.h"
#include "app/main_loop.h"
#include "books/dialogues.h"
#include "character/counters.h"
#include "character/quickspells.h"
#include "character/spells.h"
#include "character/stats.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/text.h"
#include "chat/url.h"
#include "commands/user_menus.h"
#include "core/asc.h"
#include "core/qdpathwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "game/consolewin.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/trade.h"
#include "session/login.h"
#include "session/update.h"
#include "options/character_options.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/fsaa.h"
#include "render/gl_init.h"
#include "render/sendvideoinfo.h"
#include "render/shader.h"
#include "render/shadows.h"
#include "sky/select.h"
#include "ui/cursors.h"
#include "sky/particles.h"
#include "sky/skybox.h"
#include "sky/water.h"
#include "sky/weather.h"
#include "sound/sound.h"
#include "ui/font.h"
#include "ui/popup.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"
#include "world/map.h"
#include "game/mapwin.h"
#include "world/marks.h"
#include "world/minimap.h"
#include "world/objects.h"
#include "world/pathfinder.h"

// Builds the option table: init_vars runs ten helpers, one for each tab number from 0 to 9, and
// their add_var calls append entries to our_vars. An entry ties a pair of names to the address of
// a variable, so the value lives in that variable and the table only refers to it. Choice lists
// that depend on the machine are filled in directly after their option is registered, through the
// option's ini name. Two string options get a validator through the last entry of our_vars.list,
// which makes the order of those lines matter. The buffers and the flag defined first are
// themselves storage for options registered further down.
char def_ui_font_str[100] = "20(Ubuntu-R.ttf)";
// The seven def_..._font_str buffers are the variables behind the options of the same names in
// add_font_options, which passes each address together with its sizeof. They have to stay writable
// arrays: turned into pointers, sizeof would give the size of a pointer instead of the 100 bytes,
// and the literals could not be overwritten. The 100 bytes include the terminating zero.
char def_name_font_str[100] = "20(Ubuntu-R.ttf)";
char def_chat_font_str[100] = "20(Ubuntu-R.ttf)";
char def_note_font_str[100] = "20(Ubuntu-R.ttf)";
char def_book_font_str[100] = "7(MarckScript-Regular.ttf)";
char def_rules_font_str[100] = "20(Ubuntu-R.ttf)";
// The only default that names a monospaced file, in line with the fixed-width font that the
// encyclopedia_font option speaks of.
char def_encyclopedia_font_str[100] = "8(UbuntuMono-R.ttf)";
// Used as a switch through the small_actor_texture_cache option, which registers it with default
// 0. Like the buffers above, it stands outside the unnamed namespace, so it has external linkage
// and other source files can refer to it.
int small_actor_texture_cache = 0;

namespace {

// The data folder option takes fewer characters than its variable holds.
constexpr int DATA_DIR_OPTION_SIZE = 90;
// Ample for a label: three ints of at most 11 characters each, two "x" and the terminating zero
// come to 36 bytes.
constexpr int VIDEO_MODE_LABEL_SIZE = 100;

// Choice k (from 1) of "video_mode" is row k-1 of the window's video-mode table; each row's name becomes
// its label.
void add_video_mode_choices()
{
    // Rows are visited in table order and none is filtered out, because the position of a choice
    // is what links it to its row. Skipping or sorting rows here would make a chosen number stand
    // for another mode.
    for (int i = 0; i < video_modes_count; ++i) {
        char label[VIDEO_MODE_LABEL_SIZE];
        // A row with width 1024, height 768 and bpp 32 gives "1024x768x32". The text is built in a
        // local buffer that ends with each pass of the loop, so it is copied to the heap before
        // the row keeps it.
        safe_snprintf(label, sizeof(label), "%dx%dx%d", video_modes[i].width, video_modes[i].height,
                      video_modes[i].bpp);
        // The row owns its name. Freeing the old one first keeps a repeated run from leaking, and
        // free accepts the null pointer of a row that has no name yet. A name stored here must
        // therefore come from malloc or strdup, never from a string literal.
        free(video_modes[i].name);
        video_modes[i].name = strdup(label);
        // strdup returns null when memory runs out; the test keeps a null label from being handed
        // on.
        if (video_modes[i].name)
            add_multi_option_with_id("video_mode", video_modes[i].name, nullptr, 0);
    }
}

// Choice k of "anti_aliasing" is the k-th supported multisample mode above 0.
void add_fsaa_choices()
{
    // Starts at 1 because the label of mode 0 is already given as the first choice when
    // "anti_aliasing" is registered. Unsupported modes are left out, so the place in the list can
    // differ from the mode number: if modes 2 and 4 are supported but 1 and 3 are not, choice 1 is
    // mode 2 and choice 2 is mode 4.
    for (int i = 1; i < get_fsaa_mode_count(); ++i)
        if (get_fsaa_mode(i))
            add_multi_option_with_id("anti_aliasing", get_fsaa_mode_str(i), nullptr, 0);
}

// Fills tab 0 with the options for mouse, movement and action modes. Two have special treatment,
// disable_focus_clickthrough with a handler of its own and the two number-valued ones with
// change_int; the rest are switches that share change_var, first those that default to off, then
// those that default to on.
void add_controls_options()
{
    // The arguments of add_var run in the same order throughout: kind of option, ini name, short
    // name, address of the variable, change handler, default, label, help text and tab number.
    // Numeric options add their lower and upper limit, float options also a step, and options with
    // choices a list of labels. The default is passed as a float even for switches and whole
    // numbers.
    add_var(OPT_BOOL, "disable_focus_clickthrough", "dfct", &disable_focus_clickthrough, change_focus_clickthrough,
            0.0f, "Disable click through on focus",
            "When the client window gets the focus by a click, do not pass that click on to the game.", 0);
    // The range starts at 1, so a mouse that has not moved at all, at distance 0, stays below the
    // limit and its click remains a click. INT_MAX as the upper limit means that there is no
    // practical upper bound.
    add_var(OPT_INT, "mouse_limit", "lmouse", &mouse_limit, change_int, 15.0f, "Mouse Limit",
            "How far the mouse must move before a click becomes a drag.", 0, 1, INT_MAX);
    // The variable holds the position of the chosen label, counted from 0, so the default 0 is "Do
    // not log trades". The order carries meaning: 1 is the console, 2 is the file and 3, their
    // sum, is both. Moving a label would change what a stored number selects.
    add_var(OPT_MULTI, "trade_log_mode", "tradelogmode", &trade_log_mode, change_int, 0.0f, "Trade log",
            "Where completed trades are logged.", 0,
            {"Do not log trades", "Log only to console", "Log only to file", "Log to console and file"});
    add_var(OPT_BOOL, "sit_lock", "sl", &sit_lock, change_var, 0.0f, "Sit lock",
            "Stay seated: walking is refused while you sit.", 0);
    add_var(OPT_BOOL, "always_pathfinding", "alwayspathfinding", &always_pathfinding, change_var, 0.0f,
            "Always pathfinding", "Walk to far away places with the pathfinder instead of one move request.", 0);
    add_var(OPT_BOOL, "floating_session_counters", "floatingsessioncounters", &floating_session_counters, change_var,
            0.0f, "Floating session counters", "Show floating messages for the session counters.", 0);
    // The ini name says "dialog" and the variable "dialogue". The two are tied together only by
    // this call, so renaming the variable leaves the ini name as it is.
    add_var(OPT_BOOL, "use_keypress_dialog_boxes", "keypressdialogues", &use_keypress_dialogue_boxes, change_var,
            0.0f, "Use keypress dialog boxes", "Choose the answers of NPC dialogues with keys.", 0);
    add_var(OPT_BOOL, "use_full_dialogue_window", "keypressdialoguesfullwindow", &use_full_dialogue_window,
            change_var, 0.0f, "Use full dialogue window", "The dialogue keys work anywhere in the dialogue window.",
            0);
    add_var(OPT_BOOL, "use_cursor_on_animal", "useanimal", &include_use_cursor_on_animals, change_var, 0.0f,
            "Use cursor on animal", "Allow the use cursor on animals.", 0);
    add_var(OPT_BOOL, "disable_double_click", "disabledoubleclick", &disable_double_click, change_var, 0.0f,
            "Disable double click", "Confirm buttons that normally need a double click with a single click.", 0);
    add_var(OPT_BOOL, "achievements_ctrl_click", "achievementsctrlclick", &achievements_ctrl_click, change_var, 0.0f,
            "Achievements ctrl click", "Open a player's achievements only with a ctrl+click.", 0);
    // The spelling of the ini name is part of the settings format. A corrected spelling would no
    // longer match lines that were saved under this one, and the same goes for
    // independant_inventory_action_modes below.
    add_var(OPT_BOOL, "independant_quickbar_action_modes", "iqbam", &independant_quickbar_action_modes, change_var,
            0.0f, "Independant quickbar action modes",
            "The quickbar keeps its own action mode, apart from the inventory.", 0);
    add_var(OPT_BOOL, "independant_inventory_action_modes", "iiwam", &independant_inventory_action_modes, change_var,
            0.0f, "Independant inventory action modes",
            "The inventory keeps its own action mode, apart from the quickbar.", 0);
    // From here on the switches of this tab default to on, so a player without a setting for them
    // gets the behaviour the help text describes.
    add_var(OPT_BOOL, "target_close_clicked_creature", "targetcloseclickedcreature", &target_close_clicked_creature,
            change_var, 1.0f, "Target close clicked creature",
            "Attack a creature you click on when it stands next to you.", 0);
    add_var(OPT_BOOL, "move_to_attacked", "movetoattacked", &move_to_attacked_far_away_creature, change_var, 1.0f,
            "Move to attacked", "Walk to a creature you attack when it is far away.", 0);
    add_var(OPT_BOOL, "open_close_clicked_bag", "openupcloseclickedbag", &open_close_clicked_bag, change_var, 1.0f,
            "Open close clicked bag", "Open a bag on the ground when you click next to it.", 0);
    add_var(OPT_BOOL, "pf_search_destination_area", "pfsearchdest", &pf_search_destination_area, change_var, 1.0f,
            "Pf search destination area",
            "When the clicked tile cannot be reached, walk to a reachable tile near it.", 0);
    add_var(OPT_BOOL, "use_floating_messages", "floating", &floatingmessages_enabled, change_var, 1.0f,
            "Use floating messages", "Show floating messages above the actors.", 0);
    add_var(OPT_BOOL, "auto_disable_ranging_lock", "adrl", &auto_disable_ranging_lock, change_var, 1.0f,
            "Auto disable ranging lock", "Release the ranging lock automatically when you are attacked.", 0);
}

// Fills tab 1 with what is drawn over or beside the 3D view. Options that name a handler of their
// own come first, mixed with numbers and strings; the plain switches on change_var follow, again
// the ones that are off by default before the ones that are on.
void add_hud_options()
{
    add_var(OPT_BOOL, "show_action_bar", "ssactionbar", &show_action_bar, change_show_action_bar, 0.0f,
            "Action Points Bar in HUD", "Show the action points bar in the HUD.", 1);
    // The handler bears the name of a window toggle and gets the address of the flag, while the
    // flag itself is the registered value. With default 1 the indicators are shown unless a
    // setting says otherwise.
    add_var(OPT_BOOL, "show_indicators", "showindicators", &show_hud_indicators, toggle_hud_indicators_window, 1.0f,
            "Show Status Indicators in HUD", "Show the status indicators window in the HUD.", 1);
    // For string options the place of the default carries the size of the buffer instead,
    // converted to float. LOGO_URL_LINK must be an array that is visible here as one, or sizeof
    // would not give its capacity. The conversion is exact for sizes of this order, as a float
    // represents whole numbers up to 16,777,216 without loss.
    add_var(OPT_STRING, "logo_link", "logolink", LOGO_URL_LINK, change_string,
            static_cast<float>(sizeof(LOGO_URL_LINK)), "Logo Link", "The address opened by a click on the logo.", 1);
    add_var(OPT_BOOL, "windows_on_top", "wot", &windows_on_top, change_windows_on_top, 0.0f, "Windows On Top",
            "Keep windows on top of the 3D view, above the HUD.", 1);
    // The lower limit has to stay 0, since that value is the way to hide the icons. The default of
    // 32 lies inside the range of 0 to 48.
    add_var(OPT_INT, "buff_icon_size", "bufficonsize", &buff_icon_size, set_buff_icon_size, 32.0f, "Buff Icon Size",
            "Icons are not displayed when size set to zero.", 1, 0, 48);
    add_var(OPT_BOOL, "relocate_quickbar", "requick", &quickbar_relocatable, change_quickbar_relocatable, 0.0f,
            "Relocate Quickbar", "Let the quickbar be moved and turned.", 1);
    add_var(OPT_BOOL, "relocate_quickspells", "requickspells", &quickspells_relocatable,
            change_quickspells_relocatable, 0.0f, "Relocate Quick Spells",
            "Let the quick spells bar be moved and turned.", 1);
    // The range of 1 to 12 leaves at least one slot, so the bar cannot be emptied through this
    // option. The spell slots below use the same limits and the same default of 6, but a variable
    // of their own.
    add_var(OPT_INT, "num_quickbar_slots", "numqbslots", &num_quickbar_slots, change_int, 6.0f,
            "Number Of Quickbar Item Slots", "The number of item slots of the quickbar.", 1, 1, 12);
    add_var(OPT_INT, "num_quickspell_slots", "numqsslots", &num_quickspell_slots, change_int, 6.0f,
            "Number Of Quickbar Spell Slots", "The number of spell slots of the quick spells bar.", 1, 1, 12);
    add_var(OPT_INT, "max_food_level", "maxfoodlevel", &max_food_level, change_int, 45.0f, "Maximum Food Level",
            "The food level the food bar shows as full.", 1, 10, 200);
    // The upper limit is the constant max_num_recipe_entries rather than a number written here, so
    // a change of the constant reaches the option by itself. The lower limit of 4 and the default
    // of 10 must both stay below it.
    add_var(OPT_INT, "wanted_num_recipe_entries", "wantednumrecipeentries", &wanted_num_recipe_entries,
            change_num_recipe_entries, 10.0f, "Number of recipe entries",
            "The number of recipes kept in the manufacture window.", 1, 4, max_num_recipe_entries);
    // The threshold itself counts as reached: with the default of 5000 a gain of 5000 is logged
    // and one of 4999 is not. Zero does not mean "log everything" but switches the message off,
    // which is why it is the lower limit.
    add_var(OPT_INT, "exp_log_threshold", "explogthreshold", &exp_log_threshold, change_int, 5000.0f,
            "Log exp gain to console",
            "If you gain experience of this value or over, then a console message will be written.  Set the value to "
            "zero to disable completely.",
            1, 0, INT_MAX);
    // The buffer size limits the template itself, %s included. The name that replaces the %s is
    // not part of that size.
    add_var(OPT_STRING, "npc_mark_template", "npcmarktemplate", npc_mark_str, change_string,
            static_cast<float>(sizeof(npc_mark_str)), "NPC map mark template",
            "The template used when setting a map mark from the NPC dialogue (right click name). The %s is "
            "substituted for the NPC name.",
            1);
    // The last three numbers are lower limit, upper limit and step. From the default of 0.7, two
    // steps of 0.1 lead down to 0.5 and eight lead up to 1.5.
    add_var(OPT_FLOAT, "minimap_scale", "minimapscale", &local_minimap_size_coefficient, change_minimap_scale, 0.7f,
            "Minimap Scale", "The size of the minimap.", 1, 0.5, 1.5, 0.1);
    add_var(OPT_BOOL, "enable_user_menus", "user_menus", &enable_user_menus, toggle_user_menus, 0.0f,
            "Enable User Menus", "Show the user menus window.", 1);
    add_var(OPT_BOOL, "console_scrollbar_enabled", "console_scrollbar", &console_scrollbar_enabled,
            toggle_console_scrollbar, 1.0f, "Show Console Scrollbar", "Show a scroll bar in the console.", 1);
    add_var(OPT_FLOAT, "instance_mode_banner_height", "instance_mode_bheight", &view_mode_instance_banner_height,
            change_float, 5.0f, "Your instance banner height", "The height of your banner in instance mode.", 1, 1.0,
            12.0, 0.2);
    // Unlike the banner height above, whose range starts at 1.0, this one may go negative, down to
    // -12.0. Both share the default of 5.0, the upper limit of 12.0 and the step of 0.2, so each
    // is 35 steps away from its maximum at the start.
    add_var(OPT_FLOAT, "instance_mode_damage_height", "instance_mode_dheight", &view_mode_instance_damage_height,
            change_float, 5.0f, "Your instance heal/damage height",
            "The height of your heal and damage messages in instance mode.", 1, -12.0, 12.0, 0.2);
    add_var(OPT_BOOL, "show_game_seconds", "show_game_seconds", &show_game_seconds, change_var, 0.0f,
            "Show game seconds", "Show the game seconds on the digital clock.", 1);
    add_var(OPT_BOOL, "show_stats_in_hud", "sstats", &show_stats_in_hud, change_var, 0.0f, "Show stats in hud",
            "Show your stats in the HUD.", 1);
    add_var(OPT_BOOL, "show_statbars_in_hud", "sstatbars", &show_statbars_in_hud, change_var, 0.0f,
            "Show statbars in hud", "Show bars for the stats in the HUD.", 1);
    add_var(OPT_BOOL, "show_last_health_change_always", "slhca", &show_last_health_change_always, change_var, 0.0f,
            "Show last health change always", "Always show the last health change above the actors.", 1);
    add_var(OPT_BOOL, "logo_click_to_url", "logoclick", &logo_click_to_url, change_var, 0.0f, "Logo click to url",
            "Open the logo link when the logo is clicked.", 1);
    add_var(OPT_BOOL, "use_alpha_banner", "abanner", &use_alpha_banner, change_var, 0.0f, "Use alpha banner",
            "Draw the actor banners see-through.", 1);
    add_var(OPT_BOOL, "cm_banner_disabled", "cmbanner", &cm_banner_disabled, change_var, 0.0f, "Cm banner disabled",
            "Do not open a context menu from your banner.", 1);
    add_var(OPT_BOOL, "opaque_window_backgrounds", "opaquewin", &opaque_window_backgrounds, change_var, 0.0f,
            "Opaque window backgrounds", "Draw window backgrounds opaque.", 1);
    // A separate switch from 3d_map_markers further down: that one decides whether marks are drawn
    // in the 3D view at all, this one which of them. By default the marks are on and the filter is
    // off.
    add_var(OPT_BOOL, "filter_3d_map_markers", "filter3dmarks", &filter_marks_3d, change_var, 0.0f,
            "Filter 3d map markers", "Show only the 3D map markers that pass the map mark filter.", 1);
    add_var(OPT_BOOL, "pin_minimap", "pinminimap", &pin_minimap, change_var, 0.0f, "Pin minimap",
            "Keep the minimap in place.", 1);
    add_var(OPT_BOOL, "show_poison_count", "poison_count", &show_poison_count, change_var, 0.0f, "Show poison count",
            "Show how many poison doses are left on the inventory.", 1);
    // Master switch for the im_ options that follow, four for creatures and five for other
    // players. They all default to off, so turning on instance mode alone selects none of those
    // details until the player picks some.
    add_var(OPT_BOOL, "use_view_mode_instance", "instance_mode", &view_mode_instance, change_var, 0.0f,
            "Use view mode instance", "Instance mode: show only the banner details chosen below.", 1);
    add_var(OPT_BOOL, "im_creature_view_names", "im_cnm", &im_creature_view_names, change_var, 0.0f,
            "Im creature view names", "Instance mode: show the names of creatures.", 1);
    add_var(OPT_BOOL, "im_creature_view_hp", "im_chp", &im_creature_view_hp, change_var, 0.0f, "Im creature view hp",
            "Instance mode: show the health of creatures.", 1);
    add_var(OPT_BOOL, "im_creature_view_hp_bar", "im_chpbar", &im_creature_view_hp_bar, change_var, 0.0f,
            "Im creature view hp bar", "Instance mode: show the health bars of creatures.", 1);
    add_var(OPT_BOOL, "im_creature_banner_bg", "im_cbbg", &im_creature_banner_bg, change_var, 0.0f,
            "Im creature banner bg", "Instance mode: draw a background behind creature banners.", 1);
    add_var(OPT_BOOL, "im_other_player_view_names", "im_opnm", &im_other_player_view_names, change_var, 0.0f,
            "Im other player view names", "Instance mode: show the names of other players.", 1);
    add_var(OPT_BOOL, "im_other_player_view_hp", "im_ophp", &im_other_player_view_hp, change_var, 0.0f,
            "Im other player view hp", "Instance mode: show the health of other players.", 1);
    add_var(OPT_BOOL, "im_other_player_view_hp_bar", "im_ophpbar", &im_other_player_view_hp_bar, change_var, 0.0f,
            "Im other player view hp bar", "Instance mode: show the health bars of other players.", 1);
    add_var(OPT_BOOL, "im_other_player_banner_bg", "im_opbbg", &im_other_player_banner_bg, change_var, 0.0f,
            "Im other player banner bg", "Instance mode: draw a background behind other players' banners.", 1);
    // Has no counterpart among the creature options. It concerns the banner of another player as a
    // whole and the time it is shown, not one detail on it.
    add_var(OPT_BOOL, "im_other_player_show_banner_on_damage", "im_opbdmg", &im_other_player_show_banner_on_damage,
            change_var, 0.0f, "Im other player show banner on damage",
            "Instance mode: show another player's banner while it takes damage.", 1);
    add_var(OPT_BOOL, "show_fps", "fps", &show_fps, change_var, 1.0f, "Show fps", "Show the frame rate.", 1);
    add_var(OPT_BOOL, "view_analog_clock", "analog", &view_analog_clock, change_var, 1.0f, "View analog clock",
            "Show the analog clock in the HUD.", 1);
    add_var(OPT_BOOL, "view_digital_clock", "digit", &view_digital_clock, change_var, 1.0f, "View digital clock",
            "Show the digital clock in the HUD.", 1);
    add_var(OPT_BOOL, "view_knowledge_bar", "knowledge_bar", &view_knowledge_bar, change_var, 1.0f,
            "View knowledge bar", "Show the knowledge bar in the HUD.", 1);
    add_var(OPT_BOOL, "view_hud_timer", "timer", &view_hud_timer, change_var, 1.0f, "View hud timer",
            "Show the timer in the HUD.", 1);
    add_var(OPT_BOOL, "show_help_text", "shelp", &show_help_text, change_var, 1.0f, "Show help text",
            "Show help texts when the mouse rests over buttons.", 1);
    add_var(OPT_BOOL, "always_enlarge_text", "aetext", &always_enlarge_text, change_var, 1.0f, "Always enlarge text",
            "Always enlarge the texts of the HUD when the mouse is over them.", 1);
    add_var(OPT_BOOL, "show_item_desc_text", "showitemdesctext", &show_item_desc_text, change_var, 1.0f,
            "Show item desc text", "Show the description of the item under the mouse.", 1);
    add_var(OPT_BOOL, "use_alpha_border", "aborder", &use_alpha_border, change_var, 1.0f, "Use alpha border",
            "Draw smooth window borders.", 1);
    // A C++ identifier cannot begin with a digit, so the ini name and the variable marks_3d have
    // to differ here.
    add_var(OPT_BOOL, "3d_map_markers", "3dmarks", &marks_3d, change_var, 1.0f, "3d map markers",
            "Show map marks in the 3D view.", 1);
    add_var(OPT_BOOL, "item_window_on_drop", "itemdrop", &item_window_on_drop, change_var, 1.0f,
            "Item window on drop", "Open the ground items window when you drop items.", 1);
    add_var(OPT_BOOL, "rotate_minimap", "rotateminimap", &rotate_minimap, change_var, 1.0f, "Rotate minimap",
            "Turn the minimap with the camera.", 1);
    add_var(OPT_BOOL, "continent_map_boundaries", "cmb", &show_continent_map_boundaries, change_var, 1.0f,
            "Continent map boundaries", "Show the map boundaries on the continent map.", 1);
    // This option and the next two write to three members of the one object dynamic_banner_colour.
    // Each passes the address of its own member, so they can be set independently of each other.
    add_var(OPT_BOOL, "your_dynamic_banner_colour", "ydbc", &dynamic_banner_colour.yourself, change_var, 1.0f,
            "Your dynamic banner colour", "Colour your health, mana and food bars by how full they are.", 1);
    add_var(OPT_BOOL, "player_dynamic_banner_colour", "pdbc", &dynamic_banner_colour.other_players, change_var, 1.0f,
            "Player dynamic banner colour", "Colour the health bars of players by how full they are.", 1);
    add_var(OPT_BOOL, "creature_dynamic_banner_colour", "cdbc", &dynamic_banner_colour.creatures, change_var, 1.0f,
            "Creature dynamic banner colour", "Colour the health bars of creatures by how full they are.", 1);
}

// Fills tab 2 with the display of chat, tabs, time warnings, the away state and filters. Besides
// registering options, it makes one direct call to a handler, for the away time, so that a value
// derived from the option is right from the start.
void add_chat_options()
{
    // The number stored is 0 for "Old behavior", 1 for "Tabbed chat" and 2 for "Chat window"; the
    // default of 1 selects the tabs. Despite its name, use_windowed_chat is therefore not a yes or
    // no value, and a test for non-zero covers both 1 and 2.
    add_var(OPT_MULTI, "windowed_chat", "winchat", &use_windowed_chat, change_windowed_chat, 1.0f,
            "Chat Display Style", "How do you want your chat to be displayed?", 2,
            {"Old behavior", "Tabbed chat", "Chat window"});
    add_var(OPT_BOOL, "enable_chat_show_hide", "ecsh", &enable_chat_show_hide, change_enable_chat_show_hide, 0.0f,
            "Enable Show/Hide For Chat", "Let the chat be shown and hidden with a key.", 2);
    add_var(OPT_BOOL, "console_input_at_top", "ciat", &console_input_at_top, change_console_input_at_top, 0.0f,
            "Console Input At Top Of Window", "Place the input line at the top of the console.", 2);
    // Value, lower limit and upper limit all come from the one object max_chat_lines, so its
    // definition is the single place to change them. The default is whatever the value is when
    // this line runs: if something altered it before init_vars, the altered number would become
    // the default.
    add_var(OPT_INT, "max_chat_lines", "mcl", &max_chat_lines.value, change_max_chat_lines,
            static_cast<float>(max_chat_lines.value), "Maximum Number Of Chat Lines",
            "The number of chat lines shown over the 3D view.", 2, max_chat_lines.lower, max_chat_lines.upper);
    // The four separate-tab switches share change_separate_flag. Only guild chat has the default 1
    // and starts in a tab of its own; local, server and moderator chat start out with 0.
    add_var(OPT_BOOL, "local_chat_separate", "locsep", &local_chat_separate, change_separate_flag, 0.0f,
            "Separate Local Chat", "Show local chat in a tab of its own.", 2);
    add_var(OPT_BOOL, "guild_chat_separate", "gmsep", &guild_chat_separate, change_separate_flag, 1.0f,
            "Separate Guild Chat", "Show guild chat in a tab of its own.", 2);
    add_var(OPT_BOOL, "server_chat_separate", "scsep", &server_chat_separate, change_separate_flag, 0.0f,
            "Separate Server Messages", "Show server messages in a tab of its own.", 2);
    add_var(OPT_BOOL, "mod_chat_separate", "modsep", &mod_chat_separate, change_separate_flag, 0.0f,
            "Separate Moderator Chat", "Show moderator chat in a tab of its own.", 2);
    // For the three time warnings -1 means "off", which is both the default and the lower limit.
    // Zero is an ordinary value in the range and not the way to switch a warning off. The upper
    // limit of 30 is in minutes, as is the value.
    add_var(OPT_INT, "time_warning_hour", "warn_h", &time_warn_h, change_int, -1.0f, "Time warning for new hour",
            "If set to -1, there will be no warning given. Otherwise, you will get a notification in your console "
            "this many minutes before the new hour.",
            2, -1, 30);
    add_var(OPT_INT, "time_warning_sun", "warn_s", &time_warn_s, change_int, -1.0f, "Time warning for dawn/dusk",
            "If set to -1, there will be no warning given. Otherwise, you will get a notification in your console "
            "this many minutes before sunrise/sunset.",
            2, -1, 30);
    add_var(OPT_INT, "time_warning_day", "warn_d", &time_warn_d, change_int, -1.0f, "Time warning for new #day",
            "If set to -1, there will be no warning given. Otherwise, you will get a notification in your console "
            "this many minutes before the new day.",
            2, -1, 30);
    // The option counts minutes, and the default of 5 stands for 300,000 milliseconds. The direct
    // call of the handler below reads afk_time_conf after add_var has run, so it must stay behind
    // this registration to see the default.
    add_var(OPT_INT, "auto_afk_time", "afkt", &afk_time_conf, set_afk_time, 5.0f, "AFK Time",
            "Minutes without input before you are set away from keyboard; 0 switches it off.", 2, 0, INT_MAX);
    // The away delay in milliseconds follows the minutes only through the handler, also for the default
    // that no qd.ini line sets.
    set_afk_time(&afk_time_conf, afk_time_conf);
    // The size is taken from afk_message itself, so enlarging that array raises the limit of the
    // option without a change here.
    add_var(OPT_STRING, "afk_message", "afkm", afk_message, change_string, static_cast<float>(sizeof(afk_message)),
            "AFK Message", "The answer sent to private messages while you are away from keyboard.", 2);
    // Differs from use_global_ignores below in its handler: a change of the filter switch goes
    // through change_global_filters, a change of the ignore switch through the common change_var.
    // Replacing the handler by the common one would drop whatever the special one does in
    // addition.
    add_var(OPT_BOOL, "use_global_filters", "gfil", &use_global_filters, change_global_filters, 1.0f, "Global Filter",
            "Use the global word filter list.", 2);
    // The variable holds 0, 1 or 2 for the labels in the order given, from the brightest to the
    // darkest. The default 0 is "Normal".
    add_var(OPT_MULTI_H, "dark_channeltext", "dark_channeltext", &dark_channeltext, change_dark_channeltext, 0.0f,
            "Channel Text Color", "The brightness of the text you type.", 2, {"Normal", "Medium", "Dark"});
    add_var(OPT_BOOL, "summoning_filter", "summ_filter", &summoning_filter, change_var, 0.0f, "Summoning filter",
            "Hide the messages about summoned creatures.", 2);
    add_var(OPT_BOOL, "mixed_message_filter", "mixedmessagefilter", &mixed_message_filter, change_var, 0.0f,
            "Mixed message filter", "Hide messages written in several languages.", 2);
    add_var(OPT_BOOL, "afk_local", "afkl", &afk_local, change_var, 0.0f, "Afk local",
            "Also answer local chat while you are away from keyboard.", 2);
    add_var(OPT_BOOL, "afk_snd_warning", "afks", &afk_snd_warning, change_var, 0.0f, "Afk snd warning",
            "Play a sound for messages that arrive while you are away from keyboard.", 2);
    add_var(OPT_BOOL, "show_timestamp", "timestamp", &show_timestamp, change_var, 0.0f, "Show timestamp",
            "Show the time in front of each chat line.", 2);
    add_var(OPT_BOOL, "emote_filter", "emote_filter", &emote_filter, change_var, 1.0f, "Emote filter",
            "Hide the emotes of other players.", 2);
    add_var(OPT_BOOL, "use_global_ignores", "gign", &use_global_ignores, change_var, 1.0f, "Use global ignores",
            "Use the global ignore list.", 2);
    add_var(OPT_BOOL, "save_ignores", "sign", &save_ignores, change_var, 1.0f, "Save ignores",
            "Save the people you ignore.", 2);
    add_var(OPT_BOOL, "caps_filter", "caps", &caps_filter, change_var, 1.0f, "Caps filter",
            "Show shouted messages in lower case.", 2);
}

// The managed windows that have a scale option of their own, in the order the options are listed.
struct window_scale_option {
    // Key of the window, handed to get_scale_WM to obtain the address of that window's scale.
    managed_window_index row;
    // The texts in this table are string literals, which exist for the whole run of the program.
    // The pointers therefore stay valid after registration, however long an option keeps them.
    const char *name;
    const char *short_name;
    const char *label;
};
// One row gives one option, so a further window needs just a row here with its own pair of names.
// The position of a row decides where its option is listed, and the loop in add_font_options
// supplies the default, the limits and the help text, which are the same for all rows. The options
// window is not in the table and is registered by itself after that loop.
constexpr window_scale_option window_scale_options[] = {
    {MW_TRADE, "trade_win_scale", "tradewinscale", "Trade window scaling factor"},
    {MW_INVENT, "item_win_scale", "itemwinscale", "Inventory window scaling factor"},
    {MW_BAGS, "bags_win_scale", "bagswinscale", "Ground bag window scaling factor"},
    {MW_SPELL, "spells_win_scale", "spellswinscale", "Spells window scaling factor"},
    {MW_STORAGE, "storage_win_scale", "storagewinscale", "Storage window scaling factor"},
    {MW_MANU, "manu_win_scale", "manuwinscale", "Manufacturing window scaling factor"},
    {MW_EMOTEWIN, "emote_win_scale", "emotewinscale", "Emote window scaling factor"},
    {MW_QUEST, "questlog_win_scale", "questlogwinscale", "Quest log window scaling factor"},
    {MW_INFO, "note_url_win_scale", "noteurlwinscale", "Notepad/URL window scaling factor"},
    {MW_BUDDY, "buddy_win_scale", "buddywinscale", "Buddy window scaling factor"},
    {MW_STATS, "stats_win_scale", "statswinscale", "Stats window scaling factor"},
    {MW_HELP, "help_win_scale", "helpwinscale", "Help window scaling factor"},
    {MW_RANGE, "ranging_win_scale", "rangingwinscale", "Ranging window scaling factor"},
    {MW_ACHIEVEMENTS, "achievements_win_scale", "achievementswinscale", "Achievements window scaling factor"},
    {MW_DIALOGUE, "dialogue_win_scale", "dialoguewinscale", "Dialogue window scaling factor"},
    {MW_QUICKBAR, "quickbar_win_scale", "quickbarwinscale", "Quickbar window scaling factor"},
    {MW_QUICKSPELLS, "quickspells_win_scale", "quickspellswinscale", "Quickspells window scaling factor"},
    {MW_CHAT, "chat_win_scale", "chatwinscale", "Chat window scaling factor"},
    {MW_CHANCOLS, "chancols_win_scale", "chancolswinscale", "Chat channel colours window scaling factor"},
};
// Shared by all rows of the table. It fits only windows whose scale answers to the keys and the
// mouse wheel; the options window has a different text because its change shows after reopening.
constexpr const char *window_scale_help =
    "Multiplied by the user interface scaling factor. With the mouse over the window: change ctrl+mousewheel "
    "up/down or ctrl+cursor up/down, set default ctrl+HOME, set initial ctrl+END.";

// Fills tab 3 with fonts, text sizes, window scales and mouse pointers. The text sizes and fonts
// come in pairs, one pair for each kind of text. The default fonts stand apart near the end, as
// strings in the buffers defined first in this file.
void add_font_options()
{
    add_var(OPT_BOOL, "disable_auto_highdpi_scale", "disautohighdpi", &disable_auto_highdpi_scale,
            change_disable_auto_highdpi_scale, 0.0f, "Disable High-DPI auto scaling",
            "Do not scale the interface up on high-DPI screens.", 3);
    add_var(OPT_BOOL, "use_ttf", "ttf", &use_ttf, change_use_ttf, 1.0f, "Use TTF", "Draw text with TrueType fonts.",
            3);
    // The size of the ttf_directory array goes where numeric options have their default. What the
    // array contains at this moment is not passed separately, only its address.
    add_var(OPT_STRING, "ttf_directory", "ttfdir", ttf_directory, change_string,
            static_cast<float>(sizeof(ttf_directory)), "TTF directory",
            "Scan this directory and its direct subdirectories for True Type fonts. This is only used when 'Use TTF' "
            "is enabled. Changes to this option only take effect after a restart of the client.",
            3);
    // Applies to ttf_directory because back() is the entry that was added last. No other add_var
    // may come between the two statements, or the validator would end up on the wrong option and
    // the directory would have none.
    our_vars.list.back()->validator = validate_ttf_directory;
    // The text sizes pick fixed elements of font_scales: 0 here, then 3 for books, 4 for the
    // notepad, 5 for rules, 6 for the encyclopedia and 7 for map marks. Elements 1 and 2 are not
    // registered; the names and the chat use separate variables with handlers of their own. The
    // range of 0.8 to 1.2 is much narrower than that of the other text sizes.
    add_var(OPT_FLOAT, "ui_text_size", "uisize", &font_scales[0], change_text_zoom, 1.0f, "UI Text Size",
            "The size of the user interface text.", 3, 0.8, 1.2, 0.01);
    // The choice list is empty at registration, so the default 0 has no label yet and is only a
    // position. font_choice_var supplies the address of the number for the given kind of text, and
    // all font options share change_font.
    add_var(OPT_MULTI, "ui_font", "uifont", font_choice_var(UI_FONT), change_font, 0.0f, "UI Font",
            "The font of the user interface.", 3, {});
    // Names and chat allow sizes up to 3.0, where books, notepad, rules, encyclopedia and map
    // marks end at 2.0. The variable is not an element of font_scales, and the handler
    // change_name_zoom is used by this option alone.
    add_var(OPT_FLOAT, "name_text_size", "nsize", &name_font_local_scale, change_name_zoom, 1.0f, "Name Text Size",
            "The size of the names above the actors.", 3, 0.1, 3.0, 0.01);
    add_var(OPT_MULTI, "name_font", "nfont", font_choice_var(NAME_FONT), change_font, 0.0f, "Name Font",
            "The font of the names above the actors.", 3, {});
    add_var(OPT_FLOAT, "chat_text_size", "csize", &chat_font_local_scale, change_chat_zoom, 1.0f, "Chat Text Size",
            "The size of the chat text.", 3, 0.1, 3.0, 0.01);
    add_var(OPT_MULTI, "chat_font", "cfont", font_choice_var(CHAT_FONT), change_font, 0.0f, "Chat Font",
            "The font of the chat.", 3, {});
    add_var(OPT_FLOAT, "book_text_size", "bsize", &font_scales[3], change_text_zoom, 1.0f, "Book Text Size",
            "The size of the text in books.", 3, 0.1, 2.0, 0.01);
    add_var(OPT_MULTI, "book_font", "bfont", font_choice_var(BOOK_FONT), change_font, 0.0f, "Book Font",
            "The font of books.", 3, {});
    // The one text size whose default is not 1.0: the notepad starts at 0.8, twenty steps of 0.01
    // smaller.
    add_var(OPT_FLOAT, "note_text_size", "notesize", &font_scales[4], change_text_zoom, 0.8f, "Notepad Text Size",
            "The size of the text in the notepad.", 3, 0.1, 2.0, 0.01);
    add_var(OPT_MULTI, "note_font", "notefont", font_choice_var(NOTE_FONT), change_font, 0.0f, "Note Font",
            "The font of the notepad.", 3, {});
    add_var(OPT_FLOAT, "rules_text_size", "rsize", &font_scales[5], change_text_zoom, 1.0f, "Rules Text Size",
            "The size of the text of the rules.", 3, 0.1, 2.0, 0.01);
    add_var(OPT_MULTI, "rules_font", "rfont", font_choice_var(RULES_FONT), change_font, 0.0f, "Rules Font",
            "The font of the rules.", 3, {});
    add_var(OPT_FLOAT, "encyclopedia_text_size", "esize", &font_scales[6], change_text_zoom, 1.0f,
            "Encyclopedia Text Size", "The size of the text of the encyclopedia.", 3, 0.1, 2.0, 0.01);
    // Takes the address of local_encyclopedia_font directly, where the other fonts ask
    // font_choice_var for it. The handler is the same change_font, so it also has to cope with
    // this variable.
    add_var(OPT_MULTI, "encyclopedia_font", "efont", &local_encyclopedia_font, change_font, 0.0f, "Encyclopedia Font",
            "The fixed-width font of the encyclopedia.", 3, {});
    // The ini name ends in "_1", the short name does not. Map marks have a size option but no font
    // option in this tab.
    add_var(OPT_FLOAT, "mapmark_text_size_1", "marksize", &font_scales[7], change_text_zoom, 1.0f,
            "Mapmark Text Size", "The size of the map mark text.", 3, 0.1, 2.0, 0.01);
    // The factor on which the window scales below build: their help text describes them as
    // multiplied by it. With 1.5 here and 0.8 for a window, that window is drawn at 1.5 * 0.8 =
    // 1.2. The lower limit of 0.75 is higher than the 0.25 allowed for a single window, as this
    // one shrinks everything at once.
    add_var(OPT_FLOAT, "ui_scale", "ui_scale", &local_ui_scale, change_ui_scale, 1.0f,
            "User interface scaling factor", "Scale the whole user interface.", 3, 0.75, 3.0, 0.01);
    // The default is the value that the variable has when this line runs, so its initial value
    // elsewhere and the default here cannot drift apart. The upper limit is cast to int because it
    // has to match the int lower limit of 1.
    add_var(OPT_INT, "cursor_scale_factor", "cursor_scale_factor", &cursor_scale_factor, change_cursor_scale_factor,
            static_cast<float>(cursor_scale_factor), "Mouse pointer scaling factor", "Scale the mouse pointer.", 3, 1,
            static_cast<int>(max_cursor_scale_factor));
    add_var(OPT_BOOL, "enable_windows_autoscale", "enable_windows_autoscale", &enable_windows_autoscale,
            change_windows_autoscale, 0.0f, "Autoscale windows to fit", "Shrink windows that do not fit the screen.",
            3);
    // Registers one option for each row, in the order of the table. get_scale_WM yields the
    // address of the window's scale, which has to remain at the same place as long as the option
    // exists, since the option works on that address. Every window starts at 1.0, which leaves the
    // interface scale unchanged, and can be set from 0.25 to 3.0 in steps of 0.01.
    for (const window_scale_option &scale : window_scale_options)
        add_var(OPT_FLOAT, scale.name, scale.short_name, get_scale_WM(scale.row), change_win_scale_factor, 1.0f,
                scale.label, window_scale_help, 3, 0.25, 3.0, 0.01);
    // Uses the same range and default as the windows of the table, but a variable and a handler of
    // its own, and the change waits until the window is opened again. The player sets this value
    // inside the very window that it scales.
    add_var(OPT_FLOAT, "options_win_scale", "optionswinscale", &qdconf_custom_scale, change_qdconf_win_scale_factor,
            1.0f, "Options window scaling factor",
            "Multiplied by the user interface scaling factor. Change will take effect after closing then reopening "
            "the window.",
            3, 0.25, 3.0, 0.01);
    add_var(OPT_BOOL, "sdl_cursors", "sdl_cursors", &sdl_cursors, change_sdl_cursor, 1.0f,
            "Use Standard Black/White Mouse Pointers", "Use the system's black and white mouse pointers.", 3);
    // Concerns the coloured pointers only, while sdl_cursors above chooses the black and white
    // ones and is on by default. With the defaults this size therefore has no visible effect.
    add_var(OPT_FLOAT, "pointer_size", "pointer_size", &pointer_size, change_float, 1.0f, "Coloured Pointer Size",
            "The size of the coloured mouse pointers.", 3, 0.25, 4.0, 0.05);
    // This and the six options that follow expose the buffers defined first in the file. The text
    // there at start is the default font; a text set through the option replaces it and is then
    // what #set_default_fonts restores. The label simply repeats the ini name.
    add_var(OPT_STRING_INI, "def_ui_font", "def_ui_font", def_ui_font_str, change_string,
            static_cast<float>(sizeof(def_ui_font_str)), "def_ui_font",
            "The default user interface font, restored by #set_default_fonts.", 3);
    add_var(OPT_STRING_INI, "def_name_font", "def_name_font", def_name_font_str, change_string,
            static_cast<float>(sizeof(def_name_font_str)), "def_name_font",
            "The default name font, restored by #set_default_fonts.", 3);
    add_var(OPT_STRING_INI, "def_chat_font", "def_chat_font", def_chat_font_str, change_string,
            static_cast<float>(sizeof(def_chat_font_str)), "def_chat_font",
            "The default chat font, restored by #set_default_fonts.", 3);
    add_var(OPT_STRING_INI, "def_note_font", "def_note_font", def_note_font_str, change_string,
            static_cast<float>(sizeof(def_note_font_str)), "def_note_font",
            "The default notepad font, restored by #set_default_fonts.", 3);
    add_var(OPT_STRING_INI, "def_book_font", "def_book_font", def_book_font_str, change_string,
            static_cast<float>(sizeof(def_book_font_str)), "def_book_font",
            "The default book font, restored by #set_default_fonts.", 3);
    add_var(OPT_STRING_INI, "def_rules_font", "def_rules_font", def_rules_font_str, change_string,
            static_cast<float>(sizeof(def_rules_font_str)), "def_rules_font",
            "The default rules font, restored by #set_default_fonts.", 3);
    add_var(OPT_STRING_INI, "def_encyclopedia_font", "def_encyclopedia_font", def_encyclopedia_font_str,
            change_string, static_cast<float>(sizeof(def_encyclopedia_font_str)), "def_encyclopedia_font",
            "The default encyclopedia font, restored by #set_default_fonts.", 3);
    // The flag is reached through get_scale_flag_MW, which returns its address, instead of being
    // named here. Its sense is negative: 0, the default, leaves the keys and the mouse wheel
    // working.
    add_var(OPT_BOOL, "disable_window_scaling_controls", "disablewindowscalingcontrols", get_scale_flag_MW(),
            change_var, 0.0f, "Disable window scaling controls",
            "Switch off the keys and mouse wheel that scale windows.", 3);
    add_var(OPT_BOOL, "big_cursors", "big_cursors", &big_cursors, change_var, 0.0f, "Big cursors",
            "Use big mouse pointers.", 3);
}

// Fills tab 4 with login details, logging, language, folders and updates. Several of these take
// effect only at the next start, as their help texts say, so a changed value and the state of the
// running client may differ for a while.
void add_server_options()
{
    add_var(OPT_STRING, "username", "u", active_username_str, change_string,
            static_cast<float>(sizeof(active_username_str)), "Username",
            "Your user name is used to log in to the game.", 4);
    // A kind of its own, OPT_PASSWORD, but registered like a string: address of the array,
    // change_string as the handler and the array size in the place of the default.
    add_var(OPT_PASSWORD, "password", "p", active_password_str, change_string,
            static_cast<float>(sizeof(active_password_str)), "Password", "Put your password here.", 4);
    // The default of 2 is the third label, "Log server messages", because the labels count from 0.
    // The last one, 3, names a separate file for the server messages.
    add_var(OPT_MULTI, "log_chat", "log", &log_chat, change_int, 2.0f, "Log Messages",
            "What is written to the chat log.", 4,
            {"Do not log chat", "Log chat only", "Log server messages", "Log server to srv_log.txt"});
    // The registered variable is rotate_chat_log_config_var, the configured wish. The change takes
    // effect at the next restart, so it should not be read as the state of the log that is open
    // now.
    add_var(OPT_BOOL, "rotate_chat_log", "rclog", &rotate_chat_log_config_var, change_rotate_chat_log, 0.0f,
            "Rotate Chat Log File", "Start a new chat log file each month. Takes effect at the next restart.", 4);
    add_var(OPT_STRING, "language", "lang", lang, change_string, static_cast<float>(sizeof(lang)), "Language",
            "The language of the client's texts; a restart is needed after a change.", 4);
    // Belongs to the language option registered just before. Keep it directly behind that call,
    // since back() always means the newest entry.
    our_vars.list.back()->validator = validate_language;
    add_var(OPT_STRING, "browser", "b", browser_name, change_string, static_cast<float>(sizeof(browser_name)),
            "Browser", "Location of your web browser (Windows users leave blank to use default browser)", 4);
    // Passes a size of 90 instead of sizeof(datadir), unlike the other string options, and has
    // change_dir_name as its handler instead of change_string. Using the full size here would let
    // longer folder names through than the limit set at the beginning of the file.
    add_var(OPT_STRING, "data_dir", "dir", datadir, change_dir_name, static_cast<float>(DATA_DIR_OPTION_SIZE),
            "Data Directory", "Place were we keep our data. Can only be changed with a Client restart.", 4);
    add_var(OPT_BOOL, "customupdate", "cup", &custom_update, change_custom_update, 1.0f, "Custom Looks Updates",
            "Download the custom looks of players.", 4);
    add_var(OPT_BOOL, "showcustomclothing", "scc", &custom_clothing, change_custom_clothing, 1.0f,
            "Show Custom clothing", "Show the custom clothing of players.", 4);
    // The version suffix is part of both names, "_v1" at the end of the ini name and of the short
    // name, while the variable has none. A change of the suffix would make this a new setting that
    // starts at the default of 0.
    add_var(OPT_BOOL_INI, "use_json_user_files_v1", "usejsonuserfiles_v1", &use_json_user_files,
            change_use_json_user_files, 0.0f, "Use New Format To Save User Files (.json)",
            "Save your user files in the newer JSON form.", 4);
    add_var(OPT_BOOL, "passmngr_enabled", "pme", &passmngr_enabled, change_var, 0.0f, "Enable Password Manager",
            "If enabled, user names and passwords are saved locally by the built-in password manager.  Multiple "
            "sets of details can be saved.  You can choose which details to use at the login screen.  The saved "
            "passwords are only obfuscated, not encrypted: anyone who can read your configuration folder can "
            "recover them.",
            4);
    add_var(OPT_BOOL, "use_perserver_updates_dir", "uaupdir", &use_perserver_updates_dir, change_var, 0.0f,
            "Use perserver updates dir", "Keep the downloaded updates in a folder for each server.", 4);
    add_var(OPT_BOOL, "buddy_log_notice", "buddy_log_notice", &buddy_log_notice, change_var, 1.0f, "Buddy log notice",
            "Tell you when buddies log in and out.", 4);
    add_var(OPT_BOOL, "write_ini_on_exit", "wini", &write_ini_on_exit, change_var, 1.0f, "Write ini on exit",
            "Save the options when the local files are saved.", 4);
    add_var(OPT_BOOL, "serverpopup", "spu", &use_server_pop_win, change_var, 1.0f, "Serverpopup",
            "Show messages from the server in a window.", 4);
    add_var(OPT_BOOL, "autoupdate", "aup", &auto_update, change_var, 1.0f, "Autoupdate",
            "Download updated data files at start.", 4);
}

// Fills tab 5. The sound system, the sound effects and the music have a switch each, and the
// volumes share one handler, one default of 1.0 and one range from 0.0 to 1.0 in steps of 0.1.
void add_audio_options()
{
    // The variable has the opposite sense of sound_on and music_on: 1 switches the system off.
    // With the defaults, 0 here and 1 for the other two, both effects and music are on.
    add_var(OPT_BOOL, "disable_sound", "nosound", &no_sound, disable_sound, 0.0f, "Disable Sound & Music System",
            "Switch the whole sound and music system off.", 5);
    add_var(OPT_STRING, "sound_device", "snddev", sound_device, change_string,
            static_cast<float>(sizeof(sound_device)), "Sound Device",
            "The sound device to use; empty for the default one.", 5);
    add_var(OPT_BOOL, "enable_sound", "sound", &sound_on, toggle_sounds, 1.0f, "Enable Sound Effects",
            "Play sound effects.", 5);
    // The overall volume for effects; the volumes for crowds, surroundings, characters, walking,
    // items, the client and warnings follow as separate variables. All of them give
    // change_sound_level as handler, which works because a handler gets the address of the changed
    // variable along with the new value.
    add_var(OPT_FLOAT, "sound_gain", "sgain", &sound_gain, change_sound_level, 1.0f, "Overall Sound Effects Volume",
            "The volume of all sound effects.", 5, 0.0, 1.0, 0.1);
    add_var(OPT_FLOAT, "crowd_gain", "crgain", &crowd_gain, change_sound_level, 1.0f, "Crowd Sounds Volume",
            "The volume of crowd sounds.", 5, 0.0, 1.0, 0.1);
    add_var(OPT_FLOAT, "enviro_gain", "envgain", &enviro_gain, change_sound_level, 1.0f,
            "Environmental Sounds Volume", "The volume of environmental sounds.", 5, 0.0, 1.0, 0.1);
    add_var(OPT_FLOAT, "actor_gain", "again", &actor_gain, change_sound_level, 1.0f, "Character Sounds Volume",
            "The volume of character sounds.", 5, 0.0, 1.0, 0.1);
    add_var(OPT_FLOAT, "walking_gain", "wgain", &walking_gain, change_sound_level, 1.0f, "Walking Sounds Volume",
            "The volume of walking sounds.", 5, 0.0, 1.0, 0.1);
    add_var(OPT_FLOAT, "gamewin_gain", "gwgain", &gamewin_gain, change_sound_level, 1.0f,
            "Item and Inventory Sounds Volume", "The volume of item and inventory sounds.", 5, 0.0, 1.0, 0.1);
    add_var(OPT_FLOAT, "client_gain", "clgain", &client_gain, change_sound_level, 1.0f, "Misc Client Sounds Volume",
            "The volume of other client sounds.", 5, 0.0, 1.0, 0.1);
    add_var(OPT_FLOAT, "warn_gain", "wrngain", &warnings_gain, change_sound_level, 1.0f, "Text Warning Sounds Volume",
            "The volume of text warning sounds.", 5, 0.0, 1.0, 0.1);
    add_var(OPT_BOOL, "enable_music", "music", &music_on, toggle_music, 1.0f, "Enable Music", "Play music.", 5);
    add_var(OPT_FLOAT, "music_gain", "mgain", &music_gain, change_sound_level, 1.0f, "Music Volume",
            "The volume of the music.", 5, 0.0, 1.0, 0.1);
}

// Fills tab 6. Unlike the other helpers it asks about the machine while it runs: it reads the
// video-mode table and the supported multisample modes, so both must be ready before init_vars is
// called.
void add_video_options()
{
    add_var(OPT_BOOL, "full_screen", "fs", &full_screen, toggle_full_screen_mode, 0.0f, "Full Screen",
            "Use the whole screen.", 6);
    // "Userdefined" must be the first and only label given here, as it takes number 0 and shifts
    // the table rows to start at 1. The default of 4 therefore means the fourth row,
    // video_modes[3]. With choice 0 the size comes from video_width and video_height.
    add_var(OPT_MULTI, "video_mode", "vid", &video_mode, switch_vidmode, 4.0f, "Video Mode", "The window size.", 6,
            {"Userdefined"});
    // Has to come after the registration, because the choices are added to an option that is
    // looked up by the name "video_mode". The names in both places must stay the same.
    add_video_mode_choices();
    // Default and lower limit are equal, 640 here and 480 for the height below, so an unset user
    // defined window is the smallest one allowed.
    add_var(OPT_INT, "video_width", "width", &video_user_width, change_int, 640.0f, "Userdefined width",
            "The width of the user defined window size.", 6, 640, INT_MAX);
    add_var(OPT_INT, "video_height", "height", &video_user_height, change_int, 480.0f, "Userdefined height",
            "The height of the user defined window size.", 6, 480, INT_MAX);
    // Zero stands for "no limit" and is the default, so it has to remain inside the range. Read as
    // a real rate it would mean no frames at all; code that divides by the limit must treat it
    // apart.
    add_var(OPT_INT, "limit_fps", "lfps", &limit_fps, change_fps, 0.0f, "Limit FPS",
            "The highest frame rate; 0 for no limit.", 6, 0, INT_MAX);
    add_var(OPT_BOOL, "enable_screensaver", "esc", &enable_screensaver, change_screensaver, 0.0f,
            "Enable Desktop Screensaver", "Let the desktop screen saver start while the client runs.", 6);
    add_var(OPT_FLOAT, "gamma", "g", &gamma_var, change_gamma, 1.0f, "Gamma", "The brightness of the screen.", 6, 0.1,
            3.0, 0.05);
    // The label of mode 0 is the first choice and the default, and add_fsaa_choices then appends
    // the supported modes after it. The call below must stay behind this one for the same reason
    // as with the video modes.
    add_var(OPT_MULTI_H, "anti_aliasing", "fsaa", &fsaa_index, change_fsaa, 0.0f, "Anti-Aliasing",
            "Smooth the edges of the 3D view. Takes effect at the next restart.", 6, {get_fsaa_mode_str(0)});
    add_fsaa_choices();
    add_var(OPT_BOOL, "use_frame_buffer", "fb", &use_frame_buffer, change_frame_buffer, 0.0f,
            "Toggle Frame Buffer Support", "Render to frame buffers for reflections and shadows.", 6);
    // The limits are given as two functions instead of numbers, which is what sets OPT_INT_F apart
    // from the OPT_INT options here. The upper limit can thus depend on what the graphics setup
    // offers instead of being fixed in this table. The two leading blanks of the label indent it
    // below the frame buffer switch, on which it depends.
    add_var(OPT_INT_F, "water_shader_quality", "water_shader_quality", &water_shader_quality,
            change_water_shader_quality, 1.0f, "  water shader quality",
            "Defines what shader is used for water rendering. Higher values are slower but look better. Needs "
            "\"toggle frame buffer support\" to be turned on.",
            6, int_zero_func, int_max_water_shader_quality);
    // Chooses between water shaders, separate from the quality number above. According to its help
    // text it works only when the driver offers the newer shader, so 1 is a wish and no proof that
    // the shader is in use.
    add_var(OPT_BOOL, "use_150_water_shader", "use_150_water_shader", &use_150_water_shader, change_150_water_shader,
            0.0f, "Use new water shader", "Use the newer water shader when the driver offers it.", 6);
    // Registers the flag defined at the beginning of this file. It has a handler of its own, so
    // setting the variable directly would bypass that handler.
    add_var(OPT_BOOL, "small_actor_texture_cache", "small_actor_tc", &small_actor_texture_cache,
            change_small_actor_texture_cache, 0.0f, "Small actor texture cache",
            "Keep fewer actor textures in memory.", 6);
    add_var(OPT_BOOL, "use_vertex_buffers", "vbo", &use_vertex_buffers, change_vertex_buffers, 0.0f,
            "Vertex Buffer Objects", "Keep vertex data on the graphics card.", 6);
    add_var(OPT_BOOL, "use_animation_program", "uap", &use_animation_program, change_use_animation_program, 1.0f,
            "Use animation program", "Animate actors on the graphics card.", 6);
    // A record of something that has happened rather than a preference. Being in the option table
    // gives it an ini name, so the fact can be remembered like any setting; the default 0 means
    // "not yet sent".
    add_var(OPT_BOOL_INI, "video_info_sent", "svi", &video_info_sent, change_var, 0.0f, "Video info sent",
            "The video information has been sent to the server.", 6);
    add_var(OPT_BOOL, "disable_gamma_adjust", "dga", &disable_gamma_adjust, change_var, 0.0f, "Disable gamma adjust",
            "Do not change the screen's brightness.", 6);
}

// Fills tab 7 with shadows, sky, particles, effects and weather. Shadows and sky use handlers of
// their own, while the plain switches at the end go through change_var.
void add_gfx_options()
{
    add_var(OPT_BOOL, "shadows_on", "shad", &shadows_on, change_shadows, 0.0f, "Shadows", "Draw shadows.", 7);
    add_var(OPT_BOOL, "use_shadow_mapping", "sm", &use_shadow_mapping, change_shadow_mapping, 0.0f, "Shadow Mapping",
            "Draw shadows with shadow maps.", 7);
    // The variable holds a position, not a size. Positions 0 to 7 give 256 * (position + 1), so
    // the default of 3 is 256 * 4 = 1024; the last two break the pattern with 3072 and 4096. A
    // label inserted in the middle would change the meaning of every position after it, the
    // default included if it lies behind.
    add_var(OPT_MULTI, "shadow_map_size", "smsize", &shadow_map_size_multi, change_shadow_map_size, 3.0f,
            "Shadow Map Size", "The size of the shadow map; larger maps are sharper and slower.", 7,
            {"256", "512", "768", "1024", "1280", "1536", "1792", "2048", "3072", "4096"});
    add_var(OPT_BOOL, "clouds_shadows", "cshad", &clouds_shadows, change_clouds_shadows, 1.0f, "Cloud Shadows",
            "Draw the shadows of clouds on the ground.", 7);
    add_var(OPT_BOOL, "show_reflection", "refl", &show_reflection, change_reflection, 1.0f, "Show Reflections",
            "Draw reflections on water.", 7);
    // The five sky switches share change_sky_var and all start at 1. Each has its own variable, so
    // the sun, the moons, the stars and the clouds can be turned off one by one.
    add_var(OPT_BOOL, "skybox_show_sky", "sky", &skybox_show_sky, change_sky_var, 1.0f, "Show Sky", "Draw the sky.",
            7);
    add_var(OPT_BOOL, "skybox_show_clouds", "sky_clouds", &skybox_show_clouds, change_sky_var, 1.0f, "Show Clouds",
            "Draw clouds in the sky.", 7);
    add_var(OPT_BOOL, "skybox_show_sun", "sky_sun", &skybox_show_sun, change_sky_var, 1.0f, "Show Sun",
            "Draw the sun.", 7);
    add_var(OPT_BOOL, "skybox_show_moons", "sky_moons", &skybox_show_moons, change_sky_var, 1.0f, "Show Moons",
            "Draw the moons.", 7);
    add_var(OPT_BOOL, "skybox_show_stars", "sky_stars", &skybox_show_stars, change_sky_var, 1.0f, "Show Stars",
            "Draw the stars.", 7);
    // The default is read from the variable at registration, so its initial value is set in one
    // place only. The unit is seconds, with 60 as the longest delay, and 0 is a valid value that
    // means an update at every frame.
    add_var(OPT_INT, "skybox_update_delay", "skybox_update_delay", &skybox_update_delay, change_int,
            static_cast<float>(skybox_update_delay), "Sky Update Delay",
            "Specifies the delay in seconds between 2 updates of the sky and the environment. A value of 0 "
            "corresponds to an update at every frame.",
            7, 0, 60);
    add_var(OPT_INT, "particles_percentage", "pp", &particles_percentage, change_particles_percentage, 100.0f,
            "Particle Percentage", "The share of particles drawn; 0 switches particles off.", 7, 0, 100);
    add_var(OPT_BOOL, "use_eye_candy", "ec", &use_eye_candy, change_eye_candy, 1.0f, "Enable Eye Candy",
            "Draw the special effects.", 7);
    // Works as a pair with min_ec_framerate. With the defaults, effects have full detail above 45
    // frames per second and the least below 15, so a rate of 30 falls between the two. The lower
    // limits of 2 and 1 leave room for the minimum below the maximum even at the bottom of the
    // range. FLT_MAX means no practical upper limit.
    add_var(OPT_FLOAT, "max_ec_framerate", "ecmaxf", &max_ec_framerate, change_max_ec_framerate, 45.0f,
            "Max Effects Framerate", "Above this frame rate the effects are drawn in full detail.", 7, 2.0, FLT_MAX,
            1.0);
    add_var(OPT_FLOAT, "min_ec_framerate", "ecminf", &min_ec_framerate, change_min_ec_framerate, 15.0f,
            "Min Effects Framerate", "Below this frame rate the effects are drawn in the least detail.", 7, 1.0,
            FLT_MAX, 1.0);
    // Compared with the level of detail of the effects, not with a frame rate. Raising it makes
    // the light columns disappear earlier, and 0 is the lowest threshold that can be set.
    add_var(OPT_INT, "light_columns_threshold", "lct", &light_columns_threshold, change_int, 5.0f,
            "Light columns threshold", "The effects level of detail below which no light columns are drawn.", 7, 0,
            INT_MAX);
    // The lower limit is 1 and not 0, so the time between two updates, one second divided by this
    // number, is always defined. The default of 40 gives an update every 25 milliseconds.
    add_var(OPT_INT, "max_idle_cycles_per_second", "micps", &max_idle_cycles_per_second, change_int, 40.0f,
            "Max Idle Cycles Per Second", "How often per second the effects are updated while nothing happens.", 7, 1,
            INT_MAX);
    // Negative sense: with the default 0 the shadows may be adjusted when the frame rate drops,
    // and 1 forbids that.
    add_var(OPT_BOOL, "no_adjust_shadows", "noadj", &no_adjust_shadows, change_var, 0.0f, "No adjust shadows",
            "Keep the shadows when the frame rate drops.", 7);
    add_var(OPT_BOOL, "enable_blood", "eb", &enable_blood, change_var, 0.0f, "Enable blood",
            "Show blood when actors are hit.", 7);
    add_var(OPT_BOOL, "use_harvesting_eye_candy", "uharvec", &use_harvesting_eye_candy, change_var, 0.0f,
            "Use harvesting eye candy", "Show an effect while you harvest.", 7);
    add_var(OPT_BOOL, "use_lamp_halo", "ulh", &use_lamp_halo, change_var, 0.0f, "Use lamp halo",
            "Draw halos around lamps.", 7);
    add_var(OPT_BOOL, "use_fancy_smoke", "ufs", &use_fancy_smoke, change_var, 0.0f, "Use fancy smoke",
            "Draw detailed smoke.", 7);
    add_var(OPT_BOOL, "render_fog", "fog", &use_fog, change_var, 1.0f, "Render fog", "Draw fog.", 7);
    add_var(OPT_BOOL, "show_weather", "weather", &show_weather, change_var, 1.0f, "Show weather",
            "Show rain, snow and other weather.", 7);
    add_var(OPT_BOOL, "special_effects", "sfx", &special_effects, change_var, 1.0f, "Special effects",
            "Show the special effects sent by the server.", 7);
}

// Fills tab 8. Options that alter the projection or the tilt have special handlers, and the values
// that only steer the camera's movement use change_float.
void add_camera_options()
{
    // Shares change_projection_float with the reflection distance and the perspective. The view
    // itself cannot go below 40.0, while the distance for reflections may go down to 0.0; both end
    // at 200.0.
    add_var(OPT_FLOAT, "far_plane", "far_plane", &far_plane, change_projection_float, 100.0f,
            "Maximum Viewing Distance", "How far you can see.", 8, 40.0, 200.0, 1.0);
    add_var(OPT_FLOAT, "far_reflection_plane", "far_reflection_plane", &far_reflection_plane, change_projection_float,
            100.0f, "Maximum Reflection Distance", "How far reflections reach.", 8, 0.0, 200.0, 1.0);
    // The default is also the lower limit, so the option can only extend the zoom: eight steps of
    // 0.5 lead from 4.0 to 8.0.
    add_var(OPT_FLOAT, "max_zoom_level", "maxzoomlevel", &max_zoom_level, change_float, 4.0f,
            "Maximum Camera Zoom Out", "How far the camera can zoom out.", 8, 4.0, 8.0, 0.5);
    add_var(OPT_FLOAT, "perspective", "perspective", &perspective, change_projection_float, 0.15f, "Perspective",
            "The strength of the perspective.", 8, 0.01, 0.8, 0.01);
    add_var(OPT_BOOL, "isometric", "isometric", &isometric, change_projection_bool, 1.0f, "Use Isometric View",
            "Look at the world without perspective.", 8);
    add_var(OPT_BOOL, "follow_cam", "folcam", &fol_cam, toggle_follow_cam, 0.0f, "Follow Camera",
            "The camera turns with your character.", 8);
    add_var(OPT_BOOL, "fol_cam_behind", "fol_cam_behind", &fol_cam_behind, toggle_follow_cam_behind, 0.0f,
            "Keep the camera behind the char", "Keep the camera behind your character.", 8);
    add_var(OPT_BOOL, "extended_cam", "extcam", &ext_cam, toggle_ext_cam, 0.0f, "Extended Camera",
            "Let the camera tilt further and follow the ground.", 8);
    // The normal and the fine speed are separate variables with the same limits and step. At the
    // defaults of 15.0 and 1.0, normal turning is fifteen times as fast as fine turning.
    add_var(OPT_FLOAT, "normal_camera_rotation_speed", "nrot", &normal_camera_rotation_speed, change_float, 15.0f,
            "Camera Rotation Speed", "How fast the camera turns.", 8, 1.0, FLT_MAX, 0.5);
    add_var(OPT_FLOAT, "fine_camera_rotation_speed", "frot", &fine_camera_rotation_speed, change_float, 1.0f,
            "Fine Rotation Speed", "How fast the camera turns in fine steps.", 8, 1.0, FLT_MAX, 0.5);
    // The lower limit is 0.01 and not 0, so some slowing is left at every allowed setting and a
    // turn can come to an end.
    add_var(OPT_FLOAT, "normal_camera_deceleration", "ncd", &normal_camera_deceleration, change_float, 0.2f,
            "Camera Rotation Deceleration", "How fast the camera stops turning.", 8, 0.01, 1.0, 0.01);
    // The ranges of the two tilt angles do not overlap: the minimum ends at 45.0 and the maximum
    // begins at 60.0. Within these limits the lowest tilt is thus at least 15 degrees below the
    // highest, whichever values the player picks. Widening one of the ranges would give up that
    // guarantee.
    add_var(OPT_FLOAT, "min_tilt_angle", "min_tilt_angle", &min_tilt_angle, change_tilt_float, 30.0f,
            "Minimum tilt angle", "The lowest tilt of the camera.", 8, 20.0, 45.0, 1.0);
    add_var(OPT_FLOAT, "max_tilt_angle", "max_tilt_angle", &max_tilt_angle, change_tilt_float, 90.0f,
            "Maximum tilt angle", "The highest tilt of the camera.", 8, 60.0, 150.0, 1.0);
    // The first of four numbers that shape the follow camera. This one runs from 0.0 to 1.0 in
    // fine steps of 0.01, whereas the constant, linear and quadratic parts below go from 0.0 to
    // 10.0 in whole steps.
    add_var(OPT_FLOAT, "follow_strength", "f_strn", &fol_strn, change_float, 0.1f, "Follow Camera Snapiness",
            "How quickly the follow camera catches up.", 8, 0.0, 1.0, 0.01);
    add_var(OPT_FLOAT, "const_speed", "f_con", &fol_con, change_float, 7.0f, "Constant Speed",
            "The constant part of the follow camera's speed.", 8, 0.0, 10.0, 1.0);
    add_var(OPT_FLOAT, "lin_speed", "f_lin", &fol_lin, change_float, 1.0f, "Linear Decel.",
            "The linear slowing of the follow camera.", 8, 0.0, 10.0, 1.0);
    add_var(OPT_FLOAT, "quad_speed", "f_quad", &fol_quad, change_float, 1.0f, "Quadratic Decel.",
            "The quadratic slowing of the follow camera.", 8, 0.0, 10.0, 1.0);
    add_var(OPT_BOOL, "ext_cam_auto_zoom", "autozoom", &ext_cam_auto_zoom, change_var, 0.0f, "Ext cam auto zoom",
            "The extended camera zooms in when something blocks its view.", 8);
}

// Fills tab 9 with switches for drawing and picking methods that some drivers have trouble with.
// All of its entries are OPT_BOOL, and two of them repeat options of earlier tabs so that they can
// also be reached from here.
void add_troubleshoot_options()
{
    // Registered in tab 7 as well, with the same names, variable, handler and default; just the
    // label and the tab differ. Both entries work on the one variable shadows_on, so a change to
    // its default or handler has to be made in both places.
    add_var(OPT_BOOL, "shadows_on", "shad", &shadows_on, change_shadows, 0.0f, "Shadow Bug", "Draw shadows.", 9);
    add_var(OPT_BOOL, "use_new_selection", "uns", &use_new_selection, change_new_selection, 1.0f, "New selection",
            "Pick objects under the mouse with the newer method.", 9);
    add_var(OPT_BOOL, "use_compiled_vertex_array", "cva", &use_compiled_vertex_array, change_compiled_vertex_array,
            1.0f, "Compiled Vertex Array", "Use compiled vertex arrays.", 9);
    add_var(OPT_BOOL, "use_point_particles", "upp", &use_point_particles, change_point_particles, 1.0f,
            "Point Particles", "Draw particles as point sprites.", 9);
    // Second entry for the option of the same name in tab 6, on the same variable. Keep the
    // default of 1 and the handler equal in both.
    add_var(OPT_BOOL, "use_animation_program", "uap", &use_animation_program, change_use_animation_program, 1.0f,
            "Use animation program", "Animate actors on the graphics card.", 9);
    add_var(OPT_BOOL, "poor_man", "poor", &poor_man, change_poor_man, 0.0f, "Poor Man",
            "If the game is running very slow for you, toggle this setting.", 9);
    add_var(OPT_BOOL, "ati_click_workaround", "atibug", &ati_click_workaround, change_var, 0.0f,
            "Ati click workaround", "Work around a picking problem of some drivers.", 9);
    // Independent of use_new_selection above: each has its own variable, and the defaults of 0
    // here and 1 there both favour the newer method.
    add_var(OPT_BOOL, "use_old_clicker", "oldmclick", &use_old_clicker, change_var, 0.0f, "Use old clicker",
            "Pick objects under the mouse with the older method.", 9);
    add_var(OPT_BOOL, "clear_mod_keys_on_focus", "clear_mod_keys_on_focus", &clear_mod_keys_on_focus, change_var,
            0.0f, "Clear mod keys on focus", "Forget held modifier keys when the window gets the focus.", 9);
    add_var(OPT_BOOL, "use_draw_range_elements", "dre", &use_draw_range_elements, change_var, 1.0f,
            "Use draw range elements", "Draw with ranged element lists.", 9);
}

} // namespace

// Meant to run once, before options are looked up by name, because each call registers everything
// anew on the same variables. Values that serve as defaults, such as those of max_chat_lines,
// cursor_scale_factor and skybox_update_delay, are read during this call, so settings must not be
// loaded into them earlier.
void init_vars()
{
    // The calls follow the tab numbers 0 to 9. The number itself is written in each add_var, so
    // swapping two calls would not move options to another tab, but it would change their order in
    // our_vars.list.
    add_controls_options();
    add_hud_options();
    add_chat_options();
    add_font_options();
    add_server_options();
    add_audio_options();
    // Needs the video-mode table and the information about multisample modes to be filled already,
    // since the choices are built from them at this moment and not when the options window opens.
    add_video_options();
    add_gfx_options();
    add_camera_options();
    // Comes after the video and graphics tabs, so its entries for use_animation_program and
    // shadows_on are the second ones of those names in the list.
    add_troubleshoot_options();
}
