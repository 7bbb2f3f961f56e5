/*
 * Shows the stored quick spells as a strip of icons and casts, reorders or removes them from
 * clicks, a menu and hotkeys. Slots are numbered from 1 and index mqb_data directly, whose entries
 * own the spell records; each edit of the list is saved at once. The scale handler computes the
 * sizes, and update_shown_quickspell_slots fits the length to the filled slots and the free screen
 * height. Hover is set by the mouse handler, then drawn and cleared by the next frame. The option
 * readers set direction and mobility, which init_quickspell turns into window flags.
 */
#include "game/hud_quickspells_window.h"

#include "character/quickspells.h"
#include "character/spell_icons.h"
#include "character/spells.h"
#include "core/loop_state.h"
#include "game/hud.h"
#include "game/hud_misc_window.h"
#include "options/json_io.h"
#include "options/keys.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

int quickspells_relocatable = 0;
// 1 is a column and any other value a row: rotate writes 2 for a row, while set_quickspell_options
// writes 0.
int quickspells_dir = 2;
int quickspells_moveable = 1;
int shown_quickspell_slots = -1;
int quickspell_over = -1;
int quickspell_size = -1, quickspell_x_len = -1, quickspell_y_space = -1;
int default_quickspells_x = -1, default_quickspells_y = -1;

