/*
 * Keeps track of the player being away and of the messages logged for him. check_afk_state
 * compares cur_time with last_action_time and switches through go_afk, which empties the log, and
 * go_ifk, which prints a summary of it. add_message_to_pm_log files a message under its sender in
 * pm_log and has a new sender answered with afk_message. The log outlives go_ifk, so print_message
 * and print_all_messages can still show it until the next go_afk.
 */
#include "chat/pm_log.h"

#include "chat/ignore.h"
#include "chat/text.h"
#include "chat/url.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "net/connection.h"
#include "session/login.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "sound/sound.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

int afk = 0;
int you_sit = 0;
int afk_time = 5 * 60000;   // the default of "auto_afk_time", 5 minutes
uint32_t last_action_time = 0;
char afk_title[100] = "";
// sender_count repeats senders.size(), and total_msgs is the sum of the senders' msg_count; code
// that changes the senders has to keep both in step.
pm_log_record pm_log;

// Option variables; registration sets them to their defaults again.
int afk_time_conf = 5;
char afk_message[160] = "";
int afk_local = 0;
int afk_snd_warning = 0;

namespace {

constexpr int MAX_LOGGED_TEXT = 511;
constexpr int MAX_AFK_REPLY = 158;
constexpr int MAX_MENTION_TEXT = 198;
constexpr int MAX_NAME_COMPARED = 20;

void print(uint8_t colour, const char *text)
{
    put_colored_text_in_buffer(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// Ignores case. The length test stops a prefix from matching, as Bob would in Bobby.
bool same_name(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The away message to one player: "name message" as a private message.
void send_afk_reply(const std::string &recipient)
{
    if (recipient.empty() || afk_message[0] == 0)
        return;
    char reply[MAX_AFK_REPLY + 1];
    safe_snprintf(reply, sizeof(reply), "%s %s", recipient.c_str(), afk_message);
    send_text_message(client_msg::SEND_PM, reply, static_cast<int>(std::strlen(reply)));
}

void print_sender_messages(const pm_log_sender &sender)
{
    for (const std::string &message : sender.messages)
        print(c_blue1, message.c_str());
}

} // namespace

void free_pm_log()
{
    pm_log = pm_log_record{};
}

// Returns the index into pm_log.senders, or -1 when the name is not logged, is null or has no
// positive length.
int have_name(const char *name, int len)
{
    if (name == nullptr || len <= 0)
        return -1;
    const std::string wanted(name, strnlen(name, static_cast<size_t>(len)));
    for (size_t i = 0; i < pm_log.senders.size(); ++i)
        if (same_name(pm_log.senders[i].name, wanted))
            return static_cast<int>(i);
    return -1;
}

// Does not look for duplicates, so have_name has to be asked first. Returns the new entry's index.
int add_name_to_pm_log(const char *name, int len)
{
    pm_log_sender sender;
    if (name != nullptr && len > 0)
        sender.name.assign(name, strnlen(name, static_cast<size_t>(len)));
    pm_log.senders.push_back(std::move(sender));
    pm_log.sender_count = static_cast<int>(pm_log.senders.size());
    return pm_log.sender_count - 1;
}

// Writes the titles over a line of blanks at columns 0, 12 and 27, each followed by a colon; one
// that is too long runs into the next column and is partly overwritten. The third is cut to 71
// characters, which puts its colon at 98 and the terminator at 99, the last byte.
void print_title(const char *first, const char *second, const char *third)
{
    std::memset(afk_title, ' ', sizeof(afk_title) - 1);
    afk_title[sizeof(afk_title) - 1] = 0;
    auto put = [](size_t column, const char *text) {
        const size_t room = sizeof(afk_title) - 1 - column;
        const size_t n = std::min(std::strlen(text), room - 1);
        std::memcpy(afk_title + column, text, n);
        afk_title[column + n] = ':';
        return column + n + 1;
    };
    put(0, first);
    put(12, second);
    afk_title[put(27, third)] = 0;
}

void go_afk()
{
    free_pm_log();
    print(c_green1, going_afk);
    if (!you_sit) {
        const unsigned char sit[2] = {client_msg::SIT_DOWN, 1};
        my_tcp_send(sit, sizeof(sit));
    }
    ++afk;
    // Sets the starting point for num_new_url, which go_ifk reports.
    save_url_count();
}

void go_ifk()
{
    print(c_green1, not_afk);
    if (pm_log.sender_count > 0 && pm_log.total_msgs > 0) {
        char line[256];
        safe_snprintf(line, sizeof(line), new_messages, pm_log.total_msgs);
        print(c_green2, line);
        print_title("#", afk_names, afk_messages);
        print(c_green2, afk_title);
        for (size_t i = 0; i < pm_log.senders.size(); ++i) {
            const pm_log_sender &sender = pm_log.senders[i];
            // The printed numbers start at 1, while print_message takes an index from 0.
            safe_snprintf(line, sizeof(line), "%2d: %16s         %2d", static_cast<int>(i + 1), sender.name.c_str(),
                          sender.msg_count);
            print(c_green2, line);
        }
        print(c_green2, afk_print_help);
    }
    if (num_new_url() > 0) {
        char line[128];
        safe_snprintf(line, sizeof(line), "%s %d", urlcmd_afk_str, num_new_url());
        print(c_green2, line);
    }
    afk = 0;
}

// An afk_time of 0 turns the switching off in both directions. With the default 300000 ms the
// player still counts as present at exactly 300000 and as away from 300001; a fresh
// last_action_time brings him back on the next call.
void check_afk_state()
{
    if (is_disconnected() || afk_time == 0)
        return;
    if (cur_time - last_action_time > static_cast<uint32_t>(afk_time)) {
        if (!afk)
            go_afk();
    } else if (afk) {
        go_ifk();
    }
}

void add_message_to_pm_log(const char *text, int len, uint8_t channel)
{
    if (text == nullptr || len <= 0)
        return;
    const std::string line(text, strnlen(text, static_cast<size_t>(std::min(len, MAX_LOGGED_TEXT))));
    std::string sender, message;
    if (channel != CHAT_LOCAL) {
        sender = last_pm_from;
        message = line;
    } else {
        const size_t blank = line.find(' ');
        if (blank == std::string::npos || blank == 0)
            return;   // no "Name: " before the spoken text
        // For "Bob: hi" the blank is at 4, so the sender is the first 3 bytes, without the colon,
        // and the message is "hi".
        sender = line.substr(0, blank - 1);
        message = line.substr(blank + 1);
    }

    int index = have_name(sender.c_str(), static_cast<int>(sender.size()));
    if (index < 0) {
        // A new sender is answered once, before it is logged (the answer skips logged names).
        if (channel != CHAT_LOCAL)
            send_afk_reply(last_pm_from);
        else
            send_afk_message(text, len, channel);
        index = add_name_to_pm_log(sender.c_str(), static_cast<int>(sender.size()));
    }
    char stored[MAX_LOGGED_TEXT + 64];
    // Minute 125 is stamped <2:05>.
    safe_snprintf(stored, sizeof(stored), "<%1d:%02d> %s: %s", real_game_minute / 60, real_game_minute % 60,
                  sender.c_str(), message.c_str());
    pm_log_sender &entry = pm_log.senders[static_cast<size_t>(index)];
    entry.messages.emplace_back(stored);
    ++entry.msg_count;
    ++pm_log.total_msgs;
}

// Private messages are answered to last_pm_from without a look at the log. For other channels the
// name is read from the front of the text up to a colon or blank, leaving out bytes without a
// glyph, and a name already logged gets no answer.
void send_afk_message(const char *text, int len, uint8_t channel)
{
    if (afk_message[0] == 0 || text == nullptr)
        return;
    if (channel == CHAT_PERSONAL || channel == CHAT_SPECIAL_PM) {
        send_afk_reply(last_pm_from);
        return;
    }
    std::string recipient;
    int i = 0;
    for (; i < len && text[i] != 0 && text[i] != ':' && text[i] != ' '; ++i)
        if (has_glyph(static_cast<unsigned char>(text[i])))
            recipient.push_back(text[i]);
    if ((i >= len || text[i] == 0) && !recipient.empty())
        recipient.pop_back();   // no ":" or blank: the text's last byte is not part of the name
    if (recipient.empty() || have_name(recipient.c_str(), static_cast<int>(recipient.size())) >= 0)
        return;
    send_afk_reply(recipient);
}

// Looks for the player's name as a word after the first ':' or colour code; a text with neither
// gives 0. For the name bob, "Ann: hi bob!" matches at 8, between a blank and '!', while "bobby"
// fails on the letter that follows. With flag 0, texts starting with '[' or '#' are ignored.
int is_talking_about_me(const char *text, int len, int flag)
{
    if (text == nullptr || len <= 0 || len > MAX_MENTION_TEXT)
        return 0;
    if (flag == 0 && (text[0] == '[' || text[0] == '#'))
        return 0;
    const char *user = get_lowercase_username();
    if (user == nullptr || user[0] == 0)
        return 0;
    const std::string name(user, strnlen(user, MAX_NAME_COMPARED));
    std::string lower(text, strnlen(text, static_cast<size_t>(len)));
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    size_t i = 0;
    while (i < lower.size() && lower[i] != ':' && !is_colour_code(static_cast<unsigned char>(lower[i])))
        ++i;
    for (++i; i < lower.size(); ++i) {
        const unsigned char before = static_cast<unsigned char>(lower[i - 1]);
        if (before != ' ' && !is_colour_code(before))
            continue;
        if (lower.compare(i, name.size(), name) != 0)
            continue;
        const size_t after = i + name.size();
        if (after >= lower.size() || !std::isalpha(static_cast<unsigned char>(lower[after])))
            return 1;
    }
    return 0;
}

void print_message(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= pm_log.senders.size())
        return;
    print_sender_messages(pm_log.senders[static_cast<size_t>(index)]);
}

void print_all_messages()
{
    for (const pm_log_sender &sender : pm_log.senders)
        print_sender_messages(sender);
}

void afk_sound_warning()
{
    if (afk_snd_warning)
        add_sound_object(get_index_for_sound_type_name("AFK Message"), 0, 0, 1);
}
