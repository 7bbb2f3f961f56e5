// The mouse on the world: the cursor the mouse-over chooses, the click road by that cursor, the right-click
// mode cycle, wheel zoom, control-right walking, the ranging lock and the walk back to an attacked creature.
#include "game/gamewin.h"
#include "game/hud_quickbar_window.h"

#include "actors/actor_banner.h"
#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "books/dialogues.h"
#include "character/achievements.h"
#include "character/spells.h"
#include "chat/pm_log.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "game/hud.h"
#include "items/items.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "sky/select.h"
#include "ui/cursors.h"
#include "sky/highlight.h"
#include "ui/context_menu.h"
#include "ui/qdwindows.h"
#include "world/bags.h"
#include "world/map_io.h"
#include "world/objects.h"
#include "world/pathfinder.h"

#include <SDL.h>

#include <cstring>
#include <vector>

// Turns what lies under the pointer into a cursor, and a click into a server message, a walk or a
// change of mode. Hovering runs world_cursor and only proposes a cursor; a left or right click on
// the 3D view is queued, and act_on_waiting_click later works out the cursor again for that click
// and passes it to click_game_handler. There the right button changes action_mode and the left
// button acts by current_cursor, so the mode shapes the cursor and the cursor shapes the next
// mode. Picking results, spell_result, use_item and item_dragged are shared globals, so the order
// of the checks matters.
int ranging_lock = 0;
// The tile of the creature last attacked by a click, or -1 for none. click_game_handler clears
// both at the start of each click, and check_move_to_attacked uses them up.
int16_t last_attack_actor_coord_x = -1, last_attack_actor_coord_y = -1;

