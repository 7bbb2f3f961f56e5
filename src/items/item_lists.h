// items/item_lists.h: the saved item lists (named lists of items with a wanted quantity each), the text
// file they live in, the storage categories learnt for items so that a listed item can be fetched from
// storage, and the "Item lists" window beside the inventory. Main thread only.
#pragma once
#include "chat/notepad_popup.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

struct window_info;

namespace quenvar_dovri::ItemLists {

class List {
public:
    // One block of the list file; false at the end of the file or for a malformed block (format_error set).
    bool read(std::istream &in);
    void write(std::ostream &out) const;   // lines 1 to 4 of a block
    // A list made from the pack slots 0-35; false when the pack holds nothing.
    bool set(const std::string &name);
    // Merges into an entry that holds the item, else inserts before `pos` (appends past the end); plays
    // "Drop Item".
    void add(size_t pos, int image_id, uint16_t id, int quantity);
    void del(size_t entry);

    const std::string &get_name() const { return name; }
    void set_name(const std::string &new_name) { name = new_name; }
    size_t get_num_items() const { return image_ids.size(); }
    int get_image_id(size_t i) const { return image_ids[i]; }
    int get_quantity(size_t i) const { return quantities[i]; }
    uint16_t get_item_id(size_t i) const { return item_ids[i]; }
    void set_quantity(size_t i, int quantity) { quantities[i] = quantity; }
    bool get_format_error() const { return format_error; }

private:
    void append(int image_id, int quantity, uint16_t id);

    std::string name;
    std::vector<int32_t> image_ids;
    std::vector<int32_t> quantities;
    std::vector<uint16_t> item_ids;   // unset_item_uid for an item without one
    bool format_error = false;
};

struct List_Container {
    static constexpr int FILE_REVISION = 2;
    static constexpr uint32_t SAVE_DELAY_MS = 5000;

    std::vector<List> lists;        // sorted by sort_compare
    unsigned active = 0;            // not below lists.size(): no list is active
    unsigned initial_active = 0;    // from the client state, applied by load
    uint32_t modification_time = 0; // an edit waiting for the timed save; 0 none
    bool loaded = false;
    std::string file_name;
    bool per_character_file = false;
    // The file could not be read whole: the first save keeps a copy "<file>.bak" of it before writing.
    bool load_error = false;

    void load();
    void save();
    bool add(const std::string &name);
    void del(size_t list);
    void rename_active(const std::string &name);
    void select_by_name(const std::string &name);
    void find_next_matching(const std::string &text);
    static bool sort_compare(const List &a, const List &b);
    // Saves an edit waiting for more than 5000 ms, or at once with force.
    void check_and_timed_save(bool force);
    std::string get_active_name() const;

    bool valid_active() const { return active < lists.size(); }
    List *active_list() { return valid_active() ? &lists[active] : nullptr; }
    void sort();
};

struct Category_Maps {
    static constexpr const char *filename = "item_categories.txt";

    struct IDS {
        std::vector<int32_t> image_ids;
        std::vector<uint16_t> item_ids;
    };

    std::map<int32_t, int32_t> image_categories;
    std::map<uint16_t, int32_t> item_categories;
    bool modified = false;
    bool loaded = false;

    void load();
    void save();
    void update(int image_id, uint16_t id, int category);   // the first category learnt for an item stays
    int get_cat(int image_id, uint16_t id) const;            // the unique id wins; -1 when unknown
};

// The one quantity popup of the window: the list and entry it edits.
struct Quantity_Input {
    input_popup popup;
    int list_index = -1;
    int entry_index = -1;
    bool prepared = false;
};

// The window's record (layout, what the pointer is over this frame, the find text).
struct List_Window {
    size_t item_menu = static_cast<size_t>(-1);
    size_t names_menu = static_cast<size_t>(-1);
    int cell_size = 0;
    int scroll_width = 0;
    int names_shown = 6;
    float name_height = 0.0f;
    int window_id = -1;
    int selected_item = -1;
    int name_under_pointer = -1;
    int item_under_pointer = -1;
    bool click_waiting = false;
    bool pointer_on_plus = false;
    int plus_x = 0;
    int plus_y = 0;
    bool resizing = false;
    int last_height = 0;
    int saved_quantity_slot = 0;
    input_popup name_popup;
    uint32_t scroll_bar = 1;
    std::vector<const char *> help_lines;
    int grid_rows = 3;
    std::string find_text;
    uint32_t find_time = 0;
    int last_on_left = -1;
    const char *description = nullptr;
    uint32_t pick_failure_time = 0;
    bool first_fail = true;   // the hint on learning storage categories is still to be printed

    // Layout, from the window's scale, box size and small-font line height.
    int name_pitch() const { return static_cast<int>(name_height + 3); }
    int names_panel_height() const { return static_cast<int>(names_shown * (name_height + 3) + 3); }
    int width() const { return scroll_width + 6 * cell_size + 3; }
    int height() const { return grid_rows * cell_size + names_panel_height(); }
    int get_item_number(int x, int y);   // the entry under (x, y), the active list's count for none
};

namespace Vars {
List_Container &lists();
Category_Maps &cat_maps();
List_Window &win();
Quantity_Input &quantity_input();
}   // namespace Vars

// Grid rows for a list of `entries` (3 for up to 18, else one row per six).
int grid_rows_for(int entries);
// Names shown for a window of `height` (never fewer than 6).
int names_shown_for(int height, int grid_rows, int cell_size, float name_height);

}   // namespace quenvar_dovri::ItemLists

unsigned item_lists_get_active();
void item_lists_set_active(unsigned active);
// At shutdown and the console's saves: the lists when an edit waits, the categories when one was learnt.
void save_item_lists();

// Storage tells, for each item of the category it shows, which category that is.
void update_category_maps(int image_id, uint16_t id, int category_id);
// Storage could not serve a pick: the window's selected cell flashes red.
void item_lists_reset_pickup_fail_time();

// The inventory's item lists button: creates the window the first time, toggles it afterwards.
void toggle_items_list_window(int parent);
int item_lists_win_id();   // -1 before the window exists

// The window's handlers and menus.
int display_itemlist_handler(window_info *win);
int click_itemlist_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_itemlist_handler(window_info *win, int mx, int my);
int keypress_itemlist_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                              uint16_t key_mod);
int hide_itemlist_handler(window_info *win);
int cm_names_handler(window_info *win, int widget_id, int mx, int my, int option);
int cm_selected_item_handler(window_info *win, int widget_id, int mx, int my, int option);
void new_list_handler(const char *text, void *data);
void rename_list_handler(const char *text, void *data);
void quantity_input_handler(const char *text, void *data);
// Opens the quantity popup for an entry of a list.
void item_lists_open_quantity_input(int parent, int x, int y, int list_index, int entry_index);