namespace {

constexpr uint32_t fixed_flags = WINDOW_ROOT | WINDOW_USE_UI_SCALE | WINDOW_CLICK_TRANSPARENT;
constexpr uint32_t movable_flags = WINDOW_TITLE_BAR | WINDOW_DRAGGABLE | WINDOW_USE_UI_SCALE | WINDOW_CLICK_TRANSPARENT;
constexpr uint32_t placed_flags = WINDOW_USE_UI_SCALE | WINDOW_CLICK_TRANSPARENT;
// Leaves out WINDOW_SHOW, so changing the layout does not show or hide the strip.
constexpr uint32_t flag_bits = fixed_flags | movable_flags;

struct quickspells_window_state {
    size_t cm_id = CM_INIT_VALUE;
};
quickspells_window_state qs = {};

int round_int(float v) { return static_cast<int>(v + 0.5f); }
bool vertical() { return quickspells_dir == 1; }
window_info *strip() { return window_from_id(get_id_MW(MW_QUICKSPELLS)); }
// Turns any number outside 1 to MAX_QUICKSPELL_SLOTS into null, so callers can pass the -1 that
// means no slot. The pointer is borrowed and ends with the entry.
mqb_entry *slot_record(int slot)
{
    return slot >= 1 && slot <= MAX_QUICKSPELL_SLOTS ? mqb_data[static_cast<size_t>(slot)].get() : nullptr;
}
bool named(const mqb_entry *e) { return e != nullptr && e->spell_name[0] != '\0'; }

// A negative order marks the root layout and a positive one a free window. An order of 0 could
// hold no sign, so window_id + 1 takes its place.
void set_z_sign(window_info *win, bool positive)
{
    const int magnitude = std::abs(win->order != 0 ? win->order : win->window_id + 1);
    win->order = positive ? magnitude : -magnitude;
}

// One pixel more than the slots: 4 slots spaced 30 apart give 121.
int strip_length() { return shown_quickspell_slots * quickspell_y_space + 1; }

void size_to_strip(window_info *win)
{
    if (vertical())
        resize_window(win->window_id, quickspell_x_len, strip_length());
    else
        resize_window(win->window_id, strip_length(), quickspell_x_len);
}

// The fixed strip counts as in place even without a window; a relocatable one must be an unmovable
// column exactly on the default corner.
bool at_default_place(const window_info *win)
{
    if (!quickspells_relocatable)
        return true;
    return win != nullptr && !quickspells_moveable && vertical() && win->cur_x == default_quickspells_x &&
           win->cur_y == default_quickspells_y;
}

// Gaps are counted in: with slots 1 and 4 named and 2 and 3 empty, this gives 4. It gives 0 when
// nothing is named.
int last_filled_slot()
{
    int last = 0;
    for (int i = 1; i <= MAX_QUICKSPELL_SLOTS; ++i)
        if (named(slot_record(i)))
            last = i;
    return last;
}

// At scale 1 an icon is 20 pixels in a strip 26 wide, one slot every 30; at 1.25 these become 25,
// 33 and 38. The default corner follows the screen width and the HUD logo, so it must be
// recomputed after either changes.
void compute_sizes(const window_info *win)
{
    const float scale = win->current_scale;
    quickspell_size = round_int(20.0f * scale);
    quickspell_x_len = round_int(26.0f * scale);
    quickspell_y_space = round_int(30.0f * scale);
    default_quickspells_x = window_width - layout.HUD_MARGIN_X + round_int(4.0f * scale);
    default_quickspells_y = get_hud_logo_size();
}

int ui_scale_quickspell_handler(window_info *win)
{
    compute_sizes(win);
    // Sizes come first, as both branches place or resize the strip with them. The slot fit comes
    // last because in the default place it reads cur_y.
    if (!quickspells_relocatable) {
        reset_quickspells();
    } else {
        size_to_strip(win);
        if (win->cur_x > window_width || win->cur_y > window_height) {
            move_window(win->window_id, -1, 0, 100, 100);
            // Cleared so that the toggle is sure to turn moving on. A strip brought back from off
            // the screen then has a title bar to drag it by.
            quickspells_moveable = 0;
            toggle_quickspells_moveable();
        }
    }
    update_shown_quickspell_slots(win);
    return 1;
}

// Draws the hovered spell's name in window coordinates. A column has it on the left, or on the
// right when the left has too little room; a row has it below, or above when it would cross the
// bottom.
void draw_spell_name(const window_info *win)
{
    const mqb_entry *over = slot_record(quickspell_over);
    if (!named(over))
        return;
    const auto *text = reinterpret_cast<const unsigned char *>(over->spell_name);
    const size_t len = std::strlen(over->spell_name);
    const float zoom = 0.785f * win->current_scale;
    // The width of a blank is added so that a name on the left does not touch the icons.
    const int w = get_buf_width_zoom(text, len, win->font_category, win->current_scale_small) +
                  get_buf_width_zoom(reinterpret_cast<const unsigned char *>(" "), 1, win->font_category,
                                     win->current_scale_small);
    const int line = get_line_height(UI_FONT, zoom);
    int x = 0, y = 0;
    if (vertical()) {
        x = win->cur_x < w ? win->len_x : -w;
        y = (quickspell_over - 1) * quickspell_y_space + (quickspell_y_space - line) / 2;
    } else {
        if (win->cur_x + w > window_width)
            x = window_width - win->cur_x - w;
        y = win->len_y + 5;
        if (win->cur_y + y + line > window_height)
            y = -(line + win->title_height * quickspells_moveable + 5);
    }
    draw_text(x, y, text, len, UI_FONT, TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0,
              TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

// Fits the slot count on each frame, so an edited list shows its new length without being told.
// Unnamed slots keep their place as gaps.
int display_quickspell_handler(window_info *win)
{
    update_shown_quickspell_slots(win);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.20f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
    for (int i = 1; i <= shown_quickspell_slots; ++i) {
        const mqb_entry *e = slot_record(i);
        if (!named(e))
            continue;
        // The hovered icon is drawn at full strength and the others at 0.6.
        glColor4f(1.0f, 1.0f, 1.0f, i == quickspell_over ? 1.0f : 0.6f);
        // Centres the icon in its slot: for slot 2 at scale 1, 30 + (30 - 20) / 2 = 35.
        const int offset = (i - 1) * quickspell_y_space + (quickspell_y_space - quickspell_size) / 2;
        const int x = vertical() ? 0 : offset, y = vertical() ? offset : 0;
        draw_spell_icon(e->spell_image, x, y, quickspell_size, 0, 0);
        // The icon drawing ends with blending off; the next icon wants it again.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.20f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    draw_spell_name(win);
    // Cleared after the name is drawn, so the highlight ends unless the mouse handler sets it
    // again.
    quickspell_over = -1;
    return 1;
}

// Swaps the slot with the one before it, which may be empty. The first slot and -1 are refused.
void move_up(int slot)
{
    if (slot <= 1 || slot > MAX_QUICKSPELL_SLOTS)
        return;
    std::swap(mqb_data[static_cast<size_t>(slot)], mqb_data[static_cast<size_t>(slot - 1)]);
    save_quickspells();
}

// Refuses the last shown slot and an empty neighbour, so a spell can't be moved down out of sight
// or into a gap.
void move_down(int slot)
{
    if (slot < 1 || slot >= shown_quickspell_slots || slot_record(slot + 1) == nullptr)
        return;
    std::swap(mqb_data[static_cast<size_t>(slot)], mqb_data[static_cast<size_t>(slot + 1)]);
    save_quickspells();
}

// Closes the gap by moving later entries one slot down in number: after removing 3 of 5, the old 4
// and 5 are in 3 and 4. The last slot is then cleared; when it is the one removed, the loop does
// nothing.
void remove_slot(int slot)
{
    if (slot < 1 || slot > MAX_QUICKSPELL_SLOTS)
        return;
    for (int i = slot; i < MAX_QUICKSPELL_SLOTS; ++i)
        mqb_data[static_cast<size_t>(i)] = std::move(mqb_data[static_cast<size_t>(i + 1)]);
    mqb_data[MAX_QUICKSPELL_SLOTS].reset();
    save_quickspells();
}

void rotate(window_info *win)
{
    quickspells_dir = vertical() ? 2 : 1;
    if (win != nullptr)
        size_to_strip(win);
}

void quickspell_pre_show(window_info *, int, int, int, window_info *)
{
    cm_grey_line(qs.cm_id, 5, !quickspells_relocatable);
    cm_grey_line(qs.cm_id, 6, !quickspells_relocatable);
}

// Maps the two settings to one of the three layouts; moving has no say while relocation is off.
uint32_t wanted_flags()
{
    if (!quickspells_relocatable)
        return fixed_flags;
    return quickspells_moveable ? movable_flags : placed_flags;
}

}   // namespace

// Shows slots up to the last named one, within the configured number. The strip is resized only
// when the count changes.
void update_shown_quickspell_slots(window_info *win)
{
    int room = num_quickspell_slots;
    if (at_default_place(win)) {
        const int top = win != nullptr ? win->cur_y : default_quickspells_y;
        // The default column must end above the misc window: a height of 600, 250 kept below, a
        // top of 64 and a spacing of 30 leave 285 / 30 = 9 slots.
        room = (window_height - get_min_hud_misc_len_y() - top - 1) / std::max(quickspell_y_space, 1);
    }
    int shown = std::min(last_filled_slot(), num_quickspell_slots);
    // A room of 0 or less still leaves one slot. An empty list with room to spare gives 0 slots
    // and a strip one pixel long.
    if (shown >= room)
        shown = std::max(room, 1);
    if (shown != shown_quickspell_slots) {
        shown_quickspell_slots = shown;
        if (win != nullptr)
            size_to_strip(win);
    }
}

// Looks only along the strip: at a spacing of 30, offsets 0 to 29 are slot 1 and 30 starts slot 2.
// A y above the window's top, or a slot without an entry, gives -1.
int quickspell_slot_at(int mx, int my)
{
    if (my < 0)
        return -1;
    const int along = vertical() ? my : mx;
    const int slot = along / std::max(quickspell_y_space, 1) + 1;
    if (slot < 1 || slot > shown_quickspell_slots || slot_record(slot) == nullptr)
        return -1;
    return slot;
}

int mouseover_quickspell_handler(window_info *, int mx, int my)
{
    const int slot = quickspell_slot_at(mx, my);
    if (slot < 0 || !named(slot_record(slot)))
        return 0;
    quickspell_over = slot;
    qdwin_mouse = CURSOR_WAND;
    return 1;
}

// Left casts, Shift with left moves up, Shift with right moves down and Ctrl with right removes. A
// plain right click or a click on no slot returns 0, unhandled.
int click_quickspell_handler(window_info *, int mx, int my, uint32_t flags)
{
    const int slot = quickspell_slot_at(mx, my);
    if (slot < 0)
        return 0;
    const bool shift = (flags & KMOD_SHIFT) != 0, ctrl = (flags & KMOD_CTRL) != 0;
    if ((flags & CLICK_LEFT) && shift) {
        move_up(slot);
        return 1;
    }
    if (flags & CLICK_LEFT) {
        const mqb_entry *e = slot_record(slot);
        if (e->spell_str[0] != 0) {
            // The second byte counts the bytes after the first two, so a value of 3 means 5 bytes
            // to send.
            send_spell(e->spell_str, e->spell_str[1] + 2);
            return 1;
        }
        if (!(flags & CLICK_RIGHT))
            return 0;
    }
    if ((flags & CLICK_RIGHT) && shift) {
        move_down(slot);
        return 1;
    }
    if ((flags & CLICK_RIGHT) && ctrl) {
        remove_slot(slot);
        return 1;
    }
    return 0;
}

int context_quickspell_handler(window_info *win, int, int mx, int my, int option)
{
    // May be -1 when the menu was opened off the icons; the three edits below each refuse it.
    const int slot = quickspell_slot_at(mx, my);
    switch (option) {
    case 0: move_up(slot); break;
    case 1: move_down(slot); break;
    case 2: remove_slot(slot); break;
    case 4:
        if (quickspells_relocatable)
            toggle_quickspells_moveable();
        break;
    case 5:
        // The menu line is bound to this variable, so this flip is undone by the one in the
        // toggle: the value stays and the window's flags are made to match.
        quickspells_moveable = !quickspells_moveable;
        toggle_quickspells_moveable();
        break;
    case 6: rotate(win); break;
    case 8: reset_quickspells(); break;
    default: break;
    }
    return 1;
}

// Returns to the fixed column at the default corner. The settings change even without a window, so
// a strip made later starts fixed; the sizes must be known before an existing one is placed.
void reset_quickspells()
{
    // The strip's own scale goes no higher than its default, so the fixed column fits the right strip.
    if (float *scale = get_scale_WM(MW_QUICKSPELLS); scale != nullptr && *scale > 1.0f)
        *scale = 1.0f;
    quickspells_dir = 1;
    quickspells_moveable = 0;
    if (quickspells_relocatable) {
        quickspells_relocatable = 0;
        set_var_unsaved("relocate_quickspells", 2);
    }
    window_info *win = strip();
    if (win == nullptr)
        return;
    win->flags = (win->flags & ~flag_bits) | fixed_flags;
    set_z_sign(win, false);
    init_window(win->window_id, -1, 0, default_quickspells_x, default_quickspells_y, quickspell_x_len,
                strip_length());
}

// Flips the setting with or without a window, and keeps title bar, root bit and order sign in step
// with it.
void toggle_quickspells_moveable()
{
    window_info *win = strip();
    if (!quickspells_moveable) {
        if (win != nullptr) {
            win->flags = (win->flags | WINDOW_TITLE_BAR | WINDOW_DRAGGABLE) & ~WINDOW_ROOT;
            set_z_sign(win, true);
        }
        quickspells_moveable = 1;
    } else {
        if (win != nullptr) {
            win->flags = (win->flags & ~(WINDOW_TITLE_BAR | WINDOW_DRAGGABLE)) | WINDOW_ROOT;
            set_z_sign(win, false);
        }
        quickspells_moveable = 0;
    }
}

// Gives the y below the last filled slot of a strip in its default place: top 64, last slot 4 and
// spacing 30 give 185. In any other layout, or before the spells are loaded, it is the default
// top.
int get_quickspell_y_base()
{
    const window_info *win = strip();
    if (!quickspells_loaded || win == nullptr || quickspells_moveable || !vertical() ||
        win->cur_x != default_quickspells_x || win->cur_y != default_quickspells_y)
        return default_quickspells_y;
    int last = 0;
    for (int i = 1; i <= shown_quickspell_slots; ++i)
        if (slot_record(i) != nullptr)
            last = i;
    return default_quickspells_y + 1 + last * quickspell_y_space;
}

// Keys past the configured number of slots return 0 and stay free for other uses. A key within it
// returns 1 even when its slot is empty.
int action_spell_keys(uint32_t key, uint32_t mod)
{
    const key_def *keys[MAX_QUICKSPELL_SLOTS] = {&K_SPELL1, &K_SPELL2, &K_SPELL3, &K_SPELL4, &K_SPELL5, &K_SPELL6,
                                                 &K_SPELL7, &K_SPELL8, &K_SPELL9, &K_SPELL10, &K_SPELL11, &K_SPELL12};
    if (num_quickspell_slots <= 0)
        return 0;
    for (int k = 1; k <= MAX_QUICKSPELL_SLOTS; ++k) {
        if (k > num_quickspell_slots)
            return 0;
        if (!key_event_matches(*keys[k - 1], key, mod))
            continue;
        const mqb_entry *slot = slot_record(k);
        // The length byte is checked before 2 is added, so the whole message is at most
        // MAX_SPELL_MESSAGE bytes.
        if (slot != nullptr && slot->spell_str[0] != 0 && slot->spell_str[1] <= MAX_SPELL_MESSAGE - 2)
            send_spell(slot->spell_str, slot->spell_str[1] + 2);
        return 1;
    }
    return 0;
}

// Refits an existing strip, or creates the window and its menu on the first call. The new window
// is 0 by 0 until the scale handler sizes it.
void init_quickspell()
{
    const uint32_t flags = wanted_flags();
    if (!quickspells_relocatable)
        quickspells_moveable = 0;
    if (window_info *win = strip()) {
        win->flags = (win->flags & ~flag_bits) | flags;
        set_z_sign(win, !(flags & WINDOW_ROOT));
        ui_scale_quickspell_handler(win);
        show_window(win->window_id);
        return;
    }
    const int id = create_window("Quickspell", -1, 0, get_pos_x_MW(MW_QUICKSPELLS), get_pos_y_MW(MW_QUICKSPELLS), 0,
                                 0, flags | WINDOW_SHOW);
    if (id < 0)
        return;
    set_id_MW(MW_QUICKSPELLS, id);
    set_window_custom_scale(id, MW_QUICKSPELLS);
    set_window_handlers(id, {
        .display = display_quickspell_handler,
        .click = click_quickspell_handler,
        .mouseover = mouseover_quickspell_handler,
        .ui_scale = ui_scale_quickspell_handler,
    });
    window_info *win = window_from_id(id);
    if (win == nullptr)
        return;
    set_z_sign(win, !(flags & WINDOW_ROOT));
    ui_scale_quickspell_handler(win);
    qs.cm_id = cm_create(cm_quickspell_menu_str, context_quickspell_handler);
    cm_add_window(qs.cm_id, id);
    cm_set_pre_show_handler(qs.cm_id, quickspell_pre_show);
    cm_bool_line(qs.cm_id, 4, &quickspells_relocatable, "relocate_quickspells");
    cm_bool_line(qs.cm_id, 5, &quickspells_moveable, nullptr);
}

// Sets the variables only, without touching an existing window; init_quickspell applies them. With
// relocation off, the saved values are ignored and the defaults restored.
void read_quickspell_options(const char *section)
{
    if (!quickspells_relocatable) {
        reset_quickspells();
        return;
    }
    quickspells_dir = json_cstate_get_bool(section, "vertical", 1) ? 1 : 2;
    quickspells_moveable = json_cstate_get_bool(section, "movable", 0) ? 1 : 0;
}

void write_quickspell_options(const char *section)
{
    json_cstate_set_bool(section, "vertical", quickspells_dir == 1);
    json_cstate_set_bool(section, "movable", quickspells_moveable != 0);
}

// Packs the layout into two numbers. Bit 1 of the flags is moveable and bit 0 is vertical, so a
// movable column is 3 and a fixed row 0. Either pointer may be null.
void get_quickspell_options(unsigned *flags, unsigned *position)
{
    if (flags != nullptr)
        *flags = unsigned(quickspells_moveable != 0) * 2u + (unsigned(quickspells_dir) & 1u);
    if (position == nullptr)
        return;
    // y goes in the upper 16 bits and x in the lower: x 100 and y 200 give 13107300. The mask
    // keeps x from spilling into y.
    if (const window_info *win = strip()) {
        *position = (unsigned(win->cur_y) << 16) + (unsigned(win->cur_x) & 0xFFFFu);
        return;
    }
    // Without a window the position comes from the window manager's stored values.
    int x = 0, y = 0;
    set_save_pos_MW(MW_QUICKSPELLS, &x, &y);
    *position = (unsigned(y) << 16) + (unsigned(x) & 0xFFFFu);
}

// Unpacks what get_quickspell_options packed, but only while relocation is on; otherwise both
// numbers are ignored and the strip is reset.
void set_quickspell_options(unsigned flags, unsigned position)
{
    if (!quickspells_relocatable) {
        reset_quickspells();
        return;
    }
    set_pos_MW(MW_QUICKSPELLS, int(position & 0xFFFFu), int(position >> 16));
    quickspells_moveable = (flags & 2u) ? 1 : 0;
    // A row comes back as 0 and not 2, which vertical() treats the same.
    quickspells_dir = int(flags & 1u);
}