namespace {

// A single slot, not a stack: each save replaces the mode saved before it.
int last_action_mode = ACTION_MODE_WALK;

// The own actor holds a ranging weapon (64 to 68); false without an own actor.
bool ranging_weapon()
{
    actor *self = nullptr;
    locked_list_token *token = lock_and_get_self(&self);
    if (token == nullptr)
        return false;
    // The weapon is read while the actor list is locked and kept in a local, because self must not
    // be used once the token is released.
    const bool ranging = self->cur_weapon >= 64 && self->cur_weapon <= 68;
    release_locked_actors_list(token);
    return ranging;
}

bool is_actor(int kind) { return kind == PICK_NPC || kind == PICK_PLAYER || kind == PICK_CREATURE; }

const object3d *object_under()
{
    // The kind is checked before the index, because object_under_mouse also carries actor ids. The
    // range check then keeps -1 and ids past the table from indexing objects_list.
    if (thing_under_the_mouse != PICK_3D_OBJECT || object_under_mouse < 0 || object_under_mouse >= MAX_OBJ_3D)
        return nullptr;
    return objects_list[object_under_mouse];
}

// Sends five bytes, the type and then the id with its low byte first: id 258 goes out as 2, 1, 0,
// 0 after the type.
void send_id32(uint8_t type, uint32_t id)
{
    unsigned char message[5] = {type};
    std::memcpy(message + 1, &id, sizeof id);   // little-endian on every platform we build for
    my_tcp_send(message, sizeof message);
}

void send_id16(uint8_t type, uint16_t id)
{
    unsigned char message[3] = {type};
    std::memcpy(message + 1, &id, sizeof id);
    my_tcp_send(message, sizeof message);
}

// Sends nine bytes: the type, the object id at offset 1 and the inventory position at offset 5.
// use_click passes position -1 when no item is used with the object.
void send_use_object(uint32_t id, int32_t position)
{
    unsigned char message[9] = {client_msg::USE_MAP_OBJECT};
    std::memcpy(message + 1, &id, sizeof id);
    std::memcpy(message + 5, &position, sizeof position);
    my_tcp_send(message, sizeof message);
}

void send_drop_item(int slot)
{
    ::send_drop_item(item_list[slot].pos, static_cast<uint32_t>(item_quantity));
}

void highlight_self()
{
    int x = 0, y = 0;
    if (self_tile_position(&x, &y))
        add_highlight(static_cast<short>(x), static_cast<short>(y), HIGHLIGHT_SELF);
}

// Tells the 3D view from the HUD strips at the right and the bottom. With a window 1000 wide and
// hud_x 64, mx 935 is still inside and 936 is not.
bool inside_view(int mx, int my) { return mx < window_width - layout.hud_x && my < window_height - layout.hud_y; }

// Each map cell is six tiles wide, so a map of 64 cells accepts 0 to 383. Callers check this
// before they use a picked tile, which also keeps negative values out of the unsigned casts in
// walk_click.
bool inside_map(short x, short y) { return x >= 0 && y >= 0 && x < tile_map_size_x * 6 && y < tile_map_size_y * 6; }

void pick_tile(bool old_way, short *x, short *y)
{
    if (old_way)
        get_old_world_x_y(x, y);
    else
        get_world_x_y(x, y);
}

void walk_to(short x, short y, int pathfinding)
{
    // move_to takes the tile by address, so it gets copies, and the highlight goes where the
    // copies stand after the call. A refused move leaves no mark.
    short tx = x, ty = y;
    if (move_to(&tx, &ty, pathfinding))
        add_highlight(tx, ty, HIGHLIGHT_WALK);
}

void wheel_zoom(uint32_t flags)
{
    camera_zoom_speed = (flags & KMOD_CTRL) ? 10 : 1;
    const int direction = (flags & CLICK_WHEEL_UP) ? -1 : 1;
    // Notches in one direction add up and a turn starts afresh: three notches up give 100, 200,
    // 300, and one notch down then sets 100. The old direction must be compared before it is
    // overwritten below.
    camera_zoom_duration = camera_zoom_dir == direction ? camera_zoom_duration + 100 : 100;
    camera_zoom_dir = direction;
}

// The mode a right click moves to, from the cursor shown and what lies under it.
int next_action_mode(bool ranging)
{
    // The result depends on the cursor, not on action_mode, which gives the cycles their order.
    // Over a player the eye leads to trade, trade to attack (or to the spell target when a spell
    // waits for one), and attack to walk, which shows the eye again.
    const int kind = thing_under_the_mouse;
    const bool creature = kind == PICK_CREATURE, player = kind == PICK_PLAYER, object = kind == PICK_3D_OBJECT;
    switch (current_cursor) {
    case CURSOR_EYE:
        if (creature)
            return spell_result == SPELL_RESULT_TARGET ? ACTION_MODE_SPELL_TARGET
                   : include_use_cursor_on_animals    ? ACTION_MODE_USE
                                                      : ACTION_MODE_WALK;
        if (player)
            return ACTION_MODE_TRADE;
        return object ? ACTION_MODE_USE : ACTION_MODE_WALK;
    case CURSOR_ATTACK: return creature ? ACTION_MODE_LOOK : ACTION_MODE_WALK;
    case CURSOR_ENTER:
    case CURSOR_PICK:
    case CURSOR_WALK: return object ? ACTION_MODE_LOOK : ACTION_MODE_WALK;
    case CURSOR_HARVEST: return ACTION_MODE_LOOK;
    case CURSOR_TRADE: return spell_result == SPELL_RESULT_TARGET ? ACTION_MODE_SPELL_TARGET : ACTION_MODE_ATTACK;
    case CURSOR_USE: return ranging ? ACTION_MODE_ATTACK : ACTION_MODE_WALK;
    case CURSOR_WAND:
        if (player || creature)
            return ACTION_MODE_ATTACK;
        // With neither an actor nor an object under the wand the mode stays as it is, so a right
        // click there does not end the cast mode.
        return object ? ACTION_MODE_LOOK : action_mode;
    default: return ACTION_MODE_WALK;
    }
}

// The menu a right click on our own banner opens: created at its first opening, kept until shutdown.
struct banner_menu_state {
    // cm_valid tests this id before each showing, so the start value leads to creation at the
    // first opening.
    size_t id = CM_INIT_VALUE;
    int activate_when_cursor_is = -1;   // the cursor it opened with, for repeated clicks
    uint32_t reset_cursor_time = 0;     // when it last opened
    // Needed beside the time: without it, a first click within two seconds of tick 0 would look
    // like a repeat and be compared with the cursor value -1.
    bool opened = false;
};
banner_menu_state banner_menu;

void create_banner_menu()
{
    struct check_line {
        int *variable;
        const char *option;   // saved as this option, or not saved
    };
    const check_line lines[] = {
        {&view_names, nullptr},
        {&view_health_bar, nullptr},
        {&view_hp, nullptr},
        {&view_ether_bar, nullptr},
        {&view_ether, nullptr},
        {&view_food_bar, nullptr},
        {&view_food, nullptr},
        {&view_mode_instance, "use_view_mode_instance"},
        {&view_chat_text_as_overtext, nullptr},
        {&use_alpha_banner, "use_alpha_banner"},
        {&sit_lock, "sit_lock"},
        {&ranging_lock, nullptr},
        {nullptr, nullptr},   // the separator
        {&cm_banner_disabled, "cm_banner_disabled"},
    };
    banner_menu.id = cm_create(cm_banner_menu_str, nullptr);
    for (size_t line = 0; line < std::size(lines); ++line)
        if (lines[line].variable != nullptr)
            cm_bool_line(banner_menu.id, line, lines[line].variable, lines[line].option);
}

// Within two seconds of its last opening, the menu opens again only with the cursor it opened with, so
// clicks meant for what lies under the banner do not keep bringing it back.
void open_banner_menu_if_over_banner()
{
    if (cm_banner_disabled)
        return;
    // Both times are unsigned 32-bit milliseconds, so the difference stays right when the tick
    // counter wraps.
    const uint32_t now = SDL_GetTicks();
    if (!banner_menu.opened || now - banner_menu.reset_cursor_time > 2000)
        banner_menu.activate_when_cursor_is = current_cursor;
    else if (current_cursor != banner_menu.activate_when_cursor_is)
        return;
    // Tested after the cursor rule, so a click away from the banner may renew the remembered
    // cursor but does not touch the opening time.
    if (!cm_mouse_over_banner)
        return;
    if (!cm_valid(banner_menu.id))
        create_banner_menu();
    cm_show_direct(banner_menu.id, -1, -1);
    banner_menu.reset_cursor_time = now;
    banner_menu.opened = true;
}

// The banner menu does not use up the click: the mode still changes below. With something under
// the pointer and empty hands the mode cycles; otherwise whatever is dragged or held for use is
// let go and the mode returns to walk.
void right_button_click(bool ranging)
{
    open_banner_menu_if_over_banner();
    if (object_under_mouse >= 0 && item_dragged == -1 && use_item == -1 && storage_item_dragged == -1) {
        action_mode = next_action_mode(ranging);
        return;
    }
    use_item = item_dragged = storage_item_dragged = -1;
    action_mode = ACTION_MODE_WALK;
}

// The walk click of control and the right button: always the ray march.
void control_walk(int mx, int my)
{
    // With an item in hand the click only lets go of it, and no step is taken.
    if (item_dragged != -1) {
        item_dragged = -1;
        return;
    }
    // The path being followed is dropped before walk_to, so that a path begun by this click is not
    // the one destroyed.
    if (pf_follow_path && inside_view(mx, my))
        pf_destroy_path();
    short x = 0, y = 0;
    get_old_world_x_y(&x, &y);
    if (inside_map(x, y))
        walk_to(x, y, 1);
}

// Marks both buttons as spent and reports the click as handled, for cursors that found nothing
// they could act on. act_on_waiting_click puts the counters back to 0 if the buttons were already
// up.
int consumed()
{
    left_click = right_click = 2;
    return 1;
}

void attack_actor(int id)
{
    actor *a = nullptr;
    // The lock covers just the reading of the position. If the actor has left the list there is no
    // highlight and no remembered tile, but the attack message is still sent.
    if (locked_list_token *token = lock_and_get_actor_from_id(id, &a)) {
        add_highlight(static_cast<short>(a->x_tile_pos), static_cast<short>(a->y_tile_pos), HIGHLIGHT_ATTACK);
        // Only a creature's tile is remembered, so check_move_to_attacked does not walk after a
        // player or an NPC attacked here.
        if (thing_under_the_mouse == PICK_CREATURE) {
            last_attack_actor_coord_x = static_cast<int16_t>(a->x_tile_pos);
            last_attack_actor_coord_y = static_cast<int16_t>(a->y_tile_pos);
        }
        release_locked_actors_list(token);
    }
    send_id32(client_msg::ATTACK_ACTOR, static_cast<uint32_t>(id));
}

// Sitting with the sit lock on turns walk and attack clicks into a highlight of the own tile;
// holding control overrides it for that click.
bool sit_blocks(bool ctrl) { return you_sit && sit_lock && !ctrl; }

// The plain walk click, with close-click targeting and bags near the clicked tile.
int walk_click(int mx, int my, bool ctrl, bool alt, bool ranging)
{
    // Alt with a ranging weapon does nothing here but still counts as handled; the use, pick and
    // harvest cursors have the same rule.
    if (!inside_view(mx, my) || (alt && ranging))
        return 1;
    const bool sit_block = sit_blocks(ctrl);
    short x = 0, y = 0;
    pick_tile(use_old_clicker != 0, &x, &y);
    if (!inside_map(x, y))
        return 1;
    const bool lock_block = ranging && ranging_lock;
    // Close targeting comes before the lock tests, because a spell waiting for a target may be
    // cast while sitting or with the ranging lock on. An attack found this way is still held back
    // by both.
    if (target_close_clicked_creature) {
        uint16_t ax = static_cast<uint16_t>(x), ay = static_cast<uint16_t>(y);
        // The clicked tile goes in by address, and the highlights and the remembered target use ax
        // and ay as they stand after the call. A negative id means no actor within 0.8, and the
        // click goes on as a bag or walk click.
        const int id = get_nearest_actor_id(&ax, &ay, 0.8f);
        if (id >= 0) {
            if (spell_result == SPELL_RESULT_TARGET) {
                add_highlight(static_cast<short>(ax), static_cast<short>(ay), HIGHLIGHT_ACTOR);
                send_id32(client_msg::TOUCH_PLAYER, static_cast<uint32_t>(id));
            } else if (lock_block || sit_block) {
                highlight_self();
            } else {
                add_highlight(static_cast<short>(ax), static_cast<short>(ay), HIGHLIGHT_ATTACK);
                last_attack_actor_coord_x = static_cast<int16_t>(ax);
                last_attack_actor_coord_y = static_cast<int16_t>(ay);
                send_id32(client_msg::ATTACK_ACTOR, static_cast<uint32_t>(id));
            }
            return 1;
        }
    }
    if (lock_block || sit_block) {
        highlight_self();
        return 1;
    }
    // A bag near the tile wins over walking, but is tried only after the locks, so a locked click
    // opens no bag here.
    if (open_close_clicked_bag && find_and_open_closest_bag(x, y, 0.8f))
        return 1;
    walk_to(x, y, 1);
    return 1;
}

int use_click(bool shift)
{
    const int kind = thing_under_the_mouse;
    if (is_actor(kind)) {
        clear_dialogue_responses();   // an NPC's old answers are not given again while it answers anew
        send_id32(client_msg::TOUCH_PLAYER, static_cast<uint32_t>(object_under_mouse));
        return 1;
    }
    // Stays -1 for plain use. Only the use-with cursor together with a chosen item puts an
    // inventory position into the message.
    int32_t position = -1;
    if (use_item != -1 && current_cursor == CURSOR_USE_WITEM) {
        position = item_list[use_item].pos;
        used_item_counter_action_use(use_item);
        // Shift keeps the item and the mode, so the same item can be used on several objects in a
        // row. The position and the counter are taken first, since use_item is -1 afterwards.
        if (!shift) {
            use_item = -1;
            action_mode = ACTION_MODE_WALK;
        }
    }
    send_use_object(static_cast<uint32_t>(object_under_mouse), position);
    return 1;
}

// A location spell sends its tile through move_to without pathfinding and draws no walk highlight.
// A target spell needs a player or creature still in the actor list; otherwise the click is spent
// with nothing sent.
int wand_click()
{
    if (spell_result == SPELL_RESULT_LOCATION) {
        short x = 0, y = 0;
        pick_tile(use_old_clicker != 0, &x, &y);
        if (inside_map(x, y)) {
            short tx = x, ty = y;
            move_to(&tx, &ty, 0);
        }
        return 1;
    }
    const int kind = thing_under_the_mouse;
    if (spell_result == SPELL_RESULT_TARGET && object_under_mouse >= 0 && (kind == PICK_PLAYER || kind == PICK_CREATURE)) {
        actor *a = nullptr;
        if (locked_list_token *token = lock_and_get_actor_from_id(object_under_mouse, &a)) {
            add_highlight(static_cast<short>(a->x_tile_pos), static_cast<short>(a->y_tile_pos), HIGHLIGHT_ACTOR);
            release_locked_actors_list(token);
            send_id32(client_msg::TOUCH_PLAYER, static_cast<uint32_t>(object_under_mouse));
            return 1;
        }
    }
    return consumed();
}

// Each cursor has its own action, and cursors not named here, the walk cursor among them, fall to
// walk_click. Most branches first test for nothing under the pointer, because -1 must not be sent
// as an id.
int left_click_by_cursor(int mx, int my, uint32_t flags, bool ranging)
{
    const bool ctrl = flags & KMOD_CTRL, alt = flags & KMOD_ALT, shift = flags & KMOD_SHIFT;
    const bool nothing = object_under_mouse == -1;
    const int kind = thing_under_the_mouse;
    switch (current_cursor) {
    case CURSOR_EYE:
        if (nothing)
            return 1;
        if (is_actor(kind)) {
            if (kind == PICK_PLAYER)
                achievements_requested(mouse_x, mouse_y, ctrl);
            send_id32(client_msg::LOOK_AT_ACTOR, static_cast<uint32_t>(object_under_mouse));
            return 1;
        }
        if (kind == PICK_3D_OBJECT) {
            send_id32(client_msg::LOOK_AT_MAP_OBJECT, static_cast<uint32_t>(object_under_mouse));
            return 1;
        }
        return consumed();
    case CURSOR_TALK:
    case CURSOR_ENTER:
    case CURSOR_USE_WITEM:
    case CURSOR_USE:
        if ((alt && ranging) || nothing)
            return 1;
        return use_click(shift);
    case CURSOR_ATTACK:
        if (nothing)
            return 1;
        // Comes before the kind is looked at, so the sit lock also holds back shooting at objects.
        if (sit_blocks(ctrl)) {
            highlight_self();
            return 1;
        }
        if (is_actor(kind)) {
            attack_actor(object_under_mouse);
            return 1;
        }
        // An object is acted on only with a ranging weapon; with or without the message the click
        // ends as spent.
        if (kind == PICK_3D_OBJECT && ranging)
            send_id32(client_msg::ACT_ON_OBJECT, static_cast<uint32_t>(object_under_mouse));
        return consumed();
    case CURSOR_PICK:
        if ((alt && ranging) || nothing)
            return 1;
        if (kind == PICK_3D_OBJECT) {
            open_bag(object_under_mouse);
            return 1;
        }
        return consumed();
    case CURSOR_HARVEST:
        if ((alt && ranging) || nothing)
            return 1;
        send_id16(client_msg::HARVEST, static_cast<uint16_t>(object_under_mouse & 0xFFFF));
        return 1;
    case CURSOR_TRADE:
        if (!nothing && kind == PICK_PLAYER)
            send_id32(client_msg::TRADE_WITH, static_cast<uint32_t>(object_under_mouse));
        return 1;
    case CURSOR_WAND: return wand_click();
    default: return walk_click(mx, my, ctrl, alt, ranging);
    }
}

// The first match wins: look mode shows the eye even over a bag, and a bag shows pick even in use
// mode. The harvest and enter flags count only when no mode has claimed the object. -1 lets
// world_cursor show the ground cursor.
int object_cursor(const object3d &o, bool ranging, bool alt_and_ctrl)
{
    if (action_mode == ACTION_MODE_LOOK)
        return CURSOR_EYE;
    if (o.flags & OBJ_3D_BAG)
        return CURSOR_PICK;
    if (action_mode == ACTION_MODE_USE)
        return CURSOR_USE;
    if (action_mode == ACTION_MODE_USE_WITEM)
        return CURSOR_USE_WITEM;
    if (ranging && (action_mode == ACTION_MODE_ATTACK || alt_and_ctrl))
        return CURSOR_ATTACK;
    if (o.flags & OBJ_3D_HARVESTABLE)
        return CURSOR_HARVEST;
    if (o.flags & OBJ_3D_ENTRABLE)
        return CURSOR_ENTER;
    return -1;
}

// Both halves are needed: a right click can leave the cast mode while the spell still waits, and
// the wand must then not be shown.
bool awaiting_target() { return spell_result == SPELL_RESULT_TARGET && action_mode == ACTION_MODE_SPELL_TARGET; }

} // namespace

