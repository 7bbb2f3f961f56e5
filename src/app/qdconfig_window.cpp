// app/qdconfig_window.cpp: the options window (managed window 18): every option with a widget kind in ten
// tabs, the description of the option under the mouse, find-as-you-type in the long lists, the options
// menu of a label, and the rebuild after a change of its scale or font. Every change goes through the
// option's handler and clears its saved flag, so the next write of qd.ini holds exactly what changed.
#include <GL/gl.h>
#include <SDL_keycode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "app/qdconfig_handlers.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "options/character_options.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

namespace {

// It sizes the tab array and the title list, and it bounds each tab_id before that value is used
// as an index. An option whose tab_id is outside 0 to 9 gets no row.
constexpr int qdconfig_tab_count = 10;
constexpr uint32_t options_window_flags = 0x6E37;
// The mask covers SDL's left and right Ctrl bits and left and right Alt bits, so one test catches
// either key on either side.
constexpr uint16_t ctrl_or_alt = 0x3c0;

// One tab's content window and the place where its next row goes. While the window is built,
// add_row moves y down row by row. Afterwards y is the height of the whole content, which
// set_tab_scrolling reads. A tab of -1 means not built.
struct qdconfig_tab {
    int tab = -1;
    uint16_t x = 5, y = 5;
};
std::array<qdconfig_tab, qdconfig_tab_count> qdconfig_tabs;
uint32_t qdconfig_tab_collection_id = 0;
// The counter runs on across rebuilds and is not reset, so a rebuilt list gets a new id. That is
// how list_key notices that multiselect_find_widget belongs to an older list. It starts at 1,
// which leaves 0 and below to mean that there is no widget.
uint32_t qdconfig_free_widget_id = 1;

// The layout of the present build.
float qdconf_scale = 1.0f;
float qdconf_zoom = 0.785f;
int CHECKBOX_SIZE = 15, SPACING = 5;
int qdconf_desc_max_height = 0, LONG_DESC_SPACE = 0, TAB_TAG_HEIGHT = 0;
int spin_button_width = 100, list_row_height = 29;
int qdconfig_menu_x_len = 0, qdconfig_menu_y_len = 0;

// Holds the wrapped text, not the plain description: the line breaks in it fit one width and one
// zoom. It must be cleared along with last_description_idx when the window is destroyed.
char qdconf_description_buffer[400] = {};
float qdconf_desc_size = 0.785f;
int last_description_idx = -1;
// These live for one frame. The mouseover hooks set them and the display handler clears them after
// drawing, so the hint vanishes as soon as the mouse leaves the label.
bool is_mouse_over_option = false, is_mouse_over_option_label = false;

// One search is shared by the long lists. Moving to another list keeps the typed text and restarts
// only the position.
char multiselect_find_str[32] = {};
int multiselect_find_str_len = 0;
bool multiselect_find_casesensitive = false, multiselect_find_not_found = false, multiselect_find_show = false;
uint32_t multiselect_find_widget = 0;
// The row of the latest match. Typing searches from this row, Enter from the row after it.
int multiselect_find_last = 0;

// A rebuild is requested here and carried out later by check_for_config_window_scale, once the
// window is hidden. The second flag asks for the window to be shown again after that.
bool recheck_window_scale = false, reopen_after_autoscale = false;
size_t options_menu = CM_INIT_VALUE;
int menu_option = -1;   // the option whose menu is open

// Adds a half and cuts off the fraction, so 23.55 gives 24. This rounds correctly for values from
// zero up, which the sizes here are; a negative value would be cut towards zero.
int nearest(float v) { return static_cast<int>(v + 0.5f); }

int window_id() { return get_id_MW(MW_OPTS); }
bool window_exists() { return window_from_id(window_id()) != nullptr; }

const char *label_text(const option_multi_item &item) { return item.label != nullptr && item.label[0] ? item.label : "??"; }

int text_width(const char *text, float zoom)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), CONFIG_FONT, zoom);
}

int name_width(const option_var &o) { return text_width(o.display_name(), qdconf_zoom); }

// Decides which options get a row. The types accepted here must have a case in both row_width and
// add_row, otherwise the window is sized for a row it lacks, or has a row it was not sized for.
bool has_widgets(const option_var &o)
{
    switch (o.type) {
    case OPT_BOOL: case OPT_FLOAT: case OPT_FLOAT_F: case OPT_INT: case OPT_INT_F: case OPT_MULTI: case OPT_MULTI_H:
        return true;
    case OPT_STRING: return std::strcmp(o.name, "username") != 0;
    default: return false;
    }
}

// The option whose label or widget this is, -1 for none.
int option_of_widget(const wl *w)
{
    if (w == nullptr)
        return -1;
    for (size_t i = 0; i < our_vars.list.size(); ++i) {
        const option_var &o = *our_vars.list[i];
        if (has_widgets(o) && o.tab_id >= 0 && o.tab_id < qdconfig_tab_count &&
            qdconfig_tabs[static_cast<size_t>(o.tab_id)].tab == w->window_id &&
            (static_cast<uint32_t>(o.label_id) == w->id || static_cast<uint32_t>(o.widget_id) == w->id))
            return static_cast<int>(i);
    }
    return -1;
}

// Turns the -1 of option_of_widget into a null pointer, so a hook can chain the two calls and
// needs a single test.
option_var *option_at(int index)
{
    return index >= 0 && static_cast<size_t>(index) < our_vars.list.size() ? our_vars.list[static_cast<size_t>(index)].get()
                                                                            : nullptr;
}

