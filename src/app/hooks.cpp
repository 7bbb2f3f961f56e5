// app/hooks.cpp: every hook of the lower layers, filled with the subsystems that answer it.
#include "app/hooks.h"
#include "app/local_save.h"

#include "actors/actor_hooks.h"
#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/cal.h"
#include "actors/emotes.h"
#include "actors/missiles_range.h"
#include "app/frame.h"
#include "books/books.h"
#include "books/dialogues.h"
#include "character/active_spells.h"
#include "app/qdcfg.h"
#include "app/qdconfig_handlers.h"
#include "books/questlog.h"
#include "books/questlog_window.h"
#include "books/rules.h"
#include "game/rules_root.h"
#include "character/buffs.h"
#include "character/astrology.h"
#include "character/counters.h"
#include "character/knowledge.h"
#include "character/new_character.h"
#include "character/session.h"
#include "character/stats.h"
#include "commands/invasion.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/buddy_window.h"
#include "character/spell_windows.h"
#include "character/spells.h"
#include "chat/console.h"
#include "chat/console_commands.h"
#include "chat/pm_log.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/cache.h"
#include "core/hash.h"
#include "core/print_sink.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "game/consolewin.h"
#include "game/gamewin.h"
#include "game/update_window.h"
#include "game/hud.h"
#include "game/hud_statsbar_window.h"
#include "options/keys.h"
#include "game/loading_win.h"
#include "game/tabs.h"
#include "items/bag_window.h"
#include "items/item_lists.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "items/trade.h"
#include "net/connection.h"
#include "session/certificate_popup.h"
#include "session/game_clock.h"
#include "session/login.h"
#include "options/character_options.h"
#include "options/qdconfig.h"
#include "render/actor_textures.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/noise.h"
#include "render/shadows.h"
#include "ui/cursors.h"
#include "sky/highlight.h"
#include "sky/select.h"
#include "sky/particles.h"
#include "sky/skybox.h"
#include "sky/special_effects.h"
#include "sky/water.h"
#include "sky/weather.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"
#include "world/map.h"
#include "world/map_view.h"
#include "world/marks.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/minimap.h"
#include "world/missiles.h"
#include "world/pathfinder.h"

#include <cstdlib>

#include <string>
#include <strings.h>

