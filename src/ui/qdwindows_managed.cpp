// The managed windows: 25 rows that outlive their windows, with their default positions on a 3 x 3 grid of
// the screen, proportional moves when the screen size changes, their own scale factors with the automatic
// fit to the screen, and their sections of the client-state file.
#include "ui/qdwindows.h"

#include "core/asc.h"
#include "options/json_io.h"
#include "options/keys.h"
#include "options/qdconfig.h"
#include "render/gl_init.h"
#include "ui/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// id, pos_x, pos_y, def_pos, use_def_pos, proportional, ratios, on_top_responsive, name, hideable, was_open,
// autoscale, scale, keydef; the owners' functions are installed at start-up.
managed_window managed_windows[MAX_MANAGED_WINDOWS] = {
    {-1, 10, 20, 5, 1, 1, 1.0f, 1.0f, 1, "trade", 0, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 4, 1, 1, 1.0f, 1.0f, 1, "invent", 1, 0, 1, 1.0f, &K_ITEMS, nullptr, nullptr, nullptr, nullptr},
    {-1, 400, 20, 8, 1, 1, 1.0f, 1.0f, 1, "bags", 1, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 5, 1, 1, 1.0f, 1.0f, 1, "spell", 1, 0, 1, 1.0f, &K_SIGILS, nullptr, nullptr, nullptr, nullptr},
    {-1, 100, 100, 6, 1, 1, 1.0f, 1.0f, 1, "storage", 1, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 2, 1, 1, 1.0f, 1.0f, 1, "manu", 1, 0, 1, 1.0f, &K_MANUFACTURE, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 6, 1, 1, 1.0f, 1.0f, 1, "emotewin", 1, 0, 1, 1.0f, &K_EMOTES, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 5, 1, 1, 1.0f, 1.0f, 1, "quest", 1, 0, 1, 1.0f, &K_QUESTLOG, nullptr, nullptr, nullptr, nullptr},
    {-1, 150, 70, 5, 1, 1, 1.0f, 1.0f, 1, "info", 1, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 150, 70, 6, 1, 1, 1.0f, 1.0f, 1, "buddy", 1, 0, 1, 1.0f, &K_BUDDY, nullptr, nullptr, nullptr, nullptr},
    {-1, 150, 70, 5, 1, 1, 1.0f, 1.0f, 1, "stats", 1, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 150, 70, 5, 1, 1, 1.0f, 1.0f, 0, "help", 1, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 1, 1, 1, 1.0f, 1.0f, 1, "range", 1, 0, 1, 1.0f, &K_RANGINGWIN, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 5, 1, 1, 1.0f, 1.0f, 1, "invasion", 1, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0, "achievements", 0, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 1, 1, 5, 1, 1, 1.0f, 1.0f, 0, "dialogue", 1, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 100, 100, 0, 0, 1, 1.0f, 1.0f, 0, "quickbar", 0, 0, 0, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 0, 0, 1, 1.0f, 1.0f, 0, "quickspells", 0, 0, 0, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 10, 5, 1, 1, 1.0f, 1.0f, 1, "opts", 1, 0, 1, 1.0f, &K_OPTIONS, nullptr, nullptr, nullptr, nullptr},
    {-1, 50, 50, 3, 1, 1, 1.0f, 1.0f, 1, "minimap", 1, 0, 1, 1.0f, &K_MINIMAP, nullptr, nullptr, nullptr, nullptr},
    {-1, 10, 20, 2, 1, 1, 1.0f, 1.0f, 1, "astro", 0, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0, "map", 0, 0, 0, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0, "console", 0, 0, 0, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, 0, 0, 0, 0, 1, 1.0f, 1.0f, 0, "chat", 0, 0, 1, 1.0f, &K_CHAT, nullptr, nullptr, nullptr, nullptr},
    {-1, 300, 0, 5, 0, 1, 1.0f, 1.0f, 0, "chancols", 0, 0, 1, 1.0f, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

// Section of the client-state file that holds the screen size of the last save; each window's own
// place goes into the section named by get_dict_name_WM.
constexpr const char *screen_section = "MW_windows_state";
constexpr float win_scale_min = 0.25f;
constexpr float win_scale_max = 3.0f;
constexpr float win_scale_step = 0.01f;
// States of a row's autoscale field: 1 waits for a reason to fit, 2 asks for a fit at the next
// check. A row holding 0 takes no part, because set_windows_autoscale_needed raises just the rows
// that hold 1.
constexpr int autoscale_when_needed = 1;
constexpr int autoscale_due = 2;

// The bound is exclusive, so MAX_MANAGED_WINDOWS, which get_by_name_MW returns for an unknown
// name, is refused here like -1 is.
bool valid_row(int index) { return index >= 0 && index < MAX_MANAGED_WINDOWS; }

// Null for an index outside the table, which lets the setters below ignore a bad index without a
// check of their own.
managed_window *row(int index) { return valid_row(index) ? &managed_windows[index] : nullptr; }

// The row's window while its id names one in use.
window_info *row_window(const managed_window &w)
{
    return w.id >= 0 && w.id < windows_list.num_windows ? window_from_id(w.id) : nullptr;
}

bool window_shown(int win_id) { return win_id >= 0 && get_show_window(win_id); }

// The HUD keeps its room only while a screen it belongs to is shown, and gives up a side the window
// could not fit beside.
void hud_room(int screen_w, int screen_h, const window_info &win, int &hx, int &hy)
{
    hx = hy = 0;
    const bool hud_screen = window_shown(layout.game_root_win) || window_shown(layout.newchar_root_win) ||
                            window_shown(managed_windows[MW_CONSOLE].id) || window_shown(managed_windows[MW_MAP].id);
    if (!hud_screen)
        return;
    // With a screen 800 wide and a strip of 64, a window 736 wide or wider gets hx = 0 and may use
    // the full width, while one of 735 still keeps clear of the strip. The two axes are decided
    // separately.
    hx = screen_w - layout.hud_x <= win.len_x ? 0 : layout.hud_x;
    hy = screen_h - layout.hud_y <= win.len_y ? 0 : layout.hud_y;
}

// A rectangle of the screen in pixels, y from the top, x1 and y1 just past its end.
struct screen_box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    screen_box moved(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// Where a window opened beside the game may stand: the screen less the HUD's strips. A border line that
// falls just past the screen's edge is not drawn, so it may lie there; next to a strip it would cover the
// strip's first row or column.
screen_box room_for(const window_info &win)
{
    // On a screen 1024 wide with a strip of 64, x1 is 960. With no strip it is 1025, which leaves
    // room for the border line at column 1024.
    int hx = 0, hy = 0;
    hud_room(window_width, window_height, win, hx, hy);
    return {0, 0, window_width - hx + (hx == 0 ? 1 : 0), window_height - hy + (hy == 0 ? 1 : 0)};
}

// The rows and columns a window covers with its title bar and its border, whose lines lie on len_x and
// len_y.
screen_box covers(const window_info &win)
{
    const int top = (win.flags & WINDOW_TITLE_BAR) ? win.title_height : 0;
    // The border line at len_x adds a column: a window at x 10 with len_x 100 covers columns 10 to
    // 110, so x1 is 111. The title bar lies above cur_y and is therefore taken off y0.
    return {win.cur_x, win.cur_y - top, win.cur_x + win.len_x + 1, win.cur_y + win.len_y + 1};
}

// The window and the shown windows it carries beside it (the lists that open with it), as one box.
screen_box outline(const window_info &win)
{
    screen_box b = covers(win);
    for (int i = 0; i < windows_list.num_windows; ++i) {
        const window_info *child = window_from_id(i);
        // Takes in windows whose pos_id names this one directly; a child of a child is not
        // followed. Hidden children and those with an order of 0 or less add nothing to the box.
        if (child == nullptr || i == win.window_id || child->pos_id != win.window_id || !child->displayed ||
            child->order <= 0)
            continue;
        const screen_box c = covers(*child);
        b = {std::min(b.x0, c.x0), std::min(b.y0, c.y0), std::max(b.x1, c.x1), std::max(b.y1, c.y1)};
    }
    return b;
}

// The shift along one axis that brings [lo, hi) inside [room_lo, room_hi); a span longer than the room
// keeps its start in it.
int shift_into(int lo, int hi, int room_lo, int room_hi)
{
    // The length test comes first, so a span that cannot fit is aligned to the start of the room
    // instead of its end. For [950, 1050) in [0, 1000) the result is 1000 - 1050 = -50.
    if (hi - lo > room_hi - room_lo || lo < room_lo)
        return room_lo - lo;
    return hi > room_hi ? room_hi - hi : 0;
}

// Each axis is shifted on its own and the size stays the same, so a box larger than the room still
// reaches past its right or bottom end.
screen_box inside(const screen_box &b, const screen_box &room)
{
    return b.moved(shift_into(b.x0, b.x1, room.x0, room.x1), shift_into(b.y0, b.y1, room.y0, room.y1));
}

// Area in pixels common to both boxes. The ends are exclusive, so boxes that merely touch share 0;
// the sign test keeps two negative spans from multiplying into a positive area.
long covered(const screen_box &a, const screen_box &b)
{
    const long w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? w * h : 0;
}

// The windows that open beside one they work with: each keeps clear of that window and of the others
// beside it.
struct opens_beside {
    int window, anchor;
};
// No anchor in this table is itself a window that opens beside another. The recursion in
// move_to_default_pos relies on that to stop after one level, so a new row must not form a chain
// back to its own window.
constexpr opens_beside beside_rows[] = {{MW_TRADE, MW_INVENT}, {MW_STORAGE, MW_INVENT}, {MW_BAGS, MW_INVENT}};
constexpr int beside_gap = 8;   // pixels between a window and the one it opens beside: its border's shadow

int anchor_of(int index)
{
    for (const opens_beside &r : beside_rows)
        if (r.window == index)
            return r.anchor;
    return -1;
}

// Takes the index unchecked, so callers must pass a row of the table; those here pass entries of
// beside_rows. Null while the row has no window or its window is hidden.
const window_info *shown_row_window(int index)
{
    const window_info *win = row_window(managed_windows[index]);
    return win != nullptr && win->displayed ? win : nullptr;
}

// What the window of row `index` keeps clear of: its anchor, when shown, and the other shown windows
// beside that anchor.
std::vector<screen_box> kept_clear_of(int index)
{
    std::vector<screen_box> boxes;
    const int anchor = anchor_of(index);
    const window_info *anchor_win = anchor >= 0 ? shown_row_window(anchor) : nullptr;
    // Without a shown anchor there is nothing to keep clear of, not even the other windows of the
    // same anchor, and clear_place then just brings the box into the room.
    if (anchor_win == nullptr)
        return boxes;
    boxes.push_back(outline(*anchor_win));
    for (const opens_beside &r : beside_rows)
        if (r.anchor == anchor && r.window != index)
            if (const window_info *other = shown_row_window(r.window))
                boxes.push_back(outline(*other));
    return boxes;
}

// The place for box `b` inside the room: where it stands when that covers none of `clear`, else the first
// of right of, left of, below and above each of them that covers none, else the one covering least.
screen_box clear_place(const screen_box &b, const std::vector<screen_box> &clear, const screen_box &room)
{
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    // The first candidate is the wanted place itself, so the list is never empty and the
    // dereference at the end has a target.
    std::vector<screen_box> places = {inside(b, room)};
    for (const screen_box &o : clear) {
        // Each candidate takes the top or left edge of the box it avoids. For a box spanning x 100
        // to 301 and a width of 50, the right place starts at 309 and the left one at 42. Bringing
        // a candidate into the room can push it back over a box, which is why every one is
        // measured afterwards.
        places.push_back(inside({o.x1 + beside_gap, o.y0, o.x1 + beside_gap + w, o.y0 + h}, room));
        places.push_back(inside({o.x0 - beside_gap - w, o.y0, o.x0 - beside_gap, o.y0 + h}, room));
        places.push_back(inside({o.x0, o.y1 + beside_gap, o.x0 + w, o.y1 + beside_gap + h}, room));
        places.push_back(inside({o.x0, o.y0 - beside_gap - h, o.x0 + w, o.y0 - beside_gap}, room));
    }
    // Points into places, so nothing may be added to that vector once the search has begun.
    const screen_box *best = nullptr;
    long least = 0;
    for (const screen_box &p : places) {
        long sum = 0;
        for (const screen_box &o : clear)
            sum += covered(p, o);
        // The strict comparison lets the earlier candidate win a tie, which keeps the order of
        // preference: where it stands, right, left, below, above.
        if (best == nullptr || sum < least) {
            best = &p;
            least = sum;
        }
        if (least == 0)
            break;
    }
    return *best;
}

// A column or row of the grid: 0 first, 1 middle, 2 last. Codes above 9 are centred.
int grid_column(int code) { return code > 9 ? 1 : (code - 1) % 3; }
// Codes run row by row from the top left: 2 is column 1, row 0; 6 is column 2, row 1; 8 is column
// 1, row 2. Code 0 means no default place and must be sorted out before this, as
// move_to_default_pos does.
int grid_row(int code) { return code > 9 ? 1 : (code - 1) / 3; }

// First and last put the window's centre at one fifth and four fifths of the space left beside the
// HUD; the middle centres it there. With screen 1064, room 64 and length 200 the results are 100,
// 400 and 700. A long window can give a negative start, which the caller corrects through
// clear_place.
int grid_place(int part, int screen, int room, int length)
{
    switch (part) {
    case 0: return (screen - room) / 5 - length / 2;
    case 2: return 4 * (screen - room) / 5 - length / 2;
    default: return (screen - length - room) / 2;
    }
}

// The window's centre keeps its proportional place: from (x0, y0) by the ratios, rounded.
void move_centre(window_info &win, int x0, int y0, float rx, float ry)
{
    // Scaling the centre instead of the corner keeps a centred window centred, since its size does
    // not follow the ratio. For x0 = 100, len_x = 200 and rx = 1.5 the centre goes from 200 to
    // 300, and the corner lands at 300 - 100 = 200; the added 0.5 rounds when the cast drops the
    // fraction.
    const float hw = static_cast<float>(win.len_x) * 0.5f, hh = static_cast<float>(win.len_y) * 0.5f;
    const float x = rx * (static_cast<float>(x0) + hw) + (0.5f - hw);
    const float y = ry * (static_cast<float>(y0) + hh) + (0.5f - hh);
    // Ratios can come from the state file, so a result that is not a finite number leaves the
    // window where it is. The clamp below keeps the cast within the range of int, outside which
    // its result is undefined.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    move_window(win.window_id, win.pos_id, win.pos_loc, static_cast<int>(std::clamp(x, -1e9f, 1e9f)),
                static_cast<int>(std::clamp(y, -1e9f, 1e9f)));
}

// A ratio of two sizes; a size that is not positive says nothing about the screen, and gives 1.
float size_ratio(int now, int before)
{
    return now > 0 && before > 0 ? static_cast<float>(now) / static_cast<float>(before) : 1.0f;
}

void section_of(int index, char *section, int size) { get_dict_name_WM(index, section, size); }

} // namespace

// Builds the name of the row's section in the state file, so the first row gives "trade_window".
// Reading and writing both go through this name; changing a row's name therefore cuts it off from
// its saved place.
const char *get_dict_name_WM(int index, char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return buffer;
    if (valid_row(index))
        safe_snprintf(buffer, static_cast<size_t>(size), "%s_window", managed_windows[index].name);
    else
        safe_strncpy(buffer, "unknown_window", static_cast<size_t>(size));
    return buffer;
}

// Reports an unknown or null name as MAX_MANAGED_WINDOWS, not -1, so callers must compare with
// that. The index functions of this file ignore the value like any other outside the table.
int get_by_name_MW(const char *name)
{
    if (name == nullptr)
        return MAX_MANAGED_WINDOWS;
    for (int index = 0; index < MAX_MANAGED_WINDOWS; ++index)
        if (std::strcmp(managed_windows[index].name, name) == 0)
            return index;
    return MAX_MANAGED_WINDOWS;
}

// Changes the stored place and leaves an existing window where it is. The stored place is what
// check_proportional_move starts from and what gets saved while the row has no window.
void set_pos_MW(int index, int x, int y)
{
    if (managed_window *w = row(index)) {
        w->pos_x = x;
        w->pos_y = y;
    }
}

int get_pos_x_MW(int index) { return valid_row(index) ? managed_windows[index].pos_x : 0; }
int get_pos_y_MW(int index) { return valid_row(index) ? managed_windows[index].pos_y : 0; }

// Gives the place worth saving: that of the live window if there is one, since the user may have
// dragged it, else the stored one. On a bad index or a null pointer both outputs stay as they
// were.
void set_save_pos_MW(int index, int *x, int *y)
{
    const managed_window *w = row(index);
    if (w == nullptr || x == nullptr || y == nullptr)
        return;
    const window_info *win = w->id >= 0 ? window_from_id(w->id) : nullptr;
    *x = win != nullptr ? win->cur_x : w->pos_x;
    *y = win != nullptr ? win->cur_y : w->pos_y;
}

// Once the default flag is off, get_json_window_state_MW falls back on the stored positions for
// missing keys, where it would otherwise read -1 and keep the default place. It therefore has to
// run before the rows are read.
void set_cfg_fallback_state()
{
    for (managed_window &w : managed_windows)
        w.use_def_pos = 0;
}

void get_json_window_state_MW(int index)
{
    managed_window *w = row(index);
    if (w == nullptr)
        return;
    char section[80];
    section_of(index, section, sizeof(section));
    // On a row at its default place a missing key reads as -1. Two negative values mean nothing
    // was saved, and the row stays at its default; one value of 0 or more is enough to take both
    // as a saved place.
    const int x = json_cstate_get_int(section, "pos_x", w->use_def_pos ? -1 : w->pos_x);
    const int y = json_cstate_get_int(section, "pos_y", w->use_def_pos ? -1 : w->pos_y);
    if (x < 0 && y < 0)
        return;
    w->pos_x = x;
    w->pos_y = y;
    w->use_def_pos = 0;
    // The saved ratios hold screen changes that have not yet been applied to this window. They
    // overwrite what the row has, so get_json_windows_state, which multiplies into them, must come
    // after the rows are read.
    w->pos_ratio_x = json_cstate_get_float(section, "pos_ratio_x", 1.0f);
    w->pos_ratio_y = json_cstate_get_float(section, "pos_ratio_y", 1.0f);
}

void set_json_window_state_MW(int index)
{
    const managed_window *w = row(index);
    if (w == nullptr)
        return;
    char section[80];
    section_of(index, section, sizeof(section));
    // Removing the keys is how the default place is recorded: the next read finds none and leaves
    // the flag on. Old coordinates left behind would turn the window into one placed by hand.
    if (w->use_def_pos) {
        for (const char *key : {"pos_x", "pos_y", "pos_ratio_x", "pos_ratio_y"})
            json_cstate_delete_var(section, key);
        return;
    }
    int x = 0, y = 0;
    set_save_pos_MW(index, &x, &y);
    json_cstate_set_int(section, "pos_x", x);
    json_cstate_set_int(section, "pos_y", y);
    json_cstate_set_float(section, "pos_ratio_x", w->pos_ratio_x);
    json_cstate_set_float(section, "pos_ratio_y", w->pos_ratio_y);
}

// Makes up for a screen size that changed between two runs: a last width of 800 and a present
// width of 1600 give a factor of 2. Without saved sizes the present ones stand in, both factors
// are 1, and no saved place shifts.
void get_json_windows_state()
{
    const int last_width = json_cstate_get_int(screen_section, "last_width", window_width);
    const int last_height = json_cstate_get_int(screen_section, "last_height", window_height);
    move_windows_proportionally(size_ratio(window_width, last_width), size_ratio(window_height, last_height));
}

void set_json_windows_state()
{
    json_cstate_set_int(screen_section, "last_width", window_width);
    json_cstate_set_int(screen_section, "last_height", window_height);
    // Pending ratios belong to the sections of the single windows, so this section keeps just the
    // screen size.
    json_cstate_delete_var(screen_section, "pos_ratio_x");
    json_cstate_delete_var(screen_section, "pos_ratio_y");
}

int get_id_MW(int index) { return valid_row(index) ? managed_windows[index].id : -1; }

void set_id_MW(int index, int win_id)
{
    if (managed_window *w = row(index))
        w->id = win_id;
}

// Puts a row's window on its grid place, then shifts it into the room and clear of its neighbours.
// Does nothing for def_pos 0 or a row without a window. It does not look at use_def_pos, so
// callers that must respect a place chosen by hand go through follow_default_pos.
void move_to_default_pos(int index)
{
    const managed_window *w = row(index);
    if (w == nullptr || w->def_pos == 0)
        return;
    window_info *win = row_window(*w);
    if (win == nullptr)
        return;
    const int screen_w = window_width, screen_h = window_height;
    int hx = 0, hy = 0;
    hud_room(screen_w, screen_h, *win, hx, hy);
    const int x = grid_place(grid_column(w->def_pos), screen_w, hx, win->len_x);
    const int y = grid_place(grid_row(w->def_pos), screen_h, hy, win->len_y);
    // The window opens inside the game view, with what it carries beside it, clear of the HUD and of the
    // window it works with.
    const screen_box family = outline(*win).moved(x - win->cur_x, y - win->cur_y);
    // The whole family is placed as one box, so a list hanging off the window's side counts when
    // it is fitted. The shift found for the box is then applied to the window's own corner: a
    // family pushed from 900 to 860 moves the window by -40.
    const screen_box place = clear_place(family, kept_clear_of(index), room_for(*win));
    move_window(win->window_id, win->pos_id, win->pos_loc, x + place.x0 - family.x0, y + place.y0 - family.y0);
    // The windows beside this one avoid it where it now stands, so they follow after its own move.
    // Those hidden or placed by hand stay put.
    for (const opens_beside &r : beside_rows)
        if (r.anchor == index && managed_windows[r.window].use_def_pos && shown_row_window(r.window) != nullptr)
            move_to_default_pos(r.window);
}

void follow_default_pos(int index)
{
    if (valid_row(index) && managed_windows[index].use_def_pos)
        move_to_default_pos(index);
}

// Call once the window is shown, because hidden windows are left out of the boxes to avoid. A
// window with an anchor is placed anew beside it; an anchor stays where it is and the shown
// windows beside it move clear.
void managed_window_opened(int index)
{
    if (!valid_row(index))
        return;
    if (anchor_of(index) >= 0)
        follow_default_pos(index);
    for (const opens_beside &r : beside_rows)
        if (r.anchor == index && shown_row_window(r.window) != nullptr)
            follow_default_pos(r.window);
}

void check_proportional_move(int index)
{
    managed_window *w = row(index);
    if (w == nullptr)
        return;
    window_info *win = row_window(*w);
    // Rows without a default place have nothing to switch to and skip the menu line. The line is
    // given the address of the row's own flag, so the menu and this table share one value.
    if (win != nullptr && w->def_pos != 0) {
        cm_bool_line(win->cm_id, 5, &w->use_def_pos, nullptr);
        cm_grey_line(win->cm_id, 5, 0);
    }
    if (w->use_def_pos) {
        move_to_default_pos(index);
        return;
    }
    // With both ratios at 1 no screen change is waiting, and the window keeps its place.
    if (!w->proportional || (w->pos_ratio_x == 1.0f && w->pos_ratio_y == 1.0f))
        return;
    // A negative stored coordinate stands for no stored place on that axis, and the window's
    // present one is used instead.
    if (win != nullptr)
        move_centre(*win, w->pos_x < 0 ? win->cur_x : w->pos_x, w->pos_y < 0 ? win->cur_y : w->pos_y,
                    w->pos_ratio_x, w->pos_ratio_y);
    // The ratios are used up by the move; left as they were, the next call would scale the place
    // again.
    w->pos_ratio_x = w->pos_ratio_y = 1.0f;
}

// Carries a change of screen size to every proportional row in one of three ways: rows at their
// default place are laid out again, open windows move at once, and rows without a window collect
// the factors for check_proportional_move to apply later.
void move_windows_proportionally(float x_factor, float y_factor)
{
    for (int index = 0; index < MAX_MANAGED_WINDOWS; ++index) {
        managed_window &w = managed_windows[index];
        if (!w.proportional)
            continue;
        window_info *win = row_window(w);
        if (w.use_def_pos) {
            move_to_default_pos(index);
        } else if (win == nullptr) {
            // Factors multiply, so changes made while the window does not exist add up correctly:
            // 1.5 followed by 0.5 leaves 0.75 waiting.
            w.pos_ratio_x *= x_factor;
            w.pos_ratio_y *= y_factor;
        } else {
            move_centre(*win, win->cur_x, win->cur_y, x_factor, y_factor);
            w.pos_ratio_x = w.pos_ratio_y = 1.0f;
        }
    }
}

int on_top_responsive_MW(int index) { return valid_row(index) ? managed_windows[index].on_top_responsive : 0; }

// Gives 1 when the row obeys the global windows_on_top setting and that setting is off. Rows that
// do not respond to it give 0 either way.
int not_on_top_now(int index) { return on_top_responsive_MW(index) && !windows_on_top ? 1 : 0; }

void set_was_open_MW(int index)
{
    if (managed_window *w = row(index))
        w->was_open = 1;
}

void clear_was_open_MW(int index)
{
    if (managed_window *w = row(index))
        w->was_open = 0;
}

int was_open_MW(int index) { return valid_row(index) ? managed_windows[index].was_open : 0; }

void set_hideable_MW(int index)
{
    if (managed_window *w = row(index))
        w->hideable = 1;
}

void clear_hideable_MW(int index)
{
    if (managed_window *w = row(index))
        w->hideable = 0;
}

int is_hideable_MW(int index) { return valid_row(index) ? managed_windows[index].hideable : 0; }

void call_display_MW(int index)
{
    const managed_window *w = row(index);
    if (w != nullptr && w->display != nullptr)
        w->display();
}

// The owner's function, when installed, replaces the plain toggle, so it has to do the showing and
// hiding itself. The showable query below follows the same rule.
void toggle_window_MW(int index)
{
    const managed_window *w = row(index);
    if (w == nullptr)
        return;
    if (w->toggle != nullptr)
        w->toggle();
    else
        toggle_window(w->id);
}

int get_window_showable_MW(int index)
{
    const managed_window *w = row(index);
    if (w == nullptr)
        return 0;
    if (w->showable != nullptr)
        return w->showable();
    return get_window_showable(w->id);
}

// A row without a key gives 0. The table holds the key's address, not its value, so a key bound
// anew is matched without touching the row.
int match_keydef_MW(int index, uint32_t key_code, uint16_t key_mod)
{
    const managed_window *w = row(index);
    if (w == nullptr || w->keydef == nullptr)
        return 0;
    return key_event_matches(*w->keydef, key_code, key_mod);
}

// The address matters as much as the value: windows sharing a scale are found by comparing this
// pointer with their custom_scale. It stays valid for the whole run because the table is static.
float *get_scale_WM(int index) { return valid_row(index) ? &managed_windows[index].scale : nullptr; }
int *get_scale_flag_MW() { return &disable_window_scaling_controls; }

// Ties a window to its row's scale. The effective scale is worked out before the handler runs,
// because the handler lays the window out by it.
void set_window_custom_scale(int win_id, int index)
{
    window_info *win = win_id >= 0 && win_id < windows_list.num_windows ? window_from_id(win_id) : nullptr;
    if (win == nullptr || !valid_row(index))
        return;
    win->custom_scale = &managed_windows[index].scale;
    update_window_scale(win, get_global_scale());
    if (win->ui_scale_handler != nullptr)
        win->ui_scale_handler(win);
}

void update_windows_custom_scale(float *changed_scale)
{
    if (changed_scale == nullptr)
        return;
    // Two passes: all windows with this scale get their new factor first, so that a handler in the
    // second pass that looks at a related window finds it up to date.
    for (int i = 0; i < windows_list.num_windows; ++i) {
        window_info *win = window_from_id(i);
        if (win != nullptr && win->custom_scale == changed_scale)
            update_window_scale(win, get_global_scale());
    }
    for (int i = 0; i < windows_list.num_windows; ++i) {
        window_info *win = window_from_id(i);
        if (win == nullptr)
            continue;
        if (win->custom_scale == changed_scale && win->ui_scale_handler != nullptr)
            win->ui_scale_handler(win);
        // A window of any scale may have to make way for one that changed size, so every row at
        // its default place is laid out again, not just those using this scale.
        const int index = managed_window_of(i);
        if (index >= 0 && managed_windows[index].use_def_pos)
            move_to_default_pos(index);
    }
}

// Finds the scale at which the window takes at most 95% of the screen each way, and returns 1 if
// it applied one. An empty window, or a scale that needs no change or falls out of range, gives 0.
int calc_windows_autoscale(window_info *win, float *custom_scale)
{
    if (win == nullptr || custom_scale == nullptr)
        return 0;
    const int height = win->len_y + win->title_height;
    if (win->len_x <= 0 || height <= 0)
        return 0;
    const float s = *custom_scale;
    // The present length already contains the scale s, so multiplying by s takes it out again. At
    // s = 1 a window 1900 wide on a screen 1000 wide gets 950 / 1900 = 0.5; measured again at 950
    // wide and s = 0.5 it gets 0.5 once more, so repeated calls settle.
    const float fx = static_cast<float>(window_width) * 0.95f * s / static_cast<float>(win->len_x);
    const float fy = static_cast<float>(window_height) * 0.95f * s / static_cast<float>(height);
    float fit = std::min(fx, fy);
    if (fit >= 1.0f) {
        if (s >= 1.0f)
            return 0;
        fit = 1.0f;   // a shrunk window grows back once it fits
    }
    // Written as a negated range so that a value that is not a number is refused too, since its
    // comparisons are false.
    if (!(fit >= win_scale_min && fit <= win_scale_max))
        return 0;
    *custom_scale = fit;
    update_windows_custom_scale(custom_scale);
    set_custom_scale_unsaved(custom_scale);
    return 1;
}

// A step that would leave the range is dropped, not cut to the limit: from 3.0 a step up would
// give 3.01, so the value stays.
void step_win_scale_factor(int up, float *var)
{
    if (!var)
        return;
    const float next = *var + (up ? win_scale_step : -win_scale_step);
    if (next >= win_scale_min && next <= win_scale_max) {
        *var = next;
        update_windows_custom_scale(var);
    }
    set_custom_scale_unsaved(var);
}

// A scale that belongs to an option goes back to the option's default or initial value and is
// marked for saving. One that no option owns simply returns to 1.
void reset_win_scale_factor(int use_default, float *var)
{
    if (!var)
        return;
    int index = find_option_by_var(var);
    if (index < 0) {
        *var = 1.0f;
        update_windows_custom_scale(var);
        return;
    }
    option_var &o = *our_vars.list[index];
    *var = use_default ? o.default_val : o.initial_val;
    update_windows_custom_scale(var);
    o.saved = 0;
}

// Marks rows only; the fitting waits for check_for_windows_autoscale. Several size changes in a
// row thus cost one fit.
void set_windows_autoscale_needed()
{
    if (!enable_windows_autoscale)
        return;
    for (managed_window &w : managed_windows)
        if (w.autoscale == autoscale_when_needed)
            w.autoscale = autoscale_due;
}

void check_for_windows_autoscale()
{
    if (!enable_windows_autoscale)
        return;
    for (int index = 0; index < MAX_MANAGED_WINDOWS; ++index) {
        managed_window &w = managed_windows[index];
        if (w.autoscale != autoscale_due)
            continue;
        window_info *win = row_window(w);
        // A hidden or missing window keeps its request, so it is fitted at the first check after
        // it is shown.
        if (win == nullptr || !win->displayed)
            continue;
        // The owner's own fit takes precedence over the general one. Either way the row goes back
        // to waiting, even if no scale was changed, so the work is not repeated at each check.
        if (w.fit_to_screen != nullptr)
            w.fit_to_screen();
        else if (win->custom_scale != nullptr && win->len_x > 0 && win->len_y > 0)
            calc_windows_autoscale(win, win->custom_scale);
        w.autoscale = autoscale_when_needed;
    }
}

int managed_window_of(int win_id)
{
    // Rows without a window hold -1, so without this test a negative id would match the first such
    // row.
    if (win_id < 0)
        return -1;
    for (int index = 0; index < MAX_MANAGED_WINDOWS; ++index)
        if (managed_windows[index].id == win_id)
            return index;
    return -1;
}

int use_def_pos_MW(int index) { return valid_row(index) ? managed_windows[index].use_def_pos : 0; }

// From here on the window counts as placed by hand: its coordinates are saved, and screen changes
// move it by ratio if the row is proportional.
void clear_use_def_pos_MW(int index)
{
    if (managed_window *w = row(index))
        w->use_def_pos = 0;
}