// Derives the sizes from the two scale factors and must run before anything is measured or placed.
// At scale 1 the box is 15, the spacing 5, and a list row is 23.55 rounded to 24 plus 5, which
// makes 29.
void compute_layout()
{
    qdconf_scale = ui_scale * qdconf_custom_scale;
    CHECKBOX_SIZE = nearest(15 * qdconf_scale);
    SPACING = nearest(5 * qdconf_scale);
    qdconf_zoom = 0.785f * qdconf_scale;
    // Three lines at the full zoom. describe shrinks a longer text until it fits this height, so
    // the space kept at the bottom of the window does not depend on the text.
    qdconf_desc_max_height = 3 * get_line_height(CONFIG_FONT, qdconf_zoom);
    LONG_DESC_SPACE = SPACING + qdconf_desc_max_height;
    TAB_TAG_HEIGHT = tab_collection_calc_tab_height(CONFIG_FONT, qdconf_zoom);
    // Room for four of the widest digits with their padding, but at least 100 scaled pixels. At
    // scale 1 a digit 12 wide gives 4 * 17 = 68, so 100 wins; a digit 24 wide gives 4 * 29 = 116.
    spin_button_width =
        std::max(4 * (get_max_digit_width_zoom(CONFIG_FONT, qdconf_zoom) + nearest(5 * qdconf_scale)),
                 nearest(100 * qdconf_scale));
    list_row_height = nearest(30 * 0.785f * qdconf_scale) + SPACING;
}

// The width a row needs, using the same numbers as add_row. The two must change together, because
// add_row aligns widgets to the right edge and a window that is too narrow would push them over
// the names.
int row_width(const option_var &o)
{
    const int name = name_width(o);
    switch (o.type) {
    case OPT_BOOL: return SPACING + CHECKBOX_SIZE + name;
    case OPT_STRING: return std::strcmp(o.name, "username") != 0 ? name + SPACING + nearest(332 * qdconf_scale) : 0;
    case OPT_FLOAT: case OPT_FLOAT_F: case OPT_INT: case OPT_INT_F: return name + SPACING + spin_button_width;
    case OPT_MULTI: return name + SPACING + nearest(250 * qdconf_scale);
    case OPT_MULTI_H: {
        int width = name;
        // The 15 is scaled and cut off before doubling, exactly as add_row does for its padding.
        // Labels 40 and 60 wide at scale 1 add 35 + 40 + 35 + 60 = 170. The first spacing is the
        // gap between the name and the first button.
        for (const option_multi_item &item : o.items)
            width += SPACING + 2 * static_cast<int>(15 * qdconf_scale) + text_width(label_text(item), qdconf_zoom);
        return width;
    }
    default: return 0;
    }
}

// The widest option sets the width for all tabs, so switching tabs does not resize anything.
// Options without widgets count as 0. The height follows the scale alone; tabs with more rows than
// fit are scrolled.
void compute_window_size()
{
    int widest = 0;
    for (const auto &o : our_vars.list)
        widest = std::max(widest, row_width(*o));
    qdconfig_menu_x_len = widest + 10 + nearest(20 * qdconf_scale) + 10;
    qdconfig_menu_y_len = nearest(440 * qdconf_scale);
}

// ---- the widgets' hooks ----

int checkbox_click(wl *w, int, int, uint32_t)
{
    option_var *o = option_at(option_of_widget(w));
    if (o == nullptr || o->type != OPT_BOOL)
        return 0;
    // The hook runs after the widget has changed the variable. Starting from 0, the box makes it
    // 1, this line makes it 0 again, and the handler brings it to 1 and applies what goes with the
    // change.
    int *var = static_cast<int *>(o->var);
    *var = !*var;   // the box flipped it; the handler flips it with its effects
    call_option_bool_handler(o);
    o->saved = 0;
    return 1;
}

void open_options_menu(int option_index, wl *label);

int label_click(wl *w, int, int, uint32_t flags)
{
    const int index = option_of_widget(w);
    option_var *o = option_at(index);
    if (o == nullptr)
        return 0;
    if (flags & CLICK_RIGHT) {
        open_options_menu(index, w);
        return 1;
    }
    if (!(flags & CLICK_LEFT) || o->type != OPT_BOOL)
        return 0;
    // Unlike the box, a label has not touched the variable, so the handler is called directly and
    // its flip is the only one.
    call_option_bool_handler(o);
    o->saved = 0;
    play_ui_sound("Button Click");
    return 1;
}

// The spin button was given the option's own variable, so the new value is already stored when
// this runs. The handler is called with it for its effects.
void spin_changed(option_var &o)
{
    if (o.type == OPT_FLOAT || o.type == OPT_FLOAT_F) {
        // The handler takes a pointer. A local copy keeps the value it reads unchanged even while
        // the option's variable is being written.
        const float value = *static_cast<float *>(o.var);
        call_option_float_handler(&o, &value);
    } else {
        call_option_int_handler(&o, *static_cast<int *>(o.var));
    }
    o.saved = 0;
}

// Keys held with Ctrl or Alt are left unhandled, so shortcuts pass through and do not mark the
// option as unsaved.
int spinbutton_key(wl *w, int, int, uint32_t, uint32_t, uint16_t key_mod)
{
    option_var *o = option_at(option_of_widget(w));
    if (o == nullptr || (key_mod & ctrl_or_alt))
        return 0;
    spin_changed(*o);
    return 1;
}

int spinbutton_click(wl *w, int, int, uint32_t)
{
    option_var *o = option_at(option_of_widget(w));
    if (o == nullptr)
        return 0;
    spin_changed(*o);
    return 1;
}

