// The console commands that send a request to the server, end or test the connection, save the session,
// change the away state, quantity or summoning mode, or cast a spell or press a key for the player.
#include "chat/console.h"
#include "chat/console_commands.h"

#include "chat/buddy.h"
#include "chat/calc.h"
#include "chat/filter.h"
#include "chat/pm_log.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "net/connection.h"
#include "session/passmngr.h"
#include "net/protocol.h"
#include "options/character_options.h"
#include "options/keys.h"
#include "options/translate.h"
#include "ui/popup.h"
#include "ui/qdwindows.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

// Holds -1 until a mode is known, 1 for the mode of key 'f' and 0 for the other five. Both
// choose_summon_mode() and check_summon_attack_mode() write it.
int summon_attack_mode_state = -1;

namespace {

struct summon_mode {
    char key;
    unsigned char value;
    const char *description;
};

const summon_mode *summon_modes()
{
    // Position and value differ: 'a' stands first but sends 1, and 'b' sends 0.
    // command_summon_attack() picks entries 0 and 5 by position, so reordering the rows changes
    // what the bare command does.
    static const summon_mode modes[] = {
        {'a', 1, no_attack_str},
        {'b', 0, attack_my_opponent_str},
        {'c', 2, do_not_attack_my_opponent_str},
        {'d', 3, attack_only_summoned_str},
        {'e', 4, do_not_attack_summoned_str},
        {'f', 5, attack_at_will_str},
    };
    return modes;
}
// Must equal the number of rows in summon_modes(), which returns a bare pointer without a size.
constexpr int SUMMON_MODES = 6;

void print(uint8_t colour, const char *text)
{
    put_colored_text_in_buffer(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The argument: past the bytes up to the first white space, then past the white space.
const char *argument(const char *text, int len)
{
    if (text == nullptr || len <= 0)
        return "";
    // The end is the first NUL or len, whichever comes first, so neither loop reads past the typed
    // text. With "#afk  back soon" the first loop stops after "#afk" and the second at the 'b';
    // without an argument the result points at the end.
    const char *end = text + strnlen(text, static_cast<size_t>(len));
    const char *p = text;
    while (p < end && !std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

std::string argument_text(const char *text, int len)
{
    const char *p = argument(text, len);
    // For null or empty input argument() returned a literal that is not part of text, so the end
    // is taken from p itself and the string comes out empty.
    const char *end = text == nullptr || len <= 0 ? p : text + strnlen(text, static_cast<size_t>(len));
    return std::string(p, static_cast<size_t>(end - p));
}

int send_one_byte(uint8_t type)
{
    const unsigned char message[1] = {type};
    my_tcp_send(message, 1);
    return 1;
}

// Sends the reply and records the mode at once, without waiting for an answer. The five bytes have
// the form that check_summon_attack_mode() recognises, and key 'f' gives state 1 just as value 5
// does there.
void choose_summon_mode(const summon_mode &mode)
{
    const unsigned char reply[5] = {client_msg::POPUP_REPLY, 0, 0, 1, mode.value};
    my_tcp_send(reply, 5);
    char line[128];
    safe_snprintf(line, sizeof line, "%s %s", summon_attack_set_mode_str, mode.description);
    print(c_green1, line);
    summon_attack_mode_state = mode.key == 'f' ? 1 : 0;
}

} // namespace

int command_ping(char *, int) { return send_ping(); }

int command_date(char *, int) { return send_one_byte(client_msg::GET_DATE); }
int command_time(char *, int) { return send_one_byte(client_msg::GET_TIME); }
int command_stats(char *, int) { return send_one_byte(client_msg::SERVER_STATS); }

int command_quit(char *, int)
{
    exit_now = 1;
    return 1;
}

int command_save(char *, int)
{
    save_local_data();
    print(c_green1, full_save_str);
    return 0;
}

int command_disconnect(char *, int)
{
    save_local_data();
    print(c_green1, local_only_save_str);
    force_server_disconnect(user_disconnect_str);
    return 1;
}

int command_relogin(char *, int)
{
    start_testing_server_connection();
    return 1;
}

int command_afk(char *text, int len)
{
    // The command is a toggle: a player already away comes back, and anything typed after the
    // command is ignored.
    if (afk) {
        go_ifk();
        return 1;
    }
    const std::string message = argument_text(text, len);
    if (!message.empty())
        safe_strncpy(afk_message, message.c_str(), sizeof afk_message);
    go_afk();
    // Backdates the last action to one unit more than afk_time ago: a cur_time of 1000 and an
    // afk_time of 300 give 699, an idle time of 301.
    last_action_time = cur_time - static_cast<uint32_t>(afk_time) - 1;
    return 1;
}

int command_storage(char *text, int len)
{
    storage_filter[0] = '\0';
    const std::string typed = text != nullptr && len > 0 ? std::string(text, strnlen(text, static_cast<size_t>(len))) : "";
    const size_t blank = typed.find(' ');
    if (blank != std::string::npos)
        safe_strncpy(storage_filter, typed.c_str() + blank + 1, sizeof storage_filter);
    // With no cached list the filter stays set, and filter_text() applies it to the next storage
    // list that comes in.
    if (!have_storage_list)
        return 0;
    std::string copy(cached_storage_list, strnlen(cached_storage_list, sizeof cached_storage_list));
    const size_t line_end = copy.find('\n');
    if (line_end == std::string::npos)
        return 0;
    if (storage_filter[0] != '\0') {
        std::string rest = copy.substr(line_end + 1);
        std::vector<char> buffer(rest.begin(), rest.end());
        buffer.resize(CACHED_STORAGE_LIST_SIZE, '\0');
        const int kept = filter_storage_text(buffer.data(), static_cast<int>(rest.size()), static_cast<int>(buffer.size()));
        copy = copy.substr(0, line_end + 1) + std::string(buffer.data(), static_cast<size_t>(std::max(0, kept)));
    }
    put_text_in_buffer(CHAT_SERVER, reinterpret_cast<const unsigned char *>(copy.c_str()), static_cast<int>(copy.size()));
    return 1;
}

int command_change_pass(char *text, int len)
{
    const std::string arguments = argument_text(text, len);
    if (passmngr_pending_pw_change(arguments.c_str()))
        return 0;
    print(c_red1, invalid_pass);
    print(c_red1, password_format_str);
    return 1;
}

int command_summon_attack(char *text, int len)
{
    const std::string arg = argument_text(text, len);
    const summon_mode *modes = summon_modes();
    // The bare command toggles: state 1 goes to entry 0, while 0 and the unknown -1 both go to
    // entry 5.
    if (arg.empty()) {
        choose_summon_mode(summon_attack_mode_state == 1 ? modes[0] : modes[5]);
        return 1;
    }
    if (arg.size() == 1) {
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[0])));
        for (int i = 0; i < SUMMON_MODES; ++i) {
            if (modes[i].key == key) {
                choose_summon_mode(modes[i]);
                return 1;
            }
        }
    }
    print(c_green1, summon_attack_help_str);
    for (int i = 0; i < SUMMON_MODES; ++i) {
        char line[80];
        safe_snprintf(line, sizeof line, "  %c - %s", modes[i].key, modes[i].description);
        print(c_green1, line);
    }
    return 1;
}

// Both this and summon_attack_is_unknown() give 0 when the mode is known and is not 'f'.
int summon_attack_is_active() { return summon_attack_mode_state == 1 ? 1 : 0; }
int summon_attack_is_unknown() { return summon_attack_mode_state < 0 ? 1 : 0; }

void init_summon_attack_mode()
{
    popup_reply_sent.subscribe([](void *, const unsigned char *bytes, int count) { check_summon_attack_mode(bytes, count); });
}

void check_summon_attack_mode(const unsigned char *bytes, int count)
{
    // The length is tested before the bytes are indexed. Replies of another form, or with a last
    // byte of 6 or more, leave the state alone.
    if (bytes == nullptr || count != 5 || bytes[0] != client_msg::POPUP_REPLY || bytes[1] != 0 || bytes[2] != 0 ||
        bytes[3] != 1)
        return;
    if (bytes[4] == 5)
        summon_attack_mode_state = 1;
    else if (bytes[4] <= 4)
        summon_attack_mode_state = 0;
}

int command_keypress(char *text, int len)
{
    const std::string name = argument_text(text, len);
    if (name.empty())
        return 1;
    const key_def binding = get_key_value(name.c_str());
    // A key code of 0 is taken as no binding, and nothing is pressed.
    if (binding.key_code != 0)
        do_keypress(binding);
    return 1;
}

int command_accept_buddy(char *text, int len)
{
    const std::string name = argument_text(text, len);
    if (!name.empty())
        accept_buddy_console_command(name.c_str());
    return 0;
}
