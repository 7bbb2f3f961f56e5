// The keyboard road of the root windows: the keys every root window shares, the game window's camera,
// turn and view keys, the chat input line and the hide-all-windows toggle.
#include "game/gamewin.h"
#include "game/hud_quickbar_window.h"

#include "actors/actor_banner.h"
#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "character/spells.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/console_view.h"
#include "chat/pm_log.h"
#include "chat/text.h"
#include "chat/url.h"
#include "core/loop_state.h"
#include "game/hud.h"
#include "game/hud_quickspells_window.h"
#include "game/tabs.h"
#include "items/bag_window.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/keys.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/screenshot.h"
#include "render/shadows.h"
#include "sky/particles.h"
#include "sky/weather.h"
#include "ui/font.h"
#include "ui/paste.h"
#include "ui/qdwindows.h"
#include "world/map_view.h"
#include "world/marks.h"
#include "world/minimap.h"
#include "world/tiles.h"

#include <SDL.h>

#include <cstring>

// Takes a key press through a chain of handlers in which the first to return 1 ends the journey.
// keypress_game_handler tries the shared keys of keypress_root_common, then the camera and turn
// keys, which never end it, then view_keys, and last the chat line in text_input_handler. The
// order decides which action wins when bindings overlap. keep_grabbing_mouse links two ends of the
// code: release_grab_for_view sets it on leaving the game view, and return_to_gamewin_common uses
// it up.
int keep_grabbing_mouse = 0;

namespace {

// These are SDL key codes. A key without a character carries its scan code with bit 0x40000000
// set, so Down, scan code 0x51, is 0x40000051.
constexpr uint32_t key_return = 13, key_keypad_enter = 0x40000058, key_backspace = 8, key_escape = 27;
constexpr uint32_t key_down = 0x40000051, key_up = 0x40000052;
constexpr uint32_t key_f6 = 0x4000003f, key_f8 = 0x40000041, key_f9 = 0x40000042;
constexpr uint32_t grave_accent = 0x60;
constexpr int max_typed_line = 160;

bool is_return(uint32_t key) { return key == key_return || key == key_keypad_enter; }
bool alt_held(uint16_t mod) { return (mod & KMOD_ALT) != 0; }
bool ctrl_held(uint16_t mod) { return (mod & KMOD_CTRL) != 0; }

void send_byte_message(uint8_t type)
{
    const unsigned char message[1] = {type};
    my_tcp_send(message, 1);
}

void print_green(const char *text)
{
    put_colored_text_in_buffer(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text),
                               static_cast<int>(std::strlen(text)));
}

// Returns 1 so that root_binding can flip a setting and report the key as taken in one statement.
int flip(int *value)
{
    *value = *value ? 0 : 1;
    return 1;
}

void touch_last_summoned()
{
    const int id = get_id_last_summoned();
    if (id < 0)
        return;
    // The actor is looked up only to learn whether it is still in the list; its data is not read.
    // The lock is released before the message goes out, so sending does not hold up other users of
    // the list.
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(id, &a);
    if (token == nullptr)
        return;
    release_locked_actors_list(token);
    // Five bytes: the message type, then the actor id in four.
    unsigned char message[5] = {client_msg::TOUCH_PLAYER};
    const uint32_t uid = static_cast<uint32_t>(id);
    std::memcpy(message + 1, &uid, sizeof uid);   // little-endian on every platform we build for
    my_tcp_send(message, sizeof message);
}

void toggle_afk()
{
    if (afk) {
        go_ifk();
    } else {
        go_afk();
        // One past the delay: the idle check coming back at exactly the delay would end it again at once.
        last_action_time = static_cast<uint32_t>(cur_time - static_cast<uint32_t>(afk_time) - 1);
    }
}

void toggle_target_close()
{
    toggle_OPT_BOOL_by_name("target_close_clicked_creature");
    // Read after the toggle, so the text reports the new state.
    print_green(target_close_clicked_creature ? close_click_targetting_on_str : close_click_targetting_off_str);
}

void flip_top_opacity()
{
    if (window_info *win = window_from_id(top_SWITCHABLE_OPAQUE_window_drawn))
        win->opaque = win->opaque ? 0 : 1;
}

