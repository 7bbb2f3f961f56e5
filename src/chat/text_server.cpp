// Server text in and typed text out: the recognisers of fixed server texts that turn them into client
// state, the ignore list, the away handling, the seen URLs and the word filters on every server line;
// the emote words of local chat, the glow-perk probe and the rate limit of repeated complaints.
#include "chat/text.h"

#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/pm_log.h"
#include "chat/url.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "net/connection.h"
#include "session/game_clock.h"
#include "session/login.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "render/lights.h"
#include "ui/paste.h"
#include "ui/popup.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

// Takes each incoming chat line through filter_or_ignore_text, which returns 0 to drop it or the
// result of the word filter to show it, and builds the messages the player sends. Byte 0 of an
// incoming line is its colour code, so fixed texts are compared from byte 1. Recognised server
// texts change shared state here (harvest, glow, special day) or are passed on by signals and by
// the recognisers bound in server_text_matchers. Later steps see only lines that earlier ones let
// through, so the order of the checks matters. The glow probe runs across both directions: it
// sends "#glow" and hides the server's answers.
int seen_pm_count = 0;
int is_special_day = 0;
// What to do with the next "You are in " line: 1 copies it to the clipboard, 2 says the position
// in chat, 0 shows it as usual. located() sets it back to 0, so one request uses up one line.
int copy_next_LOCATE_ME = 0;
uint8_t auto_open_encyclopedia = 1;

