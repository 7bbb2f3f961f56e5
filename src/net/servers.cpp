/*
 * Reads the server list into profiles, chooses one for the session and points the connection and
 * the configuration paths at it. load_server_list has to run before set_server_details, which ends
 * the program when no profile can be chosen. The choice and the default are kept as indices into
 * the list, with -1 for none, so they mean something only as long as that list stands. The
 * accessors at the end read the same list and hand out pointers into it.
 */
#include "net/servers.h"

#include "core/command_line.h"
#include "core/errors.h"
#include "core/player_files.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "net/connection.h"
#include "options/qdconfig.h"
#include "options/translate.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

std::vector<server_def> servers;
int cur_server = -1;
int default_server_index = -1;

constexpr size_t max_server_file_size = 1 << 20;

// The log line and the place on standard error name the step that failed, not this function.
[[noreturn]] void fatal_server_list(const std::string &logged, const std::string &shown,
                                    const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    // The text goes through "%s" because it contains a file name, in which a percent sign would
    // otherwise be read as a format.
    log_error(file, line, "%s", logged.c_str());
    std::fprintf(stderr, "%s", logged.c_str());
    fatal_error_window(file, line, "%s", shown.c_str());
    std::exit(1);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Cuts the next blank-separated word of at most `width` characters from `at`.
bool next_word(const char *&at, size_t width, std::string &word)
{
    while (is_blank(*at))
        ++at;
    if (*at == '\0')
        return false;
    const char *start = at;
    // A longer word is cut, not refused, and its rest becomes the next word: with a width of 19,
    // an id of 25 characters leaves its last 6 to be read as the folder.
    while (*at != '\0' && !is_blank(*at) && static_cast<size_t>(at - start) < width)
        ++at;
    word.assign(start, at);
    return true;
}

bool parse_port(const char *&at, unsigned &port)
{
    while (is_blank(*at))
        ++at;
    // strtoul would also accept a sign or skip other white space, so the first character must be a
    // digit. Reading stops at the first non-digit, and the range is not checked here.
    if (!std::isdigit(static_cast<unsigned char>(*at)))
        return false;
    char *end = nullptr;
    unsigned long value = std::strtoul(at, &end, 10);
    port = static_cast<unsigned>(value);
    at = end;
    return true;
}

// The folder and the id name folders below the per-user folder (the configuration and the per-server
// updates folder): only a plain name may stay there.
bool is_plain_folder_name(const std::string &name)
{
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool profile_is_safe(const server_def &server)
{
    // The folder is tested first, so it is the one named when both are bad.
    const char *refused = !is_plain_folder_name(server.dir) ? server.dir.c_str()
                          : !is_plain_folder_name(server.id) ? server.id.c_str()
                                                             : nullptr;
    if (refused == nullptr)
        return true;
    char message[200];
    std::snprintf(message, sizeof(message),
                  "Server profile [%s] in servers.lst refused: \"%s\" is not a plain folder name (no \"/\", "
                  "\"\\\", \"..\" or \":\", no leading \".\")\n",
                  server.id.c_str(), refused);
    log_error(__FILE__, __LINE__, "%s", message);
    std::fputs(message, stderr);
    return false;
}

void parse_server_line(const std::string &line)
{
    server_def server;
    const char *at = line.c_str();
    // The four fields are required in this order. A line that lacks one, such as a blank line or
    // one holding just a comment, adds no profile and logs nothing.
    if (!next_word(at, 19, server.id) || !next_word(at, 19, server.dir) || !next_word(at, 59, server.address) ||
        !parse_port(at, server.port))
        return;
    if (!profile_is_safe(server))
        return;
    while (is_blank(*at))
        ++at;
    // Remembered because the next word may already belong to the description. After the port,
    // "crypt Main server" gives encryption and "Main server", while "Main server" alone is kept
    // whole and leaves the encryption at its default.
    const char *word_start = at;
    std::string word;
    if (next_word(at, 127, word)) {
        bool secure = !strcasecmp(word.c_str(), "crypt") || !strcasecmp(word.c_str(), "encrypt") ||
                      !strcasecmp(word.c_str(), "encrypted");
        bool open = !strcasecmp(word.c_str(), "plain") || !strcasecmp(word.c_str(), "clear");
        if (secure || open) {
            server.encrypted = secure ? 1 : 0;
            while (is_blank(*at))
                ++at;
            server.description = std::string(at).substr(0, 99);
        } else {
            server.description = std::string(word_start).substr(0, 99);
        }
    }
    servers.push_back(std::move(server));
}

int find_server(const char *id)
{
    // Case is ignored and the first match wins, so a later profile with the same id cannot be
    // reached by its id.
    for (size_t i = 0; i < servers.size(); ++i)
        if (!strcasecmp(servers[i].id.c_str(), id))
            return static_cast<int>(i);
    return -1;
}

int lookup_logged(const char *id)
{
    int index = find_server(id);
    if (index < 0)
        log_error(__FILE__, __LINE__, "Server profile ID [%s] not found in servers.lst", id);
    return index;
}

// The profile the command line's last word names; a word that may be a secret is named by its position.
int lookup_named_on_command_line(const char *id)
{
    if (!command_line_word_may_be_secret(gargc - 1))
        return lookup_logged(id);
    const int index = find_server(id);
    if (index < 0)
        log_error(__FILE__, __LINE__, "Server profile ID of command-line word %d not found in servers.lst", gargc - 1);
    return index;
}

void read_default_server_file()
{
    // Reset first, so that a missing or empty file, or an unknown id, leaves no default.
    default_server_index = -1;
    FILE *file = open_file_config("default_server_id.txt", "r");
    if (file == nullptr)
        return;
    char id[128] = "";
    if (std::fgets(id, sizeof(id), file) == nullptr)
        id[0] = '\0';
    std::fclose(file);
    // fgets keeps the line end, which would make the comparison with the profile ids fail.
    size_t len = std::strlen(id);
    while (len > 0 && std::isspace(static_cast<unsigned char>(id[len - 1])))
        id[--len] = '\0';
    if (len > 0)
        default_server_index = lookup_logged(id);
}

void prepare_config_folder()
{
    // Relies on the profile's path being set already, since the target is built from
    // get_path_config().
    if (check_configdir())
        return;
    mkdir_tree(get_path_config(), 0);
    std::string target = std::string(get_path_config()) + ini_filename;
    copy_file((std::string(get_path_config_base()) + "main/" + ini_filename).c_str(), target.c_str());
    copy_file((std::string(get_path_config_base()) + "/" + ini_filename).c_str(), target.c_str());
}

} // namespace

void load_server_list(const char *filename)
{
    servers.clear();
    // Binary mode keeps the size from ftell equal to the bytes fread delivers; translated line
    // ends could make a complete read look short.
    FILE *file = open_file_config(filename, "rb");
    if (file == nullptr)
        fatal_server_list(std::string("Fatal error: ") + filename + " file missing!\n",
                          std::string("Fatal error: ") + filename + " file missing!\n");
    // A failed seek leaves -1 and ends in the same branch as an empty file.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::rewind(file);
    if (size <= 0) {
        std::fclose(file);
        fatal_server_list(std::string("Fatal error: ") + filename + " is empty!\n",
                          std::string("Fatal error: ") + filename + " is empty!\n");
    }
    if (static_cast<size_t>(size) > max_server_file_size) {
        std::fclose(file);
        fatal_server_list(std::string("Fatal error: Too many servers specified in ") + filename,
                          "Fatal error: Too many servers specified in");
    }
    // The extra zero byte ends both the loop and strcspn. A zero byte inside the file would end
    // the list there.
    std::vector<char> bytes(static_cast<size_t>(size) + 1, '\0');
    size_t got = std::fread(bytes.data(), 1, static_cast<size_t>(size), file);
    std::fclose(file);
    if (got < static_cast<size_t>(size))
        fatal_server_list(std::string("Fatal error: ") + filename + " read failed!\n",
                          std::string("Fatal error: ") + filename + " read failed!\n");
    const char *at = bytes.data();
    while (*at != '\0') {
        size_t len = std::strcspn(at, "\r\n");
        std::string line(at, len);
        // Without a "#", find returns npos and the whole line stays. A "#" within a description
        // cuts it too.
        line = line.substr(0, line.find('#'));
        parse_server_line(line);
        at += len;
        while (*at == '\r' || *at == '\n')
            ++at;
    }
}

// The profile named on the command line comes first, then the saved default, then "main". An
// unknown name is logged and falls through to the next choice.
void set_server_details()
{
    read_default_server_file();
    int index = -1;
    const char *named = check_server_id_on_command_line();
    // A password given last is no profile, and must not reach the log as one.
    if (command_line_word_is_secret(gargc - 1))
        named = "";
    if (!servers.empty() && named[0] != '\0')
        index = lookup_named_on_command_line(named);
    if (index < 0)
        index = default_server_index;
    if (index < 0) {
        index = servers.empty() ? -1 : lookup_logged("main");
        if (index < 0)
            fatal_server_list("Fatal error: Fallback server profile ID [main] not found in servers.lst.\n",
                              "Fatal error: Fallback server profile ID [main] not found in servers.lst.");
    }
    log_debug(__FILE__, __LINE__, "Using the server profile: %s", servers[index].id.c_str());
    cur_server = index;
    // The low 16 bits of the port are passed on: 2000 stays 2000, and 67536 would also arrive as
    // 2000.
    connection_set_server(servers[index].address.c_str(), static_cast<unsigned short>(servers[index].port & 0xFFFF),
                          servers[index].encrypted);
    // Must come before prepare_config_folder, which creates and fills the folder of the chosen
    // profile.
    set_path_server_profile(servers[index].dir.c_str(), servers[index].id.c_str());
    prepare_config_folder();
}

// Pointers obtained from get_server, get_server_dir or get_server_name are invalid after this.
void free_servers()
{
    servers.clear();
    servers.shrink_to_fit();
    cur_server = -1;
    default_server_index = -1;   // an index into the list just freed
    set_path_server_profile(nullptr, nullptr);
}

int get_num_servers() { return static_cast<int>(servers.size()); }

const server_def *get_server(int index)
{
    return index >= 0 && static_cast<size_t>(index) < servers.size() ? &servers[static_cast<size_t>(index)] : nullptr;
}

int get_cur_server() { return cur_server; }

const char *get_server_dir() { return cur_server >= 0 ? servers[cur_server].dir.c_str() : ""; }
const char *get_server_name() { return cur_server >= 0 ? servers[cur_server].id.c_str() : "<unset>"; }
// Returns 0 even for an empty list, so the result is an index to use only when get_num_servers is
// above 0.
int get_def_server_index()
{
    if (default_server_index >= 0)
        return default_server_index;
    if (servers.empty())
        return 0;
    int index = lookup_logged("main");
    return index >= 0 ? index : 0;
}

void populate_def_server_options(const char *option_name)
{
    // Added in list order, so an option's position matches the index that write_def_server_ID
    // takes.
    for (const server_def &server : servers)
        add_multi_option_with_id(option_name, server.id.c_str(), nullptr, 0);
}

// Changes the file alone: default_server_index keeps its value until set_server_details reads the
// file again.
void write_def_server_ID(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= servers.size())
        return;
    const std::string path = std::string(get_path_config_base()) + "default_server_id.txt";
    if (replace_file_contents(path, servers[static_cast<size_t>(index)].id) != 0)
        log_error(__FILE__, __LINE__, "%s [%s] : %s", file_write_error_str, path.c_str(), std::strerror(errno));
}