int set_gamewin_action_mode(int mode) { return action_mode = mode; }
int get_gamewin_action_mode() { return action_mode; }
void save_gamewin_action_mode() { last_action_mode = action_mode; }
int retrieve_gamewin_action_mode() { return last_action_mode; }

namespace {
// A spell that waits for a target or a location puts the game window into the cast mode; its end puts the
// mode saved before back.
void spell_target_mode(void *, bool wanted)
{
    if (wanted) {
        save_gamewin_action_mode();
        // The save has to come first, or the cast mode itself would be stored as the mode to
        // return to.
        set_gamewin_action_mode(ACTION_MODE_SPELL_TARGET);
    } else if (get_gamewin_action_mode() == ACTION_MODE_SPELL_TARGET) {
        // Reached only while the cast mode is still on, so a mode chosen during the cast is not
        // overwritten when the spell ends.
        set_gamewin_action_mode(retrieve_gamewin_action_mode());
    }
}
} // namespace

void follow_spell_target_mode()
{
    // Removing the handler before adding it keeps one subscription when this is called again; two
    // would save the mode twice.
    spell_target_mode_wanted.unsubscribe(spell_target_mode);
    spell_target_mode_wanted.subscribe(spell_target_mode);
}

// Sets the game window, the inventory and the quickbar together. The right-click cycle and
// set_gamewin_action_mode change the game window's mode alone.
void switch_action_mode(int mode)
{
    action_mode = mode;
    set_items_action_mode(mode);
    set_quickbar_action_mode(mode);
}

