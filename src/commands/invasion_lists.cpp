// The invasion tool's lists and their files: the lists folder and the values lists read again, a new list
// made from a typed name, the form's command added to the selected list or put in place of its selected
// command, and the commands list's own menu.
#include "commands/invasion_window.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "commands/invasion_session.h"
#include "core/player_files.h"
#include "core/qdpathwrapper.h"
#include "platform/folder_listing.h"
#include "ui/qdwindows.h"

namespace invasion_window {

namespace {

// Line numbers in the commands list's own menu; any other option leaves the list and the form as
// they are.
enum commands_menu_line : int { DELETE_COMMAND = 0, EDIT_COMMAND = 2 };

bool path_exists(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

} // namespace

// Must run after the values lists are read: the name buffer is sized from Command::max_name_len,
// which the monsters list may have raised, plus one for the terminating zero. Fields given a text
// check validate the text itself, the others the number it holds.
void Container::prepare_fields()
{
    delay_input.init("D:", "Enter delay in seconds", valid_delay);
    repeat_input.init("R:", "Enter number of times to repeat list", nullptr, valid_repeat, 3, 4, false);
    x_input.init("X:", "Enter X coord", Command::valid_x);
    y_input.init("Y:", "Enter Y coord", Command::valid_y);
    map_input.init("Map:", "Enter map id", nullptr, Command::valid_map, 20, 5, false);
    name_input.init("Name:", "Enter monsters name", Command::valid_name, nullptr, Command::max_name_len + 1, 10,
                    false);
    count_input.init("Count:", "Enter number of monsters", Command::valid_count);
    cap_input.init("Cap:", "Enter player cap", Command::valid_cap, true);
}

// Reads everything again from disk. The order matters: the values lists come first because they
// raise the limits that the commands in the list files are checked against, and a command on a
// newly added map would otherwise be refused.
void Container::reload()
{
    stop_play();
    lists_dir = std::string(get_path_config_base()) + "invasion_lists/";
    if (!path_exists(lists_dir)) {
        std::error_code error;
        if (std::filesystem::create_directories(lists_dir, error))
            console_info("Created: " + lists_dir);
        else
            console_error("Failed to create directory [" + lists_dir + "]: " + error.message());
    }
    map_input.filter.init(lists_dir + "maps.list");
    name_input.filter.init(lists_dir + "monsters.list");
    if (name_input.filter.max_value_len > static_cast<int>(Command::max_name_len))
        Command::max_name_len = static_cast<unsigned>(name_input.filter.max_value_len);
    // The map id is the part after "||". A record "Desert||170" raises the limit from 165 to 170,
    // so valid_map(170) becomes true; a value with no leading digits counts as 0 and changes
    // nothing.
    for (const auto &record : map_input.filter.records)
        Command::max_map_id = std::max(Command::max_map_id, leading_number(record.second));
    load_file_list(lists_dir + "*.txt");
    prepare_fields();
    // init() has removed the inputs' widgets, so a window that already exists is scaled again once
    // the fields are ready. Before the window is made there is nothing to do here.
    if (window_info *win = window_from_id(window_id()))
        ui_scale(win);
}

void Container::load_file_list(std::string pattern)
{
    // The pattern is the lists folder followed by "*" and the suffix.
    const size_t star = pattern.rfind('*');
    const std::string folder = star == std::string::npos ? lists_dir : pattern.substr(0, star);
    const std::string suffix = star == std::string::npos ? pattern : pattern.substr(star + 1);
    std::vector<std::string> paths;
    for (const std::string &name : list_folder_files(folder, suffix))
        paths.push_back(folder + name);
    clear_commands_lists();
    for (const std::string &path : paths) {
        auto list = std::make_unique<Command_List>(path.c_str());
        // A file that failed to load has already reported why and is left out, so the lists held
        // here have a name and a path that was read.
        if (list->loaded)
            lists.push_back(std::move(list));
    }
    lists_widget.selected = 0;
    lists_widget.make_selected_visable();
    lists_widget.set_bar_len(static_cast<unsigned>(lists.size()));
    select_list(0);
}

void Container::clear_commands_lists() { lists.clear(); }

// Closes a prompt that is still open before preparing a new one, so pressing the button twice
// starts again. The typed name comes back later through create_list_handler().
void Container::add_list_button()
{
    stop_play();
    close_ipu(&name_popup);
    init_ipu(&name_popup, window_id(), 41, 1, 30, nullptr, create_list_handler);
    display_popup_win(&name_popup, name_prompt.c_str());
    centre_popup_window(&name_popup);
}

// Writes a file holding just the name line, then reads it back through Command_List, so a new list
// passes the same checks as one found on disk. An existing file is never overwritten.
void Container::create_list(const char *name)
{
    const std::string typed = name != nullptr ? name : "";
    const std::string path = lists_dir + typed + ".txt";
    stop_play();
    // The name is the player's and becomes part of a path: it must not lead out of the lists' folder.
    if (typed.find('/') != std::string::npos || typed.find("..") != std::string::npos) {
        console_error("Invalid list name: " + typed);
        return;
    }
    if (path_exists(path)) {
        console_error("Files exists [" + path + "]");
        return;
    }
    if (replace_file_contents(path, typed + '\n') != 0) {
        console_save_error("Write failed [" + path + "]: " + system_error_text());
        return;
    }
    auto list = std::make_unique<Command_List>(path.c_str());
    // An empty name or one starting with "#" gets as far as the file but is refused as a list
    // name. The file just written is removed, or it would be reported as invalid at each reload.
    if (!list->loaded) {
        console_error("Create list failed [" + path + "]");
        std::remove(path.c_str());
        return;
    }
    lists.push_back(std::move(list));
    lists_widget.list_updated(static_cast<unsigned>(lists.size()), true);
}

// Gives a command only when the fields in use are all valid, otherwise null with the alert sound.
// A field still in the EDITED state counts as not valid, so the player has to confirm it with
// Enter first.
std::unique_ptr<Command> Container::get_validated_generated_command()
{
    bool all_valid = true;
    for (Labelled_Input_Widget *field : command_inputs) {
        if (field->optional && field->enabled != 1)
            continue;
        // Runs for the remaining fields even after one has failed, so each field in use shows its
        // own colour.
        field->revalidate();
        all_valid = all_valid && field->state == Labelled_Input_Widget::VALID;
    }
    if (!all_valid) {
        last_command_valid = false;
        invasion_io.play_sound("alert1");
        return nullptr;
    }
    std::unique_ptr<Command> command;
    if (cap_input.enabled == 1)
        command = std::make_unique<Command>(x_input.get_number_value(), y_input.get_number_value(),
                                            map_input.get_number_value(), name_input.get_text(),
                                            count_input.get_number_value(), cap_input.get_number_value());
    else
        command = std::make_unique<Command>(x_input.get_number_value(), y_input.get_number_value(),
                                            map_input.get_number_value(), name_input.get_text(),
                                            count_input.get_number_value());
    last_command_valid = command->valid;
    if (!command->valid) {
        invasion_io.play_sound("alert1");
        return nullptr;
    }
    return command;
}

void Container::add_command()
{
    Command_List *list = selected_list();
    if (list == nullptr)
        return;
    stop_play();
    std::unique_ptr<Command> command = get_validated_generated_command();
    if (!command || !list->add_command(command))
        return;
    // Selects the new last row and scrolls to it.
    commands_widget.list_updated(static_cast<unsigned>(list->commands.size()), true);
}

void Container::replace_command()
{
    Command_List *list = selected_list();
    if (list == nullptr)
        return;
    stop_play();
    std::unique_ptr<Command> command = get_validated_generated_command();
    if (command)
        list->replace_command(commands_widget.selected, command);   // a command out of range is dropped
}

int Container::commands_list_context(int option)
{
    Command_List *list = selected_list();
    if (list == nullptr)
        return 0;
    stop_play();
    if (option == DELETE_COMMAND) {
        if (!list->delete_command(commands_widget.selected))
            return 0;
        // The selection stays on the same row number, which now holds the next command. Deleting
        // row 4 of five rows leaves four, so the selection moves back to 3.
        commands_widget.list_updated(static_cast<unsigned>(list->commands.size()), false);
        return 1;
    }
    if (option != EDIT_COMMAND)
        return 0;
    const Command *command = selected_command();
    if (command == nullptr)
        return 0;
    // Editing only copies the command into the form; the list and its file change when
    // replace_command() is called.
    x_input.set_content(command->x);
    y_input.set_content(command->y);
    map_input.set_content(command->map_id);
    name_input.set_content(command->monster_name);
    count_input.set_content(command->count);
    // Set before the content, because set_content() revalidates and an optional field that is not
    // enabled ends up UNCHECKED whatever its text.
    cap_input.enabled = command->has_cap ? 1 : 0;
    if (command->has_cap)
        cap_input.set_content(command->cap);
    else
        cap_input.revalidate();
    return 1;
}

// A plain function for the popup to call, passing the typed text on to the one container.
void create_list_handler(const char *text, void *) { container.create_list(text); }

} // namespace invasion_window
