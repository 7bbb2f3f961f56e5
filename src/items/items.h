// items/items.h: the player's 44 inventory slots as the server last described them, the server messages
// that fill them, the client messages with which any item window asks for a move, drop, use, look, store or
// withdrawal, the shared selection of every item window, and the Inventory window.
#pragma once
#include "core/signal.h"
#include "options/user_file_records.h"   // unset_item_uid

#include <cstdint>

constexpr int ITEM_NUM_ITEMS = 44;        // slots 0-35 the pack, 36-43 the equipment
constexpr int ITEM_NUM_WEAR = 8;
constexpr int ITEM_WEAR_START = 36;
constexpr int ITEM_PACK_COLUMNS = 6;

enum item_flag : uint8_t {
    ITEM_FLAG_RESOURCE = 0x01,
    ITEM_FLAG_REAGENT = 0x02,
    ITEM_FLAG_STACKABLE = 0x04,
    ITEM_FLAG_USABLE = 0x08,
};

enum item_action_modes { ITEM_ACTION_PICK = 0, ITEM_ACTION_LOOK = 1, ITEM_ACTION_USE = 2, ITEM_ACTION_USE_WITH = 3 };

// The confirmation sound waiting for a slot's change: a use or a use-with was sent.
constexpr int ITEM_SOUND_NONE = -1;
constexpr int ITEM_SOUND_USE = 31;
constexpr int ITEM_SOUND_USE_WITH = 42;

struct inventory_item {
    uint16_t id;            // unset_item_uid when the server sends no unique ids
    int32_t image_id;
    int32_t pos;            // the slot as the server gave it; messages carry it
    int32_t quantity;       // 0: an empty slot (the other fields are stale)
    int32_t resource;
    int32_t reagent;
    int32_t usable;
    int32_t stackable;
    int32_t sound_action;   // ITEM_SOUND_*
    int32_t sound_age;      // ms since sound_action was set
    uint32_t cooldown_end;  // on the tick clock
    uint32_t cooldown_length;   // 1 when there is none: the cooldown clock divides by it
};
extern inventory_item item_list[ITEM_NUM_ITEMS];
// When the quickbar's item keys last refused a slot: it is drawn darkened for 250 ms after.
extern uint32_t item_list_extra[ITEM_NUM_ITEMS];

struct swap_state {
    int move_destination;   // the slot chosen by the last move_item that sent
    int swap_from;          // the slot from which the new item was equipped
    int swap_to;            // the slot into which the worn item was moved; -1: no swap pending
    int swap_text_id;
    uint32_t swap_start;
};
extern swap_state swap_complete;

// The game window's action mode, which the game window switches (game/gamewin.h); the item windows read
// it: the Bag window and the trade window look at an item in look mode, and a right click there walks again.
enum gamewin_action_mode : int {
    ACTION_MODE_WALK = 0,
    ACTION_MODE_LOOK = 1,
    ACTION_MODE_USE = 2,
    ACTION_MODE_USE_WITEM = 3,
    ACTION_MODE_TRADE = 4,
    ACTION_MODE_ATTACK = 5,
    ACTION_MODE_SPELL_TARGET = 6,
};
extern int action_mode;

// The shared selection of every item window, the quickbar and the game window's clicks.
extern int item_action_mode;
extern int item_dragged;           // inventory slot being dragged, -1 none
extern int use_item;               // slot being used with another, -1 none
extern int storage_item_dragged;   // storage index being dragged, -1 none
extern int item_quantity;          // what drop, deposit, withdraw and trade use

extern int use_small_items_window, manual_size_items_window, allow_equip_swap, items_mix_but_all;
extern int items_stoall_nolastrow, items_dropall_nolastrow, items_stoall_nofirstrow, items_dropall_nofirstrow;
extern int items_auto_get_all, items_disable_text_block, items_buttons_on_left, items_equip_grid_on_left;
extern int items_mod_click_any_cursor, items_list_on_left, items_list_disable_find_list;
extern int autoclose_storage_dialogue, auto_select_storage_option, sort_storage_categories, sort_storage_items;
extern int disable_storage_filter, disable_manuwin_keypress;

// The six quantity boxes of the inventory and a seventh that the item lists fill and select.
constexpr int ITEM_EDIT_QUANT = 6;
struct quantities_def {
    int selected;
    struct { int val; char str[10]; int len; } quantity[7];
};
extern quantities_def quantities;
void reset_quantity(int box);   // back to 1, 5, 10, 20, 50 or 100
// "#quantity" and "#q" with an expression of the calculator: its whole value becomes the item quantity and
// that of the seventh box, which is selected; always 1.
int command_quantity(char *text, int len);
void init_item_quantity();   // binds them