// The command history's next (Down) or previous (Up) line into the input field.
void history_into_input(bool up)
{
    const char *line = up ? history_get_line_up() : history_get_line_down();
    if (line != nullptr)
        put_string_in_input_field(reinterpret_cast<const unsigned char *>(line));
}

// The keys that open a tab of a tabbed window.
struct tab_key {
    // The table keeps pointers to the binding and to the collection id, so both are read when a
    // key is pressed and not when the table is built.
    const key_def *binding;
    int window;
    const int *collection;
    int tab;
};
const tab_key tab_keys[] = {
    {&K_STATS, MW_STATS, &tabbed.tab_stats_collection_id, 0},
    {&K_SESSION, MW_STATS, &tabbed.tab_stats_collection_id, 3},
    {&K_COUNTERS, MW_STATS, &tabbed.tab_stats_collection_id, 2},
    {&K_KNOWLEDGE, MW_STATS, &tabbed.tab_stats_collection_id, 1},
    {&K_ENCYCLOPEDIA, MW_HELP, &tabbed.tab_help_collection_id, 2},
    {&K_HELP, MW_HELP, &tabbed.tab_help_collection_id, 0},
    {&K_HELPSKILLS, MW_HELP, &tabbed.tab_help_collection_id, 1},
    {&K_RULES, MW_HELP, &tabbed.tab_help_collection_id, 3},
    {&K_NOTEPAD, MW_INFO, &tabbed.tab_info_collection_id, 0},
    {&K_BROWSERWIN, MW_INFO, &tabbed.tab_info_collection_id, 1},
};

// Whether the key shows or hides a window or a view (the console, the map, a managed window, a tab of a
// tabbed one): while the connection is down these keep working, so that the player can read why.
bool shows_a_window(uint32_t key, uint32_t ch, uint16_t mod)
{
    const auto is = [key, mod](const key_def &binding) { return key_def_matches(binding, key, mod) != 0; };
    if (ch == grave_accent || is(K_CONSOLE) || is(K_MAP) || is(K_MARKFILTER) || is(K_HIDEWINS))
        return true;
    for (const tab_key &t : tab_keys)
        if (is(*t.binding))
            return true;
    // Without this check, pressing a managed window's plain key while disconnected would reconnect
    // instead of opening the window.
    for (int i = 0; i < MW_MAX; ++i)
        if (match_keydef_MW(i, key, mod))
            return true;
    return false;
}

// The toggles and actions of the root-window bindings table, first match wins.
int root_binding(uint32_t key, uint16_t mod)
{
    struct view_toggle {
        const key_def *binding;
        int *value;
    };
    // Every entry here just flips an int, so a new view toggle needs only a row. An earlier row
    // wins if two share a key.
    const view_toggle toggles[] = {
        {&K_HEALTHBAR, &view_health_bar}, {&K_VIEWETHER, &view_ether},
        {&K_ETHERBARS, &view_ether_bar},  {&K_VIEWFOOD, &view_food},
        {&K_FOODBAR, &view_food_bar},     {&K_VIEWTEXTASOVERTEXT, &view_chat_text_as_overtext},
        {&K_VIEWNAMES, &view_names},      {&K_VIEWHP, &view_hp},
        {&K_SHADOWS, &clouds_shadows},
    };
    const auto is = [key, mod](const key_def &binding) { return key_def_matches(binding, key, mod) != 0; };

    if (is(K_SUMMONINGMENU)) {
        touch_last_summoned();
        return 1;
    }
    if (is(K_HIDEWINS)) {
        hide_all_windows();
        return 1;
    }
    for (const view_toggle &t : toggles)
        if (is(*t.binding))
            return flip(t.value);
    if (is(K_RANGINGLOCK)) {
        flip(&ranging_lock);
        print_green(ranging_lock ? ranginglock_enabled_str : ranginglock_disabled_str);
        return 1;
    }
    for (const tab_key &t : tab_keys)
        if (is(*t.binding)) {
            view_tab(t.window, *t.collection, t.tab);
            return 1;
        }
    struct mode_key {
        const key_def *binding;
        int mode;
    };
    for (const mode_key &m : {mode_key{&K_WALK, ACTION_MODE_WALK}, mode_key{&K_LOOK, ACTION_MODE_LOOK},
                              mode_key{&K_USE, ACTION_MODE_USE}})
        if (is(*m.binding)) {
            switch_action_mode(m.mode);
            return 1;
        }
    if (is(K_AFK))
        toggle_afk();
    else if (is(K_TARGET_CLOSE))
        toggle_target_close();
    else if (is(K_SIT)) {
        // Asks for the opposite of the present state: 0 while sitting, 1 while standing. you_sit
        // itself is not changed here.
        const unsigned char message[2] = {client_msg::SIT_DOWN, static_cast<unsigned char>(you_sit ? 0 : 1)};
        my_tcp_send(message, sizeof message);
    } else if (is(K_BROWSER))
        open_last_seen_url();
    else if (key == key_escape)
        root_key_to_input_field(key, 0, mod);
    else if (is(K_NEXT_CHAT_TAB))
        next_channel_tab();
    else if (is(K_PREV_CHAT_TAB))
        prev_channel_tab();
    else if (is(K_WINDOWS_ON_TOP))
        toggle_OPT_BOOL_by_name("windows_on_top");
    else if (is(K_SCREENSHOT))
        makeScreenShot();
    else if (is(K_OPAQUEWIN))
        flip_top_opacity();
    else if (is(K_REPEATSPELL)) {
        // A trade in progress takes the key for itself.
        if (!get_show_window(get_id_MW(MW_TRADE)))
            repeat_spell();
    } else
        return 0;
    // Reached by every branch of the chain above that matched, even one that did nothing, such as
    // the repeat-spell key while the trade window is shown.
    return 1;
}

} // namespace

