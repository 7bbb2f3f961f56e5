// The trade log: the snapshot of both offers, and the text of a completed trade to the console and file.
#include "items/trade_log.h"

#include "chat/text.h"
#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "items/item_info.h"
#include "items/trade.h"
#include "options/translate.h"
#include "session/login.h"

#include <cstdio>
#include <ctime>

namespace quenvar_dovri::Trade_Log {

// Null records or a count of zero or less leave the list empty but named, so get_details() then
// adds nothing.
List::List(const std::string &owner, const trade_item *records, int count) : name(owner)
{
    // Copies the records, so the snapshot stays as it was when the caller's array changes later.
    if (records != nullptr && count > 0)
        items.assign(records, records + count);
}

void List::get_details(std::string &out, const char *prefix) const
{
    // snprintf cuts a longer text at 159 characters and still ends it with a null; the mark and
    // the newline are added to out afterwards, so a cut line keeps both.
    char line[160];
    for (const trade_item &item : items) {
        if (item.quantity <= 0)
            continue;
        // The description is used just when the count is exactly 1. A count of 0 or of 2 and more
        // falls back to the raw numbers.
        if (get_item_count(item.id, item.image_id) == 1)
            std::snprintf(line, sizeof line, "   %s %d %s", prefix, item.quantity,
                          get_item_description(item.id, item.image_id));
        else
            std::snprintf(line, sizeof line, "   %s %d image_id=%d id=%u", prefix, item.quantity, item.image_id,
                          static_cast<unsigned>(item.id));
        out += line;
        if (item.type != TRADE_FROM_INVENTORY)
            out += " (s)";
        out += '\n';
    }
}

// A repeated accept replaces both lists, so the last accepted offers are the ones logged.
void State::accepted(const char *partner_name, const trade_item *your_items, const trade_item *partner_items, int count)
{
    const char *user = get_username();
    yours = std::make_unique<List>(user != nullptr ? user : "", your_items, count);
    partners = std::make_unique<List>(partner_name != nullptr ? partner_name : "", partner_items, count);
    state = TRADE_LOG_ACCEPTED;
}

std::string State::text(const char *time) const
{
    // With names A and B the first line reads "Trade log (A <--> B) " and the time. A missing list
    // gives an empty name and no item lines.
    std::string out = "Trade log (";
    out += yours ? yours->get_name() : "";
    out += " <--> ";
    out += partners ? partners->get_name() : "";
    out += ") ";
    out += time;
    out += '\n';
    if (yours)
        yours->get_details(out, "-->");
    if (partners)
        partners->get_details(out, "<--");
    return out;
}

void State::completed()
{
    if (trade_log_mode == 0 || state != TRADE_LOG_EXITED) {
        state = TRADE_LOG_NONE;
        return;
    }
    // Reset before any output: inventory and storage updates both end here, and the second one
    // must find NONE and write nothing.
    state = TRADE_LOG_NONE;
    item_info_help_if_needed();
    char when[80];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // strftime leaves the buffer undefined when it returns 0, so it is made an empty string.
    if (std::strftime(when, sizeof when, "%Y-%m-%d %X", &local) == 0)
        when[0] = '\0';
    const std::string logged = text(when);
    if (trade_log_mode == 1 || trade_log_mode == 3) {
        std::string shown = logged;
        // Strips the final newline for the console. The cast keeps bytes of 128 and above from
        // counting as negative and being stripped too.
        while (!shown.empty() && static_cast<unsigned char>(shown.back()) < 32)
            shown.pop_back();
        print_to_player(c_green2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(shown.c_str()), -1);
    }
    if (trade_log_mode != 2 && trade_log_mode != 3)
        return;
    // Built at the first write to the file and kept for later trades.
    if (file_name.empty()) {
        const char *user = get_lowercase_username();
        file_name = std::string(get_path_config()) + "trade_" + (user != nullptr ? user : "") + ".log";
    }
    appended_log log;
    if (!log.open(file_name) || !log.append(logged)) {
        const std::string message = std::string(file_write_error_str) + " " + file_name;
        print_to_player(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(message.c_str()), -1);
        log_error(__FILE__, __LINE__, "%s: %s \"%s\"", reg_error_str, file_write_error_str, file_name.c_str());
        return;
    }
}

// Frees the two lists; the state and the file name stay.
void State::destroy()
{
    yours.reset();
    partners.reset();
}

}   // namespace quenvar_dovri::Trade_Log

namespace {
quenvar_dovri::Trade_Log::State the_log;
}

void trade_accepted(const char *partner_name, const trade_item *your_items, const trade_item *partner_items, int count)
{
    the_log.accepted(partner_name, your_items, partner_items, count);
}
// Leads to EXITED just after an accept; from another state it gives NONE, and completed() then
// logs nothing.
void trade_exit() { the_log.exit(); }
void trade_aborted() { the_log.aborted(); }
void trade_post_inventory() { the_log.completed(); }
void trade_post_storage() { the_log.completed(); }
void destroy_trade_log() { the_log.destroy(); }
int trade_log_state() { return the_log.get_state(); }
void init_trade_log()
{
    server_aborted_trade.subscribe([](void *) { trade_aborted(); });
}