void init_item_action_modes()
{
    item_window_picks_use_with.subscribe([](void *) { action_mode = ACTION_MODE_USE_WITEM; });
}

int ranging_lock_is_on() { return ranging_lock; }

namespace {

// The cursor the mouse-over chooses for what lies under the pointer with these modifiers held; -1 when it
// asks for none (the HUD chose its own, or a dead creature).
int world_cursor(window_info *win, int mx, int my, uint32_t mods)
{
    if (hud_mouse_over(win, mx, my))
        return -1;
    const bool alt = mods & KMOD_ALT, ctrl = mods & KMOD_CTRL, shift = mods & KMOD_SHIFT;
    // The cursor for open ground, and the fallback for objects that ask for none. While a spell
    // waits for a location it is the wand, which sends the left click to wand_click instead of
    // walk_click.
    const int ground = spell_result == SPELL_RESULT_LOCATION ? CURSOR_WAND : CURSOR_WALK;
    int cursor = ground;
    switch (thing_under_the_mouse) {
    case PICK_3D_OBJECT:
        if (const object3d *o = object_under(); o != nullptr) {
            const int c = object_cursor(*o, ranging_weapon(), alt && ctrl);
            cursor = c >= 0 ? c : ground;
        }
        break;
    case PICK_NPC: cursor = action_mode == ACTION_MODE_LOOK ? CURSOR_EYE : CURSOR_TALK; break;
    case PICK_PLAYER:
        // The chosen modes come before the alt key, and alt before a waiting spell: in the cast
        // mode a player shows the wand, but with alt held the attack cursor.
        cursor = action_mode == ACTION_MODE_USE     ? CURSOR_USE
                 : action_mode == ACTION_MODE_LOOK  ? CURSOR_EYE
                 : action_mode == ACTION_MODE_TRADE ? CURSOR_TRADE
                 : alt || action_mode == ACTION_MODE_ATTACK ? CURSOR_ATTACK
                 : awaiting_target()                ? CURSOR_WAND
                                                    : CURSOR_EYE;
        break;
    case PICK_CREATURE:
        // Here a waiting spell comes before alt, the reverse of the order for players, and shift
        // gives the eye without leaving the mode. A living creature shows the attack cursor even
        // in walk mode.
        if (action_mode == ACTION_MODE_USE)
            cursor = CURSOR_USE;
        else if (action_mode == ACTION_MODE_LOOK || shift)
            cursor = CURSOR_EYE;
        else if (awaiting_target())
            cursor = CURSOR_WAND;
        else if (alt || action_mode == ACTION_MODE_ATTACK || actor_under_mouse_alive())
            cursor = CURSOR_ATTACK;
        else
            return -1;   // a dead creature asks for no cursor
        break;
    default: break;
    }
    return cursor;
}

// A click on the 3D view, kept until the frame has looked under its point. The look runs only every few
// frames, and the new way of looking reads the frame after the one that listed the things drawn, so what
// the last look found may be what lay under the pointer a second before.
struct waiting_click {
    int mx = 0, my = 0;   // in the window
    int x = 0, y = 0;     // the pointer then
    uint32_t flags = 0;
    int frames = 0;       // frames drawn since
};
// A few clicks in one frame each wait their turn; more are not kept.
constexpr size_t max_waiting_clicks = 4;
// The frames a click waits at most: the new way of looking needs two, and a frame without a look (no GL
// window) must not keep it.
constexpr int waiting_click_frames = 3;
std::vector<waiting_click> waiting_clicks;

} // namespace

