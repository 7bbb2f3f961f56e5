/*
 * Turns SDL events into calls on a replaceable set of sinks, by default the window manager's, and
 * keeps the pointer, button, focus and activity state they depend on. HandleEvent dispatches by
 * event type. Mouse events share one step, which settles the pointer position, updates the button
 * counters and then derives camera steering, clicks and drags from them. A key press leaves its
 * time and result behind, so that the text event following it can be dropped when a window already
 * took the key. Focus changes leave times too, used to discard stale modifiers and a stray Tab.
 */
#include "app/events.h"

#include "actors/actors.h"
#include "app/main_loop.h"
#include "character/active_spells.h"
#include "character/new_character.h"
#include "chat/console.h"
#include "game/gamewin.h"
#include "ui/cursors.h"
#include "session/update.h"
#include "render/actor_textures.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "sky/particles.h"
#include "ui/context_menu.h"
#include "ui/qdwindows.h"
#include "world/pathfinder.h"

#include <algorithm>

int qd_input_focus = 1;
// SDL event times in milliseconds, with 0 meaning that no gain or loss is waiting to be
// considered.
uint32_t last_gain = 0, last_loss = 0;
uint32_t last_SDL_KEYDOWN_timestamp = 0;
// A result of -1 means that the key was not taken, so its text event is still delivered.
int last_SDL_KEYDOWN_return_value = -1;
// While this is 0 no loss time is recorded, and check_focus_regain then has nothing to act on.
int clear_mod_keys_on_focus = 0;


namespace {

constexpr uint32_t focus_modifier_reset_ms = 250;
constexpr uint32_t tab_after_focus_ms = 50;
constexpr uint32_t text_after_key_ms = 10;

const event_sinks window_manager_sinks = {click_in_windows, drag_in_windows, drag_windows, end_drag_windows,
                                          keypress_in_windows};
const event_sinks *sinks = &window_manager_sinks;

// A modifier switches to another window (alt-tab and the like) without being input of its own.
bool is_modifier_key(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
        return true;
    default:
        return false;
    }
}

// The idle clock is left alone while afk_time is 0.
void note_user_action()
{
    if (afk_time != 0)
        last_action_time = cur_time;
}

// Modifiers released in another window may never be reported here, so they are cleared after a
// long enough absence. With a loss at 1000, a gain at 1200 changes nothing and keeps the loss
// time, while one at 1300 is 300 ms later, clears the modifiers and forgets the loss.
void check_focus_regain(uint32_t now)
{
    if (last_loss != 0 && now - last_loss > focus_modifier_reset_ms) {
        SDL_SetModState(KMOD_NONE);
        last_loss = 0;
    }
}

void handle_window_event(const SDL_WindowEvent &window)
{
    uint32_t now = window.timestamp;
    switch (window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        check_focus_regain(now);
        last_gain = now;
        apply_window_visibility(false, true);
        break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        if (clear_mod_keys_on_focus)
            last_loss = now;
        apply_window_visibility(true, false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // The old size must be saved first, because the update overwrites the globals and the root
        // windows are resized from both sizes.
        int old_width = window_width, old_height = window_height;
        update_window_size_and_scale();
        resize_all_root_windows(old_width, window_width, old_height, window_height);
        break;
    }
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        check_focus_regain(now);
        qd_input_focus = 1;
        last_gain = now;
        break;
    case SDL_WINDOWEVENT_LEAVE:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (clear_mod_keys_on_focus)
            last_loss = now;
        qd_input_focus = 0;
        break;
    default:
        break;
    }
}

// Modifiers skip the activity and Tab handling but are still sent to the sink. A dropped Tab
// returns before the key state is stored, so it neither ends the 50 ms window nor affects later
// text.
void handle_key_down(const SDL_KeyboardEvent &key)
{
    if (!is_modifier_key(key.keysym.sym)) {
        note_user_action();
        cm_post_show_check(1);
        // The tail of the key combination that switched to this window.
        if (key.keysym.sym == SDLK_TAB && last_gain != 0 && key.timestamp - last_gain < tab_after_focus_ms)
            return;
    }
    // The first key that gets this far ends the Tab filter until focus is gained again.
    last_gain = 0;
    last_SDL_KEYDOWN_timestamp = key.timestamp;
    last_SDL_KEYDOWN_return_value = sinks->keypress(mouse_x, mouse_y, static_cast<uint32_t>(key.keysym.sym), 0,
                                                    key.keysym.mod);
}

// Text goes to the same sink as keys, with the key code 0 and the character in the next argument;
// key presses do the reverse.
void handle_text_input(const SDL_TextInputEvent &text)
{
    cm_post_show_check(1);
    int character = text_input_character(text.text);
    if (character < 0)
        return;
    // The character of a key press that a window took is that press's tail, already counted as activity:
    // counting it again would undo what the key did to the idle clock (the AFK key).
    if (text_input_wanted(text.timestamp, last_SDL_KEYDOWN_timestamp, last_SDL_KEYDOWN_return_value)) {
        note_user_action();
        sinks->keypress(mouse_x, mouse_y, 0, static_cast<uint32_t>(character), 0);
    }
}