int string_key(wl *w, int, int, uint32_t, uint32_t, uint16_t)
{
    option_var *o = option_at(option_of_widget(w));
    if (o == nullptr)
        return 0;
    if (o->validator != nullptr)
        o->validator();
    o->saved = 0;
    return 0;   // the field keeps the key
}

// Serves both the vertical lists and the button rows. Events without a left or right button are
// ignored, and so is a list that has nothing selected. The index of the selected button is the
// option's value.
int list_click(wl *w, int, int, uint32_t flags)
{
    option_var *o = option_at(option_of_widget(w));
    if (o == nullptr || !(flags & (CLICK_LEFT | CLICK_RIGHT)))
        return 0;
    const int selected = multiselect_get_selected(w->window_id, w->id);
    if (selected < 0)
        return 0;
    call_option_int_handler(o, selected);
    o->saved = 0;
    return 1;
}

// Looks for the text anywhere in the label, so "ria" finds "Arial". Without case sensitivity both
// sides are lowered byte by byte. The casts to unsigned char are needed because tolower is
// undefined for negative char values.
bool label_matches(const char *label, const char *find, bool case_sensitive)
{
    if (case_sensitive)
        return std::strstr(label, find) != nullptr;
    std::string l(label), f(find);
    for (char &c : l)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char &c : f)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l.find(f) != std::string::npos;
}

// Goes through the list once as a ring from start and scrolls to the first match; the selection
// and the option's value stay as they are. With no match the position is kept and the prompt turns
// red.
void find_in_list(wl *w, const option_var &o, int start)
{
    const int count = static_cast<int>(o.count());
    multiselect_find_not_found = true;
    if (count == 0 || multiselect_find_str_len == 0)
        return;
    for (int k = 0; k < count; ++k) {
        // The remainder lets the caller pass one past the end. With 5 rows and the last match on
        // row 4, Enter passes 5 and the search visits 0, 1, 2, 3, 4, so a single match is found
        // again.
        const int index = (start + k) % count;
        if (label_matches(label_text(o.items[static_cast<size_t>(index)]), multiselect_find_str,
                          multiselect_find_casesensitive)) {
            multiselect_set_scrollbar_pos(w->window_id, w->id, index);
            multiselect_find_last = index;
            multiselect_find_not_found = false;
            return;
        }
    }
}

// A negative scrollbar position marks a list without a scrollbar, which takes no search keys;
// mouseover uses the same test for the prompt. Returning 1 consumes the key, and keys that mean
// nothing to the search return 0 so they can act elsewhere.
int list_key(wl *w, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t)
{
    option_var *o = option_at(option_of_widget(w));
    if (o == nullptr || o->type != OPT_MULTI || multiselect_get_scrollbar_pos(w->window_id, w->id) < 0)
        return 0;
    if (multiselect_find_widget != w->id) {
        multiselect_find_widget = w->id;
        multiselect_find_last = 0;
    }
    if (key_code == SDLK_ESCAPE) {
        multiselect_find_str[0] = '\0';
        multiselect_find_str_len = 0;
        multiselect_find_last = 0;
        multiselect_find_not_found = false;
        return 1;
    }
    if (key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER) {
        // Starting one row further on steps to the next match. Starting from the same row would
        // find the current match again.
        find_in_list(w, *o, multiselect_find_last + 1);
        return 1;
    }
    if (key_code == SDLK_TAB) {
        multiselect_find_casesensitive = !multiselect_find_casesensitive;
        // The search is repeated from the current match, which stays in place if it still fits
        // under the new case rule.
        find_in_list(w, *o, multiselect_find_last);
        return 1;
    }
    // Only the low byte of the character is used. Control codes and 127 are rejected below, so
    // arrow keys and the like fall through as unhandled.
    const auto c = static_cast<unsigned char>(key_unicode & 0xFF);
    if (key_code == SDLK_BACKSPACE) {
        if (multiselect_find_str_len > 0)
            multiselect_find_str[--multiselect_find_str_len] = '\0';
    } else if (c >= 32 && c != 127) {
        // One byte is kept for the terminator, so 31 characters fit. A further character is
        // swallowed, not passed on, so a full buffer does not suddenly trigger something else.
        if (multiselect_find_str_len >= static_cast<int>(sizeof(multiselect_find_str)) - 1)
            return 1;
        multiselect_find_str[multiselect_find_str_len++] = static_cast<char>(c);
        multiselect_find_str[multiselect_find_str_len] = '\0';
    } else {
        return 0;
    }
    if (multiselect_find_str_len == 0) {
        multiselect_find_last = 0;
        multiselect_find_not_found = false;
        return 1;
    }
    // The current match is tested first. If "a" stopped at row 4 and the text becomes "ar", row 4
    // is kept if it still matches, and otherwise the search moves on from there.
    find_in_list(w, *o, multiselect_find_last);
    return 1;
}