int mouseover_game_handler(window_info *win, int mx, int my)
{
    const int cursor = world_cursor(win, mx, my, static_cast<uint16_t>(SDL_GetModState()));
    // Only qdwin_mouse is set; current_cursor, by which clicks act, is left alone here.
    if (cursor >= 0)
        qdwin_mouse = cursor;
    return 1;
}

int click_game_window(window_info *win, int mx, int my, uint32_t flags)
{
    const bool button = flags & (CLICK_LEFT | CLICK_RIGHT);
    const bool wheel = flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN);
    // The wheel, the middle button and clicks on the HUD do not depend on what lies under the
    // pointer, so they are handled at once.
    if (!button || wheel || !inside_view(mx, my))
        return click_game_handler(win, mx, my, flags);
    // The modifiers travel inside flags, so a key let go while the click waits does not change its
    // meaning. A fifth click is dropped, yet still reported as handled.
    if (waiting_clicks.size() < max_waiting_clicks)
        waiting_clicks.push_back({mx, my, mouse_x, mouse_y, flags, 0});
    return 1;
}

bool game_click_waiting() { return !waiting_clicks.empty(); }

void drop_waiting_clicks() { waiting_clicks.clear(); }

// For the life of this object the pointer stands where the oldest waiting click was made, so that
// picking looks there. The destructor puts back the position found at construction, also when no
// click was waiting.
pointer_at_waiting_click::pointer_at_waiting_click() : x_(mouse_x), y_(mouse_y)
{
    if (!waiting_clicks.empty()) {
        mouse_x = waiting_clicks.front().x;
        mouse_y = waiting_clicks.front().y;
    }
}