struct pointer_movement {
    int dx = 0;
    int dy = 0;
};

// Updates mouse_x and mouse_y and returns the relative movement, which is zero except for motion
// events. With have_mouse set the pointer is pinned to the window's centre, so movement is the
// only information left. Positions and movements go through the same scaling, which keeps them in
// one unit.
pointer_movement take_pointer_position(const SDL_Event &event)
{
    pointer_movement move;
    if (have_mouse) {
        mouse_x = window_width / 2;
        mouse_y = window_height / 2;
        highdpi_scale(&mouse_x, &mouse_y);
        if (event.type == SDL_MOUSEMOTION) {
            move.dx = event.motion.xrel;
            move.dy = event.motion.yrel;
            highdpi_scale(&move.dx, &move.dy);
        }
        return move;
    }
    if (event.type == SDL_MOUSEMOTION) {
        mouse_x = event.motion.x;
        mouse_y = event.motion.y;
        highdpi_scale(&mouse_x, &mouse_y);
        move.dx = event.motion.xrel;
        move.dy = event.motion.yrel;
        highdpi_scale(&move.dx, &move.dy);
    } else if (event.type == SDL_MOUSEWHEEL) {
        // A wheel event's x and y are scroll amounts, so the position is asked of SDL instead.
        SDL_GetMouseState(&mouse_x, &mouse_y);
        highdpi_scale(&mouse_x, &mouse_y);
    } else if (sdl_cursors) {
        mouse_x = event.button.x;
        mouse_y = event.button.y;
        highdpi_scale(&mouse_x, &mouse_y);
    }
    return move;
}

// Has to run before left_click is zeroed, as the counter is what tells that a drag may be under
// way.
void end_drags_when_left_held()
{
    if (left_click != 0)
        sinks->end_drag();
}

// The counters tell a fresh press from a held button. A left press gives 1, each motion with it
// held adds one, and a release or wheel event zeroes all three. Motion trusts the button mask in
// the event, so a release that was never seen is made good by the next motion.
void update_press_counters(const SDL_Event &event, bool gui_held)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            ++left_click;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            ++right_click;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            ++middle_click;
        break;
    case SDL_MOUSEMOTION: {
        uint32_t held = event.motion.state;
        if (held & SDL_BUTTON_LMASK) {
            ++left_click;
        } else {
            end_drags_when_left_held();
            left_click = 0;
        }
        right_click = (held & SDL_BUTTON_RMASK) ? right_click + 1 : 0;
        // The GUI key stands in for the middle button during motion, so it starts counting without
        // a press.
        middle_click = ((held & SDL_BUTTON_MMASK) || gui_held) ? middle_click + 1 : 0;
        break;
    }
    default:   // button released, wheel
        end_drags_when_left_held();
        left_click = right_click = middle_click = 0;
        break;
    }
}

// Blends the new movement with half of the previous speed, which smooths the turn. With a normal
// speed of 100, a dx of 20 and an old speed of 0.6, the rotation speed becomes 0.5 + 0.3 = 0.8,
// inside the limits of -1 and 1.
void steer_camera(const pointer_movement &move)
{
    camera_rotation_speed = normal_camera_rotation_speed * move.dx * 0.00025f + camera_rotation_speed * 0.5f;
    camera_rotation_speed = std::clamp(camera_rotation_speed, -1.0f, 1.0f);
    camera_tilt_speed = normal_camera_rotation_speed * move.dy * 0.00025f + camera_tilt_speed * 0.5f;
    camera_rotation_deceleration = normal_camera_deceleration * 0.001f;
    camera_tilt_deceleration = normal_camera_deceleration * 0.001f;
    camera_rotation_duration = 0;
    camera_tilt_duration = 0;
    // Adds the camera's change since last_kludge to hold_camera, then moves last_kludge up so that
    // the same change isn't added twice.
    if (fol_cam && !fol_cam_behind) {
        hold_camera += camera_kludge - last_kludge;
        last_kludge = camera_kludge;
    }
}

// The order matters: the sinks get the position and counters of this event, not of the previous
// one.
void mouse_step(const SDL_Event &event)
{
    pointer_movement move = take_pointer_position(event);
    bool gui_held = (SDL_GetModState() & KMOD_GUI) != 0;
    update_press_counters(event, gui_held);

    if (have_mouse || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_MMASK))
        steer_camera(move);

    int wheel_y = event.type == SDL_MOUSEWHEEL ? event.wheel.y : 0;
    uint32_t flags = make_click_flags(static_cast<uint16_t>(SDL_GetModState()), left_click, middle_click,
                                      right_click, gui_held, wheel_y);

    // A counter equals 1 just when its press begins, so holding and moving the button doesn't
    // repeat the click. Wheel events zero the counters and pass through their own test.
    if (wheel_y != 0 || left_click == 1 || right_click == 1 || middle_click == 1)
        sinks->click(mouse_x, mouse_y, flags);

    // A negative drag result means that no window is being moved, and the movement is then offered
    // to the window contents.
    if (left_click > 0) {
        if (sinks->drag(mouse_x, mouse_y, move.dx, move.dy) >= 0)
            cm_post_show_check(1);
        else
            sinks->drag_in(mouse_x, mouse_y, flags, move.dx, move.dy);
    }
}

