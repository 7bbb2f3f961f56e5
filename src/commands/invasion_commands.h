// commands/invasion_commands.h: the server's two invasion commands as the invasion tool builds, checks and
// stores them ("#invasion x y map monster count" and "#invasion_cap ... cap"), and the list files that keep
// them in the lists folder. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace invasion_window {

// Every message of the tool goes to the chat on the server channel: errors in red, the rest in green.
void console_error(const std::string &text);
// A list file that could not be written: the console line, and the same line in the error log.
void console_save_error(const std::string &text);
void console_info(const std::string &text);

class Command {
public:
    explicit Command(std::string &line);   // one list-file line; reports its own failures
    Command(unsigned int x, unsigned int y, unsigned int map_id, std::string monster_name, unsigned int count);
    Command(unsigned int x, unsigned int y, unsigned int map_id, std::string monster_name, unsigned int count,
            unsigned int cap);

    void construct();      // validates the fields and builds the text
    bool execute() const;  // runs it once (commands/invasion_session.cpp)

    static bool valid_x(unsigned int x) { return x < max_coord; }
    static bool valid_y(unsigned int y) { return y < max_coord; }
    static bool valid_map(unsigned int map_id) { return map_id >= 1 && map_id <= max_map_id; }
    static bool valid_name(std::string &name);
    static bool valid_count(unsigned int count) { return count >= 1 && count <= 50; }
    static bool valid_cap(unsigned int cap) { return cap >= 1 && cap <= 179; }

    static constexpr unsigned int max_coord = 768;
    // Raised by the maps and monsters values lists, never lowered.
    static unsigned int max_map_id;
    static unsigned int max_name_len;

    std::string command;
    unsigned int x = 0, y = 0, map_id = 0;
    std::string monster_name;
    unsigned int count = 0, cap = 0;
    bool has_cap = false;
    bool valid = false;
    std::string text;
};

class Command_List {
public:
    explicit Command_List(const char *file_path);
    void save();
    // Each takes the command over and saves the file when it returns true; on false the caller keeps it.
    bool add_command(std::unique_ptr<Command> &command);
    bool replace_command(unsigned int index, std::unique_ptr<Command> &command);
    bool delete_command(unsigned int index);

    std::vector<std::unique_ptr<Command>> commands;
    std::string name;
    std::string file_path;
    bool loaded = false;
};

// The C library's text for the last failed file operation.
std::string system_error_text();

} // namespace invasion_window