pointer_at_waiting_click::~pointer_at_waiting_click()
{
    mouse_x = x_;
    mouse_y = y_;
}

void act_on_waiting_click(window_info *win, bool looked)
{
    if (waiting_clicks.empty())
        return;
    waiting_click &c = waiting_clicks.front();
    // The count grows only on frames without a look: such calls give 1 and 2 and return, and the
    // third acts on whatever was found last. A look ends the wait at once.
    if (!looked && ++c.frames < waiting_click_frames)
        return;
    // Copied before the erase, which moves the next click into the slot c refers to. One click is
    // taken per call, so the next one gets a look under its own point.
    const waiting_click click = c;
    waiting_clicks.erase(waiting_clicks.begin());
    // Chosen afresh from the new look and the click's own modifiers, since current_cursor may
    // still belong to another spot. With -1 the click acts by the cursor already there.
    const int cursor = world_cursor(win, click.mx, click.my, click.flags);
    if (cursor >= 0) {
        change_cursor(cursor);
        current_cursor = cursor;   // the click acts by it even where no system cursor could be shown
    }
    // A press let go meanwhile leaves the counters at rest: the next press must count as a click.
    const bool released = left_click == 0 && right_click == 0;
    click_game_handler(win, click.mx, click.my, click.flags);
    if (released)
        left_click = right_click = 0;
}