void turn_camera(float sign, float speed, int duration)
{
    camera_rotation_speed = sign * speed;
    // The duration is replaced, not added to, so repeated presses do not pile up turning time as
    // they do in tilt_camera.
    camera_rotation_duration = duration;
    camera_rotation_deceleration = normal_camera_deceleration * 0.0005f;
    // Moves what camera_kludge gained since last_kludge into hold_camera, then advances the mark
    // so that the same gain is not counted twice. With hold_camera 10, camera_kludge 30 and
    // last_kludge 25, hold_camera becomes 15 and last_kludge 30.
    if (fol_cam && !fol_cam_behind) {
        hold_camera += camera_kludge - last_kludge;
        last_kludge = camera_kludge;
    }
}

void tilt_camera(float sign)
{
    camera_tilt_speed = sign * normal_camera_rotation_speed * 0.0005f;
    // Each call adds 100 to what is left, so a repeating key lengthens the tilt, while speed and
    // deceleration are set anew.
    camera_tilt_duration += 100;
    camera_tilt_deceleration = normal_camera_deceleration * 0.0005f;
}

void zoom_camera(int direction)
{
    // Repeats in one direction add up, 100, 200, 300, but a change of direction starts again at
    // 100, so the camera does not first work off the old zoom time in the new direction.
    camera_zoom_duration = camera_zoom_dir == direction ? camera_zoom_duration + 100 : 100;
    camera_zoom_dir = direction;
}

