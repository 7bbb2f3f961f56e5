// The console's data: the server's command names ("commands.lst") and the English command help
// ("languages/en/commands_help.txt"), which covers every command the client runs itself.
#include "sample_data.h"

#include <string>

namespace {

// Name, arguments, description.
struct help_row {
    // The rows below fill these three pointers by position, and all three have the same type, so
    // swapped texts would still compile and end up in the wrong column. None may be null, because
    // the part appends each one to a std::string; a command without arguments has "" there.
    const char *name, *arguments, *description;
};

// The order here is the order of the lines in the help file, as nothing sorts the rows or looks
// for duplicates. Two names for one command, such as "q" and "quantity", need a row each. Texts
// are written without escaping, so none may hold a newline or the " ## " separator. A name may
// hold spaces, as "log conn data" does.
const help_row help_rows[] = {
    {"#", "[command]", "Lists every command, or shows the arguments and description of one."},
    {"?", "<text>", "Searches the command names, arguments and descriptions."},
    {"accept_buddy", "<name>", "Accepts a pending buddy request."},
    {"afk", "[message]", "Enters or leaves the away state, with an optional away message."},
    {"alias", "<number> <text>", "Binds a text to a number; $0 to $9 stand for the words after the number."},
    {"aliases", "", "Lists the bound text aliases."},
    {"cache", "", "Prints the sizes of all caches."},
    {"calc", "<expression>", "Evaluates an expression; L, X, Q, E, N, Z and M are game terms."},
    {"cast_spell", "<hex bytes>", "Sends a spell given in hexadecimal."},
    {"change_pass", "<old> <new> <new>", "Changes the account password."},
    {"channel_colors", "[channel] [colour]", "Shows or sets the colour of a chat channel."},
    {"ckdata", "<file> [digest]", "Shows or checks the MD5 digest of a data file."},
    {"cls", "", "Clears the console."},
    {"current_song", "", "Prints the song that is playing."},
    {"date", "", "Asks the server for the game date."},
    {"disco", "", "Saves the local files and disconnects."},
    {"disconnect", "", "Saves the local files and disconnects."},
    {"emotes", "", "Lists the emote words."},
    {"exit", "", "Quits the game."},
    {"exp", "", "Prints every skill's level and experience."},
    {"filter", "<word> [replacement]", "Adds a word filter."},
    {"filters", "", "Lists the word filters."},
    {"find", "<text>", "Scrolls the console back to the newest line holding the text."},
    {"glinfo", "", "Prints the graphics driver's identification."},
    {"help", "", "Opens the help window."},
    {"ignore", "<name>", "Ignores a player."},
    {"ignores", "", "Lists the ignored players."},
    {"invasion_win", "", "Opens the invasion tool window."},
    {"istop", "", "Stops a playing invasion sequence."},
    {"iwin", "", "Opens the invasion tool window."},
    {"jc", "<channel>", "Joins a chat channel."},
    {"keypress", "<key name>", "Runs a key binding as if pressed."},
    {"know", "[-t|-r|-u] [text]", "Searches the knowledge list."},
    {"knowledge", "[-t|-r|-u] [text]", "Searches the knowledge list."},
    {"lc", "<channel>", "Leaves a chat channel."},
    {"log conn data", "", "Switches the logging of raw connection data."},
    {"mark", "<name>", "Marks your position on the map."},
    {"marker_color", "[colour]", "Shows or sets the map marker colour."},
    {"markpos", "<x>,<y> <name>", "Marks a map position by its coordinates."},
    {"mem", "", "Prints the sizes of all caches."},
    {"msg", "<number>|all", "Shows messages of the private message log."},
    {"open_url", "<address>", "Opens an address in the web browser."},
    {"ping", "", "Measures the time the server takes to answer."},
    {"q", "<expression>", "Sets the item quantity."},
    {"quantity", "<expression>", "Sets the item quantity."},
    {"quit", "", "Quits the game."},
    {"relogin", "", "Tests the server connection and logs in again."},
    {"reload_icons", "", "Reloads the icon bar."},
    {"reset_res", "", "Resets the window size."},
    {"sa", "<mode>", "Sets the summons' attack mode."},
    {"save", "", "Saves the local files and asks the server to save."},
    {"save_res", "", "Saves the window size."},
    {"session_counters", "[category]", "Prints the session counters."},
    {"set_default_fonts", "", "Resets the font options."},
    {"set_res", "<width> <height>", "Sets the window size."},
    {"show_res", "", "Shows the window size."},
    {"show_spell", "", "Prints the last spell's message."},
    {"stats", "", "Asks the server for its statistics."},
    {"sto", "[text]", "Shows the storage listing, narrowed by the text."},
    {"stop_invasion_seq", "", "Stops a playing invasion sequence."},
    {"storage", "[text]", "Shows the storage listing, narrowed by the text."},
    {"summon_attack", "<mode>", "Sets the summons' attack mode."},
    {"time", "", "Asks the server for the game time."},
    {"unalias", "<number>", "Unbinds a text alias."},
    {"unfilter", "<word>", "Removes a word filter."},
    {"unignore", "<name>", "Stops ignoring a player."},
    {"unmark", "<name>", "Removes a map mark."},
    {"update", "", "Starts the custom updater."},
    {"update_status", "", "Prints the custom updater's state."},
    {"url", "[number|clear]", "Lists or opens the seen web addresses."},
    {"user_menu_wait_time_ms", "<ms>", "Sets the shortest gap between queued commands."},
    {"ver", "", "Prints the client's version."},
    {"vers", "", "Prints the client's version."},
    // Commands only the server knows.
    {"who", "", "Lists the players online."},
    {"beam_me", "", "Sends you to the starting place."},
    {"gm", "<text>", "Speaks to your guild."},
};

} // namespace

// The two files are built independently: the command list is a literal and the help comes from
// help_rows. Nothing checks one against the other, so a command added to the list needs its own
// row in the table to have help. At present all five listed names have one: "stats" and "date"
// among the client's rows, the other three at the end.
SAMPLE_DATA_PART(console)
{
    // The literals join into one string, so each line must carry its own newline; without it "who"
    // and "beam_me" would become one name. The text mixes the five names with two "#" lines, an
    // empty line and one line ending in "\r\n". A reader that splits only at "\n" gets "beam_me\r"
    // there and has to drop the last character to match the name.
    out.text("commands.lst", "# The server's commands, one a line\n"
                             "who\n"
                             "beam_me\r\n"
                             "# the guild chat\n"
                             "gm\n"
                             "\n"
                             "stats\n"
                             "date\n");
    // Collects the whole file in memory, so that it is handed over in a single call after the
    // loop.
    std::string help;
    // The row for "jc" becomes "jc ## <channel> ## Joins a chat channel.". An empty argument text
    // keeps both separators, as in "cls ##  ## Clears the console.", so every line has three
    // fields. The first operand has to be a std::string, since two plain char pointers cannot be
    // added.
    for (const help_row &row : help_rows)
        help += std::string(row.name) + " ## " + row.arguments + " ## " + row.description + "\n";
    // Each line ends in a newline, the last one included.
    out.text("languages/en/commands_help.txt", help);
}