namespace {

int glow_perk_active = 0;
int glow_perk_unavailable = 1;
// Steps of the glow probe: 3 is requested, 2 is first "#glow" sent, 1 is first answer in, 0 is no
// probe running. While it is not 0, the server's glow answers are hidden from the player.
int glow_perk_check_state = 0;
// Tick of the probe's first answer, from which the delay of the second "#glow" is counted; 0 means
// that no second one is due.
uint32_t glow_perk_timer = 0;
int glow_perk_do_check_when_active = 1;

constexpr int RATE_LIMITED = 4;
constexpr int STORAGE_COMPLAINT = 3;
constexpr uint32_t RATE_LIMIT_MS = 5000;
constexpr uint32_t GLOW_PROBE_MS = 1500;
// The order is fixed by the indexes: STORAGE_COMPLAINT must stay the index of the storage text,
// and the two arrays below run parallel to this one.
const char *const rate_limit_msgs[RATE_LIMITED] = {
    "You are too far away! Get closer!",
    "Can't do, your target is already fighting with someone else,",
    "You need to equip a quiver first!",
    "You cannot access the storage from here!",
};
// Tells a complaint never shown from one shown at tick 0; clearing an entry lets the next such
// complaint through at once.
int rate_limit_done_one[RATE_LIMITED] = {};
uint32_t rate_limit_last_time[RATE_LIMITED] = {};

const char *const month_names[12] = {"Frostwane", "Seedtide", "Rainmoot",   "Bloomrise", "Sunhigh",  "Goldleaf",
                                     "Fruitfall", "Harvestend", "Leafdrop", "Mistfall",  "Snowdeep", "Yearsend"};

constexpr unsigned char SERVER_CODE = 130;    // green1: the colour code of the server's game texts
constexpr unsigned char LOCAL_CODE = 133;     // grey1: local chat
constexpr int DATE_DIGIT_SEARCH = 100;
constexpr int GAME_TIME_SECOND_AT = 18;
// These offsets are one colour byte plus the length of the text before the value: "You started to
// harvest " has 23 characters, so the name starts at byte 24. A changed literal needs its offset
// changed with it.
constexpr int HARVEST_NAME_AT = 24;
constexpr int COINS_AT = 11;
constexpr int ITEM_UIDS_AT = 16;
constexpr int LOCATION_AT = 12;
constexpr int SEEN_NAME_AT = 10;
constexpr int MAX_TYPED_SENT = 254;
constexpr int MAX_SPEAKER = 20;
constexpr int SPEAKER_SEARCH = 21;
constexpr int MAX_EMOTE_WORD = 20;
constexpr int BUDDY_BLANK_MAX = 32;
constexpr int SENT_PM_NAME_FROM = 8;
// The last byte at which the colon after the name is looked for; with the name starting at byte 8,
// names of up to 15 characters are found.
constexpr int SENT_PM_NAME_TO = 23;
constexpr int HIGHLIGHT_MOVE_TO_TARGET = 5;

void print(uint8_t colour, const char *text)
{
    put_colored_text_in_buffer(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The text from byte `from` on starts with the literal, compared without regard to case.
bool starts(const char *text, int len, int from, const char *literal)
{
    const int n = static_cast<int>(std::strlen(literal));
    return from >= 0 && from + n <= len && strncasecmp(text + from, literal, static_cast<size_t>(n)) == 0;
}

// Skips the colour byte at 0, so literals are given without it.
bool server_says(const char *text, int len, const char *literal)
{
    return starts(text, len, 1, literal);
}

// Searches up to the terminating zero, not to a length; filter_or_ignore_text sets that zero
// before any of these helpers run.
bool contains(const char *text, const char *literal)
{
    return std::strstr(text, literal) != nullptr;
}

// A number at a fixed byte of a server line; false when the line is too short or no digit stands there.
bool number_at(const char *text, int len, int at, long &value)
{
    if (at >= len || !std::isdigit(static_cast<unsigned char>(text[at])))
        return false;
    value = std::strtol(text + at, nullptr, 10);
    return true;
}

// 10 to 20 take "th" whatever their last digit, so 11 gives "11th" while 21 gives "21st" and 30
// gives "30th".
std::string day_ordinal(int day)
{
    const int last = day % 10;
    const char *suffix = "th";
    if (day < 10 || day > 20) {
        if (last == 1)
            suffix = "st";
        else if (last == 2)
            suffix = "nd";
        else if (last == 3)
            suffix = "rd";
    }
    return std::to_string(day) + suffix;
}

void check_help_request(const char *text, int len)
{
    int i = 0;
    while (i < len && is_colour_code(static_cast<unsigned char>(text[i])))
        ++i;
    const int rest = len - i;
    if (rest >= static_cast<int>(std::strlen(help_request_str)) && text[i] == '#' &&
        (starts(text, len, i, help_request_str) || starts(text, len, i, "#mod chat")))
        auto_open_encyclopedia = 0;
}

// The "Game Date" line: 0 to drop it, 1 to go on.
int game_date_line(const char *text, int len)
{
    const int search = std::min(len, DATE_DIGIT_SEARCH);
    int digit = 0;
    while (digit < search && !std::isdigit(static_cast<unsigned char>(text[digit])))
        ++digit;
    // Without a digit in the first 100 bytes there is no date to read, and the line is dropped; a
    // date that is found but malformed is logged and the line goes on to be shown.
    if (digit >= search) {
        log_error(__FILE__, __LINE__, "error (1) parsing date string: %s", text);
        return 0;
    }
    // The suppressed separators are not counted by sscanf, so 3 means that day, month and year
    // were all read. The range check also keeps month - 1 inside month_names.
    unsigned short day = 0, month = 0, year = 0;
    if (std::sscanf(text + digit, "%hu%*[-/]%hu%*[-/]%hu", &day, &month, &year) != 3 || day < 1 || day > 30 ||
        month < 1 || month > 12 || year > 9999) {
        log_error(__FILE__, __LINE__, "error (2) parsing date string: %s", text);
        return 1;
    }
    // The line itself is dropped either way; the date is printed in the client's own format only
    // when set_date returns 0.
    if (!set_date(text + digit)) {
        char line[256];
        safe_snprintf(line, sizeof(line), date_format, day_ordinal(day).c_str(), month_names[month - 1],
                      static_cast<int>(year));
        print(c_green1, line);
    }
    // Position in a cycle of two months of 30 days, odd months counting as its second half. A game
    // day is 360 minutes, so the cycle is 360 hours, the same span as the 1296000000 ms the ticks
    // are reduced by. Day 2 of month 1 at minute 60 gives 31 days, (31 * 360 + 60) / 60 = 187
    // hours, less the hours the program has run.
    const double days = static_cast<double>(day - 1 + (month % 2 == 1 ? 30 : 0));
    const double ticks = static_cast<double>(SDL_GetTicks() % 1296000000u);
    game_date_told.emit((days * 360.0 + game_minute) / 60.0 - ticks / 3600000.0);
    return 0;
}

void game_time_line(const char *text, int len)
{
    long second = 0;
    if (!number_at(text, len, GAME_TIME_SECOND_AT, second) || second > 59)
        return;
    // The second and its valid mark are set, and the next tick is put a full second ahead, before
    // new_second() runs, so that it works from the server's time.
    real_game_second = static_cast<int>(second);
    set_real_game_second_valid();
    next_second_time = cur_time + 1000;
    new_second();
}

bool harvest_stopped(const char *text, int len)
{
    static const char *const stops[] = {"You stopped harvesting.", "You can't harvest while fighting (duh)!",
                                        "You can't do that while trading!", "You can't harvest here",
                                        "You lack the knowledge of "};
    for (const char *stop : stops)
        if (server_says(text, len, stop))
            return true;
    // The tool's name stands between the two parts, so the start and the ending are tested apart;
    // other "You need to wear " lines do not stop the harvest.
    return (server_says(text, len, "You need to wear ") || server_says(text, len, "You need to have a ")) &&
           contains(text, "order to harvest");
}

void started_harvesting(const char *text, int len)
{
    // The last byte of the line is left out of the name: "You started to harvest Lilacs." with its
    // colour byte is 31 long, and 31 - 1 - 24 = 6 bytes give "Lilacs". A line too short for a name
    // keeps the old name but still counts as a start.
    if (len - 1 > HARVEST_NAME_AT) {
        safe_strncpy2(harvest.harvest_name, text + HARVEST_NAME_AT, sizeof(harvest.harvest_name),
                      static_cast<size_t>(len - 1 - HARVEST_NAME_AT));
    }
    harvest.harvesting_flag = 1;
    harvest_started.emit();
}

void located(const char *text, int len, int how)
{
    if (how == 1) {
        copy_to_clipboard(text + 1);
    } else if (how == 2 && len > LOCATION_AT) {
        // The "@" line goes out through send_input_text_line as if the player had typed it.
        char line[256];
        safe_snprintf(line, sizeof(line), "@My Position: %s", text + LOCATION_AT);
        send_input_text_line(line, static_cast<int>(std::strlen(line)));
    }
    copy_next_LOCATE_ME = 0;
}

// A server line's slot recognises it (text holds the channel byte first).
bool recognised(server_text_slot slot, const char *text)
{
    // An unbound slot recognises nothing. The matcher gets the text without the colour byte and
    // may act on it as well as answer.
    const server_text_matcher matcher = server_text_matchers[slot];
    return matcher != nullptr && matcher(text + 1) != 0;
}

// A complaint of the rate-limit table: false to drop it (the same one was shown less than 5 s ago).
bool rate_limited_shown(int index)
{
    // Each of these complaints ends harvesting, and highlights the player's own tile when it is
    // known, even if the line itself is then dropped.
    harvest.harvesting_flag = 0;
    if (own_tile.known)
        tile_highlight.emit(own_tile.x, own_tile.y, HIGHLIGHT_MOVE_TO_TARGET);
    const uint32_t now = SDL_GetTicks();
    // The unsigned difference stays right when the tick counter wraps. A dropped repeat does not
    // renew the time, so a steady stream shows one line about every 5 seconds.
    if (rate_limit_done_one[index] && now - rate_limit_last_time[index] < RATE_LIMIT_MS)
        return false;
    rate_limit_done_one[index] = 1;
    rate_limit_last_time[index] = now;
    return true;
}

// The fixed server texts, first match only: false drops the line.
bool server_text(const char *text, int len)
{
    if (server_says(text, len, "You started to harvest ")) {
        started_harvesting(text, len);
    } else if (harvest_stopped(text, len)) {
        harvest.harvesting_flag = 0;
    } else if (server_says(text, len, "Great, you changed your password!")) {
        if (!passmngr_confirm_pw_change())
            print(c_red1, passmngr_error_str);
    } else if (server_says(text, len, "Glow on!")) {
        // set_glow_status returns 1 only for an answer to the probe; a toggle by the player is
        // shown.
        if (set_glow_status(1))
            return false;
    } else if (server_says(text, len, "Glow off!")) {
        if (set_glow_status(0))
            return false;
    } else if (server_says(text, len, "You need the I glow in the dark perk in order to use this.")) {
        glow_perk_unavailable = 1;
        // During a probe this answer ends it at once: no "#glow" is sent to undo the first, as
        // nothing was switched on.
        if (glow_perk_check_state != 0) {
            glow_perk_check_state = 0;
            return false;
        }
    } else if (recognised(ST_DEATH, text)) {
    } else if (server_says(text, len, "You found ") && contains(text, " coins.")) {
        long coins = 0;
        // The limit is applied while the number is still a long, so the conversion to int cannot
        // overflow.
        if (number_at(text, len, COINS_AT, coins))
            harvest_found.emit(static_cast<int>(std::min(coins, 1000000000L)));
    } else if (server_says(text, len, "Send Item UIDs ")) {
        if (len > ITEM_UIDS_AT && (text[ITEM_UIDS_AT] == '0' || text[ITEM_UIDS_AT] == '1'))
            item_uids_told.emit(text[ITEM_UIDS_AT] == '1');
    } else if (server_says(text, len, "You are in ") && copy_next_LOCATE_ME > 0) {
        located(text, len, copy_next_LOCATE_ME);
        return false;
    } else if (server_says(text, len, "You see: ")) {
        player_seen.emit(text + SEEN_NAME_AT, len - SEEN_NAME_AT);
    } else if (server_says(text, len, "You just got food poisoned!") ||
               server_says(text, len, "Oh well, no invisibility, but we got poisoned.")) {
        food_poisoned.emit();
    } else if (contains(text, "aborted the trade.") || contains(text, "Trade session failed")) {
        server_aborted_trade.emit();
    } else if (contains(text, "You have been saved!")) {
        last_save_time = std::time(nullptr);
    } else if (contains(text, "Day ends:") || contains(text, "This day was removed by ") ||
               contains(text, "Today is a special day:")) {
        if (contains(text, "Day ends:") || contains(text, "This day was removed by "))
            is_special_day = 0;
        if (contains(text, "Today is a special day:"))
            is_special_day = 1;
    } else if (contains(text, "You'd need a pair of binoculars to read the book from here - get closer!")) {
        // The sense is the reverse of the slots around it: here the line is dropped when the
        // matcher does not recognise it, so also when none is bound.
        if (!recognised(ST_BOOK_IN_REACH, text))
            return false;
    } else if (server_says(text, len, "You are researching ")) {
        if (recognised(ST_RESEARCH, text))
            return false;
    } else if (server_says(text, len, "Your buddy list is now empty.")) {
        clear_buddy();
    } else if (server_says(text, len, rate_limit_msgs[0])) {
        if (recognised(ST_MOVE_TO_ATTACKED, text))
            return false;
    } else {
        for (int i = 0; i < RATE_LIMITED; ++i)
            if (server_says(text, len, rate_limit_msgs[i]))
                return rate_limited_shown(i);
    }
    return true;
}

// The player's own harvest finds in local chat; true when the summon step is to be skipped.
bool own_harvest_find(const char *text, int len)
{
    const char *user = get_username();
    const int n = user != nullptr ? static_cast<int>(std::strlen(user)) : 0;
    if (!harvest.harvesting_flag || n == 0 || !starts(text, len, 1, user))
        return false;
    // With the user name "Ann", after is 4, the text behind " found a " starts at 13, and the gold
    // amount is read at 13 + 21 = 34.
    const int after = 1 + n;
    if (starts(text, len, after, " found a ")) {
        const int rest = after + 9;
        if (starts(text, len, rest, "bag of gold, getting ")) {
            long gold = 0;
            if (number_at(text, len, rest + 21, gold))
                harvest_found.emit(static_cast<int>(std::min(gold, 1000000000L)));
        } else if (std::strstr(text + rest, " could not carry ") == nullptr) {
            harvest_found.emit(1);
        }
    }
    // Also true for lines of the player that are no find: while harvesting, a line starting with
    // the user name is never tested as a summon.
    return true;
}

// The position of the first blank, colon or colour code after the first byte, or -1.
int first_word_end(const char *text, int len)
{
    for (int i = 1; i < len; ++i)
        if (text[i] == ' ' || text[i] == ':' || is_colour_code(static_cast<unsigned char>(text[i])))
            return i;
    return -1;
}

void away_handling(const char *text, int len, uint8_t channel)
{
    if (!afk)
        return;
    // The colour code is tested besides the channel, so only ordinary local speech can set off an
    // away reply. With afk_local the line is logged with a sound instead of being answered.
    if (channel == CHAT_LOCAL && static_cast<unsigned char>(text[0]) == LOCAL_CODE &&
        is_talking_about_me(text + 1, len - 1, 0)) {
        if (afk_local) {
            add_message_to_pm_log(text + 1, len - 1, CHAT_LOCAL);
            afk_sound_warning();
        } else {
            send_afk_message(text + 1, len - 1, channel);
        }
    } else if (channel == CHAT_SERVER) {
        static const char wants_to_trade[] = " wants to trade";
        const int at = first_word_end(text, len);
        // The text after the first word must start with the phrase and have at least one more byte
        // behind it; a name without a blank after it gives no match.
        if (at > 0 && len - at > static_cast<int>(sizeof(wants_to_trade) - 1) && starts(text, len, at, wants_to_trade)) {
            send_afk_message(text + 1, len - 1, CHAT_SERVER);
            afk_sound_warning();
        }
    }
}

void buddy_request(const char *text, int len, uint8_t channel)
{
    if (channel != CHAT_SERVER || static_cast<unsigned char>(text[0]) != SERVER_CODE)
        return;
    const char *blank = static_cast<const char *>(std::memchr(text + 1, ' ', static_cast<size_t>(len - 1)));
    // The blank ends the name, so this limits it to 31 characters. The phrase compared below
    // starts with that same blank.
    if (blank == nullptr || blank - text > BUDDY_BLANK_MAX)
        return;
    const size_t n = std::strlen(msg_accept_buddy_str);
    if (static_cast<size_t>(text + len - blank) < n || std::strncmp(blank, msg_accept_buddy_str, n) != 0)
        return;
    const std::string name(text + 1, static_cast<size_t>(blank - text - 1));
    add_buddy_confirmation(name.c_str());
}

// Ignored lines leave first, so they cause no away reply, stored URL or buddy request. The word
// filter comes last because it may change the text, and the other steps need the server's wording.
int common_end(char *text, int len, int size, uint8_t channel)
{
    if (pre_check_if_ignored(text, len, channel))
        return 0;
    away_handling(text, len, channel);
    find_all_url(text, len);
    buddy_request(text, len, channel);
    return filter_text(text, len, size);
}

bool received_pm(const char *text, int len, uint8_t channel)
{
    const char *prefix = channel == CHAT_PERSONAL ? pm_from_str : mod_pm_from_str;
    // A line shorter than the prefix counts as received, so it still goes through the ignore
    // check.
    return len - 1 < static_cast<int>(std::strlen(prefix)) || starts(text, len, 1, prefix);
}

int private_message(char *text, int len, int size, uint8_t channel)
{
    if (received_pm(text, len, channel)) {
        // The popup opens before the ignore check, so a moderator's message is seen even when its
        // sender is ignored.
        if (channel == CHAT_SPECIAL_PM && starts(text, len, 1, mod_pm_from_str))
            display_server_popup_win(text);
        if (pre_check_if_ignored(text, len, channel))
            return 0;
        // Counted after the ignore check, so ignored messages do not add to the number.
        ++seen_pm_count;
        if (afk) {
            add_message_to_pm_log(text, len, channel);
            afk_sound_warning();
        }
    } else {
        // The echo of a PM the player sent: "[PM to Name: text]".
        char name[MAX_IGNORE_NAME] = "";
        // When no colon comes up in the range, the name stays empty and the warning is skipped.
        for (int i = SENT_PM_NAME_FROM; i <= SENT_PM_NAME_TO && i < len; ++i) {
            if (text[i] == ':') {
                safe_strncpy2(name, text + SENT_PM_NAME_FROM, sizeof(name), static_cast<size_t>(i - SENT_PM_NAME_FROM));
                break;
            }
        }
        // Only a reminder that the player is ignoring the person written to; the echo is still
        // shown.
        if (name[0] != 0 && check_if_ignored(name)) {
            char warning[128];
            safe_snprintf(warning, sizeof(warning), warn_currently_ignoring, name);
            print(c_red2, warning);
        }
    }
    find_all_url(text, len);
    return filter_text(text, len, size);
}

} // namespace

// The text signals carry pointers into the line being handled, not copies, and that buffer may be
// changed afterwards by the word filter.
quenvar_dovri::event_signal<const char *> counter_text;
quenvar_dovri::event_signal<int> harvest_found;
quenvar_dovri::event_signal<const char *> summon_text;
quenvar_dovri::event_signal<const char *, int> player_seen;
quenvar_dovri::event_signal<> food_poisoned;
quenvar_dovri::event_signal<int> item_uids_told;
quenvar_dovri::event_signal<> server_aborted_trade;
quenvar_dovri::event_signal<int, int, int> tile_highlight;
quenvar_dovri::event_signal<> harvest_started;
quenvar_dovri::event_signal<double> game_date_told;
quenvar_dovri::event_signal<const char *, const unsigned char *, int> speech_over_head;
own_actor_name_state own_actor_name;
std::unordered_map<std::string, int> emote_words;
quenvar_dovri::event_signal<int> own_text_emote;
harvest_record harvest;
std::array<server_text_matcher, SERVER_TEXT_SLOTS> server_text_matchers = {};

// Binding again replaces the matcher, and null unbinds the slot. Slots out of range are left
// alone.
void bind_server_text(server_text_slot slot, server_text_matcher matcher)
{
    if (slot >= 0 && slot < SERVER_TEXT_SLOTS)
        server_text_matchers[slot] = matcher;
}

// Changes `text` in place. `size` is the whole buffer, one byte of which is kept for the
// terminating zero; null or empty text and a buffer without room for a character give 0.
int filter_or_ignore_text(char *text, int len, int size, uint8_t channel)
{
    if (text == nullptr || len <= 0 || size <= 1)
        return 0;
    len = std::min(len, size - 1);
    text[len] = 0;
    // Measured again because the text may hold a zero byte before `len`; from here on, length and
    // terminator agree.
    len = static_cast<int>(std::strlen(text));
    if (len <= 0)
        return 0;

    check_help_request(text, len);
    if (static_cast<unsigned char>(text[0]) == SERVER_CODE && server_says(text, len, "Game Date") &&
        !game_date_line(text, len))
        return 0;
    if (static_cast<unsigned char>(text[0]) == SERVER_CODE && server_says(text, len, "Game Time"))
        game_time_line(text, len);

    switch (channel) {
    case CHAT_LOCAL:
        // Runs before the counters and the ignore list, so a line dropped as emotes reaches
        // neither.
        if (parse_text_for_emote_commands(text, len))
            return 0;
        // own_harvest_find must be called first, as it also reports the finds. "(*) " takes bytes
        // 1 to 4, so the summon text starts at 5.
        if (!own_harvest_find(text, len) && server_says(text, len, "(*) ")) {
            summon_text.emit(text + 5);
            if (summoning_filter)
                return 0;
        }
        counter_text.emit(text + 1);
        return common_end(text, len, size, channel);
    case CHAT_SERVER:
        // Runs before the counters: a line that server_text drops is not counted, while one taken
        // by the astrology slot below is.
        if (!server_text(text, len))
            return 0;
        counter_text.emit(text + 1);
        if (recognised(ST_ASTROLOGY, text))
            return 0;
        return common_end(text, len, size, channel);
    default:
        counter_text.emit(text + 1);
        if (channel == CHAT_PERSONAL || channel == CHAT_SPECIAL_PM)
            return private_message(text, len, size, channel);
        return common_end(text, len, size, channel);
    }
}

// The message is the type byte followed by the text up to its first zero byte. The closing zero is
// added to the buffer but left out of the count, so it is not sent.
int send_text_message(uint8_t type, const char *text, int len)
{
    std::string message(1, static_cast<char>(type));
    if (text != nullptr && len > 0)
        message.append(text, strnlen(text, static_cast<size_t>(len)));
    const int count = static_cast<int>(message.size());
    message.push_back(0);
    return my_tcp_send(reinterpret_cast<const unsigned char *>(message.data()), count);
}

int send_input_text_line(const char *line, int len)
{
    if (line == nullptr || len < 0)
        return 0;
    std::string typed(line, strnlen(line, static_cast<size_t>(len)));
    // Gets the line as typed, before capitals are lowered and line ends are removed.
    change_to_channel_tab(typed.c_str());
    // Lines of four characters or fewer keep their capitals, so short words in capitals are not
    // touched.
    if (caps_filter && typed.size() > 4 && my_isupper(typed.c_str(), static_cast<int>(typed.size())))
        for (char &c : typed)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    uint8_t type = client_msg::SEND_RAW_TEXT;
    size_t from = 0;
    // The slash chooses the message type and is not sent: "/Bob hi" goes out as SEND_PM with "Bob
    // hi".
    if (!typed.empty() && (typed[0] == '/' || typed[0] == char_slash_str[0])) {
        type = client_msg::SEND_PM;
        from = 1;
    }
    std::string text;
    // The limit counts the characters kept, so removed line ends do not use it up; anything longer
    // is cut off.
    for (size_t i = from; i < typed.size() && text.size() < MAX_TYPED_SENT; ++i)
        if (typed[i] != '\n' && typed[i] != '\r')
            text.push_back(typed[i]);
    return send_text_message(type, text.c_str(), static_cast<int>(text.size()));
}

// The word must match a key exactly, case included, and a negative id counts as unknown. With
// `send` 0 it only tests, without a signal.
int match_emote(const char *word, void *, int send)
{
    if (word == nullptr)
        return 0;
    const auto found = emote_words.find(word);
    if (found == emote_words.end() || found->second < 0)
        return 0;
    if (send)
        own_text_emote.emit(found->second);
    return 1;
}

// Nonzero makes filter_or_ignore_text drop the line. That needs emote_filter on and every word
// after the speaker to be an emote; a single other word keeps the line.
int parse_text_for_emote_commands(const char *text, int len)
{
    if (text == nullptr || len <= 0)
        return 0;
    std::string speaker;
    int i = 0, spoken = -1;
    for (; i < len && i < SPEAKER_SEARCH; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == ':') {
            // A colon is stepped over, while a blank may stay since end_word ignores empty words.
            // In a coded "Bob: hi" the colon is at 4 and the speech starts at 5.
            spoken = c == ':' ? i + 1 : i;
            break;
        }
        if (!is_colour_code(c))
            speaker.push_back(static_cast<char>(c));
    }
    if (spoken < 0 || static_cast<int>(speaker.size()) >= MAX_SPEAKER)
        return 0;

    const char *own = own_actor_name.name;
    if (!own_actor_name.known) {
        log_error(__FILE__, __LINE__, "Unable to find actor who just said local text?? name: %s", speaker.c_str());
        return 1;
    }
    const size_t n = speaker.size();
    // The speaker must be the whole first word of the actor's name, so "Bob" matches "Bob TAG" but
    // not "Bobby".
    const bool me = std::strlen(own) >= n && strncasecmp(own, speaker.c_str(), n) == 0 && (own[n] == ' ' || own[n] == 0);

    bool all_matched = true;
    std::string word;
    auto end_word = [&] {
        if (word.empty())
            return;
        // Own emotes are signalled as each word is met, so they play even when a later word is no
        // emote and the line stays visible.
        if (word.size() > static_cast<size_t>(MAX_EMOTE_WORD) || !match_emote(word.c_str(), nullptr, me))
            all_matched = false;
        word.clear();
    };
    for (int k = spoken; k < len; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == ' ')
            end_word();
        else if (!is_colour_code(c))
            word.push_back(static_cast<char>(c));
    }
    // The last word has no blank behind it, so it is ended here.
    end_word();
    return all_matched ? emote_filter : 0;
}