// Compares the event's unscaled coordinates with the window size. SDL's mouse focus is accepted as
// well as qd_input_focus, so a click can count before the focus event arrives.
bool mouse_button_accepted(const SDL_MouseButtonEvent &button)
{
    if (button.x >= window_width || button.y >= window_height)
        return false;
    bool sdl_focus = qd_gl_window != nullptr && SDL_GetMouseFocus() == qd_gl_window;
    return sdl_focus || qd_input_focus;
}

void handle_user_event(const SDL_UserEvent &user)
{
    switch (user.code) {
    case EVENT_MOVEMENT_TIMER:
        pf_move(actor_occupies_tile);
        break;
    case EVENT_UPDATE_PARTICLES:
        update_particles();
        break;
    case EVENT_UPDATES_DOWNLOADED:
        handle_update_download(user.data1);
        break;
    case EVENT_DOWNLOAD_COMPLETE:
        handle_file_download(user.data1);
        break;
    case EVENT_CUSTOM_UPDATE_COMPLETE:
        unload_actor_texture_cache();
        break;
    case EVENT_RESTART_SPELL_SOUNDS:
        restart_active_spell_sounds();
        break;
    default:
        break;
    }
}

} // namespace

// Wheel direction is kept but not its amount: -1 and -3 give the same flag. Counters matter only
// as zero or nonzero.
uint32_t make_click_flags(uint16_t modifiers, int left, int middle, int right, bool gui_held, int wheel_y)
{
    uint32_t flags = modifiers & CLICK_MODIFIER_MASK;
    if (wheel_y < 0)
        flags |= CLICK_WHEEL_DOWN;
    else if (wheel_y > 0)
        flags |= CLICK_WHEEL_UP;
    if (left != 0)
        flags |= CLICK_LEFT;
    if (middle != 0 || gui_held)
        flags |= CLICK_MIDDLE;
    if (right != 0)
        flags |= CLICK_RIGHT;
    return flags;
}

// Returns the first character as a Latin-1 code, or -1 for control characters, empty text and
// characters beyond that set. The bytes C3 A9 give A9 + 40 = E9, while C2 A3 give A3 unchanged.
int text_input_character(const char *utf8)
{
    if (utf8 == nullptr)
        return -1;
    auto first = static_cast<unsigned char>(utf8[0]);
    if (first >= 0x20 && first <= 0x7E)
        return first;
    // The second byte is read only when the first isn't the terminator, which keeps the read
    // inside an empty string.
    auto second = static_cast<unsigned char>(first != 0 ? utf8[1] : 0);
    if (first == 0xC2 && second >= 0xA0 && second <= 0xBF)
        return second;
    if (first == 0xC3 && second >= 0x80 && second <= 0xBF)
        return second + 0x40;
    return -1;
}

// Text 4 ms after a key is dropped if the key was taken and kept if its result was -1; text 20 ms
// after it is kept either way. The subtraction is unsigned, so it still works when the clock
// wraps.
bool text_input_wanted(uint32_t text_time, uint32_t key_time, int key_result)
{
    return text_time - key_time > text_after_key_ms || key_result == -1;
}

// Keeps the pointer, not a copy, so the caller's sinks must outlive their use. Null restores the
// window manager's.
void set_event_sinks(const event_sinks *new_sinks)
{
    sinks = new_sinks != nullptr ? new_sinks : &window_manager_sinks;
}

// The chosen sinks and clear_mod_keys_on_focus are left as they are.
void reset_event_state()
{
    mouse_x = mouse_y = 0;
    left_click = right_click = middle_click = 0;
    qd_input_focus = 1;
    last_gain = last_loss = 0;
    last_SDL_KEYDOWN_timestamp = 0;
    last_SDL_KEYDOWN_return_value = -1;
}

int HandleEvent(SDL_Event *event)
{
    if (event == nullptr)
        return 0;
    switch (event->type) {
    case SDL_QUIT:
        return 1;
    case SDL_WINDOWEVENT:
        handle_window_event(event->window);
        break;
    case SDL_KEYDOWN:
        handle_key_down(event->key);
        break;
    case SDL_TEXTINPUT:
        handle_text_input(event->text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A refused release leaves the counters standing until a later motion finds the button up.
        if (!mouse_button_accepted(event->button))
            break;
        // Presses count as activity; releases, motion and the wheel don't.
        if (event->type == SDL_MOUSEBUTTONDOWN)
            note_user_action();
        mouse_step(*event);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        mouse_step(*event);
        break;
    case SDL_USEREVENT:
        handle_user_event(event->user);
        break;
    default:
        break;
    }
    return 0;
}