namespace {

// The first group of the game window's keys: several may act, and the key goes on afterwards.
void camera_and_turn_keys(uint32_t key, uint16_t mod)
{
    const auto is = [key, mod](const key_def &binding) { return key_def_matches(binding, key, mod) != 0; };
    if (is(K_TURNLEFT))
        send_byte_message(client_msg::TURN_LEFT);
    if (is(K_TURNRIGHT))
        send_byte_message(client_msg::TURN_RIGHT);
    if (is(K_ADVANCE))
        move_self_forward();
    // In first person the left and right keys turn the camera the opposite way.
    const float left = first_person ? -1.0f : 1.0f;
    // Both speeds use the same factor, as 0.005 * 0.25 is 0.00125. Fine turning differs by its own
    // speed setting and by lasting 200 ms instead of 800.
    const float normal = normal_camera_rotation_speed * 0.00125f;
    const float fine = fine_camera_rotation_speed * 0.005f * 0.25f;
    if (is(K_ROTATELEFT))
        turn_camera(left, normal, 800);
    if (is(K_ROTATERIGHT))
        turn_camera(-left, normal, 800);
    if (is(K_FROTATELEFT))
        turn_camera(left, fine, 200);
    if (is(K_FROTATERIGHT))
        turn_camera(-left, fine, 200);
    if (is(K_CAMERAUP))
        tilt_camera(-1.0f);
    if (is(K_CAMERADOWN))
        tilt_camera(1.0f);
    // Zooming in does not take the key, which goes on to view_keys and the chat line; zooming out
    // is handled in view_keys and does take it.
    if (is(K_ZOOMIN))
        zoom_camera(-1);
}

// Leaving the game view for the map or the console lets the mouse go, to grab it again on return.
void release_grab_for_view()
{
    if (have_mouse) {
        // toggle_have_mouse clears have_mouse, so the flag set next is the only record that the
        // grab has to come back.
        toggle_have_mouse();
        keep_grabbing_mouse = 1;
    }
}

void toggle_hud_strips()
{
    // hud_x alone tells whether the strips are shown; both margins have to change together for
    // that test to stay true.
    if (layout.hud_x != 0) {
        layout.hud_x = 0;
        layout.hud_y = 0;
    } else {
        layout.hud_x = layout.HUD_MARGIN_X;
        layout.hud_y = layout.HUD_MARGIN_Y;
    }
    resize_root_window(layout.hud_x, layout.hud_y);
    // The window keeps its size, so old and new are equal; only the room taken by the strips has
    // changed.
    resize_all_root_windows(window_width, window_width, window_height, window_height);
}

void toggle_first_person()
{
    if (!first_person) {
        actor *self = nullptr;
        // Faces the camera the way our actor looks. If the actor cannot be found, rz stays as it
        // was and first person is entered all the same.
        if (locked_list_token *token = lock_and_get_self(&self)) {
            rz = -self->z_rot;
            release_locked_actors_list(token);
        }
        rx = -90.0f;
        first_person = 1;
        if (fol_cam)
            toggle_OPT_BOOL_by_name("follow_cam");
    } else {
        first_person = 0;
        // Limits the angle on the way out: -110 becomes -90, while -60 is kept. The follow camera
        // is not switched back on.
        if (rx < -90.0f)
            rx = -90.0f;
    }
    ++adjust_view;
    resize_root_window(layout.hud_x, layout.hud_y);
}

void weather_test()
{
    static int ison = 0;
    // Weather is stopped only if this key started it and it still has some strength. Once it has
    // faded below that, the next press starts it again instead of using up a press on stopping it.
    if (ison && weather_get_intensity() > 0.01f) {
        weather_set_area(1, -camera_x, -camera_y, 100.0f, 2, 0.0f, 0);
        ison = 0;
    } else {
        weather_set_area(1, -camera_x, -camera_y, 100.0f, 2, 1.0f, 0);
        ison = 1;
    }
}

void fire_test(uint16_t mod)
{
    actor *self = nullptr;
    locked_list_token *token = lock_and_get_self(&self);
    if (token == nullptr)
        return;
    // There are two tiles to a position unit, so x_pos 10.5 gives tile 21. The tile is worked out
    // while the list is locked, because self may not be used after the release.
    const int x = static_cast<int>(self->x_pos * 2.0), y = static_cast<int>(self->y_pos * 2.0);
    release_locked_actors_list(token);
    if (mod & KMOD_SHIFT)
        remove_fire_at_tile(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    else
        add_fire_at_tile(1, static_cast<uint16_t>(x), static_cast<uint16_t>(y), get_tile_height(x, y));
}

// The second group: the first match wins and takes the key.
int view_keys(uint32_t key, uint32_t ch, uint16_t mod)
{
    const auto is = [key, mod](const key_def &binding) { return key_def_matches(binding, key, mod) != 0; };
    if (is(K_ZOOMOUT)) {
        zoom_camera(1);
    } else if (is(K_MAP) || is(K_MARKFILTER)) {
        // Set before the map is switched to, and left set even when switch_to_game_map fails.
        if (is(K_MARKFILTER))
            mark_filter_active = 1;
        // The game window is hidden only once the switch has succeeded; otherwise the player stays
        // in the game view with the grab untouched.
        if (switch_to_game_map()) {
            release_grab_for_view();
            hide_window(layout.game_root_win);
            show_window(get_id_MW(MW_MAP));
        }
    } else if (key == key_f6) {
        toggle_hud_strips();
    } else if (is(K_FIRST_PERSON)) {
        toggle_first_person();
    } else if (is(K_GRAB_MOUSE)) {
        toggle_have_mouse();
    } else if (is(K_EXTEND_CAM)) {
        toggle_OPT_BOOL_by_name("extended_cam");
    } else if (key == key_f8) {
        weather_test();
    } else if (key == key_f9) {
        fire_test(mod);
    } else if (ch == grave_accent || is(K_CONSOLE)) {
        release_grab_for_view();
        hide_window(layout.game_root_win);
        show_window(get_id_MW(MW_CONSOLE));
    } else {
        return 0;
    }
    return 1;
}

} // namespace

int check_quit_or_fullscreen(uint32_t key_code, uint16_t key_mod)
{
    // Bindings are compared with the masked modifiers, whereas the Alt test below reads the
    // unmasked ones.
    const uint16_t mod = static_cast<uint16_t>(key_mod & key_mod_mask);
    if (key_def_matches(K_QUIT, key_code, mod) || key_def_matches(K_QUIT_ALT, key_code, mod)) {
        exit_now = 1;
        return 1;
    }
    if (is_return(key_code) && alt_held(key_mod)) {
        toggle_full_screen();
        return 1;
    }
    return 0;
}

int keypress_root_common(uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    const uint16_t mod = static_cast<uint16_t>(key_mod & key_mod_mask);
    if (check_quit_or_fullscreen(key_code, key_mod))
        return 1;
    // Comes before the reconnect test and the bindings, so the history stays within reach while
    // the connection is down.
    if ((key_code == key_down || key_code == key_up) && ctrl_held(key_mod)) {
        history_into_input(key_code == key_up);
        return 1;
    }
    // While disconnected, a plain key that opens nothing serves as the reconnect key and is taken,
    // so it is not typed into the chat line. Ctrl and Alt combinations go on to the handlers
    // below.
    if (is_disconnected() && !ctrl_held(key_mod) && !alt_held(key_mod) && !locked_to_console &&
        !shows_a_window(key_code, key_unicode, mod)) {
        connect_to_server();
        return 1;
    }
    if (key_def_matches(K_PASTE, key_code, mod)) {
        start_paste(nullptr);
        return 1;
    }
    if (action_item_keys(key_code, key_mod))
        return 1;
    if (action_spell_keys(key_code, key_mod))
        return 1;
    if (root_binding(key_code, mod))
        return 1;
    // Managed windows come last: a key also bound to an item, a spell or a root_binding action
    // does not get this far.
    for (int i = 0; i < MW_MAX; ++i)
        if (match_keydef_MW(i, key_code, key_mod)) {
            view_window(i);
            return 1;
        }
    return 0;
}

int keypress_game_handler(window_info *, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    if (keypress_root_common(key_code, key_unicode, key_mod))
        return 1;
    const uint16_t mod = static_cast<uint16_t>(key_mod & key_mod_mask);
    // No result is looked at here, so a key that turns or tilts the camera can still match a view
    // key or be typed.
    camera_and_turn_keys(key_code, mod);
    if (view_keys(key_code, key_unicode, mod))
        return 1;
    return text_input_handler(key_code, key_unicode, key_mod);
}

int text_input_handler(uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    // The input field gets the key first; the code below edits the raw line only when the field
    // did not take it.
    if (root_key_to_input_field(key_code, key_unicode, key_mod))
        return 1;
    text_message &line = input_text_line;
    if (line.data == nullptr)
        return 0;
    const unsigned char ch = key_to_char(key_unicode);
    // A line of 159 bytes still takes one more; at 160 the character falls through and is reported
    // as not taken.
    if (ch != 0 && has_glyph(ch) && line.len < max_typed_line) {
        if (put_char_in_buffer(&line, ch, line.len))
            check_owned_and_show_console_input(layout.game_root_win);
        return 1;
    }
    if (key_code == key_backspace) {
        if (line.len == 0)
            return 0;
        const unsigned char removed = line.data[--line.len];
        // A line break is removed together with the character before it: "abc" followed by a break
        // becomes "ab". Otherwise one press would remove only the break and no visible character.
        if ((removed == '\n' || removed == '\r') && line.len > 0)
            --line.len;
        line.data[line.len] = '\0';
        return 1;
    }
    if (is_return(key_code)) {
        if (line.len == 0)
            return 0;
        // Parsing and the history work on a terminated copy, and the live line is emptied only
        // after both are done. Return on an empty line is not taken.
        std::string typed(line.data, line.data + line.len);
        parse_input(typed.data(), static_cast<int>(typed.size()));
        add_line_to_history(typed.c_str(), static_cast<int>(typed.size()));
        clear_input_line();
        return 1;
    }
    return 0;
}

void do_game_keypress(const key_def &binding)
{
    // Plays a binding as if its key had been pressed, with no character and the pointer at 0, 0.
    // Nothing happens when the game window does not exist.
    if (window_info *win = window_from_id(layout.game_root_win))
        keypress_game_handler(win, 0, 0, binding.key_code, 0, binding.key_mod);
}

void hide_all_windows()
{
    // Settled anew at each call, so a change of pin_minimap counts from the next toggle on.
    if (pin_minimap)
        clear_hideable_MW(MW_MINIMAP);
    else
        set_hideable_MW(MW_MINIMAP);
    bool any_shown = false;
    for (int i = 0; i < MW_MAX; ++i)
        if (is_hideable_MW(i) && get_window_showable_MW(i))
            any_shown = true;
    // Nothing hideable is shown, so this call brings windows back: those the last hiding pass
    // marked as open.
    if (!any_shown) {
        for (int i = 0; i < MW_MAX; ++i)
            if (is_hideable_MW(i) && was_open_MW(i))
                show_window(get_id_MW(i));
        return;
    }
    // Each hideable window is marked or unmarked, so old marks do not survive. If A was hidden
    // earlier and the player has since opened B, this pass hides B, marks it and unmarks A; the
    // next toggle brings back B alone.
    for (int i = 0; i < MW_MAX; ++i) {
        if (!is_hideable_MW(i))
            continue;
        if (get_window_showable_MW(i)) {
            hide_window(get_id_MW(i));
            // The ground bag is closed with its window; brought back, the window would show an empty bag.
            if (i == MW_BAGS) {
                client_close_bag();
                clear_was_open_MW(i);
            } else {
                set_was_open_MW(i);
            }
        } else {
            clear_was_open_MW(i);
        }
    }
}

void init_hide_all_windows()
{
    hide_all_windows_asked.subscribe([](void *) { hide_all_windows(); });
}

void return_to_gamewin_common()
{
    // toggle_have_mouse flips instead of setting, so this relies on the grab still being off since
    // release_grab_for_view. Clearing the flag keeps a second return from letting the mouse go
    // again.
    if (keep_grabbing_mouse) {
        toggle_have_mouse();
        keep_grabbing_mouse = 0;
    }
    // Both views are hidden whichever one was open, so the caller need not say where it comes
    // from.
    hide_window(get_id_MW(MW_MAP));
    hide_window(get_id_MW(MW_CONSOLE));
    show_window(layout.game_root_win);
    show_hud_windows();
}

int string_input(char *text, size_t maxlen, char ch)
{
    if (text == nullptr || maxlen == 0)
        return 0;
    // The search stops at maxlen - 1, and the terminator written next cuts off a buffer that had
    // none within its size.
    size_t len = strnlen(text, maxlen - 1);
    text[len] = '\0';
    // Tested before the glyph check, so Backspace works whether or not the font has a glyph for
    // it; on an empty text it changes nothing but is still taken.
    if (ch == '\b') {
        if (len > 0)
            text[len - 1] = '\0';
        return 1;
    }
    if (!has_glyph(static_cast<unsigned char>(ch)))
        return 0;
    // One byte is kept for the terminator: with maxlen 4, "ab" can grow to "abc", but a further
    // character is dropped and still reported as taken.
    if (len + 1 < maxlen) {
        text[len] = ch;
        text[len + 1] = '\0';
    }
    return 1;
}