// 1 when the change answers the probe and its line is to be hidden. The first answer takes the
// state from 2 to 1 and starts the timer; the second takes it to 0 and marks the perk as
// available.
int set_glow_status(int on)
{
    glow_perk_active = on;
    if (glow_perk_check_state == 0) {
        glow_perk_unavailable = 0;
        return 0;
    }
    if (--glow_perk_check_state == 0)
        glow_perk_unavailable = 0;
    else
        glow_perk_timer = SDL_GetTicks();
    return 1;
}

int glow_perk_is_active()
{
    return glow_perk_active;
}

// Must be called repeatedly for the probe to finish, as both "#glow" lines are sent from here. The
// call that starts it returns 1, and the result stays 1 until the second answer arrives.
int glow_perk_is_unavailable()
{
    static const char glow[] = "#glow";
    if (glow_perk_do_check_when_active) {
        glow_perk_do_check_when_active = 0;
        glow_perk_check_state = 3;
    }
    if (glow_perk_check_state == 3) {
        send_input_text_line(glow, sizeof(glow) - 1);
        glow_perk_check_state = 2;
        glow_perk_unavailable = 1;
        return 1;
    }
    // Runs only after a first answer, since that sets the timer; clearing it makes sure the second
    // "#glow" is sent once.
    if (glow_perk_timer != 0 && SDL_GetTicks() - glow_perk_timer > GLOW_PROBE_MS) {
        send_input_text_line(glow, sizeof(glow) - 1);   // the probe's first "#glow" toggled it: back again
        glow_perk_timer = 0;
    }
    return glow_perk_unavailable;
}

// Sends nothing itself: the probe starts with the next call of glow_perk_is_unavailable.
void check_glow_perk()
{
    glow_perk_do_check_when_active = 1;
}

int today_is_special_day() { return is_special_day; }
void set_today_is_special_day() { is_special_day = 1; }
void clear_today_is_special_day() { is_special_day = 0; }
int get_seen_pm_count() { return seen_pm_count; }
void clear_seen_pm_count() { seen_pm_count = 0; }

// Lets the next storage complaint be shown even within 5 seconds of the last one.
void reset_storage_rate_limit()
{
    rate_limit_done_one[STORAGE_COMPLAINT] = 0;
}
