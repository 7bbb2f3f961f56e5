// Where a moved item may go, auto-equip and the swap of a worn item for another.
#include "items/items.h"

#include "core/print_sink.h"
#include "items/item_info.h"
#include "options/translate.h"

#include <SDL.h>

namespace {

// Turns moves between the pack, the slots below ITEM_WEAR_START, and the worn slots into move
// requests, and works out which worn item has to leave first. move_item picks the destination,
// sends the request and leaves the chosen slot in swap_complete.move_destination; item_list itself
// is not changed here. try_auto_equip tries equip_by_swap first and otherwise takes the first
// empty worn slot. A swap stays recorded in swap_complete until check_for_swap_completion closes
// it.
constexpr int EQUIP_RIGHT_HAND = 6;
constexpr int EQUIP_LEFT_HAND = 7;
constexpr int EQUIP_BOTH_HANDS = 8;

bool is_pack(int slot) { return slot >= 0 && slot < ITEM_WEAR_START; }
bool empty(int slot) { return item_list[slot].quantity <= 0; }

void show_red2(const char *text)
{
    set_shown_string(static_cast<char>(c_red2), text);
}

// Slot avoid is passed over because item_list still shows a slot as empty after a request has been
// sent to it.
int free_pack_slot(int avoid)
{
    for (int s = 0; s < ITEM_WEAR_START; ++s)
        if (empty(s) && s != avoid)
            return s;
    return -1;
}

// The one pack stack of the same image, -1 for none or several.
int single_stack(int image_id)
{
    int found = -1;
    for (int s = 0; s < ITEM_WEAR_START; ++s)
        if (!empty(s) && item_list[s].stackable && item_list[s].image_id == image_id) {
            // A second match gives -2 at once: stacks in slots 3 and 9 leave no single choice, and
            // move_item refuses on any negative result.
            if (found != -1)
                return -2;
            found = s;
        }
    return found;
}

int equip_type_of(int slot) { return get_item_equip_type(item_list[slot].id, item_list[slot].image_id); }

void cannot_equip()
{
    do_alert1_sound();
    show_red2(items_cannot_equip_str);
}

int swap_target(int type)
{
    int same = -1, left = -1, right = -1, both = -1;
    for (int s = ITEM_WEAR_START; s < ITEM_NUM_ITEMS; ++s) {
        if (empty(s))
            continue;
        const int worn = equip_type_of(s);
        if (worn == type)
            same = s;
        else if (worn == EQUIP_LEFT_HAND)
            left = s;
        else if (worn == EQUIP_RIGHT_HAND)
            right = s;
        else if (worn == EQUIP_BOTH_HANDS)
            both = s;
    }
    if (same != -1)
        return same;
    // A two-handed item needs both hands free, so with both filled the left one is sent to the
    // pack here and the right one is returned for the caller to move.
    if (type == EQUIP_BOTH_HANDS && right != -1) {
        if (left != -1 && !move_item(left, 0, -1))
            return -2;
        return right;
    }
    if (type == EQUIP_BOTH_HANDS && left != -1)
        return left;
    if ((type == EQUIP_RIGHT_HAND || type == EQUIP_LEFT_HAND) && both != -1)
        return both;
    return -1;
}

// Returns false when no worn item stands in the way, so the plain equip goes on.
bool equip_by_swap(int slot, int type)
{
    swap_complete.move_destination = -1;
    const int target = swap_target(type);
    if (target == -1)
        return false;
    // The third argument is read before the call resets it. It holds the slot just given to a
    // left-hand item, or -1, so two items leaving the hands don't head for the same pack slot.
    if (target == -2 || !move_item(target, 0, swap_complete.move_destination)) {
        cannot_equip();
        return true;
    }
    send_move_inventory_item(item_list[slot].pos, target);
    swap_complete.swap_from = slot;
    swap_complete.swap_to = swap_complete.move_destination;
    swap_complete.swap_text_id = inventory_item_string_id;
    swap_complete.swap_start = SDL_GetTicks();
    do_get_item_sound();
    item_dragged = -1;
    return true;
}

}   // namespace

int move_item(int from, int to, int avoid)
{
    swap_complete.move_destination = -1;
    if (from < 0 || from >= ITEM_NUM_ITEMS || to < 0 || to >= ITEM_NUM_ITEMS)
        return 0;
    int chosen = -1;
    if (is_pack(from)) {
        if (!empty(to))
            return 0;
        chosen = to;
    } else if (empty(to) && to != avoid) {
        chosen = to;
    } else if ((chosen = free_pack_slot(avoid)) == -1) {
        // With no free pack slot only a stackable worn item can still go, onto the one stack with
        // its image.
        if (!item_list[from].stackable)
            return 0;
        chosen = single_stack(item_list[from].image_id);
        if (chosen < 0) {
            show_red2(items_stack_str);
            return 0;
        }
    }
    send_move_inventory_item(item_list[from].pos, chosen);
    swap_complete.move_destination = chosen;
    return 1;
}

void try_auto_equip(int slot)
{
    if (!is_pack(slot) || empty(slot))
        return;
    const int type = equip_type_of(slot);
    if (allow_equip_swap && type != 0 && equip_by_swap(slot, type))
        return;
    for (int s = ITEM_WEAR_START; s < ITEM_NUM_ITEMS; ++s)
        if (empty(s)) {
            if (!move_item(slot, s, -1))
                cannot_equip();
            break;
        }
    item_dragged = -1;
}

bool item_swap_in_progress(int slot) { return swap_complete.swap_to != -1 && swap_complete.swap_to == slot; }

void check_for_swap_completion()
{
    if (swap_complete.swap_to == -1)
        return;
    // The unsigned difference stays right when the tick counter wraps. A new inventory text or
    // more than two seconds ends the swap.
    if (swap_complete.swap_text_id != inventory_item_string_id || SDL_GetTicks() - swap_complete.swap_start > 2000u) {
        swap_complete.swap_from = -1;
        swap_complete.swap_to = -1;
    }
}
