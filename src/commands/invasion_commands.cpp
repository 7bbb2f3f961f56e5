/*
 * Turns invasion commands into checked objects and keeps them in list files. A Command is filled
 * from a line of a file or from separate values, and both ways end in construct(), which checks
 * the fields and writes the text that is later saved and run. A Command_List takes its name from
 * the first line and its commands from the lines after it, and rewrites the whole file from memory
 * after a change. Failures go to the player's chat, so callers look at valid, loaded or the bool
 * result.
 */
#include "commands/invasion_commands.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"

namespace invasion_window {

unsigned int Command::max_map_id = 165;
unsigned int Command::max_name_len = 20;

namespace {

void print(uint8_t colour, const std::string &text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()),
                    static_cast<int>(text.size()));
}

bool read_number(std::istringstream &in, unsigned int &value) { return static_cast<bool>(in >> value); }

// Drops a trailing carriage return, so a file with Windows line endings gives the same names and
// commands as one without.
bool read_line(std::istream &in, std::string &line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

void console_error(const std::string &text) { print(c_red1, text); }
void console_save_error(const std::string &text)
{
    console_error(text);
    log_error(__FILE__, __LINE__, "%s", text.c_str());
}
void console_info(const std::string &text) { print(c_green1, text); }

// Reads errno, so it must be called straight after the failed operation, before another library
// call can change it.
std::string system_error_text() { return std::strerror(errno); }

// A space is refused because the command text is split at spaces: a name of two words would push
// the count one place along. The limit is read at each call, since the monsters list can raise it.
bool Command::valid_name(std::string &name)
{
    return !name.empty() && name.size() <= max_name_len && name.find(' ') == std::string::npos;
}

Command::Command(std::string &line)
{
    std::istringstream in(line);
    in >> command;
    if (command == "#invasion" || command == "#invasion_cap") {
        has_cap = command == "#invasion_cap";
        bool read = read_number(in, x) && read_number(in, y) && read_number(in, map_id) &&
                    static_cast<bool>(in >> monster_name) && read_number(in, count);
        if (read && has_cap)
            read = read_number(in, cap);
        // Returning before construct() leaves valid false and text empty, which is how
        // Command_List recognises a bad line.
        if (!read) {
            console_error("Parsing line failed: " + line);
            return;
        }
    } else {
        console_error("Not an #invasion(_cap) command: " + line);
        return;
    }
    construct();
    if (!valid)
        console_error("Command validation failed: " + line);
}

Command::Command(unsigned int x_, unsigned int y_, unsigned int map, std::string name, unsigned int count_)
    : command("#invasion"), x(x_), y(y_), map_id(map), monster_name(std::move(name)), count(count_)
{
    construct();
}

Command::Command(unsigned int x_, unsigned int y_, unsigned int map, std::string name, unsigned int count_,
                 unsigned int cap_)
    : command("#invasion_cap"), x(x_), y(y_), map_id(map), monster_name(std::move(name)), count(count_), cap(cap_),
      has_cap(true)
{
    construct();
}

void Command::construct()
{
    valid = false;
    if (!valid_x(x) || !valid_y(y) || !valid_map(map_id) || !valid_name(monster_name) || !valid_count(count) ||
        (has_cap && !valid_cap(cap)))
        return;
    // Rebuilt from the fields, so extra words after the last number of a file line are not kept.
    // The values 10, 20, map 3, Rat, 5 and cap 40 give "#invasion_cap 10 20 3 Rat 5 40".
    text = command + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(map_id) + " " +
           monster_name + " " + std::to_string(count);
    if (has_cap)
        text += " " + std::to_string(cap);
    valid = true;
}

Command_List::Command_List(const char *path) : file_path(path != nullptr ? path : "")
{
    std::ifstream in(file_path);
    if (!in) {
        console_error("Failed to open file [" + file_path + "]: " + system_error_text());
        return;
    }
    read_line(in, name);
    if (name.empty() || name[0] == '#') {
        console_error("Invalid list name: " + name);
        return;
    }
    unsigned bad = 0;
    std::string line;
    while (read_line(in, line)) {
        // The nine characters match both commands; other lines are skipped without counting as
        // bad.
        if (line.compare(0, 9, "#invasion") != 0)
            continue;
        auto command = std::make_unique<Command>(line);
        if (command->valid)
            commands.push_back(std::move(command));
        else
            ++bad;
    }
    loaded = true;
    if (bad > 0)
        console_error("Invalid lines in [" + file_path + "]: " + std::to_string(bad));
}

void Command_List::save()
{
    std::string text = name + '\n';
    for (const auto &command : commands)
        text += command->text + '\n';
    if (replace_file_contents(file_path, text) != 0)
        console_save_error("Failed to save file [" + file_path + "]: " + system_error_text());
}

// On true the caller's pointer has been moved from and is null. A failed write is reported by
// save() and does not change the result.
bool Command_List::add_command(std::unique_ptr<Command> &command)
{
    if (!command || !command->valid)
        return false;
    commands.push_back(std::move(command));
    save();
    return true;
}

bool Command_List::replace_command(unsigned int index, std::unique_ptr<Command> &command)
{
    if (index >= commands.size() || !command || !command->valid)
        return false;
    commands[index] = std::move(command);
    save();
    return true;
}

bool Command_List::delete_command(unsigned int index)
{
    if (index >= commands.size())
        return false;
    commands.erase(commands.begin() + index);
    save();
    return true;
}

} // namespace invasion_window