namespace {

// Returns the window's state at the moment of the call. The cache is given the function, not a
// value, so later showing or hiding is noticed.
int game_view_shown() { return get_show_window(layout.game_root_win); }

// The unused first parameter is there to fit the listener signature of tile_highlight; the tile
// coordinates are narrowed to short for add_highlight.
void highlight_tile(void *, int x, int y, int kind)
{
    add_highlight(static_cast<short>(x), static_cast<short>(y), kind);
}

void install_chat_listeners()
{
    // Installing twice (the tests do) must not flash a tile twice.
    tile_highlight.unsubscribe(highlight_tile);
    tile_highlight.subscribe(highlight_tile);
}

// The lambda captures nothing, which lets it convert to the plain function pointer the table
// holds.
const ui_hook_table toolkit_hooks = {
    .get_date = [](void (*callback)(const char *)) { get_date(callback); },
};

// The managed windows' openers, which belong to the windows' own modules.
void install_managed_window_functions()
{
    // Entries are written one by one by window index, so other fields of managed_windows stay as
    // they are and a repeated install just writes the same pointers. Only the chat window also
    // gets its own toggle and showable functions, and only the options window a fit_to_screen.
    managed_windows[MW_STATS].display = display_tab_stats;
    managed_windows[MW_HELP].display = display_tab_help;
    managed_windows[MW_INFO].display = display_tab_info;
    managed_windows[MW_BUDDY].display = display_buddy;
    managed_windows[MW_INVENT].display = display_items_menu;
    managed_windows[MW_TRADE].display = display_trade_menu;
    managed_windows[MW_SPELL].display = display_sigils_menu;
    managed_windows[MW_STORAGE].display = display_storage_menu;
    managed_windows[MW_MANU].display = display_manufacture_menu;
    managed_windows[MW_EMOTEWIN].display = display_emotes_menu;
    managed_windows[MW_RANGE].display = display_range_win;
    managed_windows[MW_OPTS].display = display_qdconfig_win;
    managed_windows[MW_OPTS].fit_to_screen = calc_config_windows_autoscale;
    managed_windows[MW_MINIMAP].display = display_minimap;
    managed_windows[MW_CHAT].display = open_chat;
    managed_windows[MW_CHAT].toggle = toggle_chat;
    managed_windows[MW_CHAT].showable = is_chat_shown;
    managed_windows[MW_INVASION].display = display_invasion_win;
    managed_windows[MW_QUEST].display = display_questlog;
}

// The initialisers are positional and must follow the member order of shadow_scene_passes.
// Swapping two functions of the same signature would still compile but run the wrong pass.
const shadow_scene_passes scene_owners = {
    draw_lake_tiles,         draw_tile_map,  display_2d_objects,
    display_objects,         display_ground_objects, display_alpha_objects,
    display_blended_objects, display_actors, draw_3d_object_shadow_material,
    display_3d_objects_of_kinds,
};

// What the effects follow of the actors, the missiles and the placed objects above them.
const ec_hook_table effect_owners = {
    .bones = {get_actor_bone_id, cal_get_actor_bone_world_point, cal_get_actor_skeleton_points},
    .lock_actors = get_locked_actors_list,
    .release_actors = release_locked_actors_list,
    .get_actor = get_actor_from_id,
    .get_self = get_self,
    .view_actor = get_actor_effect_view,
    .view_missile = get_missile_effect_view,
    .view_object = get_object_effect_view,
};

const actor_hook_table actor_owners = {
    .draw_buffs = draw_buffs,
    .draw_floating_messages = drawactor_floatingmessages,
    .has_floating_messages = actor_has_floating_messages,
};

// Gives 0 both when the own actor stands still and when there is none. The actor pointer is used
// only between the lock and the release, since the list may change once the lock is gone.
int own_actor_moving()
{
    actor *me = nullptr;
    locked_list_token *token = lock_and_get_self(&me);
    const int moving = me != nullptr && on_the_move(me) ? 1 : 0;
    release_locked_actors_list(token);
    return moving;
}

// The pathfinder runs under the actors list's lock, which the connection takes only after it.
int plan_walk(short *x, short *y)
{
    // The result has three values: 0 means no planning was done and the target stands, 1 means a
    // path was found and the target was rewritten, -1 means a path was wanted but none was found.
    if (!always_pathfinding)
        return 0;
    actor *me = nullptr;
    locked_list_token *token = lock_and_get_self(&me);
    int planned = 0;
    // The distance is the sum of both axes. From tile (10, 10), a target of (11, 11) is 2 away and
    // returns 0 without a search, while (12, 11) is 3 away and goes to the pathfinder.
    if (me != nullptr && std::abs(me->x_tile_pos - *x) + std::abs(me->y_tile_pos - *y) >= 3) {
        // The caller's coordinates are replaced by the pathfinder's own destination tile, and only
        // on success; with -1 or 0 they keep the values passed in.
        if (pf_find_path(*x, *y) && pf_dst_tile != nullptr) {
            *x = static_cast<short>(pf_dst_tile->x);
            *y = static_cast<short>(pf_dst_tile->y);
            planned = 1;
        } else {
            planned = -1;
        }
    }
    // Every outcome after the lock passes through this one release. An early return added above it
    // would leave the actors list locked.
    release_locked_actors_list(token);
    return planned;
}

const connection_hook_table connection_owners = {
    .draw_scene = draw_scene,
    .own_actor_moving = own_actor_moving,
    .find_path = plan_walk,
};

// What follows the connection's events, in the order of its effects; again from the start each time the
// hooks are installed.
void listen_to_connection()
{
    // Emptying the events first keeps a second install from running each effect twice. It also
    // drops listeners that other code added earlier, so those have to subscribe after
    // install_hooks.
    for (auto *event : {&connecting_to_server, &logging_in_again, &connection_made, &connection_ready,
                        &connection_lost})
        event->clear();
    // Cleared apart from the loop because its listeners take a title and a question as well, which
    // makes it a different type from the events above.
    certificate_doubted.clear();
    connecting_to_server.subscribe([](void *) { clear_buddy(); });
    connecting_to_server.subscribe([](void *) { forget_pending_login(); });
    // The old identity and actors are dropped before the next listener sends the login, so that
    // nothing from the previous session is still in place when the server answers.
    logging_in_again.subscribe([](void *) {
        yourself = -1;
        you_sit = 0;
        destroy_all_actors();
    });
    logging_in_again.subscribe([](void *) { send_login_info(); });
    // Resets what was remembered from an earlier connection: the storage list, the awaited quest
    // log entry, harvesting, the special day and an open trade.
    connection_made.subscribe([](void *) {
        have_storage_list = 0;
        clear_waiting_for_questlog_entry();
        clear_now_harvesting();
        clear_today_is_special_day();
        trading_window_exit();
    });
    connection_ready.subscribe([](void *) { send_pending_login(); });
    // Harvesting is cleared here as well as on a new connection, so the half-second harvesting
    // check does not go on seeing it as active while disconnected.
    connection_lost.subscribe([](void *) { clear_now_harvesting(); });
    connection_lost.subscribe([](void *) { show_disconnect_on_login(); });
    game_minute_passed.clear();
    game_minute_passed.subscribe([](void *) { new_minute_console(); });
    certificate_doubted.subscribe([](void *, const char *title, const char *question) {
        ask_about_certificate(title, question);
    });
}

void toggle_options_window()
{
    constexpr int managed_options_window = 18;
    const int options = get_id_MW(managed_options_window);
    // A negative id means the window has no place in the window manager yet; it counts as not
    // shown, so the toggle opens it.
    if (options >= 0 && get_show_window(options))
        hide_window(options);
    else
        display_qdconfig_win();
}

// The login screen opens the options window over itself: on top, not inside the game's root window that
// is hidden behind the login screen.
void toggle_options_window_on_top()
{
    // The flag is raised only around this one call, so the options window opened by any other
    // route finds it back at 0.
    force_qdconfig_win_ontop = 1;
    toggle_options_window();
    force_qdconfig_win_ontop = 0;
}

// Login gets the on-top variant, not the plain toggle, which would open the window behind the
// login screen.
const login_hook_table login_owners = {
    .toggle_options_window = toggle_options_window_on_top,
};

} // namespace