// The description at the window's text zoom, shrunk in three halving steps (never below 0.75 of it) when it
// takes more than three lines.
void describe(const option_var &o)
{
    const int width = qdconfig_menu_x_len - 10;
    // Wrapping writes its breaks into the buffer, so each trial starts from a fresh copy of the
    // description. Text beyond the buffer's 399 characters is cut.
    const auto wrap_at = [&](float zoom) {
        safe_strncpy(qdconf_description_buffer, o.description(), sizeof(qdconf_description_buffer));
        auto *text = reinterpret_cast<unsigned char *>(qdconf_description_buffer);
        const int lines = reset_soft_breaks(text, static_cast<int>(std::strlen(qdconf_description_buffer)),
                                            static_cast<int>(sizeof(qdconf_description_buffer)), CONFIG_FONT, zoom,
                                            width, nullptr, nullptr);
        return lines;
    };
    float zoom = qdconf_zoom;
    if (wrap_at(zoom) > 3) {
        // low is the floor or a zoom that was seen to fit, and high is one not known to fit. The
        // first trial is at 0.875 of the normal zoom. After three steps the gap is a 32nd of it,
        // so the largest possible result is 0.96875 of the normal zoom.
        float low = 0.75f * qdconf_zoom, high = qdconf_zoom;
        for (int i = 0; i < 3; ++i) {
            const float middle = 0.5f * (low + high);
            const int lines = wrap_at(middle);
            // The height is compared, not the line count, because smaller lines leave room for
            // more of them: four lines at about three quarters of the size take the space of
            // three.
            if (get_text_height(lines, CONFIG_FONT, middle) <= qdconf_desc_max_height)
                low = middle;
            else
                high = middle;
        }
        zoom = low;
        // The last trial may have been at a zoom that was rejected, so the buffer is wrapped again
        // for the one that is drawn.
        wrap_at(zoom);
    }
    qdconf_desc_size = zoom;
}

// Shared by labels and widgets. It returns 0, so the event stays unhandled.
int mouseover(wl *w, bool over_label)
{
    const int index = option_of_widget(w);
    option_var *o = option_at(index);
    if (o == nullptr)
        return 0;
    // Offers the search prompt for a list with a scrollbar. The display handler clears the flag
    // after drawing, so it has to be set again for as long as the mouse stays.
    if (!over_label && o->type == OPT_MULTI && multiselect_get_scrollbar_pos(w->window_id, w->id) >= 0)
        multiselect_find_show = true;
    // Wrapping can take several measuring passes, so it is done when the mouse reaches another
    // option and not on each call. A rebuild sets the index to -1 to force it.
    if (index != last_description_idx) {
        describe(*o);
        last_description_idx = index;
    }
    if (over_label)
        is_mouse_over_option = is_mouse_over_option_label = true;
    return 0;
}

int widget_mouseover(wl *w, int, int) { return mouseover(w, false); }
int label_mouseover(wl *w, int, int) { return mouseover(w, true); }

// ---- the options menu of a label ----

int options_menu_handler(window_info *, int, int, int, int option)
{
    option_var *o = option_at(menu_option);
    if (o == nullptr)
        return 0;
    if (option != 1 && option != 2)
        return 1;   // line 3 flips the per-character mark itself
    const float value = option == 1 ? o->default_val : o->initial_val;
    switch (o->type) {
    case OPT_BOOL: set_var_OPT_BOOL(o->name, value != 0.0f ? 1 : 0); break;
    case OPT_FLOAT: set_var_OPT_FLOAT(o->name, value); break;
    case OPT_INT: case OPT_INT_F: set_var_OPT_INT(o->name, static_cast<int>(value)); break;
    // A negative float cannot be converted to an unsigned type, so -1 is raised to 0 and selects
    // the first choice.
    case OPT_MULTI: case OPT_MULTI_H: set_var_OPT_MULTI(o->name, static_cast<uint32_t>(std::max(0.0f, value))); break;
    default: break;
    }
    return 1;
}

std::string value_line(const option_var &o, const char *title, float value)
{
    char line[160];
    if (o.type == OPT_BOOL)
        safe_snprintf(line, sizeof(line), "\n%s: %s\n", title, value != 0.0f ? "true" : "false");
    else if (o.type == OPT_FLOAT)
        safe_snprintf(line, sizeof(line), "\n%s: %g\n", title, static_cast<double>(value));
    else
        safe_snprintf(line, sizeof(line), "\n%s: %d\n", title, static_cast<int>(value));
    return line;
}

void open_options_menu(int option_index, wl *label)
{
    option_var *o = option_at(option_index);
    if (o == nullptr)
        return;
    std::string lines = o->name;
    const bool valued = o->type == OPT_BOOL || o->type == OPT_FLOAT || o->type == OPT_INT || o->type == OPT_INT_F ||
                        o->type == OPT_MULTI || o->type == OPT_MULTI_H;
    // The per-character line appears only when user files are in use and ready. The same condition
    // guards cm_bool_line below, which must not address a line that was not added.
    const bool per_character = valued && get_use_json_user_files() && ready_for_user_files;
    if (valued) {
        lines += value_line(*o, cm_options_default_str, o->default_val);
        lines += value_line(*o, cm_options_initial_str, o->initial_val);
        if (per_character)
            lines += std::string("\n") + cm_options_per_character_str + "\n";
    }
    // One menu is created at first use and then given new text for each option. Its handler stays
    // the same, so the lines must keep the order that options_menu_handler expects.
    if (!cm_valid(options_menu))
        options_menu = cm_create(lines.c_str(), options_menu_handler);
    else
        cm_set(options_menu, lines.c_str(), options_menu_handler);
    cm_grey_line(options_menu, 0, 1);
    // The mark is bound to the option's own field, so clicking the line changes it without help
    // from the handler.
    if (per_character)
        cm_bool_line(options_menu, 3, &o->character_override, nullptr);
    cm_set_colour(options_menu, 3, 0.785156f, 0.992188f, 0.792969f);
    menu_option = option_index;
    cm_show_direct(options_menu, label->window_id, static_cast<int>(label->id));
}

// ---- building ----

uint32_t next_id() { return qdconfig_free_widget_id++; }

