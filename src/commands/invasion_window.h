// commands/invasion_window.h: the invasion tool's window: the command lists of the lists folder, the
// commands of the selected list and a form of fields from which a command is built, with the buttons that
// play a list, run the form's command once, add or replace it and manage the lists. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/notepad_popup.h"
#include "commands/invasion_commands.h"
#include "commands/invasion_widgets.h"
#include "ui/font.h"

struct window_info;
struct wl;

namespace invasion_window {

// Keeps the window's state in one object: the lists, the two list widgets, the form fields and the
// playback state. The pointers returned by selected_list(), selected_command() and
// field_of_input() are plain ones, so a caller must not delete them or hold them past the life of
// what they point to.
class Container {
public:
    Container();
    ~Container();
    // Copying is barred: the lists are held by unique_ptr, and a copy of the two pointer vectors
    // would still refer to the original's targets.
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    void init();
    int ui_scale(window_info *window);
    int display_window(window_info *window);
    int mouseover(window_info *window, int mx, int my);
    int click(window_info *window, int mx, int my, uint32_t flags);
    void common_input_keypress(int key, wl *widget);
    void common_input_mouseover(wl *widget);
    int filter_selected(int option, int widget_id);
    void load_win_state();
    void save_win_state() const;
    void destroy();

    // Playback.
    void start_play();
    void play_next();
    void update_play();
    void stop_play();
    void launch_command();

    // The lists and their files.
    void reload();
    void load_file_list(std::string pattern);
    void clear_commands_lists();
    void add_list_button();
    void create_list(const char *name);
    // The result is handed over by unique_ptr, so the caller owns it. The type allows an empty
    // pointer, which has to be tested before use.
    std::unique_ptr<Command> get_validated_generated_command();
    void add_command();
    void replace_command();
    int commands_list_context(int option);

    int window_id() const;
    // The const covers this object alone: the list behind the returned pointer can still be
    // changed through it.
    Command_List *selected_list() const;
    Command *selected_command() const;
    Labelled_Input_Widget *field_of_input(int widget_id);

    // Both ends count as valid: 1 and 999 pass, 0 and 1000 do not. A negative number converted to
    // unsigned becomes very large and so fails the upper bound.
    static bool valid_delay(unsigned int delay) { return delay >= min_delay && delay <= max_delay; }
    // Accepts 1 to 99 with both ends, so 0 is refused and def_repeat passes.
    static bool valid_repeat(unsigned int repeat) { return repeat >= 1 && repeat <= 99; }

    static constexpr float def_scale = 1.0f, min_scale = 0.25f, max_scale = 3.0f;
    // The default equals the minimum, so from the starting width there is room for widening alone,
    // up to three times as wide.
    static constexpr int def_char_width = 60, min_char_width = 60, max_char_width = 180;
    static constexpr float def_num_lines = 10.0f, min_num_lines = 5.0f, max_num_lines = 40.0f;
    static constexpr unsigned int def_delay = 10, min_delay = 1, max_delay = 999;
    static constexpr unsigned int def_repeat = 1;
    // Static and not inline, so one value is shared by the class and it needs a definition in
    // exactly one source file.
    static uint32_t last_click;

    // Owns the lists: erasing an element or clearing the vector deletes the Command_List, and a
    // plain pointer taken from it earlier then dangles.
    std::vector<std::unique_ptr<Command_List>> lists;
    int add_list_button_id = -1, reload_button_id = -1, play_button_id = -1, stop_button_id = -1,
        launch_button_id = -1, add_button_id = -1, replace_button_id = -1;
    std::vector<int> button_ids;
    bool playing = false;
    uint32_t last_play_time = 0;
    uint32_t repeats_done = 0;
    List_Widget lists_widget;
    List_Widget commands_widget;
    Labelled_Input_Widget delay_input, repeat_input, x_input, y_input, map_input, name_input, count_input, cap_input;
    // These two vectors own nothing, so the widgets they point to must outlive their use here.
    std::vector<Labelled_Input_Widget *> all_inputs;
    std::vector<Labelled_Input_Widget *> command_inputs;
    std::string help_text;
    int char_width = def_char_width;
    float num_lines = def_num_lines;
    unsigned int delay = def_delay;
    bool initialised = false;
    bool last_command_valid = true;
    input_popup name_popup;
    std::string name_prompt = "Enter Command List Name";
    float total_x = 0.0f, total_y = 0.0f, total_width = 0.0f;
    std::string lists_dir;

private:
    void prepare_fields();
    void add_buttons(window_info *win);
    void draw_rows(window_info *win, const List_Widget &list, const std::vector<std::string> &rows, int selected_scheme);
    void click_lists(uint32_t flags);
    void click_commands(uint32_t flags);
    void select_list(unsigned int index);
};

// The constructor runs during static initialisation, in no fixed order against objects of other
// source files, so it must not lean on them.
extern Container container;

// The window's handlers and the fields' callbacks.
int display_handler(window_info *win);
int mouseover_handler(window_info *win, int mx, int my);
int click_handler(window_info *win, int mx, int my, uint32_t flags);
int ui_scale_handler(window_info *win);
int font_change_handler(window_info *win, font_cat cat);
int common_input_keypress_handler(wl *widget, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                                  uint16_t key_mod);
int common_input_mouseover_handler(wl *widget, int mx, int my);
int filter_cm_handler(window_info *win, int widget_id, int mx, int my, int option);
int commands_cm_handler(window_info *win, int widget_id, int mx, int my, int option);
void create_list_handler(const char *text, void *data);

} // namespace invasion_window