int click_game_handler(window_info *win, int mx, int my, uint32_t flags)
{
    const bool ctrl = flags & KMOD_CTRL, alt = flags & KMOD_ALT;
    const bool walk = ctrl && (flags & CLICK_RIGHT) && !alt;
    // Forgets the last target before any return below, so a click that attacks nothing cannot set
    // off a walk to an old creature.
    last_attack_actor_coord_x = last_attack_actor_coord_y = -1;
    if (!walk) {
        if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
            wheel_zoom(flags);
            return 1;
        }
        // The middle button alone is the one click answered with 0, not handled.
        if ((flags & CLICK_MIDDLE) && !(flags & (CLICK_LEFT | CLICK_RIGHT)))
            return 0;
    }
    // The HUD is asked before the world, so a click it takes neither changes the mode nor moves
    // the actor.
    if (hud_click(win, mx, my, flags))
        return 1;
    const bool ranging = ranging_weapon();
    if (walk) {
        control_walk(mx, my);
        return 1;
    }
    if (flags & CLICK_RIGHT) {
        right_button_click(ranging);
        return 1;
    }
    // Slots 0 to 43 are dropped on the ground whatever the cursor shows; -1 and slots from 44 up
    // go on to the cursor's action.
    if (item_dragged >= 0 && item_dragged <= 43) {
        send_drop_item(item_dragged);
        return 1;
    }
    // A left click in the view ends the walk under way, whatever it does next. This comes before
    // the dispatch, which may itself start a new path.
    if (pf_follow_path && inside_view(mx, my))
        pf_destroy_path();
    return left_click_by_cursor(mx, my, flags, ranging);
}

void check_to_auto_disable_ranging_lock()
{
    // Both must be set: the lock itself and the option that allows it to be released. The chat
    // line therefore appears once per release, not on each call.
    if (!ranging_lock || !auto_disable_ranging_lock)
        return;
    ranging_lock = 0;
    put_colored_text_in_buffer(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(ranginglock_disabled_str),
                               static_cast<int>(std::strlen(ranginglock_disabled_str)));
}

int check_move_to_attacked()
{
    if (!move_to_attacked_far_away_creature || last_attack_actor_coord_x < 0 || last_attack_actor_coord_y < 0)
        return 0;
    // Copies, because move_to takes addresses, while the highlight below must mark the creature's
    // own tile.
    short x = last_attack_actor_coord_x, y = last_attack_actor_coord_y;
    move_to(&x, &y, 1);
    add_highlight(last_attack_actor_coord_x, last_attack_actor_coord_y, HIGHLIGHT_MOVE_TO_TARGET);
    // Clearing the tile makes this a single walk per attack; another call returns 0 until a new
    // attack stores a tile.
    last_attack_actor_coord_x = last_attack_actor_coord_y = -1;
    return 1;
}