// Places one option at the tab's cursor, stores the ids by which option_of_widget and
// qdconfig_widget_update find it again, and moves the cursor down by the row's height. Names start
// at the left and most widgets end 5 pixels from the right edge.
void add_row(option_var &o, qdconfig_tab &t)
{
    const int tab = t.tab;
    const window_info *content = window_from_id(tab);
    if (content == nullptr)
        return;
    const int right = get_window_content_width(tab) - 5;
    const int line = get_line_height(CONFIG_FONT, qdconf_zoom);
    const uint16_t x = t.x, y = t.y;
    uint32_t label = 0, widget = 0;
    int height = line;
    switch (o.type) {
    case OPT_BOOL: {
        // Whichever of box and label is lower in height is centred on the other. With a line of 18
        // and a box of 15 the box moves down by 1; with a box of 21 the label moves down by 1 and
        // the box stays.
        widget = checkbox_add_extended(tab, next_id(), nullptr, x, static_cast<uint16_t>(y + std::max(0, (line - CHECKBOX_SIZE) / 2)),
                                       static_cast<uint16_t>(CHECKBOX_SIZE), static_cast<uint16_t>(CHECKBOX_SIZE), 0,
                                       qdconf_zoom, static_cast<int *>(o.var));
        label = label_add_extended(tab, next_id(), nullptr, static_cast<uint16_t>(x + CHECKBOX_SIZE + SPACING),
                                   static_cast<uint16_t>(y + std::max(0, (CHECKBOX_SIZE - line) / 2)), 0, qdconf_zoom,
                                   o.display_name());
        widget_set_OnClick(tab, widget, checkbox_click);
        height = std::max(line, CHECKBOX_SIZE);
        break;
    }
    case OPT_STRING: {
        const int width = nearest(332 * qdconf_scale);
        const int field_height = line + 2 * SPACING;
        widget = next_id();
        pword_field_add_extended(tab, widget, nullptr, static_cast<uint16_t>(std::max(0, right - width)), y,
                                 static_cast<uint16_t>(width), static_cast<uint16_t>(field_height), 1, qdconf_zoom,
                                 static_cast<unsigned char *>(o.var), o.len);
        widget_set_OnKey(tab, widget, string_key);
        label = label_add_extended(tab, next_id(), nullptr, x, static_cast<uint16_t>(y + (field_height - line) / 2), 0,
                                   qdconf_zoom, o.display_name());
        height = field_height;
        break;
    }
    case OPT_FLOAT: case OPT_FLOAT_F: case OPT_INT: case OPT_INT_F: {
        label = label_add_extended(tab, next_id(), nullptr, x, y, 0, qdconf_zoom, o.display_name());
        const bool is_float = o.type == OPT_FLOAT || o.type == OPT_FLOAT_F;
        float min = 0, max = 0, step = 1;
        if (o.type == OPT_FLOAT) {
            min = o.min_f, max = o.max_f, step = o.interval;
        } else if (o.type == OPT_FLOAT_F) {
            // The limit functions are called while the row is built, and a missing one counts as
            // 0. A limit that changes later shows up after the next rebuild.
            min = o.min_func_f ? o.min_func_f() : 0.0f, max = o.max_func_f ? o.max_func_f() : 0.0f, step = o.interval;
        } else if (o.type == OPT_INT) {
            min = static_cast<float>(o.min_i), max = static_cast<float>(o.max_i);
        } else {
            min = static_cast<float>(o.min_func_i ? o.min_func_i() : 0), max = static_cast<float>(o.max_func_i ? o.max_func_i() : 0);
        }
        widget = spinbutton_add_extended(tab, next_id(), nullptr, static_cast<uint16_t>(std::max(0, right - spin_button_width)), y,
                                         static_cast<uint16_t>(spin_button_width), static_cast<uint16_t>(line),
                                         is_float ? SPIN_FLOAT : SPIN_INT, o.var, min, max, step, qdconf_zoom);
        widget_set_OnKey(tab, widget, spinbutton_key);
        widget_set_OnClick(tab, widget, spinbutton_click);
        break;
    }
    case OPT_MULTI: {
        label = label_add_extended(tab, next_id(), nullptr, x, y, 0, qdconf_zoom, o.display_name());
        const int width = nearest(250 * qdconf_scale);
        // Three rows are visible at a time; at scale 1 that is 87 + 10 + 2 = 99. The scrollbar
        // below therefore gets the count less 3: ten choices leave seven steps.
        const int list_height = 3 * list_row_height + 2 * SPACING + 2;
        widget = multiselect_add_extended(tab, next_id(), nullptr, static_cast<uint16_t>(std::max(0, right - width)), y, width,
                                          static_cast<uint16_t>(list_height), qdconf_zoom, gui_color.r, gui_color.g,
                                          gui_color.b, gui_invert_color.r, gui_invert_color.g, gui_invert_color.b, 0);
        const int current = *static_cast<int *>(o.var);
        for (size_t k = 0; k < o.items.size(); ++k)
            multiselect_button_add_extended(tab, widget, 0, static_cast<uint16_t>(static_cast<int>(k) * list_row_height), 0,
                                            label_text(o.items[k]), qdconf_zoom, static_cast<int>(k) == current);
        multiselect_set_scrollbar_inc(tab, widget, static_cast<int>(o.count()) - 3);
        widget_set_OnClick(tab, widget, list_click);
        widget_set_OnKey(tab, widget, list_key);
        height = std::max(line, multiselect_get_height(tab, widget));
        break;
    }
    case OPT_MULTI_H: {
        label = label_add_extended(tab, next_id(), nullptr, x, y, 0, qdconf_zoom, o.display_name());
        const int pad = 2 * static_cast<int>(15 * qdconf_scale);
        int bx = 0;
        // Adds up the buttons first so the row can be aligned to the right. The gap after the last
        // button is taken off again, and the lower bound of 0 covers an option without choices.
        for (const option_multi_item &item : o.items)
            bx += text_width(label_text(item), qdconf_zoom) + pad + SPACING;
        const int width = std::max(0, bx - SPACING);
        widget = multiselect_add_extended(tab, next_id(), nullptr, 0, y, nearest(350 * qdconf_scale), 0, qdconf_zoom,
                                          gui_color.r, gui_color.g, gui_color.b, gui_invert_color.r, gui_invert_color.g,
                                          gui_invert_color.b, 0);
        const int current = *static_cast<int *>(o.var);
        bx = 0;
        for (size_t k = 0; k < o.items.size(); ++k) {
            const int bw = text_width(label_text(o.items[k]), qdconf_zoom) + pad;
            multiselect_button_add_extended(tab, widget, static_cast<uint16_t>(bx), 0, bw, label_text(o.items[k]),
                                            qdconf_zoom, static_cast<int>(k) == current);
            bx += bw + SPACING;
        }
        // The height is known only once the buttons exist, so the widget is created at x 0 and
        // moved now. The lower of label and buttons is centred: a line of 18 beside buttons of 30
        // moves the label down by 6.
        const int row_height = multiselect_get_height(tab, widget);
        if (row_height > line) {
            widget_move(tab, widget, static_cast<uint16_t>(std::max(0, right - width)), y);
            widget_move(tab, label, x, static_cast<uint16_t>(y + (row_height - line) / 2));
        } else {
            widget_move(tab, widget, static_cast<uint16_t>(std::max(0, right - width)),
                        static_cast<uint16_t>(y + (line - row_height) / 2));
        }
        widget_set_OnClick(tab, widget, list_click);
        height = std::max(line, row_height);
        break;
    }
    default: return;
    }
    o.label_id = static_cast<int32_t>(label);
    o.widget_id = static_cast<int32_t>(widget);
    for (uint32_t id : {label, widget})
        widget_set_OnMouseover(tab, id, id == label ? label_mouseover : widget_mouseover);
    widget_set_OnClick(tab, label, label_click);
    // Positions are 16 bits wide, so the sum is held at the largest value and does not wrap round
    // to the top of the tab.
    t.y = static_cast<uint16_t>(std::min(t.y + height + SPACING, 0xFFFF));
}