// Option variables registered by options/qdconfig.
extern int independant_inventory_action_modes;
extern int open_close_clicked_bag;
extern int show_item_desc_text;
extern int item_window_on_drop;

// The last item text of the server (or a local message: a colour byte then the text), shown by the inventory,
// manufacture and trade windows; the id grows on every change so readers know to wrap it again.
extern char inventory_item_string[300];
extern int inventory_item_string_id;
// Whether item records carry a 16-bit unique id (10-byte records, else 8).
extern int item_uid_enabled;
void init_item_uids();   // the server's "Send Item UIDs" line says whether item records carry ids
void set_shown_string(char colour, const char *text);

// The server's messages. A record whose position byte lies outside the 44 slots is skipped, and logged once.
void get_your_items(const unsigned char *data);          // count, then 8- or 10-byte records
void get_new_inventory_item(const unsigned char *data);  // one record
void remove_item_from_inventory(int pos);
void get_items_cooldown(const unsigned char *data, int len);

// The client messages; pos is the slot's stored pos byte.
void send_look_at_inventory_item(int pos);
void send_use_inventory_item(int pos);
void send_item_on_item(int first_pos, int second_pos);
void send_move_inventory_item(int from_pos, int to_slot);
void send_drop_item(int pos, uint32_t quantity);
void send_deposit_item(int pos, uint32_t quantity);
void send_withdraw_item(int storage_pos, uint32_t quantity);

int move_item(int from, int to, int avoid);   // 1 when a MOVE_INVENTORY_ITEM was sent
void try_auto_equip(int slot);
bool item_swap_in_progress(int slot);
void check_for_swap_completion();

void update_item_sound(int interval_ms);   // called from the 13 ms timer's thread
void used_item_counter_action_use(int slot);
// The item windows' use clicks on the record `slot`: a usable item is used. In use-with mode the first
// click picks the item and the next uses the picked one with it; `keep_pick` (shift) keeps the pick for
// the click after.
void use_item_in_slot(int slot);
void use_with_item_in_slot(int slot, bool keep_pick);
void used_item_counter_timer();             // once a frame

// The game window's action-mode switch offers its mode to the inventory.
void set_items_action_mode(int mode);
// A use-with click in the inventory: the game window's mode becomes use-with as well.
extern quenvar_dovri::event_signal<> item_window_picks_use_with;
// What the player carries of what they can, as the stats last told; the inventory's label shows it.
struct carried_load {
    int cur = 0;
    int base = 0;
};
extern carried_load inventory_load;

// After any change of the inventory's records (the spells look again at what the reagents allow).
extern quenvar_dovri::event_signal<> inventory_changed;
// A use the server confirmed: the item's basic description and how many went.
extern quenvar_dovri::event_signal<const char *, int> item_use_confirmed;
// A slot's stack grew (or was filled) by the count given; a harvest counts it.
extern quenvar_dovri::event_signal<int> inventory_stack_grew;

void do_alert1_sound();
void do_drag_item_sound();
void do_drop_item_sound();
void do_get_item_sound();
void do_click_sound();

// Hides the storage window unless its option keeps it open.
void close_storagewin();
void init_storage_window();   // the storage window closes when the map switch leaves its map

// The Inventory window: managed window "invent".
void display_items_menu();

// Icon sheets "textures/items%d.dds": icon n is cell n % 25 of sheet n / 25, 5 x 5 cells of 50/256.
void get_item_uv(int cell, float *u_start, float *v_start, float *u_end, float *v_end);
// Draws nothing for an icon whose sheet lies outside the 32 or failed to load.
void draw_item(int image_id, int x, int y, int size);
// The same icons gathered, then drawn with one draw for each sheet: for icons that do not overlap, such as
// a row of cells, drawn before what goes over them.
void add_item_icon(int image_id, int x, int y, int size);
void draw_item_icons();
void gray_out(int x, int y, int size);
// The cell row x columns + column under the point, -1 for none; a shared border belongs to the upper or left.
int get_mouse_pos_in_grid(int mx, int my, int columns, int rows, int left, int top, int width, int height);
// The carried item at the mouse, drawn by the scene after every window.
void drag_item(int index, int from_storage, int small);
// The number drag_item shows beside the carried item, -1 for none; an empty slot ends the carry.
int dragged_item_number(int index);
// The cooldown clock over a cell while now is before the item's cooldown end: the cleared part grows
// clockwise from 12 o'clock as the cooldown runs out.
void draw_cooldown_clock(int x, int y, int size, const inventory_item &item, uint32_t now);