// Unlike install_hooks, nothing here clears earlier subscriptions, so a second call could make
// listeners run twice. The sequence is part of the behaviour: a new init belongs where its
// listener's effect has to fall among the others, not simply at the end.
void subscribe_listeners()
{
    init_skybox_timing();
    init_map_sky();
    init_map_water();
    init_map_weather();
    init_scene_picking();
    init_actor_special_effects();
    init_speech_over_heads();
    init_minimap_actor_dots();
    init_water_ripples();
    init_ec_lights();
    init_proportional_moves();
    init_highdpi_scaling();
    init_after_ini();
    init_local_save();
    init_qdconfig_widgets();
    init_summon_attack_mode();
    init_loading_win();
    init_console_window();
    init_hide_all_windows();
    init_input_line_paste();
    init_update_window();
    init_emote_requests();
    init_dialogues();   // before the storage window: the map switch closed them in this order
    init_storage_window();
    init_trade_log();
    init_buffs();
    init_ranging_experience();
    init_missed_shot_text();
    init_poison_count();
    init_item_uids();
    init_death_counter();
    init_castability();
    init_knowledge();
    init_astrology();
    init_book_reach_text();
    init_knowledge_books();
    init_move_to_attacked();
    init_hud_statsbar_window();
    init_ranging_lock();
    init_item_action_modes();
    init_particle_places();
    init_map_particles();   // after the windows that close as a map is left, as the switch did
}

// Safe to repeat: sinks and tables are overwritten, and the listeners are removed before they are
// added again. Each table is assigned whole, so a single hook that a test replaced beforehand is
// lost, and replacements have to be made after this call.
void install_hooks()
{
    set_print_sink(put_colored_text_in_buffer);
    set_chat_log_sink(write_to_log);
    set_message_filter(skip_message);
    install_chat_listeners();
    cache_set_game_view_check(game_view_shown);
    scene_passes = scene_owners;
    ui_hooks = toolkit_hooks;
    install_managed_window_functions();
    actor_hooks = actor_owners;
    ec_hooks = effect_owners;
    connection_hooks = connection_owners;
    // Subscribes to the connection's events, whereas the table assigned just before it holds the
    // calls the connection makes for an answer, such as find_path.
    listen_to_connection();
    login_hooks = login_owners;
}