int qdconfig_display_handler(window_info *win);
int qdconfig_ui_scale_handler(window_info *win);
int qdconfig_font_change_handler(window_info *win, font_cat cat);
int qdconfig_show_handler(window_info *win);

// The titles must stay in the order of the tab_id values, since the index is what ties an option
// to its tab. The cursors are set back to 5 because a rebuild reuses the same array.
void add_tabs(int win_id)
{
    qdconfig_tab_collection_id = next_id();
    // The height leaves LONG_DESC_SPACE free below the tabs. The collection ends 5 pixels above
    // the place where the display handler draws the description.
    tab_collection_add_extended(win_id, qdconfig_tab_collection_id, nullptr, 5, 5,
                                static_cast<uint16_t>(std::max(0, qdconfig_menu_x_len - 10)),
                                static_cast<uint16_t>(std::max(0, qdconfig_menu_y_len - 10 - LONG_DESC_SPACE)), 0,
                                qdconf_zoom, qdconfig_tab_count, 0);
    const char *titles[qdconfig_tab_count] = {ttab_controls, ttab_hud,   ttab_chat, ttab_font,   ttab_server,
                                              ttab_audio,    ttab_video, ttab_gfx,  ttab_camera, ttab_troubleshoot};
    for (int i = 0; i < qdconfig_tab_count; ++i) {
        qdconfig_tabs[static_cast<size_t>(i)].tab =
            tab_add(win_id, qdconfig_tab_collection_id, titles[i], 0, 0, WINDOW_SCROLLABLE | WINDOW_USE_UI_SCALE);
        qdconfig_tabs[static_cast<size_t>(i)].x = 5;
        qdconfig_tabs[static_cast<size_t>(i)].y = 5;
    }
}

// Must run after the rows are added, when y is the full content height. Content of 700 in a
// visible height of 380 gets a scroll length of 320. Content that fits has its scrollbar disabled.
void set_tab_scrolling()
{
    const int height = widget_get_height(window_id(), qdconfig_tab_collection_id) - TAB_TAG_HEIGHT;
    for (const qdconfig_tab &t : qdconfig_tabs) {
        window_info *content = window_from_id(t.tab);
        if (content == nullptr)
            continue;
        if (t.y > height) {
            set_window_scroll_len(t.tab, t.y - height);
            set_window_scroll_inc(t.tab, TAB_TAG_HEIGHT);
        } else {
            set_window_scroll_inc(t.tab, 0);
            if (content->scroll_id >= 0)
                widget_set_flags(t.tab, static_cast<uint32_t>(content->scroll_id), WIDGET_DISABLED);
        }
    }
}

// Font and layout come first because the window's size is measured from them. If creation fails no
// id is stored, so window_exists stays false and the next display request tries again.
void create_qdconfig_window()
{
    set_config_font();
    compute_layout();
    compute_window_size();
    const int parent = not_on_top_now(MW_OPTS) ? layout.game_root_win : -1;
    const int id = create_window(win_configuration, parent, 0, get_pos_x_MW(MW_OPTS), get_pos_y_MW(MW_OPTS),
                                 qdconfig_menu_x_len, qdconfig_menu_y_len, options_window_flags);
    if (id < 0)
        return;
    // Stored before the tabs are filled, because set_tab_scrolling finds the window through this
    // id.
    set_id_MW(MW_OPTS, id);
    if (window_info *win = window_from_id(id))
        update_window_scale(win, qdconf_scale);
    check_proportional_move(MW_OPTS);
    set_window_color(id, WINDOW_COLOR_BORDER, gui_color.r, gui_color.g, gui_color.b, 0.0f);
    set_window_font_category(id, CONFIG_FONT);
    set_window_handlers(id, {
        .display = qdconfig_display_handler,
        .show = qdconfig_show_handler,
        .ui_scale = qdconfig_ui_scale_handler,
        .font_change = qdconfig_font_change_handler,
    });
    add_tabs(id);
    for (auto &o : our_vars.list)
        if (has_widgets(*o) && o->tab_id >= 0 && o->tab_id < qdconfig_tab_count)
            add_row(*o, qdconfig_tabs[static_cast<size_t>(o->tab_id)]);
    set_tab_scrolling();
}

// ---- the window's handlers ----

void draw_white(int x, int y, const char *text, float zoom, bool red = false)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), CONFIG_FONT, TDO_ZOOM,
              static_cast<double>(zoom), TDO_FOREGROUND, 1.0, red ? 0.0 : 1.0, red ? 0.0 : 1.0, TDO_END);
}

int qdconfig_display_handler(window_info *win)
{
    draw_text(5, qdconfig_menu_y_len - LONG_DESC_SPACE, reinterpret_cast<const unsigned char *>(qdconf_description_buffer),
              std::strlen(qdconf_description_buffer), CONFIG_FONT, TDO_ZOOM, static_cast<double>(qdconf_desc_size),
              TDO_END);
    // The hints are drawn below the window's own area. The option hint moves the search prompt one
    // line down when both are shown.
    int y = win->len_y + 10;
    const int line = get_line_height(CONFIG_FONT, qdconf_zoom);
    if (is_mouse_over_option_label) {
        draw_white(0, y, cm_help_options_str, qdconf_zoom);
        y += line;
    }
    if (multiselect_find_show) {
        if (multiselect_find_str_len > 0) {
            char text[128];
            safe_snprintf(text, sizeof(text), "%s%s: %s\n", multiselect_find_prompt_str,
                          multiselect_find_casesensitive ? "[Aa]" : "", multiselect_find_str);
            draw_white(0, y, text, qdconf_zoom, multiselect_find_not_found);
        } else {
            draw_white(0, y, multiselect_find_help_str, qdconf_zoom);
        }
        multiselect_find_show = false;
    }
    // Text drawn above may have left white or red as the current colour, so the interface colour
    // is put back for what is drawn next.
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    is_mouse_over_option = is_mouse_over_option_label = false;
    return 1;
}

// The existing widgets are not resized here. The new sizes are computed and a rebuild is noted,
// which happens once the window is hidden.
int qdconfig_ui_scale_handler(window_info *win)
{
    compute_layout();
    update_window_scale(win, qdconf_scale);
    recheck_window_scale = true;
    return 1;
}

int qdconfig_font_change_handler(window_info *, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    recheck_window_scale = true;
    return 1;
}

// Chooses the parent anew each time the window is shown: the new-character window if that is
// visible, else the game window unless this one has to be on top, else -1 for none.
int qdconfig_show_handler(window_info *win)
{
    int parent = -1;
    if (get_show_window(layout.newchar_root_win))
        parent = layout.newchar_root_win;
    else if (not_on_top_now(MW_OPTS) && !force_qdconfig_win_ontop)
        parent = layout.game_root_win;
    if (parent != win->pos_id)
        move_window(win->window_id, parent, 0, win->cur_x, win->cur_y);
    // Folders may have changed while the window was hidden, so the checks are repeated before the
    // fields are seen.
    for (const auto &o : our_vars.list)
        if (o->validator != nullptr)
            o->validator();
    return 1;
}

// Gives null while the window does not exist, and colour_field accepts null. This lets the
// validators run at a time when there is nothing to colour.
wl *string_field(const char *name)
{
    const option_var *o = find_option_record(name, INI_FILE_VAR);
    if (o == nullptr || o->tab_id < 0 || o->tab_id >= qdconfig_tab_count || !window_exists())
        return nullptr;
    return widget_find(qdconfig_tabs[static_cast<size_t>(o->tab_id)].tab, static_cast<uint32_t>(o->widget_id));
}

void colour_field(wl *field, bool good)
{
    if (field == nullptr)
        return;
    if (good)
        widget_set_color(field->window_id, field->id, gui_color.r, gui_color.g, gui_color.b);
    else
        widget_set_color(field->window_id, field->id, 1.0f, 0.0f, 0.0f);
}

bool is_folder(const char *path)
{
    struct stat st {};
    return path != nullptr && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// A nonzero value overrides the usual parent choice. It is read in the show handler, so a change
// takes effect the next time the window is shown.
int force_qdconfig_win_ontop = 0;

void display_qdconfig_win()
{
    if (!window_exists())
        create_qdconfig_window();
    // The id is read again after creation, and the test below catches a creation that failed.
    const int id = window_id();
    if (window_from_id(id) == nullptr)
        return;
    show_window(id);
    select_window(id);
}

void request_qdconfig_rebuild()
{
    if (window_exists())
        recheck_window_scale = true;
}

// Meant to be called repeatedly: it does nothing until a rebuild is wanted and the window is
// hidden, so widgets are not destroyed under the user's mouse. Unless a reopening was asked for,
// the window is created again by the next display request.
void check_for_config_window_scale()
{
    if (!recheck_window_scale)
        return;
    const int id = window_id();
    window_info *win = window_from_id(id);
    if (win == nullptr || get_show_window(id))
        return;
    // create_qdconfig_window takes its position from here, so it has to be saved before the window
    // is destroyed.
    set_pos_MW(MW_OPTS, win->cur_x, win->cur_y);
    for (qdconfig_tab &t : qdconfig_tabs) {
        destroy_window(t.tab);
        t.tab = -1;
    }
    destroy_window(id);
    set_id_MW(MW_OPTS, -1);
    recheck_window_scale = false;
    // The old text was wrapped for the old width and zoom. Clearing it together with the index
    // makes the next mouseover wrap it afresh.
    qdconf_description_buffer[0] = '\0';
    last_description_idx = -1;
    if (reopen_after_autoscale) {
        reopen_after_autoscale = false;
        display_qdconfig_win();
    }
}

// When a new custom scale was computed, the window is hidden because the rebuild skips a visible
// one. The flag then brings it back at the new size.
void calc_config_windows_autoscale()
{
    window_info *win = window_from_id(window_id());
    if (win == nullptr || !calc_windows_autoscale(win, &qdconf_custom_scale))
        return;
    recheck_window_scale = true;
    reopen_after_autoscale = true;
    hide_window(win->window_id);
}

// Brings a widget in line after the option was changed from elsewhere, and returns 1 if it did
// something. Kinds without a case here, such as check boxes and text fields, return 0.
int qdconfig_widget_update(option_var *option, int what)
{
    if (option == nullptr || !window_exists() || option->tab_id < 0 || option->tab_id >= qdconfig_tab_count)
        return 0;
    const int tab = qdconfig_tabs[static_cast<size_t>(option->tab_id)].tab;
    wl *w = widget_find(tab, static_cast<uint32_t>(option->widget_id));
    if (w == nullptr || option->widget_id <= 0)
        return 0;
    // A spin button shows text from its own buffer, so a new value in the variable is not seen
    // until it is printed there. A float of 1.5 becomes "1.50".
    if (w->type == &spinbutton_type && what == OPTION_WIDGET_VALUE) {
        auto *d = static_cast<spinbutton_data *>(w->widget_info);
        if (d->type == SPIN_FLOAT)
            safe_snprintf(d->input_buffer, sizeof(d->input_buffer), "%.2f", static_cast<double>(*static_cast<float *>(option->var)));
        else
            safe_snprintf(d->input_buffer, sizeof(d->input_buffer), "%i", *static_cast<int *>(option->var));
        return 1;
    }
    if (w->type != &multiselect_type)
        return 0;
    switch (what) {
    case OPTION_WIDGET_VALUE: multiselect_set_selected(tab, w->id, *static_cast<int *>(option->var)); return 1;
    // This empties the widget only; the option's own list of choices is left to the caller.
    case OPTION_WIDGET_CLEAR: multiselect_clear(tab, w->id); return 1;
    case OPTION_WIDGET_ADD_CHOICE: {
        if (option->type != OPT_MULTI || option->items.empty())
            return 0;
        compute_layout();
        // The choice must already be in the option's items, since its label is taken from the back
        // of them. With five choices k is 4, so at a row height of 29 the button goes to 116. It
        // is added unselected.
        const int k = static_cast<int>(option->count()) - 1;
        multiselect_button_add_extended(tab, w->id, 0, static_cast<uint16_t>(std::min(k * list_row_height, 0xFFFF)), 0,
                                        label_text(option->items.back()), qdconf_zoom, 0);
        multiselect_set_scrollbar_inc(tab, w->id, static_cast<int>(option->count()) - 3);
        return 1;
    }
    default: return 0;
    }
}

void init_qdconfig_widgets()
{
    // Lets the option code refresh widgets without calling this window directly. The result is
    // only ever raised to 1, so the sender must start it at 0 to learn whether a widget was
    // updated.
    option_widget_outdated.subscribe([](void *, option_var *option, int what, int *updated) {
        if (qdconfig_widget_update(option, what))
            *updated = 1;
    });
}

int qdconfig_tab_window(int tab) { return tab >= 0 && tab < qdconfig_tab_count ? qdconfig_tabs[static_cast<size_t>(tab)].tab : -1; }
uint32_t qdconfig_tab_collection() { return qdconfig_tab_collection_id; }

// If the option does not exist, good is false but the field is null as well, so nothing is
// coloured.
void validate_ttf_directory()
{
    const option_var *o = find_option_record("ttf_directory", INI_FILE_VAR);
    colour_field(string_field("ttf_directory"), o != nullptr && is_folder(static_cast<const char *>(o->var)));
}

void validate_language()
{
    const option_var *o = find_option_record("language", INI_FILE_VAR);
    if (o == nullptr)
        return;
    const char *lang = static_cast<const char *>(o->var);
    // The form is checked before the disk: "eng" turns the field red at once, while "en" goes on
    // to the folder test. This also means that nothing but two letters gets into the path below.
    bool good = std::strlen(lang) == 2 && std::isalpha(static_cast<unsigned char>(lang[0])) &&
                std::isalpha(static_cast<unsigned char>(lang[1]));
    if (good) {
        char path[512];
        safe_snprintf(path, sizeof(path), "%s/languages/%s", datadir, lang);
        good = is_folder(path);
    }
    colour_field(string_field("language"), good);
}
